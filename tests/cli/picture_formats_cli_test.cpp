// Pictures in and out through plexory-cli: 8-bit exports that keep the
// sheet's palette and come back to the same sprite bytes, PNG transparency,
// the see-through choice on import, and HUD packs from zip archives.

#include "hud/catalogue.h"
#include "support/cli_runner.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/zips.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// 40 + 770 + 20 = 830, the byte offset where frame 0's pixels start; used to count pixel bytes and
// to patch the expected sprite bytes.
constexpr int kPixelsAt = 40 + 770 + 20; // header, palette block, one frame header

// Runs a Python snippet with Pillow on `args`; its standard output, or
// "FAILED: ..." with its errors.
QString python(const char *script, const QStringList &args)
{
    // Needs python3 at /usr/bin with Pillow installed; the script is passed with -c and its
    // arguments follow.
    QProcess p;
    p.start("/usr/bin/python3", QStringList{"-c", script} + args);
    // A run that takes over 60 seconds or exits non-zero returns "FAILED: " plus its stderr, which
    // callers check for.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "FAILED: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Each test gets its own game folder with every sprite built in SetUp, and a separate temporary
// folder for outputs.
class PictureFormatsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CliRun r = runCli({"build", "--game", m_game.folder, "--all"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    QString sheet(const char *file) const
    {
        // The slot's subfolder from the catalogue is joined to the game folder with backslashes
        // turned into '/'.
        const int slot = slot_of_file(file);
        return m_game.folder + QString(slot_info(slot).subfolder).replace('\\', '/') + "/" + file;
    }
    QString out(const QString &name) const { return m_out.filePath(name); }

    GameDir m_game;
    QTemporaryDir m_out;
};

} // namespace

TEST_F(PictureFormatsCli, IndexedExportEditElsewhereImportGivesTheSameSpriteBytes)
{
    // Pillow reads the export as an 8-bit picture, checks the palette is the
    // sheet's, and writes it back either untouched or with the first pixel
    // given the last pixel's index.
    const char *edit = "import sys\n"
                       "from PIL import Image\n"
                       "im = Image.open(sys.argv[1])\n"
                       "assert im.mode == 'P', im.mode\n"
                       "pal = bytes(im.getpalette()[:768]).ljust(768, b'\\0')\n"
                       "assert pal == open(sys.argv[2], 'rb').read()[42:42 + 768], 'palette differs'\n"
                       "print(im.info.get('transparency'))\n"
                       "if sys.argv[4] == 'edit':\n"
                       "    w, h = im.size\n"
                       "    im.putpixel((0, 0), im.getpixel((w - 1, h - 1)))\n"
                       "im.save(sys.argv[3], **({'transparency': im.info['transparency']} if 'transparency' in im.info else {}))\n";
    // Two formats, three sprites and two changes give 12 round trips.
    for (const char *format : {"bmp", "png"}) {
        for (const char *file : {"iplayer.spr", "640hud7.spr", "ch_sniper.spr"}) {
            for (const char *change : {"keep", "edit"}) {
                SCOPED_TRACE(std::string(format) + " " + file + " " + change);
                const QString spr = sheet(file);
                const QByteArray before = readFile(spr);
                // chopped(4) drops ".spr", so "iplayer.spr" gives "iplayer".
                const QString base = QString(file).chopped(4);
                // overwrite is needed because every pass writes the same output name.
                const CliRun exported = runCli({"export", "--game", m_game.folder, "--out", m_out.path(), "--format",
                                                format, "--indexed", "--if-exists", "overwrite", base});
                ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
                const QString picture = out(base + "." + format);
                // Pillow mode "P" means a palette picture.
                const QString type = python("import sys\nfrom PIL import Image\nprint(Image.open(sys.argv[1]).mode)", {picture});
                EXPECT_EQ(type, "P");
                QProcess identify;
                // ImageMagick's identify must also report a palette type.
                identify.start("/usr/bin/identify", {"-format", "%[type]", picture});
                identify.waitForFinished();
                EXPECT_TRUE(identify.readAllStandardOutput().startsWith("Palette"));

                const QString edited = out(QString("edited.") + format);
                const QString transparency = python(edit, {picture, spr, edited, change});
                ASSERT_FALSE(transparency.startsWith("FAILED")) << transparency.toStdString();
                // Only slots whose texture_format is 3 export a PNG whose transparency index is
                // 255; BMP exports and all other slots report None.
                const bool alphatest = slot_info(slot_of_file(file)).texture_format == 3;
                EXPECT_EQ(transparency, alphatest && QString(format) == "png" ? "255" : "None");

                // The edited picture is imported back as the whole pattern over the same sprite.
                const CliRun imported = runCli({"import-pattern", "--game", m_game.folder, "--pattern", file, edited});
                ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
                QByteArray expected = before;
                if (QString(change) == "edit")
                    expected[kPixelsAt] = before[before.size() - 1];
                // An unchanged export must import to exactly the bytes it came from, and an edited
                // one must differ only in that byte.
                EXPECT_TRUE(readFile(spr) == expected) << "the sprite bytes changed";
            }
        }
    }
}

TEST_F(PictureFormatsCli, PngExportsShowSeeThroughAsTransparency)
{
    // Counts (transparent pixels, pixels) as Pillow reads the PNG.
    const char *count = "import sys\n"
                        "from PIL import Image\n"
                        "im = Image.open(sys.argv[1]).convert('RGBA')\n"
                        "a = im.getchannel('A').getdata()\n"
                        "print(sum(1 for v in a if v == 0), sum(1 for v in a if v == 255))\n";
    struct Case { const char *file; QStringList flags; bool transparent; };
    // iplayer exports show transparency by default and with --indexed but not with
    // --no-transparency; 640hud7 never shows any.
    const Case cases[] = {
        {"iplayer.spr", {}, true},
        {"iplayer.spr", {"--indexed"}, true},
        {"iplayer.spr", {"--no-transparency"}, false},
        {"640hud7.spr", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.flags.join(' ').toStdString());
        const QString base = QString(c.file).chopped(4);
        const CliRun r = runCli(QStringList{"export", "--game", m_game.folder, "--out", m_out.path(), "--format", "png",
                                            "--if-exists", "overwrite", base} + c.flags);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // First number is fully transparent pixels, second fully opaque ones.
        const QStringList counts = python(count, {out(base + ".png")}).split(' ');
        ASSERT_EQ(counts.size(), 2);
        const QByteArray spr = readFile(sheet(c.file));
        // See-through pixels are the bytes equal to 255 from kPixelsAt on; every byte after that
        // offset counts as a pixel.
        const int seeThrough = int(spr.mid(kPixelsAt).count(char(255)));
        const int pixels = int(spr.size()) - kPixelsAt;
        if (c.transparent) {
            ASSERT_GT(seeThrough, 0);
            EXPECT_EQ(counts[0].toInt(), seeThrough);
            // Every pixel that is not see-through must be fully opaque, leaving none
            // half-transparent.
            EXPECT_EQ(counts[1].toInt(), pixels - seeThrough);
        } else {
            EXPECT_EQ(counts[0].toInt(), 0);
            EXPECT_EQ(counts[1].toInt(), pixels);
        }
    }
}

TEST_F(PictureFormatsCli, SeeThroughChoiceOnImport)
{
    // Left half transparent (its colour green), right half opaque red.
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, x < 16 ? qRgba(0, 255, 0, 0) : qRgba(255, 0, 0, 255));
    const QString png = out("icon.png");
    ASSERT_TRUE(picture.save(png));
    struct Case { QStringList option; int seeThrough; };
    // Default and "alpha" make the transparent left half see-through; "255,0,0" picks the red
    // right half, also 16 x 32 = 512 pixels, so only the count is compared; "none" leaves no
    // see-through pixel.
    const Case cases[] = {
        {{}, 16 * 32},
        {{"--see-through", "alpha"}, 16 * 32},
        {{"--see-through", "255,0,0"}, 16 * 32},
        {{"--see-through", "none"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option.join(' ').toStdString());
        const CliRun r = runCli(QStringList{"import-frame", "--game", m_game.folder, "--group", "Icons", "--item",
                                            "Player"} + c.option + QStringList{png});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Each case overwrites iplayer.spr, so the file is read again after every import.
        const QByteArray spr = readFile(sheet("iplayer.spr"));
        EXPECT_EQ(spr.mid(kPixelsAt).count(char(255)), c.seeThrough);
    }
    // An unknown --see-through value is a usage error with exit 2.
    const CliRun bad = runCli({"import-frame", "--game", m_game.folder, "--group", "Icons", "--item", "Player",
                               "--see-through", "pink", png});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains("--see-through")) << bad.err.toStdString();
}

