/*
 * Adapts the Qt-free functions of files/file_io.h to QString paths. Each call turns the path into
 * the system's bytes with nativePath, runs the inner function, and on failure turns its reason
 * text into "<path>: <reason>" through failed. Because failed returns false, callers can write `ok
 * || failed(...)`.
 */
#include "util/file_io.h"

#include "files/file_io.h"

#include <QFile>

namespace plexory {

std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString fromNativePath(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QString fromLocalText(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// Always returns false so it can end an || chain. With a null error only the false remains.
bool failed(const QString &path, std::string_view reason, QString *error)
{
    if (error)
        *error = path + QStringLiteral(": ") + fromLocalText(reason);
    return false;
}

} // namespace

bool readWholeFile(const QString &path, QByteArray *data, QString *error)
{
    const files::ReadResult read = files::readWholeFile(nativePath(path).c_str(), *data);
    // failed runs only when read.ok is false; the inner read fills *data.
    return read.ok || failed(path, read.reason, error);
}

void removeStaleTemporaryFiles(const QString &folder, int older_than_seconds)
{
    files::removeStaleTemporaryFiles(nativePath(folder), older_than_seconds);
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    std::string reason;
    return files::writeFileAtomic(nativePath(path), std::string_view(data.constData(), size_t(data.size())),
                                  &reason) ||
           failed(path, reason, error);
}

bool writeEncodedFile(const QString &path, const QByteArray &file, const QString &reason, QString *error)
{
    // The caller's reason is handed on in the local encoding. The inner writer's own reason comes
    // back in why, and that is the one reported.
    std::string why;
    return files::writeEncodedFile(nativePath(path), std::string_view(file.constData(), size_t(file.size())),
                                   reason.toLocal8Bit().toStdString(), &why) ||
           failed(path, why, error);
}

} // namespace plexory
