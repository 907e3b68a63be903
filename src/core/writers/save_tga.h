#pragma once
// SaveTGA: writes a picture as a 24-bit Truevision TGA file, uncompressed
// (image type 2) or run-length packed (image type 10). The file is an 18-byte
// header followed by the pixels bottom row first, three bytes blue, green,
// red each; nothing follows the pixels.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace plexory {

class Surface;

// Packs 24-bit pixels (three bytes each) into TGA run-length packets, scan
// line by scan line: `pixels` holds whole lines of `width` pixels, and no
// packet covers pixels of two lines. A run of 2 to 128 equal pixels becomes
// 128 + (length - 1) followed by one pixel; anything else goes into raw
// packets of 1 to 128 pixels, (count - 1) followed by the pixels. Bytes after
// the last whole line are ignored; a width below 1 packs nothing.
QByteArray packTgaRle(QByteArrayView pixels, int width);

class SaveTGA {
public:
    // Largest width or height the 16-bit header fields can hold.
    static constexpr int kMaxSide = 65535;

    // The whole TGA file for `image` (any format; read as 24-bit colour).
    // Returns an empty array and sets *error when the picture is too large
    // for the format.
    static QByteArray encode(const QImage &image, bool compress, QString *error = nullptr);

    // Writes the surface's picture to `path`, replacing any file there, with
    // run-length packing when `compress` is set (the export windows pass -1
    // or 0). The file is written under a temporary name and renamed, so a
    // failure leaves an earlier file as it was. Returns false and sets
    // *error to "<path>: <reason>" when the file cannot be written.
    bool SaveTGAinFile(const QString &path, const Surface &surface, bool compress, QString *error = nullptr);
    bool SaveTGAinFile(const QString &path, const QImage &image, bool compress, QString *error = nullptr);
};

} // namespace plexory
