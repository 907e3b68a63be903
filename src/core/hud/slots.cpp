/*
 * Gives Qt-typed access to the slot records of the files layer, by slot number and by file name.
 * Both lookup tables are function-local statics built once on first use from files::slotRecord,
 * and paths are converted between native and Qt form at the boundary.
 */
#include "hud/slots.h"

#include "util/file_io.h"

#include <QHash>
#include <array>

namespace plexory {

namespace {

const std::array<SlotInfo, kSlotCount> &slotTable()
{
    // Built on the first call only; later calls return the same array.
    static const std::array<SlotInfo, kSlotCount> table = [] {
        std::array<SlotInfo, kSlotCount> t;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const files::SlotRecord &s = files::slotRecord(slot);
            t[static_cast<size_t>(slot)] = {QString::fromLatin1(s.file), QString::fromLatin1(s.subfolder),
                                            s.width, s.height, QString::fromLatin1(s.draw_style),
                                            s.transparent_red, s.transparent_green, s.transparent_blue,
                                            s.texture_format, s.bounding_radius};
        }
        return t;
    }();
    return table;
}

} // namespace

const SlotInfo &slot_info(int slot)
{
    // Returned for any slot outside 0..kSlotCount-1, so callers can read fields without checking
    // the range first.
    static const SlotInfo none{QString(), QString(), 0, 0, QString(), 0, 0, 0, 0, 0.0f};
    if (slot < 0 || slot >= kSlotCount)
        return none;
    return slotTable()[static_cast<size_t>(slot)];
}

int slot_of_file(const QString &pattern_file)
{
    // If two slots shared a file name, the later slot would win, since insert replaces the earlier
    // entry.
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
    // The path goes to the files layer in native form and comes back with Qt's separators.
    return fromNativePath(files::slotFilePath(nativePath(game_folder), slot));
}

} // namespace plexory
