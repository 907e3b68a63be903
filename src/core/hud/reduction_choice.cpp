#include "hud/reduction_choice.h"

#include "util/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace plexory {

namespace {

QString choicePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("reduction.conf"));
}

} // namespace

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

ReductionOptions loadReductionChoice(const QString &folder)
{
    ReductionOptions options;
    const QString path = choicePath(folder);
    QByteArray data;
    if (QFileInfo(path).size() > 4096 || !readWholeFile(path, &data, nullptr))
        return options;
    const QList<QByteArray> lines = data.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QString key = QString::fromUtf8(line.left(equals)).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key == QLatin1String("method")) {
            if (const std::optional<ReductionMethod> method = parseReductionMethod(value))
                options.method = *method;
        } else if (key == QLatin1String("dither")) {
            bool ok = false;
            const float strength = value.toFloat(&ok);
            if (ok && std::isfinite(strength) && strength >= 0.0f && strength <= 1.0f)
                options.dither = strength;
        }
    }
    return options;
}

bool saveReductionChoice(const ReductionOptions &options, const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder + QStringLiteral(": the folder cannot be created");
        return false;
    }
    const QByteArray text = "method=" + reductionMethodName(options.method).toUtf8() + "\ndither=" +
                            QByteArray::number(options.dither, 'g', 3) + "\n";
    return writeFileAtomic(choicePath(folder), text, error);
}

} // namespace plexory
