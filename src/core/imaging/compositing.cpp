#include "imaging/compositing.h"

#include <algorithm>
#include <vector>

namespace plexory {

namespace {

constexpr QRgb kOpaque = 0xFF000000u;
constexpr QRgb kRgbMask = 0x00FFFFFFu;

// The part of a w x h picture placed at (x, y) that lies on a destination of
// size dw x dh, in destination coordinates. Empty when nothing lands.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipTo(int x, int y, int w, int h, int dw, int dh)
{
    Clip c;
    c.x0 = static_cast<int>(std::max<long long>(x, 0));
    c.y0 = static_cast<int>(std::max<long long>(y, 0));
    c.x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, dw));
    c.y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, dh));
    return c;
}

// The destination's working layer, in the surfaces' pixel format, for
// writing through scan lines.
QImage &writableLayer(Surface &dest)
{
    if (dest.Image().format() != QImage::Format_RGB32 && !dest.Image().isNull())
        dest.setImage(dest.Image());
    return dest.layer();
}

// Lays `src` (in the surfaces' pixel format) on the destination's layer with
// its top left corner at (x, y): for each row that lands, calls
// row(s, d, cols, sy, sx) with the `cols` source pixels from `s` (source row
// sy, from column sx) and the destination pixels under them from `d`.
template <typename Row>
void placeRows(const QImage &src, Surface &dest, int x, int y, Row row)
{
    if (src.isNull())
        return;
    QImage &dst = writableLayer(dest);
    const Clip c = clipTo(x, y, src.width(), src.height(), dst.width(), dst.height());
    if (c.empty())
        return;
    const int cols = c.x1 - c.x0, sx = c.x0 - x;
    for (int dy = c.y0; dy < c.y1; ++dy) {
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(dy - y)) + sx;
        row(s, reinterpret_cast<QRgb *>(dst.scanLine(dy)) + c.x0, cols, dy - y, sx);
    }
}

// round((s * a + d * (255 - a)) / 255) for the lanes of a packed pixel that
// `mask` selects: red and blue together (0x00FF00FF) or green (0x0000FF00).
// `half` is 128 in each selected lane. Exact for all bytes; no lane carries
// into the next.
inline QRgb blendLanes(QRgb s, QRgb d, QRgb a, QRgb mask, QRgb half)
{
    QRgb t = (s & mask) * a + (d & mask) * (255u - a) + half;
    t += (t >> 8) & mask;
    return (t >> 8) & mask;
}

inline QRgb blendPixel(QRgb s, QRgb d, QRgb a)
{
    return kOpaque | blendLanes(s, d, a, 0x00FF00FFu, 0x00800080u) | blendLanes(s, d, a, 0x0000FF00u, 0x00008000u);
}

} // namespace

bool Compositor::blend(Surface &Picture1, Surface &Picture2, Surface &pictureDest, int value, int x, int y,
                            int &Width, int &Height)
{
    if (value < 0 || value > 255)
        return false;

    Surface *source = &Picture1;
    Surface *dest = &Picture2;
    if (&pictureDest == &Picture1 && &pictureDest != &Picture2)
        std::swap(source, dest);
    else if (&pictureDest != &Picture2 && Picture1.name == pictureDest.name)
        std::swap(source, dest);

    // A shared copy: when source and destination are one surface, writing
    // detaches the destination and the source keeps the old pixels.
    const QImage src = toSurfaceFormat(source->Image());
    const int sw = src.width(), sh = src.height();
    if (Width <= 0)
        Width = sw;
    if (Height <= 0)
        Height = sh;
    if (src.isNull() || Width <= 0 || Height <= 0)
        return true;

    QImage &dst = writableLayer(*dest);
    const Clip c = clipTo(x, y, Width, Height, dst.width(), dst.height());
    if (c.empty())
        return true;

    const QRgb a = static_cast<QRgb>(value);
    const int cols = c.x1 - c.x0;
    const bool scaled = Width != sw || Height != sh;
    std::vector<int> srcCol;
    if (scaled) {
        srcCol.resize(static_cast<std::size_t>(cols));
        for (int i = 0; i < cols; ++i)
            srcCol[static_cast<std::size_t>(i)] =
                static_cast<int>(static_cast<long long>(c.x0 + i - x) * sw / Width);
    }
    for (int dy = c.y0; dy < c.y1; ++dy) {
        const int sy = scaled ? static_cast<int>(static_cast<long long>(dy - y) * sh / Height) : dy - y;
        const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(sy));
        QRgb *d = reinterpret_cast<QRgb *>(dst.scanLine(dy)) + c.x0;
        if (scaled) {
            for (int i = 0; i < cols; ++i) {
                d[i] = blendPixel(s[srcCol[static_cast<std::size_t>(i)]], d[i], a);
            }
        } else {
            s += c.x0 - x;
            for (int i = 0; i < cols; ++i)
                d[i] = blendPixel(s[i], d[i], a);
        }
    }
    return true;
}

void Compositor::copyPicture(const Surface &Source, Surface &Dest, int x, int y)
{
    placeRows(toSurfaceFormat(Source.Image()), Dest, x, y,
              [](const QRgb *s, QRgb *d, int cols, int, int) { std::copy(s, s + cols, d); });
}

void Compositor::copyWithoutKey(const Surface &Source, Surface &Dest, ColourValue transcolor, int x, int y)
{
    const QRgb key = toQRgb(transcolor) & kRgbMask;
    placeRows(toSurfaceFormat(Source.Image()), Dest, x, y, [key](const QRgb *s, QRgb *d, int cols, int, int) {
        for (int i = 0; i < cols; ++i) {
            const QRgb p = s[i];
            d[i] = (p & kRgbMask) == key ? d[i] : (p | kOpaque);
        }
    });
}

void Compositor::copyMasked(const Surface &Source, const Surface &mask, Surface &Dest, int x, int y)
{
    if (mask.ScaleWidth() != Source.ScaleWidth() || mask.ScaleHeight() != Source.ScaleHeight())
        return;
    const QImage msk = toSurfaceFormat(mask.Image());
    placeRows(toSurfaceFormat(Source.Image()), Dest, x, y, [&msk](const QRgb *s, QRgb *d, int cols, int sy, int sx) {
        const QRgb *m = reinterpret_cast<const QRgb *>(msk.constScanLine(sy)) + sx;
        for (int i = 0; i < cols; ++i)
            d[i] = (d[i] & m[i]) | s[i] | kOpaque;
    });
}

} // namespace plexory
