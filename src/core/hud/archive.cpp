#include "hud/archive.h"

#include "hud/game_folder.h"
#include "hud/slots.h"
#include "writers/zip_class.h"

#include <QFileInfo>

namespace plexory {

namespace {
// Archive order: the twenty 640hud files, then the scopes, the radars, the
// player icons and the voice icon.
constexpr int kArchiveSlots[kSlotCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 18, 19, 22, 23, 20, 21, 24, 25, 26, 27, 28, 29};
} // namespace

QStringList archive_file_list(const QString &game_folder)
{
    QStringList files;
    for (int slot : kArchiveSlots)
        files << slot_file_path(game_folder, slot);
    return files;
}

QString zip_archive_path(const QString &typed)
{
    const QString name = QFileInfo(typed).fileName();
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return typed;
    return typed + QStringLiteral(".zip");
}

ZipReport zip_hud(const QString &game_folder, const QString &zip_path)
{
    ZipReport report;
    report.path = zip_archive_path(zip_path);
    QStringList present;
    for (const QString &path : archive_file_list(game_folder))
        if (regular_file_exists(path))
            present << path;
    ZipClass zip;
    if (!zip.AddFiles(present, &report.error))
        return report;
    report.added = present;
    report.ok = zip.WriteZip(report.path, true, &report.error);
    return report;
}

} // namespace plexory
