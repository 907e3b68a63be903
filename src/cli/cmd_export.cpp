// plexory-cli export: patterns of the installed HUD as BMP, PNG, TGA or PCX
// pictures, whole or split into one picture per item.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "hud/export.h"

#include <QDir>
#include <QFileInfo>

namespace plexory::cli {

namespace {

int runExport(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "export";
    Args a(args, {QStringLiteral("game"), QStringLiteral("out"), QStringLiteral("format"), QStringLiteral("if-exists")},
           {QStringLiteral("compress"), QStringLiteral("split"), QStringLiteral("indexed"),
            QStringLiteral("no-transparency")});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    if (!a.has(QStringLiteral("game")) || !a.has(QStringLiteral("out")))
        return usageError(err, name, QStringLiteral("--game DIR and --out DIR are needed"));

    PatternExportOptions options;
    // bmp when --format is absent; an unknown name gives an empty optional.
    const auto format = parse_export_format(a.value(QStringLiteral("format"), QStringLiteral("bmp")));
    if (!format)
        return usageError(err, name, QStringLiteral("--format takes bmp, png, tga or pcx"));
    options.format = *format;
    options.compress = a.has(QStringLiteral("compress"));
    // Each option is checked against the chosen format right away, so a mismatch is wrong usage
    // before any file is touched.
    if (options.compress && options.format == ExportFormat::Bmp)
        return usageError(err, name, QStringLiteral("--compress is for tga and pcx"));
    options.indexed = a.has(QStringLiteral("indexed"));
    if (options.indexed && !format_takes_indexed(options.format))
        return usageError(err, name, QStringLiteral("--indexed is for bmp and png"));
    // See-through pixels become transparent by default; only png accepts turning that off.
    options.see_through_alpha = !a.has(QStringLiteral("no-transparency"));
    if (!options.see_through_alpha && options.format != ExportFormat::Png)
        return usageError(err, name, QStringLiteral("--no-transparency is for png"));
    options.split = a.has(QStringLiteral("split"));
    // Existing files are skipped unless --if-exists overwrite; any other word is wrong usage.
    const QString rule = a.value(QStringLiteral("if-exists"), QStringLiteral("skip"));
    if (rule == QLatin1String("skip"))
        options.if_exists = IfExists::Skip;
    else if (rule == QLatin1String("overwrite"))
        options.if_exists = IfExists::Overwrite;
    else
        return usageError(err, name, QStringLiteral("--if-exists takes skip or overwrite"));

    QList<int> chosen;
    // Every positional argument must name a pattern; the slots are kept in the order and number
    // given, duplicates included.
    for (const QString &pattern : a.positional()) {
        const int slot = parsePattern(pattern);
        if (slot < 0)
            return usageError(err, name, pattern + QStringLiteral(": no such pattern"));
        chosen << slot;
    }
    // No pattern named means every slot from 0 to kSlotCount - 1.
    if (chosen.isEmpty()) {
        for (int slot = 0; slot < kSlotCount; ++slot)
            chosen << slot;
    }

    const QString game = a.value(QStringLiteral("game"));
    const QString folder = a.value(QStringLiteral("out"));
    // The game folder is checked before the output folder is made, so a wrong --game creates
    // nothing.
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return failure(err, name, folder + QStringLiteral(": the folder could not be created"));

    HudModel hud;
    // A sheet that failed to load is reported by loadGame; the export still runs and the status
    // becomes kFailed.
    const bool loaded = loadGame(hud, game, err);
    const ExportReport report = export_patterns(hud, chosen, folder, options);
    // Written paths go to stdout, one per line, so they can be piped; skipped and failed ones go
    // to stderr.
    for (const QString &path : report.written)
        out << path << "\n";
    for (const QString &path : report.skipped)
        err << "plexory-cli export: " << path << ": exists, skipped\n";
    for (const QString &failed : report.failures)
        err << "plexory-cli export: " << failed << "\n";
    // Exit 0 only when the game loaded and report.ok() holds.
    return loaded && report.ok() ? kOk : kFailed;
}

} // namespace

PLEXORY_CLI_COMMAND("export",
                    "export --game DIR --out DIR [--format bmp|png|tga|pcx] [--indexed] [--no-transparency] "
                    "[--compress] [--split] [--if-exists skip|overwrite] [PATTERN ...]",
                    "Writes patterns of the installed HUD (all when none is named) into --out as pictures "
                    "(bmp by default); --split writes one picture per item into a folder per pattern. --indexed "
                    "(bmp, png) writes 8 bits with the sheet's own palette and indexes, as built. In png the "
                    "see-through pixels of see-through sheets are transparent unless --no-transparency. Existing "
                    "files are skipped unless --if-exists overwrite.",
                    runExport);

} // namespace plexory::cli
