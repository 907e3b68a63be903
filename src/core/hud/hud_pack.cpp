#include "hud/hud_pack.h"

#include "sprite/hlspr.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <memory>
#include <zip.h>

namespace plexory {

namespace {

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Whether an entry name leads outside the folder it would be unpacked into.
bool climbsOut(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return true;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString baseName(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

// "cstrike/sprites/640hud7.spr" for slot 640hud7, lower case.
QString ownPath(int slot)
{
    const SlotInfo &info = slot_info(slot);
    QString path = info.subfolder + QLatin1Char('/') + info.file;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
}

QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

struct Found {
    zip_int64_t index = -1;
    QString name;
    zip_uint64_t size = 0;
    bool own = false; // under the sheet's own sub-folder
};

// Unpacks one entry, never more than kPackEntryLimit bytes.
bool unpack(zip_t *archive, const Found &entry, const QString &where, QByteArray *data, QString *error)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, zip_uint64_t(entry.index), 0));
    if (!file) {
        *error = QStringLiteral("%1: the entry \"%2\" cannot be unpacked (%3)")
                     .arg(where, entry.name, QString::fromUtf8(zip_strerror(archive)));
        return false;
    }
    data->resize(qsizetype(entry.size));
    qint64 filled = 0;
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), chunk.size());
        if (n < 0) {
            *error = QStringLiteral("%1: the entry \"%2\" cannot be unpacked (%3)")
                         .arg(where, entry.name, QString::fromUtf8(zip_file_strerror(file.get())));
            return false;
        }
        if (n == 0)
            break;
        if (filled + n > kPackEntryLimit) {
            *error = QStringLiteral("%1: the entry \"%2\" unpacks to more than %3 MB; nothing was loaded")
                         .arg(where, entry.name, megabytes(kPackEntryLimit));
            return false;
        }
        if (filled + n > data->size())
            data->resize(filled + n);
        std::memcpy(data->data() + filled, chunk.data(), size_t(n));
        filled += n;
    }
    data->resize(filled);
    return true;
}

} // namespace

PackLoadReport load_zip(HudModel &hud, const QString &zip_path, Progress &progress,
                        const std::function<void(const QString &)> &on_rejected)
{
    PackLoadReport report;
    const QFileInfo info(zip_path);
    if (!info.exists()) {
        report.error = zip_path + QStringLiteral(": no such file");
        return report;
    }
    if (!info.isFile()) {
        report.error = zip_path + QStringLiteral(": not a file");
        return report;
    }
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(zip_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        report.error = QStringLiteral("%1: not a readable zip archive (%2)")
                           .arg(zip_path, QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return report;
    }

    std::array<Found, kSlotCount> found;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            report.error = QStringLiteral("%1: entry %2 cannot be read (%3)")
                               .arg(zip_path)
                               .arg(i)
                               .arg(QString::fromUtf8(zip_strerror(archive.get())));
            return report;
        }
        const QString name = QString::fromUtf8(st.name);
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
            const bool own = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower().endsWith(ownPath(slot));
            if (f.index < 0 || (own && !f.own))
                f = {i, name, (st.valid & ZIP_STAT_SIZE) ? st.size : 0, own};
        }
    }

    qint64 total = 0;
    bool any = false;
    for (const Found &f : found) {
        if (f.index < 0)
            continue;
        any = true;
        if (f.size > zip_uint64_t(kPackEntryLimit)) {
            report.error = QStringLiteral("%1: the entry \"%2\" is larger than %3 MB; nothing was loaded")
                               .arg(zip_path, f.name, megabytes(kPackEntryLimit));
            return report;
        }
        total += qint64(f.size);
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

    // Everything is unpacked before any slot changes.
    std::array<QByteArray, kSlotCount> data;
    total = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (found[slot].index < 0)
            continue;
        if (!unpack(archive.get(), found[slot], zip_path, &data[slot], &report.error))
            return report;
        total += data[slot].size();
        if (total > kPackTotalLimit) {
            report.error = QStringLiteral("%1: the HUD sheets in it come to more than %2 MB; nothing was loaded")
                               .arg(zip_path, megabytes(kPackTotalLimit));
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
            const QString where = zip_path + QLatin1Char(':') + found[slot].name;
            QString error;
            if (parse_sprite(sprite, data[slot], where, &error) && load_slot_sprite(hud, slot, sprite)) {
                report.loaded << where;
            } else {
                if (error.isEmpty() && (sprite.header.width != slot_info(slot).width ||
                                        sprite.header.height != slot_info(slot).height))
                    error = where + QStringLiteral(" is %1x%2; this sheet must be %3x%4")
                                        .arg(sprite.header.width).arg(sprite.header.height)
                                        .arg(slot_info(slot).width).arg(slot_info(slot).height);
                if (error.isEmpty())
                    error = where + QStringLiteral(": the sprite's first frame cannot be shown");
                report.rejected << error;
                if (on_rejected)
                    on_rejected(error);
            }
        }
        if (slot < kSlotCount - 1)
            progress.setValue(slot + 1);
    }
    return report;
}

} // namespace plexory
