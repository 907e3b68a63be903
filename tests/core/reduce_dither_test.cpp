#include "imaging/dib_section.h"
#include "imaging/colour_reduction.h"
#include "imaging/surface.h"
#include "support/surfaces.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

Surface filled(int w, int h, ColourValue c)
{
    Surface s(w, h);
    s.layer().fill(toQRgb(c));
    return s;
}

std::set<ColourValue> coloursOf(const Surface &s)
{
    std::set<ColourValue> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            out.insert(s.Point(x, y));
    return out;
}

} // namespace

TEST(ColourReducer, LevelTable)
{
    const ColourReducer d;
    struct Case { int j, level; };
    for (const Case &c : {Case{-8, 0}, Case{8, 0}, Case{9, 1}, Case{25, 1}, Case{26, 2}, Case{246, 14},
                          Case{247, 15}, Case{262, 15}})
        EXPECT_EQ(d.level(c.j), c.level) << c.j;
    // Black and white keep their level whatever the threshold.
    for (int t = 1; t <= 16; ++t) {
        EXPECT_EQ(d.level(0 + 8 - t), 0) << t;
        EXPECT_EQ(d.level(255 + 8 - t), 15) << t;
    }
}

// Grey 8 lies between level 0 (black) and level 1 (17, closest to grey 8
// itself): a pixel stays grey 8 where the threshold is 7 or less and turns
// black elsewhere. The bottom row takes matrix row 0 (1 9 3 11), the top
// row matrix row 3 (16 8 14 6). Black and white columns put those colours
// into the palette and come back as they were.
TEST(ColourReducer, MatrixPhaseStartsAtTheBottomRow)
{
    const ColourValue g = rgbValue(8, 8, 8), k = 0, w = rgbValue(255, 255, 255);
    Surface picture = grid({{g, g, g, g, k, w}, {g, g, g, g, k, w}, {g, g, g, g, k, w}, {g, g, g, g, k, w}});
    ColourReducer d;
    ASSERT_TRUE(d.transform_to_8bit(picture, picture));
    EXPECT_EQ(pixelsOf(picture), (std::vector<std::vector<ColourValue>>{
                                     {k, k, k, g, k, w}, // matrix row 3
                                     {g, k, g, k, k, w}, // matrix row 2: 4 12 2 10
                                     {k, g, k, g, k, w}, // matrix row 1: 13 5 15 7
                                     {g, k, g, k, k, w}, // matrix row 0
                                 }));
}

TEST(ColourReducer, OneColourComesBackUnchanged)
{
    struct Case { int w, h; ColourValue c; };
    const Case cases[] = {
        {7, 5, rgbValue(100, 150, 200)}, {1, 1, rgbValue(1, 2, 3)}, {300, 7, rgbValue(255, 255, 255)},
        {151, 151, rgbValue(0, 0, 0)},   {4, 4, rgbValue(250, 5, 128)},
        {400, 1, rgbValue(9, 99, 199)}, // its thumbnail would be 0 pixels high
        {1, 1000, rgbValue(77, 66, 55)},
    };
    ColourReducer d;
    for (const Case &c : cases) {
        Surface s = filled(c.w, c.h, c.c);
        ASSERT_TRUE(d.transform_to_8bit(s, s));
        EXPECT_EQ(coloursOf(s), std::set<ColourValue>{c.c}) << c.w << "x" << c.h;
    }
}

TEST(ColourReducer, GradientComesBackWithAtMost256PaletteColours)
{
    Surface s(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            s.PSet(x, y, rgbValue(x * 255 / 299, y * 255 / 199, (x + y) * 255 / 498));
    const Surface original = s;
    ASSERT_GT(coloursOf(original).size(), 256u);

    ColourReducer d;
    DibSection result;
    ASSERT_TRUE(d.reduce_to_8bit(original, result));
    ASSERT_EQ(result.BPP(), 8);
    std::set<ColourValue> paletteColours;
    for (size_t i = 0; i + 3 < result.colourTable().size(); i += 4)
        paletteColours.insert(
            rgbValue(result.colourTable()[i + 2], result.colourTable()[i + 1], result.colourTable()[i]));

    ASSERT_TRUE(d.transform_to_8bit(s, s));
    const std::set<ColourValue> colours = coloursOf(s);
    EXPECT_LE(colours.size(), 256u);
    EXPECT_GT(coloursOf(original).size(), 256u); // the copy that shared its pixels keeps them
    for (ColourValue c : colours)
        EXPECT_EQ(paletteColours.count(c), 1u) << std::hex << c;

    // Close to the picture on average, and nowhere far from it.
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const ColourValue a = original.Point(x, y), b = s.Point(x, y);
            for (int shift : {0, 8, 16}) {
                const int diff = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                total += diff;
                worst = std::max(worst, diff);
            }
        }
    EXPECT_LT(static_cast<double>(total) / (300 * 200 * 3), 8.0);
    EXPECT_LE(worst, 48);
}

// A picture larger than 150 x 150 takes its palette from a thumbnail that
// keeps every other column of a 300-wide picture: a colour only in the odd
// columns does not reach the palette. At 150 wide both colours do.
TEST(ColourReducer, PaletteComesFromTheThumbnail)
{
    const ColourValue red = rgbValue(255, 0, 0), green = rgbValue(0, 255, 0);
    struct Case { int w, h; std::set<ColourValue> after; };
    const Case cases[] = {{300, 100, {red}}, {150, 50, {red, green}}, {150, 150, {red, green}}};
    ColourReducer d;
    for (const Case &c : cases) {
        Surface s(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                s.PSet(x, y, x % 2 ? green : red);
        ASSERT_TRUE(d.transform_to_8bit(s, s));
        EXPECT_EQ(coloursOf(s), c.after) << c.w << "x" << c.h;
    }
}

TEST(ColourReducer, DrawsOntoTheOtherSurfaceAndRefusesEmptyOnes)
{
    const ColourValue c = rgbValue(40, 50, 60);
    const Surface a = filled(5, 3, c);
    Surface b = filled(3, 5, rgbValue(1, 1, 1));
    ColourReducer d;
    ASSERT_TRUE(d.transform_to_8bit(a, b));
    EXPECT_EQ(pixelsOf(b), (std::vector<std::vector<ColourValue>>{{c, c, c},
                                                                  {c, c, c},
                                                                  {c, c, c},
                                                                  {rgbValue(1, 1, 1), rgbValue(1, 1, 1), rgbValue(1, 1, 1)},
                                                                  {rgbValue(1, 1, 1), rgbValue(1, 1, 1), rgbValue(1, 1, 1)}}));

    Surface empty;
    EXPECT_FALSE(d.transform_to_8bit(empty, b));
    DibSection result;
    EXPECT_FALSE(d.reduce_to_8bit(empty, result));
    EXPECT_EQ(result.hDIB(), 0u);
}

TEST(ColourReducer, SaveBmpWrites32Bits)
{
    QTemporaryDir dir;
    const Surface picture = grid({{rgbValue(255, 0, 0), rgbValue(0, 128, 255)}, {rgbValue(9, 9, 9), 0}});
    ColourReducer d;
    const QString path = dir.filePath("pic.bmp");
    QString error;
    ASSERT_TRUE(d.save_bmp(path, picture, &error)) << error.toStdString();
    EXPECT_EQ(QFile(path).size(), 54 + 2 * 2 * 4);
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.depth(), 32);
    EXPECT_EQ(pixelsOf(Surface(back)), pixelsOf(picture));

    EXPECT_FALSE(d.save_bmp(dir.filePath("empty.bmp"), Surface(), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));
}
