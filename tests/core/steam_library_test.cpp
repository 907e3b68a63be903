/*
 * Checks that parse_library_folders pulls library paths out of Steam's key-value text, and that
 * find_steam_games finds the game folder in each library of each Steam root. The first test runs a
 * table of texts through the parser. Each case's path list must match in order. The second test
 * builds a fake home in a temporary folder with libraries, a symlink and a list file, then
 * compares the game folders found. makeLibrary lays out the folders one library needs.
 */
#include "hud/steam_library.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// The table sets the parser's rules. Keys match in any letter case and bare words count.
// Duplicates are listed once. Only a "path" directly inside a numbered entry under a
// libraryfolders root counts, and in the older layout a numbered key's value is itself a path.
// Blank or whitespace-only paths are dropped. Truncated text keeps what was complete before the
// cut.
TEST(LibraryFolders, ParsesWhatSteamWritesAndSurvivesWhatItDoesNot)
{
    struct Case {
        const char *what;
        QByteArray text;
        QStringList want;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"several libraries, paths with spaces and Windows escapes",
         "\"libraryfolders\"\n{\n"
         "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/me/.local/share/Steam\"\n\t\t\"label\"\t\t\"\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"70\"\t\t\"123\"\n\t\t\t\"10\"\t\t\"456\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/My Games/Steam Library\"\n\t}\n"
         "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\Program Files (x86)\\\\Steam\"\n\t}\n}\n",
         {"/home/me/.local/share/Steam", "/mnt/My Games/Steam Library", "D:\\Program Files (x86)\\Steam"}},
        {"older layout: numbered keys are the paths",
         "\"LibraryFolders\" { \"TimeNextStatsReport\" \"1700000000\" \"ContentStatsID\" \"-42\" "
         "\"1\" \"E:\\\\SteamLibrary\" \"2\" \"/srv/steam\" }",
         {"E:\\SteamLibrary", "/srv/steam"}},
        {"comments, bare words, letter case, a listed library twice",
         "// written by Steam\nlibraryfolders {\n 0 { PATH /opt/steam // the first\n }\n"
         " 1 { \"Path\" \"/opt/steam\" }\n 2 { \"path\" \"say \\\"hi\\\"\" }\n}",
         {"/opt/steam", "say \"hi\""}},
        {"a path outside a numbered entry is no library",
         "\"libraryfolders\" { \"path\" \"/a\" \"0\" { \"apps\" { \"path\" \"/b\" } } \"x\" { \"path\" \"/c\" } }",
         {}},
        {"another file's key-values", "\"config\" { \"0\" { \"path\" \"/elsewhere\" } \"1\" \"/d\" }", {}},
        {"cut short in a quoted text",
         "\"libraryfolders\" { \"0\" { \"path\" \"/first\" } \"1\" { \"path\" \"/sec", {"/first"}},
        {"cut short after a key", "\"libraryfolders\" { \"0\" { \"path\"", {}},
        {"unbalanced braces", "}}} \"libraryfolders\" { \"0\" { { \"path\" \"/deep\" } } } } }", {}},
        {"an empty path", "\"libraryfolders\" { \"0\" { \"path\" \"\" } \"1\" { \"path\" \"  \" } }", {}},
        {"binary garbage", QByteArray("\x00\xff\"\x01{\x7f}\"\"\\", 10) + QByteArray(300, '{'), {}},
    };
    // The case's label is printed on failure, and the comparison is order-sensitive, so the
    // expected list also fixes the order of paths.
    for (const Case &c : cases)
        EXPECT_EQ(parse_library_folders(c.text), c.want) << c.what;
}

// A Steam library at `library` holding the game when `withCstrike`.
void makeLibrary(const QString &library, bool withCstrike)
{
    // The Half-Life folder always exists; withCstrike only picks which subfolder is made. A
    // library without cstrike still has the game folder but must not be reported.
    const QString game = library + "/steamapps/common/Half-Life";
    ASSERT_TRUE(QDir().mkpath(withCstrike ? game + "/cstrike" : game + "/valve"));
}

TEST(SteamGames, EveryLibraryOfEveryRootEachGameOnce)
{
    QTemporaryDir home;
    const QString h = home.path();
    const QStringList roots = steam_roots(h);
#ifndef Q_OS_WIN
    // The candidate roots are checked only off Windows. All three must be proposed for this home
    // even though none exists yet.
    ASSERT_TRUE(roots.contains(h + "/.steam/steam"));
    ASSERT_TRUE(roots.contains(h + "/.local/share/Steam"));
    ASSERT_TRUE(roots.contains(h + "/.var/app/com.valvesoftware.Steam/.local/share/Steam"));

    // Nothing there yet.
    EXPECT_TRUE(find_steam_games(roots).isEmpty());

    // The usual install: ~/.steam/steam a link to ~/.local/share/Steam, whose
    // library list names itself, a library with spaces in its name and one
    // without the game's cstrike folder.
    const QString steam = h + "/.local/share/Steam";
    makeLibrary(steam, true);
    makeLibrary(h + "/big disk/Steam Library", true);
    makeLibrary(h + "/other", false);
    ASSERT_TRUE(QDir().mkpath(h + "/.steam"));
    // The symlink makes the same library reachable from two roots. The expected list has it once,
    // under the link's own path rather than its target.
    ASSERT_TRUE(QFile::link(steam, h + "/.steam/steam"));
    // The list names the root itself and a path with a trailing slash. It also names a library
    // without cstrike and a folder that does not exist. Only the second adds a game, and the
    // trailing slash does not appear in the result.
    writeFile(steam + "/steamapps/libraryfolders.vdf",
              ("\"libraryfolders\" { \"0\" { \"path\" \"" + steam + "\" } \"1\" { \"path\" \"" + h +
               "/big disk/Steam Library/\" } \"2\" { \"path\" \"" + h + "/other\" } \"3\" { \"path\" \"" + h +
               "/gone\" } }")
                  .toUtf8());
    // The Flatpak Steam: a root of its own with no list (its own library only).
    const QString flatpak = h + "/.var/app/com.valvesoftware.Steam/.local/share/Steam";
    makeLibrary(flatpak, true);

    // Order follows the roots: the .steam/steam root's libraries come first, then the Flatpak
    // root's.
    const QStringList want = {h + "/.steam/steam/steamapps/common/Half-Life",
                              h + "/big disk/Steam Library/steamapps/common/Half-Life",
                              flatpak + "/steamapps/common/Half-Life"};
    EXPECT_EQ(find_steam_games(roots), want);

    // A library list that is a folder, or too large, lists nothing; the
    // root's own library is still found.
    QFile::remove(steam + "/steamapps/libraryfolders.vdf");
    // A folder now stands where the list file was, so reading it must yield nothing without
    // failing the search.
    ASSERT_TRUE(QDir().mkpath(steam + "/steamapps/libraryfolders.vdf"));
    EXPECT_EQ(find_steam_games({steam}), QStringList{steam + "/steamapps/common/Half-Life"});
    ASSERT_TRUE(QDir().mkpath(steam + "/config"));
    // Adding 2 MiB of spaces after valid text makes the file too big to be read, so the big-disk
    // library it names must not appear.
    writeFile(steam + "/config/libraryfolders.vdf",
              "\"libraryfolders\" { \"1\" { \"path\" \"" + (h + "/big disk/Steam Library").toUtf8() + "\" } }" +
                  QByteArray(2 * 1024 * 1024, ' '));
    EXPECT_EQ(find_steam_games({steam}), QStringList{steam + "/steamapps/common/Half-Life"});
#endif
}

} // namespace
