/*
 * Loads a zip archive of HUD sheets into the pattern slots in stages, so that nothing changes
 * unless the whole archive passes. Every entry name is first checked for leaving the archive's
 * folder. Each slot is then matched to at most one entry by file name, preferring an entry under
 * the slot's own sub-folder. Declared sizes are checked against the per-entry and total limits,
 * and every chosen entry is unpacked into memory. Only after all that are sprites parsed and
 * passed to load_slot_sprite slot by slot; per-slot rejections are collected and loading goes on.
 */
#include "hud/hud_pack.h"

#include "sprite/hlspr.h"
#include "writers/zip_reader.h"

#include <QFileInfo>

#include <array>

namespace plexory {

namespace {

// Whether an entry name leads outside the folder it would be unpacked into.
bool climbsOut(const QString &name)
{
    // A leading slash or backslash is an absolute path.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    // A colon as the second character is a drive such as "C:".
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return true;
    // Backslashes count as separators too, so "a\..\b" is caught. Only a whole ".." part counts:
    // "..x" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString baseName(const QString &name)
{
    // lastIndexOf gives -1 when neither separator is present, so the whole name comes back;
    // "HUD\640HUD7.SPR" gives "640HUD7.SPR".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

// "cstrike/sprites/640hud7.spr" for slot 640hud7, lower case.
QString ownPath(int slot)
{
    const SlotInfo &info = slot_info(slot);
    QString path = info.subfolder + QLatin1Char('/') + info.file;
    // Normalised the same way as entry names in load_zip, so the endsWith test there compares like
    // with like.
    return path.replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
}

// Whole megabytes, rounded down: kPackEntryLimit gives "16".
QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// The best entry found so far for one slot; an index of -1 means no entry matched.
struct Found {
    qsizetype index = -1; // in the archive's entries
    bool own = false;     // under the sheet's own sub-folder
};

} // namespace

PackLoadReport load_zip(HudModel &hud, const QString &zip_path, Progress &progress,
                        const std::function<void(const QString &)> &on_rejected)
{
    PackLoadReport report;
    const QFileInfo info(zip_path);
    // A folder at the path is refused as "not a file" below.
    if (!info.exists()) {
        report.error = zip_path + QStringLiteral(": no such file");
        return report;
    }
    if (!info.isFile()) {
        report.error = zip_path + QStringLiteral(": not a file");
        return report;
    }
    ZipReader archive;
    QString reason;
    if (!archive.open(zip_path, &reason)) {
        report.error = QStringLiteral("%1: not a readable zip archive (%2)").arg(zip_path, reason);
        return report;
    }

    std::array<Found, kSlotCount> found;
    const std::vector<ZipEntryInfo> &entries = archive.entries();
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        const QString &name = entries[size_t(i)].name;
        // One escaping name anywhere refuses the archive, even when that entry is not a sheet.
        if (climbsOut(name)) {
            report.error = QStringLiteral("%1: the entry \"%2\" points outside the archive's folder; nothing was "
                                          "loaded")
                               .arg(zip_path, name);
            return report;
        }
        const QString file = baseName(name).toLower();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (file != slot_info(slot).file.toLower())
                continue;
            Found &f = found[slot];
            // "pack/cstrike/sprites/640hud7.spr" counts as own for slot 640hud7; "HUD/640HUD7.SPR"
            // does not.
            const bool own = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower().endsWith(ownPath(slot));
            // The first match is kept unless a later one is own and the kept one is not; a second
            // own match never replaces the first.
            if (f.index < 0 || (own && !f.own))
                f = {i, own};
        }
    }

    qint64 total = 0;
    bool any = false;
    for (const Found &f : found) {
        if (f.index < 0)
            continue;
        any = true;
        const ZipEntryInfo &entry = entries[size_t(f.index)];
        // These are the sizes the archive declares. The read below is capped at the same limit.
        if (entry.size > kPackEntryLimit) {
            report.error = QStringLiteral("%1: the entry \"%2\" is larger than %3 MB; nothing was loaded")
                               .arg(zip_path, entry.name, megabytes(kPackEntryLimit));
            return report;
        }
        // Only matched sheet entries count toward the total; other files in the archive do not.
        total += qint64(entry.size);
    }
    if (!any) {
        report.error = zip_path + QStringLiteral(": no HUD sheet (640hud1.spr ... voiceicon.spr) in the archive");
        return report;
    }
    if (total > kPackTotalLimit) {
        report.error = QStringLiteral("%1: the HUD sheets in it come to more than %2 MB; nothing was loaded")
                           .arg(zip_path, megabytes(kPackTotalLimit));
        return report;
    }

    // Everything is unpacked before any slot changes. The sizes were checked
    // above, and each entry unpacks to its size exactly.
    std::array<QByteArray, kSlotCount> data;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Found &f = found[slot];
        if (f.index < 0)
            continue;
        // One entry that fails to unpack refuses the whole archive. Up to here only `data` has
        // been filled, so no slot has changed yet.
        if (!archive.read(size_t(f.index), kPackEntryLimit, &data[slot], &reason)) {
            report.error = QStringLiteral("%1: the entry \"%2\" cannot be unpacked (%3)")
                               .arg(zip_path, entries[size_t(f.index)].name, reason);
            return report;
        }
    }

    progress.setTask(QStringLiteral("Loading Hud..."));
    progress.setMaximum(kSlotCount);
    progress.setValue(0);
    Sprite sprite;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        progress.setStep(slot_info(slot).file);
        if (found[slot].index >= 0) {
            // Stands in for a file path in every message: "<zip>:<entry name>".
            const QString where = zip_path + QLatin1Char(':') + entries[size_t(found[slot].index)].name;
            QString error;
            // load_slot_sprite runs only when parsing succeeded. It reports no message of its own,
            // which is why one is built below.
            if (parse_sprite(sprite, data[slot], where, &error) && load_slot_sprite(hud, slot, sprite)) {
                report.loaded << where;
            } else {
                // An empty error means the parse succeeded and load_slot_sprite refused. A size
                // mismatch is named first, in the same words read_slot_sheet uses: "<zip>:<entry>
                // is 64x64; this sheet must be 256x256".
                if (error.isEmpty() && (sprite.header.width != slot_info(slot).width ||
                                        sprite.header.height != slot_info(slot).height))
                    error = where + QStringLiteral(" is %1x%2; this sheet must be %3x%4")
                                        .arg(sprite.header.width).arg(sprite.header.height)
                                        .arg(slot_info(slot).width).arg(slot_info(slot).height);
                // The size was right, so the first frame is what failed.
                if (error.isEmpty())
                    error = where + QStringLiteral(": the sprite's first frame cannot be shown");
                report.rejected << error;
                if (on_rejected)
                    on_rejected(error);
            }
        }
        // Advances to slot + 1 after every slot but the last.
        if (slot < kSlotCount - 1)
            progress.setValue(slot + 1);
    }
    return report;
}

} // namespace plexory
