/*
 * Tests of loading HUD sheets from zip archives into a HudModel. load_zip finds sheets by file
 * name at any depth and in any letter case, and prefers a copy in the sheet's own sub-folder. It
 * rejects single bad sheets while loading the rest, and refuses unsafe, damaged or oversized
 * archives without changing any slot. Sheets are made with the same encoder a build uses, and the
 * last test packs a built game folder with zip_hud and reads it back.
 */
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "hud/hud_pack.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/pictures.h"
#include "support/zips.h"
#include "util/little_endian.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// The sprite bytes a build writes for `slot` showing one colour.
QByteArray sheetOf(int slot, QRgb colour)
{
    HudModel hud;
    // Fills the slot at its own width and height, then encodes and serialises it as a build does.
    hud.patterns[slot].setImage(filled(slot_info(slot).width, slot_info(slot).height, colour));
    return serialize_sprite(encode_slot(hud, slot));
}

// Whether every slot still shows its built-in default.
bool allDefaults(const HudModel &hud)
{
    // A new model holds the defaults to compare against.
    const HudModel fresh;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (hud.patterns[slot].Image() != fresh.patterns[slot].Image())
            return false;
    return true;
}

class HudPack : public ::testing::Test {
protected:
    // Writes the archive into the fixture's folder and returns its path. A failed write is
    // recorded, but the test continues.
    QString zip(const char *name, const std::vector<ZipEntry> &entries)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeZip(path, entries)) << name;
        return path;
    }
    QTemporaryDir m_dir;
    // Slot numbers are looked up by file name rather than fixed in the test.
    const int m_hud7 = slot_of_file("640hud7.spr");
    const int m_player = slot_of_file("iplayer.spr");
};

} // namespace

TEST_F(HudPack, SheetsAtAnyDepthInAnyLetterCase)
{
    // The archive holds a text file, a sheet under a longer path, an upper-case sheet, and a
    // folder entry with a trailing slash that is named like a sheet.
    const QString path = zip("pack.zip", {
                                             {"readme.txt", "a HUD"},
                                             {"Pack/cstrike/sprites/640hud7.spr", sheetOf(m_hud7, qRgb(90, 90, 90))},
                                             {"HUD/VALVE/IPLAYER.SPR", sheetOf(m_player, qRgb(10, 20, 30))},
                                             {"other/640HUD1.spr/", {}},
                                         });
    HudModel hud;
    const PackLoadReport report = load_zip(hud, path);
    EXPECT_TRUE(report.ok()) << report.error.toStdString();
    // Each loaded entry is listed as the archive path, a colon and the entry name, in archive
    // order; the folder entry adds nothing.
    EXPECT_EQ(report.loaded, QStringList({path + ":Pack/cstrike/sprites/640hud7.spr", path + ":HUD/VALVE/IPLAYER.SPR"}));
    EXPECT_EQ(hud.patterns[m_hud7].Image(), filled(256, 256, qRgb(90, 90, 90)));
    EXPECT_EQ(hud.patterns[m_player].Image(), filled(32, 32, qRgb(10, 20, 30)));
    EXPECT_EQ(hud.patterns[0].Image(), HudModel().patterns[0].Image()) << "a folder entry is no sheet";
}

TEST_F(HudPack, TheSheetsOwnFolderWinsOverAnotherCopy)
{
    // The copy under cstrike/sprites wins over the ones before and after it, so position in the
    // archive does not decide.
    const QString path = zip("pack.zip", {
                                             {"old/640hud7.spr", sheetOf(m_hud7, qRgb(1, 1, 1))},
                                             {"cstrike/sprites/640hud7.spr", sheetOf(m_hud7, qRgb(2, 2, 2))},
                                             {"later/640hud7.spr", sheetOf(m_hud7, qRgb(3, 3, 3))},
                                         });
    HudModel hud;
    EXPECT_TRUE(load_zip(hud, path).ok());
    EXPECT_EQ(hud.patterns[m_hud7].Image(), filled(256, 256, qRgb(2, 2, 2)));
}

TEST_F(HudPack, ABadSheetIsRejectedAndTheRestLoads)
{
    const QString path = zip("pack.zip", {
                                             {"640hud7.spr", "IDSP but not really"},
                                             {"iplayer.spr", sheetOf(m_player, qRgb(10, 20, 30))},
                                         });
    HudModel hud;
    QStringList seen;
    const PackLoadReport report = load_zip(hud, path, noProgress(), [&](const QString &m) { seen << m; });
    // A sheet that fails to decode is only rejected, and the archive error stays empty.
    EXPECT_TRUE(report.error.isEmpty());
    ASSERT_EQ(report.rejected.size(), 1);
    EXPECT_TRUE(report.rejected[0].contains(path + ":640hud7.spr")) << report.rejected[0].toStdString();
    // Each rejection is passed to the message callback as well as listed in the report.
    EXPECT_EQ(seen, report.rejected);
    EXPECT_EQ(hud.patterns[m_hud7].Image(), HudModel().patterns[m_hud7].Image());
    EXPECT_EQ(hud.patterns[m_player].Image(), filled(32, 32, qRgb(10, 20, 30)));
}

