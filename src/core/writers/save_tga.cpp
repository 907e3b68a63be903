#include "writers/save_tga.h"

#include "imaging/surface.h"
#include "util/file_io.h"
#include "util/little_endian.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plexory {

namespace {

constexpr int kHeaderSize = 18;
constexpr int kMaxPacket = 128;

// What the packer asks of a line: whether two pixels are equal, where a run
// of pixels equal to the first ends (runEnd), where the first pixel that
// starts a run of two lies (rawEnd), and the pixels themselves as blue,
// green, red bytes (put). The scans here go one pixel at a time; the lines
// of the pictures a sheet export writes scan several at once.
template <class Line>
struct PixelByPixel {
    // The first k in [from, limit) whose pixel differs from pixel i, or
    // limit; `from` is i + 1 unless the pixels before it are known equal.
    int runEnd(int i, int limit, int from) const
    {
        const Line &line = static_cast<const Line &>(*this);
        int k = from;
        while (k < limit && line.same(k, i))
            ++k;
        return k;
    }
    int runEnd(int i, int limit) const { return runEnd(i, limit, i + 1); }
    // The first j in [from, limit) with j + 1 < width and pixel j equal to
    // pixel j + 1, or limit.
    int rawEnd(int from, int limit, int width) const
    {
        const Line &line = static_cast<const Line &>(*this);
        const int last = std::min(limit, width - 1);
        for (int j = from; j < last; ++j)
            if (line.same(j, j + 1))
                return j;
        return limit;
    }
};

// Line of pixels stored as three bytes blue, green, red.
struct BgrLine : PixelByPixel<BgrLine> {
    explicit BgrLine(const uchar *pixels) : p(pixels) {}
    const uchar *p;
    bool same(int i, int j) const
    {
        const uchar *a = p + qsizetype(i) * 3, *b = p + qsizetype(j) * 3;
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    uchar *put(uchar *o, int i, int n) const
    {
        std::memcpy(o, p + qsizetype(i) * 3, qsizetype(n) * 3);
        return o + qsizetype(n) * 3;
    }
};

// The scans over a line of keys (equal keys, equal pixels), several keys at
// a time where SSE2 is there, the rest one at a time. Key is quint32 (RGB32,
// compared under kMask, which leaves the top byte out) or quint8 (one byte
// a colour).
template <class Key, Key kMask>
struct KeyScans : PixelByPixel<KeyScans<Key, kMask>> {
    using PixelScans = PixelByPixel<KeyScans<Key, kMask>>;
    explicit KeyScans(const Key *keys) : k(keys) {}
    const Key *k;

    bool same(int i, int j) const { return ((k[i] ^ k[j]) & kMask) == 0; }

    int runEnd(int i, int limit) const
    {
        int j = i + 1;
#if defined(__SSE2__)
        const __m128i m = splat(kMask), v = _mm_and_si128(splat(k[i]), m);
        for (; j + kLanes <= limit; j += kLanes) {
            const unsigned differ = ~equalLanes(_mm_and_si128(load(j), m), v) & kAll;
            if (differ)
                return j + firstLane(differ);
        }
#endif
        return PixelScans::runEnd(i, limit, j);
    }

    int rawEnd(int from, int limit, int width) const
    {
        int j = from;
#if defined(__SSE2__)
        const int last = std::min(limit, width - 1);
        const __m128i m = splat(kMask);
        // Keys j .. j + kLanes are read: all before `last` + 1 <= width.
        for (; j + kLanes <= last; j += kLanes) {
            const unsigned equal = equalLanes(_mm_and_si128(load(j), m), _mm_and_si128(load(j + 1), m));
            if (equal)
                return j + firstLane(equal);
        }
#endif
        return PixelScans::rawEnd(j, limit, width);
    }

#if defined(__SSE2__)
    static constexpr int kLanes = 16 / int(sizeof(Key));
    static constexpr unsigned kAll = 0xFFFF;
    static __m128i splat(Key v)
    {
        if constexpr (sizeof(Key) == 1)
            return _mm_set1_epi8(static_cast<char>(v));
        else
            return _mm_set1_epi32(static_cast<int>(v));
    }
    __m128i load(int at) const { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(k + at)); }
    // A bit per byte of the lanes that are equal.
    static unsigned equalLanes(__m128i a, __m128i b)
    {
        if constexpr (sizeof(Key) == 1)
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
        else
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(a, b)));
    }
    static int firstLane(unsigned bits) { return __builtin_ctz(bits) / int(sizeof(Key)); }
#endif
};

// Line of RGB32 pixels, written out as blue, green, red.
struct Rgb32Line : KeyScans<quint32, 0x00FFFFFFu> {
    explicit Rgb32Line(const QRgb *pixels) : KeyScans(pixels) {}
    uchar *put(uchar *o, int i, int n) const
    {
        for (const QRgb *c = k + i, *end = k + i + n; c != end; ++c) {
            *o++ = static_cast<uchar>(qBlue(*c));
            *o++ = static_cast<uchar>(qGreen(*c));
            *o++ = static_cast<uchar>(qRed(*c));
        }
        return o;
    }
};

// Line of an 8-bit picture, compared by its keys: the indexes themselves,
// or, where the palette holds one colour at several entries, each index
// mapped to the first entry of its colour (what counts is the colour).
struct IndexedLine : KeyScans<quint8, 0xFF> {
    IndexedLine(const quint8 *keys, const uchar (*bgr)[3]) : KeyScans(keys), m_bgr(bgr) {}
    uchar *put(uchar *o, int i, int n) const
    {
        for (const quint8 *c = k + i, *end = k + i + n; c != end; ++c, o += 3)
            std::memcpy(o, m_bgr[*c], 3);
        return o;
    }

private:
    const uchar (*m_bgr)[3];
};

