#pragma once
// The HUD archive: the installed sprite files packed into one zip file.

#include <QString>
#include <QStringList>

namespace plexory {

struct ZipReport {
    bool ok = false;
    QStringList added;  // full paths, in archive order
    QString error;      // "<path>: <reason>" when the archive was not written
};

// The 30 sprite files in archive order, each under its slot's sub-folder of
// the game folder (present or not).
QStringList archive_file_list(const QString &game_folder);

// Packs the files of archive_file_list that exist (missing ones are passed
// over) into the archive at `zip_path`, each under its bare file name,
// replacing an existing archive only when the new one is complete.
ZipReport zip_hud(const QString &game_folder, const QString &zip_path);

// The messages of "Zip Files".
inline QString zip_success_message() { return QStringLiteral("Files Zipped Successfully !"); }
inline QString zip_failure_message() { return QStringLiteral("Error: Files Not Zipped Correctly."); }

} // namespace plexory
