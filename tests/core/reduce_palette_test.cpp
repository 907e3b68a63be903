#include "imaging/dib_section.h"
#include "imaging/octree_palette.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using namespace plexory;

namespace {

using Rgb = std::tuple<int, int, int>;

std::vector<Rgb> entries(const OctreePalette &p)
{
    std::vector<Rgb> out;
    for (int i = 0; i < p.Entries(); ++i) {
        const auto e = static_cast<std::uint8_t>(i);
        out.emplace_back(p.rgbR(e), p.rgbG(e), p.rgbB(e));
    }
    return out;
}

Rgb entry(const OctreePalette &p, int i)
{
    const auto e = static_cast<std::uint8_t>(i);
    return {p.rgbR(e), p.rgbG(e), p.rgbB(e)};
}

// A 32-bit bitmap whose pixels, in memory order (bottom row first, each
// row from the left), are the given colours.
DibSection bitmapInMemoryOrder(const std::vector<Rgb> &pixels, int width)
{
    const int height = static_cast<int>((pixels.size() + static_cast<size_t>(width) - 1) / static_cast<size_t>(width));
    DibSection d;
    EXPECT_TRUE(d.Create(width, height, 32));
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::uint8_t *p = d.lpBits() + i / static_cast<size_t>(width) * static_cast<size_t>(d.BytesPerScanline()) +
                          4 * (i % static_cast<size_t>(width));
        p[0] = static_cast<std::uint8_t>(std::get<2>(pixels[i]));
        p[1] = static_cast<std::uint8_t>(std::get<1>(pixels[i]));
        p[2] = static_cast<std::uint8_t>(std::get<0>(pixels[i]));
    }
    return d;
}

std::vector<Rgb> optimal(const std::vector<Rgb> &pixels, int nColors, int nLevels)
{
    const DibSection d = bitmapInMemoryOrder(pixels, static_cast<int>(pixels.size()));
    OctreePalette p;
    EXPECT_TRUE(p.CreateOptimal(d, nColors, nLevels, 1.0f, 1.0f, 1.0f));
    return entries(p);
}

Rgb grey(int v) { return {v, v, v}; }

} // namespace

TEST(OctreePalette, ClosestIndexMatchesAFullSearch)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        OctreePalette p;
        const int n = 1 + static_cast<int>(rng() % 256);
        p.Initialize(n);
        // Few distinct values per component, so that ties are common.
        const int spread = round % 2 ? 256 : 4;
        for (int i = 0; i < n; ++i) {
            const auto e = static_cast<std::uint8_t>(i);
            p.setRgbR(e, static_cast<std::uint8_t>(rng() % spread * (256 / spread)));
            p.setRgbG(e, static_cast<std::uint8_t>(rng() % spread * (256 / spread)));
            p.setRgbB(e, static_cast<std::uint8_t>(rng() % spread * (256 / spread)));
        }
        p.BuildLogicalPalette();
        for (int q = 0; q < 300; ++q) {
            const int r = static_cast<int>(rng() % 256), g = static_cast<int>(rng() % 256),
                      b = static_cast<int>(rng() % 256);
            int best = INT_MAX, bestIndex = -1;
            for (int i = 0; i < n; ++i) {
                const auto [er, eg, eb] = entry(p, i);
                const int d = (er - r) * (er - r) + (eg - g) * (eg - g) + (eb - b) * (eb - b);
                if (d < best) {
                    best = d;
                    bestIndex = i;
                }
            }
            ASSERT_EQ(p.ClosestIndex(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b)),
                      bestIndex)
                << "palette of " << n << ", colour " << r << "," << g << "," << b;
        }
    }
}

