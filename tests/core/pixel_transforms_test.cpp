/*
 * Checks each PixelTransforms operation on short literal rows and small grids against worked
 * values, and on random pictures against plain per-pixel references. One PixelTransforms object is
 * often reused across surfaces of different sizes, so its palette and scan buffers carry over
 * between calls; the palette tests rely on that carried state. Every operation answers kRan or
 * kRefused, and refused calls on empty or below-24-bit layers must leave the surface untouched.
 * The palette checks expect scans to record distinct colours in first-seen order, at most 256,
 * leaving later entries as they were.
 */
#include "imaging/pixel_transforms.h"
#include "support/surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

// ColourValue keeps red in the low byte and blue in the high byte, so pure red is 0x0000FF; the
// bypass test relies on the same layout when it expects 0x123456 to read as red 0x56, blue 0x12.
constexpr ColourValue kRed = 0x0000FFu, kGreen = 0x00FF00u, kBlue = 0xFF0000u;

// A surface of one row holding the given colours, left to right.
Surface row(const std::vector<ColourValue> &colours)
{
    // A one-row surface, so pixel x of the result is colours[x] and pixels() lists them in the
    // same order.
    Surface s(static_cast<int>(colours.size()), 1);
    for (int x = 0; x < static_cast<int>(colours.size()); ++x)
        s.PSet(x, 0, colours[static_cast<std::size_t>(x)]);
    return s;
}

// Random colours drawn from a list of `distinct` random colours, a quarter
// of them grey.
Surface randomPicture(int w, int h, int distinct, std::mt19937 &rng)
{
    std::vector<ColourValue> pool;
    std::uniform_int_distribution<ColourValue> colour(0, 0xFFFFFF);
    // Keeps drawing until the pool holds `distinct` different colours; duplicates are skipped, so
    // the loop may draw more times than that. Whenever the pool size is a multiple of 4 the draw
    // is turned grey from its red byte, so pool entries 0, 4, 8 and so on are grey.
    while (static_cast<int>(pool.size()) < distinct) {
        ColourValue c = colour(rng);
        if (pool.size() % 4 == 0) // some greys among them
            c = rgbValue(valueRed(c), valueRed(c), valueRed(c));
        if (std::find(pool.begin(), pool.end(), c) == pool.end())
            pool.push_back(c);
    }
    // Pixels pick pool entries at random, so a picture need not use every pool colour; the scan
    // test therefore counts the colours actually present rather than trusting `distinct`.
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.PSet(x, y, pool[static_cast<std::size_t>(pick(rng))]);
    return s;
}

} // namespace

