/*
 * Reads and writes the remembered places as key=value settings. One table pairs each settings key
 * with a Places member pointer, so reading and writing always cover the same keys.
 */
#include "hud/places.h"

#include "util/settings_file.h"

#include <QDir>

namespace plexory {

namespace {

// The member pointer lets one loop read or set any Places text through its key.
struct Key {
    const char *name;
    QString Places::*field;
};
const Key kKeys[] = {
    {"import_folder", &Places::import_folder},
    {"export_folder", &Places::export_folder},
    {"zip_file", &Places::zip_file},
};

} // namespace

QString user_places_dir()
{
    return userConfigFolder();
}

QString places_path(const QString &user_dir)
{
    return QDir(user_dir).filePath(QStringLiteral("places.ini"));
}

Places read_places(const QString &user_dir)
{
    Places places;
    const QHash<QString, QString> settings = readSettingsFile(places_path(user_dir));
    for (const Key &k : kKeys) {
        // Keys absent from the file leave the member empty; keys the table does not name are
        // ignored.
        const auto found = settings.find(QLatin1String(k.name));
        if (found != settings.end())
            places.*k.field = *found;
    }
    return places;
}

bool write_places(const QString &user_dir, const Places &places, QString *error)
{
    QList<std::pair<QString, QString>> entries;
    for (const Key &k : kKeys)
        entries.append({QLatin1String(k.name), places.*k.field});
    return writeSettingsFile(places_path(user_dir), entries, error);
}

} // namespace plexory
