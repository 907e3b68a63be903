/*
 * Keeps copies of a game folder's installed HUD sheets under the user's data location and makes
 * them the slots' defaults. originals_folder maps each game folder to its own sub-folder. That
 * sub-folder holds one kept file per slot under the slot's bare file name, a note naming the game
 * folder and time, and a list of sheets the program wrote. keep_originals has to run before the
 * program writes sheets and record_written after, because a listed name stops keep_originals and
 * use_game_defaults from taking the installed sheet as the game's own. use_game_defaults prefers a
 * kept sheet, then an unlisted installed one, then the built-in picture, and restore_originals
 * copies kept bytes back.
 */
#include "hud/originals.h"

#include "hud/game_folder.h"
#include "imaging/surface.h"
#include "sprite/hlspr.h"
#include "util/file_io.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace plexory {

namespace {

const QString kNoteName = QStringLiteral("game.txt");
const QString kWrittenName = QStringLiteral("written.txt");

// The kept copy sits directly in the originals folder under the slot's bare file name, without the
// slot's game sub-folder.
QString keptPath(const QString &folder, int slot)
{
    return folder + QLatin1Char('/') + slot_info(slot).file;
}

// A missing or unreadable list gives an empty set, so every installed sheet then counts as
// possibly the game's own; blank lines and surrounding spaces are dropped.
QSet<QString> writtenSheets(const QString &folder)
{
    QByteArray data;
    QSet<QString> names;
    if (!QFileInfo::exists(folder + QLatin1Char('/') + kWrittenName) ||
        !readWholeFile(folder + QLatin1Char('/') + kWrittenName, &data, nullptr))
        return names;
    for (const QByteArray &line : data.split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

// A sheet counts only when it is a regular file that decodes as this slot's sheet; on success the
// sprite and picture are filled for the caller.
bool sheetReads(int slot, const QString &path, Sprite &sprite, Surface &picture)
{
    return QFileInfo(path).isFile() && read_slot_sheet(slot, path, sprite, picture, nullptr);
}

} // namespace

QString originals_root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Plexory/originals");
}

QString originals_folder(const QString &game_folder)
{
    const QFileInfo info(game_folder);
    // The canonical path resolves links and "..", so two spellings of an existing folder share one
    // sub-folder; for a folder that does not exist, the cleaned absolute path is hashed instead.
    QString absolute = info.canonicalFilePath();
    if (absolute.isEmpty())
        absolute = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex();
    QString name = QFileInfo(absolute).fileName();
    // A root path such as "/" has no file name, so the prefix falls back to "game".
    if (name.isEmpty())
        name = QStringLiteral("game");
    // Example: "/home/u/Half-Life" gives originals_root() + "/Half-Life-" followed by the first 12
    // of the 40 hex digits of the SHA-1.
    return originals_root() + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash.left(12));
}

KeepReport keep_originals(const QString &game_folder)
{
    KeepReport report;
    const QString folder = originals_folder(game_folder);
    const QSet<QString> written = writtenSheets(folder);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString kept = keptPath(folder, slot);
        const QString installed = slot_file_path(game_folder, slot);
        // A slot already kept is never overwritten, and a sheet the program wrote is skipped so
        // its output is never taken for the game's own.
        if (QFileInfo::exists(kept) || written.contains(slot_info(slot).file))
            continue;
        Sprite sprite;
        Surface picture;
        // Decoding first means a damaged or foreign file is not kept; the decoded sprite and
        // picture are then discarded.
        if (!sheetReads(slot, installed, sprite, picture))
            continue; // nothing of the game's own to keep
        QString error;
        QByteArray bytes;
        // The raw bytes are copied rather than the decoded picture, so restore_originals can put
        // back exactly what was installed.
        if (!readWholeFile(installed, &bytes, &error)) {
            report.not_kept.insert(slot, error);
            continue;
        }
        // The folder is made only once there is something to keep, so a game folder without
        // readable sheets leaves no sub-folder behind.
        if (!QDir().mkpath(folder)) {
            report.not_kept.insert(slot, folder + QStringLiteral(": the folder could not be created"));
            continue;
        }
        const QString note = folder + QLatin1Char('/') + kNoteName;
        // The note is written once, with the first sheet kept; if it cannot be written the slot is
        // reported and not kept, so no sheet is kept without its note.
        if (!QFileInfo::exists(note)) {
            const QByteArray text = "Game folder: " + QDir::toNativeSeparators(game_folder).toUtf8() + "\nKept: " +
                                    QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n";
            if (!writeFileAtomic(note, text, &error)) {
                report.not_kept.insert(slot, error);
                continue;
            }
        }
        if (writeFileAtomic(kept, bytes, &error))
            report.kept << kept;
        else
            report.not_kept.insert(slot, error);
    }
    return report;
}

void record_written(const QString &game_folder, const QList<int> &slot_list)
{
    if (slot_list.isEmpty())
        return;
    const QString folder = originals_folder(game_folder);
    QSet<QString> written = writtenSheets(folder);
    const qsizetype before = written.size();
    for (int slot : slot_list)
        written.insert(slot_info(slot).file);
    // Nothing is written when every slot was already listed.
    if (written.size() == before || !QDir().mkpath(folder))
        return;
    // Sorting makes the file's content independent of QSet iteration order.
    QStringList names(written.begin(), written.end());
    names.sort();
    // Losing this record only makes a sheet we wrote look like the game's
    // own when nothing of the game's own is kept for it.
    writeFileAtomic(folder + QLatin1Char('/') + kWrittenName, (names.join(QLatin1Char('\n')) + "\n").toUtf8(),
                    nullptr);
}