TEST(PixelTransforms, GreyValuesRoundHalfToEven)
{
    struct Case { int r, g, b, grey; };
    // The pure-channel greys 57, 180 and 18 add up to 255, so white maps to 255. The two marked
    // cases land on exact halves and both give 26, the even neighbour.
    const Case cases[] = {
        {255, 255, 255, 255}, {255, 0, 0, 57}, {0, 255, 0, 180}, {0, 0, 255, 18},
        {100, 150, 200, 142}, {0, 20, 160, 26} /* 25.5 */, {0, 18, 194, 26} /* 26.5 */, {0, 0, 0, 0},
    };
    std::vector<ColourValue> in;
    for (const Case &c : cases) {
        EXPECT_EQ(PixelTransforms::greyValue(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
        in.push_back(rgbValue(c.r, c.g, c.b));
    }
    // The same colours are run through makeGreyscale on one row, so the whole-surface operation
    // must agree with greyValue pixel by pixel.
    Surface s = row(in);
    PixelTransforms p;
    EXPECT_EQ(p.makeGreyscale(s), PixelTransforms::kRan);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(s.Point(static_cast<int>(i), 0), rgbValue(cases[i].grey, cases[i].grey, cases[i].grey)) << i;
}

TEST(PixelTransforms, GreyScaleKeepsPureColoursPerFlag)
{
    const ColourValue other = rgbValue(100, 150, 200);
    const ColourValue grey57 = rgbValue(57, 57, 57), grey180 = rgbValue(180, 180, 180),
                      grey18 = rgbValue(18, 18, 18), grey142 = rgbValue(142, 142, 142);
    struct Case { bool withRed, withGreen, withBlue; std::vector<ColourValue> expected; };
    // A set flag keeps its exact pure channel colour; every other pixel, including the mixed
    // colour, gets the plain grey value, the same 57, 180, 18 and 142 as the grey test.
    const Case cases[] = {
        {true, true, true, {kRed, kGreen, kBlue, grey142}},
        {true, true, false, {kRed, kGreen, grey18, grey142}},
        {false, true, false, {grey57, kGreen, grey18, grey142}},
        {false, false, false, {grey57, grey180, grey18, grey142}},
    };
    PixelTransforms p;
    for (const Case &c : cases) {
        Surface s = row({kRed, kGreen, kBlue, other});
        EXPECT_EQ(p.makeGreyscaleKeepingPure(s, c.withRed, c.withGreen, c.withBlue), PixelTransforms::kRan);
        EXPECT_EQ(pixels(s), c.expected) << c.withRed << c.withGreen << c.withBlue;
    }
}

TEST(PixelTransforms, ColourShiftsClampToByteRange)
{
    struct Case { const char *name; int r, g, b; ColourValue in, out; };
    // Each channel gets its offset added and is clamped to 0..255: Bright takes 230+50=280 down to
    // 255 and 128 to 178; Dark takes 30-50 up to 0. The huge case shows INT_MAX and INT_MIN clamp
    // rather than wrap.
    const Case cases[] = {
        {"Bright", 50, 50, 50, rgbValue(230, 10, 128), rgbValue(255, 60, 178)},
        {"Dark", -50, -50, -50, rgbValue(30, 10, 128), rgbValue(0, 0, 78)},
        {"Red", 50, 0, 0, rgbValue(10, 20, 30), rgbValue(60, 20, 30)},
        {"Blue", 0, 0, 50, rgbValue(10, 20, 30), rgbValue(10, 20, 80)},
        {"huge", INT_MAX, INT_MIN, 0, rgbValue(10, 20, 30), rgbValue(255, 0, 30)},
    };
    PixelTransforms p;
    for (const Case &c : cases) {
        Surface s = row({c.in});
        EXPECT_EQ(p.shiftChannels(s, c.r, c.g, c.b), PixelTransforms::kRan);
        EXPECT_EQ(s.Point(0, 0), c.out) << c.name;
    }
}

TEST(PixelTransforms, ColourShiftBypassReplacesOneColourUnshifted)
{
    const ColourValue from = rgbValue(1, 2, 3);
    Surface s = row({from, rgbValue(1, 2, 4), rgbValue(0, 0, 0)});
    PixelTransforms p;
    // Only a pixel exactly equal to `from` is replaced by the given colour, unshifted; (1,2,4)
    // differs by one in blue and is shifted like the rest: 1+50=51, 2-50 clamps to 0, 4+10=14.
    EXPECT_EQ(p.shiftChannelsExcept(s, 50, -50, 10, from, 0x123456u), PixelTransforms::kRan);
    EXPECT_EQ(pixels(s), (std::vector<ColourValue>{rgbValue(0x56, 0x34, 0x12), rgbValue(51, 0, 14),
                                                   rgbValue(50, 0, 10)}));
}

TEST(PixelTransforms, BlaBlaTurnsGreysYellowAndBlackIntoTheKeyColour)
{
    struct Case { ColourValue in, out; };
    // Red and green rise by 50, clamped at 255; blue rises by 50 too unless the pixel is grey
    // (equal channels), in which case blue becomes 0. So (100,100,100) gives (150,150,0), while
    // (10,10,11) is not grey and keeps its blue, giving (60,60,61).
    const Case cases[] = {
        {rgbValue(100, 100, 100), rgbValue(150, 150, 0)},
        {rgbValue(210, 20, 30), rgbValue(255, 70, 80)},
        {rgbValue(0, 0, 0), 0x003232u},
        {rgbValue(255, 255, 255), rgbValue(255, 255, 0)},
        {rgbValue(10, 10, 11), rgbValue(60, 60, 61)},
        {rgbValue(10, 11, 10), rgbValue(60, 61, 60)},
        {rgbValue(0, 0, 250), rgbValue(50, 50, 255)},
    };
    std::vector<ColourValue> in, out;
    for (const Case &c : cases) {
        in.push_back(c.in);
        out.push_back(c.out);
    }
    Surface s = row(in);
    PixelTransforms p;
    EXPECT_EQ(p.tintForAdditivePreview(s), PixelTransforms::kRan);
    EXPECT_EQ(pixels(s), out);
}

TEST(PixelTransforms, ChannelSwapsAndNegative)
{
    using Op = int (PixelTransforms::*)(Surface &);
    struct Case { const char *name; Op op; ColourValue out; };
    // Starting from (1,2,3), each swap reorders the channels into the named order, e.g. BRG gives
    // (3,1,2); Negative takes each channel from 255, giving (254,253,252).
    const Case cases[] = {
        {"BGR", &PixelTransforms::Change_RGB_to_BGR, rgbValue(3, 2, 1)},
        {"BRG", &PixelTransforms::Change_RGB_to_BRG, rgbValue(3, 1, 2)},
        {"GBR", &PixelTransforms::Change_RGB_to_GBR, rgbValue(2, 3, 1)},
        {"GRB", &PixelTransforms::Change_RGB_to_GRB, rgbValue(2, 1, 3)},
        {"RBG", &PixelTransforms::Change_RGB_to_RBG, rgbValue(1, 3, 2)},
        {"Negative", &PixelTransforms::makeNegative, rgbValue(254, 253, 252)},
    };
    PixelTransforms p;
    for (const Case &c : cases) {
        Surface s = row({rgbValue(1, 2, 3)});
        EXPECT_EQ((p.*c.op)(s), PixelTransforms::kRan) << c.name;
        EXPECT_EQ(s.Point(0, 0), c.out) << c.name;
        // Layer pixels stay opaque for the pixel format.
        EXPECT_EQ(qAlpha(s.Image().pixel(0, 0)), 255) << c.name;
    }
}

TEST(PixelTransforms, FlipsOnALiteralGrid)
{
    const ColourValue a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    PixelTransforms p;
    Surface s(3, 2);
    // The six values fill the 3 by 2 grid row by row, so a vertical flip swaps the two rows and a
    // horizontal flip reverses each row.
    const std::vector<ColourValue> grid = {a, b, c, d, e, f};
    auto load = [&] {
        for (int i = 0; i < 6; ++i)
            s.PSet(i % 3, i / 3, grid[static_cast<std::size_t>(i)]);
    };
    load();
    EXPECT_EQ(p.flipVertical(s), PixelTransforms::kRan);
    EXPECT_EQ(pixels(s), (std::vector<ColourValue>{d, e, f, a, b, c}));
    // Flips work in place, so the grid is reloaded before the second flip.
    load();
    EXPECT_EQ(p.flipHorizontal(s), PixelTransforms::kRan);
    EXPECT_EQ(pixels(s), (std::vector<ColourValue>{c, b, a, f, e, d}));

    Surface one = row({a, b, c});
    // A single row is its own vertical mirror.
    p.flipVertical(one);
    EXPECT_EQ(pixels(one), (std::vector<ColourValue>{a, b, c}));
}

// The scans against plain per-pixel references, on random pictures of
// several sizes with one object (so the buffers are reused and remade).
TEST(PixelTransforms, ScansAndGeometryMatchPerPixelReference)
{
    std::mt19937 rng(1234);
    PixelTransforms p;
    // Pool sizes straddle 256 (255, 256, 257, 258, 300) so the over-256 question is tested on both
    // sides, plus a one-pixel picture and a tall thin one.
    const struct { int w, h, distinct; } shapes[] = {
        {17, 13, 255}, {17, 13, 256}, {16, 17, 257}, {40, 40, 300}, {1, 1, 1}, {7, 300, 3}, {17, 13, 258},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.w << "x" << shape.h << " " << shape.distinct);
        Surface s = randomPicture(shape.w, shape.h, shape.distinct, rng);
        const std::vector<ColourValue> before = pixels(s);

        // Distinct colours in the order pixels() lists them; the palette is expected to hold them
        // in this same order.
        std::vector<ColourValue> firstSeen;
        std::set<ColourValue> seen;
        for (ColourValue c : before)
            if (seen.insert(c).second)
                firstSeen.push_back(c);

        // The scan also leaves the first-seen colours in the object's palette, at most 256 of
        // them, which get_palette then reads back.
        EXPECT_EQ(p.is_more_than_256(s), seen.size() > 256);
        PixelTransforms::Palette pal;
        p.get_palette(pal);
        const std::size_t stored = std::min<std::size_t>(firstSeen.size(), 256);
        for (std::size_t i = 0; i < firstSeen.size(); ++i) {
            if (i < stored) {
                ASSERT_EQ(pal[i], firstSeen[i]) << i;
            }
            // Only the stored colours are found when searching the first `stored` entries; any
            // colour past the 256th never reached the palette.
            EXPECT_EQ(p.paletteContains(firstSeen[i], static_cast<int>(stored)), i < stored) << i;
        }

        Surface v = s, h = s;
        ASSERT_EQ(p.flipVertical(v), PixelTransforms::kRan);
        ASSERT_EQ(p.flipHorizontal(h), PixelTransforms::kRan);
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                ASSERT_EQ(v.Point(x, y), s.Point(x, s.Height() - 1 - y));
                ASSERT_EQ(h.Point(x, y), s.Point(s.Width() - 1 - x, y));
            }
        // Each flip applied twice, and the negative applied twice, must give back the original
        // pixels exactly.
        p.flipVertical(v);
        p.flipHorizontal(h);
        p.makeNegative(s);
        p.makeNegative(s);
        EXPECT_EQ(pixels(v), before);
        EXPECT_EQ(pixels(h), before);
        EXPECT_EQ(pixels(s), before);

        Surface bla = s;
        p.tintForAdditivePreview(bla);
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) {
                const ColourValue c = s.Point(x, y);
                const int r = valueRed(c), g = valueGreen(c), b = valueBlue(c);
                // Reference for the additive-preview tint: grey pixels lose their blue, every
                // other channel gains 50 up to 255.
                const int nb = (r == g && r == b) ? 0 : std::min(b + 50, 255);
                ASSERT_EQ(bla.Point(x, y), rgbValue(std::min(r + 50, 255), std::min(g + 50, 255), nb));
            }

        Surface grey = s;
        p.makeGreyscale(grey);
        // Greyscale output must always count as grey, and is_greyscale on the original must match
        // a direct check for equal channels on every pixel.
        EXPECT_TRUE(p.is_greyscale(grey));
        EXPECT_EQ(p.is_greyscale(s), std::all_of(before.begin(), before.end(), [](ColourValue c) {
            return valueRed(c) == valueGreen(c) && valueGreen(c) == valueBlue(c);
        }));
    }
    // After its buffers are released the object must still scan a new surface correctly.
    p.releaseBuffers();
    Surface after = row({kRed, kRed});
    EXPECT_FALSE(p.is_more_than_256(after));
}

