#pragma once
// Loading the installed HUD into the pattern slots, building the slots back
// into sprite files, and putting slots back to their defaults.

#include "hud/catalogue.h"
#include "sprite/hlspr.h"
#include "util/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace plexory {

class Surface;
struct Sprite;

// Catalogue entry whose transparent colour a slot is built with (and loading
// sets), or -1 for slots without one.
int slot_transparent_item(const HudModel &hud, int slot);

// The see-through colour a build writes for an alphatest slot (palette entry
// 255), opaque; nothing for the other slots.
std::optional<QRgb> slot_see_through(const HudModel &hud, int slot);

// Reads the file at `path` as the sheet of slot `slot` and paints its first
// frame into `picture`. The header is read first: a sheet whose size is not
// the slot's (which also covers every sheet over 1024 pixels on a side) is
// refused before the rest of the file is read, with
// "<path> is WxH; this sheet must be W0xH0". A first frame of another size
// than the header's is refused the same way. Other refusals carry the
// reader's message. On failure `sprite` and `picture` are unchanged, *error
// holds the whole message and *reason (when given) the reason alone,
// without the path.
bool read_slot_sheet(int slot, const QString &path, Sprite &sprite, Surface &picture, QString *error,
                     QString *reason = nullptr);

// Whether what stands at `path` may be replaced by a build of `slot` that
// the user did not change: nothing at all, or a file read_slot_sheet
// accepts. Otherwise false with the reason in *reason.
bool installed_sheet_readable(int slot, const QString &path, QString *reason);

// Shows a sprite read from elsewhere than the game (a HUD pack) in slot
// `slot`: its first frame as the slot's layer and, on alphatest slots, its
// entry 255 as the see-through colour; the slot counts as changed. False
// (slot unchanged) when the sprite is not the slot's size or its first
// frame cannot be shown.
bool load_slot_sprite(HudModel &hud, int slot, const Sprite &sprite);

struct LoadReport {
    QStringList loaded;   // paths read into their slots
    QStringList rejected; // one message per rejected file
    QStringList rejected_paths; // the path of each, in the same order
};

// Reads every installed sprite file into its slot, in the slot order of the
// loading table: "Loading Hud..." with the file name as the step, maximum 30.
// A missing file is skipped; a rejected file (or a folder or device in its
// place) has its message go to `on_rejected`
// (when given) as soon as it is met, its slot keeps what it showed, and
// loading goes on. Alphatest entries take palette entry 255 as their
// transparent colour. A slot read counts as loaded and no longer changed.
LoadReport load_current(HudModel &hud, const QString &game_folder, Progress &progress = noProgress(),
                        const std::function<void(const QString &)> &on_rejected = {});

struct BuildReport {
    QStringList written;  // paths written
    QStringList left;     // "<path>: left as it was, it could not be read (<reason>)"
    QStringList failures; // "<path>: <reason>", one per file not written for another cause
    bool ok() const { return failures.isEmpty() && left.isEmpty(); }
    // Every sheet not built, left ones first.
    QStringList problems() const { return left + failures; }
};

// The sprite build_slot writes for `slot`: the slot table's header values,
// on alphatest sheets the see-through colour at entry 255, and the slot's
// kept palette when every colour of the slot is in it, else a palette made
// from the pixels.
Sprite encode_slot(const HudModel &hud, int slot);

// Encodes slot `slot` with the header values of the slot table and writes
// it through a temporary file, so a failure leaves the old file as it was.
// A picture of another size than the slot's is refused. This is the bare
// writer: the builds below add keeping the originals and the rule of what
// a build may replace.
bool build_slot(const HudModel &hud, int slot, const QString &game_folder, QString *error);

// Builds the listed slots (in the given order) into the game folder:
// - first the game's own sheets are kept (keep_originals); a sheet whose
//   original should be kept but could not be is not written;
// - a slot that is not changed and whose installed file exists but cannot
//   be read as its sheet is left as it is on disk and reported in `left`;
// - a slot written counts as loaded and no longer changed, and is recorded
//   as written by the program.
// `step` is called with each slot before it is built.
BuildReport build_slots(HudModel &hud, const QList<int> &slot_list, const QString &game_folder,
                        const std::function<void(int slot)> &step = {});
// "Building Hud..." for the slot of catalogue entry `index`, bar hidden.
BuildReport build_current(HudModel &hud, int index, const QString &game_folder, Progress &progress = noProgress());
// "Building Huds..." over all 30 slots; goes on past a failure and reports each.
BuildReport build_all(HudModel &hud, const QString &game_folder, Progress &progress = noProgress());
// The message of a sheet a build left alone.
QString left_unreadable_message(const QString &path, const QString &reason);
// The messages shown after a build that wrote every file.
QString build_current_message(const HudModel &hud, int index); // "Hud 640hud7.spr Successfully Built"
inline QString build_all_message() { return QStringLiteral("Huds Successfully Built"); }

// Slots changed and not built since (see HudModel::changed), ascending.
QList<int> unbuilt_slots(const HudModel &hud);
// Slots whose installed sheet a Build All would replace although it was
// neither loaded nor changed in this run: a readable sheet is installed and
// the slot holds something else. Ascending.
QList<int> unloaded_installed_slots(const HudModel &hud, const QString &game_folder);
// The slots' file names joined with ", " ("640hud1.spr, radar640.spr").
QString slot_file_names(const QList<int> &slot_list);

// "Restore Default": every slot back to its default picture and every entry
// to its default see-through colour. Every slot counts as changed.
void restore_default(HudModel &hud);
// "Default": entry `index`'s rectangle shows its default pixels again and
// the entry gets its default see-through colour back; the rest of its slot
// stays. `buffer` is the scratch picture used on the way. The slot counts
// as changed.
void default_item(HudModel &hud, int index, Surface &buffer);
// "Default Pattern": the whole slot of entry `index` back to its default,
// its entries to their default see-through colours. The slot counts as
// changed.
void default_pattern(HudModel &hud, int index);

} // namespace plexory
