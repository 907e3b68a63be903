/*
 * Tests of reading HUD sheets from a game folder into a HudModel and writing them back.
 * load_current reads each slot's sprite file from the sub-folder where that slot belongs, and
 * reports one progress step per slot and a message per refused file. build_all, build_slot and
 * build_current encode slots into sprite files. default_item, default_pattern and restore_default
 * return items, slots or the whole model to their built-in state. Several tests build every slot
 * first, so that loading has a complete set of files to read.
 */
#include "hud/game_folder.h"
#include "hud/hud_io.h"
#include "sprite/hlspr.h"
#include "support/game_folder.h"
#include "support/pictures.h"
#include "support/sprites.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// SHA-1 of the whole file, or an empty array when it cannot be opened. This lets a test compare a
// file's content before and after a failed build.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// copy() makes a deep copy of each slot's picture. Without it, later edits to the model could
// reach the snapshot through Qt's shared image data.
std::array<QImage, kSlotCount> snapshot(const HudModel &hud)
{
    std::array<QImage, kSlotCount> images;
    for (int i = 0; i < kSlotCount; ++i)
        images[i] = hud.patterns[i].Image().copy();
    return images;
}

// Progress sink that keeps every call. Tests use it to check the task title, the maximum, the
// order of step names and the last value reached.
struct RecordingProgress : Progress {
    QStringList steps;
    QList<int> values;
    QString task;
    int maximum = 0;
    void setTask(const QString &t) override { task = t; }
    void setStep(const QString &s) override { steps << s; }
    void setMaximum(int m) override { maximum = m; }
    void setValue(int v) override { values << v; }
};

bool canWriteReadOnlyFolders()
{
    // When this is true, the read-only folder test cannot produce the failure it checks for.
    return geteuid() == 0; // root writes through permissions
}

} // namespace

TEST(LoadCurrent, OnlyTheSlotWhoseFileExistsChanges)
{
    GameDir game;
    // Slot 6 is 640hud7.spr, and this is the only file here placed where loading looks for it.
    writeSprite(game.path("cstrike/sprites/640hud7.spr"), filled(256, 256, qRgb(200, 10, 10)));
    // Files in the other sub-folder are never looked at.
    writeSprite(game.path("cstrike/sprites/640hud8.spr"), filled(256, 64, qRgb(1, 2, 3)));
    // iplayer.spr is also put in cstrike, while loading reads it from valve/sprites, so its slot
    // keeps its default too.
    writeSprite(game.path("cstrike/sprites/iplayer.spr"), filled(32, 32, qRgb(1, 2, 3)), ALPHATEST);

    HudModel hud;
    const auto before = snapshot(hud);
    RecordingProgress progress;
    // Only one file loads, and every other slot must match its snapshot exactly.
    const LoadReport report = load_current(hud, game.folder, progress);
    EXPECT_EQ(report.loaded.size(), 1);
    for (int i = 0; i < kSlotCount; ++i) {
        if (i == 6)
            EXPECT_EQ(hud.patterns[i].Point(10, 10), rgbValue(200, 10, 10));
        else
            EXPECT_EQ(hud.patterns[i].Image(), before[i]) << "slot " << i;
    }
    EXPECT_EQ(progress.task, "Loading Hud...");
    // The maximum is 30, one step per slot, and values run to 29. Steps come in slot order,
    // 640hud1.spr first, 640hud8.spr eighth and voiceicon.spr last, whether or not each file is
    // found.
    EXPECT_EQ(progress.maximum, 30);
    EXPECT_EQ(progress.values.last(), 29);
    EXPECT_EQ(progress.steps.first(), "640hud1.spr");
    EXPECT_EQ(progress.steps[7], "640hud8.spr");
    EXPECT_EQ(progress.steps.last(), "voiceicon.spr");
}

