#include "imaging/best_reduction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <system_error>
#include <thread>
#include <vector>

namespace plexory {

namespace {

// At most this many samples go into the palette search; a picture with more
// distinct colours is sampled as the mean colours of cells of the colour
// cube 8 values wide per component (at most 32768 of them).
constexpr size_t kMaxSamples = 32768;
// k-means passes after Wu's palette; they stop early once no entry moves
// by more than kSettled.
constexpr int kRefinePasses = 4;
constexpr float kSettled = 0.25f;
// Neighbours each palette entry keeps for the k-means passes, which set up
// a search for every pass; the mapping of the pixels sets up one with all.
constexpr int kRefineNeighbours = 32;
// Rounds of adding entries where the error is largest (see refine).
constexpr int kGrowRounds = 4;
// From this many pixels on, the mapping runs as two bands (see mapPixels).
constexpr long long kTwoBandPixels = 160000;

struct Colour {
    float r, g, b;
};

inline float distance2(const Colour &a, float r, float g, float b)
{
    const float dr = a.r - r, dg = a.g - g, db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

// A distinct colour of the picture (or the mean of a cell of them) and how
// many pixels it stands for.
struct Sample {
    Colour c;
    float weight;
};

// Nearest palette entry by Euclidean distance. Every entry keeps its
// nearest other entries sorted by their distance to it; a search starts at a
// guess (the neighbouring pixel's answer, the sample's last entry) and looks
// only at entries closer to the guess than twice the guess's distance, as
// the triangle inequality allows (distances are kept squared). Should that
// reach past the kept neighbours, every entry is compared.
class NearestColour {
public:
    // `neighbours`: how many neighbours each entry keeps; more cost more to
    // set up and less to search.
    NearestColour(const std::vector<Colour> &palette, int neighbours)
        : m_palette(palette)
        , m_n(static_cast<int>(palette.size()))
        , m_kept(std::min(m_n - 1, neighbours))
        , m_order(static_cast<size_t>(m_n) * static_cast<size_t>(std::max(m_kept, 0)))
        , m_distance(m_order.size())
    {
        std::vector<std::uint64_t> keyed(static_cast<size_t>(std::max(m_n - 1, 0)));
        for (int i = 0; i < m_n; ++i) {
            size_t k = 0;
            for (int j = 0; j < m_n; ++j) {
                if (j == i)
                    continue;
                const Colour &o = m_palette[static_cast<size_t>(j)];
                const float d = distance2(m_palette[static_cast<size_t>(i)], o.r, o.g, o.b);
                // Non-negative floats order as their bit patterns do.
                keyed[k++] = (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(d)) << 16) |
                             static_cast<std::uint64_t>(j);
            }
            const auto kept = keyed.begin() + m_kept;
            if (kept != keyed.end())
                std::nth_element(keyed.begin(), kept, keyed.end());
            std::sort(keyed.begin(), kept);
            const size_t base = static_cast<size_t>(i) * static_cast<size_t>(m_kept);
            for (int n = 0; n < m_kept; ++n) {
                const std::uint64_t key = keyed[static_cast<size_t>(n)];
                m_order[base + static_cast<size_t>(n)] = static_cast<std::uint16_t>(key & 0xFFFF);
                m_distance[base + static_cast<size_t>(n)] = std::bit_cast<float>(static_cast<std::uint32_t>(key >> 16));
            }
        }
    }

    int find(float r, float g, float b, int guess) const
    {
        float best = distance2(m_palette[static_cast<size_t>(guess)], r, g, b);
        if (best == 0.0f)
            return guess;
        int bestIndex = guess;
        // Squared: (2 |colour - guess|)^2.
        const float reach = 4.0f * best;
        const size_t base = static_cast<size_t>(guess) * static_cast<size_t>(m_kept);
        int n = 0;
        for (; n < m_kept; ++n) {
            if (m_distance[base + static_cast<size_t>(n)] >= reach)
                return bestIndex;
            const int j = m_order[base + static_cast<size_t>(n)];
            const float d = distance2(m_palette[static_cast<size_t>(j)], r, g, b);
            if (d < best) {
                best = d;
                bestIndex = j;
            }
        }
        if (n == m_n - 1)
            return bestIndex;
        for (int j = 0; j < m_n; ++j) {
            const float d = distance2(m_palette[static_cast<size_t>(j)], r, g, b);
            if (d < best) {
                best = d;
                bestIndex = j;
            }
        }
        return bestIndex;
    }

private:
    std::vector<Colour> m_palette;
    int m_n;
    int m_kept;
    std::vector<std::uint16_t> m_order;
    std::vector<float> m_distance; // squared
};

Colour colourOf(std::uint32_t key)
{
    return {static_cast<float>((key >> 16) & 0xFF), static_cast<float>((key >> 8) & 0xFF),
            static_cast<float>(key & 0xFF)};
}

// The picture's colours as samples: each distinct colour with its pixel
// count while there are at most kMaxSamples of them (`exact` is then true),
// otherwise the mean colours of the occupied cells of a 32x32x32 grid.
// Pixels of `skip` (0xRRGGBB) are left out.
std::vector<Sample> collectSamples(const QImage &rgb, std::uint32_t skip, bool &exact)
{
    const int width = rgb.width(), height = rgb.height();
    // Distinct colours in an open-addressing table at most half full.
    {
        constexpr std::uint32_t kSlots = 2 * kMaxSamples, kEmpty = 0xFFFFFFFFu;
        constexpr int kShift = 32 - std::countr_zero(kSlots);
        static_assert(std::has_single_bit(kSlots));
        std::vector<std::uint32_t> keys(kSlots, kEmpty), counts(kSlots, 0);
        size_t distinct = 0;
        bool full = false;
        for (int y = 0; y < height && !full; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width;) {
                const std::uint32_t k = row[x] & 0xFFFFFFu;
                int run = 1;
                while (x + run < width && (row[x + run] & 0xFFFFFFu) == k)
                    ++run;
                x += run;
                if (k == skip)
                    continue;
                std::uint32_t slot = (k * 2654435761u) >> kShift;
                while (keys[slot] != k && keys[slot] != kEmpty)
                    slot = (slot + 1) & (kSlots - 1);
                if (keys[slot] == kEmpty) {
                    if (distinct == kMaxSamples) {
                        full = true;
                        break;
                    }
                    keys[slot] = k;
                    ++distinct;
                }
                counts[slot] += static_cast<std::uint32_t>(run);
            }
        }
        if (!full) {
            exact = true;
            std::vector<Sample> samples;
            samples.reserve(distinct);
            for (std::uint32_t i = 0; i < kSlots; ++i)
                if (keys[i] != kEmpty)
                    samples.push_back({colourOf(keys[i]), static_cast<float>(counts[i])});
            // In colour order, so that the result does not depend on the table.
            std::sort(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) {
                return std::tie(a.c.r, a.c.g, a.c.b) < std::tie(b.c.r, b.c.g, b.c.b);
            });
            return samples;
        }
    }

