/*
 * Draws lines, boxes, circles and flood fills into 32-bit pictures, and constrains a shape's
 * second point. Every drawn row goes through fillRow, which clips to the picture and forces full
 * alpha, so callers may pass coordinates far off it. stroke_line sweeps a Pen footprint along the
 * line's pixels into one span per row; boxes and circles work out each row's runs from the pen's
 * extents. flood_fill compares RGB alone and grows runs row by row.
 */
#include "editor/raster.h"

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace plexory {

namespace {

constexpr QRgb kOpaque = 0xFF000000u;

// The pen's footprint: for each row offset -lo ... hi, the column offsets
// it covers.
struct Pen {
    explicit Pen(int width)
    {
        // Widths below one draw as one. Width 4 gives lo 1, hi 2 and centre 0.5; rows -1 to 2
        // cover columns 0..1, -1..2, -1..2, 0..1, a 4x4 square with its corners cut. Widths 1 and
        // 3 give one pixel and a full 3x3 square.
        width = std::max(width, 1);
        lo = (width - 1) / 2;
        hi = width / 2;
        const double centre = (hi - lo) / 2.0;
        const double radius2 = (width / 2.0) * (width / 2.0);
        for (int j = -lo; j <= hi; ++j) {
            const double rest = radius2 - (j - centre) * (j - centre);
            // The tiny addition keeps points lying exactly on the circle inside despite rounding
            // in the square root.
            const double s = std::sqrt(std::max(rest, 0.0)) + 1e-9;
            const int first = std::max(-lo, static_cast<int>(std::ceil(centre - s)));
            const int last = std::min(hi, static_cast<int>(std::floor(centre + s)));
            rows.emplace_back(first, last);
        }
    }
    int lo = 0;
    int hi = 0;
    std::vector<std::pair<int, int>> rows;
};

// Columns arrive as long long so callers can pass sums beyond int; they are clipped before any
// write, and rows outside the picture are skipped.
void fillRow(QImage &image, int y, long long x0, long long x1, QRgb colour)
{
    if (y < 0 || y >= image.height())
        return;
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, image.width() - 1);
    if (x0 > x1)
        return;
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    std::fill(row + x0, row + x1 + 1, colour | kOpaque);
}

// Liang-Barsky: cuts the segment a-b down to `box`. False when it misses.
bool clipSegment(QPoint &a, QPoint &b, const QRect &box)
{
    const double x0 = a.x(), y0 = a.y(), dx = b.x() - x0, dy = b.y() - y0;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.left(), box.right() - x0, y0 - box.top(), box.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge either lies wholly beyond it, a miss, or is not limited
        // by it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPoint na(static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy)));
    const QPoint nb(static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy)));
    a = na;
    b = nb;
    return true;
}

} // namespace

QPoint constrain_to_45_degrees(QPoint a, QPoint b)
{
    const long long dx = static_cast<long long>(b.x()) - a.x();
    const long long dy = static_cast<long long>(b.y()) - a.y();
    const long long ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // tan(22.5 degrees) = sqrt(2) - 1: the boundary between an axis and a
    // diagonal, compared without rounding as (m / n) < sqrt(2) - 1, i.e.
    // (m + n)^2 < 2 n^2 for the shorter distance m and the longer n.
    const long long m = std::min(ax, ay), n = std::max(ax, ay);
    // Example from (0,0): to (10,3) gives m 3, n 10 and 169 < 200, so the point snaps to (10,0);
    // to (10,5) gives 225, not below 200, so it goes diagonal to (10,10), the longer distance
    // along both axes.
    if ((m + n) * (m + n) < 2 * n * n)
        return ax >= ay ? QPoint(b.x(), a.y()) : QPoint(a.x(), b.y());
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    return QPoint(static_cast<int>(a.x() + sx * n), static_cast<int>(a.y() + sy * n));
}

