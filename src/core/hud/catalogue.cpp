/*
 * Builds the HUD catalogue from a fixed table of rows and manages the pattern slots that the
 * entries draw from. HudModel's constructor adds every row through add_item, which looks up each
 * row's slot and copies that slot's draw style and transparent colour. It then resets each slot so
 * the slot shows its default. A slot's default is the game's sheet once set_slot_default has given
 * one, and otherwise the built-in picture from default_pattern. default_pattern decodes each
 * resource at most once per process and shares it between models. draw_item reads an entry's
 * rectangle out of its slot's surface, and the transparent-colour methods fall back from a slot's
 * given colour to the slot table's colour.
 */
#include "hud/catalogue.h"

#include <QHash>
#include <mutex>

namespace plexory {

namespace {

// One row of the table: the group index used with kGroupNames, the display name, the sprite file
// that picks the slot, the frame rectangle within that sheet, and its place in the preview (-1, -1
// for none). The row is passed unchanged to add_item.
struct CatalogueRow {
    int group;
    const char *name;
    const char *pattern_file;
    int x, y, width, height, preview_x, preview_y;
};

// The catalogue in its fixed order: a row's index is its position here.
constexpr CatalogueRow kRows[kItemCount] = {
    {0, "Selection", "640hud3.spr", 0, 180, 170, 45, -1, -1}, // 0
    {0, "Knife", "640hud10.spr", 0, 135, 170, 45, 188, 30}, // 1
    {0, "Knife Selected", "640hud11.spr", 0, 135, 170, 45, 188, 30}, // 2
    {0, "Glock18", "640hud1.spr", 0, 45, 170, 45, 163, 30}, // 3
    {0, "Glock18 Selected", "640hud4.spr", 0, 45, 170, 45, 163, 30}, // 4
    {0, "Usp", "640hud1.spr", 0, 90, 170, 45, 163, 30}, // 5
    {0, "Usp Selected", "640hud4.spr", 0, 90, 170, 45, 163, 30}, // 6
    {0, "Deagle", "640hud10.spr", 0, 90, 170, 45, 163, 30}, // 7
    {0, "Deagle Selected", "640hud11.spr", 0, 90, 170, 45, 163, 30}, // 8
    {0, "P228", "640hud12.spr", 0, 90, 170, 45, 163, 30}, // 9
    {0, "P228 Selected", "640hud13.spr", 0, 90, 170, 45, 163, 30}, // 10
    {0, "FiveSeven", "640hud14.spr", 0, 135, 170, 45, 163, 30}, // 11
    {0, "FiveSeven Selected", "640hud15.spr", 0, 135, 170, 45, 163, 30}, // 12
    {0, "Elites", "640hud14.spr", 0, 90, 170, 45, 163, 30}, // 13
    {0, "Elites Selected", "640hud15.spr", 0, 90, 170, 45, 163, 30}, // 14
    {0, "M3", "640hud1.spr", 0, 135, 170, 45, 138, 30}, // 15
    {0, "M3 Selected", "640hud4.spr", 0, 135, 170, 45, 138, 30}, // 16
    {0, "Xm1014", "640hud12.spr", 0, 135, 170, 45, 138, 30}, // 17
    {0, "Xm1014 Selected", "640hud13.spr", 0, 135, 170, 45, 138, 30}, // 18
    {0, "Mac10", "640hud14.spr", 0, 0, 170, 45, 138, 30}, // 19
    {0, "Mac10 Selected", "640hud15.spr", 0, 0, 170, 45, 138, 30}, // 20
    {0, "Tmp", "640hud2.spr", 0, 0, 170, 45, 138, 30}, // 21
    {0, "Tmp Selected", "640hud5.spr", 0, 0, 170, 45, 138, 30}, // 22
    {0, "Mp5Navy", "640hud1.spr", 0, 180, 170, 45, 138, 30}, // 23
    {0, "Mp5Navy Selected", "640hud4.spr", 0, 180, 170, 45, 138, 30}, // 24
    {0, "P90", "640hud12.spr", 0, 0, 170, 45, 138, 30}, // 25
    {0, "P90 Selected", "640hud13.spr", 0, 0, 170, 45, 138, 30}, // 26
    {0, "Ump45", "640hud16.spr", 0, 0, 170, 45, 138, 30}, // 27
    {0, "Ump45 Selected", "640hud16.spr", 0, 0, 170, 45, 138, 30}, // 28
    {0, "Galil", "640hud17.spr", 0, 45, 170, 45, 138, 30}, // 29
    {0, "Galil Selected", "640hud18.spr", 0, 45, 170, 45, 138, 30}, // 30
    {0, "Famas", "640hud17.spr", 0, 90, 170, 45, 138, 30}, // 31
    {0, "Famas Selected", "640hud18.spr", 0, 90, 170, 45, 138, 30}, // 32
    {0, "Ak47", "640hud10.spr", 0, 0, 170, 45, 138, 30}, // 33
    {0, "Ak47 Selected", "640hud11.spr", 0, 0, 170, 45, 138, 30}, // 34
    {0, "Colt M4A1", "640hud2.spr", 0, 45, 170, 45, 138, 30}, // 35
    {0, "Colt M4A1 Selected", "640hud5.spr", 0, 45, 170, 45, 138, 30}, // 36
    {0, "Scout", "640hud12.spr", 0, 45, 170, 45, 138, 30}, // 37
    {0, "Scout Selected", "640hud13.spr", 0, 45, 170, 45, 138, 30}, // 38
    {0, "Sg552", "640hud10.spr", 0, 45, 170, 45, 138, 30}, // 39
    {0, "Sg552 Selected", "640hud11.spr", 0, 45, 170, 45, 138, 30}, // 40
    {0, "Aug", "640hud14.spr", 0, 45, 170, 45, 138, 30}, // 41
    {0, "Aug Selected", "640hud15.spr", 0, 45, 170, 45, 138, 30}, // 42
    {0, "Awp", "640hud2.spr", 0, 135, 170, 45, 138, 30}, // 43
    {0, "Awp Selected", "640hud5.spr", 0, 135, 170, 45, 138, 30}, // 44
    {0, "Sg550", "640hud14.spr", 0, 180, 170, 45, 138, 30}, // 45
    {0, "Sg550 Selected", "640hud15.spr", 0, 180, 170, 45, 138, 30}, // 46
    {0, "G3SG1", "640hud2.spr", 0, 180, 170, 45, 138, 30}, // 47
    {0, "G3SG1 Selected", "640hud5.spr", 0, 180, 170, 45, 138, 30}, // 48
    {0, "M249", "640hud3.spr", 0, 0, 170, 45, 138, 30}, // 49
    {0, "M249 Selected", "640hud6.spr", 0, 0, 170, 45, 138, 30}, // 50
    {0, "C4", "640hud1.spr", 0, 0, 170, 45, 238, 30}, // 51
    {0, "C4 Selected", "640hud4.spr", 0, 0, 170, 45, 238, 30}, // 52
    {0, "HE Grenade", "640hud3.spr", 0, 45, 170, 45, 213, 30}, // 53
    {0, "HE Grenade Selected", "640hud6.spr", 0, 45, 170, 45, 213, 30}, // 54
    {0, "FB Grenade", "640hud3.spr", 0, 90, 170, 45, 213, 30}, // 55
    {0, "FB Grenade Selected", "640hud6.spr", 0, 90, 170, 45, 213, 30}, // 56
    {0, "SG Grenade", "640hud3.spr", 0, 135, 170, 45, 213, 30}, // 57
    {0, "SG Grenade Selected", "640hud6.spr", 0, 135, 170, 45, 213, 30}, // 58
    {0, "Shield", "640hud17.spr", 0, 176, 170, 48, 138, 30}, // 59
    {0, "Shield Selected", "640hud18.spr", 0, 176, 170, 48, 138, 30}, // 60
    {1, "Number 0", "640hud7.spr", 0, 0, 20, 25, -1, -1}, // 61
    {1, "Number 1", "640hud7.spr", 23, 0, 20, 25, -1, -1}, // 62
    {1, "Number 2", "640hud7.spr", 47, 0, 20, 25, -1, -1}, // 63
    {1, "Number 3", "640hud7.spr", 70, 0, 20, 25, -1, -1}, // 64
    {1, "Number 4", "640hud7.spr", 95, 0, 20, 25, -1, -1}, // 65
    {1, "Number 5", "640hud7.spr", 119, 0, 20, 25, -1, -1}, // 66
    {1, "Number 6", "640hud7.spr", 144, 0, 20, 25, -1, -1}, // 67
    {1, "Number 7", "640hud7.spr", 169, 0, 20, 25, -1, -1}, // 68
    {1, "Number 8", "640hud7.spr", 192, 0, 20, 25, -1, -1}, // 69
    {1, "Number 9", "640hud7.spr", 216, 0, 20, 25, -1, -1}, // 70
    {2, "12g", "640hud7.spr", 0, 72, 24, 24, 760, 560}, // 71
    {2, ".50", "640hud7.spr", 24, 72, 24, 24, 760, 560}, // 72
    {2, "9mm", "640hud7.spr", 48, 72, 24, 24, 760, 560}, // 73
    {2, "7.62", "640hud7.spr", 72, 72, 24, 24, 760, 560}, // 74
    {2, ".45", "640hud7.spr", 96, 72, 24, 24, 760, 560}, // 75
    {2, ".357", "640hud7.spr", 120, 72, 24, 24, 760, 560}, // 76
    {2, "5.56", "640hud7.spr", 0, 96, 24, 24, 760, 560}, // 77
    {2, ".338", "640hud7.spr", 24, 96, 24, 24, 760, 560}, // 78
    {2, "5.7", "640hud7.spr", 120, 96, 24, 24, 760, 560}, // 79
    {2, "C4", "640hud7.spr", 96, 96, 24, 24, 760, 484}, // 80
    {2, "HE", "640hud7.spr", 72, 96, 24, 24, 760, 484}, // 81
    {2, "FB", "640hud7.spr", 48, 96, 24, 24, 760, 484}, // 82
    {2, "SG", "640hud7.spr", 144, 96, 24, 24, 760, 484}, // 83
    {3, "Knife", "640hud1.spr", 192, 0, 48, 16, 665, 41}, // 84
    {3, "Glock18", "640hud1.spr", 192, 16, 32, 16, 680, 41}, // 85
    {3, "Usp", "640hud1.spr", 192, 32, 32, 16, 680, 41}, // 86
    {3, "Deagle", "640hud1.spr", 224, 16, 32, 16, 680, 41}, // 87
    {3, "P228", "640hud1.spr", 224, 32, 32, 16, 680, 41}, // 88
    {3, "FiveSeven", "640hud16.spr", 192, 0, 32, 16, 680, 41}, // 89
    {3, "Elites", "640hud1.spr", 52, 240, 57, 16, 660, 41}, // 90
    {3, "M3", "640hud1.spr", 192, 48, 48, 16, 665, 41}, // 91
    {3, "Xm1014", "640hud1.spr", 192, 224, 48, 16, 665, 41}, // 92
    {3, "Mac10", "640hud1.spr", 109, 240, 34, 16, 680, 41}, // 93
    {3, "Tmp", "640hud1.spr", 224, 64, 32, 16, 680, 41}, // 94
    {3, "Mp5Navy", "640hud1.spr", 192, 64, 32, 16, 680, 41}, // 95
    {3, "P90", "640hud1.spr", 192, 176, 48, 16, 665, 41}, // 96
    {3, "UMP45", "640hud16.spr", 192, 80, 48, 16, 665, 41}, // 97
    {3, "Galil", "640hud2.spr", 192, 160, 48, 16, 665, 41}, // 98
    {3, "Famas", "640hud2.spr", 192, 144, 48, 16, 665, 41}, // 99
    {3, "Ak47", "640hud1.spr", 192, 80, 48, 16, 665, 41}, // 100
    {3, "Colt M4A1", "640hud1.spr", 192, 96, 48, 16, 665, 41}, // 101
    {3, "Scout", "640hud1.spr", 192, 208, 48, 16, 665, 41}, // 102
    {3, "SG552", "640hud1.spr", 192, 112, 48, 16, 665, 41}, // 103
    {3, "Aug", "640hud1.spr", 148, 240, 44, 16, 665, 41}, // 104
    {3, "Awp", "640hud1.spr", 192, 128, 48, 16, 665, 41}, // 105
    {3, "SG550", "640hud16.spr", 192, 48, 48, 16, 665, 41}, // 106
    {3, "G3SG1", "640hud1.spr", 192, 144, 48, 16, 665, 41}, // 107
    {3, "M249", "640hud1.spr", 192, 160, 48, 16, 665, 41}, // 108
    {3, "HE Grenade", "640hud1.spr", 224, 192, 32, 16, 680, 41}, // 109
    {3, "Headshot", "640hud1.spr", 0, 240, 36, 16, 680, 41}, // 110
    {3, "Skull", "640hud1.spr", 224, 240, 32, 16, 680, 41}, // 111
    {3, "TrackTrain", "640hud1.spr", 192, 240, 32, 16, 680, 41}, // 112
    {4, "Poison", "640hud8.spr", 128, 0, 64, 64, 8, 472}, // 113
    {4, "Biological", "640hud8.spr", 128, 0, 64, 64, 8, 472}, // 114
    {4, "Chemical", "640hud8.spr", 0, 0, 64, 64, 8, 472}, // 115
    {4, "Drown", "640hud8.spr", 64, 0, 64, 64, 8, 472}, // 116
    {4, "Gas", "640hud9.spr", 0, 0, 64, 64, 8, 472}, // 117
    {4, "Cold", "640hud9.spr", 64, 0, 64, 64, 8, 472}, // 118
    {4, "Heat", "640hud9.spr", 128, 0, 64, 64, 8, 472}, // 119
    {4, "Radiological", "640hud9.spr", 192, 0, 64, 64, 8, 472}, // 120
    {4, "Electrical", "640hud8.spr", 192, 0, 64, 64, 8, 472}, // 121
    {5, "C4", "640hud7.spr", 0, 148, 32, 32, 12, 263}, // 122
    {5, "Defuser", "640hud7.spr", 32, 148, 32, 32, 12, 263}, // 123
    {5, "Armour Empty", "640hud7.spr", 24, 25, 24, 24, 160, 563}, // 124
    {5, "Armour Full", "640hud7.spr", 0, 25, 24, 24, 160, 563}, // 125
    {5, "Armour+Helmet Empty", "640hud7.spr", 24, 124, 24, 24, 160, 563}, // 126
    {5, "Armour+Helmet Full", "640hud7.spr", 0, 124, 24, 24, 160, 563}, // 127
    {5, "FlashLight Empty", "640hud7.spr", 112, 25, 32, 32, 752, 17}, // 128
    {5, "FlashLight Full", "640hud7.spr", 160, 25, 32, 32, 752, 17}, // 129
    {5, "FlashLight Beam", "640hud7.spr", 144, 25, 16, 32, 782, 17}, // 130
    {5, "Hostage", "640hud7.spr", 0, 180, 32, 32, -1, -1}, // 131
    {5, "Hostage 1 left", "640hud7.spr", 144, 213, 48, 25, 476, 563}, // 132
    {5, "Hostage 2 left", "640hud7.spr", 96, 213, 48, 25, 476, 563}, // 133
    {5, "Hostage 3 left", "640hud7.spr", 48, 213, 48, 25, 476, 563}, // 134
    {5, "Hostage 4 left", "640hud7.spr", 0, 213, 48, 25, 476, 563}, // 135
    {5, "Hostage 1 following", "640hud7.spr", 128, 180, 32, 32, -1, -1}, // 136
    {5, "Hostage 2 following", "640hud7.spr", 96, 180, 32, 32, -1, -1}, // 137
    {5, "Hostage 3 following", "640hud7.spr", 64, 180, 32, 32, -1, -1}, // 138
    {5, "Hostage 4 following", "640hud7.spr", 32, 180, 32, 32, -1, -1}, // 139
    {6, "Buy", "640hud7.spr", 96, 148, 32, 32, 12, 263}, // 140
    {6, "Rescue", "640hud7.spr", 64, 148, 32, 32, 12, 263}, // 141
    {6, "Escape", "640hud7.spr", 128, 148, 32, 32, 12, 263}, // 142
    {6, "Vip", "640hud7.spr", 160, 148, 32, 32, 12, 263}, // 143
    {7, "Radar Transparent", "radar640.spr", 0, 0, 128, 128, 0, 0}, // 144
    {7, "Radar Opaque", "radaropaque640.spr", 0, 0, 128, 128, 0, 0}, // 145
    {8, "Slot 0", "640hud7.spr", 208, 92, 20, 20, -1, -1}, // 146
    {8, "Slot 1", "640hud7.spr", 168, 72, 20, 20, 138, 10}, // 147
    {8, "Slot 2", "640hud7.spr", 188, 72, 20, 20, -1, -1}, // 148
    {8, "Slot 3", "640hud7.spr", 208, 72, 20, 20, -1, -1}, // 149
    {8, "Slot 4", "640hud7.spr", 168, 92, 20, 20, -1, -1}, // 150
    {8, "Slot 5", "640hud7.spr", 188, 92, 20, 20, -1, -1}, // 151
    {8, "Divider", "640hud7.spr", 240, 0, 2, 25, 0, 0}, // 152
    {8, "Cross", "640hud7.spr", 48, 25, 24, 24, 13, 563}, // 153
    {8, "Dollar", "640hud7.spr", 192, 25, 18, 25, 667, 525}, // 154
    {8, "Minus", "640hud7.spr", 210, 25, 13, 23, -1, -1}, // 155
    {8, "Plus", "640hud7.spr", 223, 25, 17, 23, -1, -1}, // 156
    {8, "Clock", "640hud7.spr", 144, 72, 24, 24, 336, 563}, // 157
    {8, "Small Skull", "640hud7.spr", 72, 25, 12, 12, -1, -1}, // 158
    {8, "Small C4", "640hud7.spr", 84, 25, 12, 12, -1, -1}, // 159
    {8, "Small Vip", "640hud7.spr", 96, 25, 12, 12, -1, -1}, // 160
    {9, "Sniper Scope", "sniper_scope.spr", 0, 0, 256, 256, 0, 0}, // 161
    {9, "CH Sniper", "ch_sniper.spr", 0, 0, 256, 256, 0, 0}, // 162
    {10, "Player", "iplayer.spr", 0, 0, 32, 32, 0, 0}, // 163
    {10, "Player Blue", "iplayerblue.spr", 0, 0, 32, 32, 0, 0}, // 164
    {10, "Player Red", "iplayerred.spr", 0, 0, 32, 32, 0, 0}, // 165
    {10, "Player Dead", "iplayerdead.spr", 0, 0, 32, 32, 0, 0}, // 166
    {10, "Unknown", "iunknown.spr", 0, 0, 32, 32, 0, 0}, // 167
    {10, "Voice Icon", "voiceicon.spr", 0, 0, 32, 32, 0, 0}, // 168
};

// Indexed by HudItem::group and read only through group_name, which checks the range first.
const char *const kGroupNames[kGroupCount] = {
    "Hud (Weapons)", "Hud (Numbers)", "Hud (Ammo)", "Hud (Killed)", "Hud (Damaged)", "Hud (Items)",
    "Hud (Zones)",   "Hud (Radar)",   "Hud (Misc)", "Sniper Scopes", "Icons",
};

// Decodes the PNG resource named after the slot's sheet, checks it against the slot table's size
// and converts it to the surfaces' format. It is called only through default_pattern, which caches
// the result.
QImage loadDefault(int slot)
{
    const SlotInfo &info = slot_info(slot);
    QString stem = info.file;
    // Example: "640hud7.spr" loses its last four characters, giving the resource
    // ":/patterns/640hud7.png".
    stem.chop(4); // ".spr"
    QImage picture(QStringLiteral(":/patterns/%1.png").arg(stem));
    // The size test covers both failures: a resource that cannot be loaded gives a null image with
    // an empty size, which never equals the slot's size.
    if (picture.size() != QSize(info.width, info.height)) {
        // A missing or damaged resource must not leave a slot without a
        // picture of its size: show the sheet as empty.
        picture = QImage(info.width, info.height, QImage::Format_RGB32);
        // The fill is the slot table's transparent colour, built with rgbValue and turned into a
        // QRgb for QImage.
        picture.fill(toQRgb(rgbValue(info.transparent_red, info.transparent_green, info.transparent_blue)));
    }
    // Both paths end here, so the caller gets the surfaces' pixel format whatever format the
    // resource decoded to.
    return toSurfaceFormat(picture);
}

} // namespace

// Example: group 0 gives "Hud (Weapons)" and group 10 gives "Icons"; -1 or 11 give a null QString
// instead of reading past the table.
QString group_name(int group)
{
    if (group < 0 || group >= kGroupCount)
        return QString();
    return QString::fromLatin1(kGroupNames[group]);
}

// Returns a copy of the cached picture; QImage shares pixel data implicitly, so copies stay cheap
// until one of them is written to.
QImage default_pattern(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return QImage();
    // Function-local statics give one cache for the whole process, shared by every HudModel. Each
    // slot's once_flag makes sure a slot is decoded once even when several threads ask for it
    // together; different slots load independently.
    static std::array<QImage, kSlotCount> cache;
    static std::array<std::once_flag, kSlotCount> loaded;
    const auto i = static_cast<size_t>(slot);
    // Should loadDefault throw, call_once leaves the flag unset and the next call tries again.
    std::call_once(loaded[i], [slot] { cache[static_cast<size_t>(slot)] = loadDefault(slot); });
    return cache[i];
}

// Order matters: item_count is zeroed first because add_item places each row at the current count,
// and the catalogue is built before the slots are reset.
HudModel::HudModel()
{
    item_count = 0;
    build_catalogue();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slot 3, for example, gets the surface name "patterns(3)".
        patterns[static_cast<size_t>(slot)].name = QStringLiteral("patterns(%1)").arg(slot);
        // At construction m_defaults holds only null images, so every slot takes the deferred
        // built-in picture.
        reset_slot(slot);
    }
}