    exact = false;
    // Cell sums of a 32x32x32 grid (a finer grid costs more in memory than
    // it gives). A picture of more than 2^24 pixels is sampled every few
    // rows so that no 32-bit sum can overflow.
    struct Cell {
        std::uint32_t n, r, g, b;
    };
    std::vector<Cell> cells(size_t{1} << 15, Cell{0, 0, 0, 0});
    const long long pixels = static_cast<long long>(width) * height;
    const int rowStep = static_cast<int>(std::max<long long>(1, (pixels >> 24) + 1));
    for (int y = 0; y < height; y += rowStep) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t k = row[x] & 0xFFFFFFu;
            if (k == skip)
                continue;
            const std::uint32_t r = k >> 16, g = (k >> 8) & 0xFF, b = k & 0xFF;
            Cell &c = cells[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
            ++c.n;
            c.r += r;
            c.g += g;
            c.b += b;
        }
    }
    std::vector<Sample> samples;
    for (const Cell &c : cells)
        if (c.n > 0) {
            const double n = c.n;
            samples.push_back({{static_cast<float>(c.r / n), static_cast<float>(c.g / n), static_cast<float>(c.b / n)},
                               static_cast<float>(n)});
        }
    return samples;
}

// Wu's colour quantiser (Graphics Gems II, "Efficient Statistical
// Computations for Optimal Color Quantization"): moments of the samples
// over a 32x32x32 grid, boxes split where the variance drops most.
class WuPalette {
public:
    explicit WuPalette(const std::vector<Sample> &samples)
    {
        for (const Sample &s : samples) {
            const size_t i = index((static_cast<int>(s.c.r) >> 3) + 1, (static_cast<int>(s.c.g) >> 3) + 1,
                                   (static_cast<int>(s.c.b) >> 3) + 1);
            m_wt[i] += s.weight;
            m_r[i] += s.weight * s.c.r;
            m_g[i] += s.weight * s.c.g;
            m_b[i] += s.weight * s.c.b;
            m_m2[i] += s.weight * (static_cast<double>(s.c.r) * s.c.r + static_cast<double>(s.c.g) * s.c.g +
                                   static_cast<double>(s.c.b) * s.c.b);
        }
        accumulate();
    }

