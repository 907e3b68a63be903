/*
 * Loads and saves the chosen reduction method and dither strength in a small settings file. Each
 * value keeps its default when its line is missing or does not parse.
 */
#include "hud/reduction_choice.h"

#include "util/settings_file.h"

#include <QDir>

#include <cmath>

namespace plexory {

namespace {

QString choicePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("reduction.conf"));
}

} // namespace

ReductionOptions loadReductionChoice(const QString &folder)
{
    ReductionOptions options;
    // At most 4096 bytes of the file are read.
    const QHash<QString, QString> stored = readSettingsFile(choicePath(folder), 4096);
    if (const auto method = stored.find(QStringLiteral("method")); method != stored.end())
        if (const std::optional<ReductionMethod> parsed = parseReductionMethod(method->trimmed()))
            options.method = *parsed;
    if (const auto dither = stored.find(QStringLiteral("dither")); dither != stored.end()) {
        bool ok = false;
        const float strength = dither->trimmed().toFloat(&ok);
        // NaN, infinity and strengths outside 0 to 1 keep the default: "0.5" is taken, "1.5" is
        // not.
        if (ok && std::isfinite(strength) && strength >= 0.0f && strength <= 1.0f)
            options.dither = strength;
    }
    return options;
}

bool saveReductionChoice(const ReductionOptions &options, const QString &folder, QString *error)
{
    return writeSettingsFile(choicePath(folder),
                             {{QStringLiteral("method"), reductionMethodName(options.method)},
                              {QStringLiteral("dither"), QString::number(options.dither, 'g', 3)}},
                             error);
}

} // namespace plexory