void HudModel::add_item(const QString &name, int group, const QString &pattern_file, int x, int y, int width,
                        int height, int preview_x, int preview_y)
{
    // The index is taken and the count raised before the range check. After 170 calls, item_count
    // is 170 while items holds only the first 169 entries.
    const int i = item_count;
    ++item_count;
    if (i < 0 || i >= kItemCount)
        return;
    HudItem item;
    item.name = name;
    // Group and geometry are narrowed to 16 bits; the table's values, a few hundred at most, fit.
    // Preview positions such as 760 stay 32-bit.
    item.group = static_cast<qint16>(group);
    item.pattern_file = pattern_file;
    item.x = static_cast<qint16>(x);
    item.y = static_cast<qint16>(y);
    item.preview_x = preview_x;
    item.preview_y = preview_y;
    item.height = static_cast<qint16>(height);
    item.width = static_cast<qint16>(width);
    // A negative result skips the block, and the entry keeps the slot, draw style and colour
    // defaults that HudItem declares.
    const int slot = slot_of_file(pattern_file);
    if (slot >= 0) {
        const SlotInfo &info = slot_info(slot);
        item.slot = static_cast<qint16>(slot);
        item.draw_style = info.draw_style;
        item.transparent_red = info.transparent_red;
        item.transparent_green = info.transparent_green;
        item.transparent_blue = info.transparent_blue;
    }
    // The entry is built in a local and stored whole, replacing anything that position held.
    items[static_cast<size_t>(i)] = item;
}

