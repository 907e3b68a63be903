#pragma once
// The HUD catalogue: the 169 HUD icons the editor knows by name, group and
// rectangle, and the 30 pattern slots that hold the game's HUD sprite sheets
// in memory, each over its built-in default picture.

#include "hud/slots.h"
#include "imaging/colour.h"
#include "imaging/surface.h"

#include <QImage>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace plexory {

// The text of group `group` (0..10) in the group list, "Hud (Weapons)" to
// "Icons"; empty outside that range.
QString group_name(int group);

// One catalogue entry.
struct HudItem {
    QString name;
    qint16 group = 0;
    QString pattern_file;
    qint16 slot = 0;     // derived from pattern_file by add_item
    QString draw_style;  // derived from pattern_file: "Additive" or "Alphatest"
    qint16 x = 0, y = 0; // frame's top-left corner in the pattern
    qint32 preview_x = 0, preview_y = 0; // place in the 800x600 HUD preview, -1 for none
    qint16 height = 0, width = 0;
    quint8 transparent_red = 0, transparent_green = 0, transparent_blue = 0;

    // The transparent colour as a colour value (red in the low byte).
    ColourValue transparentColour() const { return rgbValue(transparent_red, transparent_green, transparent_blue); }
    bool isAdditive() const { return draw_style == QLatin1String("Additive"); }
};

// The built-in default picture of `slot` (0..29): the slot table's size, in
// the surfaces' pixel format (RGB32), at most 256 colours. Read from the
// embedded resources the first time it is asked for; should a resource be missing, a picture of the slot's
// size filled with its transparent colour (black for additive slots) stands
// in. A null image outside 0..29.
QImage default_pattern(int slot);

// The catalogue and the pattern slots of one running program.
class HudModel {
public:
    // item_count = 0, then build_catalogue(); every slot shows its default.
    HudModel();

    std::array<HudItem, kItemCount> items;
    int item_count = 0;
    // Slot i: stored picture = its default picture, working layer over it.
    std::array<Surface, kSlotCount> patterns;
    // Per slot, a palette of 256 colours that building keeps (entries and
    // order) as long as every colour of the slot is in it: set by importing
    // an 8-bit picture that carries the sheet's own palette, so its indexes
    // survive. Empty: the palette is made afresh from the pixels.
    std::array<QList<QRgb>, kSlotCount> kept_palettes;

    // Appends one entry at index item_count and counts the call; calls past
    // the 169th store nothing and report nothing. Slot, draw style and
    // transparent colour follow from pattern_file; a file outside the slot
    // table leaves slot 0, an empty draw style and no colour.
    void add_item(const QString &name, int group, const QString &pattern_file, int x, int y, int width,
                  int height, int preview_x, int preview_y);
    // Adds the 169 catalogue rows in their fixed order. Expects item_count 0.
    void build_catalogue();
    // Index of the first entry with exactly this group and name (letter case
    // counts), or -1. Names of the grenades are found by their earlier
    // spelling "Granade" too ("HE Granade").
    int find_item(int group, const QString &name) const;
    // Clears `target`, sizes it to width x height (a negative value: the
    // entry's own width or height) and paints the entry's rectangle of its
    // slot into it, stretched (nearest neighbour) to the full target. An
    // index outside the catalogue leaves the cleared, sized target (own size
    // 0 x 0).
    void draw_item(int index, Surface &target, int width, int height) const;
    // Puts the slot back to its default: the default picture as the stored
    // picture, the default size, and the working layer cleared. A built-in
    // default is decoded only once the slot's pixels are needed.
    void reset_slot(int slot);

    // The default of a slot: the built-in picture unless the game's own
    // sheet was given here (see originals.h). `picture` must have the
    // slot's size; a null picture goes back to the built-in one.
    // `transparent` is the see-through colour the slot's entries get back
    // with their default (none: the slot table's colour).
    void set_slot_default(int slot, const QImage &picture, std::optional<ColourValue> transparent = std::nullopt);
    // Whether the slot's default is the game's own sheet.
    bool has_game_default(int slot) const;
    // The see-through colour entry `index` has by default.
    ColourValue default_transparent(int index) const;
    // Gives entry `index` its default see-through colour back.
    void restore_transparent(int index);

    // What happened to each slot since the program started, shared by the
    // windows and the command line:
    // changed: edited, imported or put back to a default, and not built
    // since. A build may replace an installed sheet it could not read only
    // for a changed slot.
    std::array<bool, kSlotCount> changed{};
    // loaded: the slot holds what the installed sheet holds (read by
    // loading, taken as the slot's default, or written by a build).
    std::array<bool, kSlotCount> loaded{};

private:
    std::array<QImage, kSlotCount> m_defaults;
    std::array<std::optional<ColourValue>, kSlotCount> m_default_transparent;
};

} // namespace plexory