// Slots that loading fills from the game never decode their built-in
// picture; it is made when the slot goes back to its default.
TEST(LoadCurrent, FullGameLeavesTheDefaultsUndecoded)
{
    GameDir game;
    HudModel built;
    // Building an untouched model writes all 30 default sheets into the game folder.
    ASSERT_TRUE(build_all(built, game.folder).ok());
    HudModel hud;
    const LoadReport report = load_current(hud, game.folder);
    ASSERT_EQ(report.loaded.size(), kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Each loaded slot reports the default's size while its picture stays deferred. After slot
        // 6 is edited, restore_default must produce the real default picture.
        EXPECT_TRUE(hud.patterns[slot].pictureDeferred()) << "slot " << slot;
        EXPECT_EQ(hud.patterns[slot].Image().size(), default_pattern(slot).size()) << "slot " << slot;
    }
    hud.patterns[6].PSet(0, 0, rgbValue(1, 2, 3));
    restore_default(hud);
    EXPECT_EQ(hud.patterns[6].Image(), default_pattern(6));
}

TEST(LoadCurrent, AlphatestEntryTakesPaletteEntry255AndASheetOfAnotherSizeIsRefused)
{
    GameDir game;
    // One pixel differs from the fill, so it shows that the file's pixels reached slot 23. Palette
    // entry 255 carries green as the sheet's see-through colour.
    QImage chSniper = filled(256, 256, qRgb(0, 255, 0));
    chSniper.setPixel(3, 3, qRgb(9, 9, 9));
    writeSprite(game.path("cstrike/sprites/ch_sniper.spr"), chSniper, ALPHATEST, {0, 255, 0});
    writeSprite(game.path("cstrike/sprites/radar640.spr"), filled(64, 64, qRgb(50, 50, 50)));

    HudModel hud;
    const QImage radar = hud.patterns[20].Image().copy();
    QStringList shown;
    load_current(hud, game.folder, noProgress(), [&](const QString &m) { shown << m; });
    // The CH Sniper item owns slot 23's see-through colour, which now follows the loaded entry
    // 255.
    const HudItem &ch = hud.items[hud.find_item(9, "CH Sniper")];
    EXPECT_EQ(ch.transparentColour(), rgbValue(0, 255, 0));
    EXPECT_EQ(hud.patterns[23].Point(3, 3), rgbValue(9, 9, 9));
    // Untouched alphatest entries keep their defaults.
    EXPECT_EQ(hud.items[hud.find_item(10, "Player")].transparentColour(), rgbValue(255, 0, 255));
    // The radar sheet is 64 x 64 where 128 x 128 is required. It is reported once with its path
    // and both sizes, the slot keeps its picture, and its loaded flag stays false.
    EXPECT_EQ(shown, QStringList{game.path("cstrike/sprites/radar640.spr") + " is 64x64; this sheet must be 128x128"});
    EXPECT_EQ(hud.patterns[20].Image(), radar);
    EXPECT_FALSE(hud.loaded[20]);
    EXPECT_TRUE(hud.loaded[23]);
}

