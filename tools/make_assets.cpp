// make_assets: draws Plexory's built-in pictures from scratch and writes them
// under assets/ (default patterns of the 30 slots, the three preview
// backgrounds, the closing splash and the editor's icons). Run by hand after
// changing the drawings; the output is committed and embedded as resources.
//
//   make_assets [ASSETS_DIR]
//
// Every picture is drawn with QPainter from shapes and text; nothing is read.

#include "hud/catalogue.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace plexory;

namespace {

QString g_out;
int g_failures = 0;

void fail(const QString &what)
{
    std::fprintf(stderr, "make_assets: %s\n", qPrintable(what));
    ++g_failures;
}

bool save(const QImage &image, const QString &relative)
{
    const QString path = g_out + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

QColor grey(int v) { return QColor(v, v, v); }

QFont font(int pixelSize, bool bold = true, const char *family = "DejaVu Sans")
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Maps a box of the given size (drawing units) into `r`, keeping its aspect
// and centring it.
QTransform fit(QSizeF box, const QRectF &r)
{
    const double s = std::min(r.width() / box.width(), r.height() / box.height());
    const double dx = r.x() + (r.width() - box.width() * s) / 2;
    const double dy = r.y() + (r.height() - box.height() * s) / 2;
    return QTransform(s, 0, 0, s, dx, dy);
}

QPolygonF poly(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// ---------------------------------------------------------------------------
// Silhouettes of the weapons and equipment, muzzle to the left, each in its
// own box of drawing units. Holes (trigger guards, windows) are odd-even
// sub-paths.

struct Shape {
    QSizeF box;
    QPainterPath path;
};

Shape knifeShape()
{
    QPainterPath p;
    p.addPolygon(poly({{1, 12}, {14, 6}, {62, 5}, {66, 5}, {66, 16}, {14, 16}}));
    p.addRect(66, 1, 5, 20);
    p.addRoundedRect(71, 6, 28, 10, 3, 3);
    p.setFillRule(Qt::WindingFill);
    return {{100, 22}, p.simplified()};
}

QPainterPath pistolPath(double ox, double oy)
{
    QPainterPath p;
    p.addPolygon(poly({{2, 5}, {58, 5}, {58, 15}, {55, 15}, {59, 34}, {45, 35}, {42, 24}, {31, 24}, {29, 15}, {2, 15}})
                     .translated(ox, oy));
    p.closeSubpath();
    p.addRect(QRectF(4, 2, 3, 3).translated(ox, oy)); // front sight
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    hole.addEllipse(QRectF(32, 16, 8, 6).translated(ox, oy));
    return s.subtracted(hole);
}

Shape pistolShape() { return {{60, 36}, pistolPath(0, 0)}; }

Shape elitesShape()
{
    QPainterPath p = pistolPath(0, 0).united(pistolPath(26, 8));
    return {{86, 44}, p};
}

Shape rifleShape(bool curvedMagazine)
{
    QPainterPath p;
    p.addRect(0, 10, 30, 3);      // barrel
    p.addRect(6, 6, 2, 4);        // front sight
    p.addRect(26, 8, 30, 8);      // handguard
    p.addRect(54, 6, 34, 11);     // receiver
    if (curvedMagazine)
        p.addPolygon(poly({{58, 17}, {68, 17}, {70, 24}, {66, 31}, {57, 28}, {60, 23}}));
    else
        p.addPolygon(poly({{58, 17}, {67, 17}, {66, 30}, {58, 30}}));
    p.addPolygon(poly({{80, 17}, {88, 17}, {91, 29}, {84, 29}}));             // grip
    p.addPolygon(poly({{88, 7}, {120, 10}, {120, 23}, {112, 23}, {88, 16}})); // stock
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    hole.addEllipse(70, 17, 8, 6);
    return {{120, 34}, s.subtracted(hole)};
}

Shape sniperShape()
{
    QPainterPath p;
    p.addRect(0, 13, 52, 3);
    p.addRect(48, 11, 22, 8);
    p.addRect(68, 10, 34, 10);
    p.addRoundedRect(60, 1, 38, 7, 3, 3); // scope
    p.addRect(54, 2, 7, 5);
    p.addRect(70, 7, 3, 4);
    p.addRect(86, 7, 3, 4);
    p.addRect(78, 20, 8, 6);
    p.addPolygon(poly({{96, 20}, {102, 20}, {105, 31}, {98, 31}}));
    p.addPolygon(poly({{100, 10}, {140, 12}, {140, 27}, {130, 27}, {114, 21}, {100, 20}}));
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    hole.addEllipse(87, 20, 8, 6);
    return {{140, 34}, s.subtracted(hole)};
}

Shape shotgunShape()
{
    QPainterPath p;
    p.addRect(0, 9, 70, 3);
    p.addRect(8, 13, 56, 3);
    p.addRoundedRect(22, 12, 24, 7, 2, 2); // pump
    p.addRect(62, 8, 26, 10);
    p.addPolygon(poly({{86, 8}, {130, 11}, {130, 24}, {120, 24}, {98, 18}, {95, 28}, {88, 28}, {86, 18}}));
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    hole.addEllipse(72, 18, 8, 5);
    return {{130, 30}, s.subtracted(hole)};
}

Shape smgShape()
{
    QPainterPath p;
    p.addRect(0, 10, 14, 4);
    p.addRect(12, 6, 48, 12);
    p.addRect(28, 18, 8, 20); // magazine
    p.addPolygon(poly({{46, 18}, {55, 18}, {58, 32}, {50, 32}}));
    p.addRect(58, 7, 20, 3);
    p.addRect(75, 7, 3, 12);
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    hole.addEllipse(37, 18, 8, 6);
    return {{80, 40}, s.subtracted(hole)};
}

Shape machineGunShape()
{
    QPainterPath p;
    p.addRect(0, 12, 44, 3);
    p.addRect(40, 9, 24, 9);
    p.addRect(62, 6, 42, 14);
    p.addRect(70, 20, 18, 14); // box magazine
    p.addPolygon(poly({{96, 20}, {104, 20}, {107, 32}, {99, 32}}));
    p.addPolygon(poly({{104, 8}, {140, 10}, {140, 25}, {104, 20}}));
    p.addPolygon(poly({{18, 15}, {21, 15}, {15, 32}, {12, 32}}));  // bipod
    p.addPolygon(poly({{22, 15}, {25, 15}, {29, 32}, {26, 32}}));
    p.setFillRule(Qt::WindingFill);
    return {{140, 36}, p.simplified()};
}

Shape c4Shape()
{
    QPainterPath p;
    p.addRoundedRect(6, 12, 58, 26, 3, 3);
    p.addRect(40, 4, 3, 8); // wires
    p.addRect(48, 6, 3, 6);
    p.addRect(40, 4, 11, 3);
    QPainterPath holes;
    holes.addRect(12, 16, 22, 8); // display
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            holes.addRect(40 + 7 * i, 18 + 8 * j, 5, 5); // keys
    p.setFillRule(Qt::WindingFill);
    return {{70, 42}, p.simplified().subtracted(holes)};
}

Shape grenadeShape()
{
    QPainterPath p;
    p.addEllipse(7, 11, 26, 28);
    p.addRect(15, 5, 10, 8);
    p.addPolygon(poly({{23, 4}, {34, 7}, {33, 25}, {29, 23}, {30, 10}, {23, 8}}));
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath ring;
    ring.addEllipse(3, 1, 10, 10);
    QPainterPath inner;
    inner.addEllipse(5.5, 3.5, 5, 5);
    return {{40, 40}, s.united(ring.subtracted(inner))};
}

Shape shieldShape()
{
    QPainterPath p;
    p.moveTo(10, 4);
    p.lineTo(50, 4);
    p.quadTo(56, 4, 55, 12);
    p.lineTo(53, 38);
    p.quadTo(46, 52, 30, 58);
    p.quadTo(14, 52, 7, 38);
    p.lineTo(5, 12);
    p.quadTo(4, 4, 10, 4);
    p.closeSubpath();
    QPainterPath hole;
    hole.addRect(18, 14, 24, 6);
    return {{60, 60}, p.subtracted(hole)};
}

Shape skullShape()
{
    QPainterPath p;
    p.addEllipse(4, 2, 32, 28);
    p.addRoundedRect(11, 24, 18, 12, 3, 3);
    p.setFillRule(Qt::WindingFill);
    QPainterPath holes;
    holes.addEllipse(10, 12, 8, 8);
    holes.addEllipse(22, 12, 8, 8);
    holes.addPolygon(poly({{20, 21}, {23, 26}, {17, 26}}));
    holes.closeSubpath();
    holes.addRect(15, 31, 2, 5);
    holes.addRect(19, 31, 2, 5);
    holes.addRect(23, 31, 2, 5);
    return {{40, 38}, p.simplified().subtracted(holes)};
}

Shape trainShape()
{
    QPainterPath p;
    p.addRect(4, 10, 44, 14);
    p.addRect(36, 2, 12, 9);
    p.addRect(10, 4, 5, 7);
    p.addEllipse(6, 20, 10, 10);
    p.addEllipse(20, 20, 10, 10);
    p.addEllipse(34, 20, 10, 10);
    p.addPolygon(poly({{4, 20}, {0, 28}, {4, 28}}));
    p.setFillRule(Qt::WindingFill);
    return {{50, 30}, p.simplified()};
}

Shape headshotShape()
{
    QPainterPath head;
    head.addEllipse(8, 2, 24, 26);
    head.addRect(14, 24, 12, 10);
    head.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    hole.addEllipse(21, 8, 7, 7);
    return {{40, 36}, head.simplified().subtracted(hole)};
}

// The silhouette for a weapon or kill icon name; a null path for names
// without one.
Shape shapeFor(const QString &name)
{
    const QString n = name.toLower();
    auto is = [&](std::initializer_list<const char *> names) {
        for (const char *k : names)
            if (n.startsWith(QLatin1String(k)))
                return true;
        return false;
    };
    if (is({"knife"}))
        return knifeShape();
    if (is({"elites"}))
        return elitesShape();
    if (is({"glock", "usp", "deagle", "p228", "fiveseven"}))
        return pistolShape();
    if (is({"m3", "xm1014"}))
        return shotgunShape();
    if (is({"mac10", "tmp", "mp5", "p90", "ump45"}))
        return smgShape();
    if (is({"ak47", "galil"}))
        return rifleShape(true);
    if (is({"famas", "colt", "sg552", "aug"}))
        return rifleShape(false);
    if (is({"scout", "awp", "sg550", "g3sg1"}))
        return sniperShape();
    if (is({"m249"}))
        return machineGunShape();
    if (is({"c4"}))
        return c4Shape();
    if (is({"he ", "fb ", "sg "}))
        return grenadeShape();
    if (is({"shield"}))
        return shieldShape();
    if (is({"skull"}))
        return skullShape();
    if (is({"tracktrain"}))
        return trainShape();
    if (is({"headshot"}))
        return headshotShape();
    return {{1, 1}, QPainterPath()};
}

void fillShape(QPainter &p, const Shape &s, const QRectF &r, const QColor &fill, const QColor &outline = QColor())
{
    const QPainterPath path = fit(s.box, r).map(s.path);
    p.fillPath(path, fill);
    if (outline.isValid()) {
        p.setPen(QPen(outline, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void text(QPainter &p, const QRectF &r, const QString &s, const QColor &c, const QFont &f,
          int flags = Qt::AlignCenter)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
}

// ---------------------------------------------------------------------------
// Small glyphs for the HUD signs (drawn into their rectangle, greys unless
// a pure red or green is asked for).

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

void bullet(QPainter &p, const QRectF &area, double length, double width, const QColor &c)
{
    // Upright cartridge: case, then a rounded bullet tip.
    const double cx = area.center().x();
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

void drawAmmo(QPainter &p, const QRect &r, const QString &name)
{
    const QRectF top(r.x(), r.y() + 1, r.width(), 15);
    const QColor c = grey(210);
    struct Calibre { const char *name; double length, width; int count; };
    static const Calibre calibres[] = {
        {"12g", 13, 7, 1}, {".50", 15, 6, 1}, {"9mm", 9, 4, 2}, {"7.62", 14, 4, 2}, {".45", 10, 5, 2},
        {".357", 11, 4, 2}, {"5.56", 14, 3, 3}, {".338", 15, 4, 2}, {"5.7", 12, 3, 3},
    };
    for (const Calibre &cal : calibres) {
        if (name != QLatin1String(cal.name))
            continue;
        const double step = r.width() / (cal.count + 1.0);
        for (int i = 0; i < cal.count; ++i) {
            const QRectF slot(r.x() + step * (i + 1) - 4, top.y(), 8, top.height());
            if (name == QLatin1String("12g")) { // shotgun shell: body and brass base
                p.fillRect(QRectF(slot.center().x() - 3.5, top.bottom() - 13, 7, 10), grey(170));
                p.fillRect(QRectF(slot.center().x() - 3.5, top.bottom() - 3, 7, 3), grey(235));
            } else {
                bullet(p, slot, cal.length, cal.width, c);
            }
        }
        text(p, QRectF(r.x(), r.y() + 15, r.width(), 9), name, grey(235), font(8, true, "DejaVu Sans Condensed"));
        return;
    }
    const QRectF glyph(r.x() + 2, r.y() + 1, r.width() - 4, 16);
    if (name == QLatin1String("C4"))
        fillShape(p, c4Shape(), glyph, c);
    else
        fillShape(p, grenadeShape(), glyph, c);
    text(p, QRectF(r.x(), r.y() + 15, r.width(), 9), name, grey(235), font(8, true, "DejaVu Sans Condensed"));
}

void armour(QPainter &p, const QRect &r, bool helmet, bool full)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF area = QRectF(r).adjusted(2, 2, -2, -2);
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
    if (full)
        p.fillPath(path, grey(220));
    p.strokePath(path, QPen(grey(220), 1.5));
}

void flashlight(QPainter &p, const QRect &r, bool full)
{
    QPainterPath torch;
    const QRectF a = QRectF(r).adjusted(3, 8, -3, -8);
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
    p.drawLine(c.center(), c.center() + QPointF(0, -6));
    p.drawLine(c.center(), c.center() + QPointF(4.5, 0));
}

void star(QPainter &p, const QRectF &r, const QColor &c)
{
    QPolygonF s;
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

void cart(QPainter &p, const QRect &r, const QColor &c)
{
    // A shopping basket: pure green, drawn without smoothing so that only the
    // pure colour is used.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c, 2));
    p.setBrush(Qt::NoBrush);
    const int x = r.x(), y = r.y();
    p.drawLine(x + 3, y + 7, x + 8, y + 7);
    p.drawLine(x + 8, y + 7, x + 12, y + 21);
    p.drawLine(x + 12, y + 21, x + 26, y + 21);
    p.drawLine(x + 26, y + 21, x + 28, y + 11);
    p.drawLine(x + 28, y + 11, x + 10, y + 11);
    p.setBrush(c);
    p.drawRect(x + 12, y + 25, 3, 3);
    p.drawRect(x + 23, y + 25, 3, 3);
    p.setRenderHint(QPainter::Antialiasing, true);
}

void arrowOut(QPainter &p, const QRect &r)
{
    // A door with an arrow leaving it.
    p.setPen(QPen(grey(210), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.x() + 3, r.y() + 4, 12, 24));
    QPainterPath a;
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
    const QRectF c = QRectF(r).adjusted(3, 3, -3, -3);
    p.setPen(QPen(grey(150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(c, 8, 8);
    const QRectF g = c.adjusted(9, 9, -9, -9);
    const QPointF m = g.center();
    const QColor ink = grey(225);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (name == QLatin1String("Poison")) { // three linked rings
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
        cl.addRect(m.x() - 8, m.y() + 3, 18, 7);
        cl.setFillRule(Qt::WindingFill);
        p.setPen(QPen(ink, 2.5));
        p.drawPath(cl.simplified());
    } else if (name == QLatin1String("Cold")) { // snowflake
        for (int i = 0; i < 3; ++i) {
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
    path.addText(0, 0, f, d);
    const QRectF b = path.boundingRect();
    const double s = std::min((r.width() - 2) / b.width(), (r.height() - 2) / b.height());
    QTransform t;
    t.translate(r.x() + r.width() / 2.0, r.y() + r.height() / 2.0);
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    QLinearGradient grad(0, r.top(), 0, r.bottom());
    grad.setColorAt(0, grey(255));
    grad.setColorAt(1, grey(175));
    p.fillPath(t.map(path), grad);
}

void smallGlyph(QPainter &p, const QRect &r, const QString &name)
{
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
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::Antialiasing, true);
    if (number > 0)
        text(p, QRectF(r), QString::number(number), grey(240), font(13, true));
}

// Draws one catalogue item into its rectangle of an additive sheet.
void drawAdditiveItem(QPainter &p, const HudItem &item)
{
    const QRect r(item.x, item.y, item.width, item.height);
    const QString &n = item.name;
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
        const bool selected = n.endsWith(QLatin1String(" Selected")) && item.pattern_file != QLatin1String("640hud16.spr");
        const QString label = selected ? n.chopped(9) : n;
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
            p.setRenderHint(QPainter::Antialiasing, false);
            const QTransform t = fit(headshotShape().box, r);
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
            const int count = n.mid(8, 1).toInt();
            person(p, QRectF(r.x() + 3, r.y() + 2, 18, 22), grey(215));
            text(p, QRectF(r.x() + 20, r.y(), r.width() - 20, r.height()), QStringLiteral("x%1").arg(count),
                 grey(235), font(13));
        } else if (n.endsWith(QLatin1String(" following"))) {
            const int count = n.mid(8, 1).toInt();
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
            cart(p, r, QColor(0, 255, 0));
        else if (n == QLatin1String("Rescue"))
            rescue(p, r);
        else if (n == QLatin1String("Escape"))
            arrowOut(p, r);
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

void drawVoiceIcon(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath speaker;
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

// Additive sheets hold greys, pure red and pure green: a 256-entry palette
// of 254 greys (black and white included), red and green.
QImage toAdditiveIndexed(const QImage &rgb)
{
    QList<QRgb> table;
    for (int i = 0; i < 254; ++i) {
        const int v = (i * 255 + 126) / 253;
        table << qRgb(v, v, v);
    }
    table << qRgb(255, 0, 0) << qRgb(0, 255, 0);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(src[x]), g = qGreen(src[x]), b = qBlue(src[x]);
            if (r == 255 && g == 0 && b == 0)
                dst[x] = 254;
            else if (r == 0 && g == 255 && b == 0)
                dst[x] = 255;
            else {
                const int l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                dst[x] = static_cast<uchar>((l * 253 + 127) / 255);
            }
        }
    }
    return out;
}

// Alphatest sheets: the exact colours drawn, the transparent colour last
// (entry 255, where a sprite file keeps it). Fails when more than 256 colours
// were drawn.
QImage toAlphatestIndexed(const QImage &rgb, QRgb transparent, const QString &what)
{
    QList<QRgb> table;
    QHash<QRgb, int> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            if (c != (transparent | 0xFF000000u) && !index.contains(c)) {
                index.insert(c, static_cast<int>(table.size()));
                table << c;
            }
        }
    }
    if (table.size() > 255) {
        fail(QStringLiteral("%1 uses %2 colours").arg(what).arg(table.size() + 1));
        table.resize(255);
    }
    while (table.size() < 255)
        table << qRgb(0, 0, 0);
    table << (transparent | 0xFF000000u);
    index.insert(transparent | 0xFF000000u, 255);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = static_cast<uchar>(std::min(index.value(src[x] | 0xFF000000u, 0), 255));
    }
    return out;
}

// ---------------------------------------------------------------------------
// The alphatest sheets: shapes on the slot's transparent colour, drawn
// without smoothing so that no blend with the transparent colour appears.

QImage radarOpaque()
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

QImage chSniper()
{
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
    p.fillPath(mask.subtracted(view), QColor(8, 8, 8));
    // Thick posts from the rim, a thin cross in the middle, range marks.
    const QColor ink(0, 0, 0);
    p.fillRect(QRect(125, 0, 5, 84), ink);
    p.fillRect(QRect(125, 172, 5, 84), ink);
    p.fillRect(QRect(0, 126, 84, 5), ink);
    p.fillRect(QRect(172, 126, 84, 5), ink);
    p.fillRect(QRect(127, 84, 1, 88), ink);
    p.fillRect(QRect(84, 128, 88, 1), ink);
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

QImage playerIcon(int slot)
{
    const QColor clear(255, 0, 255);
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(clear.rgb());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto disc = [&](const QColor &fill, const QColor &edge) {
        p.setPen(QPen(edge, 2));
        p.setBrush(fill);
        p.drawEllipse(QRect(6, 6, 20, 20));
    };
    switch (slot) {
    case 24: { // the local player: a pointer showing the way it faces
        disc(QColor(250, 230, 90), QColor(90, 70, 10));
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

QImage patternPicture(const HudModel &hud, int slot)
{
    const SlotInfo &info = slot_info(slot);
    if (info.draw_style == QLatin1String("Alphatest")) {
        const QRgb clear = qRgb(info.transparent_red, info.transparent_green, info.transparent_blue);
        QImage rgb;
        switch (slot) {
        case 21: rgb = radarOpaque(); break;
        case 22: rgb = sniperScope(); break;
        case 23: rgb = chSniper(); break;
        default: rgb = playerIcon(slot); break;
        }
        return toAlphatestIndexed(rgb, clear, info.file);
    }
    QImage rgb(info.width, info.height, QImage::Format_RGB32);
    rgb.fill(qRgb(0, 0, 0));
    QPainter p(&rgb);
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
    p.end();
    return toAdditiveIndexed(rgb);
}

} // namespace

void makeBackgrounds();
void makeSplash();
void makeIcons();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PLEXORY_ASSETS_DIR);

    const HudModel hud;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        QString stem = slot_info(slot).file;
        stem.chop(4);
        save(patternPicture(hud, slot), QStringLiteral("patterns/%1.png").arg(stem));
    }
    makeBackgrounds();
    makeSplash();
    makeIcons();
    return g_failures == 0 ? 0 : 1;
}


// ---------------------------------------------------------------------------
// Preview backgrounds, 800x600, 24-bit: our own simple scenes.

namespace {

QPointF toward(QPointF from, QPointF to, double f) { return from + (to - from) * f; }

// Fine grit: small specks lighter or darker than what lies under them.
void grit(QPainter &p, const QRectF &area, int count, quint32 seed, int alpha)
{
    QRandomGenerator rng(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = area.x() + rng.bounded(area.width());
        const double y = area.y() + rng.bounded(area.height());
        const bool light = rng.bounded(2) == 0;
        p.setBrush(light ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha));
        const double s = 1 + rng.bounded(2.0);
        p.drawRect(QRectF(x, y, s, s));
    }
    p.restore();
}

// A wooden crate whose front face is `front`; the side facing the vanishing
// point and the top (when below the horizon) are drawn receding toward `v`.
void crate(QPainter &p, const QRectF &front, QPointF v, double depth)
{
    const QPointF tl = front.topLeft(), tr = front.topRight(), bl = front.bottomLeft(), br = front.bottomRight();
    const QColor wood(164, 120, 68), dark(112, 80, 44), light(190, 150, 96);
    // shadow on the floor
    QPolygonF shadow = poly({bl, br, toward(br, v, depth) + QPointF(18, 4), toward(bl, v, depth) + QPointF(18, 4)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPolygon(shadow);
    // side
    const bool leftSide = front.center().x() > v.x();
    const QPointF a = leftSide ? tl : tr, b = leftSide ? bl : br;
    QPolygonF side = poly({a, b, toward(b, v, depth), toward(a, v, depth)});
    p.setBrush(QColor(128, 92, 52));
    p.drawPolygon(side);
    // top
    if (front.top() > v.y()) {
        QPolygonF top = poly({tl, tr, toward(tr, v, depth), toward(tl, v, depth)});
        p.setBrush(light);
        p.drawPolygon(top);
    }
    // front: frame, planks and a brace
    QLinearGradient g(front.topLeft(), front.bottomRight());
    g.setColorAt(0, wood.lighter(108));
    g.setColorAt(1, wood.darker(112));
    p.setBrush(g);
    p.drawRect(front);
    p.setPen(QPen(dark, 1));
    for (int i = 1; i < 5; ++i) {
        const double y = front.top() + front.height() * i / 5;
        p.drawLine(QPointF(front.left(), y), QPointF(front.right(), y));
    }
    const double rim = front.width() * 0.1;
    p.setPen(QPen(dark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(front.adjusted(1, 1, -1, -1));
    p.setPen(QPen(light, rim * 0.7));
    p.drawRect(front.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2));
    p.drawLine(front.topLeft() + QPointF(rim, rim), front.bottomRight() - QPointF(rim, rim));
    p.setPen(QPen(dark, 1));
    p.drawRect(front.adjusted(rim, rim, -rim, -rim));
}

QImage hudBackground()
{
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF v(400, 250);
    const double t = 0.6; // depth of the far wall, as a fraction of the way to v

    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(68, 116, 176));
    sky.setColorAt(1, QColor(196, 212, 224));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    QRandomGenerator rng(7);
    for (int i = 0; i < 14; ++i) { // soft clouds
        p.setBrush(QColor(255, 255, 255, 40));
        const double x = rng.bounded(800.0), y = 20 + rng.bounded(110.0);
        p.drawEllipse(QPointF(x, y), 40 + rng.bounded(50.0), 8 + rng.bounded(8.0));
    }

    // Rooftops beyond the far wall.
    const double farTop = 100 + (v.y() - 100) * t;
    const QColor haze(206, 190, 160);
    p.setBrush(haze);
    const double roofs[][3] = {{180, 280, 140}, {270, 330, 160}, {320, 380, 128}, {450, 520, 150}, {510, 600, 135}, {590, 640, 165}};
    for (const auto &r : roofs)
        p.drawRect(QRectF(r[0], r[2], r[1] - r[0], farTop - r[2] + 1));
    p.drawEllipse(QPointF(350, 128), 22, 20); // a dome
    p.setBrush(haze.darker(115));
    p.drawRect(QRectF(420, 96, 12, farTop - 95)); // a minaret-like tower
    p.drawEllipse(QPointF(426, 96), 8, 8);

    // Walls: left, right and far, sandstone with courses of stone.
    const QPointF nearTopL(0, 100), nearBotL(0, 600), nearTopR(800, 100), nearBotR(800, 600);
    const QPointF farTopL = toward(nearTopL, v, t), farBotL = toward(nearBotL, v, t);
    const QPointF farTopR = toward(nearTopR, v, t), farBotR = toward(nearBotR, v, t);
    auto wall = [&](const QPolygonF &shape, const QColor &c0, const QColor &c1, const QPointF &from, const QPointF &to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, c0);
        g.setColorAt(1, c1);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(shape);
    };
    const QPolygonF left = poly({nearTopL, farTopL, farBotL, nearBotL});
    const QPolygonF right = poly({nearTopR, farTopR, farBotR, nearBotR});
    const QPolygonF far = poly({farTopL, farTopR, farBotR, farBotL});
    wall(left, QColor(150, 124, 88), QColor(196, 170, 126), QPointF(0, 0), farTopL);
    wall(right, QColor(132, 108, 76), QColor(180, 154, 112), QPointF(800, 0), farTopR);
    wall(far, QColor(210, 186, 142), QColor(186, 160, 118), farTopL, farBotL);

    // Stone courses: lines toward v on the side walls, level on the far wall.
    p.setPen(QPen(QColor(110, 88, 60, 110), 1));
    for (double y = 130; y < 600; y += 34) {
        p.drawLine(QPointF(0, y), toward(QPointF(0, y), v, t));
        p.drawLine(QPointF(800, y), toward(QPointF(800, y), v, t));
    }
    for (double y = farTopL.y() + 14; y < farBotL.y(); y += 14)
        p.drawLine(QPointF(farTopL.x(), y), QPointF(farTopR.x(), y));
    for (double f = 0.08; f < t; f += 0.11) { // joints down the side walls
        p.drawLine(toward(nearTopL, v, f), toward(nearBotL, v, f));
        p.drawLine(toward(nearTopR, v, f), toward(nearBotR, v, f));
    }
    {
        QPainterPath walls;
        walls.addPolygon(left);
        walls.addPolygon(right);
        walls.addPolygon(far);
        p.save();
        p.setClipPath(walls);
        grit(p, QRectF(0, 100, 800, 500), 5000, 11, 28);
        p.restore();
    }

    // A dark archway in the far wall, a window in the left wall, a door in
    // the right wall.
    QPainterPath arch;
    const double archL = 368, archR = 432, archTop = farBotL.y() - 80;
    arch.moveTo(archL, farBotL.y());
    arch.lineTo(archL, archTop + 32);
    arch.arcTo(QRectF(archL, archTop, archR - archL, 64), 180, -180);
    arch.lineTo(archR, farBotL.y());
    arch.closeSubpath();
    QLinearGradient inside(0, archTop, 0, farBotL.y());
    inside.setColorAt(0, QColor(24, 20, 18));
    inside.setColorAt(1, QColor(60, 50, 40));
    p.fillPath(arch, inside);
    p.strokePath(arch, QPen(QColor(120, 96, 66), 3));

    const QPolygonF window = poly({toward(QPointF(0, 220), v, 0.18), toward(QPointF(0, 220), v, 0.34),
                                   toward(QPointF(0, 330), v, 0.34), toward(QPointF(0, 330), v, 0.18)});
    p.setBrush(QColor(36, 30, 26));
    p.setPen(QPen(QColor(104, 82, 56), 4));
    p.drawPolygon(window);
    const QPolygonF door = poly({toward(QPointF(800, 260), v, 0.22), toward(QPointF(800, 260), v, 0.40),
                                 toward(QPointF(800, 600), v, 0.40), toward(QPointF(800, 600), v, 0.22)});
    p.setBrush(QColor(84, 60, 40));
    p.setPen(QPen(QColor(60, 42, 28), 3));
    p.drawPolygon(door);

    // The floor: packed sand with tiles receding to v.
    const QPolygonF floor = poly({nearBotL, farBotL, farBotR, nearBotR});
    QLinearGradient ground(0, farBotL.y(), 0, 600);
    ground.setColorAt(0, QColor(176, 152, 108));
    ground.setColorAt(1, QColor(132, 110, 74));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawPolygon(floor);
    p.save();
    QPainterPath floorClip;
    floorClip.addPolygon(floor);
    p.setClipPath(floorClip);
    p.setPen(QPen(QColor(100, 80, 52, 90), 1));
    for (int x = -1600; x <= 2400; x += 80)
        p.drawLine(QPointF(x, 600), toward(QPointF(x, 600), v, t));
    for (double f = 0.0; f < t; f = f + (t - f) * 0.28 + 0.01) {
        const double y = 600 + (v.y() - 600) * f;
        p.drawLine(QPointF(0, y), QPointF(800, y));
    }
    grit(p, QRectF(0, 380, 800, 220), 4000, 23, 30);
    p.restore();

    // Crates and a barrel.
    crate(p, QRectF(120, 440, 120, 120), v, 0.16);
    crate(p, QRectF(488, 420, 130, 130), v, 0.16);
    crate(p, QRectF(512, 326, 84, 94), v, 0.12);
    QLinearGradient steel(650, 0, 720, 0);
    steel.setColorAt(0, QColor(48, 70, 62));
    steel.setColorAt(0.4, QColor(96, 124, 110));
    steel.setColorAt(1, QColor(36, 52, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(700, 520), 44, 10);
    p.setBrush(steel);
    p.drawRect(QRectF(650, 430, 70, 90));
    p.drawEllipse(QRectF(650, 510, 70, 20));
    p.setBrush(QColor(70, 96, 84));
    p.drawEllipse(QRectF(650, 420, 70, 20));
    p.setPen(QPen(QColor(30, 44, 38), 2));
    p.drawLine(QPointF(650, 460), QPointF(720, 460));
    p.drawLine(QPointF(650, 492), QPointF(720, 492));

    // Light falls off toward the corners.
    QRadialGradient vignette(QPointF(400, 300), 520);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(vignette);
    p.drawRect(img.rect());
    return img;
}

QImage iconsBackground()
{
    // An overview map seen from above.
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(img.rect(), QColor(192, 172, 126));
    grit(p, QRectF(img.rect()), 9000, 31, 26);

    // Lanes.
    p.setPen(QPen(QColor(164, 144, 102), 46, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath lanes;
    lanes.moveTo(100, 110);
    lanes.lineTo(400, 130);
    lanes.lineTo(580, 220);
    lanes.lineTo(720, 400);
    lanes.moveTo(400, 130);
    lanes.lineTo(360, 320);
    lanes.lineTo(120, 480);
    lanes.moveTo(360, 320);
    lanes.lineTo(720, 400);
    lanes.moveTo(150, 220);
    lanes.lineTo(360, 320);
    p.drawPath(lanes);

    // Sites and spawn areas.
    auto zone = [&](QPointF c, double r, QColor fill, const QString &label) {
        p.setPen(QPen(fill.darker(150), 2, Qt::DashLine));
        fill.setAlpha(70);
        p.setBrush(fill);
        p.drawEllipse(c, r, r);
        if (!label.isEmpty())
            text(p, QRectF(c.x() - 30, c.y() - 30, 60, 60), label, QColor(120, 30, 24), font(40));
    };
    zone(QPointF(590, 120), 62, QColor(210, 60, 50), QStringLiteral("A"));
    zone(QPointF(170, 400), 58, QColor(210, 60, 50), QStringLiteral("B"));
    zone(QPointF(100, 90), 50, QColor(230, 150, 40), QString());
    zone(QPointF(700, 470), 55, QColor(60, 110, 220), QString());

    // Buildings with flat roofs and shadows.
    const QRectF blocks[] = {
        {200, 20, 150, 70}, {450, 10, 70, 80}, {680, 40, 100, 120}, {470, 260, 150, 90},
        {220, 180, 90, 70}, {20, 260, 80, 90},  {230, 440, 110, 120}, {420, 460, 170, 110},
        {620, 270, 60, 80},  {30, 540, 60, 50},
    };
    for (const QRectF &b : blocks) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(b.translated(7, 7));
        p.setBrush(QColor(128, 112, 94));
        p.drawRect(b);
        p.setBrush(QColor(156, 140, 118));
        p.drawRect(b.adjusted(6, 6, -6, -6));
        p.setPen(QPen(QColor(110, 96, 80), 1));
        p.drawLine(b.topLeft() + QPointF(6, 6), b.bottomRight() - QPointF(6, 6));
    }
    // Small crates.
    const QPointF crates[] = {{300, 110}, {318, 110}, {520, 200}, {640, 380}, {250, 360}, {560, 420}};
    for (const QPointF &c : crates) {
        p.setPen(QPen(QColor(90, 64, 36), 1));
        p.setBrush(QColor(164, 120, 68));
        p.drawRect(QRectF(c, QSizeF(16, 16)));
        p.drawLine(c, c + QPointF(16, 16));
    }
    // A faint grid, as on a printed map.
    p.setPen(QPen(QColor(60, 50, 30, 30), 1));
    for (int x = 0; x < 800; x += 50)
        p.drawLine(x, 0, x, 600);
    for (int y = 0; y < 600; y += 50)
        p.drawLine(0, y, 800, y);
    p.setPen(QPen(QColor(60, 50, 34), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(img.rect()).adjusted(3, 3, -3, -3));
    return img;
}

QImage scopeBackground()
{
    // A distant view: a town on the horizon under hazy mountains.
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double horizon = 318;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(104, 148, 196));
    sky.setColorAt(1, QColor(214, 222, 226));
    p.fillRect(QRectF(0, 0, 800, horizon + 1), sky);

    auto ridge = [&](double base, double amp, quint32 seed, const QColor &c) {
        QRandomGenerator rng(seed);
        QPainterPath m;
        m.moveTo(0, horizon + 1);
        double y = base;
        for (int x = 0; x <= 800; x += 40) {
            y = std::clamp(y + rng.bounded(2 * amp) - amp, base - amp * 2, base + amp);
            m.lineTo(x, y);
        }
        m.lineTo(800, horizon + 1);
        m.closeSubpath();
        p.fillPath(m, c);
    };
    ridge(250, 18, 3, QColor(150, 166, 188));
    ridge(285, 12, 5, QColor(122, 140, 138));

    QLinearGradient field(0, horizon, 0, 600);
    field.setColorAt(0, QColor(138, 140, 92));
    field.setColorAt(1, QColor(86, 96, 56));
    p.fillRect(QRectF(0, horizon, 800, 600 - horizon), field);
    // Fields in bands that narrow toward the horizon, and a track to the town.
    for (int k = 0; k < 14; ++k) {
        const double y0 = horizon + (600 - horizon) / std::pow(1.45, k + 1);
        const double y1 = horizon + (600 - horizon) / std::pow(1.45, k);
        if (k % 2)
            p.fillRect(QRectF(0, y0, 800, y1 - y0), QColor(104, 112, 64, 70));
    }
    QPainterPath track;
    track.moveTo(330, 600);
    track.lineTo(398, horizon);
    track.lineTo(402, horizon);
    track.lineTo(470, 600);
    track.closeSubpath();
    p.fillPath(track, QColor(170, 150, 110));
    grit(p, QRectF(0, horizon, 800, 600 - horizon), 5000, 41, 24);
    p.setPen(Qt::NoPen);
    QRandomGenerator clouds(9);
    for (int i = 0; i < 8; ++i) {
        p.setBrush(QColor(255, 255, 255, 46));
        p.drawEllipse(QPointF(clouds.bounded(800.0), 40 + clouds.bounded(140.0)), 50 + clouds.bounded(60.0),
                      7 + clouds.bounded(7.0));
    }

    // The town: small blocks and a tower right where the scope looks.
    QRandomGenerator rng(17);
    for (int x = 250; x < 560; x += 14) {
        const double h = 8 + rng.bounded(22.0);
        const QColor c = QColor(176, 160, 132).darker(100 + rng.bounded(25));
        p.fillRect(QRectF(x, horizon - h, 12 + rng.bounded(6.0), h + 1), c);
    }
    p.fillRect(QRectF(393, 236, 14, horizon - 236), QColor(160, 140, 112));
    p.fillRect(QRectF(389, 230, 22, 8), QColor(136, 116, 90));
    p.fillRect(QRectF(397, 244, 6, 8), QColor(50, 40, 34));
    // Trees.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.bounded(800.0);
        if (x > 240 && x < 570)
            continue;
        const double r = 6 + rng.bounded(8.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 78, 46));
        p.drawEllipse(QPointF(x, horizon - r * 0.6), r, r);
    }
    return img;
}

} // namespace

void makeBackgrounds()
{
    save(hudBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/hud.png"));
    save(iconsBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/icons.png"));
    save(scopeBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/scope.png"));
}


// ---------------------------------------------------------------------------
// The closing splash and the icons.

namespace {

// The program's mark: an orange crosshair over a small pixel grid, in a
// rounded dark square of `size` pixels.
void drawMark(QPainter &p, const QRectF &r)
{
    const double s = r.width();
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(44, 56, 74));
    bg.setColorAt(1, QColor(18, 22, 32));
    p.setPen(QPen(QColor(90, 110, 140), s / 64));
    p.setBrush(bg);
    p.drawRoundedRect(r.adjusted(s / 32, s / 32, -s / 32, -s / 32), s / 6, s / 6);
    // pixel grid
    const double cell = s / 8;
    p.setPen(Qt::NoPen);
    for (int i = 1; i < 7; ++i)
        for (int j = 1; j < 7; ++j)
            if ((i + j) % 2 == 0) {
                p.setBrush(QColor(255, 255, 255, 14));
                p.drawRect(QRectF(r.x() + i * cell, r.y() + j * cell, cell, cell));
            }
    const QPointF c = r.center();
    const QColor hud(255, 168, 48);
    p.setPen(QPen(hud, s / 18, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, s * 0.26, s * 0.26);
    const double in = s * 0.10, out = s * 0.38;
    p.drawLine(QPointF(c.x(), c.y() - out), QPointF(c.x(), c.y() - in));
    p.drawLine(QPointF(c.x(), c.y() + in), QPointF(c.x(), c.y() + out));
    p.drawLine(QPointF(c.x() - out, c.y()), QPointF(c.x() - in, c.y()));
    p.drawLine(QPointF(c.x() + in, c.y()), QPointF(c.x() + out, c.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 255, 100));
    p.drawRect(QRectF(c.x() - s / 28, c.y() - s / 28, s / 14, s / 14));
}

QImage splash()
{
    QImage img(598, 256, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QLinearGradient bg(0, 0, 598, 256);
    bg.setColorAt(0, QColor(22, 28, 40));
    bg.setColorAt(1, QColor(48, 62, 84));
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(QColor(255, 255, 255, 12), 1));
    for (int x = 0; x < 598; x += 16)
        p.drawLine(x, 0, x, 256);
    for (int y = 0; y < 256; y += 16)
        p.drawLine(0, y, 598, y);
    drawMark(p, QRectF(34, 48, 160, 160));

    QPainterPath title;
    title.addText(0, 0, font(78), QStringLiteral("Plexory"));
    const QRectF b = title.boundingRect();
    title.translate(222 - b.left(), 140);
    for (int i = 6; i > 0; --i) // soft glow
        p.strokePath(title, QPen(QColor(255, 150, 40, 10), i * 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient face(0, 140 + b.top(), 0, 140 + b.bottom());
    face.setColorAt(0, QColor(255, 214, 120));
    face.setColorAt(1, QColor(255, 140, 30));
    p.fillPath(title, face);
    text(p, QRectF(226, 158, 360, 30), QStringLiteral("HUD sprite editor"), QColor(176, 192, 214),
         font(18, false), Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(QColor(255, 168, 48, 160), 2));
    p.drawLine(QPointF(226, 154), QPointF(560, 154));
    return img;
}

QImage icon(int size, const std::function<void(QPainter &)> &draw)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return img;
}

const QColor kInk(40, 40, 48);

void pencil(QPainter &p)
{
    p.translate(12, 12);
    p.rotate(45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(250, 196, 60));
    p.drawRect(QRectF(-3.5, -10, 7, 14));
    p.setBrush(QColor(236, 130, 150));
    p.drawRect(QRectF(-3.5, -11.5, 7, 3));
    QPolygonF tip = poly({{-3.5, 4}, {3.5, 4}, {0, 10.5}});
    p.setBrush(QColor(236, 208, 160));
    p.drawPolygon(tip);
    p.setBrush(kInk);
    p.drawPolygon(poly({{-1.2, 8.2}, {1.2, 8.2}, {0, 10.5}}));
}

void eraser(QPainter &p)
{
    p.translate(12, 12);
    p.rotate(-35);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(240, 120, 140));
    p.drawRoundedRect(QRectF(-9, -5, 11, 10), 1.5, 1.5);
    p.setBrush(QColor(245, 245, 250));
    p.drawRoundedRect(QRectF(2, -5, 7, 10), 1.5, 1.5);
}

void brush(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 230));
    p.drawEllipse(QPointF(7, 18), 4.5, 3.5);
    p.translate(12, 12);
    p.rotate(45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(150, 100, 60));
    p.drawRoundedRect(QRectF(-2, -11, 4, 12), 1.5, 1.5);
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(-2.5, 0, 5, 3));
    QPainterPath bristles;
    bristles.moveTo(-2.5, 3);
    bristles.quadTo(-3, 8, 0, 10);
    bristles.quadTo(3, 8, 2.5, 3);
    bristles.closeSubpath();
    p.setBrush(QColor(70, 130, 230));
    p.drawPath(bristles);
}

void bucket(QPainter &p)
{
    p.setPen(QPen(kInk, 1));
    p.save();
    p.translate(10, 12);
    p.rotate(-30);
    p.setBrush(QColor(200, 206, 216));
    p.drawPolygon(poly({{-6, -4}, {6, -4}, {5, 8}, {-5, 8}}));
    p.setBrush(QColor(70, 130, 230));
    p.drawEllipse(QRectF(-6, -6, 12, 4));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-6, -12, 12, 12), 0, 180 * 16);
    p.restore();
    QPainterPath drop;
    drop.moveTo(19, 11);
    drop.quadTo(23, 17, 19.5, 19.5);
    drop.quadTo(16, 17, 19, 11);
    p.setBrush(QColor(70, 130, 230));
    p.drawPath(drop);
}

void dropper(QPainter &p, const QColor &fluid)
{
    p.translate(12, 12);
    p.rotate(45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(-3, -11, 6, 6), 2, 2);
    p.drawRect(QRectF(-4.5, -5.5, 9, 2));
    p.setBrush(QColor(225, 235, 245));
    p.drawRect(QRectF(-2, -3.5, 4, 10));
    p.setBrush(fluid);
    p.drawRect(QRectF(-2, 1.5, 4, 5));
    p.drawPolygon(poly({{-1, 6.5}, {1, 6.5}, {0, 10.5}}));
}

void lineTool(QPainter &p)
{
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 19), QPointF(19, 5));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(70, 130, 230));
    p.drawRect(QRectF(2.5, 16.5, 5, 5));
    p.drawRect(QRectF(16.5, 2.5, 5, 5));
}

void rectangleTool(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(120, 170, 240, 90));
    p.drawRect(QRect(4, 6, 16, 12));
}

void circleTool(QPainter &p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(120, 170, 240, 90));
    p.drawEllipse(QPointF(12, 12), 8, 8);
}

void transparentPicker(QPainter &p)
{
    // Checkerboard: the see-through colour, then a dropper over it.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            p.setBrush((i + j) % 2 ? QColor(255, 0, 255) : QColor(235, 235, 235));
            p.drawRect(QRectF(2 + i * 6, 4 + j * 6, 6, 6));
        }
    dropper(p, QColor(255, 0, 255));
}

void arrow(QPainter &p, int size, double angle)
{
    p.translate(size / 2.0, size / 2.0);
    p.rotate(angle);
    const double s = size / 16.0;
    QPolygonF a = poly({{0, -6 * s}, {6 * s, 3 * s}, {-6 * s, 3 * s}});
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(236, 238, 242));
    p.drawPolygon(a);
}

