/*
 * Tests the Compositor's four ways of placing one Surface on another: blend with an opacity, a
 * plain copy, a copy that leaves out a key colour, and a mask-then-OR copy. Expected pixels come
 * from hand-made values or from slow references. blendReference sets the rounding rule, and
 * placeReference writes each source pixel through Point and PSet, skipping positions outside the
 * destination. Random pictures come from fixed seeds, so every failure repeats. The edge test
 * places sources partly off, wholly off and at INT_MAX and INT_MIN, and each result must match the
 * reference.
 */
#include "imaging/compositing.h"
#include "support/pictures.h"
#include "support/surfaces.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Wraps randomColours into a Surface. With the same seeded generator, the same sequence of
// pictures appears on every run.
Surface randomPicture(int w, int h, std::mt19937 &rng) { return Surface(randomColours(w, h, rng)); }

// Each channel is rounded to nearest: round((s*a + d*(255-a)) / 255). For example, s=1, d=0, a=128
// gives 128/255 ≈ 0.502, which becomes 1. With s=255, d=0, a=128 the result is exactly 128. At a=0
// the destination channel comes back unchanged, and at a=255 the source channel does.
ColourValue blendReference(ColourValue s, ColourValue d, int a)
{
    auto mix = [a](int sc, int dc) {
        return static_cast<int>(std::lround((sc * a + dc * (255 - a)) / 255.0));
    };
    return rgbValue(mix(valueRed(s), valueRed(d)), mix(valueGreen(s), valueGreen(d)),
                    mix(valueBlue(s), valueBlue(d)));
}

// Slow per-pixel placement of `src` onto `dest` at (x, y) through Point and
// PSet, which ignore positions outside the surface.
template <typename F>
void placeReference(const Surface &src, Surface &dest, int x, int y, F combine)
{
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) {
            // The sums are computed in long long, so an offset of INT_MAX or INT_MIN plus a source
            // coordinate cannot overflow before the bounds check.
            const long long dx = static_cast<long long>(x) + sx, dy = static_cast<long long>(y) + sy;
            if (dx < 0 || dy < 0 || dx >= dest.Width() || dy >= dest.Height())
                continue;
            // The destination is read before it is written, and the combine function gets the
            // source pixel, the old destination pixel and the source coordinates. The mask
            // reference needs those coordinates to look up the matching mask pixel.
            const ColourValue d = dest.Point(static_cast<int>(dx), static_cast<int>(dy));
            dest.PSet(static_cast<int>(dx), static_cast<int>(dy), combine(src.Point(sx, sy), d, sx, sy));
        }
}

} // namespace

// The source has red = x, green = y and blue = x^y, while the destination has red = y, green = x
// and blue = 255-(x^y). Across the 256x256 grid, every pair of source and destination bytes meets
// in some pixel at each tested opacity.
TEST(Compositor, BlendRoundsEveryChannelToNearest)
{
    // Source red = x, green = y, blue = x ^ y; destination the other way round,
    // so every byte pair meets at each opacity.
    Surface src(256, 256), dst0(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            src.PSet(x, y, rgbValue(x, y, x ^ y));
            dst0.PSet(x, y, rgbValue(y, x, 255 - (x ^ y)));
        }
    // The names matter because blend also decides by name which surface it writes, as the next
    // test shows. Here dst is passed as both the second and the destination surface.
    src.name = "Buffer2";
    dst0.name = "fondo";
    Compositor p;
    for (const int a : {0, 1, 120, 128, 254, 255}) {
        Surface dst = dst0;
        int w = -1, h = -1;
        // w and h go in as -1. The defaults test shows that such values are replaced by the
        // source's size.
        EXPECT_TRUE(p.blend(src, dst, dst, a, 0, 0, w, h));
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += dst.Point(x, y) != blendReference(src.Point(x, y), dst0.Point(x, y), a);
        EXPECT_EQ(wrong, 0) << "opacity " << a;
        // The two end opacities must reproduce the destination and the source exactly, with no
        // rounding drift.
        if (a == 0) {
            EXPECT_EQ(pixels(dst), pixels(dst0));
        }
        if (a == 255) {
            EXPECT_EQ(pixels(dst), pixels(src));
        }
    }
}

