#pragma once
// Rasterisers of the frame editor's canvas. The pixel enumerators list
// pixels (or row spans) of a shape; the drawing functions apply one colour
// to those pixels of an RGB32 picture, clipped to it. Positions are canvas
// pixels, origin top-left; coordinates are expected within +-2^24 (the
// editor clamps pointer positions to that range).
//
// Pens: a pen of width w covers, around a centre pixel c, the offsets
// -(w - 1) / 2 ... w / 2 on each axis, rounded off at the corners from width
// 4 on (widths 1 to 3 are squares). Widths below 1 count as 1.

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <algorithm>
#include <cstdlib>

namespace plexory {

// Calls f(x, y) for every pixel of the straight line from (x0, y0) to
// (x1, y1), both ends included, in order from the first point (Bresenham).
template <typename F>
void for_each_line_pixel(int x0, int y0, int x1, int y1, F &&f)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        f(x0, y0);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Shift constraints of the two-point tools, from the anchor `a` to the
// pointer `b`. A line turns to the nearest multiple of 45 degrees: along an
// axis it keeps the pointer's distance on that axis, on a diagonal it takes
// the longer of the two distances. A box becomes the square whose side is
// the longer of its two sides, towards the pointer.
QPoint constrain_to_45_degrees(QPoint a, QPoint b);
QPoint constrain_to_square(QPoint a, QPoint b);

// Largest h with h * h <= v (v >= 0).
long long isqrt(long long v);

// Calls f(y, xFirst, xLast) for every row of the disc of radius r around
// (cx, cy): the pixels whose distance from the centre rounds to at most r,
// i.e. dx^2 + dy^2 <= r^2 + r. Radius 0 is the centre pixel alone; a
// negative radius gives nothing. Rows run from the top; only rows within
// [rowFirst, rowLast] are listed.
template <typename F>
void for_each_disc_span(int cx, int cy, int r, int rowFirst, int rowLast, F &&f)
{
    if (r < 0)
        return;
    const long long limit = static_cast<long long>(r) * r + r;
    const int top = std::max(cy - r, rowFirst), bottom = std::min(cy + r, rowLast);
    for (int y = top; y <= bottom; ++y) {
        const long long dy = y - cy;
        const int h = static_cast<int>(isqrt(limit - dy * dy));
        f(y, cx - h, cx + h);
    }
}

// The drawing functions below change only pixels inside the picture and
// do nothing on a null picture.

// A straight line from a to b with a pen of `width`.
void stroke_line(QImage &image, QPoint a, QPoint b, int width, QRgb colour);
// The solid box with the corners a and b (both included).
void fill_box(QImage &image, QPoint a, QPoint b, QRgb colour);
// The outline of the box with the corners a and b, its edges drawn with a
// pen of `width` centred on them; square corners, inside untouched.
void stroke_box(QImage &image, QPoint a, QPoint b, int width, QRgb colour);
// The disc of radius r around c (see for_each_disc_span).
void fill_disc(QImage &image, QPoint c, int r, QRgb colour);
// The ring of radius r around c drawn with a pen of `width`: the disc of
// radius r + width / 2 without the disc of radius r - (width - 1) / 2 - 1.
// At width 1 these are the pixels whose distance from c rounds to r; radius
// 0 is the centre pixel.
void stroke_circle(QImage &image, QPoint c, int r, int width, QRgb colour);

// Surface flood fill: from `seed`, every pixel joined to it through edges
// (4-connected) that has exactly the seed's colour takes `colour`. A seed
// outside the picture, or one that already has `colour`, changes nothing.
// Returns the number of pixels changed.
long long flood_fill(QImage &image, QPoint seed, QRgb colour);

} // namespace plexory
