/*
 * Checks locate-game on systems other than Windows by pointing HOME at an empty temporary folder.
 * With no Steam folders it exits 1, prints nothing on stdout and names the searched path; with two
 * Half-Life folders that hold cstrike it prints both; an extra argument exits 2.
 */
#include "support/cli_runner.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory::testing;

namespace {

// Sets HOME for the test's lifetime.
class HomeAt {
public:
    // The old HOME is saved here and put back by the destructor; because at is declared after
    // home, HOME is restored before the temporary folder is deleted.
    explicit HomeAt(const QString &home) : m_old(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(home)); }
    ~HomeAt() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};

TEST(LocateGameCli, PrintsEachFoundGameFolderOrFails)
{
#ifndef Q_OS_WIN
    QTemporaryDir home;
    HomeAt at(home.path());

    CliRun none = runCli({"locate-game"});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("no Steam install of Counter-Strike found")) << none.err.toStdString();
    EXPECT_TRUE(none.err.contains(home.path() + "/.local/share/Steam")) << none.err.toStdString();

    const QString a = home.path() + "/.local/share/Steam/steamapps/common/Half-Life";
    const QString b = home.path() + "/.steam/steam/steamapps/common/Half-Life";
    ASSERT_TRUE(QDir().mkpath(a + "/cstrike"));
    ASSERT_TRUE(QDir().mkpath(b + "/cstrike"));
    CliRun found = runCli({"locate-game"});
    EXPECT_EQ(found.code, 0) << found.err.toStdString();
    // The folder under .steam/steam is printed before the one under .local/share/Steam, one per
    // line.
    EXPECT_EQ(found.out, b + "\n" + a + "\n");

    EXPECT_EQ(runCli({"locate-game", "extra"}).code, 2);
#endif
}

} // namespace
