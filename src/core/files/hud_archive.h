#pragma once
// The HUD archive without Qt: the installed sprite files packed into one
// zip file. hud/archive.h gives the same with Qt types.

#include <string>
#include <string_view>
#include <vector>

namespace plexory::files {

struct HudArchiveReport {
    bool ok = false;
    std::string path;               // the archive written (or meant to be), see zipArchivePath
    std::vector<std::string> added; // full paths, in archive order
    std::string error;              // "<path>: <reason>" when the archive was not written
};

// The 30 sprite files in archive order, each under its slot's sub-folder of
// the game folder (present or not).
std::vector<std::string> archiveFileList(std::string_view game_folder);

// The archive's path for a name as typed: ".zip" is appended when the file
// name has no extension ("hud" -> "hud.zip"; "hud.v2" and "a/b.zip" stay).
std::string zipArchivePath(std::string_view typed);

// Packs the files of archiveFileList that exist (missing ones are passed
// over) into the archive at zipArchivePath(zip_path), each under its bare
// file name, replacing an existing archive only when the new one is
// complete. A device, FIFO or socket of that name is refused.
HudArchiveReport zipHud(std::string_view game_folder, std::string_view zip_path);

} // namespace plexory::files