TEST(PixelTransforms, MoreThan256AtTheBoundary)
{
    // 256 distinct colours, then a 257th in the very last pixel (black or not).
    for (const ColourValue extra : {ColourValue{0}, rgbValue(1, 2, 3)}) {
        Surface s(16, 17);
        // 256 distinct colours fill the first 16 rows, differing only in green (0 to 255); the
        // last row repeats one of them, so the count is exactly 256 and not over.
        for (int i = 0; i < 256; ++i)
            s.PSet(i % 16, i / 16, rgbValue(200, i, 100));
        for (int x = 0; x < 16; ++x)
            s.PSet(x, 16, rgbValue(200, 7, 100)); // repeats only
        PixelTransforms p;
        EXPECT_FALSE(p.is_more_than_256(s));
        // Replacing the very last pixel with an unseen colour makes 257; both a black and a
        // non-black extra must be noticed.
        s.PSet(15, 16, extra);
        EXPECT_TRUE(p.is_more_than_256(s)) << extra;
    }

    Surface flat(5, 4, rgbValue(9, 8, 7));
    PixelTransforms p;
    // init_pal sets the palette entries to one value; a one-colour scan then overwrites only entry
    // 0.
    p.init_pal(0xABCDEFu);
    EXPECT_FALSE(p.is_more_than_256(flat));
    PixelTransforms::Palette pal;
    p.get_palette(pal);
    EXPECT_EQ(pal[0], rgbValue(9, 8, 7));
    EXPECT_EQ(pal[1], 0xABCDEFu); // entries not reached keep their values
}

