/*
 * Exercises the export command against a game folder in which build has just made 640hud3.spr from
 * an all-red picture, so an exported HUD can be told apart from the built-in one. Each test runs
 * the command through runCli and reads the written files back. The first checks that every pattern
 * is written, that existing files are skipped unless --if-exists overwrite is given, and that a
 * named pattern is rewritten; the second checks split, run-length TGA output; the third checks
 * that argument errors exit 2 and that a missing game folder or an unwritable picture exits 1 with
 * the path named.
 */
#include "support/cli_runner.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Empty parts are skipped so a trailing newline does not count as an extra line.
QStringList lines(const QString &text) { return text.split('\n', Qt::SkipEmptyParts); }

// A game folder whose 640hud3.spr was built from an all-red picture.
class ExportCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder is checked before any of its paths are used.
        ASSERT_TRUE(m_dir.isValid());
        m_game = m_dir.filePath("game");
        m_out = m_dir.filePath("out");
        ASSERT_TRUE(QDir().mkpath(m_game + "/cstrike"));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("from")));
        // 256x256 all red, saved as 640hud3.png in the from folder so build replaces that pattern
        // with it.
        QImage red(256, 256, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(m_dir.filePath("from/640hud3.png")));
        const CliRun build = runCli({"build", "--game", m_game, "--from", m_dir.filePath("from")});
        ASSERT_EQ(build.code, 0) << build.err.toStdString();
    }
    QTemporaryDir m_dir;
    QString m_game, m_out;
};

} // namespace

TEST_F(ExportCli, AllPatternsThenSkipThenOverwrite)
{
    const CliRun first = runCli({"export", "--game", m_game, "--out", m_out});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // One printed line per written file: 30 in all on a first export into an empty folder.
    EXPECT_EQ(lines(first.out).size(), 30);
    // The installed HUD was loaded, not the built-in one.
    EXPECT_EQ(QImage(m_out + "/640hud3.bmp").pixel(17, 200), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(m_out + "/iplayer.bmp").size(), QSize(32, 32));

    // Existing files are skipped by default and keep their contents.
    QFile::remove(m_out + "/voiceicon.bmp");
    {
        QFile f(m_out + "/640hud1.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("mine");
    }
    const CliRun again = runCli({"export", "--game", m_game, "--out", m_out});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // The only line printed is the one file written, in the form QDir::filePath gives.
    EXPECT_EQ(lines(again.out), QStringList({QDir(m_out).filePath("voiceicon.bmp")}));
    EXPECT_EQ(readFile(m_out + "/640hud1.bmp"), "mine");

    // With overwrite and the pattern 640hud1 named, the hand-written file must be replaced.
    const CliRun overwrite = runCli({"export", "--game", m_game, "--out", m_out, "--if-exists", "overwrite", "640hud1"});
    EXPECT_EQ(overwrite.code, 0) << overwrite.err.toStdString();
    // "BM" is the signature every BMP file starts with, so the text "mine" has been replaced by a
    // real picture.
    EXPECT_EQ(readFile(m_out + "/640hud1.bmp").left(2), "BM");
}

TEST_F(ExportCli, SplitCompressedTgaOfNamedPatterns)
{
    // Patterns may be named with or without .spr; --split writes each item of a pattern as its own
    // file in a folder named after the pattern.
    const CliRun r = runCli({"export", "--game", m_game, "--out", m_out, "--format", "tga", "--compress", "--split",
                             "640hud10.spr", "640hud19"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray knife = readFile(m_out + "/640hud10/Knife.tga");
    ASSERT_GT(knife.size(), 18);
    // In a TGA header byte 2 is the image type, bytes 12 and 13 the width low byte first, and byte
    // 14 the low byte of the height; width bytes 170 and 0 give 170.
    EXPECT_EQ(quint8(knife[2]), 10);                  // run-length true-colour
    EXPECT_EQ(quint8(knife[12]) | quint8(knife[13]) << 8, 170); // the item's width
    EXPECT_EQ(quint8(knife[14]), 45);
    // A pattern without items still gets its folder, and nothing else.
    EXPECT_TRUE(QFileInfo(m_out + "/640hud19").isDir());
    EXPECT_TRUE(QDir(m_out + "/640hud19").isEmpty());
    // 640hud1 was not named, so no folder is made for it.
    EXPECT_FALSE(QFileInfo::exists(m_out + "/640hud1"));
}

TEST_F(ExportCli, UsageAndFailures)
{
    struct Case {
        QStringList args;
        int code;
        const char *err;
    };
    // Exit 2 for a missing --out, an unknown format or --if-exists value, the option combinations
    // rejected here and an unknown pattern; exit 1 for a game folder that does not exist.
    const Case cases[] = {
        {{"export", "--game", m_game}, 2, "--out"},
        {{"export", "--game", m_game, "--out", m_out, "--format", "gif"}, 2, "--format"},
        {{"export", "--game", m_game, "--out", m_out, "--format", "tga", "--indexed"}, 2, "--indexed"},
        {{"export", "--game", m_game, "--out", m_out, "--no-transparency"}, 2, "--no-transparency"},
        {{"export", "--game", m_game, "--out", m_out, "--if-exists", "ask"}, 2, "--if-exists"},
        {{"export", "--game", m_game, "--out", m_out, "--compress"}, 2, "--compress"},
        {{"export", "--game", m_game, "--out", m_out, "640hud99"}, 2, "640hud99"},
        {{"export", "--game", m_dir.filePath("missing"), "--out", m_out}, 1, "no such folder"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
    // None of the failing runs may create the output folder.
    EXPECT_FALSE(QFileInfo::exists(m_out));

    // A picture that cannot be written fails the command and names the path.
    ASSERT_TRUE(QDir().mkpath(m_out + "/radar640.pcx"));
    const CliRun blocked =
        runCli({"export", "--game", m_game, "--out", m_out, "--format", "pcx", "--if-exists", "overwrite", "radar640"});
    EXPECT_EQ(blocked.code, 1);
    // The error names the blocked path followed by ": ".
    EXPECT_TRUE(blocked.err.contains(QDir(m_out).filePath("radar640.pcx") + ": ")) << blocked.err.toStdString();
}