QPoint constrain_to_square(QPoint a, QPoint b)
{
    const long long dx = static_cast<long long>(b.x()) - a.x();
    const long long dy = static_cast<long long>(b.y()) - a.y();
    // Both axes take the longer distance in the pointer's direction: from (2,2) to (5,-4), n is 6
    // and the point (8,-4).
    const long long n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    return QPoint(static_cast<int>(a.x() + sx * n), static_cast<int>(a.y() + sy * n));
}

long long isqrt(long long v)
{
    if (v <= 0)
        return 0;
    // The double estimate can be off for large values; the two loops correct it to the exact floor
    // square root, 3 for 10.
    long long h = static_cast<long long>(std::sqrt(static_cast<double>(v)));
    while (h * h > v)
        --h;
    while ((h + 1) * (h + 1) <= v)
        ++h;
    return h;
}

void stroke_line(QImage &image, QPoint a, QPoint b, int width, QRgb colour)
{
    if (image.isNull())
        return;
    const Pen pen(width);
    const int w = image.width(), h = image.height();
    // A segment far longer than any canvas is first cut to the picture
    // (grown by the pen), so that the walk along it stays short. Shorter
    // segments are walked as they are, pixel-exact.
    constexpr int kLongSegment = 1 << 14;
    if (std::abs(b.x() - a.x()) > kLongSegment || std::abs(b.y() - a.y()) > kLongSegment) {
        // The margin keeps the pen's footprint near the picture's edges drawn after the segment is
        // cut.
        const int margin = pen.hi + pen.lo + 2;
        if (!clipSegment(a, b, QRect(-margin, -margin, w + 2 * margin, h + 2 * margin)))
            return;
    }
    const int top = std::max(0, std::min(a.y(), b.y()) - pen.lo);
    const int bottom = std::min(h - 1, std::max(a.y(), b.y()) + pen.hi);
    if (top > bottom)
        return;

    // The pen swept along a straight line covers one run per row: keep the
    // leftmost and rightmost column per row, then fill each row once.
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(bottom - top + 1), {INT_MAX, INT_MIN});
    for_each_line_pixel(a.x(), a.y(), b.x(), b.y(), [&](int x, int y) {
        // Pen rows are limited to the band so every index into spans stays within it.
        const int jFirst = std::max(-pen.lo, top - y), jLast = std::min(pen.hi, bottom - y);
        for (int j = jFirst; j <= jLast; ++j) {
            const auto &r = pen.rows[static_cast<size_t>(j + pen.lo)];
            auto &s = spans[static_cast<size_t>(y + j - top)];
            s.first = std::min(s.first, x + r.first);
            s.second = std::max(s.second, x + r.second);
        }
    });
    for (int y = top; y <= bottom; ++y) {
        const auto &s = spans[static_cast<size_t>(y - top)];
        if (s.first <= s.second)
            fillRow(image, y, s.first, s.second, colour);
    }
}

void fill_box(QImage &image, QPoint a, QPoint b, QRgb colour)
{
    const int top = std::max(0, std::min(a.y(), b.y()));
    const int bottom = std::min(image.height() - 1, std::max(a.y(), b.y()));
    // Columns are left for fillRow to clip; both corners count, so (3,1) to (1,2) fills columns 1
    // to 3 of rows 1 and 2.
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    for (int y = top; y <= bottom; ++y)
        fillRow(image, y, left, right, colour);
}

void stroke_box(QImage &image, QPoint a, QPoint b, int width, QRgb colour)
{
    const Pen pen(width);
    const long long x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const long long y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    // Outer edge of the pen's track, and the untouched inside.
    const long long outL = x0 - pen.lo, outR = x1 + pen.hi, outT = y0 - pen.lo, outB = y1 + pen.hi;
    // Only the pen's extents count here, a square. Width 3 around (0,0)-(10,6): outer edge -1..11
    // by -1..7, inside 2..8 by 2..4, so rows 2 to 4 get columns -1..1 and 9..11 and other rows are
    // filled across.
    const long long inL = x0 + pen.hi + 1, inR = x1 - pen.lo - 1, inT = y0 + pen.hi + 1, inB = y1 - pen.lo - 1;
    const int top = static_cast<int>(std::max<long long>(outT, 0));
    const int bottom = static_cast<int>(std::min<long long>(outB, image.height() - 1));
    for (int y = top; y <= bottom; ++y) {
        // A box too small to have an inside, inL past inR, is filled solid.
        if (y >= inT && y <= inB && inL <= inR) {
            fillRow(image, y, outL, inL - 1, colour);
            fillRow(image, y, inR + 1, outR, colour);
        } else {
            fillRow(image, y, outL, outR, colour);
        }
    }
}

