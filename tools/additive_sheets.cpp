// Additive sheets: the catalogue items of a slot drawn in greys on black
// (an additive sprite is added to what lies under it, so black shows
// nothing), with pure red and pure green where a sign asks for them.

#include "pictures.h"

#include "drawing.h"
#include "hud_glyphs.h"
#include "silhouettes.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace plexory::assets {

namespace {

// Draws one catalogue item into its rectangle of an additive sheet.
void drawAdditiveItem(QPainter &p, const HudItem &item)
{
    const QRect r(item.x, item.y, item.width, item.height);
    const QString &n = item.name;
    // The state is saved and the item's rectangle clipped so that nothing one item draws, and none
    // of the render hints set below, spills onto its neighbours; the restore at the end undoes
    // both.
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    switch (item.group) {
    case 0: { // weapon pictures 170x45 (the shield 170x48)
        if (n == QLatin1String("Selection")) {
            p.setPen(QPen(grey(215), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
            break;
        }
        // A name ending in " Selected" is drawn brighter, except on 640hud16.spr; chopped(9) drops
        // those nine characters, so "AK47 Selected" is labelled "AK47".
        const bool selected = n.endsWith(QLatin1String(" Selected")) && item.pattern_file != QLatin1String("640hud16.spr");
        const QString label = selected ? n.chopped(9) : n;
        // The art is inset 8 pixels at each side and 3 at the top, leaving the bottom 13 rows free
        // for the label strip drawn below it.
        const QRectF art(r.x() + 8, r.y() + 3, r.width() - 16, r.height() - 16);
        if (selected)
            fillShape(p, shapeFor(label), art, grey(235), grey(255));
        else
            fillShape(p, shapeFor(label), art, grey(140));
        text(p, QRectF(r.x(), r.bottom() - 12, r.width() - 6, 12), label, grey(selected ? 250 : 170), font(10),
             Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case 1: // digits
        digit(p, r, n.right(1));
        break;
    case 2:
        drawAmmo(p, r, n);
        break;
    case 3: // kill icons
        if (n == QLatin1String("Headshot")) {
            fillShape(p, headshotShape(), r, grey(210));
            // Antialiasing is turned off so that the hit mark stays exactly (255, 0, 0);
            // toAdditiveIndexed sends only that exact colour to the red entry, and blended edge
            // pixels would turn into greys.
            p.setRenderHint(QPainter::Antialiasing, false);
            const QTransform t = fit(headshotShape().box, r);
            // The point is given in the shape's own coordinates and is moved by the same fit
            // transform as the shape, so the mark stays on it at any rectangle size.
            const QPointF hit = t.map(QPointF(24.5, 11.5));
            p.fillRect(QRectF(hit.x() - 1, hit.y() - 1, 3, 3), QColor(255, 0, 0));
        } else {
            fillShape(p, shapeFor(n), QRectF(r).adjusted(1, 1, -1, -1), grey(205));
        }
        break;
    case 4:
        damageGlyph(p, r, n);
        break;
    case 5:
        if (n == QLatin1String("C4")) {
            // As with the headshot mark, this keeps every C4 pixel exactly (0, 255, 0), so it maps
            // to the green palette entry.
            p.setRenderHint(QPainter::Antialiasing, false);
            const Shape s = c4Shape();
            p.fillPath(fit(s.box, QRectF(r).adjusted(1, 3, -1, -3)).map(s.path), QColor(0, 255, 0));
        } else if (n == QLatin1String("Defuser")) {
            defuser(p, r);
        } else if (n.startsWith(QLatin1String("Armour+Helmet"))) {
            armour(p, r, true, n.endsWith(QLatin1String("Full")));
        } else if (n.startsWith(QLatin1String("Armour"))) {
            armour(p, r, false, n.endsWith(QLatin1String("Full")));
        } else if (n == QLatin1String("FlashLight Beam")) {
            beam(p, r);
        } else if (n.startsWith(QLatin1String("FlashLight"))) {
            flashlight(p, r, n.endsWith(QLatin1String("Full")));
        } else if (n == QLatin1String("Hostage")) {
            person(p, QRectF(r).adjusted(6, 2, -6, -1), grey(215));
        } else if (n.endsWith(QLatin1String(" left"))) {
            // The character at index 8 of the name is read as the count; a non-digit there gives
            // 0.
            const int count = n.mid(8, 1).toInt();
            person(p, QRectF(r.x() + 3, r.y() + 2, 18, 22), grey(215));
            text(p, QRectF(r.x() + 20, r.y(), r.width() - 20, r.height()), QStringLiteral("x%1").arg(count),
                 grey(235), font(13));
        } else if (n.endsWith(QLatin1String(" following"))) {
            const int count = n.mid(8, 1).toInt();
            // Figures share a 32-pixel width, with room for at least two. For a count of 1, w is
            // 16 and the figure starts 8 in, which centres it. For a count of 3, w is about 10.7
            // and the row fills all 32 pixels.
            const double w = 32.0 / std::max(count, 2);
            for (int i = 0; i < count; ++i)
                person(p, QRectF(r.x() + (32 - w * count) / 2 + i * w, r.y() + 8, w, 22), grey(215));
            // a small arrow: they follow
            p.setPen(QPen(grey(180), 1.5));
            p.drawLine(QPointF(r.x() + 6, r.y() + 4), QPointF(r.x() + 26, r.y() + 4));
            p.drawLine(QPointF(r.x() + 22, r.y() + 1), QPointF(r.x() + 26, r.y() + 4));
            p.drawLine(QPointF(r.x() + 22, r.y() + 7), QPointF(r.x() + 26, r.y() + 4));
        }
        break;
    case 6:
        if (n == QLatin1String("Buy"))
            buyBasket(p, r, QColor(0, 255, 0));
        else if (n == QLatin1String("Rescue"))
            rescue(p, r);
        else if (n == QLatin1String("Escape"))
            escapeDoor(p, r);
        else
            star(p, QRectF(r).adjusted(2, 2, -2, -2), grey(225));
        break;
    case 7: { // the transparent radar
        const QRectF c = QRectF(r).adjusted(2, 2, -2, -2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(grey(200), 2));
        p.drawEllipse(c);
        p.setPen(QPen(grey(110), 1));
        p.drawEllipse(c.adjusted(20, 20, -20, -20));
        p.drawEllipse(c.adjusted(40, 40, -40, -40));
        p.drawLine(QPointF(c.center().x(), c.top() + 2), QPointF(c.center().x(), c.bottom() - 2));
        p.drawLine(QPointF(c.left() + 2, c.center().y()), QPointF(c.right() - 2, c.center().y()));
        // There are 36 ticks, one every 10 degrees (π/18). Every ninth tick, at 0, 90, 180 and 270
        // degrees, is 8 pixels long; the others are 4.
        for (int i = 0; i < 36; ++i) {
            const double a = i * M_PI / 18;
            const double r1 = c.width() / 2, r0 = r1 - (i % 9 == 0 ? 8 : 4);
            p.drawLine(c.center() + QPointF(std::cos(a) * r0, std::sin(a) * r0),
                       c.center() + QPointF(std::cos(a) * r1, std::sin(a) * r1));
        }
        text(p, QRectF(c.center().x() - 8, c.top() + 6, 16, 12), QStringLiteral("N"), grey(230), font(10));
        break;
    }
    case 8:
        // The last character of the name is taken as the slot number.
        if (n.startsWith(QLatin1String("Slot ")))
            drawSlotBox(p, r, n.right(1).toInt());
        else if (n == QLatin1String("Divider"))
            p.fillRect(r, grey(190));
        else if (n == QLatin1String("Cross")) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRect(r.x() + 8, r.y() + 2, 8, 20), grey(225));
            p.fillRect(QRect(r.x() + 2, r.y() + 8, 20, 8), grey(225));
        } else if (n == QLatin1String("Dollar"))
            text(p, QRectF(r), QStringLiteral("$"), grey(230), font(22));
        else if (n == QLatin1String("Minus"))
            p.fillRect(QRect(r.x() + 1, r.y() + 10, 11, 3), grey(230));
        else if (n == QLatin1String("Plus")) {
            p.fillRect(QRect(r.x() + 2, r.y() + 10, 13, 3), grey(230));
            p.fillRect(QRect(r.x() + 7, r.y() + 5, 3, 13), grey(230));
        } else if (n == QLatin1String("Clock"))
            clock(p, r);
        else
            smallGlyph(p, r, n);
        break;
    default:
        break;
    }
    p.restore();
}

// Additive sheets hold greys, pure red and pure green: a 256-entry palette
// of 254 greys (black and white included), red and green.
QImage toAdditiveIndexed(const QImage &rgb)
{
    QList<QRgb> table;
    // The greys are spread evenly with rounding. Entry 0 gives (0 + 126) / 253 = 0 and entry 253
    // gives (64515 + 126) / 253 = 255, so both black and white are exact.
    for (int i = 0; i < 254; ++i) {
        const int v = (i * 255 + 126) / 253;
        table << qRgb(v, v, v);
    }
    table << qRgb(255, 0, 0) << qRgb(0, 255, 0);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        // The source rows are read as QRgb words, so rgb must be a 32-bit format; additiveSheet
        // passes RGB32.
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
            // Only exactly pure red or pure green gets its own entry; a nearly red pixel falls
            // through to grey.
            if (r == 255 && g == 0 && b == 0)
                dst[x] = 254;
            else if (r == 0 && g == 255 && b == 0)
                dst[x] = 255;
            else {
                // The luma is rounded with the 299/587/114 weights and then scaled into entries 0
                // to 253. For example, a luma of 128 gives (32384 + 127) / 255 = 127, and entry
                // 127 holds 128, so the grey keeps its value.
                const int l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                dst[x] = static_cast<uchar>((l * 253 + 127) / 255);
            }
        }
    }
    return out;
}

} // namespace

QImage additiveSheet(const HudModel &hud, int slot)
{
    const SlotInfo &info = slot_info(slot);
    QImage rgb(info.width, info.height, QImage::Format_RGB32);
    // The sheet starts black because black adds nothing when the sprite is drawn additively.
    rgb.fill(qRgb(0, 0, 0));
    QPainter p(&rgb);
    // Slot 29 holds only the voice icon, drawn in the top-left 32x32 pixels; the catalogue items
    // are not consulted for it.
    if (slot == 29) {
        drawVoiceIcon(p, QRect(0, 0, 32, 32));
    } else {
        QList<QRect> done;
        for (int i = 0; i < hud.item_count; ++i) {
            const HudItem &item = hud.items[static_cast<size_t>(i)];
            const QRect r(item.x, item.y, item.width, item.height);
            if (item.slot != slot || done.contains(r))
                continue; // two names of one rectangle are drawn once
            done << r;
            drawAdditiveItem(p, item);
        }
    }
    // The painter must be ended before the pixels are read for conversion.
    p.end();
    return toAdditiveIndexed(rgb);
}

} // namespace plexory::assets
