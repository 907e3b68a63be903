// plexory-cli catalogue: the HUD items the editor knows, one per line.

#include "cli/cli.h"
#include "hud/catalogue.h"

namespace plexory::cli {

namespace {

int catalogueCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "catalogue";
    // No options or flags are declared, so anything but --help or a positional argument is a usage
    // error.
    Args args(argv, {}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (!args.positional().isEmpty())
        return usageError(err, name, QStringLiteral("takes no arguments"));

    // A default-constructed model carries only the built-in catalogue; no game folder is read.
    const HudModel hud;
    // Stops at whichever is smaller, item_count or kItemCount.
    for (int i = 0; i < hud.item_count && i < kItemCount; ++i) {
        const HudItem &item = hud.items[static_cast<size_t>(i)];
        out << i << '\t' << item.group << '\t' << item.name << '\t' << item.pattern_file << '\t' << item.slot << '\t'
            << item.draw_style << '\t' << item.x << '\t' << item.y << '\t' << item.width << '\t' << item.height
            << '\t' << item.preview_x << '\t' << item.preview_y << '\n';
    }
    return kOk;
}

} // namespace

// Registers at static initialisation; the usage and summary given here are what --help and the
// usage list print.
PLEXORY_CLI_COMMAND("catalogue", "catalogue",
                    "Lists the 169 HUD items, tab-separated: index, group, name, pattern file, slot, draw style, "
                    "x, y, width, height, preview x, preview y.",
                    catalogueCommand);

} // namespace plexory::cli