bool written_by_program(const QString &game_folder, int slot)
{
    return writtenSheets(originals_folder(game_folder)).contains(slot_info(slot).file);
}

KeptOriginals kept_originals(const QString &game_folder)
{
    KeptOriginals kept;
    kept.folder = originals_folder(game_folder);
    // Slots are scanned in order, so slot_list comes out ascending; only files that exist count,
    // and they are not decoded here.
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (QFileInfo(keptPath(kept.folder, slot)).isFile())
            kept.slot_list << slot;
    QByteArray note;
    if (QFileInfo(kept.folder + QLatin1Char('/') + kNoteName).isFile() &&
        readWholeFile(kept.folder + QLatin1Char('/') + kNoteName, &note, nullptr)) {
        // Only the first 64 KiB of the note is parsed; 13 and 6 are the lengths of the "Game
        // folder: " and "Kept: " prefixes, and a missing note leaves both fields empty.
        for (const QByteArray &line : note.left(64 * 1024).split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (text.startsWith(QLatin1String("Game folder: ")))
                kept.game_folder = text.mid(13);
            else if (text.startsWith(QLatin1String("Kept: ")))
                kept.date = text.mid(6);
        }
    }
    return kept;
}

std::array<DefaultSource, kSlotCount> use_game_defaults(HudModel &hud, const QString &game_folder,
                                                        LoadedCheck check)
{
    std::array<DefaultSource, kSlotCount> sources{};
    const QString folder = originals_folder(game_folder);
    const QSet<QString> written = writtenSheets(folder);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotInfo &info = slot_info(slot);
        const QString kept = keptPath(folder, slot);
        const QString installed = slot_file_path(game_folder, slot);
        Sprite sprite;
        Surface picture;
        DefaultSource source = DefaultSource::BuiltIn;
        bool loaded = false;
        // A kept sheet wins even when the program wrote the installed one; loaded stays false here
        // and is settled by the comparison below.
        if (sheetReads(slot, kept, sprite, picture)) {
            source = DefaultSource::Kept;
        } else if (!written.contains(info.file) && sheetReads(slot, installed, sprite, picture)) {
            // The installed sheet is itself the default, so the slot is loaded without comparing.
            source = DefaultSource::Installed;
            loaded = true;
        }
        std::optional<ColourValue> transparent;
        // Alphatest sheets use palette entry 255 as the see-through colour, so a sheet's entry
        // becomes the slot's default; built-in slots leave it unset.
        if (source != DefaultSource::BuiltIn && info.texture_format == ALPHATEST) {
            const SpriteColour c = sprite.palette.entries[255];
            transparent = rgbValue(c.r, c.g, c.b);
        }
        // With LoadedCheck::Skip, kept and built-in slots are left as not loaded.
        if (source != DefaultSource::Installed && check == LoadedCheck::Compare) {
            // Loaded when the installed sheet shows what the default shows
            // (a build rewrites the header, so the bytes may differ).
            const QImage shown = source == DefaultSource::Kept ? picture.Image() : default_pattern(slot);
            // Without a sheet's own colour, the slot table's transparent colour is the one
            // compared.
            const ColourValue colour = transparent.value_or(rgbValue(info.transparent_red, info.transparent_green,
                                                                     info.transparent_blue));
            Sprite installedSprite;
            Surface installedPicture;
            if (sheetReads(slot, installed, installedSprite, installedPicture)) {
                const SpriteColour c = installedSprite.palette.entries[255];
                // Loaded only when the installed pixels equal the default's and, for alphatest,
                // entry 255 matches too; an installed sheet that does not read leaves loaded
                // false.
                loaded = installedPicture.Image() == shown &&
                         (info.texture_format != ALPHATEST || rgbValue(c.r, c.g, c.b) == colour);
            }
        }
        // An empty QImage hands the built-in picture back as the slot's default.
        hud.set_slot_default(slot, source == DefaultSource::BuiltIn ? QImage() : picture.Image(), transparent);
        hud.reset_slot(slot);
        // Set after reset_slot so the slot counts as unchanged whatever the reset left behind.
        hud.changed[slot] = false;
        hud.loaded[slot] = loaded;
        sources[slot] = source;
    }
    for (int i = 0; i < hud.item_count && i < kItemCount; ++i)
        hud.restore_transparent(i);
    return sources;
}

BuildReport restore_originals(const QString &game_folder, const QList<int> &slot_list)
{
    BuildReport report;
    const QString folder = originals_folder(game_folder);
    for (int slot : slot_list) {
        // Out-of-range slots are skipped without a failure entry.
        if (slot < 0 || slot >= kSlotCount)
            continue;
        const QString target = slot_file_path(game_folder, slot);
        const QString kept = keptPath(folder, slot);
        if (!QFileInfo(kept).isFile()) {
            report.failures << target + QStringLiteral(": no original of this sheet is kept");
            continue;
        }
        QByteArray bytes;
        QString error;
        // Reading and writing share one error text, so a failure reports whichever step failed.
        if (readWholeFile(kept, &bytes, &error) && writeFileAtomic(target, bytes, &error))
            report.written << target;
        else
            report.failures << error;
    }
    return report;
}

} // namespace plexory