TEST_F(PictureFormatsCli, HudPacksLoadAndBuild)
{
    // Plexory's own archive of the built HUD loads back to the same pictures.
    const QString own = out("own.zip");
    ASSERT_EQ(runCli({"zip", "--game", m_game.folder, own}).code, 0);
    // The same HUD is loaded once from the game folder and once from its archive into separate
    // folders.
    const CliRun fromGame = runCli({"load", "--game", m_game.folder, "--out", out("from-game")});
    const CliRun fromZip = runCli({"load", "--zip", own, "--out", out("from-zip")});
    ASSERT_EQ(fromZip.code, 0) << fromZip.err.toStdString();
    ASSERT_EQ(fromGame.code, 0);
    const QStringList pngs = QDir(out("from-game")).entryList({"*.png"});
    // One PNG per slot, and each must equal its counterpart from the archive.
    ASSERT_EQ(pngs.size(), kSlotCount);
    for (const QString &png : pngs)
        EXPECT_EQ(QImage(out("from-zip/" + png)), QImage(out("from-game/" + png))) << png.toStdString();

    // A refused archive: its message, exit 1, and nothing written.
    const QString bad = out("bad.zip");
    // An entry whose name climbs out with "../" must make the archive be refused.
    ASSERT_TRUE(writeZip(bad, {{"../640hud7.spr", readFile(sheet("640hud7.spr"))}}));
    const CliRun load = runCli({"load", "--zip", bad, "--out", out("refused")});
    EXPECT_EQ(load.code, 1);
    EXPECT_TRUE(load.err.contains(bad + ": the entry \"../640hud7.spr\" points outside")) << load.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out("refused")));
    const QByteArray hud7 = readFile(sheet("640hud7.spr"));
    const QByteArray player = readFile(sheet("iplayer.spr"));
    // Building from the refused archive fails before writing: nothing is printed and 640hud7.spr
    // keeps its bytes.
    const CliRun build = runCli({"build", "--game", m_game.folder, "--zip", bad, "--all"});
    EXPECT_EQ(build.code, 1);
    EXPECT_TRUE(build.out.isEmpty());
    EXPECT_TRUE(readFile(sheet("640hud7.spr")) == hud7);

    // A pack with a new 640hud7 and iplayer; --slot builds only 640hud7.
    GameDir other;
    // A second game folder gets a different 640hud7, made from the exported 640hud2 picture, and a
    // built iplayer.spr.
    ASSERT_EQ(runCli({"import-pattern", "--game", other.folder, "--pattern", "640hud7", out("from-game/640hud2.png")}).code, 0);
    ASSERT_EQ(runCli({"build", "--game", other.folder, "--slot", "iplayer.spr"}).code, 0);
    const QByteArray newHud7 = readFile(other.path("cstrike/sprites/640hud7.spr"));
    // Entries sit under a MyHud folder and one name is upper case; both must still be matched to
    // their slots.
    ASSERT_TRUE(writeZip(out("pack.zip"), {{"MyHud/cstrike/sprites/640HUD7.SPR", newHud7},
                                           {"MyHud/valve/sprites/iplayer.spr", readFile(other.path("valve/sprites/iplayer.spr"))}}));
    // --slot 640hud7 takes only that sprite from the pack; iplayer.spr must keep the bytes read
    // before.
    const CliRun one = runCli({"build", "--game", m_game.folder, "--zip", out("pack.zip"), "--slot", "640hud7"});
    ASSERT_EQ(one.code, 0) << one.err.toStdString();
    EXPECT_TRUE(readFile(sheet("640hud7.spr")) == newHud7);
    EXPECT_TRUE(readFile(sheet("iplayer.spr")) == player);
}