TEST(LoadCurrent, RejectedFileIsReportedAndLeavesItsSlot)
{
    GameDir game;
    {
        // 900 bytes of 'x' cannot be parsed as a sprite.
        QFile f(game.path("cstrike/sprites/640hud1.spr"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(900, 'x'));
    }
    writeSprite(game.path("cstrike/sprites/640hud2.spr"), filled(256, 256, qRgb(7, 7, 7)));
    HudModel hud;
    const QImage before = hud.patterns[0].Image().copy();
    QStringList shown;
    const LoadReport report =
        load_current(hud, game.folder, noProgress(), [&](const QString &m) { shown << m; });
    // There is exactly one message, naming the file, and slot 0 is unchanged. Slot 1 shows that
    // loading went on after the refusal.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Not A Half-Life Sprite ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("640hud1.spr"));
    EXPECT_EQ(hud.patterns[0].Image(), before);
    EXPECT_EQ(hud.patterns[1].Point(0, 0), rgbValue(7, 7, 7)); // loading went on
}

TEST(Build, AllWritesThirtyFilesWithTheSlotHeaders)
{
    GameDir game;
    HudModel hud;
    RecordingProgress progress;
    // Building the defaults must succeed for every slot; any failures are joined into the
    // assertion message.
    const BuildReport report = build_all(hud, game.folder, progress);
    ASSERT_TRUE(report.ok()) << report.failures.join("\n").toStdString();
    EXPECT_EQ(report.written.size(), 30);
    // 22 sheets go to cstrike/sprites and 8 to valve/sprites, 30 files in all.
    EXPECT_EQ(QDir(game.path("cstrike/sprites")).entryList(QDir::Files).size(), 22);
    EXPECT_EQ(QDir(game.path("valve/sprites")).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(progress.task, "Building Huds...");
    EXPECT_EQ(progress.values.last(), 29);

    struct Case { int slot; int texture; float radius; };
    // Each case reads a written file back and checks the texture format and bounding radius
    // expected for that slot. It also checks the parallel type and the width that slot_info gives.
    const Case cases[] = {{0, ADDITIVE, 181.0f}, {7, ADDITIVE, 181.0f}, {20, ADDITIVE, 90.0f},
                          {21, ALPHATEST, 90.0f}, {23, ALPHATEST, 181.0f}, {24, ALPHATEST, 22.0f},
                          {29, ADDITIVE, 22.0f}};
    for (const Case &c : cases) {
        Sprite s;
        QString error;
        ASSERT_TRUE(read_sprite(s, slot_file_path(game.folder, c.slot), &error)) << error.toStdString();
        EXPECT_EQ(s.header.texture_format, c.texture) << c.slot;
        EXPECT_EQ(s.header.bounding_radius, c.radius) << c.slot;
        EXPECT_EQ(s.header.type, VP_PARALLEL);
        EXPECT_EQ(s.header.width, slot_info(c.slot).width);
        // For an alphatest sheet, palette entry 255 holds the see-through colour of the item that
        // owns the slot.
        if (c.texture == ALPHATEST) {
            const HudItem &entry = hud.items[slot_transparent_item(hud, c.slot)];
            EXPECT_EQ(s.palette.entries[255], (SpriteColour{entry.transparent_red, entry.transparent_green,
                                                            entry.transparent_blue}));
        }
    }
}

TEST(Build, ASheetLoadedWithBlackSeeThroughBuildsItSeeThrough)
{
    // Some of the game's alphatest sheets hold black at entry 255.
    GameDir game;
    // A black sheet with one red run of 24 pixels, x 4 to 27 on row 10.
    QImage player = filled(32, 32, qRgb(0, 0, 0));
    for (int x = 4; x < 28; ++x)
        player.setPixel(x, 10, qRgb(200, 30, 30));
    writeSprite(game.path("valve/sprites/iplayer.spr"), player, ALPHATEST, {0, 0, 0});

    HudModel hud;
    load_current(hud, game.folder);
    // Loading takes black from entry 255 as the Player item's see-through colour.
    ASSERT_EQ(hud.items[hud.find_item(10, "Player")].transparentColour(), rgbValue(0, 0, 0));
    QString error;
    ASSERT_TRUE(build_slot(hud, 24, game.folder, &error)) << error.toStdString();
    Sprite s;
    ASSERT_TRUE(read_sprite(s, game.path("valve/sprites/iplayer.spr"), &error)) << error.toStdString();
    const QByteArray &px = s.frames[0].pictures[0].pixels;
    // After the rebuild, every black pixel maps to index 255 and only the red ones do not: 32 * 32
    // - 24 = 1000.
    EXPECT_EQ(px.count(char(255)), 32 * 32 - 24);
}

TEST(Build, CurrentWritesTheItemsSlotAndNamesItsFile)
{
    GameDir game;
    HudModel hud;
    const int radarOpaque = hud.find_item(7, "Radar Opaque");
    // Changing the red part of this item's see-through colour must show up in the built file's
    // entry 255.
    hud.items[radarOpaque].transparent_red = 1;
    const BuildReport report = build_current(hud, radarOpaque, game.folder);
    ASSERT_TRUE(report.ok());
    Sprite s;
    ASSERT_TRUE(read_sprite(s, game.path("cstrike/sprites/radaropaque640.spr"), nullptr));
    EXPECT_EQ(s.palette.entries[255], (SpriteColour{1, 255, 255}));
    // The message names the file of the Glock18 item's slot, and the Drown item's sheet is written
    // under valve.
    EXPECT_EQ(build_current_message(hud, hud.find_item(0, "Glock18")), "Hud 640hud1.spr Successfully Built");
    EXPECT_TRUE(build_current(hud, hud.find_item(4, "Drown"), game.folder).written.first().contains("valve"));
}

TEST(Build, FailureLeavesOldFilesAndGoesOn)
{
    if (canWriteReadOnlyFolders())
        GTEST_SKIP() << "running as root: a read-only folder is writable";
    GameDir game;
    HudModel hud;
    ASSERT_TRUE(build_all(hud, game.folder).ok());
    const QString old = game.path("cstrike/sprites/640hud1.spr");
    const QByteArray before = fileHash(old);
    // The changed pixel means a successful write would change the file. An unchanged hash
    // therefore shows that the failed write left the old file as it was.
    hud.patterns[0].PSet(0, 0, rgbValue(255, 255, 255));
    // With only read and search rights, no file can be created or replaced in cstrike/sprites.
    QFile::setPermissions(game.path("cstrike/sprites"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const BuildReport report = build_all(hud, game.folder);
    // Write rights are given back before any check, so the temporary folder can still be removed
    // when an expectation fails.
    QFile::setPermissions(game.path("cstrike/sprites"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // All 22 cstrike sheets fail and all 8 valve sheets are written. The failures come in slot
    // order, starting with 640hud1.spr.
    EXPECT_EQ(report.failures.size(), 22);
    EXPECT_EQ(report.written.size(), 8);
    EXPECT_TRUE(report.failures.first().contains("640hud1.spr"));
    EXPECT_EQ(fileHash(old), before);
}

TEST(Build, FailureWhenAFolderStandsWhereTheFileGoes)
{
    GameDir game;
    HudModel hud;
    // A folder sits under the sheet's file name. The build must fail, name the file, and leave the
    // folder in place.
    QDir(game.path("cstrike/sprites")).mkdir("640hud1.spr");
    QString error;
    EXPECT_FALSE(build_slot(hud, 0, game.folder, &error));
    EXPECT_TRUE(error.contains("640hud1.spr"));
    EXPECT_TRUE(QFileInfo(game.path("cstrike/sprites/640hud1.spr")).isDir());
    // A vanished sub-folder is a failure too, not a success.
    QDir(game.path("valve/sprites")).removeRecursively();
    // Slot 7 is 640hud8.spr, whose folder was just removed, and building it must report failure.
    EXPECT_FALSE(build_slot(hud, 7, game.folder, &error));
}

TEST(Defaults, ItemPatternAndAll)
{
    HudModel hud;
    const int knife = hud.find_item(0, "Knife");
    const int ak = hud.find_item(0, "Ak47"); // same slot, rectangle at (0, 0)
    const HudItem &k = hud.items[knife];
    const HudItem &a = hud.items[ak];
    ASSERT_EQ(k.slot, a.slot);
    Surface &slot = hud.patterns[k.slot];
    const QImage defaults = slot.Image().copy();
    // Painting the whole slot red edits both items' rectangles.
    slot.Line(0, 0, 255, 255, rgbValue(255, 0, 0), Surface::LineKind::FilledBox);
    Surface buffer(256, 256);
    // Only Knife's rectangle returns to the default; the Ak47 rectangle keeps the red.
    default_item(hud, knife, buffer);
    EXPECT_EQ(slot.Image().copy(k.x, k.y, k.width, k.height), defaults.copy(k.x, k.y, k.width, k.height));
    EXPECT_EQ(slot.Point(a.x + 5, a.y + 5), rgbValue(255, 0, 0)); // the neighbour keeps its edit

    // default_pattern restores the whole slot that the given item belongs to.
    default_pattern(hud, ak);
    EXPECT_EQ(slot.Image(), defaults);

    hud.patterns[3].PSet(0, 0, rgbValue(1, 2, 3));
    // A changed pixel, a wrong size and a changed see-through colour must all be reset, and every
    // slot must be flagged as changed.
    hud.patterns[20].setSize(64, 64);
    hud.items[hud.find_item(9, "CH Sniper")].transparent_red = 42;
    restore_default(hud);
    EXPECT_NE(hud.patterns[3].Point(0, 0), rgbValue(1, 2, 3));
    EXPECT_EQ(hud.patterns[20].Width(), 128);
    EXPECT_EQ(hud.items[hud.find_item(9, "CH Sniper")].transparentColour(), rgbValue(0, 204, 255));
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_TRUE(hud.changed[slot]) << slot;
}
