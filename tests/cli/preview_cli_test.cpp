/*
 * Drives the preview command through runCli and checks the picture it writes, its exit code and
 * its messages. The first test shows that a group named by index or by text gives the same 800 by
 * 600 picture, that PNG and BMP outputs carry the same pixels, and that an older item spelling
 * still resolves. The second runs a table of bad argument lists and expects code 2 for usage
 * faults, code 1 for names or folders that match nothing, and no output file in either case. The
 * third installs an edited sheet in a temporary game folder and works out the expected colour of
 * one pixel under each look.
 */
#include "hud/hud_io.h"
#include "support/cli_runner.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/gui_application.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace plexory;
using namespace plexory::testing;

TEST(PreviewCli, GroupByIndexOrByTextWritesThe800x600Preview)
{
    QTemporaryDir dir;
    const QString byIndex = dir.filePath("a.png"), byText = dir.filePath("b.png"), bmp = dir.filePath("c.bmp");
    CliRun a = runCli({"preview", "--group", "3", "--item", "Headshot", byIndex});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    CliRun b = runCli({"preview", "--group", "Hud (Killed)", "--item", "Headshot", byText});
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    // Group 3 and "Hud (Killed)" must select the same group, so the two PNG files are compared
    // byte for byte, not just pixel for pixel.
    EXPECT_EQ(readFile(byIndex), readFile(byText));
    CliRun c = runCli({"preview", "--group", "3", "--item", "Headshot", bmp});
    ASSERT_EQ(c.code, 0) << c.err.toStdString();

    const QImage png(byIndex), fromBmp(bmp);
    ASSERT_EQ(png.size(), QSize(800, 600));
    // Converting both images to RGB32 compares pixels only, so the BMP may be stored in another
    // pixel format as long as it shows the same picture.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), fromBmp.convertToFormat(QImage::Format_RGB32));

    // Another item of another group gives another picture.
    const QString scope = dir.filePath("scope.png");
    ASSERT_EQ(runCli({"preview", "--group", "9", "--item", "Sniper Scope", scope}).code, 0);
    EXPECT_NE(readFile(scope), readFile(byIndex));

    // The grenades' earlier spelling still names them.
    const QString grenade = dir.filePath("grenade.png"), granade = dir.filePath("granade.png");
    ASSERT_EQ(runCli({"preview", "--group", "0", "--item", "HE Grenade", grenade}).code, 0);
    const CliRun old = runCli({"preview", "--group", "0", "--item", "HE Granade", granade});
    ASSERT_EQ(old.code, 0) << old.err.toStdString();
    // The name "HE Granade" is accepted too, and it must produce exactly the same file as "HE
    // Grenade".
    EXPECT_EQ(readFile(granade), readFile(grenade));
}

