// plexory-cli preview: the composed 800x600 HUD preview of one item.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/picture_files.h"
#include "hud/catalogue.h"
#include "preview/preview.h"

#include <QFileInfo>

namespace plexory::cli {

namespace {

int previewCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "preview";
    Args args(argv, {QStringLiteral("game"), QStringLiteral("group"), QStringLiteral("item")}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (!args.has(QStringLiteral("group")) || !args.has(QStringLiteral("item")))
        return usageError(err, name, QStringLiteral("--group G and --item NAME are needed"));
    if (args.positional().size() != 1)
        return usageError(err, name, QStringLiteral("expected one output picture"));
    const QString outPath = args.positional().first();
    if (outputPictureFormat(outPath) == PictureFormat::Other)
        return usageError(err, name, QStringLiteral("the output must be a .png or .bmp file"));

    const QString groupText = args.value(QStringLiteral("group"));
    const int group = parseGroup(groupText);
    if (group < 0)
        return failure(err, name, QStringLiteral("%1: no such group (0 to 10 or its name, as \"%2\")")
                                      .arg(groupText, group_name(0)));
    const QString item = args.value(QStringLiteral("item"));

    HudModel hud;
    if (hud.find_item(group, item) < 0)
        return failure(err, name, QStringLiteral("%1: no such item in \"%2\"").arg(item, group_name(group)));
    bool loaded = true;
    if (args.has(QStringLiteral("game"))) {
        const QString game = args.value(QStringLiteral("game"));
        if (!QFileInfo(game).isDir())
            return failure(err, name, game + QStringLiteral(": no such folder"));
        loaded = loadGame(hud, game, err);
    }

    PreviewComposer composer;
    composer.compose(hud, group, item);
    QString error;
    const QImage picture = composer.composed().Image().convertToFormat(QImage::Format_RGB888);
    if (!writeOutputPicture(picture, outPath, &error))
        return failure(err, name, error);
    // A rejected sprite file was reported above; its slot showed the default.
    return loaded ? kOk : kFailed;
}

} // namespace

PLEXORY_CLI_GUI_COMMAND("preview", "preview [--game DIR] --group G --item NAME OUT.png",
                        "Writes the 800x600 HUD preview of one item (group by index 0 to 10 or by its name, "
                        "as \"Hud (Weapons)\") as a .png or .bmp picture; with --game over the HUD installed "
                        "in DIR, else over the built-in patterns.",
                        previewCommand);

} // namespace plexory::cli