TEST(Compositor, BlendChoosesSourceAndDestination)
{
    const ColourValue one = rgbValue(200, 0, 0), two = rgbValue(0, 0, 200), three = rgbValue(0, 200, 0);
    struct Case {
        const char *name;
        const char *name1, *name2, *name3;
        int destIs; // 1, 2 or 3 (the third surface)
        std::vector<ColourValue> expect; // Picture1, Picture2, third
    };
    // Each 2x2 surface is filled with one colour, and blending at 255 copies a colour whole. So
    // the expected list shows directly which surface was overwritten and from which. In every row
    // the third surface keeps its own colour.
    const Case cases[] = {
        {"dest is Picture1", "Buffer1", "fondo", "Other", 1, {two, two, three}},
        {"dest is Picture2", "Buffer1", "fondo", "Other", 2, {one, one, three}},
        {"third surface", "Buffer1", "fondo", "Other", 3, {one, one, three}},
        {"third named as Picture1", "fondo", "Buffer1", "fondo", 3, {two, two, three}},
        {"array members, dest is Picture2", "fondo", "fondo", "Other", 2, {one, one, three}},
    };
    Compositor p;
    for (const Case &c : cases) {
        Surface s1(2, 2, one), s2(2, 2, two), s3(2, 2, three);
        s1.name = c.name1;
        s2.name = c.name2;
        s3.name = c.name3;
        Surface *dest = c.destIs == 1 ? &s1 : c.destIs == 2 ? &s2 : &s3;
        int w = 0, h = 0;
        EXPECT_TRUE(p.blend(s1, s2, *dest, 255, 0, 0, w, h)) << c.name;
        EXPECT_EQ((std::vector<ColourValue>{s1.Point(1, 1), s2.Point(1, 1), s3.Point(1, 1)}), c.expect) << c.name;
    }
}

