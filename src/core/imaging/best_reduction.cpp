#include "imaging/best_reduction.h"

#include "util/parallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// a search for every pass.
constexpr int kRefineNeighbours = 32;
// Rounds of adding entries where the error is largest (see refine).
constexpr int kGrowRounds = 4;
// From this many pixels on, gathering the samples and mapping the pixels
// run in two halves on two threads (see collectSamples, mapPixels).
constexpr long long kTwoThreadPixels = 160000;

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

// Runs work(0, first, middle) and work(1, middle, last), on two cores when
// `worthIt` and there are two; returns once both are done. The work must
// not depend on which thread does it.
template <typename Index, typename Work>
void inTwo(bool worthIt, Index first, Index middle, Index last, const Work &work)
{
    const auto half = [&](int part) { work(part, part == 0 ? first : middle, part == 0 ? middle : last); };
    if (worthIt) {
        forEachOnAllCores(2, [&half](std::size_t part) { half(static_cast<int>(part)); });
        return;
    }
    half(0);
    half(1);
}

// The `count` smallest of `keys` (all different, `count` at most their
// number), in increasing order, into `out`. A sorted sample of the keys gives
// a bound that leaves few more than `count` to select from, which costs
// less than a selection among all of them.
void smallestSorted(const std::vector<std::uint64_t> &keys, size_t count, std::vector<std::uint64_t> &out)
{
    const size_t n = keys.size();
    out.resize(n);
    const auto select = [&](size_t m) {
        if (count > 0 && count < m)
            std::nth_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count - 1),
                             out.begin() + static_cast<std::ptrdiff_t>(m));
        std::sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count));
    };
    constexpr size_t kSampled = 32;
    if (n >= 4 * count && n >= 2 * kSampled) {
        std::array<std::uint64_t, kSampled> sample;
        const size_t stride = n / kSampled;
        for (size_t s = 0; s < kSampled; ++s)
            sample[s] = keys[s * stride];
        std::sort(sample.begin(), sample.end());
        // The sample's j-th smallest has about (j + 1) n / kSampled keys up
        // to it; the first bound tried aims at one and a half times `count`.
        for (size_t j = std::min(kSampled - 1, 3 * count * kSampled / (2 * n)); j < kSampled; j += 4) {
            const std::uint64_t bound = sample[j];
            size_t m = 0;
            for (const std::uint64_t key : keys) {
                out[m] = key;
                m += key <= bound ? 1 : 0;
            }
            if (m >= count) {
                select(m);
                return;
            }
        }
    }
    std::copy(keys.begin(), keys.end(), out.begin());
    select(n);
}

