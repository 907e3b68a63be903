/*
 * Builds weapon and equipment silhouettes as painter paths in fixed coordinate boxes and fills
 * them into any rectangle. Each builder adds overlapping rectangles, polygons and ellipses, merges
 * them into one outline with winding fill and simplified(), then subtracts openings such as
 * trigger guards, windows or eye sockets. shapeFor picks a builder by name prefix, and fillShape
 * maps the chosen path into a target rectangle through fit() before filling and optionally
 * outlining it.
 */
#include "silhouettes.h"

#include "drawing.h"

namespace plexory::assets {

namespace {

Shape knifeShape()
{
    QPainterPath p;
    p.addPolygon(poly({{1, 12}, {14, 6}, {62, 5}, {66, 5}, {66, 16}, {14, 16}}));
    p.addRect(66, 1, 5, 20);
    p.addRoundedRect(71, 6, 28, 10, 3, 3);
    // Winding fill makes overlapping parts, such as the guard rectangle over the blade polygon,
    // count as filled; simplified() then merges them into a single outline. Under odd-even filling
    // those overlaps would show as holes.
    p.setFillRule(Qt::WindingFill);
    // The box matches the drawn extent: the grip runs from x 71 to 99 and the guard from y 1 to
    // 21.
    return {{100, 22}, p.simplified()};
}

// The offsets let elitesShape place a second copy of the same pistol beside the first.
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
    // The trigger-guard opening is subtracted after simplification, so it cuts through the merged
    // outline.
    hole.addEllipse(QRectF(32, 16, 8, 6).translated(ox, oy));
    return s.subtracted(hole);
}

Shape pistolShape() { return {{60, 36}, pistolPath(0, 0)}; }

Shape elitesShape()
{
    // The second pistol is offset by (26, 8), so the pair needs a box of 60+26 by 36+8, which is
    // 86x44.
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
    // shapeFor asks for the curved magazine for "ak47" and "galil", and for the straight one for
    // the other rifles.
    if (curvedMagazine)
        p.addPolygon(poly({{58, 17}, {68, 17}, {70, 24}, {66, 31}, {57, 28}, {60, 23}}));
    else
        p.addPolygon(poly({{58, 17}, {67, 17}, {66, 30}, {58, 30}}));
    p.addPolygon(poly({{80, 17}, {88, 17}, {91, 29}, {84, 29}}));             // grip
    p.addPolygon(poly({{88, 7}, {120, 10}, {120, 23}, {112, 23}, {88, 16}})); // stock
    p.setFillRule(Qt::WindingFill);
    QPainterPath s = p.simplified();
    QPainterPath hole;
    // The opening sits just below the receiver's lower edge at y 17, in front of the grip.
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
    // Nothing is subtracted, so this silhouette has no trigger-guard opening.
    return {{140, 36}, p.simplified()};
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

} // namespace

Shape c4Shape()
{
    QPainterPath p;
    p.addRoundedRect(6, 12, 58, 26, 3, 3);
    p.addRect(40, 4, 3, 8); // wires
    p.addRect(48, 6, 3, 6);
    p.addRect(40, 4, 11, 3);
    QPainterPath holes;
    holes.addRect(12, 16, 22, 8); // display
    // Six key openings in a 3x2 grid at x 40, 47 and 54 and y 18 and 26; the last key ends at x 59
    // and y 31, inside the body's 64 by 38 corner.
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
    // The pull ring keeps its centre open because the inner circle is subtracted from the ring
    // alone, before the ring is united with the body.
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
    // The outline is one closed path of lines and curves, so it needs no fill rule or
    // simplification before the slot is cut out.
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
    // Eye sockets, a triangular nose, then three tooth gaps in the jaw.
    holes.addPolygon(poly({{20, 21}, {23, 26}, {17, 26}}));
    holes.closeSubpath();
    holes.addRect(15, 31, 2, 5);
    holes.addRect(19, 31, 2, 5);
    holes.addRect(23, 31, 2, 5);
    return {{40, 38}, p.simplified().subtracted(holes)};
}

Shape headshotShape()
{
    QPainterPath head;
    head.addEllipse(8, 2, 24, 26);
    head.addRect(14, 24, 12, 10);
    head.setFillRule(Qt::WindingFill);
    QPainterPath hole;
    // A single round opening on the upper right of the head.
    hole.addEllipse(21, 8, 7, 7);
    return {{40, 36}, head.simplified().subtracted(hole)};
}

// The silhouette for a weapon or kill icon name; a null path for names
// without one.
Shape shapeFor(const QString &name)
{
    // Lower-casing makes the prefix match case-insensitive.
    const QString n = name.toLower();
    // Names match by prefix, and the first group that matches wins, so the checks run in order.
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
    // The trailing spaces require a following word, so "sg552" and "sg550" never fall through to
    // the grenade.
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
    // Filling a null path draws nothing, so unknown names leave the rectangle untouched.
    return {{1, 1}, QPainterPath()};
}

void fillShape(QPainter &p, const Shape &s, const QRectF &r, const QColor &fill, const QColor &outline)
{
    // The path is mapped through the transform fit() builds from the shape's box and the target
    // rectangle.
    const QPainterPath path = fit(s.box, r).map(s.path);
    p.fillPath(path, fill);
    if (outline.isValid()) {
        // The pen and empty brush stay set on the painter after this call returns.
        p.setPen(QPen(outline, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

} // namespace plexory::assets