    // At most `wanted` colours, the means of the boxes.
    std::vector<Colour> palette(int wanted)
    {
        std::vector<Box> boxes(1, Box{0, kSide - 1, 0, kSide - 1, 0, kSide - 1});
        std::vector<double> variance(1, 0.0);
        variance[0] = boxVariance(boxes[0]);
        while (static_cast<int>(boxes.size()) < wanted) {
            size_t next = 0;
            for (size_t k = 1; k < boxes.size(); ++k)
                if (variance[k] > variance[next])
                    next = k;
            if (variance[next] <= 0.0)
                break;
            Box second{};
            if (!cut(boxes[next], second)) {
                variance[next] = 0.0;
                continue;
            }
            boxes.push_back(second);
            variance[next] = boxVariance(boxes[next]);
            variance.push_back(boxVariance(second));
        }
        std::vector<Colour> out;
        for (const Box &box : boxes) {
            const double w = volume(box, m_wt);
            if (w > 0)
                out.push_back({static_cast<float>(volume(box, m_r) / w), static_cast<float>(volume(box, m_g) / w),
                               static_cast<float>(volume(box, m_b) / w)});
        }
        return out;
    }

private:
    static constexpr int kSide = 33;
    using Moments = std::vector<double>;
    struct Box {
        int r0, r1, g0, g1, b0, b1; // exclusive lower, inclusive upper bounds
    };

    static size_t index(int r, int g, int b)
    {
        return static_cast<size_t>((r * kSide + g) * kSide + b);
    }

    void accumulate()
    {
        for (Moments *m : {&m_wt, &m_r, &m_g, &m_b, &m_m2})
            for (int r = 1; r < kSide; ++r)
                for (int g = 1; g < kSide; ++g) {
                    double line = 0;
                    for (int b = 1; b < kSide; ++b) {
                        line += (*m)[index(r, g, b)];
                        (*m)[index(r, g, b)] = line + (*m)[index(r, g - 1, b)] + (*m)[index(r - 1, g, b)] -
                                               (*m)[index(r - 1, g - 1, b)];
                    }
                }
    }

    static double volume(const Box &c, const Moments &m)
    {
        return m[index(c.r1, c.g1, c.b1)] - m[index(c.r1, c.g1, c.b0)] - m[index(c.r1, c.g0, c.b1)] +
               m[index(c.r1, c.g0, c.b0)] - m[index(c.r0, c.g1, c.b1)] + m[index(c.r0, c.g1, c.b0)] +
               m[index(c.r0, c.g0, c.b1)] - m[index(c.r0, c.g0, c.b0)];
    }

