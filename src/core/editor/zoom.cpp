#include "editor/zoom.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace plexory {

namespace {

constexpr std::array<int, 13> kLadder = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32};

} // namespace

int clampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

QPointF viewToFrame(QPointF pos, int zoom, QPoint origin)
{
    const double z = clampZoom(zoom);
    return QPointF((pos.x() - origin.x()) / z, (pos.y() - origin.y()) / z);
}

QPoint viewToPixel(QPointF pos, int zoom, QPoint origin)
{
    const QPointF f = viewToFrame(pos, zoom, origin);
    auto pixel = [](double v) {
        constexpr double kFar = 1 << 24;
        if (std::isnan(v))
            return static_cast<int>(kFar);
        return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar)));
    };
    return QPoint(pixel(f.x()), pixel(f.y()));
}

QRect frameToView(const QRect &pixels, int zoom, QPoint origin)
{
    const int z = clampZoom(zoom);
    return QRect(origin.x() + pixels.x() * z, origin.y() + pixels.y() * z, pixels.width() * z,
                 pixels.height() * z);
}

int fitZoom(QSize frame, QSize view)
{
    if (frame.isEmpty() || view.isEmpty())
        return kMinZoom;
    const int zoom = std::min(view.width() / frame.width(), view.height() / frame.height());
    return clampZoom(zoom);
}

int stepZoom(int zoom, int steps)
{
    zoom = clampZoom(zoom);
    // The highest rung at or below `zoom`.
    int rung = static_cast<int>(std::upper_bound(kLadder.begin(), kLadder.end(), zoom) - kLadder.begin()) - 1;
    if (steps < 0 && kLadder[static_cast<size_t>(rung)] < zoom)
        ++steps; // from between two rungs, one step down lands on the lower one
    rung = std::clamp(rung + steps, 0, static_cast<int>(kLadder.size()) - 1);
    return kLadder[static_cast<size_t>(rung)];
}

QPoint scrollForZoom(QPoint scroll, QPointF anchor, int oldZoom, int newZoom, QPoint origin)
{
    oldZoom = clampZoom(oldZoom);
    newZoom = clampZoom(newZoom);
    // Frame point under the anchor, then where it lies at the new zoom.
    const double fx = (scroll.x() + anchor.x() - origin.x()) / oldZoom;
    const double fy = (scroll.y() + anchor.y() - origin.y()) / oldZoom;
    return QPoint(static_cast<int>(std::lround(fx * newZoom + origin.x() - anchor.x())),
                  static_cast<int>(std::lround(fy * newZoom + origin.y() - anchor.y())));
}

void paintZoomed(QPainter &painter, const QImage &frame, int zoom, QPoint origin, const QRect &target, bool grid)
{
    zoom = clampZoom(zoom);
    const QRect shown = frameToView(frame.rect(), zoom, origin) & target;
    if (shown.isEmpty())
        return;
    // The frame pixels that cover `shown`, and their view rectangle.
    const QPoint first = viewToPixel(shown.topLeft(), zoom, origin);
    const QPoint last = viewToPixel(shown.bottomRight(), zoom, origin);
    const QRect pixels(first, last);
    const QRect view = frameToView(pixels, zoom, origin);
    painter.save();
    painter.setClipRect(shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(view, frame, pixels);
    if (grid && zoom >= kGridZoom) {
        // One tile per frame pixel: its top row and left column alternate
        // black and white view pixels, the rest is clear. Tiled from the
        // frame's origin, it lines every frame pixel in one fill.
        QImage tile(zoom, zoom, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        for (int i = 0; i < zoom; ++i) {
            const QRgb ink = (i & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            tile.setPixel(i, 0, ink);
            tile.setPixel(0, i, ink);
        }
        QBrush brush(tile);
        brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
        painter.fillRect(view, brush);
    }
    painter.restore();
}

} // namespace plexory
