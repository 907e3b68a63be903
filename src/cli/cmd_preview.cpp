// plexory-cli preview: the composed 800x600 HUD preview of one item.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/picture_files.h"
#include "hud/catalogue.h"
#include "preview/preview.h"

#include <QFileInfo>

namespace plexory::cli {

namespace {

// Composes one item's preview and writes it as .png or .bmp. Look, colour, group and item are all
// checked before any game folder is read, so usage errors come first.
int previewCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "preview";
    Args args(argv,
              {QStringLiteral("game"), QStringLiteral("group"), QStringLiteral("item"), QStringLiteral("look"),
               QStringLiteral("hud-colour")},
              {});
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

    const std::optional<PreviewLook> look = parsePreviewLook(args.value(QStringLiteral("look"), QStringLiteral("game")));
    if (!look)
        return usageError(err, name, QStringLiteral("--look is game or classic"));
    // Starts from the game's HUD colour split into channels. parseRgb changes these only when all
    // three parts parse.
    std::uint8_t hudColour[3] = {static_cast<std::uint8_t>(valueRed(kGameHudColour)),
                                 static_cast<std::uint8_t>(valueGreen(kGameHudColour)),
                                 static_cast<std::uint8_t>(valueBlue(kGameHudColour))};
    if (args.has(QStringLiteral("hud-colour")) && !parseRgb(args.value(QStringLiteral("hud-colour")), hudColour))
        return usageError(err, name, QStringLiteral("--hud-colour takes R,G,B, each 0 to 255"));

    const QString groupText = args.value(QStringLiteral("group"));
    // parseGroup takes an index or a group name; the failure message shows group 0's name as an
    // example of the name form.
    const int group = parseGroup(groupText);
    if (group < 0)
        return failure(err, name, QStringLiteral("%1: no such group (0 to 10 or its name, as \"%2\")")
                                      .arg(groupText, group_name(0)));
    const QString item = args.value(QStringLiteral("item"));

    HudModel hud;
    // The item is looked up in a freshly built model before any game folder is loaded into it.
    if (hud.find_item(group, item) < 0)
        return failure(err, name, QStringLiteral("%1: no such item in \"%2\"").arg(item, group_name(group)));
    // Stays true without --game. When loadGame reports rejected files the picture is still
    // composed and written, but the exit status becomes kFailed.
    bool loaded = true;
    if (args.has(QStringLiteral("game"))) {
        const QString game = args.value(QStringLiteral("game"));
        if (!QFileInfo(game).isDir())
            return failure(err, name, game + QStringLiteral(": no such folder"));
        loaded = loadGame(hud, game, err);
    }

    PreviewComposer composer;
    composer.setLook(*look);
    composer.setHudColour(rgbValue(hudColour[0], hudColour[1], hudColour[2]));
    composer.compose(hud, group, item);
    QString error;
    // Converted to 24-bit RGB, so the written picture has no alpha channel.
    const QImage picture = composer.composed().Image().convertToFormat(QImage::Format_RGB888);
    if (!writeOutputPicture(picture, outPath, &error))
        return failure(err, name, error);
    // A rejected sprite file was reported above; its slot showed the default.
    return loaded ? kOk : kFailed;
}

} // namespace

// Registered through the GUI form of the macro, unlike the other commands shown.
PLEXORY_CLI_GUI_COMMAND("preview",
                        "preview [--game DIR] [--look game|classic] [--hud-colour R,G,B] --group G --item NAME OUT.png",
                        "Writes the 800x600 HUD preview of one item (group by index 0 to 10 or by its name, "
                        "as \"Hud (Weapons)\") as a .png or .bmp picture; with --game over the HUD installed "
                        "in DIR, else over the built-in patterns. --look game (the default) adds additive items "
                        "to the scene as the game does, in the HUD colour (default 255,160,0); --look classic "
                        "lays them over it half-transparent.",
                        previewCommand);

} // namespace plexory::cli
