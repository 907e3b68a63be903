/*
 * Implements PixelTransforms by funnelling every operation through load, which sizes the buffers
 * and copies the layer into m_source as RGB32. Each transform fills m_dest and hands it to
 * write_bits, which restores the layer's own pixel format. Per-pixel transforms are lambdas passed
 * to mapPixels, which runs them with mapRange. Colour counting and palette collection use
 * ColourSet, a small hash set that is rebuilt for each scan. m_width and m_height record the size
 * the buffers were made for, and -1 forces the next accepted surface to make them again.
 */
#include "imaging/pixel_transforms.h"

#include <algorithm>
#include <cstring>

namespace plexory {

namespace {

// Alpha byte that every written pixel carries, whatever the source alpha was.
constexpr QRgb kOpaque = 0xFF000000u;

// Channel extractors for 0xAARRGGBB, and they ignore alpha, so comparisons built from them ignore
// it too.
constexpr int red(QRgb p) { return static_cast<int>((p >> 16) & 0xFFu); }
constexpr int green(QRgb p) { return static_cast<int>((p >> 8) & 0xFFu); }
constexpr int blue(QRgb p) { return static_cast<int>(p & 0xFFu); }
constexpr QRgb pack(int r, int g, int b)
{
    return kOpaque | (static_cast<QRgb>(r) << 16) | (static_cast<QRgb>(g) << 8) | static_cast<QRgb>(b);
}
constexpr int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Shifts beyond a byte's range act like the largest one; this keeps the sums
// far from overflow whatever the caller passes.
constexpr int clampShift(int s) { return s < -256 ? -256 : (s > 256 ? 256 : s); }

// A set of at most 257 distinct 24-bit colours: open addressing over a fixed
// table, reset per scan. Keys are the RGB part of a QRgb.
class ColourSet {
public:
    // Every slot starts as kEmpty, and no 24-bit key can ever equal it.
    ColourSet() { m_slots.fill(kEmpty); }

    // True when `rgb` was not in the set (it is now).
    bool insert(QRgb rgb)
    {
        // Multiplicative hash whose top kBits bits of the product pick the start slot, with linear
        // probing that wraps through the mask. At most 257 keys go into 1024 slots, so an empty
        // slot always exists and the loop ends.
        std::uint32_t i = (rgb * 2654435761u) >> (32 - kBits);
        for (;;) {
            QRgb &slot = m_slots[i];
            if (slot == rgb)
                return false;
            if (slot == kEmpty) {
                slot = rgb;
                return true;
            }
            i = (i + 1) & (kSize - 1);
        }
    }

private:
    static constexpr int kBits = 10; // 1024 slots for at most 257 keys
    static constexpr std::uint32_t kSize = 1u << kBits;
    static constexpr QRgb kEmpty = 0xFFFFFFFFu; // never an RGB part
    std::array<QRgb, kSize> m_slots;
};

// d[i] = perPixel(s[i]) for n pixels. Blocks of a fixed length let the
// compiler vectorise the per-pixel work.
template <typename F>
void mapRange(const QRgb *__restrict s, QRgb *__restrict d, std::size_t n, F perPixel)
{
    constexpr std::size_t kBlock = 8;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t k = 0; k < kBlock; ++k)
            d[i + k] = perPixel(s[i + k]);
    // Tail for counts that are not a multiple of the block; for example n = 20 runs two blocks of
    // 8 and then 4 single pixels.
    for (; i < n; ++i)
        d[i] = perPixel(s[i]);
}

} // namespace

int PixelTransforms::greyValue(int r, int g, int b)
{
    // The weights add up to 1, so grey input stays close to its own value; for example (10, 20,
    // 30) gives 2.22 + 14.14 + 2.13 = 18.49, which rounds to 18.
    const double rg = r * 0.222 + g * 0.707;
    const double grey = rg + b * 0.071;
    // Adding and taking away 1.5 * 2^52 leaves no fraction bits, so the sum
    // is rounded by the current rounding mode: to nearest, halves to even.
    // Same result as std::nearbyint, but inline and vectorisable.
    constexpr double kRound = 6755399441055744.0;
    // The trick holds only for magnitudes below 2^51, which byte inputs (at most 255) keep well
    // within.
    return static_cast<int>((grey + kRound) - kRound);
}