    double boxVariance(const Box &c) const
    {
        const double w = volume(c, m_wt);
        if (w <= 0)
            return 0.0;
        const double r = volume(c, m_r), g = volume(c, m_g), b = volume(c, m_b);
        return volume(c, m_m2) - (r * r + g * g + b * b) / w;
    }

    // The box cut at `pos` along `axis` (0 red, 1 green, 2 blue): its lower part.
    static Box lowerPart(Box c, int axis, int pos)
    {
        (axis == 0 ? c.r1 : axis == 1 ? c.g1 : c.b1) = pos;
        return c;
    }

    // The best cut of `box` along `axis`: the position and the summed
    // squared means of the two parts weighted by their pixels (higher is better).
    std::pair<int, double> bestCut(const Box &box, int axis, double w, double r, double g, double b) const
    {
        const int first = (axis == 0 ? box.r0 : axis == 1 ? box.g0 : box.b0) + 1;
        const int last = axis == 0 ? box.r1 : axis == 1 ? box.g1 : box.b1;
        int at = -1;
        double bestScore = 0.0;
        for (int pos = first; pos < last; ++pos) {
            const Box lower = lowerPart(box, axis, pos);
            const double lw = volume(lower, m_wt);
            if (lw <= 0 || lw >= w)
                continue;
            const double lr = volume(lower, m_r), lg = volume(lower, m_g), lb = volume(lower, m_b);
            const double ur = r - lr, ug = g - lg, ub = b - lb, uw = w - lw;
            const double score = (lr * lr + lg * lg + lb * lb) / lw + (ur * ur + ug * ug + ub * ub) / uw;
            if (score > bestScore) {
                bestScore = score;
                at = pos;
            }
        }
        return {at, bestScore};
    }

    bool cut(Box &box, Box &second) const
    {
        const double w = volume(box, m_wt), r = volume(box, m_r), g = volume(box, m_g), b = volume(box, m_b);
        int axis = -1, at = -1;
        double bestScore = -1.0;
        for (int a = 0; a < 3; ++a) {
            const auto [pos, score] = bestCut(box, a, w, r, g, b);
            if (pos >= 0 && score > bestScore) {
                bestScore = score;
                axis = a;
                at = pos;
            }
        }
        if (axis < 0)
            return false;
        second = box;
        if (axis == 0) {
            box.r1 = at;
            second.r0 = at;
        } else if (axis == 1) {
            box.g1 = at;
            second.g0 = at;
        } else {
            box.b1 = at;
            second.b0 = at;
        }
        return true;
    }

    Moments m_wt = Moments(kSide * kSide * kSide), m_r = m_wt, m_g = m_wt, m_b = m_wt, m_m2 = m_wt;
};

// The last answer for each cell of a 32x32x32 grid over the colour cube: a
// good first guess for the next colour of the same cell.
class GuessCache {
public:
    int guess(float r, float g, float b, int fallback) const
    {
        const std::uint16_t e = m_last[cell(r, g, b)];
        return e == kNone ? fallback : e;
    }
    void remember(float r, float g, float b, int entry) { m_last[cell(r, g, b)] = static_cast<std::uint16_t>(entry); }

private:
    static constexpr std::uint16_t kNone = 0xFFFF;
    static size_t cell(float r, float g, float b)
    {
        return (static_cast<size_t>(r) >> 3 << 10) | (static_cast<size_t>(g) >> 3 << 5) | (static_cast<size_t>(b) >> 3);
    }
    std::vector<std::uint16_t> m_last = std::vector<std::uint16_t>(32768, kNone);
};

