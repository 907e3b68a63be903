#pragma once
// The HUD archive: the installed sprite files packed into one zip file.

#include <QString>
#include <QStringList>

namespace plexory {

struct ZipReport {
    bool ok = false;
    QString path;       // the archive written (or meant to be), see zip_archive_path
    QStringList added;  // full paths, in archive order
    QString error;      // "<path>: <reason>" when the archive was not written
};

// The archive's path for a name as typed: ".zip" is appended when the file
// name has no extension ("hud" -> "hud.zip"; "hud.v2" and "a/b.zip" stay).
QString zip_archive_path(const QString &typed);

// Packs the files of files::archiveFileList that exist (missing ones are passed
// over) into the archive at zip_archive_path(zip_path), each under its bare
// file name, replacing an existing archive only when the new one is
// complete. A device, FIFO or socket of that name is refused.
ZipReport zip_hud(const QString &game_folder, const QString &zip_path);

// The messages of "Zip Files".
inline QString zip_success_message() { return QStringLiteral("Files Zipped Successfully !"); }
inline QString zip_failure_message() { return QStringLiteral("Error: Files Not Zipped Correctly."); }

} // namespace plexory
