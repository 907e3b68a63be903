#include "imaging/colour_reduction.h"
#include "imaging/surface.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace plexory;
using namespace plexory::testing;

namespace {

// 200 x 120 with a few thousand colours.
QImage gradient()
{
    QImage img(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, 2 * y, (x * y) % 256));
    return img;
}

} // namespace

TEST(DitherCli, WritesEightBitPicturesOfTheReducedColours)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    ASSERT_TRUE(gradient().save(in));

    // The colours the program's own reduction gives.
    Surface expected(gradient());
    ColourReducer dither;
    ASSERT_TRUE(dither.transform_to_8bit(expected, expected));

    for (const char *name : {"out.bmp", "out.png", "OUT.BMP"}) {
        const QString out = dir.filePath(name);
        const CliRun r = runCli({"dither", in, out});
        ASSERT_EQ(r.code, 0) << name << ": " << r.err.toStdString();
        const QImage back(out);
        ASSERT_FALSE(back.isNull()) << name;
        EXPECT_EQ(back.format(), QImage::Format_Indexed8) << name;
        EXPECT_EQ(back.size(), QSize(200, 120));
        std::set<QRgb> colours;
        const QImage rgb = back.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                colours.insert(rgb.pixel(x, y));
                ASSERT_EQ(fromQRgb(rgb.pixel(x, y)), expected.Point(x, y)) << name << " at " << x << "," << y;
            }
        EXPECT_LE(colours.size(), 256u);
    }
    // An 8-bit BMP: header, info header, 256 entries, rows of 200 bytes.
    EXPECT_EQ(QFile(dir.filePath("out.bmp")).size(), 14 + 40 + 1024 + 200 * 120);
}

TEST(DitherCli, ReportsBadUseAndFailures)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    ASSERT_TRUE(gradient().save(in));
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    struct Case { QStringList args; int code; const char *message; };
    const Case cases[] = {
        {{"dither"}, 2, "usage"},
        {{"dither", in}, 2, "usage"},
        {{"dither", in, dir.filePath("out.gif")}, 2, ".bmp or .png"},
        {{"dither", in, dir.filePath("out.bmp"), "--colours", "16"}, 2, "usage"},
        {{"dither", dir.filePath("missing.png"), dir.filePath("out.bmp")}, 1, "missing.png"},
        {{"dither", junk.fileName(), dir.filePath("out.bmp")}, 1, "junk.png"},
        {{"dither", in, dir.filePath("no/such/folder/out.bmp")}, 1, "out.bmp"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out.bmp")));

    const CliRun help = runCli({"dither", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("dither IN OUT"));
}
