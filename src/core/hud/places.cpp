#include "hud/places.h"

#include "util/file_io.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace plexory {

namespace {

constexpr qint64 kMaxPlacesFile = 64 * 1024;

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
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString places_path(const QString &user_dir)
{
    return QDir(user_dir).filePath(QStringLiteral("places.ini"));
}

Places read_places(const QString &user_dir)
{
    Places places;
    QFile file(places_path(user_dir));
    if (!file.open(QIODevice::ReadOnly))
        return places;
    const QString text = QString::fromUtf8(file.read(kMaxPlacesFile));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals);
        for (const Key &k : kKeys)
            if (key == QLatin1String(k.name))
                places.*k.field = line.mid(equals + 1);
    }
    return places;
}

bool write_places(const QString &user_dir, const Places &places, QString *error)
{
    if (!QDir().mkpath(user_dir)) {
        if (error)
            *error = user_dir + QStringLiteral(": the folder could not be created");
        return false;
    }
    QByteArray text;
    for (const Key &k : kKeys) {
        QString value = places.*k.field;
        value.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        text += QByteArray(k.name) + '=' + value.toUtf8() + '\n';
    }
    return writeFileAtomic(places_path(user_dir), text, error);
}

} // namespace plexory
