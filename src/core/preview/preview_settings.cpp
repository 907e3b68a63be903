#include "preview/preview_settings.h"

#include "util/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace plexory {

namespace {

constexpr qint64 kMaxSettingsFile = 64 * 1024;

bool parseColour(const QString &text, ColourValue *colour)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return false;
    }
    *colour = rgbValue(rgb[0], rgb[1], rgb[2]);
    return true;
}

} // namespace

QString preview_settings_path(const QString &user_dir)
{
    return QDir(user_dir).filePath(QStringLiteral("preview.ini"));
}

PreviewSettings read_preview_settings(const QString &user_dir)
{
    PreviewSettings settings;
    const QString path = preview_settings_path(user_dir);
    if (!QFileInfo(path).isFile())
        return settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    const QString text = QString::fromUtf8(file.read(kMaxSettingsFile));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("look")) {
            if (const std::optional<PreviewLook> look = parsePreviewLook(value))
                settings.look = *look;
        } else if (key == QLatin1String("hud_colour")) {
            parseColour(value, &settings.hud_colour);
        }
    }
    return settings;
}

bool write_preview_settings(const QString &user_dir, const PreviewSettings &settings, QString *error)
{
    if (!QDir().mkpath(user_dir)) {
        if (error)
            *error = user_dir + QStringLiteral(": the folder could not be created");
        return false;
    }
    const ColourValue c = settings.hud_colour;
    const QString text = QStringLiteral("look=%1\nhud_colour=%2,%3,%4\n")
                             .arg(previewLookName(settings.look))
                             .arg(valueRed(c))
                             .arg(valueGreen(c))
                             .arg(valueBlue(c));
    return writeFileAtomic(preview_settings_path(user_dir), text.toUtf8(), error);
}

} // namespace plexory
