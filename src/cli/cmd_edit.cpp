// plexory-cli edit-frame: the frame editor's "Ok" without its window. A
// picture of the frame's own size replaces the item's frame unscaled, the
// pattern is reduced when the frame brings more than 256 colours (not for
// 640hud patterns), and the item's sprite file is built into the game
// folder. The editor's colour line is printed first; --check stops there.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/reduction_args.h"
#include "editor/commit_edit.h"
#include "hud/hud_io.h"
#include "imaging/bmp_check.h"

#include <QFileInfo>

namespace plexory::cli {

namespace {

int runEditFrame(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const char *name = "edit-frame";
    // The shared reduction options join --game, --group, --item and --transparent; --check is the
    // only flag.
    Args a(args,
           QStringList{QStringLiteral("game"), QStringLiteral("group"), QStringLiteral("item"),
                       QStringLiteral("transparent")} +
               kReductionOptions,
           {QStringLiteral("check")});
    if (a.help())
        return printHelp(out, name);
    if (!a.ok())
        return usageError(err, name, a.error());
    ReductionOptions reduction;
    QString problem;
    // Reduction options are validated before the required ones, so a bad --method is reported even
    // when --game is missing.
    if (!readReductionOptions(a, reduction, &problem))
        return usageError(err, name, problem);
    if (!a.has(QStringLiteral("game")) || !a.has(QStringLiteral("group")) || !a.has(QStringLiteral("item")) ||
        a.positional().size() != 1)
        return usageError(err, name, QStringLiteral("--game DIR, --group G, --item NAME and one picture are needed"));
    const int group = parseGroup(a.value(QStringLiteral("group")));
    if (group < 0)
        return usageError(err, name, QStringLiteral("unknown group %1").arg(a.value(QStringLiteral("group"))));
    // Starts at black but is used only when --transparent was given.
    std::uint8_t rgb[3] = {0, 0, 0};
    const bool transparentGiven = a.has(QStringLiteral("transparent"));
    if (transparentGiven && !parseRgb(a.value(QStringLiteral("transparent")), rgb))
        return usageError(err, name, QStringLiteral("--transparent takes R,G,B"));
    const QString game = a.value(QStringLiteral("game"));
    if (!QFileInfo(game).isDir())
        return failure(err, name, game + QStringLiteral(": no such folder"));

    // The item is looked up in the built-in catalogue before the game is loaded, so an unknown
    // item fails without touching the folder.
    HudModel hud;
    const int index = hud.find_item(group, a.value(QStringLiteral("item")));
    if (index < 0)
        return usageError(err, name,
                          QStringLiteral("no item %1 in group %2").arg(a.value(QStringLiteral("item")), group_name(group)));
    const HudItem &item = hud.items[static_cast<size_t>(index)];

    const QString path = a.positional().first();
    QString reason;
    const QImage picture = readPictureFile(path, &reason);
    if (picture.isNull())
        return failure(err, name, path + QStringLiteral(": ") + reason);
    // The frame is written unscaled, so the picture must match the item's width and height
    // exactly; e.g. a 24x24 picture for a 24x32 frame fails with exit 1.
    if (picture.width() != item.width || picture.height() != item.height)
        return failure(err, name,
                       QStringLiteral("%1 is %2x%3; the frame of %4 is %5x%6")
                           .arg(path)
                           .arg(picture.width())
                           .arg(picture.height())
                           .arg(item.name)
                           .arg(item.width)
                           .arg(item.height));

    const bool check = a.has(QStringLiteral("check"));
    // With --check the game folder is not prepared, keeping that mode free of writes.
    if (!check && !prepareGameFolder(game, name, err))
        return kFailed;
    // A sheet that fails to load does not stop the edit, but it turns the final exit status into
    // kFailed.
    const bool loaded = loadGame(hud, game, err);
    // The colour line counts the pattern as it will be with this picture in the frame, and is
    // printed before anything is written.
    out << CommitColours::text(CommitColours(hud, index).count(picture)) << "\n";
    if (check)
        return loaded ? kOk : kFailed;

    // Without --transparent the item's own see-through colour is kept.
    const ColourValue transparent = transparentGiven ? rgbValue(rgb[0], rgb[1], rgb[2]) : item.transparentColour();
    // commit_edit works on the loaded model, so the rest of the pattern comes from the game's own
    // sheet.
    if (!commit_edit(hud, index, picture, transparent, noProgress(), reduction).written)
        return failure(err, name, QStringLiteral("the frame of %1 was not written").arg(item.name));
    QString error;
    // Only the item's own slot is rebuilt into the game folder.
    if (!build_slot(hud, item.slot, game, &error))
        return failure(err, name, error);
    // The built sprite file's path is the last line on stdout.
    out << slot_file_path(game, item.slot) << "\n";
    return loaded ? kOk : kFailed;
}

} // namespace

PLEXORY_CLI_COMMAND("edit-frame", "edit-frame --game DIR --group G --item NAME IN [--transparent R,G,B] [--method best|fast] "
                    "[--dither 0..1] [--check]",
                    "Writes a picture of the frame's own size over one item's frame as the frame editor's Ok does "
                    "(unscaled; the pattern reduced to 256 colours when the frame holds more, except on 640hud "
                    "patterns, Best unless --method fast; the see-through colour of an alphatest item from "
                    "--transparent) and builds the "
                    "item's sprite file. First prints the colour count of the pattern as it will be; --check "
                    "prints only that and writes nothing.",
                    runEditFrame);

} // namespace plexory::cli