// Nearest palette entry by Euclidean distance. Every entry keeps its
// nearest other entries sorted by their distance to it; a search starts at a
// guess (the neighbouring pixel's answer, the sample's last entry) and looks
// only at entries closer to the guess than twice the guess's distance, as
// the triangle inequality allows (distances are kept squared). Should that
// reach past the kept neighbours, every entry is compared.
class NearestColour {
public:
    // Each entry keeps kRefineNeighbours neighbours. The set-up is shared
    // between two threads.
    explicit NearestColour(const std::vector<Colour> &palette)
        : m_palette(palette)
        , m_n(static_cast<int>(palette.size()))
        , m_kept(std::min(m_n - 1, kRefineNeighbours))
        , m_order(static_cast<size_t>(m_n) * static_cast<size_t>(std::max(m_kept, 0)))
        , m_distance(m_order.size())
    {
        inTwo(m_n >= 64, 0, m_n / 2, m_n, [this](int, int first, int last) { keepNeighbours(first, last); });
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
    // The kept neighbours of entries first to last - 1.
    void keepNeighbours(int first, int last)
    {
        std::vector<std::uint64_t> keyed(static_cast<size_t>(std::max(m_n - 1, 0))), nearest;
        for (int i = first; i < last; ++i) {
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
            smallestSorted(keyed, static_cast<size_t>(std::max(m_kept, 0)), nearest);
            const size_t base = static_cast<size_t>(i) * static_cast<size_t>(m_kept);
            for (int n = 0; n < m_kept; ++n) {
                const std::uint64_t key = nearest[static_cast<size_t>(n)];
                m_order[base + static_cast<size_t>(n)] = static_cast<std::uint16_t>(key & 0xFFFF);
                m_distance[base + static_cast<size_t>(n)] = std::bit_cast<float>(static_cast<std::uint32_t>(key >> 16));
            }
        }
    }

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
    const long long pixels = static_cast<long long>(width) * height;
    const int rowStep = static_cast<int>(std::max<long long>(1, (pixels >> 24) + 1));
    // The two halves of the rows into two grids (on two threads for a
    // large picture), then added up.
    std::array<std::vector<Cell>, 2> grids;
    const int middle = height / 2 / rowStep * rowStep;
    inTwo(pixels >= kTwoThreadPixels, 0, middle, height, [&](int part, int y0, int y1) {
        std::vector<Cell> &cells = grids[static_cast<size_t>(part)];
        cells.assign(size_t{1} << 15, Cell{0, 0, 0, 0});
        for (int y = y0; y < y1; y += rowStep) {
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
    });
    std::vector<Cell> &cells = grids[0];
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].n += grids[1][i].n;
        cells[i].r += grids[1][i].r;
        cells[i].g += grids[1][i].g;
        cells[i].b += grids[1][i].b;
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
    // Components as float or int, 0 to 255.
    template <typename T>
    int guess(T r, T g, T b, int fallback) const
    {
        const std::uint16_t e = m_last[cell(r, g, b)];
        return e == kNone ? fallback : e;
    }
    template <typename T>
    void remember(T r, T g, T b, int entry)
    {
        m_last[cell(r, g, b)] = static_cast<std::uint16_t>(entry);
    }

private:
    static constexpr std::uint16_t kNone = 0xFFFF;
    template <typename T>
    static size_t cell(T r, T g, T b)
    {
        return (static_cast<size_t>(r) >> 3 << 10) | (static_cast<size_t>(g) >> 3 << 5) | (static_cast<size_t>(b) >> 3);
    }
    std::vector<std::uint16_t> m_last = std::vector<std::uint16_t>(32768, kNone);
};

// Exact nearest palette entry for whole-number colours, for the mapping of
// the pixels. Every entry keeps its 32 nearest other entries in two groups
// of 16; a search starts at a guess and compares the guess's first group at
// once, the second group only when an entry beyond the first could be
// nearer than the guess (closer to the guess than twice the guess's
// distance), and so on from a nearer entry found on the way (see
// findFarther). The comparisons run four at a time on SSE2. Among entries
// at the same distance the guess wins, else the one nearest to it: on
// smooth pictures, whose colours often lie halfway between entries, keeping
// close to the guess keeps the diffused error's pattern even. The palette
// must hold whole numbers.
class PixelSearch {
public:
    explicit PixelSearch(const std::vector<Colour> &palette)
        : m_n(static_cast<int>(palette.size()))
    {
        for (const Colour &c : palette)
            for (float v : {c.r, c.g, c.b})
                m_colour.push_back(static_cast<std::int16_t>(v));
        std::vector<int> all(static_cast<size_t>(m_n));
        for (int i = 0; i < m_n; ++i)
            all[static_cast<size_t>(i)] = i;
        m_all = groupsOf(all, 0, kLastRank);

        m_near.resize(static_cast<size_t>(m_n) * kGroups);
        m_beyond.resize(static_cast<size_t>(m_n) * 2);
        inTwo(m_n >= 64, 0, m_n / 2, m_n, [this](int, int first, int last) { keepNeighbours(first, last); });
    }