void fill_disc(QImage &image, QPoint c, int r, QRgb colour)
{
    for_each_disc_span(c.x(), c.y(), r, 0, image.height() - 1,
                       [&](int y, int x0, int x1) { fillRow(image, y, x0, x1, colour); });
}

void stroke_circle(QImage &image, QPoint c, int r, int width, QRgb colour)
{
    if (r < 0)
        return;
    const Pen pen(width);
    // The ring is the disc of radius r + hi less a hole of radius r - lo - 1; a point is in the
    // hole when dx*dx + dy*dy is at most inner*inner + inner, that is within inner + 0.5, compared
    // in whole numbers.
    const long long inner = static_cast<long long>(r) - pen.lo - 1;
    // A negative inner radius leaves no hole: -1 makes rest negative on every row, so the ring is
    // a solid disc.
    const long long innerLimit = inner >= 0 ? inner * inner + inner : -1;
    for_each_disc_span(c.x(), c.y(), r + pen.hi, 0, image.height() - 1, [&](int y, int x0, int x1) {
        const long long dy = y - c.y();
        const long long rest = innerLimit - dy * dy;
        if (rest < 0) {
            fillRow(image, y, x0, x1, colour);
            return;
        }
        // Example: r 5 and width 1 give inner 4 and limit 20; on the centre row the hole reaches 4
        // columns each side, so only the outer span up to c.x()-5 and from c.x()+5 is filled.
        const long long hole = isqrt(rest);
        fillRow(image, y, x0, c.x() - hole - 1, colour);
        fillRow(image, y, c.x() + hole + 1, x1, colour);
    });
}

long long flood_fill(QImage &image, QPoint seed, QRgb colour)
{
    const int w = image.width(), h = image.height();
    if (image.isNull() || seed.x() < 0 || seed.y() < 0 || seed.x() >= w || seed.y() >= h)
        return 0;
    constexpr QRgb kRgb = 0x00FFFFFFu;
    const QRgb target = reinterpret_cast<const QRgb *>(image.constScanLine(seed.y()))[seed.x()] & kRgb;
    const QRgb fill = (colour & kRgb) | kOpaque;
    // Filling with the colour already there returns at once; otherwise filled pixels would still
    // match the target and seeds would be taken up forever.
    if (target == (fill & kRgb))
        return 0;

    // Scan-line fill: each popped seed fills its whole run of the target
    // colour, then queues one seed per run of the target colour in the rows
    // above and below that touch it.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
    long long changed = 0;
    std::vector<QPoint> stack{seed};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        QRgb *line = row(p.y());
        // A seed queued earlier may lie in a run filled since, and is skipped.
        if ((line[p.x()] & kRgb) != target)
            continue;
        int left = p.x(), right = p.x();
        while (left > 0 && (line[left - 1] & kRgb) == target)
            --left;
        while (right < w - 1 && (line[right + 1] & kRgb) == target)
            ++right;
        std::fill(line + left, line + right + 1, fill);
        changed += right - left + 1;
        // Only the rows directly above and below are searched, so the fill spreads through pixels
        // sharing an edge, never diagonally.
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            const QRgb *next = row(ny);
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool match = (next[x] & kRgb) == target;
                // One seed per run start is enough, since the popped seed fills its whole run.
                if (match && !inRun)
                    stack.emplace_back(x, ny);
                inRun = match;
            }
        }
    }
    return changed;
}

} // namespace plexory
