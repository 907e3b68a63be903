#pragma once
// What the subcommands that write pictures share: the .bmp or .png output
// named by its extension.

#include <QImage>
#include <QString>

namespace plexory::cli {

enum class PictureFormat { Other, Bmp, Png };

// The format an output path asks for by its extension, case aside.
PictureFormat outputPictureFormat(const QString &path);

// Writes `image` in the format its path asks for: a .bmp as 24-bit colour, a
// .png as the image is. Returns false with "<path>: <reason>" in *error,
// also for a path of any other extension.
bool writeOutputPicture(const QImage &image, const QString &path, QString *error);

} // namespace plexory::cli
