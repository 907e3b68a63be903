/*
 * Keeps a bottom-up bitmap of 1, 4, 8, 24 or 32 bits per pixel in a word vector with a B, G, R, 0
 * colour table, and moves pixels between such bitmaps and Format_RGB32 pictures. Every copy goes
 * through blit, which sees each picture as a Plane (a top-row pointer plus a signed stride), maps
 * destination columns and rows to source ones by nearest neighbour, clips to both pictures and
 * reads and writes rows by depth. Between paletted bitmaps with identical tables, indexes pass
 * unchanged; otherwise colours go through RGB and, for a paletted target, through a cached
 * nearest-entry search. Most operations do nothing, or return false, until Create has succeeded
 * and hDIB() is true.
 */
#include "imaging/dib_section.h"

#include "imaging/surface.h"
#include "util/file_io.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

namespace plexory {

namespace {

// One picture as the copies see it: rows top-down from `top`, `stride`
// bytes apart (negative for the bottom-up bitmaps).
struct Plane {
    // For a bitmap this is the last scan line in memory, since its rows are stored bottom row
    // first.
    std::uint8_t *top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    // Stays 32 for the QImage planes, which never set it.
    int bpp = 32;
    const std::uint8_t *table = nullptr; // B, G, R, 0 entries at 8 bits and below
    int tableEntries = 0;
    // Bitmap planes keep 0 here; QImage planes set 0xFF000000 so that every pixel written into a
    // picture is opaque.
    std::uint32_t fill = 0; // the fourth byte of every 32-bit pixel written