bool PixelTransforms::prepare_bits(const Surface &picture)
{
    const QImage &img = picture.Image();
    // Setting the size to -1 after a refusal makes the next accepted surface allocate again, even
    // when it matches the old size.
    if (img.isNull() || img.depth() < 24) {
        m_source.clear();
        m_dest.clear();
        m_width = m_height = -1;
        return false;
    }
    // The buffers are reused with stale contents; read_bits overwrites all of m_source, and every
    // operation writes all of m_dest before write_bits.
    if (img.width() == m_width && img.height() == m_height)
        return true;
    // Multiplying in size_t keeps large pictures from overflowing int.
    const std::size_t n = static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.height());
    m_source.assign(n, 0);
    m_dest.assign(n, 0);
    m_width = img.width();
    m_height = img.height();
    return true;
}

void PixelTransforms::read_bits(const Surface &picture)
{
    const QImage &layer = picture.Image();
    // Layers that are not RGB32, such as 24-bit ones, are converted so that each pixel is one
    // QRgb. This assumes prepare_bits was just run on the same picture, so the image matches
    // m_width x m_height.
    const QImage img = layer.format() == QImage::Format_RGB32 ? layer : layer.convertToFormat(QImage::Format_RGB32);
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * sizeof(QRgb);
    // A single copy is enough when rows carry no padding; otherwise rows are copied one at a time,
    // skipping the stride slack.
    if (static_cast<std::size_t>(img.bytesPerLine()) == rowBytes) {
        std::memcpy(m_source.data(), img.constBits(), rowBytes * static_cast<std::size_t>(m_height));
        return;
    }
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_source.data() + static_cast<std::size_t>(y) * m_width, img.constScanLine(y), rowBytes);
}

void PixelTransforms::write_bits(Surface &picture)
{
    const QImage::Format format = picture.Image().format();
    QImage converted;
    // RGB32 layers are written in place; any other format goes through a temporary RGB32 image.
    QImage &img = format == QImage::Format_RGB32 ? picture.layer() : converted;
    if (format != QImage::Format_RGB32)
        converted = QImage(m_width, m_height, QImage::Format_RGB32);
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * sizeof(QRgb);
    if (static_cast<std::size_t>(img.bytesPerLine()) == rowBytes) {
        std::memcpy(img.bits(), m_dest.data(), rowBytes * static_cast<std::size_t>(m_height));
    } else {
        for (int y = 0; y < m_height; ++y)
            std::memcpy(img.scanLine(y), m_dest.data() + static_cast<std::size_t>(y) * m_width, rowBytes);
    }
    if (format != QImage::Format_RGB32)
        picture.layer() = converted.convertToFormat(format);
}

bool PixelTransforms::load(const Surface &picture)
{
    if (!prepare_bits(picture))
        return false;
    read_bits(picture);
    return true;
}

template <typename F>
int PixelTransforms::mapPixels(Surface &picture, F perPixel)
{
    // A refused picture returns before write_bits, so it stays untouched.
    if (!load(picture))
        return kRefused;
    mapRange(m_source.data(), m_dest.data(), m_source.size(), perPixel);
    write_bits(picture);
    return kRan;
}

bool PixelTransforms::is_more_than_256(const Surface &picture)
{
    if (!load(picture))
        return false;
    ColourSet seen;
    int stored = 0;
    QRgb last = 0;
    bool haveLast = false;
    for (const QRgb p : m_source) {
        const QRgb rgb = p & 0x00FFFFFFu;
        // Runs of one colour skip the hash lookup; this only saves work and never changes the
        // count.
        if (haveLast && rgb == last)
            continue;
        last = rgb;
        haveLast = true;
        if (!seen.insert(rgb))
            continue;
        // Reached only after 256 colours are stored and another new one was inserted. A picture
        // with exactly 256 colours therefore returns false with all of them stored.
        if (stored == 256)
            return true; // a 257th distinct colour
        m_palette[static_cast<std::size_t>(stored++)] = fromQRgb(rgb);
    }
    return false;
}

