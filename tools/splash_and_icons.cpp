// The closing splash, the editor's tool icons and the program icon.

#include "pictures.h"

#include "drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <functional>

namespace plexory::assets {

namespace {

// The program's mark: an orange crosshair over a small pixel grid, in a
// rounded dark square filling `r`.
void drawMark(QPainter &p, const QRectF &r)
{
    // Every size is scaled from the width alone, so callers pass square rectangles; the splash
    // uses 160 and the program icon 256.
    const double s = r.width();
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(44, 56, 74));
    bg.setColorAt(1, QColor(18, 22, 32));
    p.setPen(QPen(QColor(90, 110, 140), s / 64));
    p.setBrush(bg);
    // The frame is inset by s/32 so the s/64-wide pen stays inside `r`; at s=256 the inset is 8,
    // the pen 4 and the corner radius about 42.7.
    p.drawRoundedRect(r.adjusted(s / 32, s / 32, -s / 32, -s / 32), s / 6, s / 6);
    // pixel grid
    const double cell = s / 8;
    p.setPen(Qt::NoPen);
    // Only cells 1 to 6 on each axis whose indices sum to an even number are tinted, which gives
    // 18 faint squares in a checker pattern.
    for (int i = 1; i < 7; ++i)
        for (int j = 1; j < 7; ++j)
            if ((i + j) % 2 == 0) {
                p.setBrush(QColor(255, 255, 255, 14));
                p.drawRect(QRectF(r.x() + i * cell, r.y() + j * cell, cell, cell));
            }
    const QPointF c = r.center();
    const QColor hud(255, 168, 48);
    // Flat caps make each tick end exactly at its inner and outer radius.
    p.setPen(QPen(hud, s / 18, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, s * 0.26, s * 0.26);
    // The ticks run from 0.10 s to 0.38 s and so cross the ring at 0.26 s; at s=160 that is 16 to
    // 60.8, across a ring of radius 41.6.
    const double in = s * 0.10, out = s * 0.38;
    p.drawLine(QPointF(c.x(), c.y() - out), QPointF(c.x(), c.y() - in));
    p.drawLine(QPointF(c.x(), c.y() + in), QPointF(c.x(), c.y() + out));
    p.drawLine(QPointF(c.x() - out, c.y()), QPointF(c.x() - in, c.y()));
    p.drawLine(QPointF(c.x() + in, c.y()), QPointF(c.x() + out, c.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 255, 100));
    // A green square s/14 wide, centred on the crosshair.
    p.drawRect(QRectF(c.x() - s / 28, c.y() - s / 28, s / 14, s / 14));
}

QImage splash()
{
    // The picture has no alpha channel; makeSplash converts it to 24-bit before saving.
    QImage img(598, 256, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QLinearGradient bg(0, 0, 598, 256);
    bg.setColorAt(0, QColor(22, 28, 40));
    bg.setColorAt(1, QColor(48, 62, 84));
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(QColor(255, 255, 255, 12), 1));
    // A faint grid with lines every 16 pixels across the whole gradient.
    for (int x = 0; x < 598; x += 16)
        p.drawLine(x, 0, x, 256);
    for (int y = 0; y < 256; y += 16)
        p.drawLine(0, y, 598, y);
    drawMark(p, QRectF(34, 48, 160, 160));

    QPainterPath title;
    title.addText(0, 0, font(78), QStringLiteral("Plexory"));
    const QRectF b = title.boundingRect();
    // The text is built at the origin and then shifted, so its left edge lands on x 222 whatever
    // the glyph bearing is; its baseline sits at y 140.
    title.translate(222 - b.left(), 140);
    // Six strokes, 18 down to 3 pixels wide, each 10 of 255 opaque; they overlap most near the
    // letters, so the glow brightens towards them.
    for (int i = 6; i > 0; --i) // soft glow
        p.strokePath(title, QPen(QColor(255, 150, 40, 10), i * 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The bounds are measured relative to the baseline, so adding 140 spans the gradient over the
    // translated title's height.
    QLinearGradient face(0, 140 + b.top(), 0, 140 + b.bottom());
    face.setColorAt(0, QColor(255, 214, 120));
    face.setColorAt(1, QColor(255, 140, 30));
    p.fillPath(title, face);
    text(p, QRectF(226, 158, 360, 30), QStringLiteral("HUD sprite editor"), QColor(176, 192, 214),
         font(18, false), Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(QColor(255, 168, 48, 160), 2));
    // A rule under the title baseline and just above the subtitle.
    p.drawLine(QPointF(226, 154), QPointF(560, 154));
    return img;
}

QImage icon(int size, const std::function<void(QPainter &)> &draw)
{
    QImage img(size, size, QImage::Format_ARGB32);
    // The background is made fully transparent so only the drawn strokes are opaque.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Draw functions may translate and rotate freely, since the painter is local to this call.
    draw(p);
    return img;
}

// The outline colour shared by every editor icon.
const QColor kInk(40, 40, 48);

void pencil(QPainter &p)
{
    // Tool icons are drawn on a 24-pixel grid about its centre, rotated to a diagonal.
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
    // A dark point at the end of the wooden tip.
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
    // save and restore keep the tilt to the bucket, so the drop is drawn upright.
    p.save();
    p.translate(10, 12);
    p.rotate(-30);
    p.setBrush(QColor(200, 206, 216));
    p.drawPolygon(poly({{-6, -4}, {6, -4}, {5, 8}, {-5, 8}}));
    p.setBrush(QColor(70, 130, 230));
    p.drawEllipse(QRectF(-6, -6, 12, 4));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half-circle
    // handle.
    p.drawArc(QRectF(-6, -12, 12, 12), 0, 180 * 16);
    p.restore();
    QPainterPath drop;
    drop.moveTo(19, 11);
    drop.quadTo(23, 17, 19.5, 19.5);
    drop.quadTo(16, 17, 19, 11);
    p.setBrush(QColor(70, 130, 230));
    p.drawPath(drop);
}

// The fluid colour lets the pick tool and the transparent picker share this drawing.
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
    // With antialiasing off, the 2-pixel pen on integer coordinates lands on whole pixels.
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
            // The 3x3 grid gives four magenta cells, where i+j is odd, and five light grey ones.
            p.setBrush((i + j) % 2 ? QColor(255, 0, 255) : QColor(235, 235, 235));
            p.drawRect(QRectF(2 + i * 6, 4 + j * 6, 6, 6));
        }
    // The dropper is drawn last so it sits over the checkerboard.
    dropper(p, QColor(255, 0, 255));
}

void arrow(QPainter &p, int size, double angle)
{
    // At size 16 the scale is 1 and the triangle points up; the rotation is clockwise in screen
    // coordinates, so 90 points right and 270 points left.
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
    // The horizontal pair of triangles points left and right; a 90-degree turn makes it point up
    // and down.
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
    // The pick tool's lambda captures nothing, so it converts to the plain function pointer the
    // table holds.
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
    // The program icon reuses the splash's mark at 256 pixels.
    save(icon(256, [](QPainter &p) { drawMark(p, QRectF(0, 0, 256, 256)); }), QStringLiteral("icons/plexory.png"));
}

} // namespace plexory::assets
