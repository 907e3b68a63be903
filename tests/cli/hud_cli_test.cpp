/*
 * Checks the build, load and zip commands on fresh temporary game folders. On a folder holding
 * only cstrike, build makes the missing sprite folders and writes all 30 sprites; one slot can
 * then be rebuilt from a picture in --from, load writes pictures back out, and zip archives the
 * same 30 files. Argument errors exit 2, folder and file failures exit 1, both with a message on
 * stderr; a sprite that load cannot read is reported while the other pictures are still written.
 */
#include "sprite/hlspr.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

TEST(HudCli, BuildLoadAndZipRoundTrip)
{
    QTemporaryDir dir;
    const QString game = dir.filePath("game");
    QDir().mkpath(game + "/cstrike");

    // First start: missing sprite folders are made, all 30 files written.
    CliRun build = runCli({"build", "--game", game});
    ASSERT_EQ(build.code, 0) << build.err.toStdString();
    EXPECT_EQ(build.out.split('\n', Qt::SkipEmptyParts).size(), 30);
    EXPECT_TRUE(QFileInfo(game + "/valve/sprites/iplayer.spr").isFile());

    // A picture from --from replaces one slot; only that file is rebuilt.
    const QString from = dir.filePath("from");
    QDir().mkpath(from);
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(from + "/640hud3.png"));
    // --slot 2 with the from folder rebuilds only 640hud3.spr and prints only its cleaned path.
    CliRun one = runCli({"build", "--game", game, "--slot", "2", "--from", from});
    ASSERT_EQ(one.code, 0) << one.err.toStdString();
    EXPECT_EQ(one.out.trimmed(), QDir::cleanPath(game + "/cstrike/sprites/640hud3.spr"));

    const QString out = dir.filePath("out");
    CliRun load = runCli({"load", "--game", game, "--out", out});
    ASSERT_EQ(load.code, 0) << load.err.toStdString();
    // The loaded 640hud3 picture is red at (100, 100), so load reads the rebuilt file.
    EXPECT_EQ(QImage(out + "/640hud3.png").pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(out + "/iplayer.png").size(), QSize(32, 32));

    CliRun zip = runCli({"zip", "--game", game, dir.filePath("hud.zip")});
    ASSERT_EQ(zip.code, 0) << zip.err.toStdString();
    EXPECT_EQ(zip.out.split('\n', Qt::SkipEmptyParts).size(), 30);
}

TEST(HudCli, ErrorsAndUsage)
{
    QTemporaryDir dir;
    struct Case { QStringList args; int code; const char *err; };
    // Folder problems exit 1: a folder without cstrike and one that does not exist. Argument
    // problems exit 2: no --game, --all together with --slot, an out-of-range --slot, load without
    // --out and zip without an archive path. An archive in a folder that does not exist exits 1
    // naming the file.
    const Case cases[] = {
        {{"build", "--game", dir.path()}, 1, "Can't Find cstrike Folder"},
        {{"build", "--game", dir.filePath("missing")}, 1, "no such folder"},
        {{"build"}, 2, "--game DIR is needed"},
        {{"build", "--game", dir.path(), "--all", "--slot", "1"}, 2, "not both"},
        {{"build", "--game", dir.path(), "--slot", "30"}, 2, "--slot"},
        {{"load", "--game", dir.path()}, 2, "--out"},
        {{"zip", "--game", dir.path()}, 2, "archive path"},
        {{"zip", "--game", dir.path(), dir.filePath("no/such/folder/a.zip")}, 1, "a.zip"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

TEST(HudCli, RejectedFileIsReportedAndTheCommandGoesOn)
{
    QTemporaryDir dir;
    // The temporary folder itself is the game folder here, with a 640hud1.spr that is plain text.
    QDir().mkpath(dir.filePath("cstrike/sprites"));
    QFile bad(dir.filePath("cstrike/sprites/640hud1.spr"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a sprite at all");
    bad.close();
    const CliRun r = runCli({"load", "--game", dir.path(), "--out", dir.filePath("out")});
    // Exit 1 marks the unreadable file, while voiceicon.png shows the remaining pictures were
    // still written.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("640hud1.spr"));
    EXPECT_TRUE(QFileInfo(dir.filePath("out/voiceicon.png")).isFile());
}
