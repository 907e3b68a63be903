#pragma once
// The folders and the file the windows remember from one run to the next:
// where the import browser was last, where exports went, which HUD pack was
// loaded last. Kept per user in places.ini in the user's configuration
// folder, one "key=value" line each.

#include <QString>

namespace plexory {

struct Places {
    QString import_folder;  // the import browser's folder
    QString export_folder;  // the last output folder of an export window
    QString zip_file;       // the last HUD pack loaded
    friend bool operator==(const Places &, const Places &) = default;
};

// The user's configuration folder (QStandardPaths::AppConfigLocation).
QString user_places_dir();

// The file the places are kept in: `user_dir` + "/places.ini".
QString places_path(const QString &user_dir);

// The places read from `user_dir`; empty texts for a missing file, missing
// or unknown keys, or a file that cannot be read. Reads at most 64 KiB.
Places read_places(const QString &user_dir);

// Writes every place (creating `user_dir` when missing) through a temporary
// file. Returns false with "<path>: <reason>" in *error.
bool write_places(const QString &user_dir, const Places &places, QString *error = nullptr);

} // namespace plexory