// The range-for keeps the table order, so a row's position in kRows becomes its index in items,
// which is the index find_item returns.
void HudModel::build_catalogue()
{
    for (const CatalogueRow &r : kRows)
        add_item(QString::fromLatin1(r.name), r.group, QString::fromLatin1(r.pattern_file), r.x, r.y, r.width,
                 r.height, r.preview_x, r.preview_y);
}

int HudModel::find_item(int group, const QString &name) const
{
    // Returns the lowest matching index, so a name repeated within a group always resolves to its
    // first row.
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &item = items[static_cast<size_t>(i)];
        if (item.group == group && item.name == name)
            return i;
    }
    // Reached only when no exact match exists. Example: group 0 with "HE Granade Selected" misses,
    // so the retry searches for "HE Grenade Selected" and returns 54. The rewritten name no longer
    // contains "Granade", so the recursion goes at most one level deep.
    const QLatin1String earlier("Granade");
    if (name.contains(earlier))
        return find_item(group, QString(name).replace(earlier, QLatin1String("Grenade")));
    return -1;
}

void HudModel::draw_item(int index, Surface &target, int width, int height) const
{
    // The target is cleared and resized before any checks, so an unknown index or a slot out of
    // range still leaves a blank target of the requested size.
    target.Cls();
    const bool known = index >= 0 && index < kItemCount;
    const HudItem *item = known ? &items[static_cast<size_t>(index)] : nullptr;
    // Example: index 61 ("Number 0") with width and height -1 gives a 20 x 25 target; passing 40
    // and 50 instead stretches the same 20 x 25 rectangle to twice its size.
    const int w = width >= 0 ? width : (item ? item->width : 0);
    const int h = height >= 0 ? height : (item ? item->height : 0);
    target.setSize(w, h);
    // The entry's slot is checked as well, because patterns is indexed by it directly below.
    if (!item || item->slot < 0 || item->slot >= kSlotCount)
        return;
    // The destination is the whole target from 0,0, and the source is the entry's rectangle in the
    // slot surface's Image().
    target.PaintPicture(patterns[static_cast<size_t>(item->slot)].Image(), 0, 0, target.Width(), target.Height(),
                        item->x, item->y, item->width, item->height);
}