TEST(PixelTransforms, GreyQuestions)
{
    const ColourValue g1 = rgbValue(10, 10, 10), g2 = rgbValue(200, 200, 200);
    struct Case { const char *name; std::vector<ColourValue> pic; bool grey, greyPRGB; };
    const Case cases[] = {
        {"greys", {g1, g2}, true, true},
        {"one red", {g1, kRed, g2}, false, true},
        {"one green", {g1, kGreen}, false, true},
        {"one blue", {g1, kBlue, g2}, false, false},
        {"near red", {g1, rgbValue(255, 0, 1)}, false, false},
    };
    PixelTransforms p;
    for (const Case &c : cases) {
        const Surface s = row(c.pic);
        EXPECT_EQ(p.is_greyscale(s), c.grey) << c.name;
        EXPECT_EQ(p.is_greyscale_and_PRGB(s), c.greyPRGB) << c.name;
    }
}

TEST(PixelTransforms, PaletteOperations)
{
    PixelTransforms p;
    p.init_pal(7);
    // The count says how many leading entries to search: zero or a negative count finds nothing,
    // while a count far above 256 is accepted and still finds the colour in entry 0.
    EXPECT_FALSE(p.paletteContains(7, 0));
    EXPECT_FALSE(p.paletteContains(7, -3));
    EXPECT_TRUE(p.paletteContains(7, 1));
    EXPECT_TRUE(p.paletteContains(7, 100000));

    // collectPalette: first distinct colours in scan order; the rest stay.
    Surface s(2, 2);
    s.PSet(0, 0, 5);
    s.PSet(1, 0, 6);
    s.PSet(0, 1, 5);
    s.PSet(1, 1, 0);
    // The 2 by 2 scan meets 5, 6, 5, 0, so entries 0 to 2 become 5, 6 and 0, and entry 3 onward
    // keep the 7 from init_pal.
    EXPECT_EQ(p.collectPalette(s), PixelTransforms::kRan);
    PixelTransforms::Palette pal;
    p.get_palette(pal);
    EXPECT_EQ((std::vector<ColourValue>{pal[0], pal[1], pal[2], pal[3], pal[255]}),
              (std::vector<ColourValue>{5, 6, 0, 7, 7}));

    for (std::size_t i = 0; i < 256; ++i)
        pal[i] = rgbValue(static_cast<int>(i), 0, 255 - static_cast<int>(i));
    // Entry i is (i, 0, 255-i), so pure red sits only in entry 255: a search of 256 entries finds
    // it, a search of 255 does not.
    p.set_palette(pal);
    EXPECT_TRUE(p.paletteContains(rgbValue(255, 0, 0), 256));
    EXPECT_FALSE(p.paletteContains(rgbValue(255, 0, 0), 255));

    Surface grid(160, 160, 0xFFFFFFu);
    // drawPalette lays the 256 entries out as a 16 by 16 grid of 10 by 10 cells, entry column + 16
    // * row; both corners of each checked cell must carry that entry.
    p.drawPalette(grid);
    for (const auto &[column, row] : {std::pair{0, 0}, {15, 0}, {3, 7}, {15, 15}}) {
        const ColourValue want = pal[static_cast<std::size_t>(column + 16 * row)];
        EXPECT_EQ(grid.Point(10 * column, 10 * row), want);
        EXPECT_EQ(grid.Point(10 * column + 9, 10 * row + 9), want);
    }
}