void flip(QPainter &p, bool vertical)
{
    p.translate(8, 8);
    if (vertical)
        p.rotate(90);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(236, 238, 242));
    p.drawPolygon(poly({{-1.5, -5}, {-1.5, 5}, {-7, 0}}));
    p.setBrush(QColor(120, 170, 240));
    p.drawPolygon(poly({{1.5, -5}, {1.5, 5}, {7, 0}}));
}

} // namespace

void makeSplash()
{
    save(splash().convertToFormat(QImage::Format_RGB888), QStringLiteral("splash.png"));
}

void makeIcons()
{
    const struct { const char *name; void (*draw)(QPainter &); } tools[] = {
        {"tool_pencil", pencil},   {"tool_eraser", eraser},       {"tool_pincel", brush},
        {"tool_fill", bucket},     {"tool_pick", [](QPainter &p) { dropper(p, QColor(70, 130, 230)); }},
        {"tool_line", lineTool},   {"tool_rectangle", rectangleTool}, {"tool_circle", circleTool},
        {"picker", transparentPicker},
    };
    for (const auto &t : tools)
        save(icon(24, t.draw), QStringLiteral("icons/%1.png").arg(QLatin1String(t.name)));
    const struct { const char *name; double angle; } arrows[] = {
        {"arrow_up", 0}, {"arrow_right", 90}, {"arrow_down", 180}, {"arrow_left", 270}};
    for (const auto &a : arrows)
        save(icon(16, [&](QPainter &p) { arrow(p, 16, a.angle); }), QStringLiteral("icons/%1.png").arg(QLatin1String(a.name)));
    save(icon(16, [](QPainter &p) { flip(p, false); }), QStringLiteral("icons/flip_horizontal.png"));
    save(icon(16, [](QPainter &p) { flip(p, true); }), QStringLiteral("icons/flip_vertical.png"));
    save(icon(256, [](QPainter &p) { drawMark(p, QRectF(0, 0, 256, 256)); }), QStringLiteral("icons/plexory.png"));
}
