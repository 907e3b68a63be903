#include "imaging/octree_palette.h"

#include "imaging/dib_section.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace plexory {

namespace {

int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

struct Rgb {
    int r, g, b;
};

constexpr Rgb kEgaLow[8] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                            {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
constexpr Rgb kEgaHigh[8] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Octree colour quantisation. Nodes live in a table indexed from 1 (the
// root); freed nodes are kept on a free list and handed out again first.
// Interior nodes are put on a reducible list per level the first time a
// colour passes through them; a reduction merges the children of the most
// recently listed node of the deepest non-empty list.
class Octree {
public:
    Octree(int levels, float rWeight, float gWeight, float bWeight)
        : m_levels(levels)
    {
        resizeTable();
        makePath(m_path[0], rWeight, 0);
        makePath(m_path[1], gWeight, 1);
        makePath(m_path[2], bWeight, 2);
    }

    void add(int r, int g, int b)
    {
        const std::uint32_t colour = static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
        int leaf = colour == m_lastColour ? m_lastLeaf : 0;
        if (leaf == 0)
            leaf = descend(r, g, b);
        Sums &sums = m_sums[static_cast<size_t>(leaf)];
        if (sums.count == 0)
            ++m_leafCount;
        ++sums.count;
        sums.r += r;
        sums.g += g;
        sums.b += b;
        m_lastColour = colour;
        m_lastLeaf = leaf;
    }

    // Merges the children of one node into it; false when no node is left
    // to merge.
    bool reduce()
    {
        int level = m_levels;
        while (level >= 1 && m_reducible[level] == 0)
            --level;
        if (level < 1)
            return false;
        m_lastLeaf = 0; // the tree changes shape
        const int node = m_reducible[level];
        Node &n = m_table[static_cast<size_t>(node)];
        m_reducible[level] = n.next;
        Sums total;
        for (int &child : n.child) {
            if (child == 0)
                continue;
            const Sums &c = m_sums[static_cast<size_t>(child)];
            total.r += c.r;
            total.g += c.g;
            total.b += c.b;
            total.count += c.count;
            freeNode(child);
            --m_leafCount;
            child = 0;
        }
        n.leaf = true;
        m_sums[static_cast<size_t>(node)] = total;
        ++m_leafCount;
        return true;
    }

    int leafCount() const { return m_leafCount; }

    // Calls f(r, g, b) with the rounded mean colour of every leaf, in table
    // order.
    template <typename F>
    void forEachLeaf(F f) const
    {
        for (size_t i = 1; i < m_table.size(); ++i) {
            const Sums &n = m_sums[i];
            if (!m_table[i].leaf || n.count == 0)
                continue;
            const double count = static_cast<double>(n.count);
            f(roundHalfEven(static_cast<double>(n.r) / count), roundHalfEven(static_cast<double>(n.g) / count),
              roundHalfEven(static_cast<double>(n.b) / count));
        }
    }

private:
    // What a colour's descent reads, kept apart from the sums so that more
    // nodes share a cache line.
    struct Node {
        int child[8] = {};
        int next = 0;
        bool leaf = false;
        bool listed = false;
    };
    // 64-bit sums: no overflow however many pixels one leaf collects.
    struct Sums {
        long long r = 0, g = 0, b = 0, count = 0;
    };

    // The leaf of the colour, making the nodes on its way that do not exist
    // yet and listing interior nodes the first time a colour passes.
    int descend(int r, int g, int b)
    {
        const std::uint32_t path = m_path[0][r] | m_path[1][g] | m_path[2][b];
        int node = 1;
        for (int level = 1;; ++level) {
            const int index = static_cast<int>((path >> (4 * (level - 1))) & 7u);
            int child = m_table[static_cast<size_t>(node)].child[index];
            if (child == 0) {
                child = newNode(); // may grow the table
                m_table[static_cast<size_t>(node)].child[index] = child;
                Node &c = m_table[static_cast<size_t>(child)];
                c.listed = false;
                c.next = 0;
                c.leaf = level == m_levels;
                m_sums[static_cast<size_t>(child)] = Sums{};
            }
            Node &c = m_table[static_cast<size_t>(child)];
            if (c.leaf)
                return child;
            if (!c.listed) {
                c.next = m_reducible[level];
                m_reducible[level] = child;
                c.listed = true;
            }
            node = child;
        }
    }

    // For every component value, its bit at each level L placed at bit
    // 4 * (L - 1) + shift (red 0, green 1, blue 2): halving the range
    // [min, max] around its rounded middle, the weighted value above the
    // middle taking bit 1.
    void makePath(std::uint32_t *path, float weight, int shift) const
    {
        for (int c = 0; c < 256; ++c) {
            const float weighted = static_cast<float>(c) * weight;
            int lo = 0, hi = 255;
            std::uint32_t bits = 0;
            for (int level = 1; level <= m_levels; ++level) {
                // lo / 2 + hi / 2 rounded half to even, in integers.
                const int half = (lo + hi) >> 1;
                const int mid = ((lo + hi) & 1) && (half & 1) ? half + 1 : half;
                if (static_cast<double>(weighted) > mid) {
                    bits |= 1u << (4 * (level - 1) + shift);
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            path[c] = bits;
        }
    }

    void resizeTable()
    {
        m_table.resize(static_cast<size_t>(m_tableSize) + 1);
        m_sums.resize(m_table.size());
    }

    int newNode()
    {
        if (m_freeHead != 0) {
            const int node = m_freeHead;
            Node &n = m_table[static_cast<size_t>(node)];
            m_freeHead = n.next;
            std::fill(std::begin(n.child), std::end(n.child), 0);
            ++m_nodeCount;
            return node;
        }
        ++m_nodeCount;
        if (m_tableSize < m_nodeCount) {
            m_tableSize = roundHalfEven(m_nodeCount * 1.1);
            resizeTable();
        }
        return m_nodeCount;
    }

    void freeNode(int node)
    {
        Node &n = m_table[static_cast<size_t>(node)];
        n.next = m_freeHead;
        m_freeHead = node;
        n.leaf = false;
        n.listed = false;
        --m_nodeCount;
    }

    int m_levels;
    std::vector<Node> m_table; // index 0 unused
    std::vector<Sums> m_sums;  // beside the table, same indices
    int m_tableSize = 50;
    int m_nodeCount = 1;
    int m_freeHead = 0;
    int m_leafCount = 0;
    int m_reducible[9] = {}; // levels 1 to 8
    std::uint32_t m_path[3][256] = {};
    // The last colour added and its leaf, valid until the next reduction:
    // runs of one colour skip the descent.
    std::uint32_t m_lastColour = 0xFFFFFFFFu;
    int m_lastLeaf = 0;
};

} // namespace

OctreePalette::OctreePalette() = default;

void OctreePalette::Initialize(int InitialEntries)
{
    Destroy();
    m_count = std::clamp(InitialEntries, 0, 256);
}

void OctreePalette::Destroy()
{
    m_count = 0;
    m_entries.fill(0);
    m_logicalCount = 0;
}

void OctreePalette::setEntries(int New_Entries) { m_count = std::clamp(New_Entries, 0, 256); }

void OctreePalette::setEntry(int index, int r, int g, int b)
{
    m_entries[static_cast<size_t>(4 * index)] = static_cast<std::uint8_t>(b);
    m_entries[static_cast<size_t>(4 * index + 1)] = static_cast<std::uint8_t>(g);
    m_entries[static_cast<size_t>(4 * index + 2)] = static_cast<std::uint8_t>(r);
    m_entries[static_cast<size_t>(4 * index + 3)] = 0;
}

void OctreePalette::BuildLogicalPalette()
{
    m_logicalCount = m_count;
    for (int i = 0; i < m_logicalCount; ++i) {
        m_logicalR[static_cast<size_t>(i)] = rgbR(static_cast<std::uint8_t>(i));
        m_logicalG[static_cast<size_t>(i)] = rgbG(static_cast<std::uint8_t>(i));
        m_logicalB[static_cast<size_t>(i)] = rgbB(static_cast<std::uint8_t>(i));
    }
    std::array<int, 256> order{};
    std::iota(order.begin(), order.begin() + m_logicalCount, 0);
    std::stable_sort(order.begin(), order.begin() + m_logicalCount,
                     [this](int a, int b) { return m_logicalR[static_cast<size_t>(a)] < m_logicalR[static_cast<size_t>(b)]; });
    for (int i = 0; i < m_logicalCount; ++i) {
        m_byRed[static_cast<size_t>(i)] = static_cast<std::uint8_t>(order[static_cast<size_t>(i)]);
        m_redSorted[static_cast<size_t>(i)] = m_logicalR[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
}

int OctreePalette::ClosestIndex(std::uint8_t r, std::uint8_t G, std::uint8_t b) const
{
    if (m_logicalCount <= 0)
        return -1;
    // Walk outward from the first entry whose red is >= r; once the red
    // difference alone exceeds the best distance, nothing further on that
    // side can be as close.
    const int n = m_logicalCount;
    const int start = static_cast<int>(std::lower_bound(m_redSorted.begin(), m_redSorted.begin() + n, r) -
                                       m_redSorted.begin());
    int best = INT_MAX, bestIndex = 256;
    auto consider = [&](int k) {
        const int i = m_byRed[static_cast<size_t>(k)];
        const int dr = m_redSorted[static_cast<size_t>(k)] - r;
        const int dg = m_logicalG[static_cast<size_t>(i)] - G;
        const int db = m_logicalB[static_cast<size_t>(i)] - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best || (d == best && i < bestIndex)) {
            best = d;
            bestIndex = i;
        }
    };
    for (int k = start; k < n; ++k) {
        const int dr = m_redSorted[static_cast<size_t>(k)] - r;
        if (dr * dr > best)
            break;
        consider(k);
    }
    for (int k = start - 1; k >= 0; --k) {
        const int dr = r - m_redSorted[static_cast<size_t>(k)];
        if (dr * dr > best)
            break;
        consider(k);
    }
    return bestIndex;
}

bool OctreePalette::ClosestColor(std::uint8_t r, std::uint8_t G, std::uint8_t b, std::uint8_t &cR, std::uint8_t &cG,
                            std::uint8_t &cb) const
{
    const int i = ClosestIndex(r, G, b);
    if (i < 0)
        return false;
    cR = m_logicalR[static_cast<size_t>(i)];
    cG = m_logicalG[static_cast<size_t>(i)];
    cb = m_logicalB[static_cast<size_t>(i)];
    return true;
}

namespace {

// The grid search below is plain vector work; where the compiler can, it
// is also built for AVX2 and the processor picks the build at load time.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define PLEXORY_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PLEXORY_VECTOR_CLONES
#endif

// One row of the grid search: colours that entry e brings strictly closer
// take it. Returns the row's largest distance afterwards. A fixed length
// (N > 0) lets the compiler keep the row in vector registers.
template <int N>
inline std::int32_t updateRow(int length, std::int32_t base, const std::int32_t *red, std::int32_t e,
                              std::int32_t *bestRow, std::int32_t *indexRow)
{
    const int n = N > 0 ? N : length;
    std::int32_t worst = 0;
    for (int r = 0; r < n; ++r) {
        const std::int32_t d = base + red[r];
        const bool closer = d < bestRow[r];
        bestRow[r] = closer ? d : bestRow[r];
        indexRow[r] = closer ? e : indexRow[r];
        worst = std::max(worst, bestRow[r]);
    }
    return worst;
}

// Entry by entry, in index order, each grid colour keeps the entry of the
// smallest distance so far; a later entry replaces it only when strictly
// closer, so ties go to the lowest index. The squared distance splits into
// red, green and blue parts, so a row of colours along red costs one
// addition per colour, and a row that the entry cannot improve anywhere
// (its nearest colour in the row is no closer than the row's worst distance
// so far) is skipped.
PLEXORY_VECTOR_CLONES
void gridSearch(int count, const std::uint8_t *R, const std::uint8_t *G, const std::uint8_t *B, int levels, int step,
                std::uint8_t *out)
{
    const size_t n = static_cast<size_t>(levels), rows = n * n;
    std::vector<std::int32_t> best(rows * n, INT32_MAX), index(rows * n, 0), rowWorst(rows, INT32_MAX);
    std::vector<std::int32_t> dr2(n), dg2(n), db2(n);

    for (int e = 0; e < count; ++e) {
        std::int32_t nearestRed = INT32_MAX;
        for (size_t l = 0; l < n; ++l) {
            const int v = step * static_cast<int>(l);
            dr2[l] = (R[e] - v) * (R[e] - v);
            dg2[l] = (G[e] - v) * (G[e] - v);
            db2[l] = (B[e] - v) * (B[e] - v);
            nearestRed = std::min(nearestRed, dr2[l]);
        }
        for (size_t b = 0; b < n; ++b)
            for (size_t g = 0; g < n; ++g) {
                const size_t row = b * n + g;
                const std::int32_t base = db2[b] + dg2[g];
                if (base + nearestRed >= rowWorst[row])
                    continue;
                std::int32_t *bestRow = best.data() + row * n;
                std::int32_t *indexRow = index.data() + row * n;
                rowWorst[row] = levels == 16 ? updateRow<16>(16, base, dr2.data(), e, bestRow, indexRow)
                                             : updateRow<0>(levels, base, dr2.data(), e, bestRow, indexRow);
            }
    }
    for (size_t i = 0; i < index.size(); ++i)
        out[i] = static_cast<std::uint8_t>(index[i]);
}

} // namespace

bool OctreePalette::ClosestIndexGrid(int levels, int step, std::uint8_t *out) const
{
    if (m_logicalCount <= 0 || levels < 1 || step < 0 || static_cast<long long>(step) * (levels - 1) > 255)
        return false;
    gridSearch(m_logicalCount, m_logicalR.data(), m_logicalG.data(), m_logicalB.data(), levels, step, out);
    return true;
}

bool OctreePalette::IsGreyScale() const
{
    if (m_count <= 0)
        return false;
    for (int i = 0; i < m_count; ++i) {
        const std::uint8_t *e = m_entries.data() + 4 * i;
        if (e[0] != e[1] || e[1] != e[2])
            return false;
    }
    return true;
}

bool OctreePalette::CreateGreyScale(int GreyLevels)
{
    int step;
    switch (GreyLevels) {
    case 0: step = 255; break;
    case 1: step = 17; break;
    case 2: step = 1; break;
    default: return false;
    }
    Initialize(0);
    const int last = 255 / step;
    for (int i = 0; i <= last; ++i)
        setEntry(i, i * step, i * step, i * step);
    m_count = last + 1;
    BuildLogicalPalette();
    return true;
}

void OctreePalette::CreateEGA()
{
    Initialize(0);
    m_count = 16;
    for (int i = 0; i < 8; ++i) {
        setEntry(i, kEgaLow[i].r, kEgaLow[i].g, kEgaLow[i].b);
        setEntry(8 + i, kEgaHigh[i].r, kEgaHigh[i].g, kEgaHigh[i].b);
    }
    BuildLogicalPalette();
}

bool OctreePalette::CreateHalftone(int HalftoneLevels)
{
    static constexpr int kSteps[] = {256, 128, 85, 64, 51};
    if (HalftoneLevels < 0 || HalftoneLevels > 4)
        return false;
    const int step = kSteps[HalftoneLevels];
    Initialize(0);
    int n = 0;
    for (int b = 0; b <= 256; b += step)
        for (int g = 0; g <= 256; g += step)
            for (int r = 0; r <= 256; r += step)
                setEntry(n++, std::min(r, 255), std::min(g, 255), std::min(b, 255));
    m_count = n;
    BuildLogicalPalette();
    return true;
}

void OctreePalette::CreateWebsafe()
{
    Initialize(0);
    m_count = 256;
    for (int i = 0; i < 8; ++i) {
        setEntry(i, kEgaLow[i].r, kEgaLow[i].g, kEgaLow[i].b);
        setEntry(248 + i, kEgaHigh[i].r, kEgaHigh[i].g, kEgaHigh[i].b);
    }
    int n = 8;
    for (int b = 0; b <= 255; b += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int r = 0; r <= 255; r += 51) {
                // Black, white, the primaries and the secondaries are in the
                // EGA sets already: each of their components is 0 or 255.
                const bool extreme = (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
                if (!extreme)
                    setEntry(n++, r, g, b);
            }
    // n is 216 here; entry 216 stays black.
    for (int i = 0; i < 31; ++i)
        setEntry(217 + i, 8 * (i + 1), 8 * (i + 1), 8 * (i + 1));
    BuildLogicalPalette();
}

bool OctreePalette::CreateOptimal(const DibSection &bitmap32, int nColors, int nLevels, float RWeight, float GWeight,
                             float BWeight)
{
    if (!bitmap32.hDIB() || bitmap32.BPP() != 32 || nLevels < 1 || nLevels > 8)
        return false;
    const int limit = std::min(nColors, 256);

    Octree tree(nLevels, RWeight, GWeight, BWeight);
    const std::uint8_t *bits = bitmap32.lpBits();
    const int width = bitmap32.Width(), height = bitmap32.Height(), stride = bitmap32.BytesPerScanline();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t *p = bits + static_cast<std::ptrdiff_t>(row) * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            tree.add(p[2], p[1], p[0]);
            while (tree.leafCount() > limit)
                if (!tree.reduce())
                    break;
        }
    }

    Initialize(0);
    int n = 0;
    tree.forEachLeaf([&](int r, int g, int b) {
        if (n < 256)
            setEntry(n++, r, g, b);
    });
    m_count = n;
    BuildLogicalPalette();
    return true;
}

} // namespace plexory
