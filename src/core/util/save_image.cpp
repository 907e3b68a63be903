/*
 * Encodes the picture into memory with Qt's writer for the named format, then hands the bytes to
 * writeFileAtomic, so an encoding failure never touches the target file.
 */
#include "util/save_image.h"

#include "util/file_io.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace plexory {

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