void HudModel::reset_slot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // A kept palette belongs to the sheet it was imported with, so resetting the slot drops it and
    // the next build makes the palette afresh from the pixels.
    kept_palettes[static_cast<size_t>(slot)].clear();
    Surface &s = patterns[static_cast<size_t>(slot)];
    // A non-null entry means set_slot_default gave the game's sheet, which takes precedence over
    // the built-in picture.
    const QImage &game = m_defaults[static_cast<size_t>(slot)];
    if (!game.isNull()) {
        // The game's sheet covers the whole layer, so the cleared layer is
        // the sheet itself.
        s.setImage(game);
        // Making the image just set the stored picture as well keeps the two in agreement, and the
        // early return skips the deferred built-in picture.
        s.setPicture(s.Image());
        return;
    }
    // The built-in default is decoded only when the slot's pixels are first
    // needed: a slot that loading fills from the game never decodes it.
    const SlotInfo &info = slot_info(slot);
    // The lambda captures only the slot number, so it stays valid however long the surface keeps
    // it. default_pattern's cache makes later resets of the same slot cheap.
    s.setDeferredPicture(QSize(info.width, info.height), [slot] { return default_pattern(slot); });
}

void HudModel::set_slot_default(int slot, const QImage &picture, std::optional<ColourValue> transparent)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // Storing a default does not touch the slot's surface; the new default shows only after
    // reset_slot. The picture is converted on storage so reset_slot can hand it over as is, and a
    // null picture stays null, meaning no game default.
    m_defaults[static_cast<size_t>(slot)] = picture.isNull() ? QImage() : toSurfaceFormat(picture);
    // std::nullopt here makes default_transparent fall back to the slot table's colour.
    m_default_transparent[static_cast<size_t>(slot)] = transparent;
}

