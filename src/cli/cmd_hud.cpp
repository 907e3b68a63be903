// plexory-cli load / build: the installed HUD in and out of the game folder.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "hud/export.h"
#include "hud/hud_io.h"
#include "hud/hud_pack.h"
#include "util/save_image.h"

#include <QDir>
#include <QFileInfo>

namespace plexory::cli {

namespace {

// The slot's pattern file name without its extension, used both for load's output and for build's
// --from input, so the two name files alike.
QString slotBaseName(int slot)
{
    return pattern_base(slot_info(slot).file);
}

// Loads the HUD pack `zip` over the slots. A refused archive prints its
// message and returns false with no slot changed; a rejected sheet in it is
// printed and the rest loaded, *ok turning false.
bool loadZip(HudModel &hud, const QString &zip, const char *name, bool *ok, QTextStream &err)
{
    // load_zip changes the model in place; a non-empty report.error means the whole archive was
    // refused.
    const PackLoadReport report = load_zip(hud, zip);
    if (!report.error.isEmpty()) {
        failure(err, name, report.error);
        return false;
    }
    for (const QString &rejected : report.rejected)
        err << "plexory-cli " << name << ": " << rejected << "\n";
    if (!report.rejected.isEmpty())
        *ok = false;
    return true;
}

int runLoad(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "load";
    Args a(args, {QStringLiteral("game"), QStringLiteral("out"), QStringLiteral("zip")}, {});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    // At least one source, --game or --zip, and --out are needed; positional arguments are
    // refused.
    if ((!a.has(QStringLiteral("game")) && !a.has(QStringLiteral("zip"))) || !a.has(QStringLiteral("out")) ||
        !a.positional().isEmpty())
        return usageError(err, name, QStringLiteral("--game DIR or --zip FILE (or both), and --out DIR are needed"));
    const QString game = a.value(QStringLiteral("game"));
    const QString outDir = a.value(QStringLiteral("out"));
    // The folder check applies only when --game is given.
    if (a.has(QStringLiteral("game")) && !QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));

    HudModel hud;
    // With only --zip, ok starts true and the archive is loaded over a freshly constructed model.
    bool ok = !a.has(QStringLiteral("game")) || loadGame(hud, game, err);
    // A refused archive ends the command with exit 1 before the output folder is made.
    if (a.has(QStringLiteral("zip")) && !loadZip(hud, a.value(QStringLiteral("zip")), name, &ok, err))
        return kFailed;
    if (!QDir().mkpath(outDir))
        return failure(err, name, outDir + QStringLiteral(": the folder could not be created"));
    // Every slot is written even after one fails; a failure only turns the status to kFailed.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString path = QDir(outDir).filePath(slotBaseName(slot) + QStringLiteral(".png"));
        QString error;
        // Each slot's image is saved as it stands, whether or not anything changed it.
        if (saveImageAtomic(hud.patterns[slot].Image(), path, "png", &error)) {
            out << path << "\n";
        } else {
            err << "plexory-cli load: " << error << "\n";
            ok = false;
        }
    }
    return ok ? kOk : kFailed;
}

int runBuild(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "build";
    Args a(args, {QStringLiteral("game"), QStringLiteral("slot"), QStringLiteral("from"), QStringLiteral("zip")},
           {QStringLiteral("all")});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    if (!a.has(QStringLiteral("game")) || !a.positional().isEmpty())
        return usageError(err, name, QStringLiteral("--game DIR is needed"));
    // --all is the default anyway, so it only matters as a conflict with --slot.
    if (a.has(QStringLiteral("all")) && a.has(QStringLiteral("slot")))
        return usageError(err, name, QStringLiteral("give --all or --slot N, not both"));
    // -1 stands for every slot; parseSlot gives a negative value for anything it does not accept.
    int only = -1;
    if (a.has(QStringLiteral("slot"))) {
        only = parseSlot(a.value(QStringLiteral("slot")));
        if (only < 0)
            return usageError(err, name, QStringLiteral("--slot takes 0 to 29 or a pattern file name"));
    }
    const QString game = a.value(QStringLiteral("game"));
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));
    // The folder is prepared before anything is loaded or built; prepareGameFolder receives err
    // and name for its own message.
    if (!prepareGameFolder(game, name, err))
        return kFailed;

    HudModel hud;
    // A sheet that could not be read is reported here and left as it is by
    // the build, which then reports it too.
    loadGame(hud, game, err);
    bool ok = true;
    // The archive is loaded before --from, so a picture in --from replaces the sheet the archive
    // brought for that slot.
    if (a.has(QStringLiteral("zip")) && !loadZip(hud, a.value(QStringLiteral("zip")), name, &ok, err))
        return kFailed;
    if (a.has(QStringLiteral("from"))) {
        const QDir from(a.value(QStringLiteral("from")));
        if (!from.exists())
            return failure(err, name, from.path() + QStringLiteral(": no such folder"));
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const QString path = from.filePath(slotBaseName(slot) + QStringLiteral(".png"));
            // Slots with no matching PNG are left as loaded, silently.
            if (!QFileInfo::exists(path))
                continue;
            Surface picture;
            QString error;
            if (!picture.load(path, &error)) {
                err << "plexory-cli build: " << error << "\n";
                ok = false;
                continue;
            }
            const SlotInfo &info = slot_info(slot);
            // A picture of the wrong size is reported and skipped; the other slots still build,
            // but the exit status becomes 1.
            if (picture.size() != QSize(info.width, info.height)) {
                err << "plexory-cli build: "
                    << QStringLiteral("%1 is %2x%3; this sheet must be %4x%5")
                           .arg(path).arg(picture.Width()).arg(picture.Height()).arg(info.width).arg(info.height)
                    << "\n";
                ok = false;
                continue;
            }
            hud.patterns[slot].setImage(picture.Image());
            hud.changed[slot] = true;
        }
    }

    // Either every slot or only the one from --slot; e.g. --slot 3 builds just slot 3.
    QList<int> slot_list;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (only < 0 || slot == only)
            slot_list << slot;
    const BuildReport report = build_slots(hud, slot_list, game);
    for (const QString &path : report.written)
        out << path << "\n";
    printBuildProblems(report, name, err);
    // Exit 0 needs the zip and --from steps and the build report all to be clean.
    return ok && report.ok() ? kOk : kFailed;
}

} // namespace

PLEXORY_CLI_COMMAND("load", "load [--game DIR] [--zip FILE] --out DIR",
                    "Loads the installed HUD of --game and/or the HUD pack --zip (a zip archive of sheets, at any "
                    "folder depth) over it, and writes the 30 slot pictures as PNG (640hud1.png ...).",
                    runLoad);
PLEXORY_CLI_COMMAND("build", "build --game DIR [--zip FILE] [--all | --slot N] [--from DIR]",
                    "Builds the HUD's sprite files into the game folder (all by default); --zip loads a HUD pack "
                    "over the installed HUD first, --from replaces slots with pictures named like the load output.",
                    runBuild);

} // namespace plexory::cli
