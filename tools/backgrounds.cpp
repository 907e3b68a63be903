// Preview backgrounds, 800x600, 24-bit: our own simple scenes (a walled
// courtyard, an overview map, a distant town for the scope).

#include "pictures.h"

#include "drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace plexory::assets {

namespace {

// Steps linearly from `from` toward `to`: f = 0 gives from and 1 gives to. For example, 0.6 from
// (0, 100) toward (400, 250) gives (240, 190).
QPointF toward(QPointF from, QPointF to, double f) { return from + (to - from) * f; }

// Fine grit: small specks lighter or darker than what lies under them.
void grit(QPainter &p, const QRectF &area, int count, quint32 seed, int alpha)
{
    // The generator is seeded, so the same seed gives the same specks on every run.
    QRandomGenerator rng(seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = area.x() + rng.bounded(area.width());
        const double y = area.y() + rng.bounded(area.height());
        const bool light = rng.bounded(2) == 0;
        p.setBrush(light ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha));
        // Sides run from 1 up to just under 3 pixels. Positions fall anywhere in area, so specks
        // can reach past its right and bottom edges by their size.
        const double s = 1 + rng.bounded(2.0);
        p.drawRect(QRectF(x, y, s, s));
    }
    // restore gives back the caller's pen and brush.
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
    // Draws four plank lines at fifths of the height.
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

// Paints a courtyard in one-point perspective toward v. The layers go sky, rooftops, three walls,
// openings, floor, props, then a vignette. Each layer is painted over the earlier ones, so this
// order decides what covers what.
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
    // Each row holds left x, right x and top y.
    const double roofs[][3] = {{180, 280, 140}, {270, 330, 160}, {320, 380, 128}, {450, 520, 150}, {510, 600, 135}, {590, 640, 165}};
    for (const auto &r : roofs)
        p.drawRect(QRectF(r[0], r[2], r[1] - r[0], farTop - r[2] + 1));
    p.drawEllipse(QPointF(350, 128), 22, 20); // a dome
    p.setBrush(haze.darker(115));
    p.drawRect(QRectF(420, 96, 12, farTop - 95)); // a minaret-like tower
    p.drawEllipse(QPointF(426, 96), 8, 8);

    // Walls: left, right and far, sandstone with courses of stone.
    const QPointF nearTopL(0, 100), nearBotL(0, 600), nearTopR(800, 100), nearBotR(800, 600);
    // With v = (400, 250) and t = 0.6, the far wall spans x 240 to 560 and y 190 to 390. The
    // floor's far edge is also at y 390.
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
    // Each gradient runs from a near point toward the far top corner, so the side walls lighten
    // with distance.
    wall(left, QColor(150, 124, 88), QColor(196, 170, 126), QPointF(0, 0), farTopL);
    wall(right, QColor(132, 108, 76), QColor(180, 154, 112), QPointF(800, 0), farTopR);
    wall(far, QColor(210, 186, 142), QColor(186, 160, 118), farTopL, farBotL);