// Packs one line of `width` pixels into run-length packets at `o` and
// returns the end of what it wrote: at most width * 4 bytes.
template <class Line>
uchar *packLine(const Line &line, int width, uchar *o)
{
    int i = 0;
    while (i < width) {
        const int limit = std::min(width, i + kMaxPacket);
        const int run = line.runEnd(i, limit) - i;
        if (run >= 2) {
            *o++ = static_cast<uchar>(128 + run - 1);
            o = line.put(o, i, 1);
            i += run;
        } else {
            // A raw packet stops before a pixel that starts a run.
            const int n = line.rawEnd(i + 1, limit, width) - i;
            *o++ = static_cast<uchar>(n - 1);
            o = line.put(o, i, n);
            i += n;
        }
    }
    return o;
}

// The colours of an 8-bit picture's entries as blue, green, red, and for
// each entry the first entry of the same colour. Entries past the colour
// table are black, as when Qt converts the picture.
struct IndexedColours {
    uchar bgr[256][3] = {};
    quint8 first[256] = {};
    // The lowest entry whose colour an earlier entry has (256: none).
    int firstRepeat = 256;

    explicit IndexedColours(const QImage &image)
    {
        const QList<QRgb> table = image.colorTable();
        std::unordered_map<quint32, quint8> seen;
        seen.reserve(512);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
            bgr[i][0] = static_cast<uchar>(qBlue(c));
            bgr[i][1] = static_cast<uchar>(qGreen(c));
            bgr[i][2] = static_cast<uchar>(qRed(c));
            first[i] = seen.try_emplace(c & 0x00FFFFFFu, static_cast<quint8>(i)).first->second;
            if (first[i] != i && firstRepeat == 256)
                firstRepeat = i;
        }
    }
};

// The highest index on a line of `n` bytes.
uchar highestIndex(const uchar *p, int n)
{
    uchar high = 0;
    int x = 0;
#if defined(__SSE2__)
    __m128i m = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16)
        m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + x)));
    alignas(16) uchar lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), m);
    for (uchar v : lanes)
        high = std::max(high, v);
#endif
    for (; x < n; ++x)
        high = std::max(high, p[x]);
    return high;
}

} // namespace

QByteArray packTgaRle(QByteArrayView pixels, int width)
{
    QByteArray out;
    if (width < 1)
        return out;
    const qsizetype lineBytes = qsizetype(width) * 3;
    const qsizetype lines = pixels.size() / lineBytes;
    // Every packet adds one byte to at least one pixel: four bytes a pixel
    // at the very worst.
    out.resize(lines * (lineBytes + width));
    auto *o = reinterpret_cast<uchar *>(out.data());
    const auto *src = reinterpret_cast<const uchar *>(pixels.data());
    for (qsizetype line = 0; line < lines; ++line)
        o = packLine(BgrLine(src + line * lineBytes), width, o);
    out.truncate(reinterpret_cast<char *>(o) - out.data());
    return out;
}

QByteArray SaveTGA::encode(const QImage &image, bool compress, QString *error)
{
    // An 8-bit picture is read through its colour table as it is; anything
    // else in RGB32.
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage rgb = indexed ? image : toSurfaceFormat(image);
    const int w = rgb.width();
    const int h = rgb.height();
    if (w > kMaxSide || h > kMaxSide) {
        if (error)
            *error = QStringLiteral("picture of %1 x %2 pixels is too large for a TGA file (at most %3 x %3)")
                         .arg(w)
                         .arg(h)
                         .arg(kMaxSide);
        return {};
    }

    // One pass from the picture's lines, bottom row first, straight into
    // the file: no intermediate copy of the pixels.
    const qsizetype pixels = qsizetype(w) * h;
    QByteArray file(kHeaderSize + (compress ? pixels * 4 : pixels * 3), Qt::Uninitialized);
    std::memset(file.data(), 0, kHeaderSize);
    file[2] = static_cast<char>(compress ? 10 : 2);
    putLE16(file.data() + 12, w);
    putLE16(file.data() + 14, h);
    file[16] = 24;
    auto *o = reinterpret_cast<uchar *>(file.data()) + kHeaderSize;
    if (indexed) {
        const IndexedColours colours(rgb);
        std::vector<quint8> firsts(static_cast<size_t>(w));
        for (int y = h - 1; y >= 0; --y) {
            // Palettes often end in unused entries of one colour; a line
            // below the first entry that repeats a colour is compared as it is.
            const uchar *line = rgb.constScanLine(y);
            const bool asItIs = highestIndex(line, w) < colours.firstRepeat;
            if (!asItIs) {
                for (int x = 0; x < w; ++x)
                    firsts[size_t(x)] = colours.first[line[x]];
            }
            const IndexedLine keys(asItIs ? line : firsts.data(), colours.bgr);
            o = compress ? packLine(keys, w, o) : keys.put(o, 0, w);
        }
    } else {
        for (int y = h - 1; y >= 0; --y) {
            const Rgb32Line line(reinterpret_cast<const QRgb *>(rgb.constScanLine(y)));
            o = compress ? packLine(line, w, o) : line.put(o, 0, w);
        }
    }
    file.truncate(reinterpret_cast<char *>(o) - file.data());
    return file;
}

bool SaveTGA::SaveTGAinFile(const QString &path, const QImage &image, bool compress, QString *error)
{
    QString reason;
    const QByteArray file = encode(image, compress, &reason);
    return writeEncodedFile(path, file, reason, error);
}

bool SaveTGA::SaveTGAinFile(const QString &path, const Surface &surface, bool compress, QString *error)
{
    return SaveTGAinFile(path, surface.Image(), compress, error);
}

} // namespace plexory