// Lloyd's k-means over the samples, starting from `palette`. Wu's boxes
// cannot part colours that share a grid cell, so a picture whose colours lie
// in few cells (a gradient, glowing shapes on black) gets fewer boxes than
// entries: then the clusters with the largest squared error each give a new
// entry at their sample farthest from the centre, and k-means runs again,
// until `wanted` entries are in use or no cluster has any error left.
void refine(std::vector<Colour> &palette, const std::vector<Sample> &samples, int wanted)
{
    std::vector<std::uint16_t> entry(samples.size(), 0);
    struct Cluster {
        double weight, r, g, b, error;
        float farthest;
        size_t farthestSample;
    };
    std::vector<Cluster> clusters;
    GuessCache first; // the first pass has no earlier answers to start from
    bool guessed = false;
    for (int round = 0; round < kGrowRounds; ++round) {
        for (int pass = 0; pass < kRefinePasses; ++pass) {
            const NearestColour nearest(palette, kRefineNeighbours);
            clusters.assign(palette.size(), Cluster{0, 0, 0, 0, 0, -1.0f, 0});
            for (size_t i = 0; i < samples.size(); ++i) {
                const Sample &s = samples[i];
                int e;
                if (!guessed) {
                    e = nearest.find(s.c.r, s.c.g, s.c.b, first.guess(s.c.r, s.c.g, s.c.b, i > 0 ? entry[i - 1] : 0));
                    first.remember(s.c.r, s.c.g, s.c.b, e);
                } else {
                    e = nearest.find(s.c.r, s.c.g, s.c.b, entry[i]);
                }
                entry[i] = static_cast<std::uint16_t>(e);
                Cluster &c = clusters[static_cast<size_t>(e)];
                c.weight += s.weight;
                c.r += static_cast<double>(s.weight) * s.c.r;
                c.g += static_cast<double>(s.weight) * s.c.g;
                c.b += static_cast<double>(s.weight) * s.c.b;
                const float d = distance2(palette[static_cast<size_t>(e)], s.c.r, s.c.g, s.c.b);
                c.error += static_cast<double>(s.weight) * d;
                if (d > c.farthest) {
                    c.farthest = d;
                    c.farthestSample = i;
                }
            }
            guessed = true;
            float moved = 0.0f;
            for (size_t k = 0; k < palette.size(); ++k) {
                const Cluster &c = clusters[k];
                if (c.weight <= 0)
                    continue;
                const Colour mean{static_cast<float>(c.r / c.weight), static_cast<float>(c.g / c.weight),
                                  static_cast<float>(c.b / c.weight)};
                moved = std::max(moved, distance2(palette[k], mean.r, mean.g, mean.b));
                palette[k] = mean;
            }
            if (moved <= kSettled * kSettled)
                break;
        }
        const size_t room = static_cast<size_t>(wanted) - std::min(palette.size(), static_cast<size_t>(wanted));
        if (room == 0)
            break;
        std::vector<size_t> order;
        for (size_t k = 0; k < clusters.size(); ++k)
            if (clusters[k].error > 0 && clusters[k].farthest > 0.25f)
                order.push_back(k);
        if (order.empty())
            break;
        const size_t added = std::min(room, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(added), order.end(),
                          [&](size_t a, size_t b) { return clusters[a].error > clusters[b].error; });
        for (size_t n = 0; n < added; ++n)
            palette.push_back(samples[clusters[order[n]].farthestSample].c);
    }
}

