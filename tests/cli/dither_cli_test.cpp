/*
 * Drives the dither command of the command-line tool through runCli and checks its exit codes, its
 * messages and the files it writes. A gradient picture is saved to a temporary folder, run through
 * the command with each output name and option set, and read back with QImage. Runs with --method
 * fast are compared pixel by pixel against ColourReducer::transform_to_8bit applied in-process to
 * the same gradient, so the command and the library must agree. Pictures of few colours and a
 * chosen see-through colour must come back exact. Bad arguments must give exit 2, unreadable or
 * unwritable files exit 1, each with a message naming the problem.
 */
#include "imaging/colour_reduction.h"
#include "imaging/surface.h"
#include "support/cli_runner.h"
#include "support/pictures.h"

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
    // Red follows x (0 to 199), green is 2*y (0 to 238) and blue is (x*y) mod 256, so the picture
    // holds far more than 256 colours; for example pixel (10, 5) is qRgb(10, 10, 50). RGB32
    // carries no alpha, so nothing in it is see-through.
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
    // gradient() is deterministic, so the reference built from a second call below has exactly the
    // pixels of the saved file.
    ASSERT_TRUE(gradient().save(in));

    // --method fast: the colours of the thumbnail palette and ordered dither.
    Surface expected(gradient());
    ColourReducer dither;
    // The reduction writes into the same Surface it reads; the result is used only as the
    // per-pixel reference for the explicit fast runs.
    ASSERT_TRUE(dither.transform_to_8bit(expected, expected));

    // The upper-case OUT.BMP must be accepted as a .bmp output, since every run here must exit 0.
    for (const char *name : {"out.bmp", "out.png", "OUT.BMP"})
        for (const QStringList &method : {QStringList{"--method", "fast"}, QStringList{}, QStringList{"--dither", "1"}}) {
            const QString out = dir.filePath(name);
            const CliRun r = runCli(QStringList{"dither", in, out} + method);
            const std::string label = std::string(name) + " " + method.join(' ').toStdString();
            ASSERT_EQ(r.code, 0) << label << ": " << r.err.toStdString();
            // QImage picks the reader from the file's contents, so the format check below sees
            // what was actually written.
            const QImage back(out);
            ASSERT_FALSE(back.isNull()) << label;
            EXPECT_EQ(back.format(), QImage::Format_Indexed8) << label;
            EXPECT_EQ(back.size(), QSize(200, 120));
            std::set<QRgb> colours;
            // Converting the indexed picture to RGB32 makes pixel() return the palette colour, so
            // distinct colours can be collected in the set.
            const QImage rgb = back.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < rgb.height(); ++y)
                for (int x = 0; x < rgb.width(); ++x) {
                    colours.insert(rgb.pixel(x, y));
                    // Only the set starting with "--method" is the fast run that the in-process
                    // reference models; the default and --dither runs are checked only for format,
                    // size and colour count.
                    if (!method.isEmpty() && method.first() == "--method") {
                        // fromQRgb puts the read-back colour into the type returned by
                        // Surface::Point so the two can be compared directly.
                        ASSERT_EQ(fromQRgb(rgb.pixel(x, y)), expected.Point(x, y)) << label << " at " << x << "," << y;
                    }
                }
            // An 8-bit file can hold at most 256 palette entries, so the count must lie between
            // 201 and 256.
            EXPECT_LE(colours.size(), 256u) << label;
            EXPECT_GT(colours.size(), 200u) << label; // Best uses its palette, not a few colours
        }
    // An 8-bit BMP: header, info header, 256 entries, rows of 200 bytes.
    EXPECT_EQ(QFile(dir.filePath("out.bmp")).size(), 14 + 40 + 1024 + 200 * 120);
}

// A picture of 256 colours or fewer (a game skybox, a sheet exported before)
// is written with exactly its colours; --transparent keeps that colour exact.
TEST(DitherCli, FewColoursAndTheSeeThroughColourStayExact)
{
    QTemporaryDir dir;
    // manyColours is asked for 256 colours, as many as an 8-bit file can hold, so any colour moved
    // by the reduction would break the whole-picture comparison below.
    const QImage few = manyColours(40, 30, 256);
    const QString in = dir.filePath("few.png");
    ASSERT_TRUE(few.save(in));
    // Row 60 becomes qRgb(0, 216, 255). Elsewhere in the gradient red 0 needs x = 0, and then blue
    // is 0, so this colour occurs on row 60 only.
    QImage lined = gradient();
    for (int x = 0; x < lined.width(); ++x)
        lined.setPixel(x, 60, qRgb(0, 216, 255));
    const QString linedIn = dir.filePath("lined.png");
    ASSERT_TRUE(lined.save(linedIn));

    // Each method is tried with both output formats; the same out path is overwritten by every
    // run.
    for (const char *method : {"best", "fast"})
        for (const char *name : {"out.bmp", "out.png"}) {
            const QString out = dir.filePath(name);
            ASSERT_EQ(runCli({"dither", in, out, "--method", method}).code, 0) << method << name;
            // QImage equality needs the same size and every pixel equal, so the reduced file must
            // reproduce the input exactly.
            EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), few) << method << name;

            // Runs the lined picture with --transparent naming the row-60 colour, writing over the
            // previous output.
            ASSERT_EQ(runCli({"dither", linedIn, out, "--method", method, "--transparent", "0,216,255"}).code, 0);
            const QImage back = QImage(out).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < back.height(); ++y)
                for (int x = 0; x < back.width(); ++x)
                    ASSERT_EQ(back.pixel(x, y) == qRgb(0, 216, 255), y == 60) << method << name << " at " << x << "," << y;
        }
}

TEST(DitherCli, ReportsBadUseAndFailures)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    ASSERT_TRUE(gradient().save(in));
    // The junk file has a .png name but text contents, so reading it must fail with exit 1 and
    // name the file.
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    // Each case gives the arguments, the expected exit code and text that must appear in stderr.
    struct Case { QStringList args; int code; const char *message; };
    // Exit 2 marks bad usage: too few arguments, an output that is not .bmp or .png, the unknown
    // --colours option, an unknown method, a --dither value outside 0 to 1 or not a number, and a
    // --transparent value without three parts. Exit 1 marks a missing input, an unreadable input
    // or an output folder that does not exist.
    const Case cases[] = {
        {{"dither"}, 2, "usage"},
        {{"dither", in}, 2, "usage"},
        {{"dither", in, dir.filePath("out.gif")}, 2, ".bmp or .png"},
        {{"dither", in, dir.filePath("out.bmp"), "--colours", "16"}, 2, "usage"},
        {{"dither", in, dir.filePath("out.bmp"), "--method", "quick"}, 2, "best or fast"},
        {{"dither", in, dir.filePath("out.bmp"), "--dither", "1.5"}, 2, "0 to 1"},
        {{"dither", in, dir.filePath("out.bmp"), "--dither", "some"}, 2, "0 to 1"},
        {{"dither", in, dir.filePath("out.bmp"), "--transparent", "0,216"}, 2, "R,G,B"},
        {{"dither", dir.filePath("missing.png"), dir.filePath("out.bmp")}, 1, "missing.png"},
        {{"dither", junk.fileName(), dir.filePath("out.bmp")}, 1, "junk.png"},
        {{"dither", in, dir.filePath("no/such/folder/out.bmp")}, 1, "out.bmp"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // Every case that named out.bmp failed before writing it, so the file must still be absent.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.bmp")));

    // --help is not an error: it exits 0 and prints the usage on stdout.
    const CliRun help = runCli({"dither", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("dither IN OUT"));
}
