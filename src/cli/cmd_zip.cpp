// plexory-cli zip: the installed sprite files packed into one archive.

#include "cli/cli.h"
#include "hud/archive.h"

#include <QFileInfo>

namespace plexory::cli {

namespace {
int runZip(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "zip";
    Args a(args, {QStringLiteral("game")}, {});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    if (!a.has(QStringLiteral("game")) || a.positional().size() != 1)
        return usageError(err, name, QStringLiteral("--game DIR and the archive path are needed"));
    const QString game = a.value(QStringLiteral("game"));
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));
    const ZipReport report = zip_hud(game, a.positional().first());
    if (!report.ok)
        return failure(err, name, report.error);
    for (const QString &path : report.added)
        out << path << "\n";
    return kOk;
}
} // namespace

PLEXORY_CLI_COMMAND("zip", "zip --game DIR OUT.zip",
                    "Packs the HUD's installed sprite files into one zip archive.", runZip);

} // namespace plexory::cli