TEST(PixelTransforms, CopyPictureNeedsEqualSizes)
{
    PixelTransforms p;
    Surface from = row({1, 2, 3});
    Surface other(2, 1, 9);
    // Different sizes are refused and the target keeps its pixels.
    EXPECT_EQ(p.copyPicture(from, other), PixelTransforms::kRefused);
    EXPECT_EQ(pixels(other), (std::vector<ColourValue>{9, 9}));

    Surface to(3, 1, 9);
    EXPECT_EQ(p.copyPicture(from, to), PixelTransforms::kRan);
    EXPECT_EQ(pixels(to), (std::vector<ColourValue>{1, 2, 3}));
}

// Empty layers and layers below 24 bits per pixel are refused and left as
// they are; a 24-bit layer is worked on in its own format.
TEST(PixelTransforms, RefusedSurfacesStayUnchanged)
{
    Surface empty;
    Surface low(4, 3, rgbValue(255, 0, 0));
    // Converting to RGB16 gives a layer below 24 bits per pixel.
    low.layer() = low.Image().convertToFormat(QImage::Format_RGB16);
    const QImage lowBefore = low.Image();

    using Op = int (PixelTransforms::*)(Surface &);
    const Op ops[] = {&PixelTransforms::flipVertical, &PixelTransforms::flipHorizontal,
                      &PixelTransforms::makeGreyscale, &PixelTransforms::makeNegative,
                      &PixelTransforms::Change_RGB_to_BGR, &PixelTransforms::tintForAdditivePreview};
    PixelTransforms p;
    // For both the empty and the low-depth layer, every question answers false and every operation
    // is refused.
    for (Surface *s : {&empty, &low}) {
        EXPECT_FALSE(p.is_more_than_256(*s));
        EXPECT_FALSE(p.is_greyscale(*s));
        EXPECT_FALSE(p.is_greyscale_and_PRGB(*s));
        EXPECT_EQ(p.collectPalette(*s), PixelTransforms::kRefused);
        for (Op op : ops)
            EXPECT_EQ((p.*op)(*s), PixelTransforms::kRefused);
        EXPECT_EQ(p.shiftChannels(*s, 50, 50, 50), PixelTransforms::kRefused);
        EXPECT_EQ(p.makeGreyscaleKeepingPure(*s, true, true, true), PixelTransforms::kRefused);
    }
    // Refusal leaves the layer's pixels and its 16-bit format as they were.
    EXPECT_EQ(low.Image(), lowBefore);
    EXPECT_EQ(low.Image().format(), QImage::Format_RGB16);
    Surface target(4, 3, 1);
    // Sizes match at 4 by 3, yet a low-depth source is still refused and the target keeps its
    // pixels.
    EXPECT_EQ(p.copyPicture(low, target), PixelTransforms::kRefused);
    EXPECT_EQ(target.Point(0, 0), 1u);

    Surface deep(2, 1, rgbValue(1, 2, 3));
    // RGB888 is 24 bits per pixel, so the swap runs and the layer stays in RGB888 with its
    // channels reversed.
    deep.layer() = deep.Image().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(p.Change_RGB_to_BGR(deep), PixelTransforms::kRan);
    EXPECT_EQ(deep.Image().format(), QImage::Format_RGB888);
    EXPECT_EQ(deep.Image().pixel(1, 0), toQRgb(rgbValue(3, 2, 1)));
}