bool PixelTransforms::is_greyscale(const Surface &picture)
{
    if (!load(picture))
        return false;
    return std::all_of(m_source.begin(), m_source.end(), [](QRgb p) {
        return red(p) == green(p) && green(p) == blue(p);
    });
}

bool PixelTransforms::is_greyscale_and_PRGB(const Surface &picture)
{
    if (!load(picture))
        return false;
    return std::all_of(m_source.begin(), m_source.end(), [](QRgb p) {
        const QRgb rgb = p & 0x00FFFFFFu;
        // Alpha is masked off so that the pure red and pure green tests ignore it.
        return (red(p) == green(p) && green(p) == blue(p)) || rgb == 0xFF0000u || rgb == 0x00FF00u;
    });
}

int PixelTransforms::collectPalette(const Surface &picture)
{
    if (!load(picture))
        return kRefused;
    ColourSet seen;
    int stored = 0;
    for (const QRgb p : m_source) {
        // Checked before each pixel, so the scan stops as soon as 256 colours are stored. Unlike
        // is_more_than_256, runs of one colour are not skipped.
        if (stored == 256)
            break;
        const QRgb rgb = p & 0x00FFFFFFu;
        if (seen.insert(rgb))
            m_palette[static_cast<std::size_t>(stored++)] = fromQRgb(rgb);
    }
    return kRan;
}

bool PixelTransforms::paletteContains(ColourValue colour, int upto) const
{
    // For example, upto 300 searches all 256 entries, while upto -5 gives an empty range and
    // false.
    const auto end = m_palette.begin() + std::clamp(upto, 0, 256);
    return std::find(m_palette.begin(), end, colour) != end;
}

void PixelTransforms::drawPalette(Surface &target) const
{
    // Draws all 256 entries, including those no collection filled.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            target.Line(10 * column, 10 * row, 10 * column + 9, 10 * row + 9,
                       m_palette[static_cast<std::size_t>(column + 16 * row)], Surface::LineKind::FilledBox);
}

int PixelTransforms::copyPicture(const Surface &Picture1, Surface &Picture2)
{
    // Sizes are compared before loading, so a mismatch leaves the buffers as they were.
    if (Picture1.ScaleWidth() != Picture2.ScaleWidth() || Picture1.ScaleHeight() != Picture2.ScaleHeight())
        return kRefused;
    if (!load(Picture1))
        return kRefused;
    // Only the alpha byte changes; the RGB values pass through as they are.
    std::transform(m_source.begin(), m_source.end(), m_dest.begin(), [](QRgb p) { return p | kOpaque; });
    write_bits(Picture2);
    return kRan;
}

void PixelTransforms::releaseBuffers()
{
    m_source = {};
    m_dest = {};
    // -1 makes the next prepare_bits make the buffers anew, even for a picture of the same size.
    m_width = m_height = -1;
}

int PixelTransforms::flipVertical(Surface &picture)
{
    if (!load(picture))
        return kRefused;
    const std::size_t w = static_cast<std::size_t>(m_width);
    for (int y = 0; y < m_height; ++y) {
        // Destination row y takes source row height - 1 - y; with height 4, row 0 takes row 3.
        const QRgb *s = m_source.data() + static_cast<std::size_t>(m_height - 1 - y) * w;
        std::copy(s, s + w, m_dest.data() + static_cast<std::size_t>(y) * w);
    }
    write_bits(picture);
    return kRan;
}

int PixelTransforms::flipHorizontal(Surface &picture)
{
    if (!load(picture))
        return kRefused;
    const std::size_t w = static_cast<std::size_t>(m_width);
    for (int y = 0; y < m_height; ++y) {
        const QRgb *s = m_source.data() + static_cast<std::size_t>(y) * w;
        std::reverse_copy(s, s + w, m_dest.data() + static_cast<std::size_t>(y) * w);
    }
    write_bits(picture);
    return kRan;
}

int PixelTransforms::makeGreyscale(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) {
        const int g = greyValue(red(p), green(p), blue(p));
        return pack(g, g, g);
    });
}

