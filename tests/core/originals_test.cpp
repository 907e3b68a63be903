// The game's own sheets: kept before the first build, used as the slots'
// defaults, brought back by the Default commands; and what a build may
// replace.

#include "hud/game_folder.h"
#include "hud/hud_io.h"
#include "hud/originals.h"
#include "imaging/surface.h"
#include "sprite/hlspr.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/pictures.h"
#include "support/sprites.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Slot indices into the model's arrays and the game folder's sheets; the kept-folder checks below
// expect slot 0's file to be named 640hud1.spr.
constexpr int kHud1 = 0, kHud7 = 6, kRadarOpaque = 21, kVoice = 29;

// Frame 0 of the sprite file; null when it cannot be read.
QImage sheetPicture(const QString &path)
{
    Sprite sprite;
    Surface picture;
    // A failed read and a failed decode both give a null image, so comparing it with an expected
    // picture fails instead of crashing.
    if (!read_sprite(sprite, path, nullptr) || !decode_frame(sprite, 0, picture))
        return QImage();
    return picture.Image();
}

// A picture of at most 256 colours, different for each seed.
QImage sheet(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    // Black background with a grey dot every fourth pixel along both axes. The greys run from 1 to
    // 250, so no dot is black and a sheet has at most 251 colours, within the 256 a sprite palette
    // holds.
    QImage image = filled(width, height, qRgb(0, 0, 0));
    std::uniform_int_distribution<int> grey(1, 250);
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) {
            const int g = grey(rng);
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

// A game folder holding three sheets of the player's own.
struct PlayersGame {
    GameDir game;
    // Fixed seeds that differ per sheet make each picture repeatable and unlike the others, so
    // after a build the test can tell which picture landed in which slot.
    QImage hud1 = sheet(256, 256, 1), radar = sheet(128, 128, 2), voice = sheet(32, 32, 3);
    PlayersGame()
    {
        radar.setPixel(1, 1, qRgb(10, 20, 30)); // its see-through colour stays out of the palette
        writeSprite(path(kHud1), hud1);
        // The radar is written with ALPHATEST and its key colour; the first test expects that
        // colour back in palette entry 255 after a build.
        writeSprite(path(kRadarOpaque), radar, ALPHATEST, {10, 20, 30});
        writeSprite(path(kVoice), voice);
    }
    QString path(int slot) const { return slot_file_path(game.folder, slot); }
};

} // namespace

TEST(GameDefaults, BuildWithoutLoadingKeepsThePlayersSheetsAndKeepsThemOnce)
{
    PlayersGame p;
    const QByteArray originalHud1 = readFile(p.path(kHud1));
    HudModel hud;
    // Slot 0 holds a player's file, so its default is Installed; slot 6 has no file yet and falls
    // back to BuiltIn.
    const auto sources = use_game_defaults(hud, p.game.folder);
    EXPECT_EQ(sources[kHud1], DefaultSource::Installed);
    EXPECT_EQ(sources[kHud7], DefaultSource::BuiltIn);

    // The first build keeps copies of the player's sheets and must write slot 0 and the voice
    // sheet back with exactly the player's pixels.
    const BuildReport first = build_all(hud, p.game.folder);
    ASSERT_TRUE(first.ok()) << first.problems().join('\n').toStdString();
    EXPECT_EQ(sheetPicture(p.path(kHud1)), p.hud1);
    EXPECT_EQ(sheetPicture(p.path(kVoice)), p.voice);
    Sprite radar;
    ASSERT_TRUE(read_sprite(radar, p.path(kRadarOpaque), nullptr));
    EXPECT_EQ(radar.palette.entries[255], (SpriteColour{10, 20, 30}));

    const KeptOriginals kept = kept_originals(p.game.folder);
    // Exactly the three slots that held player files are kept, in slot order, and the kept slot 0
    // file is byte for byte what the player had.
    EXPECT_EQ(kept.slot_list, (QList<int>{kHud1, kRadarOpaque, kVoice}));
    EXPECT_EQ(readFile(kept.folder + "/640hud1.spr"), originalHud1);
    EXPECT_FALSE(kept.date.isEmpty());
    EXPECT_EQ(kept.game_folder, QDir::toNativeSeparators(p.game.folder));

    // The player's sheet edited and built: the kept one stays the original
    // and is what a later run takes as the default.
    hud.patterns[kHud1].PSet(0, 0, rgbValue(255, 255, 255));
    hud.changed[kHud1] = true;
    ASSERT_TRUE(build_all(hud, p.game.folder).ok());
    // Rebuilding after the edit leaves the kept copy untouched, so the original survives later
    // builds.
    EXPECT_EQ(readFile(kept.folder + "/640hud1.spr"), originalHud1);
    HudModel later;
    const auto laterSources = use_game_defaults(later, p.game.folder);
    // A fresh model now takes the kept copy over the installed file; the edit made the two differ,
    // so slot 0 is not marked loaded while the untouched voice sheet is.
    EXPECT_EQ(laterSources[kHud1], DefaultSource::Kept);
    EXPECT_EQ(later.patterns[kHud1].Image(), p.hud1);
    EXPECT_FALSE(later.loaded[kHud1]); // what is installed is not the default
    EXPECT_TRUE(later.loaded[kVoice]);
    // A sheet first written by us is never taken for the player's own.
    EXPECT_EQ(laterSources[kHud7], DefaultSource::BuiltIn);
    EXPECT_EQ(later.patterns[kHud7].Image(), default_pattern(kHud7));
}