TEST(OctreePalette, GridSearchGivesTheAnswersOfClosestIndex)
{
    std::mt19937 rng(5);
    struct Grid { int levels, step; };
    for (int round = 0; round < 24; ++round) {
        OctreePalette p;
        const int n = round < 3 ? round + 1 : 1 + static_cast<int>(rng() % 256);
        p.Initialize(n);
        // Clustered palettes (as a picture gives) and coarse ones full of ties.
        const int base = static_cast<int>(rng() % 128), spread = round % 3 == 0 ? 4 : 128;
        for (int i = 0; i < n; ++i) {
            const auto e = static_cast<std::uint8_t>(i);
            const auto component = [&] {
                return static_cast<std::uint8_t>(spread == 4 ? rng() % 4 * 85 : base + rng() % spread);
            };
            p.setRgbR(e, component());
            p.setRgbG(e, component());
            p.setRgbB(e, component());
        }
        p.BuildLogicalPalette();
        for (const Grid &grid : {Grid{16, 17}, Grid{6, 51}, Grid{1, 0}, Grid{3, 127}}) {
            std::vector<std::uint8_t> out(static_cast<size_t>(grid.levels * grid.levels * grid.levels), 0xEE);
            ASSERT_TRUE(p.ClosestIndexGrid(grid.levels, grid.step, out.data()));
            for (int b = 0; b < grid.levels; ++b)
                for (int g = 0; g < grid.levels; ++g)
                    for (int r = 0; r < grid.levels; ++r)
                        ASSERT_EQ(out[static_cast<size_t>((b * grid.levels + g) * grid.levels + r)],
                                  p.ClosestIndex(static_cast<std::uint8_t>(grid.step * r),
                                                 static_cast<std::uint8_t>(grid.step * g),
                                                 static_cast<std::uint8_t>(grid.step * b)))
                            << "palette of " << n << ", grid " << grid.levels << " at " << r << "," << g << "," << b;
        }
    }
    OctreePalette none;
    std::uint8_t out[8] = {};
    EXPECT_FALSE(none.ClosestIndexGrid(2, 17, out));
    none.CreateEGA();
    EXPECT_FALSE(none.ClosestIndexGrid(17, 16, out)); // 16 * 16 lies beyond 255
}

TEST(OctreePalette, ClosestSearchesTheLogicalPalette)
{
    OctreePalette p;
    std::uint8_t r = 1, g = 2, b = 3;
    EXPECT_EQ(p.ClosestIndex(9, 9, 9), -1);
    EXPECT_FALSE(p.ClosestColor(9, 9, 9, r, g, b));
    EXPECT_EQ(std::tie(r, g, b), std::make_tuple(1, 2, 3));

    p.CreateEGA();
    EXPECT_EQ(p.ClosestIndex(250, 10, 10), 9);
    ASSERT_TRUE(p.ClosestColor(100, 100, 100, r, g, b));
    EXPECT_EQ(std::make_tuple(int(r), int(g), int(b)), std::make_tuple(128, 128, 128));

    // Entries changed directly count only after the logical palette is rebuilt.
    p.setRgbR(0, 250);
    p.setRgbG(0, 10);
    p.setRgbB(0, 10);
    EXPECT_EQ(p.ClosestIndex(250, 10, 10), 9);
    p.BuildLogicalPalette();
    EXPECT_EQ(p.ClosestIndex(250, 10, 10), 0);
    p.setEntries(2);
    p.BuildLogicalPalette();
    EXPECT_EQ(p.ClosestIndex(0, 0, 250), 1); // only entries 0 and 1 remain
}