TEST_F(HudPack, RefusedArchivesChangeNoSlot)
{
    const QByteArray good = sheetOf(m_hud7, qRgb(90, 90, 90));
    const QString whole = zip("whole.zip", {{"640hud7.spr", good}, {"iplayer.spr", sheetOf(m_player, qRgb(1, 2, 3))}});
    // The raw bytes of a valid archive, from which the damaged forms are made.
    const QByteArray bytes = readFile(whole);
    const QString cut = m_dir.filePath("cut.zip");
    // Keeping only the first half drops the end-of-central-directory record.
    writeFile(cut, bytes.left(bytes.size() / 2));
    QByteArray badCrc = bytes; // the first sheet's CRC-32, in its local header and the directory
    // With no archive comment, the end-of-central-directory record is the last 22 bytes, and its
    // field at offset 16 gives where the central directory starts. The first entry's local header
    // starts the file with its CRC-32 at offset 14, and the first central entry holds the CRC at
    // offset 16. Changing both copies the same way keeps the headers in agreement, so the mismatch
    // only appears when the data is unpacked.
    const qsizetype directory = qsizetype(readLE32(bytes.constData() + bytes.size() - 22 + 16));
    for (qsizetype at : {qsizetype(14), directory + 16})
        badCrc[at] = char(badCrc[at] ^ 0x55);
    const QString crc = m_dir.filePath("crc.zip");
    writeFile(crc, badCrc);
    const QString text = m_dir.filePath("text.zip");
    writeFile(text, "not an archive at all");
    // Five entries of 15 MB each stay under the 16 MB limit per entry but add up to 75 MB, over 64
    // MB.
    std::vector<ZipEntry> tooMuch;
    for (const char *name : {"640hud1.spr", "640hud2.spr", "640hud3.spr", "640hud4.spr", "640hud5.spr"})
        tooMuch.push_back({name, {}, 15 * 1024 * 1024});

    struct Case { const char *name; QString path; const char *message; };
    // Each case must fail with an error that starts with the archive path and contains the given
    // text. The cases cover names that leave the archive's root, one oversized entry, the total
    // size, damaged and non-zip files, an archive without sheets, and a path that is missing or is
    // a folder.
    const Case cases[] = {
        {"climbs with ..", zip("up.zip", {{"640hud7.spr", good}, {"../640hud1.spr", good}}), "points outside"},
        {"climbs inside a path", zip("up2.zip", {{"a/../../iplayer.spr", good}}), "points outside"},
        {"absolute", zip("abs.zip", {{"/tmp/640hud7.spr", good}}), "points outside"},
        {"drive", zip("drive.zip", {{"C:\\sprites\\640hud7.spr", good}}), "points outside"},
        {"bomb", zip("bomb.zip", {{"640hud7.spr", good}, {"cstrike/640hud2.spr", {}, 17 * 1024 * 1024}}),
         "is larger than 16 MB"},
        {"too much in all", zip("much.zip", tooMuch), "more than 64 MB"},
        {"truncated", cut, "not a readable zip archive"},
        {"damaged sheet", crc, "the entry \"640hud7.spr\" cannot be unpacked (its CRC-32 does not match"},
        {"not a zip", text, "not a readable zip archive"},
        {"no sheets", zip("none.zip", {{"readme.txt", "x"}}), "no HUD sheet"},
        {"missing", m_dir.filePath("missing.zip"), "no such file"},
        {"a folder", m_dir.path(), "not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so an earlier case's changes cannot mask this one's.
        HudModel hud;
        const PackLoadReport report = load_zip(hud, c.path);
        EXPECT_TRUE(report.error.startsWith(c.path + ": ")) << report.error.toStdString();
        EXPECT_TRUE(report.error.contains(c.message)) << report.error.toStdString();
        EXPECT_TRUE(report.loaded.isEmpty());
        // Even up.zip and bomb.zip, which hold a good sheet, must leave every slot at its default.
        EXPECT_TRUE(allDefaults(hud));
    }
}

TEST_F(HudPack, OwnArchiveLoadsBackToTheSameSlots)
{
    GameDir g;
    HudModel made;
    for (int slot = 0; slot < kSlotCount; ++slot)
        made.patterns[slot].PSet(slot, 0, rgbValue(0, 255, 0)); // 30 sheets, each its own
    ASSERT_TRUE(build_all(made, g.folder).ok());
    const QString path = g.path("hud.zip");
    // zip_hud packs the sheets just built in the game folder.
    ASSERT_TRUE(zip_hud(g.folder, path).ok);

    HudModel loaded;
    const PackLoadReport report = load_zip(loaded, path);
    ASSERT_TRUE(report.ok()) << report.error.toStdString();
    EXPECT_EQ(report.loaded.size(), kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(loaded.patterns[slot].Image(), made.patterns[slot].Image()) << slot_info(slot).file.toStdString();
}
