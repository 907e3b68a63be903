#include "util/file_io.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace plexory {

bool readWholeFile(const QString &path, QByteArray *data, QString *error)
{
    QFileInfo info(path);
    if (info.isDir()) {
        if (error)
            *error = path + QStringLiteral(": is a folder, not a file");
        return false;
    }
    // A device or a pipe could block the open or never end (/dev/zero).
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = path + QStringLiteral(": is not a regular file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        if (error)
            *error = path + QStringLiteral(": a folder stands where the file should be written");
        return false;
    }
    // The temporary file lives in the target's folder so the rename cannot
    // cross file systems. No sync to disk: the rename alone guarantees that
    // readers see the old file or the complete new one, and syncing every
    // file would make a split export of 169 pictures take seconds.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        if (error)
            *error = path + QStringLiteral(": ") + temp.errorString();
        return false;
    }
    if (temp.write(data) != data.size() || !temp.flush()) {
        if (error)
            *error = path + QStringLiteral(": ") + temp.errorString();
        return false;
    }
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
    temp.setPermissions(permissions);
    temp.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        if (error)
            *error = path + QStringLiteral(": ") + QString::fromStdString(ec.message());
        return false; // QTemporaryFile removes the temporary file
    }
    temp.setAutoRemove(false);
    return true;
}

bool writeEncodedFile(const QString &path, const QByteArray &file, const QString &reason, QString *error)
{
    if (file.isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return writeFileAtomic(path, file, error);
}

bool saveImageAtomic(const QImage &image, const QString &path, const char *format, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        if (error)
            *error = path + QStringLiteral(": ") + writer.errorString();
        return false;
    }
    return writeFileAtomic(path, bytes, error);
}

} // namespace plexory
