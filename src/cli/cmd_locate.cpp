// plexory-cli locate-game: the Steam installs of the game on this machine.

#include "cli/cli.h"
#include "hud/steam_library.h"

#include <QDir>

namespace plexory::cli {

namespace {

// Prints one game folder per line and exits kOk, or fails when none is found. No valued options or
// flags are declared, so only --help is accepted.
int locateCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "locate-game";
    Args args(argv, {}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (!args.positional().isEmpty())
        return usageError(err, name, QStringLiteral("takes no arguments"));

    const QStringList roots = steam_roots(QDir::homePath());
    const QStringList games = find_steam_games(roots);
    for (const QString &game : games)
        out << QDir::toNativeSeparators(game) << '\n';
    // An empty result is a failure whose message names the roots searched, or says none were
    // known. This lets a user tell a Steam folder that lacks the game from no Steam folder at all.
    if (games.isEmpty()) {
        const QString looked = roots.isEmpty() ? QStringLiteral("no Steam folder is known")
                                               : QStringLiteral("looked in ") + roots.join(QStringLiteral(", "));
        return failure(err, name, QStringLiteral("no Steam install of Counter-Strike found (%1)").arg(looked));
    }
    return kOk;
}

} // namespace

PLEXORY_CLI_COMMAND("locate-game", "locate-game",
                    "Prints the game folders of the Steam installs of Counter-Strike found on this machine, one "
                    "per line (each holds cstrike): the Steam folders and every Steam library they list. Exit "
                    "status 1 when none is found.",
                    locateCommand);

} // namespace plexory::cli
