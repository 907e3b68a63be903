/*
 * Adapts the plain-string HUD archive functions to Qt strings: paths go in through nativePath and
 * come back through fromNativePath, and error text comes back through fromLocalText.
 */
#include "hud/archive.h"

#include "files/hud_archive.h"
#include "util/file_io.h"

namespace plexory {

QString zip_archive_path(const QString &typed)
{
    return fromNativePath(files::zipArchivePath(nativePath(typed)));
}

ZipReport zip_hud(const QString &game_folder, const QString &zip_path)
{
    // The report is copied field by field, so ZipReport keeps the order of the added paths.
    const files::HudArchiveReport plain = files::zipHud(nativePath(game_folder), nativePath(zip_path));
    ZipReport report;
    report.ok = plain.ok;
    report.path = fromNativePath(plain.path);
    for (const std::string &path : plain.added)
        report.added << fromNativePath(path);
    report.error = fromLocalText(plain.error);
    return report;
}

} // namespace plexory