TEST(PreviewCli, WrongArgumentsAndUnknownNames)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("p.png");
    struct Case {
        QStringList args;
        int code;
        const char *message;
    };
    // Group 11 and the lowercase "Hud (weapons)" both fail, as does item "knife", so names are
    // matched with their case; the item message quotes the group's own spelling "Hud (Weapons)". A
    // colour component of 256 is rejected, so each one must lie within 0..255.
    const Case cases[] = {
        {{"--group", "0", out}, 2, "--item"},
        {{"--group", "0", "--item", "Knife"}, 2, "output"},
        {{"--group", "0", "--item", "Knife", dir.filePath("p.jpg")}, 2, ".png"},
        {{"--group", "11", "--item", "Knife", out}, 1, "no such group"},
        {{"--group", "Hud (weapons)", "--item", "Knife", out}, 1, "no such group"},
        {{"--group", "0", "--item", "knife", out}, 1, "knife: no such item in \"Hud (Weapons)\""},
        {{"--group", "2", "--item", "Knife", out}, 1, "no such item"},
        {{"--game", dir.filePath("none"), "--group", "0", "--item", "Knife", out}, 1, "no such folder"},
        {{"--look", "fancy", "--group", "0", "--item", "Knife", out}, 2, "--look is game or classic"},
        {{"--style", "classic", "--group", "0", "--item", "Knife", out}, 2, "--style"},
        {{"--hud-colour", "255,160", "--group", "0", "--item", "Knife", out}, 2, "--hud-colour takes R,G,B"},
        {{"--hud-colour", "255,160,256", "--group", "0", "--item", "Knife", out}, 2, "--hud-colour"},
    };
    for (const Case &c : cases) {
        CliRun r = runCli(QStringList{"preview"} + c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // No case here creates out, so a file at that path means a failing command still wrote its
        // output.
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
}

TEST(PreviewCli, GameFolderHudIsDrawn)
{
    GameDir folder;
    const QString game = folder.dir.path(); // as a user types it, without a closing '/'

    // An installed 640hud7.spr whose "Cross" is grey 100.
    HudModel hud;
    // The Cross of group 8 is painted as a filled grey 100 box on the sheet its slot selects, so
    // every one of its pixels has the same source colour and the pixel read below depends only on
    // how that grey is coloured and blended.
    const HudItem &cross = hud.items[static_cast<size_t>(hud.find_item(8, "Cross"))];
    Surface &sheet = hud.patterns[static_cast<size_t>(cross.slot)];
    sheet.Line(cross.x, cross.y, cross.x + cross.width - 1, cross.y + cross.height - 1, rgbValue(100, 100, 100),
               Surface::LineKind::FilledBox);
    QString error;
    // build_slot writes the edited sheet into the game folder, where the preview commands below
    // read it.
    ASSERT_TRUE(build_slot(hud, cross.slot, game, &error)) << error.toStdString();

    const QImage scene(QStringLiteral(":/backgrounds/hud.png"));
    // The probe is 12 pixels right of and below the Cross's preview position, a point the expected
    // colours assume the Cross covers; back is the scene's own colour there.
    const int x = cross.preview_x + 12, y = cross.preview_y + 12;
    const QRgb back = scene.pixel(x, y);
    // mix blends source s over destination d with weights 120 and 135 out of 255, for example s =
    // 150 over d = 0 gives lround(18000 / 255) = lround(70.6) = 71. add sums a channel and clamps
    // it at 255.
    auto mix = [](int s, int d) { return static_cast<int>(std::lround((s * 120 + d * 135) / 255.0)); };
    auto add = [](int s, int d) { return std::min(255, s + d); };
    struct Look {
        QStringList options;
        QRgb want;
    };
    // Grey 100 scaled by amber (255, 160, 0) gives (100, 63, 0), because 100 * 160 / 255 = 62.7
    // rounds to 63. The colour "0, 255,51" gives (0, 100, 20), because 100 * 51 / 255 = 20; the
    // space after its first comma is accepted. No options must match --look game.
    const Look looks[] = {
        // As in game: grey 100 times amber (255, 160, 0) added to the scene.
        {{}, qRgb(add(100, qRed(back)), add(63, qGreen(back)), qBlue(back))},
        {{"--look", "game"}, qRgb(add(100, qRed(back)), add(63, qGreen(back)), qBlue(back))},
        {{"--look", "game", "--hud-colour", "0, 255,51"}, qRgb(qRed(back), add(100, qGreen(back)), add(20, qBlue(back)))},
        // Classic: grey 100 tints to (150, 150, 0), laid over the scene at 120/255.
        {{"--look", "classic"}, qRgb(mix(150, qRed(back)), mix(150, qGreen(back)), mix(0, qBlue(back)))},
    };
    const QString out = folder.path("p.png");
    QImage shown;
    // shown keeps the picture of the last look, classic, which the damaged-folder run below is
    // compared against.
    for (const Look &look : looks) {
        CliRun r = runCli(QStringList{"preview", "--game", game, "--group", "0", "--item", "Selection", out} + look.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        shown = QImage(out);
        EXPECT_EQ(shown.pixel(x, y), look.want) << look.options.join(' ').toStdString();
    }

    // A damaged file: reported, the built-in picture stands, the preview is
    // still written, and the command fails.
    QFile bad(game + "/cstrike/sprites/640hud1.spr");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("IDSP but not a sprite");
    bad.close();
    // With the old output removed, the pixel check below can only pass if the failing command
    // still writes a fresh preview.
    QFile::remove(out);
    CliRun damaged = runCli({"preview", "--game", game, "--group", "0", "--item", "Selection", out, "--look", "classic"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_TRUE(damaged.err.contains(QLatin1String("640hud1.spr"))) << damaged.err.toStdString();
    // The probed pixel must match the earlier classic run, so the damaged 640hud1.spr changes
    // nothing at this point of the picture.
    EXPECT_EQ(QImage(out).pixel(x, y), shown.pixel(x, y));
}
