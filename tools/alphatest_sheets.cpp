// Alphatest sheets: shapes on the slot's transparent colour, drawn without
// smoothing so that no blend with the transparent colour appears.

#include "pictures.h"

#include "drawing.h"

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace plexory::assets {

namespace {

// Alphatest sheets: the exact colours drawn, the transparent colour last
// (entry 255, where a sprite file keeps it). Fails when more than 256 colours
// were drawn.
QImage toAlphatestIndexed(const QImage &rgb, QRgb transparent, const QString &what)
{
    // Builds the palette in first-seen scan order, row by row and left to right, giving each new
    // colour the next index. The alpha byte is forced to 0xFF on every lookup, so a pixel matches
    // by its RGB alone.
    QList<QRgb> table;
    QHash<QRgb, int> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            // The transparent colour is kept out of this pass, so it takes entry 255 alone,
            // whatever index it would otherwise have had.
            if (c != (transparent | 0xFF000000u) && !index.contains(c)) {
                index.insert(c, static_cast<int>(table.size()));
                table << c;
            }
        }
    }
    // table.size() + 1 counts the transparent entry too, so 300 drawn colours are reported as 301.
    // The table is cut to 255 so the transparent colour can still be appended as the 256th entry.
    if (table.size() > 255) {
        fail(QStringLiteral("%1 uses %2 colours").arg(what).arg(table.size() + 1));
        table.resize(255);
    }
    // Pads with black so the transparent colour always lands at 255: with 10 drawn colours,
    // entries 0 to 9 hold them and 10 to 254 are black.
    while (table.size() < 255)
        table << qRgb(0, 0, 0);
    table << (transparent | 0xFF000000u);
    // Entered only after the first pass, so it never held another index; every transparent pixel
    // now looks up 255.
    index.insert(transparent | 0xFF000000u, 255);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        // Each pixel is looked up by its RGB with alpha forced, as in the first pass. The clamp
        // keeps every stored index within a byte.
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = static_cast<uchar>(std::min(index.value(src[x] | 0xFF000000u, 0), 255));
    }
    return out;
}

// Draws the radar: a gradient disc inset one pixel on white, a grid clipped to the disc, then a
// ring and a centre cross. A 2-pixel rim is drawn last with clipping off, so its stroke is not cut
// at the disc edge. With smoothing off, every edge is one colour, so only the gradient's steps and
// the fixed pen colours reach the palette.
QImage opaqueRadar()
{
    QImage img(128, 128, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QRadialGradient g(QPointF(64, 64), 63);
    g.setColorAt(0, QColor(46, 74, 50));
    g.setColorAt(1, QColor(22, 38, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRect(1, 1, 126, 126));
    QPainterPath disc;
    disc.addEllipse(QRect(1, 1, 126, 126));
    // The grid lines run the full 128 pixels; the clip keeps them inside the disc.
    p.setClipPath(disc);
    p.setPen(QColor(70, 110, 76));
    for (int i = 16; i < 128; i += 16) {
        p.drawLine(i, 0, i, 127);
        p.drawLine(0, i, 127, i);
    }
    p.setPen(QColor(120, 170, 126));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(33, 33, 62, 62));
    p.drawLine(64, 2, 64, 125);
    p.drawLine(2, 64, 125, 64);
    p.setClipping(false);
    p.setPen(QPen(QColor(150, 200, 150), 2));
    p.drawEllipse(QRect(2, 2, 124, 124));
    return img;
}

// Builds the scope mask: white where the lens shows the view and black elsewhere, with a one-pixel
// black cross that spans the whole image.
QImage sniperScope()
{
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRect(6, 8, 244, 244)); // the view through the lens, centred on (127, 129)
    p.setPen(QColor(0, 0, 0));
    p.drawLine(127, 0, 127, 255);
    p.drawLine(0, 129, 255, 129);
    return img;
}

