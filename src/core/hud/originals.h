#pragma once
// The game's own HUD. Before the program first writes a sheet into a game
// folder it keeps a copy of every installed HUD sheet of that folder that
// reads cleanly, in the user's data folder (one sub-folder per game folder,
// with a note naming the game folder and the date). A kept sheet is never
// replaced later. The kept sheets are the slots' defaults from then on, so
// "Default" brings back the player's own art, not our stand-ins.

#include "hud/catalogue.h"
#include "hud/hud_io.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

namespace plexory {

// Where the sheets of every game folder are kept: the user's data location
// ($XDG_DATA_HOME or ~/.local/share on Linux, %LOCALAPPDATA% on Windows)
// followed by "Plexory/originals".
QString originals_root();
// The sub-folder of one game folder: the folder's name, a dash and the
// first 12 hex digits of the SHA-1 of its absolute path.
QString originals_folder(const QString &game_folder);

struct KeepReport {
    QStringList kept;            // paths of the copies made by this call
    QMap<int, QString> not_kept; // slot -> reason, for sheets that should have been kept and were not
};

// Keeps every installed sheet of `game_folder` that reads cleanly as its
// slot's sheet, is not kept yet and was never written by the program. The
// note "game.txt" is written with the first sheet kept.
KeepReport keep_originals(const QString &game_folder);

// Records that the program wrote these slots' sheets into `game_folder`
// (kept in "written.txt" beside the kept sheets). An installed sheet the
// program wrote is never taken for the game's own.
void record_written(const QString &game_folder, const QList<int> &slot_list);
bool written_by_program(const QString &game_folder, int slot);

// What is kept for one game folder.
struct KeptOriginals {
    QString folder;      // where the sheets are kept
    QString game_folder; // as the note names it
    QString date;        // when the first sheet was kept, as the note gives it
    QList<int> slot_list;    // the slots whose sheets are kept, ascending
    bool empty() const { return slot_list.isEmpty(); }
};
KeptOriginals kept_originals(const QString &game_folder);

enum class DefaultSource { BuiltIn, Kept, Installed };

// Makes the game's own sheets the slots' defaults: for each slot the kept
// sheet, else the installed sheet when the program never wrote it, else
// the built-in picture (a sheet that does not read cleanly counts as
// absent). Alphatest slots take palette entry 255 of that sheet as their
// default see-through colour. Every slot and entry is then put back to its
// default and counts as unchanged; a slot counts as loaded when its default
// is what is installed. A caller that loads the installed sheets right
// after (load_current) passes LoadedCheck::Skip: telling which slots are
// already loaded would read and decode every sheet (and the built-in
// picture it is compared with) for nothing.
enum class LoadedCheck { Compare, Skip };
std::array<DefaultSource, kSlotCount> use_game_defaults(HudModel &hud, const QString &game_folder,
                                                        LoadedCheck check = LoadedCheck::Compare);

// Writes the kept sheets of the slots in `slot_list` back into the game folder, byte for
// byte. A slot without a kept sheet is a failure ("<path>: no original of
// this sheet is kept").
BuildReport restore_originals(const QString &game_folder, const QList<int> &slot_list);

} // namespace plexory
