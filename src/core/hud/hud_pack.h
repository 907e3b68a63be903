#pragma once
// HUD packs: zip archives holding HUD sheets, as players share them (and as
// "Zip Files" writes them), loaded into the pattern slots. Nothing is
// written to the game: the user builds afterwards.

#include "hud/hud_io.h"

#include <QString>
#include <functional>

namespace plexory {

// Largest sheet entry, and largest sum of sheet entries, a pack may hold.
inline constexpr qint64 kPackEntryLimit = 16 * 1024 * 1024;
inline constexpr qint64 kPackTotalLimit = 64 * 1024 * 1024;

struct PackLoadReport : LoadReport {
    // Set when the archive as a whole was refused; then no slot changed.
    QString error;
    bool ok() const { return error.isEmpty() && rejected.isEmpty(); }
};

// Loads the zip archive at `zip_path` into the slots. Entries are matched to
// the 30 sheet names by their file name, letter case ignored, at any folder
// depth ("cstrike/sprites/640hud7.spr", "HUD/640HUD7.SPR"); when several
// match one sheet, the one under the sheet's own sub-folder wins, else the
// first. Each is validated like an installed file and loaded the same way,
// with the same progress ("Loading Hud...", the file name as the step,
// maximum 30) and a rejected entry's message ("<zip>:<entry>" in place of a
// path) to `on_rejected`.
// The archive is refused before any slot changes, with one message in
// `error` naming the archive, when it cannot be opened as a zip archive,
// when any entry's name climbs out of it ("..", an absolute path or a drive),
// when a sheet entry is over kPackEntryLimit or the sheet entries together
// are over kPackTotalLimit (as the archive declares them: an entry must
// unpack to its declared size exactly), when a sheet entry cannot be
// unpacked, or when no entry is a HUD sheet.
PackLoadReport load_zip(HudModel &hud, const QString &zip_path, Progress &progress = noProgress(),
                        const std::function<void(const QString &)> &on_rejected = {});

} // namespace plexory
