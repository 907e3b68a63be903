/*
 * Paints small HUD glyphs for ammunition, armour, items, damage types, digits and slots onto a
 * caller's painter, inside a given rectangle. A few glyphs scale with the rectangle; most place
 * their strokes at fixed pixel offsets from its top-left corner. Shared silhouettes come in
 * through fillShape, and fonts, greys and labels come from the drawing helpers. Many functions
 * leave the painter's pen, brush or Antialiasing hint changed, so a caller that draws afterwards
 * sets its own state.
 */
#include "hud_glyphs.h"

#include "drawing.h"
#include "silhouettes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace plexory::assets {

// Places head and body by fractions of r. The head is 32 per cent wide and centred; the body
// widens from shoulders at 46 per cent height down to r's bottom, with a curve rising to 30 per
// cent between them.
void person(QPainter &p, const QRectF &r, const QColor &c)
{
    const double w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(r.x() + w * 0.34, r.y() + h * 0.04, w * 0.32, h * 0.28));
    QPainterPath body;
    body.moveTo(r.x() + w * 0.18, r.bottom());
    body.lineTo(r.x() + w * 0.22, r.y() + h * 0.46);
    body.quadTo(r.x() + w * 0.5, r.y() + h * 0.30, r.x() + w * 0.78, r.y() + h * 0.46);
    body.lineTo(r.x() + w * 0.82, r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

namespace {

void bullet(QPainter &p, const QRectF &area, double length, double width, const QColor &c)
{
    // Upright cartridge: case, then a rounded bullet tip.
    const double cx = area.center().x();
    // The rounded tip takes the top 42 per cent of length: for length 15, the case top sits 8.7
    // above the bottom. A one-pixel black line at caseTop marks where bullet meets case.
    const double bottom = area.bottom();
    const double top = bottom - length;
    const double caseTop = top + length * 0.42;
    QPainterPath b;
    b.moveTo(cx - width / 2, bottom);
    b.lineTo(cx - width / 2, caseTop);
    b.quadTo(cx - width / 2, top, cx, top);
    b.quadTo(cx + width / 2, top, cx + width / 2, caseTop);
    b.lineTo(cx + width / 2, bottom);
    b.closeSubpath();
    p.fillPath(b, c);
    p.fillRect(QRectF(cx - width / 2, caseTop, width, 1), Qt::black);
}

} // namespace

void drawAmmo(QPainter &p, const QRect &r, const QString &name)
{
    const QRectF top(r.x(), r.y() + 1, r.width(), 15);
    const QColor c = grey(210);
    // Each entry gives a cartridge's length, its width and how many are drawn; a name matches only
    // exactly.
    struct Calibre { const char *name; double length, width; int count; };
    static const Calibre calibres[] = {
        {"12g", 13, 7, 1}, {".50", 15, 6, 1}, {"9mm", 9, 4, 2}, {"7.62", 14, 4, 2}, {".45", 10, 5, 2},
        {".357", 11, 4, 2}, {"5.56", 14, 3, 3}, {".338", 15, 4, 2}, {"5.7", 12, 3, 3},
    };
    for (const Calibre &cal : calibres) {
        if (name != QLatin1String(cal.name))
            continue;
        // Spreads cartridges evenly. For width 32 and two cartridges, step is 32 / 3, so the
        // 8-wide slots centre about 10.7 and 21.3 from r's left.
        const double step = r.width() / (cal.count + 1.0);
        for (int i = 0; i < cal.count; ++i) {
            const QRectF slot(r.x() + step * (i + 1) - 4, top.y(), 8, top.height());
            // The 12g shell ignores the table's length and width and draws a 10-tall body above a
            // 3-tall base.
            if (name == QLatin1String("12g")) { // shotgun shell: body and brass base
                p.fillRect(QRectF(slot.center().x() - 3.5, top.bottom() - 13, 7, 10), grey(170));
                p.fillRect(QRectF(slot.center().x() - 3.5, top.bottom() - 3, 7, 3), grey(235));
            } else {
                bullet(p, slot, cal.length, cal.width, c);
            }
        }
        text(p, QRectF(r.x(), r.y() + 15, r.width(), 9), name, grey(235), font(8, true, "DejaVu Sans Condensed"));
        // Returning here skips the C4 or grenade fallback meant for names missing from the table.
        return;
    }
    // Any name other than C4 gets the grenade shape.
    const QRectF glyph(r.x() + 2, r.y() + 1, r.width() - 4, 16);
    if (name == QLatin1String("C4"))
        fillShape(p, c4Shape(), glyph, c);
    else
        fillShape(p, grenadeShape(), glyph, c);
    text(p, QRectF(r.x(), r.y() + 15, r.width(), 9), name, grey(235), font(8, true, "DejaVu Sans Condensed"));
}

void armour(QPainter &p, const QRect &r, bool helmet, bool full)
{
    // Leaves smoothing on for whatever the caller draws next.
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF area = QRectF(r).adjusted(2, 2, -2, -2);
    // A half-ellipse 18 tall makes a dome 9 tall across the top. The shield area then starts 8
    // down and 3 in from each side, just under the dome.
    if (helmet) {
        QPainterPath dome;
        dome.moveTo(area.x() + 2, area.y() + 9);
        dome.arcTo(QRectF(area.x() + 2, area.y(), area.width() - 4, 18), 180, -180);
        dome.closeSubpath();
        if (full)
            p.fillPath(dome, grey(220));
        p.strokePath(dome, QPen(grey(220), 1.5));
        area = QRectF(area.x() + 3, area.y() + 8, area.width() - 6, area.height() - 8);
    }
    const Shape s = shieldShape();
    const QPainterPath path = fit(s.box, area).map(s.path);
    // The shield is filled only when full, but its outline is always drawn, so an empty one shows
    // as an outline.
    if (full)
        p.fillPath(path, grey(220));
    p.strokePath(path, QPen(grey(220), 1.5));
}

void flashlight(QPainter &p, const QRect &r, bool full)
{
    QPainterPath torch;
    const QRectF a = QRectF(r).adjusted(3, 8, -3, -8);
    // Merges the body rectangle and the flared head quad into one outline with WindingFill and
    // simplified(), so the stroke does not trace the seam where they overlap.
    torch.addRect(a.x() + a.width() * 0.35, a.y() + a.height() * 0.25, a.width() * 0.65, a.height() * 0.5);
    torch.addPolygon(poly({{a.x(), a.y()}, {a.x() + a.width() * 0.38, a.y() + a.height() * 0.22},
                           {a.x() + a.width() * 0.38, a.y() + a.height() * 0.78}, {a.x(), a.bottom()}}));
    torch.closeSubpath();
    torch.setFillRule(Qt::WindingFill);
    const QPainterPath s = torch.simplified();
    if (full)
        p.fillPath(s, grey(225));
    p.strokePath(s, QPen(grey(225), 1.5));
}

void beam(QPainter &p, const QRect &r)
{
    p.setPen(QPen(grey(200), 2, Qt::SolidLine, Qt::RoundCap));
    // Three rays fan out from the left middle to end points 10 pixels apart at the right edge.
    const QPointF from(r.left() + 2, r.center().y() + 0.5);
    for (int i = -1; i <= 1; ++i)
        p.drawLine(from, QPointF(r.right() - 1, r.center().y() + 0.5 + i * 10));
}

void clock(QPainter &p, const QRect &r)
{
    const QRectF c = QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(QPen(grey(225), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c);
    // The hands reach 6 pixels up and 4.5 pixels right from the centre.
    p.drawLine(c.center(), c.center() + QPointF(0, -6));
    p.drawLine(c.center(), c.center() + QPointF(4.5, 0));
}

void star(QPainter &p, const QRectF &r, const QColor &c)
{
    QPolygonF s;
    // Ten points alternate between full radius and 0.4 of it, starting straight up and stepping 36
    // degrees, which gives a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rad = (i % 2 ? 0.4 : 1.0) * std::min(r.width(), r.height()) / 2;
        s << r.center() + QPointF(std::cos(a) * rad, std::sin(a) * rad);
    }
    QPainterPath path;
    path.addPolygon(s);
    path.closeSubpath();
    p.fillPath(path, c);
}

void buyBasket(QPainter &p, const QRect &r, const QColor &c)
{
    // A shopping basket: pure green, drawn without smoothing so that only the
    // pure colour is used.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    const int x = r.x(), y = r.y();
    // Traces the basket as connected segments, with two 3x3 wheels drawn below it.
    p.drawLine(x + 3, y + 7, x + 8, y + 7);
    p.drawLine(x + 8, y + 7, x + 12, y + 21);
    p.drawLine(x + 12, y + 21, x + 26, y + 21);
    p.drawLine(x + 26, y + 21, x + 28, y + 11);
    p.drawLine(x + 28, y + 11, x + 10, y + 11);
    p.setBrush(c);
    p.drawRect(x + 12, y + 25, 3, 3);
    p.drawRect(x + 23, y + 25, 3, 3);
    // Turned back on whatever the hint was when the caller came in.
    p.setRenderHint(QPainter::Antialiasing, true);
}

void escapeDoor(QPainter &p, const QRect &r)
{
    // A door with an arrow leaving it.
    p.setPen(QPen(grey(210), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.x() + 3, r.y() + 4, 12, 24));
    QPainterPath a;
    // One filled arrow: a shaft from inside the door to x 21, then a head reaching x 30.
    a.moveTo(r.x() + 10, r.y() + 14);
    a.lineTo(r.x() + 21, r.y() + 14);
    a.lineTo(r.x() + 21, r.y() + 8);
    a.lineTo(r.x() + 30, r.y() + 16);
    a.lineTo(r.x() + 21, r.y() + 24);
    a.lineTo(r.x() + 21, r.y() + 18);
    a.lineTo(r.x() + 10, r.y() + 18);
    a.closeSubpath();
    p.fillPath(a, grey(230));
}

void rescue(QPainter &p, const QRect &r)
{
    // The person fills the left half, and the filled arrow to its right points up.
    person(p, QRectF(r.x() + 1, r.y() + 4, 16, 26), grey(210));
    QPainterPath a;
    a.moveTo(r.x() + 18, r.y() + 14);
    a.lineTo(r.x() + 25, r.y() + 6);
    a.lineTo(r.x() + 31, r.y() + 14);
    a.lineTo(r.x() + 27, r.y() + 14);
    a.lineTo(r.x() + 27, r.y() + 24);
    a.lineTo(r.x() + 23, r.y() + 24);
    a.lineTo(r.x() + 23, r.y() + 14);
    a.closeSubpath();
    p.fillPath(a, grey(230));
}

void defuser(QPainter &p, const QRect &r)
{
    // Wire cutters.
    p.setPen(QPen(grey(215), 3, Qt::SolidLine, Qt::RoundCap));
    // Thicker, darker handles run below the pivot and thinner, lighter blades above it, with a
    // grey pivot dot drawn last.
    const QPointF pivot(r.x() + 16, r.y() + 13);
    p.drawLine(pivot, QPointF(r.x() + 7, r.y() + 29));
    p.drawLine(pivot, QPointF(r.x() + 25, r.y() + 29));
    p.setPen(QPen(grey(240), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pivot, QPointF(r.x() + 12, r.y() + 3));
    p.drawLine(pivot, QPointF(r.x() + 20, r.y() + 3));
    p.setBrush(grey(120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(pivot, 2.5, 2.5);
}

void damageGlyph(QPainter &p, const QRect &r, const QString &name)
{
    // The frame is inset 3 from r, and the symbol box g sits 9 further in, centred on m. Names
    // with no branch below get the frame only.
    const QRectF c = QRectF(r).adjusted(3, 3, -3, -3);
    p.setPen(QPen(grey(150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c, 8, 8);
    const QRectF g = c.adjusted(9, 9, -9, -9);
    const QPointF m = g.center();
    const QColor ink = grey(225);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (name == QLatin1String("Poison")) { // three linked rings
        // Three rings of radius 9 are centred 9 from m at 120-degree steps, so each passes through
        // m. The brush is set only after them, so the rings stay hollow and only the hub is
        // filled.
        for (int i = 0; i < 3; ++i) {
            const double a = -M_PI / 2 + i * 2 * M_PI / 3;
            p.drawEllipse(m + QPointF(std::cos(a) * 9, std::sin(a) * 9), 9, 9);
        }
        p.setBrush(ink);
        p.drawEllipse(m, 3, 3);
    } else if (name == QLatin1String("Chemical")) { // flask
        QPainterPath f;
        f.moveTo(m.x() - 5, g.top());
        f.lineTo(m.x() - 5, g.top() + 12);
        f.lineTo(g.left() + 2, g.bottom());
        f.lineTo(g.right() - 2, g.bottom());
        f.lineTo(m.x() + 5, g.top() + 12);
        f.lineTo(m.x() + 5, g.top());
        // The path is left open so the flask's top is not stroked; the filled bar is the liquid at
        // the bottom.
        p.drawPath(f);
        p.fillRect(QRectF(g.left() + 8, g.bottom() - 9, g.width() - 16, 8), ink);
    } else if (name == QLatin1String("Drown")) { // waves and bubbles
        for (int k = 0; k < 2; ++k) {
            QPainterPath w;
            const double y = g.bottom() - 4 - k * 8;
            w.moveTo(g.left(), y);
            for (int i = 0; i < 4; ++i)
                w.quadTo(g.left() + i * g.width() / 4 + g.width() / 8, y - 5 * ((i % 2) ? -1 : 1),
                         g.left() + (i + 1) * g.width() / 4, y);
            p.drawPath(w);
        }
        p.setPen(QPen(ink, 2));
        p.drawEllipse(QPointF(m.x() - 6, g.top() + 6), 4, 4);
        p.drawEllipse(QPointF(m.x() + 6, g.top() + 2), 2.5, 2.5);
        p.drawEllipse(QPointF(m.x() + 2, g.top() + 13), 3, 3);
    } else if (name == QLatin1String("Electrical")) { // bolt
        // A closed six-point zigzag, filled with no outline.
        QPainterPath b;
        b.moveTo(m.x() + 5, g.top());
        b.lineTo(g.left() + 6, m.y() + 2);
        b.lineTo(m.x(), m.y() + 2);
        b.lineTo(m.x() - 5, g.bottom());
        b.lineTo(g.right() - 6, m.y() - 3);
        b.lineTo(m.x(), m.y() - 3);
        b.closeSubpath();
        p.setPen(Qt::NoPen);
        p.fillPath(b, ink);
    } else if (name == QLatin1String("Gas")) { // cloud
        QPainterPath cl;
        cl.addEllipse(QPointF(m.x() - 8, m.y() + 3), 8, 7);
        cl.addEllipse(QPointF(m.x() + 2, m.y() - 3), 10, 9);
        cl.addEllipse(QPointF(m.x() + 10, m.y() + 4), 7, 6);
        // The rectangle fills the gap under the puffs. WindingFill and simplified() merge all the
        // parts into one outline before it is stroked.
        cl.addRect(m.x() - 8, m.y() + 3, 18, 7);
        cl.setFillRule(Qt::WindingFill);
        p.setPen(QPen(ink, 2.5));
        p.drawPath(cl.simplified());
    } else if (name == QLatin1String("Cold")) { // snowflake
        for (int i = 0; i < 3; ++i) {
            // Three arms at 0, 60 and 120 degrees, each reaching 14 from m both ways. At 60 per
            // cent of the way out, each arm gets a pair of 5-pixel branches angled 0.7 radians off
            // it.
            const double a = i * M_PI / 3;
            const QPointF d(std::cos(a) * 14, std::sin(a) * 14);
            p.drawLine(m - d, m + d);
            for (int s : {-1, 1}) {
                const QPointF tip = m + d * s;
                const QPointF in = m + d * s * 0.6;
                const double a2 = std::atan2(d.y() * s, d.x() * s);
                for (int t : {-1, 1})
                    p.drawLine(in, in + QPointF(std::cos(a2 + t * 0.7) * 5, std::sin(a2 + t * 0.7) * 5));
                (void)tip;
            }
        }
    } else if (name == QLatin1String("Heat")) { // flame
        QPainterPath f;
        f.moveTo(m.x(), g.top());
        // Three cubic segments make a flame with a side lick; the black ellipse near the base
        // reads as its hollow core.
        f.cubicTo(m.x() + 16, m.y() - 2, m.x() + 12, g.bottom(), m.x(), g.bottom());
        f.cubicTo(m.x() - 12, g.bottom(), m.x() - 14, m.y() + 2, m.x() - 6, m.y() - 4);
        f.cubicTo(m.x() - 4, m.y() + 2, m.x() - 2, m.y() + 2, m.x(), g.top());
        p.setPen(Qt::NoPen);
        p.fillPath(f, ink);
        QPainterPath inner;
        inner.addEllipse(QPointF(m.x() + 1, g.bottom() - 7), 4, 6);
        p.fillPath(inner, Qt::black);
    } else if (name == QLatin1String("Radiological")) { // trefoil
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(m, 3.5, 3.5);
        for (int i = 0; i < 3; ++i) {
            QPainterPath blade;
            // Blades are 60-degree pie slices of a radius-16 circle at 120-degree steps. Cutting
            // out the radius-6 hub leaves a gap around the 3.5-radius centre dot.
            const double a = -90 + i * 120;
            blade.moveTo(m);
            blade.arcTo(QRectF(m.x() - 16, m.y() - 16, 32, 32), -(a - 30), -60);
            blade.closeSubpath();
            QPainterPath hub;
            hub.addEllipse(m, 6, 6);
            p.fillPath(blade.subtracted(hub), ink);
        }
    }
}

void digit(QPainter &p, const QRect &r, const QString &d)
{
    QPainterPath path;
    const QFont f = font(25, true);
    // addText puts the baseline at y 0, so the path is measured and recentred rather than placed
    // directly. The scale fits its bounding box into r less one pixel on each side: a 14x18 glyph
    // in a 20x32 cell scales by 18 / 14, about 1.29, limited by width.
    path.addText(0, 0, f, d);
    const QRectF b = path.boundingRect();
    const double s = std::min((r.width() - 2) / b.width(), (r.height() - 2) / b.height());
    QTransform t;
    t.translate(r.x() + r.width() / 2.0, r.y() + r.height() / 2.0);
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    // Gradient coordinates are in painter space, so the gradient runs from r's top to r's bottom
    // once the path is mapped there.
    QLinearGradient grad(0, r.top(), 0, r.bottom());
    grad.setColorAt(0, grey(255));
    grad.setColorAt(1, grey(175));
    p.fillPath(t.map(path), grad);
}

void smallGlyph(QPainter &p, const QRect &r, const QString &name)
{
    // Any name other than the two listed gets a star.
    if (name == QLatin1String("Small Skull"))
        fillShape(p, skullShape(), r, grey(220));
    else if (name == QLatin1String("Small C4"))
        fillShape(p, c4Shape(), QRectF(r).adjusted(0, 1, 0, -1), grey(220));
    else
        star(p, QRectF(r), grey(225));
}

void drawSlotBox(QPainter &p, const QRect &r, int number)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(grey(170));
    p.setBrush(Qt::NoBrush);
    // Without smoothing, a one-pixel outline covers one pixel past the rect's size, so the rect is
    // shrunk by one to stay inside r. Smoothing is then left on for the number, and numbers of 0
    // or less draw no label.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::Antialiasing, true);
    if (number > 0)
        text(p, QRectF(r), QString::number(number), grey(240), font(13, true));
}

void drawVoiceIcon(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath speaker;
    // The speaker is drawn around (0, 0) and then moved to r's top-left. The two arcs around (17,
    // 16), with radii 6 and 11, span 45 degrees above and below horizontal, given in Qt's
    // sixteenths of a degree.
    speaker.addPolygon(poly({{4, 12}, {10, 12}, {17, 5}, {17, 27}, {10, 20}, {4, 20}}));
    speaker.closeSubpath();
    p.fillPath(speaker.translated(r.topLeft()), grey(225));
    p.setPen(QPen(grey(200), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const double rad = 6 + i * 5;
        p.drawArc(QRectF(r.x() + 17 - rad, r.y() + 16 - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
    }
}

} // namespace plexory::assets
