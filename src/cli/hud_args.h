#pragma once
// What the HUD subcommands share: loading --game, the first-start folder
// checks before writing into the game, and naming groups, items and
// patterns on the command line.

#include "hud/catalogue.h"
#include "hud/hud_io.h"

#include <QTextStream>
#include <cstdint>

namespace plexory::cli {

// Loads the installed HUD from `game_folder` into `hud`, over the game's
// own defaults (use_game_defaults). Missing files keep the defaults; each
// rejected file's message goes to err and loading goes on (a build then
// leaves that file as it is). Returns false when any file was rejected.
bool loadGame(HudModel &hud, const QString &game_folder, QTextStream &err);

// The checks made when the user first points at the game: no cstrike folder
// is an error ("Can't Find cstrike Folder"); missing valve, valve/sprites and
// cstrike/sprites are created. Returns false after printing the error.
bool prepareGameFolder(const QString &game_folder, const char *command, QTextStream &err);

// A group by index ("3") or by its text ("Hud (Killed)"); -1 when unknown.
int parseGroup(const QString &text);
// A colour written "R,G,B", each 0 to 255 (spaces around the numbers
// allowed). Returns false, leaving rgb alone, for anything else.
bool parseRgb(const QString &text, std::uint8_t rgb[3]);
// A slot by its pattern file name, with or without ".spr"; -1 when unknown.
int parsePattern(const QString &text);
// A slot by number (0 to 29) or by pattern file name; -1 when unknown.
int parseSlot(const QString &text);

// Prints each sheet a build left or could not write to err, prefixed with
// "plexory-cli COMMAND: ".
void printBuildProblems(const BuildReport &report, const char *command, QTextStream &err);

} // namespace plexory::cli