    int find(int r, int g, int b, int guess) const
    {
        const std::int16_t *c = colour(guess);
        const int dr = r - c[0], dg = g - c[1], db = b - c[2];
        const int d = dr * dr + dg * dg + db * db;
        const Colour4 colour = colour4(r, g, b);
        const Keys best = lower(nearestOfFour(&m_near[static_cast<size_t>(guess) * kGroups], colour),
                                single(static_cast<std::uint32_t>(d) << kDistanceShift |
                                       static_cast<std::uint32_t>(guess)));
        if (m_beyond[2 * static_cast<size_t>(guess)] > 4 * d)
            return entryOf(best);
        return findFarther(colour, best, guess, 4 * d);
    }

    // The red, green and blue of entry `e`.
    const std::int16_t *colour(int e) const { return &m_colour[3 * static_cast<size_t>(e)]; }

private:
    static constexpr int kNear = 32, kGroups = kNear / 4;
    static constexpr int kFar = 0x7FFFFFFF;
    static constexpr int kDistanceShift = 14, kLastRank = 63;
    static constexpr std::uint32_t kBias = 0x80000000u;
    // Four palette colours: red and green interleaved, blue beside a zero,
    // as the pairwise multiply-add takes them, and their entries.
    struct alignas(16) Group {
        std::int16_t rg[8];
        std::int16_t b0[8];
        std::int32_t entry[4];
    };

    // The neighbour groups of entries first to last - 1.
    void keepNeighbours(int first, int last)
    {
        std::vector<std::uint64_t> keyed, nearest;
        std::vector<int> order;
        for (int i = first; i < last; ++i) {
            keyed.clear();
            for (int j = 0; j < m_n; ++j)
                if (j != i)
                    keyed.push_back(static_cast<std::uint64_t>(distance(i, j)) << 16 | static_cast<std::uint64_t>(j));
            // The kNear nearest, and the next one beyond them.
            const size_t kept = std::min(keyed.size(), static_cast<size_t>(kNear));
            smallestSorted(keyed, std::min(keyed.size(), static_cast<size_t>(kNear + 1)), nearest);
            order.clear();
            for (size_t k = 0; k < kept; ++k)
                order.push_back(static_cast<int>(nearest[k] & 0xFFFF));
            const std::vector<Group> near = groupsOf(order, i, 0, kNear);
            std::copy(near.begin(), near.end(), m_near.begin() + static_cast<std::ptrdiff_t>(i) * kGroups);
            // The squared distances of the 17th and the 33rd nearest: the
            // nearest of the entries not compared so far.
            const auto beyond = [&](size_t rank) {
                return rank < keyed.size() ? static_cast<int>(nearest[rank] >> 16) : kFar;
            };
            m_beyond[2 * static_cast<size_t>(i)] = beyond(kNear / 2);
            m_beyond[2 * static_cast<size_t>(i) + 1] = beyond(kNear);
        }
    }

    int distance(int i, int j) const
    {
        const std::int16_t *a = colour(i), *b = colour(j);
        const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return dr * dr + dg * dg + db * db;
    }

    // `entries` in groups of four, filled up to `size` (at least the entries'
    // count, rounded up to four) with `filler`, which changes no answer. The
    // entries rank 1, 2, ... in the order given, or all `rank` if given.
    std::vector<Group> groupsOf(const std::vector<int> &entries, int filler, int rank = 0, size_t size = 0) const
    {
        const size_t count = (std::max(size, entries.size()) + 3) / 4 * 4;
        std::vector<Group> groups(count / 4);
        for (size_t k = 0; k < count; ++k) {
            const int e = k < entries.size() ? entries[k] : filler;
            const std::int16_t *c = colour(e);
            Group &g = groups[k / 4];
            const size_t lane = k % 4;
            g.rg[2 * lane] = c[0];
            g.rg[2 * lane + 1] = c[1];
            g.b0[2 * lane] = c[2];
            g.b0[2 * lane + 1] = 0;
            const auto r = static_cast<std::uint32_t>(rank > 0 ? rank : std::min(static_cast<int>(k) + 1, kLastRank));
            g.entry[lane] = static_cast<std::int32_t>((r << 8 | static_cast<std::uint32_t>(e)) ^ kBias);
        }
        return groups;
    }

