/*
 * Holds the table of the 30 slots and builds paths from it. kSlots keeps each slot's record by
 * slot number, and slotRecord guards the index into it. kArchiveSlots lists slot numbers in
 * archive order. gamePath joins a game folder and a backslash-written relative path with the
 * platform separator, and slotFilePath uses it to locate a slot's sprite.
 */
#include "files/slot_table.h"

namespace plexory::files {

namespace {

constexpr const char *kCstrike = "cstrike\\sprites";
constexpr const char *kValve = "valve\\sprites";
constexpr const char *kAdditive = "Additive";
constexpr const char *kAlphatest = "Alphatest";

// The 640hud sheets: 256x256, but 640hud8 and 640hud9 are 256x64 and live
// under valve.
constexpr SlotRecord hud(const char *file, bool small)
{
    // The fields follow SlotRecord in order: file, subfolder, width, height, draw style,
    // transparent red/green/blue (all 0), texture format 1 and bounding radius 181.
    return {file, small ? kValve : kCstrike, 256, small ? 64 : 256, kAdditive, 0, 0, 0, 1, 181.0f};
}

constexpr SlotRecord kSlots[kSlotCount] = {
    hud("640hud1.spr", false),  hud("640hud2.spr", false),  hud("640hud3.spr", false),
    hud("640hud4.spr", false),  hud("640hud5.spr", false),  hud("640hud6.spr", false),
    hud("640hud7.spr", false),  hud("640hud8.spr", true),   hud("640hud9.spr", true),
    hud("640hud10.spr", false), hud("640hud11.spr", false), hud("640hud12.spr", false),
    hud("640hud13.spr", false), hud("640hud14.spr", false), hud("640hud15.spr", false),
    hud("640hud16.spr", false), hud("640hud17.spr", false), hud("640hud18.spr", false),
    hud("640hud19.spr", false), hud("640hud20.spr", false),
    {"radar640.spr", kCstrike, 128, 128, kAdditive, 0, 0, 0, 1, 90.0f},
    {"radaropaque640.spr", kCstrike, 128, 128, kAlphatest, 255, 255, 255, 3, 90.0f},
    {"sniper_scope.spr", kCstrike, 256, 256, kAlphatest, 255, 255, 255, 3, 181.0f},
    {"ch_sniper.spr", kCstrike, 256, 256, kAlphatest, 0, 204, 255, 3, 181.0f},
    {"iplayer.spr", kValve, 32, 32, kAlphatest, 255, 0, 255, 3, 22.0f},
    {"iplayerblue.spr", kValve, 32, 32, kAlphatest, 255, 0, 255, 3, 22.0f},
    {"iplayerred.spr", kValve, 32, 32, kAlphatest, 255, 0, 255, 3, 22.0f},
    {"iplayerdead.spr", kValve, 32, 32, kAlphatest, 255, 0, 255, 3, 22.0f},
    {"iunknown.spr", kValve, 32, 32, kAlphatest, 255, 0, 255, 3, 22.0f},
    {"voiceicon.spr", kValve, 32, 32, kAdditive, 0, 0, 0, 1, 22.0f},
};

// Returned for slots outside 0..29, so slotRecord always hands back a reference to a live record
// rather than indexing past kSlots.
constexpr SlotRecord kNoSlot = {"", "", 0, 0, "", 0, 0, 0, 0, 0.0f};

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

} // namespace

// Slots 22 and 23 (the scopes) come before 20 and 21 (the radars); every other slot keeps its own
// number's place.
const int kArchiveSlots[kSlotCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 22, 23, 20, 21, 24, 25, 26, 27, 28, 29};

const SlotRecord &slotRecord(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return kNoSlot;
    return kSlots[slot];
}

std::string gamePath(std::string_view game_folder, std::string_view relative)
{
    std::string folder(game_folder);
    std::string rest(relative);
    // Every backslash or slash in both parts becomes kSeparator, so on POSIX
    // "\\cstrike\\sprites\\x.spr" becomes "/cstrike/sprites/x.spr".
    for (std::string *part : {&folder, &rest})
        for (char &c : *part)
            if (c == '\\' || c == '/')
                c = kSeparator;
#ifdef _WIN32
    // On Windows the converted folder is discarded, so only the relative part is normalised. A
    // folder ending in '/' then does not count as ending in a separator.
    folder = game_folder; // the folder text is used as stored
#endif
    const bool folderEnds = !folder.empty() && folder.back() == kSeparator;
    const bool restStarts = !rest.empty() && rest.front() == kSeparator;
    // Example: folder "/games/hl/" with rest "/cstrike/x" drops one slash, and folder "/games/hl"
    // with rest "cstrike/x" gains one. An empty folder or empty rest is joined as is.
    if (folderEnds && restStarts)
        rest.erase(0, 1);
    else if (!folder.empty() && !folderEnds && !rest.empty() && !restStarts)
        folder += kSeparator;
    return folder + rest;
}

std::string slotFilePath(std::string_view game_folder, int slot)
{
    const SlotRecord &record = slotRecord(slot);
    // The leading backslash becomes a separator, so folder "/g" gives
    // "/g/cstrike/sprites/640hud1.spr" on POSIX without any separator being added.
    return gamePath(game_folder, std::string("\\") + record.subfolder + "\\" + record.file);
}

} // namespace plexory::files
