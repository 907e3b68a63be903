// plexory-cli import-frame / import-pattern: a picture over one item's frame
// or over a whole pattern, built straight back into the game folder.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/reduction_args.h"
#include "hud/hud_io.h"
#include "hud/import.h"

#include <QFileInfo>

namespace plexory::cli {

namespace {

// The verdicts, one per line, with the headings the import windows give them.
void printAnalysis(QTextStream &out, const PictureAnalysis &a, const char *colourHeading)
{
    // Each line is the measured text followed by the verdict's own text; the resize and dither
    // captions stand alone.
    out << "Size: " << a.size_text << " " << a.size_verdict.text << "\n";
    out << colourHeading << " " << a.colour_text << " " << a.colour_verdict.text << "\n";
    out << resize_caption(a.resize) << "\n";
    out << dither_caption(a.dither) << "\n";
}

// Everything after the slot is known: folder checks, loading the installed
// HUD, analysis, import, build.
template <typename ImportFn>
int importAndBuild(const char *name, const QString &game, const QString &picture, int slot, QSize view,
                   const ReductionOptions &reduction, bool is640hud, const char *colourHeading,
                   const SeeThroughChoice &seeThrough, ImportFn doImport, const QString &done, QTextStream &out,
                   QTextStream &err)
{
    // The game folder is checked and prepared before the model is loaded, so a missing folder
    // fails with nothing read.
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));
    if (!prepareGameFolder(game, name, err))
        return kFailed;

    // The model is made here from the game folder, separate from any model a caller used for
    // lookups.
    HudModel hud;
    // Sheets that could not be read are reported and left alone; they are
    // not what was asked for, so they do not decide the exit status.
    loadGame(hud, game, err);
    // An empty view means the whole pattern: import-pattern passes QSize() and so gets the
    // pattern's own size, while import-frame passes the item's width and height.
    if (view.isEmpty())
        view = hud.patterns[slot].size();

    // Reduction, target, see-through choice and view size are all set before analyse is called.
    PictureImport import;
    import.setReduction(reduction);
    import.setTarget(import_target(hud, slot));
    import.setSeeThrough(seeThrough);
    import.setViewSize(view.width(), view.height());
    QString error;
    // Analysis reads the picture; its failure stops the command before the model is changed.
    if (!import.analyse(picture, is640hud, noProgress(), &error))
        return failure(err, name, error);
    // The verdicts are printed even when the import that follows fails.
    printAnalysis(out, import.analysis(), colourHeading);
    // doImport is the caller's lambda: import_frame for one item or import_pattern for the whole
    // slot.
    if (!doImport(hud, import, &error))
        return failure(err, name, error);
    // Only the imported slot is built; any build problem prints its details and exits 1.
    const BuildReport report = build_slots(hud, {slot}, game);
    if (!report.ok()) {
        printBuildProblems(report, name, err);
        return kFailed;
    }
    // The success line and then the built file's path go to stdout.
    out << done << "\n" << slot_file_path(game, slot) << "\n";
    return kOk;
}

// --see-through alpha|R,G,B|none; alpha when not given. False after a
// usage error was printed.
bool seeThroughOption(const Args &a, const char *name, SeeThroughChoice *choice, QTextStream &err)
{
    // parse_see_through returns an empty optional for anything it does not accept.
    const auto parsed = parse_see_through(a.value(QStringLiteral("see-through"), QStringLiteral("alpha")));
    if (!parsed) {
        // The message is printed here, so callers only return kUsage.
        usageError(err, name, QStringLiteral("--see-through takes alpha, none or R,G,B (0 to 255 each)"));
        return false;
    }
    *choice = *parsed;
    return true;
}

