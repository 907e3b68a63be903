// plexory-cli originals / restore-original: the game's own HUD sheets kept
// before the first build into a game folder, listed and written back.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "hud/originals.h"

#include <QDir>
#include <QFileInfo>

namespace plexory::cli {

namespace {

// Reports what kept_originals finds for --game: the keeping folder, the recorded game folder and
// date, and one sheet file name per kept slot. Finding nothing is not an error; it prints where it
// looked and exits kOk.
int runOriginals(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "originals";
    Args a(args, {QStringLiteral("game")}, {});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    // A stray positional argument gets the same message as an absent --game.
    if (!a.has(QStringLiteral("game")) || !a.positional().isEmpty())
        return usageError(err, name, QStringLiteral("--game DIR is needed"));
    const QString game = a.value(QStringLiteral("game"));
    const KeptOriginals kept = kept_originals(game);
    if (kept.empty()) {
        out << "No sheets of " << game << " are kept (" << QDir::toNativeSeparators(kept.folder) << ").\n";
        return kOk;
    }
    out << "Kept in: " << QDir::toNativeSeparators(kept.folder) << "\n";
    out << "Game folder: " << kept.game_folder << "\n";
    out << "Kept on: " << kept.date << "\n";
    for (int slot : kept.slot_list)
        out << slot_info(slot).file << "\n";
    return kOk;
}

// Writes kept sheets back into --game: the one slot given with --slot, otherwise every kept slot,
// so --all only spells out the default. Written paths go to out, problems to err, and the exit
// status follows report.ok().
int runRestoreOriginal(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "restore-original";
    Args a(args, {QStringLiteral("game"), QStringLiteral("slot")}, {QStringLiteral("all")});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    if (!a.has(QStringLiteral("game")) || !a.positional().isEmpty())
        return usageError(err, name, QStringLiteral("--game DIR is needed"));
    if (a.has(QStringLiteral("all")) && a.has(QStringLiteral("slot")))
        return usageError(err, name, QStringLiteral("give --all or --slot N, not both"));
    const QString game = a.value(QStringLiteral("game"));
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));

    const KeptOriginals kept = kept_originals(game);
    QList<int> slot_list;
    // A --slot value is used as given, without consulting kept.slot_list. parseSlot answers
    // negative for text that is neither an index in range nor a known pattern name.
    if (a.has(QStringLiteral("slot"))) {
        const int slot = parseSlot(a.value(QStringLiteral("slot")));
        if (slot < 0)
            return usageError(err, name, QStringLiteral("--slot takes 0 to 29 or a pattern file name"));
        slot_list << slot;
    } else {
        slot_list = kept.slot_list;
        if (slot_list.isEmpty())
            return failure(err, name, QStringLiteral("no sheets of %1 are kept").arg(game));
    }
    // Runs only once the slots are settled, so usage mistakes never reach the folder check, and a
    // failed check stops the command before anything is written.
    if (!prepareGameFolder(game, name, err))
        return kFailed;
    const BuildReport report = restore_originals(game, slot_list);
    for (const QString &path : report.written)
        out << path << "\n";
    printBuildProblems(report, name, err);
    return report.ok() ? kOk : kFailed;
}

} // namespace

PLEXORY_CLI_COMMAND("originals", "originals --game DIR",
                    "Lists the game's own HUD sheets kept before the first build into DIR: where, when, which.",
                    runOriginals);
PLEXORY_CLI_COMMAND("restore-original", "restore-original --game DIR [--slot N | --all]",
                    "Writes the kept original sheets back into the game folder (all of them by default; --slot "
                    "takes 0 to 29 or a pattern file name).",
                    runRestoreOriginal);

} // namespace plexory::cli
