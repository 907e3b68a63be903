// A sheet the command line could not read is left as it is by every
// command that builds, and only decides the exit status when it is what was
// asked for. The game's own sheets kept by the first build are listed and
// written back.

#include "hud/game_folder.h"
#include "hud/hud_io.h"
#include "support/cli_runner.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/pictures.h"
#include "support/sprites.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// One command run against a game folder with one unreadable sheet; the test inserts --game and the
// folder right after the command name.
struct Command {
    const char *name;
    QStringList args; // after --game DIR
    int code;         // exit status with an unrelated sheet unreadable
    const char *done; // what stdout then says
};

} // namespace

TEST(UnreadableSheets, AreLeftByBuildAndImportsAndDoNotFailAnImport)
{
    GameDir pictures;
    const QString frame = pictures.path("frame.bmp");
    const QString pattern = pictures.path("pattern.bmp");
    ASSERT_TRUE(filled(170, 45, qRgb(200, 200, 200)).save(frame));
    ASSERT_TRUE(filled(256, 256, qRgb(40, 40, 40)).save(pattern));
    // build --all also covers the unreadable sheet, so it fails with code 1. The two imports
    // target other sheets and succeed, so the empty done text of build is never checked.
    const Command commands[] = {
        {"build", {"build", "--all"}, 1, ""},
        {"import-frame", {"import-frame", "--group", "0", "--item", "Knife", frame}, 0, "Frame Successfully Imported."},
        {"import-pattern", {"import-pattern", "--pattern", "640hud2", pattern}, 0, "Pattern Successfully Imported."},
    };
    // Each entry makes one kind of unreadable sheet at its slot's path; one kind may leave a
    // folder there, which is why the file-or-folder kind is recorded too.
    for (const UnreadableSheet &sheet : unreadableSheets()) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(sheet.name) + " x " + command.name);
            GameDir game;
            const QString path = slot_file_path(game.folder, sheet.slot);
            sheet.make(path);
            const QByteArray before = readFile(path);
            const bool folder = QFileInfo(path).isDir();

            QStringList args = command.args;
            args.insert(1, "--game");
            args.insert(2, game.folder);
            const CliRun r = runCli(args);
            EXPECT_EQ(r.code, command.code) << r.err.toStdString();
            // The sheet's bytes, and whether it is a file or a folder, must be exactly as before
            // the command ran.
            EXPECT_EQ(readFile(path), before);
            EXPECT_EQ(QFileInfo(path).isDir(), folder);
            // Every command reports the unreadable path on stderr, even when it succeeds.
            EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
            if (command.code != 0) {
                EXPECT_TRUE(r.err.contains(path + ": left as it was, it could not be read (")) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(sheet.reason)) << r.err.toStdString();
            } else {
                EXPECT_TRUE(r.out.contains(command.done)) << r.out.toStdString();
            }
        }
    }
}

TEST(UnreadableSheets, AnImportOverTheSheetItselfReplacesIt)
{
    GameDir game;
    // Slot 6 is the path of the 640hud7 sheet, which the import below replaces.
    const QString path = slot_file_path(game.folder, 6);
    writeFile(path, "IDSP and nothing more");
    const QString picture = game.path("pattern.bmp");
    ASSERT_TRUE(filled(256, 256, qRgb(40, 40, 40)).save(picture));
    const CliRun r = runCli({"import-pattern", "--game", game.folder, "--pattern", "640hud7", picture});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The load still reports the unreadable sheet, yet the import replaces it with a sheet that
    // info reads without error.
    EXPECT_TRUE(r.err.contains(path)) << "the load still reports it";
    const CliRun info = runCli({"info", path});
    EXPECT_EQ(info.code, 0) << info.err.toStdString();

    // Building only another slot is not bothered by it; building it is.
    writeFile(path, "IDSP and nothing more");
    // A slot can be named by its file stem, as here, or by its number, as in the next run.
    EXPECT_EQ(runCli({"build", "--game", game.folder, "--slot", "640hud1"}).code, 0);
    const CliRun own = runCli({"build", "--game", game.folder, "--slot", "6"});
    EXPECT_EQ(own.code, 1);
    // The failing build leaves the unreadable bytes untouched.
    EXPECT_EQ(readFile(path), "IDSP and nothing more");
}

TEST(Originals, ListedAndWrittenBack)
{
    GameDir game;
    const QString hud1 = slot_file_path(game.folder, 0);
    writeSprite(hud1, filled(256, 256, qRgb(70, 70, 70)));
    const QByteArray original = readFile(hud1);

    // Before any import nothing is kept, so originals reports that no sheets are kept and
    // restore-original has nothing to restore and exits 1.
    const CliRun none = runCli({"originals", "--game", game.folder});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.startsWith("No sheets of ")) << none.out.toStdString();
    EXPECT_EQ(runCli({"restore-original", "--game", game.folder}).code, 1);

    const QString picture = game.path("pattern.bmp");
    ASSERT_TRUE(filled(256, 256, qRgb(40, 40, 40)).save(picture));
    ASSERT_EQ(runCli({"import-pattern", "--game", game.folder, "--pattern", "640hud1", picture}).code, 0);
    // This import is the first build, so the game's own 640hud1.spr is kept in the user data
    // folder before it is overwritten.
    ASSERT_NE(readFile(hud1), original);

    const CliRun listed = runCli({"originals", "--game", game.folder});
    EXPECT_EQ(listed.code, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    // The listing holds three lines about where, from which folder and when the sheets were kept,
    // then one line for each kept sheet; here 640hud1.spr is the only one.
    ASSERT_EQ(lines.size(), 4) << listed.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Kept in: " + game.userData.path())) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Game folder: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Kept on: 20")) << lines[2].toStdString();
    EXPECT_EQ(lines[3], "640hud1.spr");

    // A slot name that matches no sheet is a usage fault, so the exit code is 2.
    const CliRun usage = runCli({"restore-original", "--game", game.folder, "--slot", "nosuch"});
    EXPECT_EQ(usage.code, 2);
    const CliRun restored = runCli({"restore-original", "--game", game.folder, "--slot", "640hud1"});
    EXPECT_EQ(restored.code, 0) << restored.err.toStdString();
    // restore-original prints the path it wrote, and the file's bytes are again those of the
    // original.
    EXPECT_EQ(restored.out.trimmed(), hud1);
    EXPECT_EQ(readFile(hud1), original);
}
