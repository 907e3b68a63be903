/*
 * Runs import-frame and import-pattern against a fresh game folder holding only cstrike, then
 * reads the built sprite back through the decode command to check its pixels. The fixture gives
 * each test its own temporary folder and a decoded() helper that turns a sprite under the game
 * folder into an RGB32 picture. Frame import prints a fixed report of size, bit depth and the
 * resize and dither decisions, then the success line and the written path; pattern import
 * stretches a small picture to the slot's size from the catalogue. Bad input exits 1 or 2 with a
 * message and writes no sprite.
 */
#include "hud/catalogue.h"
#include "support/cli_runner.h"
#include "support/pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

class ImportCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(game() + QStringLiteral("/cstrike"))); }
    QString game() const { return m_dir.filePath(QStringLiteral("game")); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Frame 0 of a sprite file in the game folder, read back through "decode".
    QImage decoded(const char *relative)
    {
        const QString out = path("decoded.png");
        // Removing the previous output keeps a failed decode from returning the picture of an
        // earlier call.
        QFile::remove(out);
        const CliRun r = runCli({"decode", game() + QLatin1Char('/') + QString::fromLatin1(relative), out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ImportCli, FrameIsImportedAndBuilt)
{
    // Red x*8 and green y*8 run from 0 to 248 with blue fixed at 77, giving 32 x 32 = 1024
    // distinct colours, more than a palette holds, hence the Wrong Palette line and Dither = Yes
    // below.
    QImage picture(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 8, 77));
    ASSERT_TRUE(picture.save(path("player.bmp"), "BMP"));

    const CliRun r = runCli({"import-frame", "--game", game(), "--group", "Icons", "--item", "Player", path("player.bmp")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly six lines: size, bit depth, resize, dither, success and the written path.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], "Size: 32 x 32 ( Size Ok )");
    EXPECT_EQ(lines[1], "Bitdepth: 24 bit color ( Wrong Palette )");
    EXPECT_EQ(lines[2], "-> Resize = No");
    EXPECT_EQ(lines[3], "-> Dither = Yes");
    EXPECT_EQ(lines[4], "Frame Successfully Imported.");
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral("iplayer.spr")));

    // The first-start checks made the sprite folders.
    EXPECT_TRUE(QFileInfo(game() + QStringLiteral("/valve/sprites")).isDir());
    EXPECT_TRUE(QFileInfo(game() + QStringLiteral("/cstrike/sprites")).isDir());
    const QImage sprite = decoded("valve/sprites/iplayer.spr");
    ASSERT_EQ(sprite.size(), QSize(32, 32));
    EXPECT_LE(colourCount(sprite), 256);
    // More than 16 colours shows the reduction kept a rich palette rather than collapsing the
    // gradient.
    EXPECT_GT(colourCount(sprite), 16);
}

TEST_F(ImportCli, PatternIsStretchedAndBuiltOverTheInstalledOne)
{
    // An 8x8 grey picture with one red pixel at (0, 0), small enough that the pattern must be
    // resized.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(qRgb(120, 120, 120));
    small.setPixel(0, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(small.save(path("small.bmp"), "BMP"));

    const CliRun r = runCli({"import-pattern", "--game", game(), "--pattern", "640hud7", path("small.bmp")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Palette: greyscale + PR + PG ( Palette Ok )\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("-> Resize = Yes\n")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Pattern Successfully Imported.\n")));

    const int slot = slot_of_file(QStringLiteral("640hud7.spr"));
    const QImage sprite = decoded("cstrike/sprites/640hud7.spr");
    ASSERT_EQ(sprite.size(), QSize(slot_info(slot).width, slot_info(slot).height));
    // Stretching 8x8 to the slot's size makes each source pixel a cell of width/8 by height/8; the
    // last pixel of the first cell must be red and the first pixel of the next cell grey.
    const int cellW = sprite.width() / 8, cellH = sprite.height() / 8;
    // Masking with 0xFFFFFF drops the alpha byte; 0x787878 is qRgb(120, 120, 120).
    EXPECT_EQ(sprite.pixel(cellW - 1, cellH - 1) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(sprite.pixel(cellW, cellH) & 0xFFFFFFu, 0x787878u);
    EXPECT_EQ(sprite.pixel(sprite.width() - 1, sprite.height() - 1) & 0xFFFFFFu, 0x787878u);

    // A second import starts from the file just built.
    const CliRun again = runCli({"import-pattern", "--game", game(), "--pattern", "640hud7.spr", path("small.bmp")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
}

TEST_F(ImportCli, RefusesBadInputWithoutWriting)
{
    // nocs is a game folder with no cstrike inside.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("nocs"))));
    QImage ok(32, 32, QImage::Format_RGB32);
    ok.fill(Qt::black);
    ASSERT_TRUE(ok.save(path("ok.bmp"), "BMP"));
    {
        QFile junk(path("junk.bmp"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // The file starts with "BM" like a bitmap but cannot be read as one.
        junk.write("BM garbage, not a bitmap");
    }
    const QString nocs = m_dir.filePath(QStringLiteral("nocs"));
    struct Row { QStringList args; int code; const char *message; };
    // A number can stand for a group: "10" passes on to later checks while "12" is an unknown
    // group. The missing cstrike folder gives exit 1 like unreadable pictures; unknown items,
    // groups or patterns and bad options give exit 2.
    const Row rows[] = {
        {{"import-frame", "--game", game(), "--group", "Icons", "--item", "Player", path("junk.bmp")}, 1, "Unable to read"},
        {{"import-pattern", "--game", game(), "--pattern", "iplayer", path("missing.bmp")}, 1, "Unable to read"},
        {{"import-frame", "--game", nocs, "--group", "10", "--item", "Player", path("ok.bmp")}, 1,
         "Can't Find cstrike Folder"},
        {{"import-frame", "--game", game(), "--group", "Icons", "--item", "Nobody", path("ok.bmp")}, 2, "no item"},
        {{"import-frame", "--game", game(), "--group", "12", "--item", "Player", path("ok.bmp")}, 2, "unknown group"},
        {{"import-pattern", "--game", game(), "--pattern", "nothing.spr", path("ok.bmp")}, 2, "unknown pattern"},
        {{"import-pattern", "--game", game(), path("ok.bmp")}, 2, "usage"},
        {{"import-pattern", "--game", game(), "--pattern", "iplayer", "--method", "slow", path("ok.bmp")}, 2,
         "best or fast"},
        {{"import-frame", "--game", game(), "--group", "10", "--item", "Player", "--dither", "-1", path("ok.bmp")}, 2,
         "0 to 1"},
    };
    for (const Row &row : rows) {
        const CliRun r = runCli(row.args);
        EXPECT_EQ(r.code, row.code) << row.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(row.message))) << r.err.toStdString();
    }
    // No run wrote the Player sprite.
    EXPECT_FALSE(QFileInfo::exists(game() + QStringLiteral("/valve/sprites/iplayer.spr")));
    // The cstrike check comes before the sprite folders are made, so nocs gets no valve folder.
    EXPECT_FALSE(QFileInfo::exists(nocs + QStringLiteral("/valve")));
}
