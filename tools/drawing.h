// Helpers shared by the asset generator's drawings: where pictures are
// written, failure counting, and small painting shortcuts.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <initializer_list>

namespace plexory::assets {

// The folder pictures are saved under (the assets/ folder by default).
void setOutputFolder(const QString &folder);

// Reports a failure on stderr; the generator then exits with status 1.
void fail(const QString &what);
int failureCount();

// Saves `image` as PNG at `relative` under the output folder, creating
// folders as needed; a failure is reported and counted.
bool save(const QImage &image, const QString &relative);

QColor grey(int v);

// A fully hinted font of `pixelSize` pixels.
QFont font(int pixelSize, bool bold = true, const char *family = "DejaVu Sans");

// Maps a box of the given size (drawing units) into `r`, keeping its aspect
// and centring it.
QTransform fit(QSizeF box, const QRectF &r);

QPolygonF poly(std::initializer_list<QPointF> points);

// Draws `s` in colour `c` and font `f`, placed in `r` by `flags`.
void text(QPainter &p, const QRectF &r, const QString &s, const QColor &c, const QFont &f,
          int flags = Qt::AlignCenter);

} // namespace plexory::assets
