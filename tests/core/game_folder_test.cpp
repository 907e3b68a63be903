/*
 * Tests for finding game files and the settings file. game_path joins a folder and a
 * backslash-relative path using forward slashes. game_folder_from_program keeps the folder part of
 * a program path, with its own kind of separator. Settings keeps one folder line in config.dat, in
 * the program folder or otherwise in the user folder. check_game_folders creates the sprite
 * folders, and launch_command builds the command line and chooses the program to start; each test
 * makes its own temporary folders.
 */
#include "hud/game_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;

namespace {
// Writes `bytes` to `path`, replacing any file there. ASSERT_TRUE inside a void helper only
// returns from the helper, so the calling test goes on after a failed open.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(GamePath, MapsSeparatorsAndToleratesTheDoubledOne)
{
    // The expected paths show that a folder's trailing slash is not doubled and that spaces stay.
    // An empty folder leaves the result starting at the root slash.
    struct Case { const char *folder, *relative, *expected; };
    const Case cases[] = {
        {"/games/hl/", "\\cstrike\\sprites\\640hud1.spr", "/games/hl/cstrike/sprites/640hud1.spr"},
        {"/games/hl", "\\cstrike\\sprites\\640hud1.spr", "/games/hl/cstrike/sprites/640hud1.spr"},
        {"/games/my hl/", "\\valve", "/games/my hl/valve"},
        {"", "\\valve", "/valve"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game_path(c.folder, c.relative).toStdString(), c.expected) << c.folder << c.relative;
    // The result keeps everything up to and including the last separator, whichever kind the path
    // uses. A program name without an extension is handled the same way.
    EXPECT_EQ(game_folder_from_program("/g/hl/hl.exe"), "/g/hl/");
    EXPECT_EQ(game_folder_from_program("d:\\games\\hl\\hl.exe"), "d:\\games\\hl\\");
    EXPECT_EQ(game_folder_from_program("/g/hl/hl_linux"), "/g/hl/");
}

TEST(Settings, WritesOneCrLfLineAndReadsItBack)
{
    QTemporaryDir program, user;
    Settings settings(program.path(), user.path());
    // Before the first write there is no file, and read_config gives an empty string.
    EXPECT_EQ(settings.read_config(), QString());
    ASSERT_TRUE(settings.write_config("/games/hl/"));
    QFile f(QDir(program.path()).filePath("config.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored bytes are exactly the folder followed by CR LF, with nothing before or after.
    EXPECT_EQ(f.readAll(), QByteArray("/games/hl/\r\n"));
    EXPECT_EQ(settings.read_config(), "/games/hl/");
}

TEST(Settings, ReadsFirstLineOfOddFilesWithoutCrashing)
{
    QTemporaryDir program, user;
    Settings settings(program.path(), user.path());
    const QString path = QDir(program.path()).filePath("config.dat");
    struct Case { QByteArray bytes; QString expected; };
    // An empty file and a bare line end both read as empty, and reading stops at the first LF or
    // lone CR. A 1 MiB single line is cut to its first 32 Ki characters. Bytes that are not text
    // come back through the local 8-bit decoding rather than being refused.
    const Case cases[] = {
        {"", ""},
        {"\r\n", ""},
        {"/a/b\nsecond line\n", "/a/b"},
        {"/a/b\rrest", "/a/b"},
        {QByteArray(1 << 20, 'z'), QString(32 * 1024, 'z')},
        {QByteArray("\x00\xff\x01", 3), QString::fromLocal8Bit(QByteArray("\x00\xff\x01", 3))},
    };
    for (const Case &c : cases) {
        // Removing the file first means each case reads only its own bytes.
        QFile::remove(path);
        touch(path, c.bytes);
        EXPECT_EQ(settings.read_config(), c.expected);
    }
    QFile::remove(path);
    QDir(program.path()).mkdir("config.dat"); // a folder is no config file
    EXPECT_EQ(settings.read_config(), QString());
}

TEST(Settings, FallsBackToTheUserFolderWhenTheProgramFolderIsMissing)
{
    QTemporaryDir user;
    // The program folder does not exist and the user folder's "sub" has not been made yet. The
    // write therefore has to create that path itself, and the read then finds the file in the same
    // place.
    Settings settings("/nonexistent/program/dir", QDir(user.path()).filePath("sub"));
    ASSERT_TRUE(settings.write_config("/g/"));
    EXPECT_TRUE(QFile::exists(QDir(user.path()).filePath("sub/config.dat")));
    EXPECT_EQ(settings.read_config(), "/g/");
}

TEST(FolderChecks, CreatesMissingSpriteFoldersOnlyWhenCstrikeExists)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // In an empty folder the check reports NoCstrike with its message and creates nothing, not
    // even valve.
    FolderCheck none = check_game_folders(folder);
    EXPECT_EQ(none.outcome, FolderCheck::NoCstrike);
    EXPECT_EQ(none.message, "Can't Find cstrike Folder");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("valve")));

    QDir(dir.path()).mkdir("cstrike");
    // Once cstrike exists, the three missing folders are made and listed in created. A second
    // check finds all of them and creates none.
    FolderCheck ok = check_game_folders(folder);
    EXPECT_EQ(ok.outcome, FolderCheck::Ok);
    EXPECT_EQ(ok.created.size(), 3);
    for (const char *sub : {"valve", "valve/sprites", "cstrike/sprites"})
        EXPECT_TRUE(QFileInfo(dir.filePath(sub)).isDir()) << sub;
    EXPECT_TRUE(check_game_folders(folder).created.isEmpty());

    QTemporaryDir other; // a file named like the folder counts as the folder
    touch(other.filePath("cstrike"));
    QDir(other.path()).mkpath("valve/sprites");
    // The folder is passed without a trailing slash, and valve/sprites already exists. That leaves
    // cstrike/sprites as the only folder to make, and it cannot be made because cstrike is a file.
    FolderCheck fileAsFolder = check_game_folders(other.path());
    EXPECT_EQ(fileAsFolder.outcome, FolderCheck::CreateFailed); // cstrike/sprites cannot be made in a file
    EXPECT_TRUE(fileAsFolder.message.contains("cstrike"));
}

TEST(Launch, CommandLineAndProgram)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    struct Case { QString parameters; QString commandLine; QStringList arguments; };
    // The command line is the folder, a backslash, hl.exe, a space and the parameters verbatim;
    // this holds even when the folder already ends in "/" or the parameters are empty. The
    // arguments split the parameters on spaces, and double quotes group "A B" into one argument
    // without the quotes.
    const Case cases[] = {
        {"-game cstrike", folder + "\\hl.exe -game cstrike", {"-game", "cstrike"}},
        {"", folder + "\\hl.exe ", {}},
        {"-game cstrike +name \"A B\"", folder + "\\hl.exe -game cstrike +name \"A B\"", {"-game", "cstrike", "+name", "A B"}},
    };
    for (const Case &c : cases) {
        const LaunchCommand l = launch_command(folder, c.parameters);
        EXPECT_EQ(l.command_line, c.commandLine);
        EXPECT_EQ(l.arguments, c.arguments);
    }
    // A folder without a trailing separator still gets exactly one backslash before hl.exe.
    EXPECT_EQ(launch_command("d:\\games\\hl", "-game cstrike").command_line, "d:\\games\\hl\\hl.exe -game cstrike");
#ifndef Q_OS_WIN
    // Outside Windows the program becomes hl_linux once that file exists, and hl.sh is chosen over
    // it once both exist.
    touch(dir.filePath("hl_linux"));
    EXPECT_EQ(launch_command(folder, "").program, dir.filePath("hl_linux"));
    touch(dir.filePath("hl.sh"));
    EXPECT_EQ(launch_command(folder, "").program, dir.filePath("hl.sh"));
#endif
}
