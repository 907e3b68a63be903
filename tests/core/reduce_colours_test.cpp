#include "imaging/reduce_colours.h"
#include "imaging/surface.h"
#include "support/pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

struct Method {
    const char *name;
    ReductionOptions options;
};

ReductionOptions best(float dither)
{
    ReductionOptions o;
    o.method = ReductionMethod::Best;
    o.dither = dither;
    return o;
}

ReductionOptions fast()
{
    ReductionOptions o;
    o.method = ReductionMethod::Fast;
    return o;
}

const std::vector<Method> &methods()
{
    static const std::vector<Method> all = {
        {"best 0", best(0.0f)}, {"best 0.5", best(0.5f)}, {"best 1", best(1.0f)}, {"fast", fast()}};
    return all;
}

ReductionOptions withSeeThrough(ReductionOptions o, QRgb colour)
{
    o.seeThrough = colour;
    return o;
}

QImage rgbOf(const QImage &indexed)
{
    return indexed.convertToFormat(QImage::Format_RGB32);
}

// A smooth picture of many thousand colours.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 127 / (w + h - 2)));
    return image;
}

double psnr(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

int distance2(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

// A picture of at most 256 colours (255 besides an alphatest sheet's
// see-through colour) comes back exactly, undithered, whichever method.
TEST(ReduceColours, FewColoursStayExact)
{
    QImage grey(64, 64, QImage::Format_RGB32); // all 256 greys
    for (int i = 0; i < 64 * 64; ++i)
        grey.setPixel(i % 64, i / 64, qRgb(i / 16, i / 16, i / 16));
    QImage seeThroughPlus255 = manyColours(16, 16, 255);
    seeThroughPlus255.setPixel(15, 15, qRgb(255, 0, 255));
    seeThroughPlus255.setPixel(3, 15, qRgb(255, 0, 255));
    struct Case {
        const char *name;
        QImage picture;
        std::optional<QRgb> seeThrough;
    };
    const std::vector<Case> cases = {
        {"one colour", filled(7, 5, qRgb(10, 20, 30)), {}},
        {"256 colours", manyColours(16, 16, 256), {}},
        {"256 greys", grey, {}},
        {"255 colours and see-through", seeThroughPlus255, qRgb(255, 0, 255)},
        {"256 colours, the see-through one among them", manyColours(16, 16, 256), qRgb(0, 0, 77)},
    };
    for (const Case &c : cases)
        for (const Method &m : methods()) {
            ReductionOptions o = m.options;
            o.seeThrough = c.seeThrough;
            const QImage out = reduceToIndexed(c.picture, o);
            ASSERT_EQ(out.format(), QImage::Format_Indexed8) << c.name << ", " << m.name;
            EXPECT_EQ(rgbOf(out), c.picture.convertToFormat(QImage::Format_RGB32)) << c.name << ", " << m.name;
            EXPECT_EQ(out.colorCount(), colourCount(c.picture)) << c.name << ", " << m.name;
        }
}

TEST(ReduceColours, MoreColoursComeDownTo256)
{
    std::mt19937 rng(3);
    const QImage noise = randomColours(40, 30, rng);
    // Pictures of one to three rows or columns, split into bands as any other.
    std::vector<QImage> pictures = {manyColours(17, 16, 257), gradient(64, 48), noise};
    for (const QSize size : {QSize(300, 1), QSize(150, 2), QSize(100, 3), QSize(1, 300), QSize(3, 100)})
        pictures.push_back(randomColours(size.width(), size.height(), rng));
    for (const QImage &picture : pictures)
        for (const Method &m : methods()) {
            const QImage out = reduceToIndexed(picture, m.options);
            ASSERT_EQ(out.size(), picture.size()) << m.name;
            EXPECT_LE(out.colorCount(), 256) << m.name;
            EXPECT_LE(colourCount(rgbOf(out)), 256) << m.name;
        }
    for (const Method &m : methods())
        EXPECT_TRUE(reduceToIndexed(QImage(), m.options).isNull()) << m.name;
}

// The see-through colour of an alphatest sheet: every pixel of it keeps it,
// no other pixel takes it (not even one a unit away), and the opaque
// colours fit the other 255 entries. The large picture is reduced on two
// threads.
TEST(ReduceColours, SeeThroughColourIsReservedAndExact)
{
    struct Case {
        const char *name;
        QRgb seeThrough;
        int size;
    };
    for (const Case &c : {Case{"magenta", qRgb(255, 0, 255), 48}, Case{"black", qRgb(0, 0, 0), 48},
                          Case{"scope blue", qRgb(0, 216, 255), 48}, Case{"magenta, large", qRgb(255, 0, 255), 420}}) {
        std::mt19937 rng(11);
        const int n = c.size;
        QImage picture = randomColours(n, n, rng);
        // Thin see-through lines, and opaque colours next to the see-through one.
        for (int i = 0; i < n; ++i) {
            picture.setPixel(i, 10, c.seeThrough);
            picture.setPixel(20, i, c.seeThrough);
        }
        for (int x = 0; x < n; ++x)
            for (int y = 30; y < 34; ++y)
                picture.setPixel(x, y, qRgb(qRed(c.seeThrough), qGreen(c.seeThrough), qBlue(c.seeThrough) ^ (x & 1)));
        for (const Method &m : methods()) {
            const QImage out = rgbOf(reduceToIndexed(picture, withSeeThrough(m.options, c.seeThrough)));
            ASSERT_FALSE(out.isNull()) << c.name << ", " << m.name;
            int wrong = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const bool seeThrough = rgbOnly(picture.pixel(x, y)) == rgbOnly(c.seeThrough);
                    wrong += seeThrough != (rgbOnly(out.pixel(x, y)) == rgbOnly(c.seeThrough)) ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << c.name << ", " << m.name;
            EXPECT_LE(colourCount(out), 256) << c.name << ", " << m.name;
        }
    }
}

// Strength 0 gives every pixel its nearest palette colour, on a gradient
// and on noise, whose colours lie far from many entries; with diffusion
// some pixels of a gradient take a farther one to carry the error on.
TEST(ReduceColours, StrengthZeroDiffusesNothing)
{
    std::mt19937 rng(5);
    const QImage noise = randomColours(64, 64, rng);
    // Dark noise with a few bright patches: the bright pixels lie far from
    // the many dark entries.
    QImage darkAndBright(64, 64, QImage::Format_RGB32);
    std::uniform_int_distribution<int> dark(0, 47);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            darkAndBright.setPixel(x, y, qRgb(dark(rng), dark(rng), dark(rng)));
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x) {
            darkAndBright.setPixel(x, y, qRgb(255, 255, 255));
            darkAndBright.setPixel(x + 20, y + 30, qRgb(250, 20, 10));
        }
    const auto pixelsNotNearest = [&](const QImage &picture, float strength) {
        const QImage out = reduceToIndexed(picture, best(strength));
        const QList<QRgb> palette = out.colorTable();
        int count = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                const int given = distance2(p, palette[out.pixelIndex(x, y)]);
                for (QRgb entry : palette)
                    if (distance2(p, entry) < given) {
                        ++count;
                        break;
                    }
            }
        return count;
    };
    EXPECT_EQ(pixelsNotNearest(gradient(96, 64), 0.0f), 0);
    EXPECT_EQ(pixelsNotNearest(noise, 0.0f), 0);
    EXPECT_EQ(pixelsNotNearest(darkAndBright, 0.0f), 0);
    // Each bright patch has an entry of its own colour, which every one of
    // its pixels must find however far it lies from the dark entries.
    const QImage out = rgbOf(reduceToIndexed(darkAndBright, best(0.0f)));
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x) {
            EXPECT_EQ(rgbOnly(out.pixel(x, y)), rgbOnly(qRgb(255, 255, 255))) << x << "," << y;
            EXPECT_EQ(rgbOnly(out.pixel(x + 20, y + 30)), rgbOnly(qRgb(250, 20, 10))) << x << "," << y;
        }
    EXPECT_GT(pixelsNotNearest(gradient(96, 64), 1.0f), 96 * 64 / 10);
}

