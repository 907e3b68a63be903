/*
 * Builds the HUD archive. archiveFileList turns the archive slot order into full paths under the
 * game folder, and zipArchivePath settles the archive's name. zipHud loads whichever of those
 * files exist into a ZipClass, copies each added path into the report in archive order, then
 * writes the archive.
 */
#include "files/hud_archive.h"

#include "files/slot_table.h"
#include "files/zip_class.h"

namespace plexory::files {

std::vector<std::string> archiveFileList(std::string_view game_folder)
{
    std::vector<std::string> files;
    files.reserve(kSlotCount);
    for (int slot : kArchiveSlots)
        files.push_back(slotFilePath(game_folder, slot));
    return files;
}

std::string zipArchivePath(std::string_view typed)
{
    const std::size_t slash = typed.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
    // Example: "a/hud" has the name "hud" and becomes "a/hud.zip". "a/" has an empty name and
    // stays as typed, as do "hud.v2" and ".hud".
    if (name.empty() || name.find('.') != std::string_view::npos)
        return std::string(typed);
    return std::string(typed) + ".zip";
}

HudArchiveReport zipHud(std::string_view game_folder, std::string_view zip_path)
{
    HudArchiveReport report;
    report.path = zipArchivePath(zip_path);
    const std::vector<std::string> files = archiveFileList(game_folder);
    ZipClass zip;
    std::vector<bool> added;
    // With PassOver a missing sprite leaves added[i] false instead of failing. Any other read
    // failure returns with nothing written and report.ok still false.
    if (!zip.AddFiles(files, &report.error, ZipClass::Missing::PassOver, &added))
        return report;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (added[i])
            report.added.push_back(files[i]);
    report.ok = zip.WriteZip(report.path, true, &report.error);
    return report;
}

} // namespace plexory::files