TEST(GameDefaults, DefaultCommandsBringBackThePlayersPixelsAndSeeThroughColour)
{
    PlayersGame p;
    // The three Default commands, each tried on a fresh model so none can profit from another's
    // work.
    const std::function<void(HudModel &, int)> commands[] = {
        [](HudModel &hud, int item) {
            Surface buffer;
            default_item(hud, item, buffer);
        },
        [](HudModel &hud, int item) { default_pattern(hud, item); },
        [](HudModel &hud, int) { restore_default(hud); },
    };
    for (const auto &command : commands) {
        HudModel hud;
        use_game_defaults(hud, p.game.folder);
        const int item = hud.find_item(7, "Radar Opaque");
        // Loading the player's sheet gives the radar item the sheet's key colour as its
        // see-through colour.
        ASSERT_EQ(hud.items[item].transparentColour(), rgbValue(10, 20, 30));
        hud.patterns[kRadarOpaque].Line(0, 0, 127, 127, rgbValue(200, 0, 0), Surface::LineKind::FilledBox);
        hud.items[item].transparent_red = 99; // as the editor's see-through colour does
        // After a red box over the whole sheet and a changed transparent_red, each command must
        // restore both the pixels and the see-through colour, and mark the slot changed so a build
        // writes it.
        command(hud, item);
        EXPECT_EQ(hud.patterns[kRadarOpaque].Image(), p.radar.copy().convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(hud.items[item].transparentColour(), rgbValue(10, 20, 30));
        EXPECT_TRUE(hud.changed[kRadarOpaque]);
    }
}

TEST(Build, LeavesSheetsItCouldNotReadUnlessTheSlotWasChanged)
{
    // Each case makes one slot's file unreadable in its own way and names the reason the report
    // must quote.
    for (const UnreadableSheet &c : unreadableSheets()) {
        SCOPED_TRACE(c.name);
        GameDir game;
        const QString path = slot_file_path(game.folder, c.slot);
        c.make(path);
        const QByteArray before = readFile(path);
        HudModel hud;
        use_game_defaults(hud, game.folder);
        const LoadReport load = load_current(hud, game.folder);
        // A folder at the path is not counted among rejected loads; every other case is rejected
        // exactly once.
        if (!QFileInfo(path).isDir()) {
            ASSERT_EQ(load.rejected.size(), 1);
        }
        const BuildReport report = build_all(hud, game.folder);
        // The build is not ok, yet nothing counts as a failure: the unreadable sheet goes only
        // into left, every other slot is written, and its bytes stay as they were.
        EXPECT_FALSE(report.ok());
        EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join('\n').toStdString();
        ASSERT_EQ(report.left.size(), 1);
        EXPECT_TRUE(report.left[0].startsWith(path + ": left as it was, it could not be read ("))
            << report.left[0].toStdString();
        EXPECT_TRUE(report.left[0].contains(c.reason)) << report.left[0].toStdString();
        EXPECT_EQ(report.written.size(), kSlotCount - 1);
        EXPECT_EQ(readFile(path), before);

        // Changed by the user: the build replaces it (a folder still stands
        // in the way and is reported as such).
        hud.changed[c.slot] = true;
        // The changed slot is built alone through one of its items, looked up by a different group
        // and name when the case's slot is 22.
        const BuildReport changed = build_current(hud, hud.find_item(c.slot == 22 ? 9 : 1,
                                                                      c.slot == 22 ? "Sniper Scope" : "Number 0"),
                                                  game.folder);
        EXPECT_TRUE(changed.left.isEmpty());
        // Once the slot is marked changed nothing is left: a folder still blocks the write and
        // becomes one failure, while a file is overwritten with the model's picture.
        if (QFileInfo(path).isDir()) {
            EXPECT_EQ(changed.failures.size(), 1);
        } else {
            EXPECT_EQ(sheetPicture(path), hud.patterns[c.slot].Image());
        }
    }
}

TEST(Build, WrongSizedPictureIsNotReportedAsBuilt)
{
    GameDir game;
    HudModel hud;
    // Slot 22 must be 256 by 256; a 1 by 1 picture makes build_slot return false, name both sizes
    // in the error and create no file.
    hud.patterns[22].setSize(1, 1);
    QString error;
    EXPECT_FALSE(build_slot(hud, 22, game.folder, &error));
    EXPECT_EQ(error, slot_file_path(game.folder, 22) + ": the picture is 1x1; this sheet must be 256x256");
    EXPECT_FALSE(QFileInfo::exists(slot_file_path(game.folder, 22)));
}

TEST(RestoreOriginals, WritesTheKeptBytesBackAndNamesWhatIsNotKept)
{
    PlayersGame p;
    const QByteArray original = readFile(p.path(kHud1));
    HudModel hud;
    use_game_defaults(hud, p.game.folder);
    hud.patterns[kHud1].PSet(5, 5, rgbValue(255, 0, 0));
    hud.changed[kHud1] = true;
    ASSERT_TRUE(build_all(hud, p.game.folder).ok());
    ASSERT_NE(readFile(p.path(kHud1)), original);

    // Slot 0 was kept by the build and is written back byte for byte; slot 6 never held a player
    // file, so nothing is kept for it and it is named as a failure.
    const BuildReport report = restore_originals(p.game.folder, {kHud1, kHud7});
    EXPECT_EQ(report.written, QStringList{p.path(kHud1)});
    EXPECT_EQ(report.failures, QStringList{p.path(kHud7) + ": no original of this sheet is kept"});
    EXPECT_EQ(readFile(p.path(kHud1)), original);
}