bool HudModel::has_game_default(int slot) const
{
    // Slots out of range report false instead of reading past m_defaults.
    return slot >= 0 && slot < kSlotCount && !m_defaults[static_cast<size_t>(slot)].isNull();
}

ColourValue HudModel::default_transparent(int index) const
{
    // An index out of range, or an entry whose slot is out of range, yields the colour value 0.
    if (index < 0 || index >= kItemCount)
        return 0;
    const int slot = items[static_cast<size_t>(index)].slot;
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    // A colour given together with the game's sheet wins over the slot table's colour.
    if (const auto &colour = m_default_transparent[static_cast<size_t>(slot)])
        return *colour;
    const SlotInfo &info = slot_info(slot);
    return rgbValue(info.transparent_red, info.transparent_green, info.transparent_blue);
}

void HudModel::restore_transparent(int index)
{
    if (index < 0 || index >= kItemCount)
        return;
    // Only this entry's colour changes; other entries on the same slot keep theirs until they are
    // restored too.
    const ColourValue c = default_transparent(index);
    HudItem &item = items[static_cast<size_t>(index)];
    // The colour value is split back into the three bytes that HudItem stores.
    item.transparent_red = static_cast<quint8>(valueRed(c));
    item.transparent_green = static_cast<quint8>(valueGreen(c));
    item.transparent_blue = static_cast<quint8>(valueBlue(c));
}

} // namespace plexory
