/*
 * Checks that zip_hud packs a game folder's HUD files into one archive. The first test builds
 * every file and reads the entry names straight from the archive bytes. The second starts with no
 * built files, then uses target paths that cannot be written.
 */
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "support/game_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {
// Scans for each zip central directory header signature. It reads the entry's 16-bit little-endian
// name length at offset 28, then the name that starts at offset 46. An archive that cannot be
// opened gives an empty list.
QStringList zipNames(const QString &zip)
{
    // Entry names from the central directory, in order.
    QFile f(zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    QStringList names;
    for (qsizetype at = b.indexOf("PK\x01\x02"); at >= 0; at = b.indexOf("PK\x01\x02", at + 4)) {
        const int len = static_cast<uchar>(b[at + 28]) | static_cast<uchar>(b[at + 29]) << 8;
        names << QString::fromLatin1(b.mid(at + 46, len));
    }
    return names;
}
} // namespace

TEST(ZipHud, AllThirtyFilesInArchiveOrderUnderBareNames)
{
    GameDir g;
    const QString game = g.folder;
    HudModel hud;
    ASSERT_TRUE(build_all(hud, game).ok());
    const QString zip = g.path("hud.zip");
    const ZipReport report = zip_hud(game, zip);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    QStringList expected;
    // Twenty numbered files come first, then the ten named ones, in the order the archive must
    // hold them.
    for (int i = 1; i <= 20; ++i)
        expected << QString("640hud%1.spr").arg(i);
    expected << "sniper_scope.spr" << "ch_sniper.spr" << "radar640.spr" << "radaropaque640.spr" << "iplayer.spr"
             << "iplayerblue.spr" << "iplayerred.spr" << "iplayerdead.spr" << "iunknown.spr" << "voiceicon.spr";
    EXPECT_EQ(zipNames(zip), expected);
    // The outside integrity check runs only where an unzip program is on the path; exit code 0
    // means every entry tested good.
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        EXPECT_EQ(QProcess::execute("unzip", {"-tq", zip}), 0);
    }
}

TEST(ZipHud, OnlyEachFilesOwnFolderAndOverAnOldArchive)
{
    GameDir g;
    const QString game = g.folder;
    QFile f(g.path("cstrike/sprites/640hud8.spr")); // not where 640hud8 lives
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString zip = g.path("hud.zip");
    QFile old(zip);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'o'));
    old.close();
    const ZipReport report = zip_hud(game, zip);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.added.isEmpty());
    // 22 bytes is exactly a zip end-of-central-directory record with no entries before it.
    EXPECT_EQ(QFileInfo(zip).size(), 22); // the empty archive replaced the old file

    // A failed write keeps the old archive and is reported.
    QDir(game).mkdir("folder.zip");
    const ZipReport failed = zip_hud(game, g.path("folder.zip"));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains("folder.zip"));
    const ZipReport noFolder = zip_hud(game, g.path("missing/hud.zip"));
    EXPECT_FALSE(noFolder.ok);
}