    // Stone courses: lines toward v on the side walls, level on the far wall.
    p.setPen(QPen(QColor(110, 88, 60, 110), 1));
    // Side-wall courses start 130 down and repeat every 34 pixels. Each is drawn from the image
    // edge toward v, as far as the far wall.
    for (double y = 130; y < 600; y += 34) {
        p.drawLine(QPointF(0, y), toward(QPointF(0, y), v, t));
        p.drawLine(QPointF(800, y), toward(QPointF(800, y), v, t));
    }
    for (double y = farTopL.y() + 14; y < farBotL.y(); y += 14)
        p.drawLine(QPointF(farTopL.x(), y), QPointF(farTopR.x(), y));
    // f takes 0.08, 0.19, 0.30, 0.41 and 0.52, giving five joints on each side wall before it
    // passes t.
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
        // The clip keeps grit laid over the 800x500 rectangle on the three walls only.
        p.setClipPath(walls);
        grit(p, QRectF(0, 100, 800, 500), 5000, 11, 28);
        p.restore();
    }

    // A dark archway in the far wall, a window in the left wall, a door in
    // the right wall.
    QPainterPath arch;
    // archTop is 80 above the floor line, at 310. The arc's box is 64 high, so it makes a
    // half-circle starting at archTop + 32 on the left and sweeping clockwise from 180 degrees
    // over the top to the right side.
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

    // The window and door are quads between two fractions along lines toward v, so they shrink and
    // skew with the wall they sit on.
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
    // Tile lines start far past both image edges so that, once they converge toward v, they still
    // cross the whole floor; the clip removes the rest.
    for (int x = -1600; x <= 2400; x += 80)
        p.drawLine(QPointF(x, 600), toward(QPointF(x, 600), v, t));
    // Each row moves 28 per cent of the distance left to t, plus 0.01. So f goes 0, 0.178, 0.306,
    // giving y 600, about 538 and about 493, and rows bunch toward the back. The added 0.01 makes
    // f pass t in a finite number of steps.
    for (double f = 0.0; f < t; f = f + (t - f) * 0.28 + 0.01) {
        const double y = 600 + (v.y() - 600) * f;
        p.drawLine(QPointF(0, y), QPointF(800, y));
    }
    // The floor clip is still active, so this grit stays on the floor.
    grit(p, QRectF(0, 380, 800, 220), 4000, 23, 30);
    p.restore();

    // Crates and a barrel.
    crate(p, QRectF(120, 440, 120, 120), v, 0.16);
    crate(p, QRectF(488, 420, 130, 130), v, 0.16);
    crate(p, QRectF(512, 326, 84, 94), v, 0.12);
    // The horizontal gradient is lighter at 40 per cent across the barrel's 70-pixel width, so the
    // body reads as round. The bottom ellipse rounds its foot and the lighter top ellipse is its
    // lid.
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
        // Spawn areas pass an empty label and get no letter.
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
    // Draws the shadow first, 7 down and right, then the roof, an inner roof 6 in, and a ridge
    // line across it.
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
    // The 6-pixel pen centred 3 in covers the outer 6 pixels of each edge and stays inside the
    // image.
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

    // Builds each ridge as a random walk with a point every 40 pixels. Each step moves up to amp
    // either way and is clamped to base - 2 amp through base + amp. So the first ridge (base 250,
    // amp 18) stays between y 214 and 268 and can rise further than it dips. The path closes down
    // to just below the horizon.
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
    // The nearer, lower ridge is drawn second, so it covers the first.
    ridge(250, 18, 3, QColor(150, 166, 188));
    ridge(285, 12, 5, QColor(122, 140, 138));

    QLinearGradient field(0, horizon, 0, 600);
    field.setColorAt(0, QColor(138, 140, 92));
    field.setColorAt(1, QColor(86, 96, 56));
    p.fillRect(QRectF(0, horizon, 800, 600 - horizon), field);
    // Fields in bands that narrow toward the horizon, and a track to the town.
    for (int k = 0; k < 14; ++k) {
        // Band k spans from horizon + 282 / 1.45^(k+1) to horizon + 282 / 1.45^k, so band 0 runs
        // from about 512 to 600. Only odd bands are tinted, so plain and tinted strips alternate
        // and thin out toward the horizon.
        const double y0 = horizon + (600 - horizon) / std::pow(1.45, k + 1);
        const double y1 = horizon + (600 - horizon) / std::pow(1.45, k);
        if (k % 2)
            p.fillRect(QRectF(0, y0, 800, y1 - y0), QColor(104, 112, 64, 70));
    }
    // The track is a trapezoid 140 wide at the bottom and 4 wide at the horizon, centred on x 400.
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
    // Blocks are 12 to 18 wide at a 14-pixel step, so neighbours can overlap. Heights run 8 to 30,
    // and each block is shaded darker by a random amount.
    for (int x = 250; x < 560; x += 14) {
        const double h = 8 + rng.bounded(22.0);
        const QColor c = QColor(176, 160, 132).darker(100 + rng.bounded(25));
        p.fillRect(QRectF(x, horizon - h, 12 + rng.bounded(6.0), h + 1), c);
    }
    // The tower is centred on x 400, the middle of the image.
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
    // Each picture is converted to 24-bit RGB before saving, dropping the unused fourth byte of
    // Format_RGB32.
    save(hudBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/hud.png"));
    save(iconsBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/icons.png"));
    save(scopeBackground().convertToFormat(QImage::Format_RGB888), QStringLiteral("backgrounds/scope.png"));
}

} // namespace plexory::assets
