/*
 * Reads and writes KEY=VALUE settings files as UTF-8 text. readSettingsFile gives an empty table
 * for anything it cannot use, so callers keep their defaults. writeSettingsFile creates the
 * folder, then replaces the file in one atomic write.
 */
#include "util/settings_file.h"

#include "util/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace plexory {

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QHash<QString, QString> readSettingsFile(const QString &path, qint64 maxBytes)
{
    QHash<QString, QString> settings;
    const QFileInfo info(path);
    QByteArray data;
    // The size is checked before reading, so an oversized file is never loaded. A read failure
    // with a null error pointer just gives the empty table.
    if (!info.isFile() || info.size() > maxBytes || !readWholeFile(path, &data, nullptr))
        return settings;
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        // Lines are split on '\n' alone, so a CRLF file would otherwise leave '\r' in each value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Only the key is trimmed and the value keeps its spaces. insert replaces, so the last
        // duplicate key wins.
        if (!key.isEmpty())
            settings.insert(key, line.mid(equals + 1));
    }
    return settings;
}

bool writeSettingsFile(const QString &path, const QList<std::pair<QString, QString>> &entries, QString *error)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder + QStringLiteral(": the folder could not be created");
        return false;
    }
    QByteArray text;
    for (const auto &[key, value] : entries) {
        QString line = value;
        // Line breaks are stripped so that a value cannot start a new KEY= line when read back.
        line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        text += key.toUtf8() + '=' + line.toUtf8() + '\n';
    }
    return writeFileAtomic(path, text, error);
}

} // namespace plexory
