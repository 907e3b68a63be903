#include "hud/hud_io.h"

#include "hud/game_folder.h"
#include "sprite/hlspr.h"

namespace plexory {

namespace {

// The one entry per alphatest slot whose transparent colour is written into
// (and read back from) palette entry 255.
struct SlotEntry {
    int slot;
    int group;
    const char *name;
};
constexpr SlotEntry kSlotEntries[] = {
    {21, 7, "Radar Opaque"}, {22, 9, "Sniper Scope"}, {23, 9, "CH Sniper"}, {24, 10, "Player"},
    {25, 10, "Player Blue"}, {26, 10, "Player Red"},  {27, 10, "Player Dead"}, {28, 10, "Unknown"},
};

} // namespace

QString slot_file_path(const QString &game_folder, int slot)
{
    const SlotInfo &info = slot_info(slot);
    return game_path(game_folder, QStringLiteral("\\") + info.subfolder + QStringLiteral("\\") + info.file);
}

int slot_transparent_item(const HudModel &hud, int slot)
{
    for (const SlotEntry &e : kSlotEntries)
        if (e.slot == slot)
            return hud.find_item(e.group, QString::fromLatin1(e.name));
    return -1;
}

std::optional<QRgb> slot_see_through(const HudModel &hud, int slot)
{
    if (slot_info(slot).texture_format != ALPHATEST)
        return std::nullopt;
    const int item = slot_transparent_item(hud, slot);
    if (item < 0)
        return qRgb(0, 0, 0);
    const HudItem &entry = hud.items[item];
    return qRgb(entry.transparent_red, entry.transparent_green, entry.transparent_blue);
}

LoadReport load_current(HudModel &hud, const QString &game_folder, Progress &progress,
                        const std::function<void(const QString &)> &on_rejected)
{
    LoadReport report;
    progress.setTask(QStringLiteral("Loading Hud..."));
    progress.setMaximum(kSlotCount);
    progress.setValue(0);
    Sprite sprite;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        progress.setStep(slot_info(slot).file);
        const QString path = slot_file_path(game_folder, slot);
        if (regular_file_exists(path)) {
            QString error;
            if (read_sprite(sprite, path, &error) && decode_frame(sprite, 0, hud.patterns[slot])) {
                report.loaded << path;
                const int item = slot_transparent_item(hud, slot);
                if (item >= 0) {
                    const SpriteColour c = sprite.palette.entries[255];
                    HudItem &entry = hud.items[item];
                    entry.transparent_red = c.r;
                    entry.transparent_green = c.g;
                    entry.transparent_blue = c.b;
                }
            } else {
                if (error.isEmpty())
                    error = path + QStringLiteral(": the sprite's first frame cannot be shown");
                report.rejected << error;
                if (on_rejected)
                    on_rejected(error);
            }
        }
        // The bar advances after every file but the last, ending at 29 of 30.
        if (slot < kSlotCount - 1)
            progress.setValue(slot + 1);
    }
    return report;
}

bool build_slot(const HudModel &hud, int slot, const QString &game_folder, QString *error)
{
    const SlotInfo &info = slot_info(slot);
    const QRgb seeThrough = slot_see_through(hud, slot).value_or(qRgb(0, 0, 0));
    Sprite sprite;
    encode_picture(sprite, hud.patterns[slot].Image(), info.bounding_radius, VP_PARALLEL, info.texture_format,
                   static_cast<std::uint8_t>(qRed(seeThrough)), static_cast<std::uint8_t>(qGreen(seeThrough)),
                   static_cast<std::uint8_t>(qBlue(seeThrough)));
    return write_sprite(sprite, slot_file_path(game_folder, slot), error);
}

namespace {

// Builds one slot: its file joins the report's written files, or the reason
// its failures.
void buildInto(BuildReport &report, const HudModel &hud, int slot, const QString &game_folder)
{
    QString error;
    if (build_slot(hud, slot, game_folder, &error))
        report.written << slot_file_path(game_folder, slot);
    else
        report.failures << error;
}

} // namespace

BuildReport build_current(const HudModel &hud, int index, const QString &game_folder, Progress &progress)
{
    BuildReport report;
    if (index < 0 || index >= hud.item_count) {
        report.failures << QStringLiteral("No item is selected");
        return report;
    }
    progress.setBarVisible(false);
    progress.setTask(QStringLiteral("Building Hud..."));
    const int slot = hud.items[index].slot;
    progress.setStep(slot_info(slot).file);
    buildInto(report, hud, slot, game_folder);
    return report;
}

BuildReport build_all(const HudModel &hud, const QString &game_folder, Progress &progress)
{
    BuildReport report;
    progress.setValue(0);
    progress.setMaximum(kSlotCount);
    progress.setTask(QStringLiteral("Building Huds..."));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        progress.setStep(slot_info(slot).file);
        buildInto(report, hud, slot, game_folder);
        progress.setValue(slot);
    }
    return report;
}

QString build_current_message(const HudModel &hud, int index)
{
    return QStringLiteral("Hud ") + hud.items[index].pattern_file + QStringLiteral(" Successfully Built");
}

void restore_default(HudModel &hud)
{
    for (Surface &slot : hud.patterns)
        slot.Cls();
}

void default_item(HudModel &hud, int index, Surface &buffer)
{
    if (index < 0 || index >= hud.item_count)
        return;
    const HudItem &item = hud.items[index];
    Surface &slot = hud.patterns[item.slot];
    buffer.setSize(slot.Width(), slot.Height());
    buffer.PaintPicture(slot.Image(), 0, 0);
    slot.Cls();
    buffer.PaintPicture(slot.Image(), item.x, item.y, item.width, item.height, item.x, item.y, item.width,
                        item.height);
    slot.PaintPicture(buffer.Image(), 0, 0);
}

void default_pattern(HudModel &hud, int index)
{
    if (index < 0 || index >= hud.item_count)
        return;
    hud.patterns[hud.items[index].slot].Cls();
}

} // namespace plexory