int runImportFrame(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "import-frame";
    // The shared reduction options join the frame's own options; no flags are accepted.
    Args a(args, QStringList{QStringLiteral("game"), QStringLiteral("group"), QStringLiteral("item"), QStringLiteral("see-through")} + kReductionOptions,
           {});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    ReductionOptions reduction;
    QString problem;
    // Reduction options are validated before the required options.
    if (!readReductionOptions(a, reduction, &problem))
        return usageError(err, name, problem);
    if (!a.has(QStringLiteral("game")) || !a.has(QStringLiteral("group")) || !a.has(QStringLiteral("item")) ||
        a.positional().size() != 1)
        return usageError(err, name, QStringLiteral("--game DIR, --group G, --item NAME and one picture are needed"));
    const int group = parseGroup(a.value(QStringLiteral("group")));
    if (group < 0)
        return usageError(err, name, QStringLiteral("unknown group %1").arg(a.value(QStringLiteral("group"))));
    // A catalogue-only model, used just to find the item; its index is then used on the model
    // importAndBuild loads from the game folder.
    const HudModel catalogue;
    const int index = catalogue.find_item(group, a.value(QStringLiteral("item")));
    if (index < 0)
        return usageError(err, name,
                          QStringLiteral("no item %1 in group %2").arg(a.value(QStringLiteral("item")), group_name(group)));
    // item supplies the slot, the frame size used as view size and the pattern file for the 640hud
    // test.
    const HudItem &item = catalogue.items[index];
    SeeThroughChoice seeThrough;
    // A bad --see-through exits 2 after its message.
    if (!seeThroughOption(a, name, &seeThrough, err))
        return kUsage;

    // The colour verdict is headed Bitdepth: here and Palette: for a whole pattern.
    return importAndBuild(
        name, a.value(QStringLiteral("game")), a.positional().first(), item.slot, QSize(item.width, item.height),
        reduction, is_640hud(item.pattern_file), "Bitdepth:", seeThrough,
        [index](HudModel &hud, PictureImport &import, QString *error) { return import.import_frame(hud, index, error); },
        QStringLiteral("Frame Successfully Imported."), out, err);
}

int runImportPattern(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "import-pattern";
    Args a(args, QStringList{QStringLiteral("game"), QStringLiteral("pattern"), QStringLiteral("see-through")} + kReductionOptions, {});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    ReductionOptions reduction;
    QString problem;
    if (!readReductionOptions(a, reduction, &problem))
        return usageError(err, name, problem);
    if (!a.has(QStringLiteral("game")) || !a.has(QStringLiteral("pattern")) || a.positional().size() != 1)
        return usageError(err, name, QStringLiteral("--game DIR, --pattern NAME and one picture are needed"));
    // parsePattern gives a negative slot for an unknown pattern name.
    const int slot = parsePattern(a.value(QStringLiteral("pattern")));
    if (slot < 0)
        return usageError(err, name, QStringLiteral("unknown pattern %1").arg(a.value(QStringLiteral("pattern"))));
    SeeThroughChoice seeThrough;
    if (!seeThroughOption(a, name, &seeThrough, err))
        return kUsage;

    // An empty view size makes importAndBuild use the whole pattern's size; the 640hud test uses
    // the slot's file name.
    return importAndBuild(
        name, a.value(QStringLiteral("game")), a.positional().first(), slot, QSize(), reduction, is_640hud(slot_info(slot).file),
        "Palette:", seeThrough,
        [slot](HudModel &hud, PictureImport &import, QString *error) { return import.import_pattern(hud, slot, error); },
        QStringLiteral("Pattern Successfully Imported."), out, err);
}

} // namespace

// Both commands register at static initialisation, each with its own usage line for --help and
// usage errors.
PLEXORY_CLI_COMMAND("import-frame",
                    "import-frame --game DIR --group G --item NAME IN [--method best|fast] [--dither 0..1] "
                    "[--see-through alpha|R,G,B|none]",
                    "Imports a picture (png, bmp, tga, gif, jpg) over one item's frame (stretched to its size, "
                    "reduced to the pattern's colours when needed, Best unless --method fast) and builds the item's "
                    "sprite file into the game folder. On see-through sheets, --see-through says which pixels become "
                    "see-through: those with alpha below 128 (the default), those of colour R,G,B, or none; on "
                    "additive sheets alpha darkens towards black.",
                    runImportFrame);
PLEXORY_CLI_COMMAND("import-pattern",
                    "import-pattern --game DIR --pattern NAME IN [--method best|fast] [--dither 0..1] "
                    "[--see-through alpha|R,G,B|none]",
                    "Imports a picture (png, bmp, tga, gif, jpg) over a whole pattern (stretched to its size, "
                    "reduced to the pattern's colours when needed, Best unless --method fast) and builds its sprite "
                    "file into the game folder. --see-through as for import-frame; an 8-bit picture carrying the "
                    "sheet's own palette keeps its indexes.",
                    runImportPattern);

} // namespace plexory::cli
