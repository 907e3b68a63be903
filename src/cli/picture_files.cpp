/*
 * Picks the output format from the path's lower-cased extension and writes through
 * saveImageAtomic. A .bmp is converted to RGB888 first, a .png is saved as given, and any other
 * extension fails with "<path>: not a .bmp or .png file".
 */
#include "cli/picture_files.h"

#include "util/save_image.h"

#include <QFileInfo>

namespace plexory::cli {

PictureFormat outputPictureFormat(const QString &path)
{
    // suffix() is what follows the last dot, so "a.tar.PNG" gives "png" and a path with no dot
    // gives an empty suffix, hence Other.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return PictureFormat::Bmp;
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    return PictureFormat::Other;
}

bool writeOutputPicture(const QImage &image, const QString &path, QString *error)
{
    switch (outputPictureFormat(path)) {
    case PictureFormat::Bmp:
        return saveImageAtomic(image.convertToFormat(QImage::Format_RGB888), path, "bmp", error);
    case PictureFormat::Png:
        return saveImageAtomic(image, path, "png", error);
    case PictureFormat::Other:
        break;
    }
    if (error)
        *error = path + QStringLiteral(": not a .bmp or .png file");
    return false;
}

} // namespace plexory::cli