// With the source 2x1 placed at 1,1 in the 6x3 surface, the flat indices 7 and 8 (row 1, columns 1
// and 2) become 1 and 2. The same happens for w and h of -1, 0 or -20, and each of these is
// rewritten to 2 and 1.
TEST(Compositor, BlendDefaultsSizeScalesAndRefusesBadOpacity)
{
    Compositor p;
    Surface src(2, 1), dst(6, 3, 7);
    src.PSet(0, 0, 1);
    src.PSet(1, 0, 2);
    dst.name = "dest";
    for (const int given : {-1, 0, -20}) {
        int w = given, h = given;
        Surface d = dst;
        EXPECT_TRUE(p.blend(src, d, d, 255, 1, 1, w, h));
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(pixels(d), (std::vector<ColourValue>{7, 7, 7, 7, 7, 7, 7, 1, 2, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    }

    // Stretched to 4x2 at 0,1, each source pixel is doubled both ways: rows 1 and 2 read 1,1,2,2
    // in columns 0 to 3.
    int w = 4, h = 2; // stretched, nearest neighbour
    Surface d = dst;
    EXPECT_TRUE(p.blend(src, d, d, 255, 0, 1, w, h));
    EXPECT_EQ(pixels(d), (std::vector<ColourValue>{7, 7, 7, 7, 7, 7, 1, 1, 2, 2, 7, 7, 1, 1, 2, 2, 7, 7}));

    // An opacity outside 0 to 255 is refused before any work: blend returns false, leaves w at -1
    // and leaves the surface untouched.
    for (const int bad : {-1, 256, 1000}) {
        int bw = -1, bh = -1;
        Surface untouched = dst;
        EXPECT_FALSE(p.blend(src, untouched, untouched, bad, 0, 0, bw, bh)) << bad;
        EXPECT_EQ(bw, -1);
        EXPECT_EQ(pixels(untouched), pixels(dst));
    }
}

TEST(Compositor, CopyTransLeavesOutTheKeyColour)
{
    const ColourValue key = 0x003232u;
    Compositor p;
    std::mt19937 rng(7);
    const Surface background = randomPicture(5, 4, rng);

    // No source pixel has the key: a plain copy.
    Surface src = randomPicture(3, 2, rng);
    Surface d = background;
    // The key 0xFFFFFE is expected to be absent from the small random source, so this copy must
    // equal copyPicture pixel for pixel.
    p.copyWithoutKey(src, d, 0x00FFFFFFu - 1, 1, 1);
    Surface plain = background;
    p.copyPicture(src, plain, 1, 1);
    EXPECT_EQ(pixels(d), pixels(plain));
    EXPECT_EQ(d.Point(1, 1), src.Point(0, 0));

    // A source made wholly of the key: nothing changes.
    Surface allKey(3, 2, key);
    d = background;
    p.copyWithoutKey(allKey, d, key, 0, 0);
    EXPECT_EQ(pixels(d), pixels(background));

    // Mixed: only the key pixel shows the destination.
    src.PSet(1, 0, key);
    d = background;
    p.copyWithoutKey(src, d, key, 0, 0);
    EXPECT_EQ(d.Point(1, 0), background.Point(1, 0));
    EXPECT_EQ(d.Point(0, 0), src.Point(0, 0));
    EXPECT_EQ(d.Point(2, 1), src.Point(2, 1));
}

// Each destination pixel becomes (dest AND mask) OR src. For example, 5A,F0,0F AND 0F,FF,00 gives
// 0A,F0,00, and OR 80,01,10 gives 8A,F1,10. A black source with a white mask leaves the
// destination as it was.
TEST(Compositor, CopyTransMaskAndsThenOrs)
{
    Compositor p;
    Surface dest(2, 1, rgbValue(0x5A, 0xF0, 0x0F));
    Surface white(2, 1, 0xFFFFFFu), black(2, 1, 0);
    p.copyMasked(black, white, dest, 0, 0);
    EXPECT_EQ(dest.Point(0, 0), rgbValue(0x5A, 0xF0, 0x0F));

    Surface mask(2, 1, rgbValue(0x0F, 0xFF, 0x00)), src(2, 1, rgbValue(0x80, 0x01, 0x10));
    // Placed at x=1, only the pixel at 1,0 of the destination is covered, so the pixel at 0,0
    // keeps its colour.
    p.copyMasked(src, mask, dest, 1, 0);
    EXPECT_EQ(dest.Point(0, 0), rgbValue(0x5A, 0xF0, 0x0F));
    EXPECT_EQ(dest.Point(1, 0), rgbValue(0x8A, 0xF1, 0x10));

    Surface smallMask(1, 1, 0);
    // With a 1x1 mask smaller than the 2x1 source, the pixel at 0,0 is expected to stay unchanged,
    // although the rule above would otherwise give the source's colour.
    p.copyMasked(src, smallMask, dest, 0, 0);
    EXPECT_EQ(dest.Point(0, 0), rgbValue(0x5A, 0xF0, 0x0F));
}

// All placements clip at the destination's edges, matching a slow
// per-pixel reference wherever the source lands.
TEST(Compositor, PlacementsClipAtTheEdges)
{
    std::mt19937 rng(99);
    const Surface background = randomPicture(8, 6, rng);
    Surface src = randomPicture(4, 3, rng);
    // The key is taken from the source itself and also written at 3,2, so at least two source
    // pixels must be left out. Some placements clip one of them away.
    const ColourValue key = src.Point(1, 1);
    src.PSet(3, 2, key);
    Surface mask = randomPicture(4, 3, rng);
    Compositor p;

    // For an 8x6 background and a 4x3 source, 7,5 leaves a single pixel on the surface, and 8,0,
    // 0,6 and -4,0 lie wholly outside. INT_MAX and INT_MIN check that computing the position does
    // not wrap around onto the surface.
    const struct { int x, y; } places[] = {
        {0, 0}, {-1, -1}, {-3, 2}, {6, 4}, {7, 5}, {5, -2}, {8, 0}, {0, 6}, {-4, 0}, {INT_MAX, INT_MAX}, {INT_MIN, 1},
    };
    for (const auto &at : places) {
        SCOPED_TRACE(::testing::Message() << "at " << at.x << "," << at.y);

        Surface got = background, want = background;
        p.copyWithoutKey(src, got, key, at.x, at.y);
        placeReference(src, want, at.x, at.y, [&](ColourValue s, ColourValue d, int, int) { return s == key ? d : s; });
        EXPECT_EQ(pixels(got), pixels(want));

        got = background;
        want = background;
        p.copyPicture(src, got, at.x, at.y);
        placeReference(src, want, at.x, at.y, [](ColourValue s, ColourValue, int, int) { return s; });
        EXPECT_EQ(pixels(got), pixels(want));

        got = background;
        want = background;
        p.copyMasked(src, mask, got, at.x, at.y);
        placeReference(src, want, at.x, at.y,
                       [&](ColourValue s, ColourValue d, int sx, int sy) { return (d & mask.Point(sx, sy)) | s; });
        EXPECT_EQ(pixels(got), pixels(want));

        got = background;
        want = background;
        // got is passed as the second surface and as the destination, so the source is blended
        // onto it. Both names are set to match the name-based choice tested above.
        got.name = want.name = "fondo";
        int w = -1, h = -1;
        p.blend(src, got, got, 120, at.x, at.y, w, h);
        placeReference(src, want, at.x, at.y,
                       [](ColourValue s, ColourValue d, int, int) { return blendReference(s, d, 120); });
        EXPECT_EQ(pixels(got), pixels(want));
    }
}
