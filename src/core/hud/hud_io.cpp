/*
 * Moves pattern sheets between the HudModel and the sprite files of the game folder. It reads a
 * sheet with size checks, loads every slot, encodes and builds slots, and resets pictures to their
 * defaults. These functions share the model's patterns, its loaded and changed flags, its kept
 * palettes and the transparent colours of items. Palette entry 255 carries an alphatest slot's
 * see-through colour in both directions: reading copies it into the slot's item, and encoding
 * passes that item's colour back. build_slots keeps the originals before writing anything and
 * records the slots it wrote afterwards.
 */
#include "hud/hud_io.h"

#include "hud/game_folder.h"
#include "hud/originals.h"
#include "imaging/surface.h"
#include "sprite/hlspr.h"

#include <QFileInfo>

namespace plexory {

namespace {

// The one entry per alphatest slot whose transparent colour is written into
// (and read back from) palette entry 255.
struct SlotEntry {
    int slot;
    int group;
    const char *name;
};
// Slots 21 to 28, one entry each; any other slot has no transparent item, and its colours are
// never touched by reads.
constexpr SlotEntry kSlotEntries[] = {
    {21, 7, "Radar Opaque"}, {22, 9, "Sniper Scope"}, {23, 9, "CH Sniper"}, {24, 10, "Player"},
    {25, 10, "Player Blue"}, {26, 10, "Player Red"},  {27, 10, "Player Dead"}, {28, 10, "Unknown"},
};

} // namespace

int slot_transparent_item(const HudModel &hud, int slot)
{
    // The first matching slot returns find_item's result as is; -1 is returned here only for slots
    // missing from the table.
    for (const SlotEntry &e : kSlotEntries)
        if (e.slot == slot)
            return hud.find_item(e.group, QString::fromLatin1(e.name));
    return -1;
}

std::optional<QRgb> slot_see_through(const HudModel &hud, int slot)
{
    // A nullopt return lets callers tell a slot with no see-through colour from one whose colour
    // is black.
    if (slot_info(slot).texture_format != ALPHATEST)
        return std::nullopt;
    const int item = slot_transparent_item(hud, slot);
    // An alphatest slot whose item is not found falls back to black.
    if (item < 0)
        return qRgb(0, 0, 0);
    const HudItem &entry = hud.items[item];
    return qRgb(entry.transparent_red, entry.transparent_green, entry.transparent_blue);
}

namespace {

// The reason of a reader's message without the path it names.
QString reasonWithoutPath(const QString &message, const QString &path)
{
    // With path "a.spr", "a.spr: bad header" becomes "bad header" and "cannot open a.spr" becomes
    // "cannot open"; any other message is returned whole.
    const QString prefix = path + QStringLiteral(": ");
    if (message.startsWith(prefix))
        return message.mid(prefix.size());
    const QString suffix = QLatin1Char(' ') + path;
    if (message.endsWith(suffix))
        return message.chopped(suffix.size());
    return message;
}

} // namespace

bool read_slot_sheet(int slot, const QString &path, Sprite &sprite, Surface &picture, QString *error,
                     QString *reason)
{
    const SlotInfo &info = slot_info(slot);
    QString message;
    QString why;
    // Fills whichever outputs were given and returns false. `sprite` is assigned only at the very
    // end, so every refusal leaves it as it was.
    const auto refuse = [&](const QString &w, const QString &m) {
        if (error)
            *error = m;
        if (reason)
            *reason = w;
        return false;
    };
    const auto wrongSize = [&](int width, int height) {
        const QString w = QStringLiteral("it is %1x%2; this sheet must be %3x%4")
                              .arg(width).arg(height).arg(info.width).arg(info.height);
        return refuse(w, path + QStringLiteral(" is %1x%2; this sheet must be %3x%4")
                                    .arg(width).arg(height).arg(info.width).arg(info.height));
    };
    // One read of the file; its header's sizes are judged before the rest
    // is parsed.
    QByteArray bytes;
    SpriteHeader header;
    // Only the header is parsed before the size check, so a sheet of the wrong size is refused
    // before a full parse.
    if (!read_sprite_bytes(path, &bytes, &message) || !parse_sprite_header(header, bytes, path, &message))
        return refuse(reasonWithoutPath(message, path), message);
    if (header.width != info.width || header.height != info.height)
        return wrongSize(header.width, header.height);
    Sprite read;
    if (!parse_sprite(read, bytes, path, &message))
        return refuse(reasonWithoutPath(message, path), message);
    // Needs a parsed sprite to hold at least one frame with one picture; the first picture's size
    // is checked too, as it can differ from the header's.
    const SpritePicture &first = read.frames.front().pictures.front();
    if (first.width != info.width || first.height != info.height)
        return wrongSize(first.width, first.height);
    if (!decode_frame(read, 0, picture))
        return refuse(QStringLiteral("the sprite's first frame cannot be shown"),
                      path + QStringLiteral(": the sprite's first frame cannot be shown"));
    sprite = std::move(read);
    return true;
}

namespace {

// A sheet read into a slot brings its see-through colour along: palette
// entry 255 becomes the colour of the slot's alphatest item, if it has one.
void take_see_through_colour(HudModel &hud, int slot, const Sprite &sprite)
{
    const int item = slot_transparent_item(hud, slot);
    if (item < 0)
        return;
    const SpriteColour c = sprite.palette.entries[255];
    HudItem &entry = hud.items[item];
    entry.transparent_red = c.r;
    entry.transparent_green = c.g;
    entry.transparent_blue = c.b;
}

} // namespace

bool load_slot_sprite(HudModel &hud, int slot, const Sprite &sprite)
{
    const SlotInfo &info = slot_info(slot);
    if (sprite.header.width != info.width || sprite.header.height != info.height ||
        !decode_frame(sprite, 0, hud.patterns[slot]))
        return false;
    // Clearing the kept palette makes encode_slot build a fresh palette for the new pixels instead
    // of reusing an old one.
    hud.kept_palettes[slot].clear();
    hud.changed[slot] = true; // not built yet
    take_see_through_colour(hud, slot, sprite);
    return true;
}

LoadReport load_current(HudModel &hud, const QString &game_folder, Progress &progress,
                        const std::function<void(const QString &)> &on_rejected)
{
    LoadReport report;
    progress.setTask(QStringLiteral("Loading Hud..."));
    progress.setMaximum(kSlotCount);
    progress.setValue(0);
    Sprite sprite;
    // One Sprite is reused for every slot; read_slot_sheet replaces it only on success, so each
    // call to take_see_through_colour uses the sheet just read.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        progress.setStep(slot_info(slot).file);
        const QString path = slot_file_path(game_folder, slot);
        // Anything but a file in the sheet's place is reported too: a build
        // will leave it.
        if (QFileInfo::exists(path)) {
            QString error;
            if (read_slot_sheet(slot, path, sprite, hud.patterns[slot], &error)) {
                report.loaded << path;
                hud.loaded[slot] = true;
                // The picture now matches the file on disk, so the slot counts as loaded and not
                // changed.
                hud.changed[slot] = false;
                hud.kept_palettes[slot].clear();
                take_see_through_colour(hud, slot, sprite);
            } else {
                // A rejected sheet leaves the slot's loaded and changed flags as they were.
                report.rejected << error;
                report.rejected_paths << path;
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

Sprite encode_slot(const HudModel &hud, int slot)
{
    const SlotInfo &info = slot_info(slot);
    // Non-alphatest slots give black; the three channels go to the encoders as the see-through
    // colour.
    const QRgb clear = slot_see_through(hud, slot).value_or(qRgb(0, 0, 0));
    const auto r = static_cast<std::uint8_t>(qRed(clear));
    const auto g = static_cast<std::uint8_t>(qGreen(clear));
    const auto b = static_cast<std::uint8_t>(qBlue(clear));
    const QImage &picture = hud.patterns[slot].Image();
    Sprite sprite;
    const QList<QRgb> &kept = hud.kept_palettes[slot];
    // The kept palette is used only with all 256 entries present. If encode_with_palette fails,
    // the slot falls through to encode_picture.
    if (kept.size() == 256) {
        SpritePalette palette;
        for (int i = 0; i < 256; ++i)
            palette.entries[static_cast<size_t>(i)] = {static_cast<std::uint8_t>(qRed(kept[i])),
                                                       static_cast<std::uint8_t>(qGreen(kept[i])),
                                                       static_cast<std::uint8_t>(qBlue(kept[i]))};
        if (encode_with_palette(sprite, picture, palette, info.bounding_radius, VP_PARALLEL, info.texture_format,
                                r, g, b))
            return sprite;
    }
    encode_picture(sprite, picture, info.bounding_radius, VP_PARALLEL, info.texture_format, r, g, b);
    return sprite;
}

bool build_slot(const HudModel &hud, int slot, const QString &game_folder, QString *error)
{
    const SlotInfo &info = slot_info(slot);
    const QString path = slot_file_path(game_folder, slot);
    const QSize size = hud.patterns[slot].size();
    // A picture of the wrong size is refused before encoding, so it never reaches the file.
    if (size != QSize(info.width, info.height)) {
        if (error)
            *error = path + QStringLiteral(": the picture is %1x%2; this sheet must be %3x%4")
                                .arg(size.width()).arg(size.height()).arg(info.width).arg(info.height);
        return false;
    }
    return write_sprite(encode_slot(hud, slot), path, error);
}

QString left_unreadable_message(const QString &path, const QString &reason)
{
    return path + QStringLiteral(": left as it was, it could not be read (") + reason + QLatin1Char(')');
}

BuildReport build_slots(HudModel &hud, const QList<int> &slot_list, const QString &game_folder,
                        const std::function<void(int slot)> &step)
{
    BuildReport report;
    // Originals are kept once, before any slot is written; a slot whose original could not be kept
    // is reported and not written.
    const KeepReport kept = keep_originals(game_folder);
    QList<int> written;
    for (int slot : slot_list) {
        // Out-of-range slots are skipped silently, without a step call.
        if (slot < 0 || slot >= kSlotCount)
            continue;
        if (step)
            step(slot);
        const QString path = slot_file_path(game_folder, slot);
        if (kept.not_kept.contains(slot)) {
            report.failures << path + QStringLiteral(": not written, its original could not be kept (") +
                                   kept.not_kept.value(slot) + QLatin1Char(')');
            continue;
        }
        // An unchanged slot would overwrite the installed file with pixels never read from it. So
        // when that file exists but cannot be read, it is left in place and reported.
        if (!hud.changed[slot]) {
            QString reason;
            if (!installed_sheet_readable(slot, path, &reason)) {
                report.left << left_unreadable_message(path, reason);
                continue;
            }
        }
        QString error;
        if (build_slot(hud, slot, game_folder, &error)) {
            report.written << path;
            hud.changed[slot] = false;
            hud.loaded[slot] = true;
            written << slot;
        } else {
            report.failures << error;
        }
    }
    // Called once with the slots actually written, even when there are none.
    record_written(game_folder, written);
    return report;
}

bool installed_sheet_readable(int slot, const QString &path, QString *reason)
{
    const QFileInfo info(path);
    // A missing file counts as readable because there is nothing to lose.
    if (!info.exists())
        return true; // nothing there to lose
    Sprite sprite;
    Surface picture;
    return read_slot_sheet(slot, path, sprite, picture, nullptr, reason);
}

BuildReport build_current(HudModel &hud, int index, const QString &game_folder, Progress &progress)
{
    BuildReport report;
    if (index < 0 || index >= hud.item_count) {
        report.failures << QStringLiteral("No item is selected");
        return report;
    }
    progress.setBarVisible(false);
    progress.setTask(QStringLiteral("Building Hud..."));
    // Builds only the slot that holds the selected item.
    return build_slots(hud, {hud.items[index].slot}, game_folder,
                       [&progress](int slot) { progress.setStep(slot_info(slot).file); });
}

BuildReport build_all(HudModel &hud, const QString &game_folder, Progress &progress)
{
    progress.setValue(0);
    progress.setMaximum(kSlotCount);
    progress.setTask(QStringLiteral("Building Huds..."));
    QList<int> slot_list;
    for (int slot = 0; slot < kSlotCount; ++slot)
        slot_list << slot;
    // Before each slot the bar shows the previous slot's index. When slot 5 starts, the value is
    // 4; after the loop it is 29 of 30, as when loading.
    int previous = -1;
    BuildReport report = build_slots(hud, slot_list, game_folder, [&](int slot) {
        if (previous >= 0)
            progress.setValue(previous);
        progress.setStep(slot_info(slot).file);
        previous = slot;
    });
    if (previous >= 0)
        progress.setValue(previous);
    return report;
}

QString build_current_message(const HudModel &hud, int index)
{
    // No bounds check; `index` must be a valid item.
    return QStringLiteral("Hud ") + hud.items[index].pattern_file + QStringLiteral(" Successfully Built");
}

QList<int> unbuilt_slots(const HudModel &hud)
{
    QList<int> list;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (hud.changed[slot])
            list << slot;
    return list;
}

QList<int> unloaded_installed_slots(const HudModel &hud, const QString &game_folder)
{
    QList<int> list;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (hud.changed[slot] || hud.loaded[slot])
            continue;
        const QString path = slot_file_path(game_folder, slot);
        QString reason;
        // Unlike installed_sheet_readable, a missing file does not qualify here; only a readable
        // file that was neither loaded nor changed does.
        if (QFileInfo(path).isFile() && installed_sheet_readable(slot, path, &reason))
            list << slot;
    }
    return list;
}

QString slot_file_names(const QList<int> &slot_list)
{
    QStringList names;
    for (int slot : slot_list)
        names << slot_info(slot).file;
    return names.join(QStringLiteral(", "));
}

namespace {

// Gives every entry of `slot` its default see-through colour back.
void restoreSlotColours(HudModel &hud, int slot)
{
    // Bounded by both item_count and kItemCount, so the loop never reads past either.
    for (int i = 0; i < hud.item_count && i < kItemCount; ++i)
        if (hud.items[i].slot == slot)
            hud.restore_transparent(i);
}

} // namespace

void restore_default(HudModel &hud)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Every slot's picture is reset and its items' colours restored, then all slots are marked
        // for building.
        hud.reset_slot(slot);
        restoreSlotColours(hud, slot);
        hud.changed[slot] = true;
    }
}

void default_item(HudModel &hud, int index, Surface &buffer)
{
    if (index < 0 || index >= hud.item_count)
        return;
    const HudItem &item = hud.items[index];
    Surface &slot = hud.patterns[item.slot];
    // The buffer takes the whole slot and the slot is cleared. The item's rectangle is then copied
    // from the cleared slot into the buffer, and the buffer goes back into the slot. For an item
    // at 10,20 of size 32x16, only that rectangle ends up cleared.
    buffer.setSize(slot.Width(), slot.Height());
    buffer.PaintPicture(slot.Image(), 0, 0);
    slot.Cls();
    buffer.PaintPicture(slot.Image(), item.x, item.y, item.width, item.height, item.x, item.y, item.width,
                        item.height);
    slot.PaintPicture(buffer.Image(), 0, 0);
    hud.restore_transparent(index);
    hud.changed[item.slot] = true;
}

void default_pattern(HudModel &hud, int index)
{
    if (index < 0 || index >= hud.item_count)
        return;
    const int slot = hud.items[index].slot;
    // Clears the whole slot, not just the item, and restores the colours of every item on it.
    hud.patterns[slot].Cls();
    restoreSlotColours(hud, slot);
    hud.changed[slot] = true;
}

} // namespace plexory
