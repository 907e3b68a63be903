// Silhouettes of the weapons and equipment, muzzle to the left, each in its
// own box of drawing units. Holes (trigger guards, windows) are odd-even
// sub-paths.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace plexory::assets {

struct Shape {
    QSizeF box;
    QPainterPath path;
};

Shape c4Shape();
Shape grenadeShape();
Shape shieldShape();
Shape skullShape();
Shape headshotShape();

// The silhouette for a weapon or kill icon name; a null path for names
// without one.
Shape shapeFor(const QString &name);

// Fills `s` fitted into `r`, with a one-pixel outline when `outline` is valid.
void fillShape(QPainter &p, const Shape &s, const QRectF &r, const QColor &fill, const QColor &outline = QColor());

} // namespace plexory::assets
