/*
 * Keeps the preview's look and HUD colour as key=value text in preview.ini under the user's
 * folder, going through readSettingsFile and writeSettingsFile. Reading starts from the struct's
 * defaults and replaces a field only when its stored text parses, so one bad value leaves only
 * that field at its default.
 */
#include "preview/preview_settings.h"

#include "util/settings_file.h"

#include <QDir>
#include <QStringList>

namespace plexory {

namespace {

// Accepts exactly three comma-separated integers, each trimmed and within 0 to 255. For example, "
// 255, 176,0" gives (255, 176, 0), while "255,176" fails on the count. *colour is written only
// after every part has passed, so a failure leaves it unchanged.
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
    const QHash<QString, QString> stored = readSettingsFile(preview_settings_path(user_dir));
    if (const auto look = stored.find(QStringLiteral("look")); look != stored.end())
        if (const std::optional<PreviewLook> parsed = parsePreviewLook(look->trimmed()))
            settings.look = *parsed;
    // The result can be ignored because a failed parse leaves the default colour in place.
    if (const auto colour = stored.find(QStringLiteral("hud_colour")); colour != stored.end())
        parseColour(colour->trimmed(), &settings.hud_colour);
    return settings;
}

bool write_preview_settings(const QString &user_dir, const PreviewSettings &settings, QString *error)
{
    const ColourValue c = settings.hud_colour;
    // The colour is written as decimal "R,G,B", the same form that parseColour reads back.
    return writeSettingsFile(preview_settings_path(user_dir),
                             {{QStringLiteral("look"), previewLookName(settings.look)},
                              {QStringLiteral("hud_colour"), QStringLiteral("%1,%2,%3")
                                                                 .arg(valueRed(c))
                                                                 .arg(valueGreen(c))
                                                                 .arg(valueBlue(c))}},
                             error);
}

} // namespace plexory
