#pragma once
// The frame editor's zoomed view: a frame shown at an integer zoom, each
// frame pixel as a square of zoom x zoom view pixels, with frame pixel (0, 0)
// at `origin` in the view. These functions map between view positions and
// frame pixels and choose zoom levels; the window keeps no arithmetic of its
// own.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class QPainter;

namespace plexory {

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 32;

// `zoom` held within kMinZoom to kMaxZoom.
int clampZoom(int zoom);

// The frame position under view position `pos`, in frame pixels with
// fractions: pixel (x, y) covers [x, x + 1) x [y, y + 1). Far-off and
// not-a-number positions are left to the canvas model to clip.
QPointF viewToFrame(QPointF pos, int zoom, QPoint origin = {});
// The frame pixel under view position `pos` (the fraction dropped towards
// minus infinity, so the pixel left of 0 is -1).
QPoint viewToPixel(QPointF pos, int zoom, QPoint origin = {});
// The view rectangle that frame pixels `pixels` cover.
QRect frameToView(const QRect &pixels, int zoom, QPoint origin = {});

// The largest zoom (1 to 32) at which a frame of `frame` fits into `view`;
// 1 when even 1:1 does not fit or a size is empty.
int fitZoom(QSize frame, QSize view);

// The zoom `steps` notches above (or, negative, below) `zoom` on the ladder
// 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32; a zoom between two rungs
// counts as the rung below it. Held within 1 to 32.
int stepZoom(int zoom, int steps);

// Zooming around a point: the view's scroll offset (the view position shown
// at the viewport's top-left corner) after the zoom changes from `oldZoom`
// to `newZoom`, so that the frame point under `anchor` (a viewport
// position) stays under it; frame pixel (0, 0) lies at `origin` in the view
// at both zooms. The caller clamps the result to its scroll range.
QPoint scrollForZoom(QPoint scroll, QPointF anchor, int oldZoom, int newZoom, QPoint origin = {});

// The pixel grid is drawn from this zoom up.
constexpr int kGridZoom = 6;

// Paints the part of `frame` shown at `zoom` with its pixel (0, 0) at
// `origin` that falls into `target` (a view rectangle; outside the frame
// nothing is painted), each frame pixel as a solid square. With `grid` and
// from kGridZoom up, the top and left view pixel line of every frame pixel
// is drawn in alternating black and white view pixels, which shows on dark
// and light pixels alike.
void paintZoomed(QPainter &painter, const QImage &frame, int zoom, QPoint origin, const QRect &target, bool grid);

} // namespace plexory
