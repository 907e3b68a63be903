#pragma once
// Pictures written through Qt's image writers (BMP, PNG), atomically.

#include <QString>

class QImage;

namespace plexory {

// Encodes `image` in the given Qt format ("bmp", "png") and writes it with
// writeFileAtomic.
bool saveImageAtomic(const QImage &image, const QString &path, const char *format, QString *error);

} // namespace plexory
