/*
 * Helpers for the HUD commands: loading a game folder into a model, checking a folder before
 * writing, parsing group, slot and colour arguments, and printing build problems to err.
 */
#include "cli/hud_args.h"

#include "hud/game_folder.h"
#include "hud/hud_io.h"
#include "hud/originals.h"

#include <algorithm>

namespace plexory::cli {

bool loadGame(HudModel &hud, const QString &game_folder, QTextStream &err)
{
    // Defaults are applied for the game folder first, and load_current then loads its current
    // files into the same model.
    use_game_defaults(hud, game_folder, LoadedCheck::Skip);
    const LoadReport report = load_current(hud, game_folder);
    // Some of the reader's messages ("Not 8bpp sprite") do not say which file.
    for (qsizetype i = 0; i < report.rejected.size(); ++i) {
        const QString &message = report.rejected[i];
        const QString &path = report.rejected_paths[i];
        err << (message.contains(path) ? message : path + QStringLiteral(": ") + message) << "\n";
    }
    return report.rejected.isEmpty();
}

bool prepareGameFolder(const QString &game_folder, const char *command, QTextStream &err)
{
    const FolderCheck check = check_game_folders(game_folder);
    if (check.outcome == FolderCheck::Ok)
        return true;
    err << "plexory-cli " << command << ": " << check.message << "\n";
    return false;
}

int parseGroup(const QString &text)
{
    bool number = false;
    const int index = text.toInt(&number);
    // Numeric text is only ever an index, so "-1" fails without a name search. Names must match
    // exactly, including case.
    if (number)
        return index >= 0 && index < kGroupCount ? index : -1;
    for (int g = 0; g < kGroupCount; ++g)
        if (group_name(g) == text)
            return g;
    return -1;
}

bool parseRgb(const QString &text, std::uint8_t rgb[3])
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    std::uint8_t values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
        values[i] = static_cast<std::uint8_t>(v);
    }
    // rgb is written only after all three parts pass, so a failed parse leaves the caller's values
    // intact. Spaces around parts are allowed, as in "255, 160, 0".
    std::copy(values, values + 3, rgb);
    return true;
}

int parsePattern(const QString &text)
{
    // "hud" and "hud.spr" look up the same file.
    return slot_of_file(text.endsWith(QLatin1String(".spr")) ? text : text + QStringLiteral(".spr"));
}

int parseSlot(const QString &text)
{
    bool number = false;
    const int slot = text.toInt(&number);
    if (number)
        return slot >= 0 && slot < kSlotCount ? slot : -1;
    return parsePattern(text);
}

void printBuildProblems(const BuildReport &report, const char *command, QTextStream &err)
{
    for (const QString &problem : report.problems())
        err << "plexory-cli " << command << ": " << problem << "\n";
}

} // namespace plexory::cli