    // Keys of four comparisons: the squared distance (below 2^18) above the
    // rank (6 bits) and the entry number, so that the smallest key is the
    // nearest entry, among equals the guess (rank 0), else the one nearest
    // the guess. Keys are compared as unsigned numbers: SSE2 compares signed
    // ones, so the keys there carry the top bit flipped (kBias), which the
    // entry words hold already.
#if defined(__SSE2__)
    struct Colour4 {
        __m128i rg, b0;
    };
    using Keys = __m128i;
    static Colour4 colour4(int r, int g, int b) { return {_mm_set1_epi32(r | g << 16), _mm_set1_epi32(b)}; }
    static Keys keys(const Group &group, const Colour4 &c)
    {
        const __m128i drg = _mm_sub_epi16(c.rg, _mm_load_si128(reinterpret_cast<const __m128i *>(group.rg)));
        const __m128i db = _mm_sub_epi16(c.b0, _mm_load_si128(reinterpret_cast<const __m128i *>(group.b0)));
        const __m128i d = _mm_add_epi32(_mm_madd_epi16(drg, drg), _mm_madd_epi16(db, db));
        return _mm_xor_si128(_mm_slli_epi32(d, kDistanceShift),
                             _mm_load_si128(reinterpret_cast<const __m128i *>(group.entry)));
    }
    static Keys single(std::uint32_t key) { return _mm_set1_epi32(static_cast<int>(key ^ kBias)); }
    static Keys lower(Keys a, Keys b)
    {
        const __m128i less = _mm_cmplt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
    }
    static std::uint32_t lowest(Keys k)
    {
        k = lower(k, _mm_shuffle_epi32(k, _MM_SHUFFLE(1, 0, 3, 2)));
        k = lower(k, _mm_shuffle_epi32(k, _MM_SHUFFLE(2, 3, 0, 1)));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(k)) ^ kBias;
    }
#else
    struct Colour4 {
        int r, g, b;
    };
    using Keys = std::uint32_t;
    static Colour4 colour4(int r, int g, int b) { return {r, g, b}; }
    static Keys keys(const Group &group, const Colour4 &c)
    {
        Keys best = 0xFFFFFFFFu;
        for (int lane = 0; lane < 4; ++lane) {
            const int dr = c.r - group.rg[2 * lane], dg = c.g - group.rg[2 * lane + 1], db = c.b - group.b0[2 * lane];
            const auto d = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
            best = std::min(best, (d << kDistanceShift) | (static_cast<std::uint32_t>(group.entry[lane]) ^ kBias));
        }
        return best;
    }
    static Keys single(std::uint32_t key) { return key; }
    static Keys lower(Keys a, Keys b) { return std::min(a, b); }
    static std::uint32_t lowest(Keys k) { return k; }
#endif

    // The search past the guess's first group of neighbours: its second
    // group; then, while the nearest entry found so far is another one, the
    // same search from that entry, which reaches less far; every entry when
    // none of that settles it.
    [[gnu::noinline]] int findFarther(const Colour4 &colour, Keys best, int guess, int reach) const
    {
        while (true) {
            best = lower(best, nearestOfFour(&m_near[static_cast<size_t>(guess) * kGroups + 4], colour));
            if (m_beyond[2 * static_cast<size_t>(guess) + 1] > reach)
                return entryOf(best);
            const std::uint32_t key = lowest(best);
            if (static_cast<int>(key & 0xFF) == guess)
                break;
            guess = static_cast<int>(key & 0xFF);
            reach = 4 * static_cast<int>(key >> kDistanceShift);
            best = lower(best, nearestOfFour(&m_near[static_cast<size_t>(guess) * kGroups], colour));
            if (m_beyond[2 * static_cast<size_t>(guess)] > reach)
                return entryOf(best);
        }
        for (const Group &group : m_all)
            best = lower(best, keys(group, colour));
        return entryOf(best);
    }

