// plexory-cli zip: the installed sprite files packed into one archive.

#include "cli/zip_command.h"

#include "cli/command_line.h"
#include "files/file_io.h"
#include "files/hud_archive.h"

namespace plexory::cli {

int runZipCommand(const std::vector<std::string> &args, std::string &out, std::string &err)
{
    const ArgParser a(args, {"game"}, {});
    // Help is answered before the parse result is checked, so --help with otherwise bad arguments
    // still prints the usage and exits kOk.
    if (a.help()) {
        out += helpText(kZipUsage, kZipSummary);
        return kOk;
    }
    if (!a.ok()) {
        err += usageErrorText(kZipName, kZipUsage, a.error());
        return kUsage;
    }
    // Exactly one positional argument, the archive path, is needed; e.g. two paths give a usage
    // error even with --game present.
    if (!a.has("game") || a.positional().size() != 1) {
        err += usageErrorText(kZipName, kZipUsage, "--game DIR and the archive path are needed");
        return kUsage;
    }
    const std::string game = a.value("game");
    // A wrong --game fails here with its own message before any archive is attempted.
    if (!files::isFolder(game)) {
        err += failureText(kZipName, game + ": no such folder");
        return kFailed;
    }
    const files::HudArchiveReport report = files::zipHud(game, a.positional().front());
    if (!report.ok) {
        err += failureText(kZipName, report.error);
        return kFailed;
    }
    // On success each path the archive received is printed on its own line.
    for (const std::string &path : report.added)
        out.append(path).append("\n");
    return kOk;
}

} // namespace plexory::cli
