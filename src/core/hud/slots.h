#pragma once
// The 30 pattern slots: which sprite file each holds, where it lives under
// the game folder and the values it is built with: the table of
// files/slot_table.h in Qt types.

#include "files/slot_table.h"

#include <QString>
#include <QtGlobal>

namespace plexory {

// One pattern slot: the sprite file it holds and the values it is built with.
struct SlotInfo {
    QString file;      // bare file name, e.g. "640hud7.spr"
    QString subfolder; // "cstrike\\sprites" or "valve\\sprites", relative to the game folder
    int width, height; // size of the default picture, pixels
    QString draw_style; // "Additive" or "Alphatest"
    quint8 transparent_red, transparent_green, transparent_blue; // default transparent colour
    int texture_format;    // written into the sprite header: 1 additive, 3 alphatest
    float bounding_radius; // written into the sprite header
};

// The slot table entry of `slot` (0..29). Out-of-range slots get a static
// empty entry (no file, size 0), never undefined behaviour.
const SlotInfo &slot_info(int slot);

// The slot that holds `pattern_file` (exact, case-sensitive match with the
// slot table's file names), or -1 when no slot holds it.
int slot_of_file(const QString &pattern_file);

// Whether the pattern file name begins with "640hud", letter case ignored:
// such sheets hold only greys, pure red and pure green.
bool is_640hud(const QString &pattern_file);

// The sprite file of a slot under the game folder
// (game folder + "\\cstrike\\sprites\\" or "\\valve\\sprites\\" + file name).
QString slot_file_path(const QString &game_folder, int slot);

} // namespace plexory