// Quality floors where they are stable (PSNR in dB): flat patches of 300
// colours, and a smooth gradient of thousands. Fast stays below both.
TEST(ReduceColours, BestKeepsFlatPatchesAndGradientsClose)
{
    QImage patches(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const int n = (y / 10) * 20 + x / 10; // 300 patches of 10x10, each its own colour
            patches.setPixel(x, y, qRgb((n % 20) * 13, (n / 20) * 17, (n * 29) % 251));
        }
    const QImage smooth = gradient(256, 256);
    struct Case {
        const char *name;
        QImage picture;
        double floor;
    };
    for (const Case &c : {Case{"patches", patches, 33.0}, Case{"gradient", smooth, 35.0}}) {
        const double best0 = psnr(c.picture, rgbOf(reduceToIndexed(c.picture, best(0.0f))));
        const double bestDefault = psnr(c.picture, rgbOf(reduceToIndexed(c.picture, ReductionOptions{})));
        const double fastOne = psnr(c.picture, rgbOf(reduceToIndexed(c.picture, fast())));
        EXPECT_GE(best0, c.floor) << c.name;
        EXPECT_GE(bestDefault, c.floor - 2.0) << c.name;
        EXPECT_GT(bestDefault, fastOne) << c.name;
    }
}

TEST(ReduceColours, SurfaceIsReducedInPlace)
{
    Surface surface(gradient(64, 64));
    ASSERT_TRUE(reduceSurface(surface, ReductionOptions{}));
    EXPECT_EQ(surface.size(), QSize(64, 64));
    EXPECT_LE(colourCount(surface.Image()), 256);
    Surface empty;
    EXPECT_FALSE(reduceSurface(empty, ReductionOptions{}));
}