int toByte(float v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// The palette in whole component values, none of them the reserved colour.
std::vector<Colour> roundedPalette(const std::vector<Colour> &palette, std::optional<QRgb> reserved)
{
    std::vector<Colour> out;
    out.reserve(palette.size());
    for (const Colour &c : palette) {
        const int r = toByte(c.r), g = toByte(c.g);
        int b = toByte(c.b);
        if (reserved && qRgb(r, g, b) == (*reserved | 0xFF000000u))
            b += b < 255 ? 1 : -1; // the nearest colour that is not see-through
        out.push_back({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
    }
    return out;
}

// Maps rows y0 to y1 - 1 of `rgb` to palette entries into `out` (8-bit rows
// of `outStride` bytes): serpentine Floyd-Steinberg with the error scaled by
// `strength256` / 256, or each pixel its nearest entry at 0. Pixels of `skip`
// (0xRRGGBB) take `reservedIndex` and neither pass nor take error.
void mapRows(const QImage &rgb, const NearestColour &nearest, const std::vector<Colour> &palette, int strength256,
             std::uint32_t skip, int reservedIndex, std::uint8_t *out, qsizetype outStride, int y0, int y1)
{
    GuessCache guesses;
    const int width = rgb.width();
    int guess = 0;

    if (strength256 <= 0) {
        for (int y = y0; y < y1; ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            std::uint8_t *dst = out + static_cast<qsizetype>(y) * outStride;
            std::uint32_t last = 0xFFFFFFFFu;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t k = src[x] & 0xFFFFFFu;
                if (k == skip) {
                    dst[x] = static_cast<std::uint8_t>(reservedIndex);
                    continue;
                }
                if (k != last) {
                    const float r = static_cast<float>(k >> 16), g = static_cast<float>((k >> 8) & 0xFF),
                                b = static_cast<float>(k & 0xFF);
                    guess = nearest.find(r, g, b, guesses.guess(r, g, b, guess));
                    guesses.remember(r, g, b, guess);
                    last = k;
                }
                dst[x] = static_cast<std::uint8_t>(guess);
            }
        }
        return;
    }

    // Error of the row being mapped and of the next, one pixel of margin on
    // either side, three components per pixel, in 1/4096ths: sixteenths of
    // the spread times the strength in 256ths.
    std::vector<int> current(static_cast<size_t>(width + 2) * 3, 0), next(current.size(), 0);
    std::vector<int> entries(palette.size() * 3);
    for (size_t i = 0; i < palette.size(); ++i) {
        entries[3 * i] = static_cast<int>(palette[i].r);
        entries[3 * i + 1] = static_cast<int>(palette[i].g);
        entries[3 * i + 2] = static_cast<int>(palette[i].b);
    }
    const auto withError = [](std::uint32_t c, int e) {
        return std::clamp(static_cast<int>(c) + ((e + 2048) >> 12), 0, 255);
    };
    for (int y = y0; y < y1; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        std::uint8_t *dst = out + static_cast<qsizetype>(y) * outStride;
        const bool forward = (y & 1) == 0;
        const int step = forward ? 3 : -3;
        std::fill(next.begin(), next.end(), 0);
        for (int n = 0; n < width; ++n) {
            const int x = forward ? n : width - 1 - n;
            const std::uint32_t k = src[x] & 0xFFFFFFu;
            if (k == skip) {
                dst[x] = static_cast<std::uint8_t>(reservedIndex);
                continue;
            }
            const size_t at = static_cast<size_t>(x + 1) * 3;
            const int r = withError(k >> 16, current[at]);
            const int g = withError((k >> 8) & 0xFF, current[at + 1]);
            const int b = withError(k & 0xFF, current[at + 2]);
            const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
            guess = nearest.find(fr, fg, fb, guesses.guess(fr, fg, fb, guess));
            guesses.remember(fr, fg, fb, guess);
            dst[x] = static_cast<std::uint8_t>(guess);
            const int *p = &entries[static_cast<size_t>(guess) * 3];
            const int e[3] = {(r - p[0]) * strength256, (g - p[1]) * strength256, (b - p[2]) * strength256};
            int *ahead = &current[at + static_cast<size_t>(step)];
            int *below = &next[at];
            for (int c = 0; c < 3; ++c) {
                ahead[c] += e[c] * 7;
                below[c - step] += e[c] * 3;
                below[c] += e[c] * 5;
                below[c + step] += e[c];
            }
        }
        std::swap(current, next);
    }
}

// Maps every pixel of `rgb` into `out`. A large picture is mapped as two
// bands, the lower one on a second thread; the error diffusion starts afresh
// at the second band's first row, whatever the number of cores, so the
// result is always the same.
void mapPixels(const QImage &rgb, const std::vector<Colour> &palette, float strength,
               std::optional<QRgb> reserved, int reservedIndex, QImage &out)
{
    // A large picture pays for the full neighbour lists once and saves on
    // every pixel; a small one does better with the short lists.
    const long long pixels = static_cast<long long>(rgb.width()) * rgb.height();
    const NearestColour nearest(palette, pixels >= kTwoBandPixels ? 255 : kRefineNeighbours);
    const std::uint32_t skip = reserved ? (*reserved & 0xFFFFFFu) : 0xFFFFFFFFu;
    const int strength256 = static_cast<int>(std::lround(strength * 256.0f));
    std::uint8_t *bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const int height = rgb.height();
    const auto band = [&](int y0, int y1) {
        mapRows(rgb, nearest, palette, strength256, skip, reservedIndex, bits, stride, y0, y1);
    };
    if (static_cast<long long>(rgb.width()) * height < kTwoBandPixels || height < 2) {
        band(0, height);
        return;
    }
    const int middle = height / 2;
    std::thread lower;
    if (std::thread::hardware_concurrency() > 1) {
        try {
            lower = std::thread(band, middle, height);
        } catch (const std::system_error &) {
            // No thread to be had: both bands on this one.
        }
    }
    band(0, middle);
    if (lower.joinable())
        lower.join();
    else
        band(middle, height);
}

} // namespace

QImage reduceBest(const QImage &picture, const BestReductionSettings &settings)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};
    const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int wanted = std::clamp(settings.colours, 1, settings.reserved ? 255 : 256);
    const float strength = std::clamp(settings.dither, 0.0f, 1.0f);

    const std::uint32_t skip = settings.reserved ? (*settings.reserved & 0xFFFFFFu) : 0xFFFFFFFFu;
    bool exact = false;
    const std::vector<Sample> samples = collectSamples(rgb, skip, exact);

    std::vector<Colour> palette;
    if (exact && samples.size() <= static_cast<size_t>(wanted)) {
        // Few enough colours: the palette is the picture's own colours.
        for (const Sample &sample : samples)
            palette.push_back(sample.c);
    } else {
        exact = false;
        palette = WuPalette(samples).palette(wanted);
        refine(palette, samples, wanted);
        palette = roundedPalette(palette, settings.reserved);
    }

    const int reservedIndex = static_cast<int>(palette.size());
    QImage out(rgb.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return {};
    mapPixels(rgb, palette, exact ? 0.0f : strength, settings.reserved, reservedIndex, out);

    // The colour table: the entries in use, in palette order, then the
    // reserved colour.
    std::array<std::uint32_t, 257> used{};
    for (int y = 0; y < out.height(); ++y) {
        const std::uint8_t *row = out.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            ++used[row[x]];
    }
    std::array<std::uint8_t, 256> renumber{};
    QList<QRgb> table;
    for (int i = 0; i < reservedIndex; ++i)
        if (used[static_cast<size_t>(i)] > 0) {
            renumber[static_cast<size_t>(i)] = static_cast<std::uint8_t>(table.size());
            const Colour &c = palette[static_cast<size_t>(i)];
            table.append(qRgb(toByte(c.r), toByte(c.g), toByte(c.b)));
        }
    if (settings.reserved && used[static_cast<size_t>(reservedIndex)] > 0) {
        renumber[static_cast<size_t>(reservedIndex)] = static_cast<std::uint8_t>(table.size());
        table.append(*settings.reserved | 0xFF000000u);
    }
    for (int y = 0; y < out.height(); ++y) {
        std::uint8_t *row = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            row[x] = renumber[row[x]];
    }
    out.setColorTable(table);
    return out;
}

} // namespace plexory