int PixelTransforms::makeGreyscaleKeepingPure(Surface &picture, bool withRed, bool withGreen,
                                                    bool withBlue)
{
    return mapPixels(picture, [=](QRgb p) {
        const QRgb rgb = p & 0x00FFFFFFu;
        // Only exact pure values are kept; (254, 0, 0), for example, is turned grey.
        if ((withRed && rgb == 0xFF0000u) || (withGreen && rgb == 0x00FF00u) || (withBlue && rgb == 0x0000FFu))
            return rgb | kOpaque;
        const int g = greyValue(red(p), green(p), blue(p));
        return pack(g, g, g);
    });
}

int PixelTransforms::makeNegative(Surface &picture)
{
    // Inverting flips the alpha bits as well, so they are masked off and made opaque again; (10,
    // 20, 30) becomes (245, 235, 225).
    return mapPixels(picture, [](QRgb p) { return (~p & 0x00FFFFFFu) | kOpaque; });
}

int PixelTransforms::Change_RGB_to_BGR(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) { return pack(blue(p), green(p), red(p)); });
}

int PixelTransforms::Change_RGB_to_BRG(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) { return pack(blue(p), red(p), green(p)); });
}

int PixelTransforms::Change_RGB_to_GBR(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) { return pack(green(p), blue(p), red(p)); });
}

int PixelTransforms::Change_RGB_to_GRB(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) { return pack(green(p), red(p), blue(p)); });
}

int PixelTransforms::Change_RGB_to_RBG(Surface &picture)
{
    return mapPixels(picture, [](QRgb p) { return pack(red(p), blue(p), green(p)); });
}

int PixelTransforms::shiftChannels(Surface &picture, int Rval, int Gval, int Bval)
{
    // Clamped once, outside the per-pixel work; red 200 with shift +100 gives 300, which is stored
    // as 255.
    const int rs = clampShift(Rval), gs = clampShift(Gval), bs = clampShift(Bval);
    return mapPixels(picture, [=](QRgb p) {
        return pack(clampByte(red(p) + rs), clampByte(green(p) + gs), clampByte(blue(p) + bs));
    });
}

int PixelTransforms::shiftChannelsExcept(Surface &picture, int Rval, int Gval, int Bval,
                                            ColourValue change_from, ColourValue change_to)
{
    const int rs = clampShift(Rval), gs = clampShift(Gval), bs = clampShift(Bval);
    // A change_from above 24 bits becomes 0xFFFFFFFF, which no masked pixel can equal, so no pixel
    // is excepted.
    const QRgb from = change_from > 0xFFFFFFu ? 0xFFFFFFFFu : (toQRgb(change_from) & 0x00FFFFFFu);
    const QRgb to = toQRgb(change_to & 0xFFFFFFu);
    return mapPixels(picture, [=](QRgb p) {
        if ((p & 0x00FFFFFFu) == from)
            return to;
        return pack(clampByte(red(p) + rs), clampByte(green(p) + gs), clampByte(blue(p) + bs));
    });
}

int PixelTransforms::tintForAdditivePreview(Surface &picture)
{
    // Adds 50 to all three bytes at once, saturating at 255: the low seven
    // bits of each byte are added without reaching the next byte; a byte
    // overflows exactly when its top bit was set and the low bits carried.
    return mapPixels(picture, [](QRgb p) {
        const QRgb x = p & 0x00FFFFFFu;
        // Each byte's low seven bits plus 50 is at most 0xB1, so no carry reaches the next byte.
        // For blue 0xF0: 0x70 + 0x32 = 0xA2, and the sum 0xA2 ^ 0x80 = 0x22.
        const QRgb low = (x & 0x007F7F7Fu) + 0x00323232u;
        const QRgb sum = low ^ (x & 0x00808080u);
        // A byte overflows when its top bit and the top bit of its low sum are both set. For 0xF0,
        // carry = 0x80, so (0x100 - 0x01) = 0xFF fills the byte and saturates it to 255.
        const QRgb carry = x & low & 0x00808080u;
        QRgb out = sum | ((carry << 1) - (carry >> 7));
        // R = G = B exactly when the low 16 bits of x ^ (x >> 8) are zero; for example white
        // becomes 0xFFFF00.
        const bool grey = ((x ^ (x >> 8)) & 0xFFFFu) == 0;
        if (grey)
            out &= 0x00FFFF00u;
        return out | kOpaque;
    });
}

} // namespace plexory
