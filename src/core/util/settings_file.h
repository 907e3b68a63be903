#pragma once
// The small per-user settings files (preview.ini, reduction.conf,
// places.ini): KEY=VALUE lines, one setting a line, in the per-user
// configuration folder. Reading is defensive: whatever is missing, damaged
// or unknown leaves the caller's defaults in place.

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace plexory {

// The per-user configuration folder (QStandardPaths::AppConfigLocation).
QString userConfigFolder();

// The settings of the file at `path`: key (trimmed) to value (as written,
// without its line end), a later line winning over an earlier one. Lines
// without '=' or with an empty key are skipped. Empty for a file that is
// missing, not a regular file, unreadable or larger than `maxBytes`.
QHash<QString, QString> readSettingsFile(const QString &path, qint64 maxBytes = 64 * 1024);

// Writes `entries` in their order as KEY=VALUE lines (line breaks removed
// from the values, so a value cannot add a line) through writeFileAtomic,
// making the file's folder first. False with *error set ("<folder>: the
// folder could not be created", or the writer's reason) on failure.
bool writeSettingsFile(const QString &path, const QList<std::pair<QString, QString>> &entries, QString *error);

} // namespace plexory
