#include "imaging/reduce_colours.h"

#include "imaging/best_reduction.h"
#include "imaging/colour_reduction.h"
#include "imaging/dib_section.h"
#include "imaging/surface.h"

#include <array>
#include <cstring>

namespace plexory {

namespace {

// A small colour -> index table for pictures of few colours: open
// addressing over 1024 slots, so it holds up to 257 colours comfortably.
class SmallColourTable {
public:
    // The index of `rgb` (0xRRGGBB), adding it when new; -1 once `limit`
    // colours are held and this is another one.
    int indexOf(std::uint32_t rgb, int limit)
    {
        std::uint32_t slot = (rgb * 2654435761u) >> 22;
        while (true) {
            if (m_keys[slot] == kEmpty) {
                if (static_cast<int>(m_colours.size()) >= limit)
                    return -1;
                m_keys[slot] = rgb;
                m_index[slot] = static_cast<std::uint16_t>(m_colours.size());
                m_colours.push_back(rgb);
                return m_index[slot];
            }
            if (m_keys[slot] == rgb)
                return m_index[slot];
            slot = (slot + 1) & 1023u;
        }
    }
    const std::vector<std::uint32_t> &colours() const { return m_colours; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<std::uint32_t, 1024> m_keys = filledKeys();
    std::array<std::uint16_t, 1024> m_index{};
    std::vector<std::uint32_t> m_colours;

    static std::array<std::uint32_t, 1024> filledKeys()
    {
        std::array<std::uint32_t, 1024> keys;
        keys.fill(kEmpty);
        return keys;
    }
};

// True when the picture holds at most `limit` colours besides `skip`
// (0xRRGGBB, or any value above 0xFFFFFF for none).
bool fewColours(const QImage &rgb, int limit, std::uint32_t skip)
{
    SmallColourTable table;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        std::uint32_t last = 0xFFFFFFFFu;
        for (int x = 0; x < rgb.width(); ++x) {
            const std::uint32_t k = row[x] & 0xFFFFFFu;
            if (k == last || k == skip)
                continue;
            last = k;
            if (table.indexOf(k, limit) < 0)
                return false;
        }
    }
    return true;
}

// The picture as indexed pixels with exactly its colours, in the order the
// scan meets them; null when it holds more than 256.
QImage indexExactly(const QImage &rgb)
{
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    SmallColourTable table;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        std::uint8_t *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int i = table.indexOf(src[x] & 0xFFFFFFu, 256);
            if (i < 0)
                return {};
            dst[x] = static_cast<std::uint8_t>(i);
        }
    }
    QList<QRgb> colours;
    for (std::uint32_t c : table.colours())
        colours.append(0xFF000000u | c);
    out.setColorTable(colours);
    return out;
}

int distance2(std::uint32_t a, std::uint32_t b)
{
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The colour of `colours` nearest to `c`, `c` and `also` aside; `c` itself
// when there is no other.
std::uint32_t nearestOther(std::uint32_t c, std::uint32_t also, const std::vector<std::uint32_t> &colours)
{
    std::uint32_t best = c;
    int bestDistance = -1;
    for (std::uint32_t o : colours) {
        if (o == c || o == also)
            continue;
        const int d = distance2(c, o);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

// The see-through rule applied to the Fast method's result (its palette
// search sees every pixel): see-through pixels of the source get the
// see-through colour back; opaque pixels that came out in it take the
// nearest other colour of the result; should 256 opaque colours remain,
// the least used one gives way to its nearest.
void keepSeeThrough(const QImage &source, QImage &reduced, std::uint32_t key)
{
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> uses;
    SmallColourTable table;
    for (int y = 0; y < reduced.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const auto *row = reinterpret_cast<const QRgb *>(reduced.constScanLine(y));
        for (int x = 0; x < reduced.width(); ++x) {
            if ((src[x] & 0xFFFFFFu) == key)
                continue;
            const int i = table.indexOf(row[x] & 0xFFFFFFu, 257);
            if (i >= static_cast<int>(uses.size()))
                uses.resize(static_cast<size_t>(i) + 1, 0);
            if (i >= 0)
                ++uses[static_cast<size_t>(i)];
        }
    }
    colours = table.colours();
    std::uint32_t dropped = key;
    size_t opaque = 0;
    for (std::uint32_t c : colours)
        opaque += c != key ? 1 : 0;
    if (opaque > 255) {
        size_t least = colours.size();
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] != key && (least == colours.size() || uses[i] < uses[least]))
                least = i;
        dropped = colours[least];
    }
    const std::uint32_t forKey = nearestOther(key, dropped, colours);
    const std::uint32_t forDropped = nearestOther(dropped, key, colours);
    for (int y = 0; y < reduced.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *row = reinterpret_cast<QRgb *>(reduced.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x) {
            const std::uint32_t k = row[x] & 0xFFFFFFu;
            if ((src[x] & 0xFFFFFFu) == key)
                row[x] = 0xFF000000u | key;
            else if (k == key)
                row[x] = 0xFF000000u | forKey;
            else if (k == dropped)
                row[x] = 0xFF000000u | forDropped;
        }
    }
}

} // namespace

QString reductionMethodName(ReductionMethod method)
{
    return method == ReductionMethod::Fast ? QStringLiteral("fast") : QStringLiteral("best");
}

std::optional<ReductionMethod> parseReductionMethod(const QString &name)
{
    for (ReductionMethod m : {ReductionMethod::Best, ReductionMethod::Fast})
        if (name.compare(reductionMethodName(m), Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

QImage reduceToIndexed(const QImage &picture, const ReductionOptions &options)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
    const QImage rgb = toSurfaceFormat(picture);
    if (rgb.isNull())
        return {};
    const std::uint32_t key = options.seeThrough ? (*options.seeThrough & 0xFFFFFFu) : 0xFFFFFFFFu;
    const int limit = options.seeThrough ? 255 : 256;
    if (fewColours(rgb, limit, key))
        return indexExactly(rgb);

    if (options.method == ReductionMethod::Best) {
        BestReductionSettings settings;
        settings.colours = limit;
        settings.dither = options.dither;
        settings.reserved = options.seeThrough;
        return reduceBest(rgb, settings);
    }

    DibSection result;
    ColourReducer fast;
    if (!fast.reduce_to_8bit(rgb, result))
        return {};
    QImage reduced = result.Image();
    if (reduced.isNull())
        return {};
    if (options.seeThrough)
        keepSeeThrough(rgb, reduced, key);
    return indexExactly(reduced);
}

bool reduceSurface(Surface &surface, const ReductionOptions &options)
{
    const QImage indexed = reduceToIndexed(surface.Image(), options);
    if (indexed.isNull())
        return false;
    const QList<QRgb> table = indexed.colorTable();
    QImage &layer = surface.layer();
    for (int y = 0; y < indexed.height(); ++y) {
        const std::uint8_t *src = indexed.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(layer.scanLine(y));
        for (int x = 0; x < indexed.width(); ++x)
            dst[x] = table[src[x]];
    }
    return true;
}

} // namespace plexory
