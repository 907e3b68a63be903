#include "hud/slots.h"

#include "hud/game_folder.h"

#include <QHash>
#include <array>

namespace plexory {

namespace {

const std::array<SlotInfo, kSlotCount> &slotTable()
{
    static const std::array<SlotInfo, kSlotCount> table = [] {
        std::array<SlotInfo, kSlotCount> t;
        const QString cstrike = QStringLiteral("cstrike\\sprites");
        const QString valve = QStringLiteral("valve\\sprites");
        const QString additive = QStringLiteral("Additive");
        const QString alphatest = QStringLiteral("Alphatest");
        for (int slot = 0; slot < 20; ++slot) {
            const bool small = slot == 7 || slot == 8; // 640hud8 and 640hud9
            t[slot] = {QStringLiteral("640hud%1.spr").arg(slot + 1), small ? valve : cstrike, 256, small ? 64 : 256,
                       additive, 0, 0, 0, 1, 181.0f};
        }
        t[20] = {QStringLiteral("radar640.spr"), cstrike, 128, 128, additive, 0, 0, 0, 1, 90.0f};
        t[21] = {QStringLiteral("radaropaque640.spr"), cstrike, 128, 128, alphatest, 255, 255, 255, 3, 90.0f};
        t[22] = {QStringLiteral("sniper_scope.spr"), cstrike, 256, 256, alphatest, 255, 255, 255, 3, 181.0f};
        t[23] = {QStringLiteral("ch_sniper.spr"), cstrike, 256, 256, alphatest, 0, 204, 255, 3, 181.0f};
        t[24] = {QStringLiteral("iplayer.spr"), valve, 32, 32, alphatest, 255, 0, 255, 3, 22.0f};
        t[25] = {QStringLiteral("iplayerblue.spr"), valve, 32, 32, alphatest, 255, 0, 255, 3, 22.0f};
        t[26] = {QStringLiteral("iplayerred.spr"), valve, 32, 32, alphatest, 255, 0, 255, 3, 22.0f};
        t[27] = {QStringLiteral("iplayerdead.spr"), valve, 32, 32, alphatest, 255, 0, 255, 3, 22.0f};
        t[28] = {QStringLiteral("iunknown.spr"), valve, 32, 32, alphatest, 255, 0, 255, 3, 22.0f};
        t[29] = {QStringLiteral("voiceicon.spr"), valve, 32, 32, additive, 0, 0, 0, 1, 22.0f};
        return t;
    }();
    return table;
}

} // namespace

const SlotInfo &slot_info(int slot)
{
    static const SlotInfo none{QString(), QString(), 0, 0, QString(), 0, 0, 0, 0, 0.0f};
    if (slot < 0 || slot >= kSlotCount)
        return none;
    return slotTable()[static_cast<size_t>(slot)];
}

int slot_of_file(const QString &pattern_file)
{
    static const QHash<QString, int> byFile = [] {
        QHash<QString, int> h;
        for (int slot = 0; slot < kSlotCount; ++slot)
            h.insert(slot_info(slot).file, slot);
        return h;
    }();
    return byFile.value(pattern_file, -1);
}

bool is_640hud(const QString &pattern_file)
{
    return pattern_file.startsWith(QLatin1String("640hud"), Qt::CaseInsensitive);
}

QString slot_file_path(const QString &game_folder, int slot)
{
    const SlotInfo &info = slot_info(slot);
    return game_path(game_folder, QStringLiteral("\\") + info.subfolder + QStringLiteral("\\") + info.file);
}

} // namespace plexory