TEST(OctreePalette, FixedSchemes)
{
    OctreePalette p;
    p.Initialize(0);
    EXPECT_FALSE(p.IsGreyScale());

    struct Grey { int level, entries, step; };
    for (const Grey &c : {Grey{0, 2, 255}, Grey{1, 16, 17}, Grey{2, 256, 1}}) {
        ASSERT_TRUE(p.CreateGreyScale(c.level));
        ASSERT_EQ(p.Entries(), c.entries) << c.level;
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(entry(p, i), grey(i * c.step)) << c.level << ": " << i;
        EXPECT_TRUE(p.IsGreyScale());
        EXPECT_NE(p.hPal(), 0u);
    }
    EXPECT_FALSE(p.CreateGreyScale(3));
    EXPECT_EQ(p.Entries(), 256); // unchanged

    p.CreateEGA();
    EXPECT_EQ(entries(p), (std::vector<Rgb>{{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}));
    EXPECT_FALSE(p.IsGreyScale());

    const int halftoneEntries[] = {8, 27, 64, 125, 216};
    for (int level = 0; level <= 4; ++level) {
        ASSERT_TRUE(p.CreateHalftone(level));
        EXPECT_EQ(p.Entries(), halftoneEntries[level]) << level;
        EXPECT_EQ(entry(p, 0), grey(0));
        EXPECT_EQ(entry(p, p.Entries() - 1), grey(255)) << level;
    }
    EXPECT_EQ(entry(p, 1), Rgb(51, 0, 0));
    EXPECT_EQ(entry(p, 6), Rgb(0, 51, 0));
    EXPECT_EQ(entry(p, 36), Rgb(0, 0, 51));
    EXPECT_EQ(entry(p, 36 * 2 + 6 * 3 + 4), Rgb(204, 153, 102));
    ASSERT_TRUE(p.CreateHalftone(2));
    EXPECT_EQ(entry(p, 1 + 4 * 2 + 16 * 3), Rgb(85, 170, 255));
    EXPECT_FALSE(p.CreateHalftone(5));

    p.CreateWebsafe();
    ASSERT_EQ(p.Entries(), 256);
    EXPECT_EQ(entry(p, 7), grey(192));
    EXPECT_EQ(entry(p, 8), Rgb(51, 0, 0));
    EXPECT_EQ(entry(p, 215), Rgb(204, 255, 255));
    EXPECT_EQ(entry(p, 216), grey(0));
    EXPECT_EQ(entry(p, 217), grey(8));
    EXPECT_EQ(entry(p, 247), grey(248));
    EXPECT_EQ(entry(p, 248), grey(128));
    EXPECT_EQ(entry(p, 255), grey(255));
    // The cube part holds no colour of the EGA sets, and no colour twice.
    const std::vector<Rgb> all = entries(p);
    const std::set<Rgb> cube(all.begin() + 8, all.begin() + 216);
    EXPECT_EQ(cube.size(), 208u);
    for (int i : {0, 9, 10, 11, 12, 13, 14, 15}) // black and the pure colours
        EXPECT_EQ(cube.count(all[static_cast<size_t>(i < 8 ? i : 240 + i)]), 0u) << i;
}

TEST(OctreePalette, OptimalPaletteOfFewColours)
{
    const std::vector<Rgb> corners = {{255, 0, 255}, {0, 0, 0},     {255, 255, 255}, {0, 255, 0},
                                      {255, 0, 0},   {0, 255, 255}, {0, 0, 255},     {255, 255, 0}};
    std::vector<Rgb> scan;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (size_t i = 0; i < corners.size(); ++i)
            scan.push_back(corners[(i + static_cast<size_t>(repeat)) % corners.size()]);
    EXPECT_EQ(optimal(scan, 256, 8), corners);

    EXPECT_EQ(optimal(std::vector<Rgb>(30, Rgb(12, 200, 77)), 256, 8), (std::vector<Rgb>{{12, 200, 77}}));

    // The scan starts at the bottom row: a picture whose top row is blue and
    // bottom row red lists red first.
    DibSection twoRows;
    ASSERT_TRUE(twoRows.Create(2, 2, 32));
    for (int x = 0; x < 2; ++x) {
        twoRows.lpBits()[4 * x + 2] = 255;                               // bottom row red
        twoRows.lpBits()[twoRows.BytesPerScanline() + 4 * x] = 255;       // top row blue
    }
    OctreePalette p;
    ASSERT_TRUE(p.CreateOptimal(twoRows, 256, 8, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(entries(p), (std::vector<Rgb>{{255, 0, 0}, {0, 0, 255}}));
    EXPECT_EQ(p.ClosestIndex(0, 0, 200), 1); // the logical palette is built
}

TEST(OctreePalette, OptimalSplitsAndMerges)
{
    struct Case { const char *name; std::vector<Rgb> pixels; int nColors, nLevels; std::vector<Rgb> palette; };
    const Case cases[] = {
        // One level: the first split of each component lies between 128 and 129.
        {"128 and 129 part", {grey(128), grey(129)}, 256, 1, {grey(128), grey(129)}},
        {"0 and 128 share", {grey(0), grey(128)}, 256, 1, {grey(64)}},
        {"129 and 255 share", {grey(129), grey(255), grey(255)}, 256, 1, {grey(213)}},
        {"one component apart", {{0, 0, 0}, {0, 200, 0}}, 256, 1, {{0, 0, 0}, {0, 200, 0}}},
        // 254 and 255 part at level 7, 0 and 2 only at level 8. With room for
        // three colours the most recently listed node of the deepest list
        // (the parent of 0 and 2) is merged; its mean 1 takes the place of
        // the node in the table.
        {"deepest most recent", {grey(254), grey(255), grey(0), grey(2)}, 3, 8, {grey(254), grey(255), grey(1)}},
        // Two colours: 254 and 255 end in one leaf, 254.5 rounds to even.
        {"mean rounds to even", {grey(0), grey(255), grey(254)}, 2, 8, {grey(0), grey(254)}},
        // Nothing is left to merge below the root's eight children. The
        // nodes freed by merging black and white are handed out again, so
        // red's child of the root (node 3) comes before white's (node 10).
        {"freed nodes come back", {grey(0), grey(255), {255, 0, 0}}, 1, 8,
         {grey(0), {255, 0, 0}, grey(255)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(optimal(c.pixels, c.nColors, c.nLevels), c.palette) << c.name;
}

TEST(OctreePalette, OptimalPaletteOfManyColours)
{
    std::mt19937 rng(3);
    std::vector<Rgb> pixels;
    for (int i = 0; i < 150 * 150; ++i)
        pixels.emplace_back(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256));
    const DibSection d = bitmapInMemoryOrder(pixels, 150);

    OctreePalette p;
    ASSERT_TRUE(p.CreateOptimal(d, 256, 8, 1.0f, 1.0f, 1.0f));
    EXPECT_LE(p.Entries(), 256);
    EXPECT_GT(p.Entries(), 128);
    // Every pixel finds an entry near it.
    int worst = 0;
    for (const auto &[r, g, b] : pixels) {
        const int i = p.ClosestIndex(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b));
        const auto [er, eg, eb] = entry(p, i);
        worst = std::max(worst, (er - r) * (er - r) + (eg - g) * (eg - g) + (eb - b) * (eb - b));
    }
    EXPECT_LT(worst, 3 * 64 * 64);

    // Fewer colours asked for, fewer given; more than 256 is taken as 256.
    ASSERT_TRUE(p.CreateOptimal(d, 16, 8, 1.0f, 1.0f, 1.0f));
    EXPECT_LE(p.Entries(), 16);
    ASSERT_TRUE(p.CreateOptimal(d, 1000, 8, 1.0f, 1.0f, 1.0f));
    EXPECT_LE(p.Entries(), 256);

    // Refused: not 32 bits, levels out of range. The palette stays.
    const std::vector<Rgb> before = entries(p);
    DibSection d8;
    ASSERT_TRUE(d8.Create(4, 4, 8));
    EXPECT_FALSE(p.CreateOptimal(d8, 256, 8, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(p.CreateOptimal(d, 256, 9, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(p.CreateOptimal(d, 256, 0, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(entries(p), before);
}

TEST(OctreePalette, WeightsMoveTheSplit)
{
    // Unweighted, red 70 and 200 part at the first split (128); with red
    // weighted by 2, 70 counts as 140 and joins 200. The mean is unweighted.
    const DibSection d = bitmapInMemoryOrder({{70, 0, 0}, {200, 0, 0}}, 2);
    OctreePalette p;
    ASSERT_TRUE(p.CreateOptimal(d, 256, 1, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p.Entries(), 2);
    ASSERT_TRUE(p.CreateOptimal(d, 256, 1, 2.0f, 1.0f, 1.0f));
    EXPECT_EQ(entries(p), (std::vector<Rgb>{{135, 0, 0}}));
}