    // The nearest of four groups (sixteen entries), lane by lane.
    static Keys nearestOfFour(const Group *groups, const Colour4 &colour)
    {
        return lower(lower(keys(groups[0], colour), keys(groups[1], colour)),
                     lower(keys(groups[2], colour), keys(groups[3], colour)));
    }
    static int entryOf(Keys best) { return static_cast<int>(lowest(best) & 0xFF); }

    int m_n;
    std::vector<std::int16_t> m_colour; // red, green, blue of each entry
    std::vector<Group> m_all;           // every entry
    std::vector<Group> m_near;          // kGroups per entry, nearest first
    std::vector<int> m_beyond;          // two per entry, see the constructor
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
    // The samples in two halves, each gathered into its own clusters (on
    // two threads when there are enough of them), then added up.
    const size_t half = samples.size() / 2;
    const bool twoThreads = samples.size() >= 1024;
    std::array<std::vector<Cluster>, 2> parts;
    std::vector<Cluster> clusters;
    // The first pass has no earlier answers to start from.
    std::array<GuessCache, 2> first;
    bool guessed = false;
    for (int round = 0; round < kGrowRounds; ++round) {
        for (int pass = 0; pass < kRefinePasses; ++pass) {
            const NearestColour nearest(palette);
            inTwo(twoThreads, size_t{0}, half, samples.size(), [&](int part, size_t begin, size_t end) {
                std::vector<Cluster> &own = parts[static_cast<size_t>(part)];
                GuessCache &guesses = first[static_cast<size_t>(part)];
                own.assign(palette.size(), Cluster{0, 0, 0, 0, 0, -1.0f, 0});
                for (size_t i = begin; i < end; ++i) {
                    const Sample &s = samples[i];
                    int e;
                    if (!guessed) {
                        e = nearest.find(s.c.r, s.c.g, s.c.b,
                                         guesses.guess(s.c.r, s.c.g, s.c.b, i > begin ? entry[i - 1] : 0));
                        guesses.remember(s.c.r, s.c.g, s.c.b, e);
                    } else {
                        e = nearest.find(s.c.r, s.c.g, s.c.b, entry[i]);
                    }
                    entry[i] = static_cast<std::uint16_t>(e);
                    Cluster &c = own[static_cast<size_t>(e)];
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
            });
            guessed = true;
            clusters = parts[0];
            for (size_t k = 0; k < clusters.size(); ++k) {
                Cluster &c = clusters[k];
                const Cluster &o = parts[1][k];
                c.weight += o.weight;
                c.r += o.r;
                c.g += o.g;
                c.b += o.b;
                c.error += o.error;
                if (o.farthest > c.farthest) {
                    c.farthest = o.farthest;
                    c.farthestSample = o.farthestSample;
                }
            }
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

// What the mapping of the pixels works from and writes to.
struct Mapping {
    const QImage &rgb;
    const PixelSearch &nearest;
    int strength256;          // share of the error passed on, in 256ths
    std::uint32_t skip;       // the reserved colour (0xRRGGBB), or above 0xFFFFFF
    int reservedIndex;        // what pixels of `skip` take
    std::uint8_t *out;        // the 8-bit rows
    qsizetype outStride;
};

// Maps rows y0 to y1 - 1, each pixel its nearest entry.
void mapNearest(const Mapping &m, int y0, int y1)
{
    GuessCache guesses;
    const int width = m.rgb.width();
    int entry = 0;
    for (int y = y0; y < y1; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(m.rgb.constScanLine(y));
        std::uint8_t *dst = m.out + static_cast<qsizetype>(y) * m.outStride;
        std::uint32_t last = 0xFFFFFFFFu;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t k = src[x] & 0xFFFFFFu;
            if (k == m.skip) {
                dst[x] = static_cast<std::uint8_t>(m.reservedIndex);
                continue;
            }
            if (k != last) {
                const int r = static_cast<int>(k >> 16), g = static_cast<int>((k >> 8) & 0xFF),
                          b = static_cast<int>(k & 0xFF);
                entry = m.nearest.find(r, g, b, guesses.guess(r, g, b, entry));
                guesses.remember(r, g, b, entry);
                last = k;
            }
            dst[x] = static_cast<std::uint8_t>(entry);
        }
    }
}

// Serpentine Floyd-Steinberg over a band of rows, one pixel at a time, so
// that two bands can be stepped side by side (see mapDiffused).
class DiffusedBand {
public:
    // Rows y0 to y1 - 1; y0 even, so that the band's rows go the same way
    // as those of another band starting on an even row.
    DiffusedBand(const Mapping &m, GuessCache &guesses, int y0, int y1)
        : m_m(m)
        , m_guesses(guesses)
        , m_width(m.rgb.width())
        , m_y(y0 - 1)
        , m_end(y1)
        , m_fromAbove(static_cast<size_t>(m_width + 2) * 3, 0)
        , m_toBelow(m_fromAbove.size(), 0)
    {
    }

    // Starts the band's next row; false once every row is done.
    bool nextRow()
    {
        if (m_inRow)
            finishRow();
        m_inRow = false;
        if (m_y + 1 >= m_end)
            return false;
        ++m_y;
        m_inRow = true;
        m_src = reinterpret_cast<const QRgb *>(m_m.rgb.constScanLine(m_y));
        m_dst = m_m.out + static_cast<qsizetype>(m_y) * m_m.outStride;
        m_dir = (m_y & 1) == 0 ? 1 : -1;
        m_x = m_dir > 0 ? 0 : m_width - 1;
        m_above = m_fromAbove.data() + static_cast<ptrdiff_t>(m_x + 1) * 3;
        m_below = m_toBelow.data() + static_cast<ptrdiff_t>(m_x + 1) * 3;
        for (int c = 0; c < 3; ++c)
            m_ahead[c] = m_behind[c] = m_under[c] = 0;
        return true;
    }

    // Maps the row's next pixel.
    void step()
    {
        int e[3] = {0, 0, 0};
        const std::uint32_t k = m_src[m_x] & 0xFFFFFFu;
        if (k == m_m.skip) {
            m_dst[m_x] = static_cast<std::uint8_t>(m_m.reservedIndex);
        } else {
            const int r = withError(k >> 16, m_above[0] + m_ahead[0]);
            const int g = withError((k >> 8) & 0xFF, m_above[1] + m_ahead[1]);
            const int b = withError(k & 0xFF, m_above[2] + m_ahead[2]);
            m_entry = m_m.nearest.find(r, g, b, m_guesses.guess(r, g, b, m_entry));
            m_guesses.remember(r, g, b, m_entry);
            m_dst[m_x] = static_cast<std::uint8_t>(m_entry);
            const std::int16_t *p = m_m.nearest.colour(m_entry);
            e[0] = (r - p[0]) * m_m.strength256;
            e[1] = (g - p[1]) * m_m.strength256;
            e[2] = (b - p[2]) * m_m.strength256;
        }
        for (int c = 0; c < 3; ++c) {
            m_ahead[c] = 7 * e[c];
            m_below[c - 3 * m_dir] = m_behind[c] + 3 * e[c];
            m_behind[c] = m_under[c] + 5 * e[c];
            m_under[c] = e[c];
        }
        m_x += m_dir;
        m_above += 3 * m_dir;
        m_below += 3 * m_dir;
    }

private:
    // Hands the error of the row just mapped to the next row.
    void finishRow()
    {
        for (int c = 0; c < 3; ++c) {
            m_below[c - 3 * m_dir] = m_behind[c];
            m_below[c] = m_under[c];
        }
        std::swap(m_fromAbove, m_toBelow);
    }

    static int withError(std::uint32_t c, int e)
    {
        return std::clamp(static_cast<int>(c) + ((e + 2048) >> 12), 0, 255);
    }

    const Mapping &m_m;
    GuessCache &m_guesses;
    const int m_width;
    int m_y, m_end;
    bool m_inRow = false;
    // Error in 1/4096ths (sixteenths of the spread times the strength in
    // 256ths), three components a pixel: what the row above passed to each
    // pixel of this row and what this row passes to the next, each with one
    // pixel of margin on either side.
    std::vector<int> m_fromAbove, m_toBelow;
    const QRgb *m_src = nullptr;
    std::uint8_t *m_dst = nullptr;
    int m_dir = 1, m_x = 0, m_entry = 0;
    const int *m_above = nullptr;
    int *m_below = nullptr;
    int m_ahead[3] = {};  // to the next pixel of the row
    int m_behind[3] = {}; // so far to the pixel below the last one
    int m_under[3] = {};  // so far to the pixel below this one
};

// Maps rows y0 to y1 - 1 with error diffusion, as two bands stepped side by
// side: each pixel's search waits on the one before it in its band, so two
// bands keep the processor busy. Pictures of one row are one band.
void mapDiffused(const Mapping &m, int y0, int y1)
{
    GuessCache guesses;
    const int middle = y0 + (y1 - y0 + 2) / 4 * 2;
    DiffusedBand first(m, guesses, y0, middle), second(m, guesses, middle, y1);
    const int width = m.rgb.width();
    while (true) {
        const bool one = first.nextRow(), two = second.nextRow();
        if (one && two) {
            for (int n = 0; n < width; ++n) {
                first.step();
                second.step();
            }
        } else if (one || two) {
            DiffusedBand &band = one ? first : second;
            for (int n = 0; n < width; ++n)
                band.step();
        } else {
            break;
        }
    }
}

// Maps every pixel of `rgb` into `out`. A large picture is mapped in two
// halves, the lower one on a second thread. The error diffusion starts
// afresh at the first row of every band, which depend only on the picture's
// height, whatever the number of cores, so the result is always the same.
void mapPixels(const QImage &rgb, const std::vector<Colour> &palette, float strength,
               std::optional<QRgb> reserved, int reservedIndex, QImage &out)
{
    const PixelSearch nearest(palette);
    const Mapping m{rgb, nearest, static_cast<int>(std::lround(strength * 256.0f)),
                    reserved ? (*reserved & 0xFFFFFFu) : 0xFFFFFFFFu, reservedIndex, out.bits(), out.bytesPerLine()};
    const auto part = [&](int y0, int y1) {
        if (m.strength256 > 0)
            mapDiffused(m, y0, y1);
        else
            mapNearest(m, y0, y1);
    };
    const int height = rgb.height();
    if (static_cast<long long>(rgb.width()) * height < kTwoThreadPixels || height < 4) {
        part(0, height);
        return;
    }
    const int middle = height / 4 * 2;
    inTwo(true, 0, middle, height, [&](int, int y0, int y1) { part(y0, y1); });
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
    const int width = out.width(), height = out.height();
    std::array<std::uint8_t, 256> used{};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = out.constScanLine(y);
        for (int x = 0; x < width; ++x)
            used[row[x]] = 1;
    }
    std::array<std::uint8_t, 256> renumber{};
    bool renumbered = false;
    QList<QRgb> table;
    for (int i = 0; i < reservedIndex; ++i)
        if (used[static_cast<size_t>(i)] > 0) {
            renumber[static_cast<size_t>(i)] = static_cast<std::uint8_t>(table.size());
            renumbered = renumbered || table.size() != i;
            const Colour &c = palette[static_cast<size_t>(i)];
            table.append(qRgb(toByte(c.r), toByte(c.g), toByte(c.b)));
        }
    if (settings.reserved && used[static_cast<size_t>(reservedIndex)] > 0) {
        renumber[static_cast<size_t>(reservedIndex)] = static_cast<std::uint8_t>(table.size());
        renumbered = renumbered || table.size() != reservedIndex;
        table.append(*settings.reserved | 0xFF000000u);
    }
    if (renumbered)
        for (int y = 0; y < height; ++y) {
            std::uint8_t *row = out.scanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = renumber[row[x]];
        }
    out.setColorTable(table);
    return out;
}

} // namespace plexory