    // With a negative stride, row(0) is the last scan line in memory: height 3 with 12-byte lines
    // gives top = bits + 24, row(1) = bits + 12 and row(2) = bits.
    std::uint8_t *row(int y) const { return top + stride * y; }
};

Plane planeOf(const DibSection &dib)
{
    Plane p;
    // The copies write only through destination planes, which come from
    // non-const objects.
    auto *bits = const_cast<std::uint8_t *>(dib.lpBits());
    p.top = bits + static_cast<std::ptrdiff_t>(dib.Height() - 1) * dib.BytesPerScanline();
    p.stride = -static_cast<std::ptrdiff_t>(dib.BytesPerScanline());
    p.width = dib.Width();
    p.height = dib.Height();
    p.bpp = dib.BPP();
    // A 24- or 32-bit bitmap has an empty table (Create gives it none), so table stays null there.
    p.table = dib.colourTable().empty() ? nullptr : dib.colourTable().data();
    p.tableEntries = dib.colourTableEntries();
    return p;
}

// A Format_RGB32 picture (the surfaces' format) to read from.
Plane planeOf(const QImage &image)
{
    Plane p;
    // The const_cast is only written through after targetPlaneOf has replaced the pointer with one
    // from bits().
    p.top = const_cast<std::uint8_t *>(image.constBits());
    p.stride = image.bytesPerLine();
    p.width = image.width();
    p.height = image.height();
    p.fill = 0xFF000000u;
    return p;
}

// A Format_RGB32 picture to write into: its own pixels, unshared first.
Plane targetPlaneOf(QImage &image)
{
    Plane p = planeOf(image);
    // The non-const bits() detaches a shared QImage, so the write does not reach other copies of
    // the picture.
    p.top = image.bits();
    return p;
}

std::uint32_t load32(const std::uint8_t *p)
{
    // memcpy loads four bytes from a byte pointer whatever its alignment.
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(std::uint8_t *p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Colour-table entry as 0x00RRGGBB (the entry's bytes B, G, R read as one
// little-endian number).
std::uint32_t tableRgb(const std::uint8_t *table, int i)
{
    const std::uint8_t *e = table + 4 * i;
    return static_cast<std::uint32_t>(e[0]) | (static_cast<std::uint32_t>(e[1]) << 8) |
           (static_cast<std::uint32_t>(e[2]) << 16);
}

// Closest colour-table entry to an RGB value, remembered per colour.
class EntryMatcher {
public:
    // Holds only a pointer to the table, which must outlive the matcher.
    explicit EntryMatcher(const Plane &p) : m_table(p.table), m_entries(p.tableEntries) {}

    std::uint32_t operator()(std::uint32_t rgb)
    {
        // Each distinct RGB value is searched only once per matcher; a row of one colour costs a
        // single search.
        if (const auto it = m_cache.find(rgb); it != m_cache.end())
            return it->second;
        const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
                  b = static_cast<int>(rgb & 0xFF);
        // Strict < keeps the lowest index on a tie; with no entries the result is index 0.
        int best = INT_MAX;
        std::uint32_t bestIndex = 0;
        for (int i = 0; i < m_entries; ++i) {
            const std::uint8_t *e = m_table + 4 * i;
            const int db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
                best = d;
                bestIndex = static_cast<std::uint32_t>(i);
            }
        }
        m_cache.emplace(rgb, bestIndex);
        return bestIndex;
    }

private:
    const std::uint8_t *m_table;
    int m_entries;
    std::unordered_map<std::uint32_t, std::uint32_t> m_cache;
};

bool sameColourTable(const Plane &a, const Plane &b)
{
    // True only for two paletted planes of the same depth whose tables match byte for byte; only
    // then can indexes be copied without a colour lookup.
    return a.bpp <= 8 && a.bpp == b.bpp && a.tableEntries == b.tableEntries && a.table && b.table &&
           std::memcmp(a.table, b.table, static_cast<size_t>(4 * a.tableEntries)) == 0;
}

// Reads the pixels at the given columns of one row: indices when asIndex,
// else 0x00RRGGBB.
void readRow(const Plane &p, int y, const int *cols, int n, std::uint32_t *out, bool asIndex,
             const std::uint32_t *rgbTable)
{
    const std::uint8_t *row = p.row(y);
    switch (p.bpp) {
    case 32:
        for (int i = 0; i < n; ++i)
            out[i] = load32(row + 4 * cols[i]) & 0xFFFFFFu;
        return;
    case 24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t *q = row + 3 * cols[i];
            out[i] = static_cast<std::uint32_t>(q[0]) | (static_cast<std::uint32_t>(q[1]) << 8) |
                     (static_cast<std::uint32_t>(q[2]) << 16);
        }
        return;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        const int c = cols[i];
        std::uint32_t index;
        // At 4 bits the high nibble is the left pixel: column 3 is the low nibble of byte 1. At 1
        // bit the high bit comes first: column 10 is bit 5 of byte 1.
        if (p.bpp == 8)
            index = row[c];
        else if (p.bpp == 4)
            index = (row[c >> 1] >> ((c & 1) ? 0 : 4)) & 0x0Fu;
        else
            index = (row[c >> 3] >> (7 - (c & 7))) & 0x01u;
        // rgbTable has 256 entries, so any 8-bit index stays inside it; indexes beyond the
        // source's table read 0, black.
        out[i] = asIndex ? index : rgbTable[index];
    }
}

// Writes n pixels of one row from column x on.
void writeRow(const Plane &p, int y, int x, const std::uint32_t *in, int n, bool asIndex,
              EntryMatcher *matcher)
{
    std::uint8_t *row = p.row(y);
    switch (p.bpp) {
    case 32:
        for (int i = 0; i < n; ++i)
            store32(row + 4 * (x + i), (in[i] & 0xFFFFFFu) | p.fill);
        return;
    case 24:
        for (int i = 0; i < n; ++i) {
            std::uint8_t *q = row + 3 * (x + i);
            q[0] = static_cast<std::uint8_t>(in[i]);
            q[1] = static_cast<std::uint8_t>(in[i] >> 8);
            q[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        return;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        // When asIndex is false the matcher must exist: blit creates one for every paletted
        // destination with a different table.
        const std::uint32_t index = asIndex ? in[i] : (*matcher)(in[i]);
        const int c = x + i;
        if (p.bpp == 8) {
            row[c] = static_cast<std::uint8_t>(index);
        } else if (p.bpp == 4) {
            const int shift = (c & 1) ? 0 : 4;
            // Read, mask and merge, so the other pixel sharing the byte keeps its value.
            row[c >> 1] = static_cast<std::uint8_t>((row[c >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
        } else {
            const int shift = 7 - (c & 7);
            row[c >> 3] = static_cast<std::uint8_t>((row[c >> 3] & ~(1 << shift)) | ((index & 1) << shift));
        }
    }
}

// 32-bit rows are whole words: both the bitmaps' rows and the pictures'
// scan lines start on 4-byte boundaries.
void copyRow32(const std::uint32_t *__restrict s, std::uint32_t *__restrict d, int n, std::uint32_t fill)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) // fixed-size blocks the compiler turns into vector code
        for (int j = 0; j < 8; ++j)
            d[i + j] = (s[i + j] & 0xFFFFFFu) | fill;
    for (; i < n; ++i)
        d[i] = (s[i] & 0xFFFFFFu) | fill;
}

void expandRow8(const std::uint8_t *__restrict s, std::uint32_t *__restrict d, int n,
                const std::uint32_t *__restrict table, std::uint32_t fill)
{
    // Each 8-bit index picks a colour from the 256-entry RGB table, and fill makes it opaque in a
    // picture.
    for (int i = 0; i < n; ++i)
        d[i] = table[s[i]] | fill;
}

bool knownRop(std::uint32_t rop)
{
    // Stretch refuses any raster operation not listed here before blit is reached.
    return rop == DibSection::SRCCOPY || rop == DibSection::SRCAND || rop == DibSection::SRCPAINT;
}

// Nearest-neighbour copy of the source rectangle (sx, sy, sw, sh) onto the
// destination rectangle (x, y, w, h); negative sizes mirror. Clipped to both.
void blit(const Plane &src, const Plane &dst, long long x, long long y, long long w, long long h, long long sx,
          long long sy, long long sw, long long sh, std::uint32_t rop)
{
    // A zero size in either rectangle draws nothing.
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return;
    bool mirrorX = false, mirrorY = false;
    // A negative size moves the origin to the other edge and flips: x = 10, w = -4 becomes x = 6,
    // w = 4, mirrored. A negative source size flips again, so two negatives cancel.
    if (w < 0) { x += w; w = -w; mirrorX = !mirrorX; }
    if (h < 0) { y += h; h = -h; mirrorY = !mirrorY; }
    if (sw < 0) { sx += sw; sw = -sw; mirrorX = !mirrorX; }
    if (sh < 0) { sy += sh; sh = -sh; mirrorY = !mirrorY; }

    // Clip to the destination first; source clipping comes from the column and row mapping below.
    long long x0 = std::max(x, 0LL), x1 = std::min(x + w, static_cast<long long>(dst.width));
    const long long y0 = std::max(y, 0LL), y1 = std::min(y + h, static_cast<long long>(dst.height));
    if (x0 >= x1 || y0 >= y1)
        return;

    // Source column of every destination column; the mapping is monotonic,
    // so the columns that land inside the source are one run.
    std::vector<int> cols;
    cols.reserve(static_cast<size_t>(x1 - x0));
    long long first = -1;
    for (long long dx = x0; dx < x1; ++dx) {
        long long i = dx - x;
        if (mirrorX)
            i = w - 1 - i;
        // Nearest-neighbour mapping by integer division: w = 4, sw = 2, sx = 0 gives source
        // columns 0, 0, 1, 1; mirrored, i runs from w - 1 down, giving 1, 1, 0, 0.
        const long long c = sx + i * sw / w;
        // Columns before the source are skipped; the first column past it ends the run, since the
        // mapping cannot come back inside.
        if (c < 0 || c >= src.width) {
            if (first >= 0)
                break;
            continue;
        }
        if (first < 0)
            first = dx;
        cols.push_back(static_cast<int>(c));
    }
    if (cols.empty())
        return;
    // Writes start at the first destination column that received a source column, not at the
    // clipped edge.
    x0 = first;
    const int n = static_cast<int>(cols.size());

    const bool asIndex = sameColourTable(src, dst);
    std::uint32_t rgbTable[256] = {};
    // Source entries beyond its table stay 0, so such indexes read as black.
    if (src.bpp <= 8)
        for (int i = 0; i < src.tableEntries && i < 256; ++i)
            rgbTable[i] = tableRgb(src.table, i);
    std::unique_ptr<EntryMatcher> matcher;
    // A paletted destination with a different table needs nearest-entry matching; matching the
    // same table would only cost time.
    if (dst.bpp <= 8 && !asIndex)
        matcher = std::make_unique<EntryMatcher>(dst);
    // Raster operations other than a copy combine with what the destination
    // holds: its pixels are read back at their own columns.
    std::vector<int> dstCols;
    std::uint32_t dstRgb[256] = {};
    // SRCAND and SRCPAINT need the destination's current pixels at the very columns about to be
    // written.
    if (rop != DibSection::SRCCOPY) {
        dstCols.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            dstCols[static_cast<size_t>(i)] = static_cast<int>(x0) + i;
        if (dst.bpp <= 8)
            for (int i = 0; i < dst.tableEntries && i < 256; ++i)
                dstRgb[i] = tableRgb(dst.table, i);
    }

    // Unscaled copies into 32 bits: whole rows without the column table.
    const bool straight = dst.bpp == 32 && rop == DibSection::SRCCOPY && !mirrorX && sw == w;
    // straight8 expands indexes through rgbTable; both shortcuts rely on the source columns being
    // consecutive, which sw == w without mirroring gives.
    const bool straight32 = straight && src.bpp == 32, straight8 = straight && src.bpp == 8;
    std::vector<std::uint32_t> values(static_cast<size_t>(n)), current;
    if (rop != DibSection::SRCCOPY)
        current.resize(static_cast<size_t>(n));

    for (long long dy = y0; dy < y1; ++dy) {
        long long j = dy - y;
        if (mirrorY)
            j = h - 1 - j;
        // Rows are mapped like columns; a row outside the source leaves the destination row
        // untouched.
        const long long srow = sy + j * sh / h;
        if (srow < 0 || srow >= src.height)
            continue;
        if (straight32) {
            // cols[0] is the first source column; the rest follow one by one because the copy is
            // unscaled.
            copyRow32(reinterpret_cast<const std::uint32_t *>(src.row(static_cast<int>(srow))) + cols[0],
                      reinterpret_cast<std::uint32_t *>(dst.row(static_cast<int>(dy))) + x0, n, dst.fill);
            continue;
        }
        if (straight8) {
            expandRow8(src.row(static_cast<int>(srow)) + cols[0],
                       reinterpret_cast<std::uint32_t *>(dst.row(static_cast<int>(dy))) + x0, n, rgbTable, dst.fill);
            continue;
        }
        readRow(src, static_cast<int>(srow), cols.data(), n, values.data(), asIndex, rgbTable);
        if (rop != DibSection::SRCCOPY) {
            readRow(dst, static_cast<int>(dy), dstCols.data(), n, current.data(), asIndex, dstRgb);
            // With matching tables the AND or OR acts on palette indexes, otherwise on 0x00RRGGBB
            // values.
            for (int i = 0; i < n; ++i)
                values[static_cast<size_t>(i)] = rop == DibSection::SRCAND
                                                     ? (values[static_cast<size_t>(i)] & current[static_cast<size_t>(i)])
                                                     : (values[static_cast<size_t>(i)] | current[static_cast<size_t>(i)]);
        }
        writeRow(dst, static_cast<int>(dy), static_cast<int>(x0), values.data(), n, asIndex, matcher.get());
    }
}

// The classic desktop scheme, for system colour codes 0x80000000 + index.
constexpr ColourValue kSystemColours[] = {
    rgbValue(212, 208, 200), rgbValue(58, 110, 165),  rgbValue(10, 36, 106),   rgbValue(128, 128, 128),
    rgbValue(212, 208, 200), rgbValue(255, 255, 255), rgbValue(0, 0, 0),       rgbValue(0, 0, 0),
    rgbValue(0, 0, 0),       rgbValue(255, 255, 255), rgbValue(212, 208, 200), rgbValue(212, 208, 200),
    rgbValue(128, 128, 128), rgbValue(10, 36, 106),   rgbValue(255, 255, 255), rgbValue(212, 208, 200),
    rgbValue(128, 128, 128), rgbValue(128, 128, 128), rgbValue(0, 0, 0),       rgbValue(212, 208, 200),
    rgbValue(255, 255, 255), rgbValue(64, 64, 64),    rgbValue(212, 208, 200), rgbValue(0, 0, 0),
    rgbValue(255, 255, 225),
};

ColourValue translateColour(ColourValue c)
{
    // A code with high byte 0x80 and an index inside the table takes the scheme colour: 0x80000005
    // gives white. Any other value, including an out-of-range index such as 0x80000030, keeps only
    // its low 24 bits.
    if ((c & 0xFF000000u) == 0x80000000u) {
        const std::uint32_t index = c & 0x00FFFFFFu;
        if (index < std::size(kSystemColours))
            return kSystemColours[index];
    }
    return c & 0x00FFFFFFu;
}

void putLE16(QByteArray &out, int offset, std::uint16_t v)
{
    // BMP fields are little-endian: low byte first.
    out[offset] = static_cast<char>(v & 0xFF);
    out[offset + 1] = static_cast<char>(v >> 8);
}

void putLE32(QByteArray &out, int offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

long long DibSection::bytesPerScanline(long long width, int bpp)
{
    // Rows are padded to whole 32-bit words: width 5 at 4 bits gives (20 + 31) / 32 * 4 = 4 bytes;
    // width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes. -1 means the width or result does
    // not fit an int.
    if (width < 0 || width > INT_MAX)
        return -1;
    const long long bytes = ((width * bpp + 31) / 32) * 4;
    return bytes > INT_MAX ? -1 : bytes;
}

bool DibSection::Create(int NewWidth, int NewHeight, int Newbpp)
{
    // Destroy first, so every failure below leaves the object empty.
    Destroy();
    if (NewWidth <= 0 || NewHeight <= 0)
        return false;
    if (Newbpp != 1 && Newbpp != 4 && Newbpp != 8 && Newbpp != 24 && Newbpp != 32)
        return false;
    const long long scan = bytesPerScanline(NewWidth, Newbpp);
    // The whole pixel size must fit an int, as m_size and Save's offsets use int.
    if (scan < 0 || scan * NewHeight > INT_MAX)
        return false;

    m_header = BitmapInfoHeader{};
    m_header.biSize = 40;
    m_header.biWidth = NewWidth;
    m_header.biHeight = NewHeight;
    m_header.biPlanes = 1;
    m_header.biBitCount = static_cast<std::int16_t>(Newbpp);

    try {
        // scan is a multiple of 4, so the division into words is exact; all pixels start at 0.
        m_bits.assign(static_cast<size_t>(scan * NewHeight / 4), 0);
        // A table of 4 << bpp bytes gives 2, 16 or 256 entries, all black at first.
        m_colourTable.assign(Newbpp <= 8 ? static_cast<size_t>(4) << Newbpp : 0, 0);
    } catch (const std::bad_alloc &) {
        // A failed allocation leaves the object empty instead of throwing.
        Destroy();
        return false;
    }
    m_width = NewWidth;
    m_height = NewHeight;
    m_bpp = Newbpp;
    m_bytesPerScanline = static_cast<int>(scan);
    m_size = static_cast<int>(scan * NewHeight);
    return true;
}

void DibSection::Destroy()
{
    // Swapping with an empty vector releases the memory; clear() alone would keep it.
    std::vector<std::uint32_t>().swap(m_bits);
    m_colourTable.clear();
    m_width = m_height = m_bpp = m_bytesPerScanline = m_size = 0;
}

std::uint8_t DibSection::CreateFromImage(const QImage &Image, bool Force32bpp)
{
    // Returns the source picture's depth (not the bitmap's), or 0 when nothing was created.
    if (Image.isNull())
        return 0;
    const int depth = Image.depth();
    int bpp = 32;
    // Formats other than the mono, indexed and 24-bit ones listed become 32 bits, as does
    // everything when Force32bpp is set.
    if (!Force32bpp) {
        switch (Image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: bpp = 1; break;
        case QImage::Format_Indexed8: bpp = 8; break;
        case QImage::Format_RGB888:
        case QImage::Format_BGR888: bpp = 24; break;
        default: break;
        }
    }
    if (!Create(Image.width(), Image.height(), bpp))
        return 0;

    if (bpp <= 8) {
        // Format_Mono keeps the high bit first, the bit order readRow and writeRow use; MonoLSB is
        // converted to it.
        const QImage source = Image.format() == QImage::Format_MonoLSB ? Image.convertToFormat(QImage::Format_Mono)
                                                                        : Image;
        const QList<QRgb> colours = source.colorTable();
        // Colours beyond the bitmap's table are dropped; table entries the picture lacks stay
        // black.
        const int entries = std::min<int>(static_cast<int>(colours.size()), colourTableEntries());
        for (int i = 0; i < entries; ++i) {
            m_colourTable[4 * i] = static_cast<std::uint8_t>(qBlue(colours[i]));
            m_colourTable[4 * i + 1] = static_cast<std::uint8_t>(qGreen(colours[i]));
            m_colourTable[4 * i + 2] = static_cast<std::uint8_t>(qRed(colours[i]));
        }
        // Only the pixel bytes of a row are copied, without padding; the picture's top row goes to
        // the last scan line in memory.
        const size_t rowBytes = static_cast<size_t>((static_cast<long long>(m_width) * bpp + 7) / 8);
        for (int y = 0; y < m_height; ++y)
            std::memcpy(lpBits() + static_cast<size_t>(m_height - 1 - y) * m_bytesPerScanline,
                        source.constScanLine(y), rowBytes);
        return static_cast<std::uint8_t>(depth);
    }

    // Every other format is converted to the surfaces' RGB32 format and copied through blit.
    const QImage rgb = toSurfaceFormat(Image);
    if (rgb.isNull()) {
        Destroy();
        return 0;
    }
    blit(planeOf(rgb), planeOf(*this), 0, 0, m_width, m_height, 0, 0, m_width, m_height, SRCCOPY);
    return static_cast<std::uint8_t>(depth);
}

bool DibSection::CreateCopy(const Surface &from, int nWidth, int nHeight)
{
    // The source rectangle equals the destination one, so the picture is copied unscaled: a
    // smaller size crops it, a larger one leaves the rest black.
    if (!Create(nWidth, nHeight, 32))
        return false;
    const QImage source = toSurfaceFormat(from.Image());
    if (!source.isNull())
        blit(planeOf(source), planeOf(*this), 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, SRCCOPY);
    return true;
}

bool DibSection::CreateCopy(const DibSection &from, int nWidth, int nHeight)
{
    // Create would empty this object before reading it, so the pixels are cloned first.
    if (&from == this) {
        DibSection copy;
        CloneTo(copy);
        return CreateCopy(copy, nWidth, nHeight);
    }
    if (!Create(nWidth, nHeight, 32))
        return false;
    if (from.hDIB())
        blit(planeOf(from), planeOf(*this), 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, SRCCOPY);
    return true;
}

bool DibSection::CreateCopy8bpp(const DibSection &from, int nWidth, int nHeight)
{
    if (&from == this) {
        DibSection copy;
        CloneTo(copy);
        return CreateCopy8bpp(copy, nWidth, nHeight);
    }
    // Only an existing 8-bit bitmap qualifies; on refusal this object is left empty.
    if (!from.hDIB() || from.BPP() != 8) {
        Destroy();
        return false;
    }
    if (!Create(nWidth, nHeight, 8))
        return false;
    // The table is copied after Create, which had reset it, so indexes keep their colours.
    m_colourTable = from.m_colourTable;
    blit(planeOf(from), planeOf(*this), 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, SRCCOPY);
    return true;
}

bool DibSection::CloneTo(DibSection &oDIB) const
{
    // Cloning into itself reports success without any work.
    if (!hDIB())
        return false;
    if (&oDIB == this)
        return true;
    if (!oDIB.Create(m_width, m_height, m_bpp))
        return false;
    oDIB.m_colourTable = m_colourTable;
    // Create has given the same size and depth, so the pixel words can be copied whole.
    oDIB.m_bits = m_bits;
    return true;
}

namespace {
// LoadBlt's copy: `src` (when there is one) onto `dst` at the same place; a
// width or height of 0 or less stands for the destination's own.
bool loadBltPlane(DibSection &dst, const Plane *src, int x, int y, int nWidth, int nHeight)
{
    // Without a bitmap there is nothing to draw on; without a source nothing is drawn, yet the
    // result is true.
    if (!dst.hDIB())
        return false;
    if (nWidth <= 0)
        nWidth = dst.Width();
    if (nHeight <= 0)
        nHeight = dst.Height();
    if (src)
        blit(*src, planeOf(dst), x, y, nWidth, nHeight, x, y, nWidth, nHeight, DibSection::SRCCOPY);
    return true;
}
} // namespace

bool DibSection::LoadBlt(const Surface &from, int x, int y, int nWidth, int nHeight)
{
    const QImage source = toSurfaceFormat(from.Image());
    const Plane plane = source.isNull() ? Plane{} : planeOf(source);
    // An empty surface draws nothing but still returns true when this bitmap exists.
    return loadBltPlane(*this, source.isNull() ? nullptr : &plane, x, y, nWidth, nHeight);
}

bool DibSection::LoadBlt(const DibSection &from, int x, int y, int nWidth, int nHeight)
{
    // Onto itself at the same place nothing changes.
    const bool copy = &from != this && from.hDIB();
    // An absent source bitmap is treated like an empty surface: nothing drawn, true returned.
    const Plane plane = copy ? planeOf(from) : Plane{};
    return loadBltPlane(*this, copy ? &plane : nullptr, x, y, nWidth, nHeight);
}

bool DibSection::Stretch(Surface &hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                   int nSrcHeight, std::uint32_t lROP) const
{
    // Sizes of 0 or less stand for the whole bitmap.
    if (!hDIB() || !knownRop(lROP))
        return false;
    if (nSrcWidth <= 0)
        nSrcWidth = m_width;
    if (nSrcHeight <= 0)
        nSrcHeight = m_height;
    // A null destination picture draws nothing and still counts as success.
    if (hDstDC.Image().isNull())
        return true;
    if (hDstDC.Image().format() != QImage::Format_RGB32)
        hDstDC.layer() = toSurfaceFormat(hDstDC.Image()); // the copies write 32-bit pixels
    // targetPlaneOf gives the destination's own unshared pixels.
    blit(planeOf(*this), targetPlaneOf(hDstDC.layer()), x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lROP);
    return true;
}

bool DibSection::Stretch(DibSection &hDstDC, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                   int nSrcHeight, std::uint32_t lROP) const
{
    if (!hDIB() || !hDstDC.hDIB() || !knownRop(lROP))
        return false;
    // Drawing onto itself reads from a clone, so source pixels are not overwritten while still
    // being read.
    if (&hDstDC == this) {
        DibSection copy;
        CloneTo(copy);
        return copy.Stretch(hDstDC, x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lROP);
    }
    if (nSrcWidth <= 0)
        nSrcWidth = m_width;
    if (nSrcHeight <= 0)
        nSrcHeight = m_height;
    blit(planeOf(*this), planeOf(hDstDC), x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lROP);
    return true;
}

void DibSection::Cls(ColourValue BackColor)
{
    if (!hDIB())
        return;
    const ColourValue c = translateColour(BackColor);
    // Rearranged to 0x00RRGGBB, the layout the rows' 32-bit and 24-bit pixels use.
    const std::uint32_t rgb = (static_cast<std::uint32_t>(valueRed(c)) << 16) |
                              (static_cast<std::uint32_t>(valueGreen(c)) << 8) |
                              static_cast<std::uint32_t>(valueBlue(c));
    const Plane p = planeOf(*this);
    EntryMatcher matcher(p);
    std::vector<std::uint32_t> row(static_cast<size_t>(m_width), rgb);
    // Paletted bitmaps are filled with the nearest table entry; the other depths take the RGB
    // value, as writeRow ignores asIndex there.
    if (m_bpp <= 8)
        std::fill(row.begin(), row.end(), matcher(rgb));
    for (int y = 0; y < m_height; ++y)
        writeRow(p, y, 0, row.data(), m_width, true, nullptr);
}

void DibSection::SetPalette(const QByteArray &Palette)
{
    if (!hDIB() || m_bpp > 8)
        return;
    // Bytes are rounded down to whole entries and capped at the table's size; a shorter palette
    // leaves the remaining entries as they were.
    const size_t bytes = std::min(static_cast<size_t>(Palette.size()) / 4 * 4, m_colourTable.size());
    std::memcpy(m_colourTable.data(), Palette.constData(), bytes);
}

void DibSection::GetPalette(QByteArray &Palette) const
{
    if (!hDIB() || m_bpp > 8)
        return;
    Palette = QByteArray(reinterpret_cast<const char *>(m_colourTable.data()),
                         static_cast<qsizetype>(m_colourTable.size()));
}

bool DibSection::Resize(int NewWidth, int NewHeight, bool StretchDIB)
{
    if (!hDIB())
        return false;
    DibSection resized;
    // On any failure before the move, this bitmap is left unchanged.
    if (!resized.Create(NewWidth, NewHeight, m_bpp))
        return false;
    resized.m_colourTable = m_colourTable;
    // Stretched, the picture fills the new size; otherwise it is copied at its own size from the
    // top-left corner, cropped or with black around it.
    if (StretchDIB)
        Stretch(resized, 0, 0, NewWidth, NewHeight, 0, 0, m_width, m_height, SRCCOPY);
    else
        Stretch(resized, 0, 0, m_width, m_height, 0, 0, m_width, m_height, SRCCOPY);
    *this = std::move(resized);
    return true;
}

void DibSection::GetBestFitInfo(int DstW, int DstH, int &bfx, int &bfy, int &bfW, int &bfH, bool StretchFit) const
{
    // With no bitmap or an empty box, the outputs keep whatever the caller put in them.
    if (!hDIB() || DstW <= 0 || DstH <= 0)
        return;
    // A 300 x 100 picture in a 150 x 150 box: a = 0.5, b = 1.5, so bfW = 150, bfH = 50, bfx = 0,
    // bfy = 50. A picture that fits, without StretchFit, keeps its size and is centred.
    if (m_width > DstW || m_height > DstH || StretchFit) {
        const float a = static_cast<float>(static_cast<double>(DstW) / m_width);
        const float b = static_cast<float>(static_cast<double>(DstH) / m_height);
        if (a < b) {
            bfW = DstW;
            bfH = roundHalfEven(static_cast<double>(a) * m_height);
        } else {
            bfH = DstH;
            bfW = roundHalfEven(static_cast<double>(b) * m_width);
        }
    } else {
        bfW = m_width;
        bfH = m_height;
    }
    bfx = (DstW - bfW) / 2;
    bfy = (DstH - bfH) / 2;
}

bool DibSection::Save(const QString &FileName, QString *error) const
{
    if (!hDIB()) {
        if (error)
            *error = FileName + QStringLiteral(": there is no picture to save");
        return false;
    }
    const int tableBytes = m_bpp <= 8 ? 4 << m_bpp : 0;
    // 54 bytes are the 14-byte file header and the 40-byte info header; the table follows, then
    // the pixels.
    const int offset = 54 + tableBytes;
    const long long fileSize = static_cast<long long>(offset) + m_size;
    if (fileSize > INT_MAX) {
        if (error)
            *error = FileName + QStringLiteral(": the picture is too large for a BMP file");
        return false;
    }
    // The buffer starts zeroed, so the reserved bytes 6 to 9 stay 0.
    QByteArray out(static_cast<qsizetype>(fileSize), '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLE32(out, 2, static_cast<std::uint32_t>(fileSize));
    putLE32(out, 10, static_cast<std::uint32_t>(offset));
    const BitmapInfoHeader &h = m_header;
    putLE32(out, 14, static_cast<std::uint32_t>(h.biSize));
    putLE32(out, 18, static_cast<std::uint32_t>(h.biWidth));
    putLE32(out, 22, static_cast<std::uint32_t>(h.biHeight));
    putLE16(out, 26, static_cast<std::uint16_t>(h.biPlanes));
    putLE16(out, 28, static_cast<std::uint16_t>(h.biBitCount));
    putLE32(out, 30, static_cast<std::uint32_t>(h.biCompression));
    putLE32(out, 34, static_cast<std::uint32_t>(h.biSizeImage));
    putLE32(out, 38, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    putLE32(out, 42, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    putLE32(out, 46, static_cast<std::uint32_t>(h.biClrUsed));
    putLE32(out, 50, static_cast<std::uint32_t>(h.biClrImportant));
    if (tableBytes)
        std::memcpy(out.data() + 54, m_colourTable.data(), static_cast<size_t>(tableBytes));
    std::memcpy(out.data() + offset, lpBits(), static_cast<size_t>(m_size));
    // The whole file is built in memory and handed over in one call.
    return writeFileAtomic(FileName, out, error);
}

QImage DibSection::Image() const
{
    if (!hDIB())
        return QImage();
    QImage image(m_width, m_height, QImage::Format_RGB32);
    // The picture is null when QImage cannot allocate it.
    if (image.isNull())
        return image;
    blit(planeOf(*this), targetPlaneOf(image), 0, 0, m_width, m_height, 0, 0, m_width, m_height, SRCCOPY);
    return image;
}

} // namespace plexory