QImage sniperCrosshair()
{
    // Pixels left in this colour become entry 255 only if it equals the slot's transparent colour
    // from slot_info; otherwise they count as a drawn colour.
    const QColor clear(0, 204, 255);
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(clear.rgb());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Everything outside the round view is dark.
    QPainterPath mask;
    mask.addRect(0, 0, 256, 256);
    QPainterPath view;
    view.addEllipse(QRect(4, 4, 248, 248));
    // The rectangle minus the ellipse leaves the dark area outside a circle 248 pixels across,
    // inset 4 from each edge.
    p.fillPath(mask.subtracted(view), QColor(8, 8, 8));
    // Thick posts from the rim, a thin cross in the middle, range marks.
    const QColor ink(0, 0, 0);
    // The posts are 5 pixels wide, centred on x 127 and y 128, and stop 84 pixels in from each
    // edge. This leaves the middle 88 pixels to the one-pixel cross.
    p.fillRect(QRect(125, 0, 5, 84), ink);
    p.fillRect(QRect(125, 172, 5, 84), ink);
    p.fillRect(QRect(0, 126, 84, 5), ink);
    p.fillRect(QRect(172, 126, 84, 5), ink);
    p.fillRect(QRect(127, 84, 1, 88), ink);
    p.fillRect(QRect(84, 128, 88, 1), ink);
    // Marks sit 12 pixels apart on both axes, skipping the centre. For example, i = 2 gives a 3x3
    // square at x 150 on the horizontal line and at y 151 on the vertical one.
    for (int i = -3; i <= 3; ++i) {
        if (i == 0)
            continue;
        p.fillRect(QRect(126 + i * 12, 127, 3, 3), ink);
        p.fillRect(QRect(126, 127 + i * 12, 3, 3), ink);
    }
    p.setPen(QColor(200, 30, 30));
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(QRect(126, 127, 2, 2)); // a red centre dot
    return img;
}

// Slots 24 to 28 each get their own marker on a 32x32 image; any other slot returns the image
// filled with clear alone.
QImage playerIcon(int slot)
{
    const QColor clear(255, 0, 255);
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(clear.rgb());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Every marker except the dead cross starts from this 20-pixel disc with a 2-pixel edge, and
    // the disc leaves its pen and brush set for the code after it.
    auto disc = [&](const QColor &fill, const QColor &edge) {
        p.setPen(QPen(edge, 2));
        p.setBrush(fill);
        p.drawEllipse(QRect(6, 6, 20, 20));
    };
    switch (slot) {
    case 24: { // the local player: a pointer showing the way it faces
        disc(QColor(250, 230, 90), QColor(90, 70, 10));
        // The pointer rises from the disc's top at y 6 up to y 1.
        QPolygon arrow({QPoint(16, 1), QPoint(21, 8), QPoint(11, 8)});
        p.setPen(QColor(90, 70, 10));
        p.setBrush(QColor(250, 230, 90));
        p.drawPolygon(arrow);
        p.setBrush(QColor(90, 70, 10));
        p.drawRect(QRect(14, 14, 3, 3));
        break;
    }
    case 25:
        disc(QColor(60, 120, 240), QColor(10, 30, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRect(12, 11, 4, 4));
        break;
    case 26:
        disc(QColor(230, 50, 40), QColor(90, 10, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 200));
        p.drawRect(QRect(12, 11, 4, 4));
        break;
    // A thin light cross drawn over the same lines as the 6-pixel dark one leaves a dark outline
    // around it.
    case 27: // dead: a cross
        p.setPen(QPen(QColor(40, 40, 40), 6));
        p.drawLine(8, 8, 23, 23);
        p.drawLine(23, 8, 8, 23);
        p.setPen(QPen(QColor(170, 170, 170), 2));
        p.drawLine(8, 8, 23, 23);
        p.drawLine(23, 8, 8, 23);
        break;
    case 28: { // unknown: a question mark
        disc(QColor(120, 120, 120), QColor(40, 40, 40));
        QFont f = font(18, true);
        // Text smoothing follows the font's style strategy, not the Antialiasing hint turned off
        // above. It is switched off here so blended edge colours stay out of the palette.
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.setPen(QColor(255, 240, 120));
        p.drawText(QRect(6, 5, 20, 22), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:
        break;
    }
    return img;
}

} // namespace

QImage alphatestSheet(int slot)
{
    const SlotInfo &info = slot_info(slot);
    // The slot's transparent colour decides which pixels end as entry 255; info.file names the
    // sheet in any failure message.
    const QRgb clear = qRgb(info.transparent_red, info.transparent_green, info.transparent_blue);
    QImage rgb;
    // Slots 21 to 23 each have one drawing; every other slot goes to playerIcon.
    switch (slot) {
    case 21: rgb = opaqueRadar(); break;
    case 22: rgb = sniperScope(); break;
    case 23: rgb = sniperCrosshair(); break;
    default: rgb = playerIcon(slot); break;
    }
    return toAlphatestIndexed(rgb, clear, info.file);
}

} // namespace plexory::assets
