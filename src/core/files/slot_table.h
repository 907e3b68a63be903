#pragma once
// The 30 pattern slots as plain data: which sprite file each holds, where
// it lives under the game folder, the values it is built with, and the
// order of the HUD archive. hud/slots.h gives the same table with Qt types.

#include <cstdint>
#include <string>
#include <string_view>

namespace plexory {

constexpr int kItemCount = 169, kSlotCount = 30, kGroupCount = 11;

namespace files {

struct SlotRecord {
    const char *file;       // bare file name, e.g. "640hud7.spr"
    const char *subfolder;  // "cstrike\\sprites" or "valve\\sprites", relative to the game folder
    int width, height;      // size of the default picture, pixels
    const char *draw_style; // "Additive" or "Alphatest"
    std::uint8_t transparent_red, transparent_green, transparent_blue; // default transparent colour
    int texture_format;     // written into the sprite header: 1 additive, 3 alphatest
    float bounding_radius;  // written into the sprite header
};

// The entry of `slot` (0..29); out-of-range slots get an empty entry (no
// file, size 0).
const SlotRecord &slotRecord(int slot);

// The slots in the order of the HUD archive: the twenty 640hud files, then
// the scopes, the radars, the player icons and the voice icon.
extern const int kArchiveSlots[kSlotCount];

// A path under the game folder: the folder, then `relative` (written with
// backslashes as the game's folders are named, e.g. "\\cstrike\\sprites\\640hud1.spr").
// Backslashes become the platform's separator and a doubled separator
// (a folder that ends with one, followed by a part that starts with one)
// counts as one. The folder text itself is used as stored.
std::string gamePath(std::string_view game_folder, std::string_view relative);

// The sprite file of a slot under the game folder
// (game folder + "\\cstrike\\sprites\\" or "\\valve\\sprites\\" + file name).
std::string slotFilePath(std::string_view game_folder, int slot);

} // namespace files
} // namespace plexory
