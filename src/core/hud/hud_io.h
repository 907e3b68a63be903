#pragma once
// Loading the installed HUD into the pattern slots, building the slots back
// into sprite files, and putting slots back to their built-in pictures.

#include "hud/catalogue.h"
#include "util/progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace plexory {

// The sprite file of a slot under the game folder
// (game folder + "\\cstrike\\sprites\\" or "\\valve\\sprites\\" + file name).
QString slot_file_path(const QString &game_folder, int slot);

// Catalogue entry whose transparent colour a slot is built with (and loading
// sets), or -1 for slots without one.
int slot_transparent_item(const HudModel &hud, int slot);

// The see-through colour a build writes for an alphatest slot (palette entry
// 255), opaque; nothing for the other slots.
std::optional<QRgb> slot_see_through(const HudModel &hud, int slot);

struct LoadReport {
    QStringList loaded;   // paths read into their slots
    QStringList rejected; // one message per rejected file
};

// Reads every installed sprite file into its slot, in the slot order of the
// loading table: "Loading Hud..." with the file name as the step, maximum 30.
// A missing file is skipped; a rejected file's message goes to `on_rejected`
// (when given) as soon as it is met, its slot keeps what it showed, and
// loading goes on. Alphatest entries take palette entry 255 as their
// transparent colour.
LoadReport load_current(HudModel &hud, const QString &game_folder, Progress &progress = noProgress(),
                        const std::function<void(const QString &)> &on_rejected = {});

struct BuildReport {
    QStringList written;  // paths written
    QStringList failures; // "<path>: <reason>", one per file not written
    bool ok() const { return failures.isEmpty(); }
};

// Encodes slot `slot` with the header values of the slot table and writes
// it through a temporary file, so a failure leaves the old file as it was.
bool build_slot(const HudModel &hud, int slot, const QString &game_folder, QString *error);
// "Building Hud..." for the slot of catalogue entry `index`, bar hidden.
BuildReport build_current(const HudModel &hud, int index, const QString &game_folder,
                          Progress &progress = noProgress());
// "Building Huds..." over all 30 slots; goes on past a failure and reports each.
BuildReport build_all(const HudModel &hud, const QString &game_folder, Progress &progress = noProgress());
// The messages shown after a build that wrote every file.
QString build_current_message(const HudModel &hud, int index); // "Hud 640hud7.spr Successfully Built"
inline QString build_all_message() { return QStringLiteral("Huds Successfully Built"); }

// "Restore Default": every slot's working layer cleared back to its default.
void restore_default(HudModel &hud);
// "Default": entry `index`'s rectangle shows its default pixels again, the
// rest of its slot stays. `buffer` is the scratch picture used on the way.
void default_item(HudModel &hud, int index, Surface &buffer);
// "Default Pattern": the whole slot of entry `index` back to its default.
void default_pattern(HudModel &hud, int index);

} // namespace plexory
