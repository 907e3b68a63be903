#pragma once
// SavePCX: writes a picture as a 24-bit ZSoft PCX file (version 5, three
// 8-bit planes), uncompressed or run-length packed. The file is a 128-byte
// header followed by one scan line per row, top row first; each scan line is
// the red, green and blue plane lines of B bytes, B being the width rounded
// up to an even number. No 256-colour palette is appended.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace plexory {

class Surface;

// Packs bytes with PCX run-length packing over the whole stream (runs may
// cross plane and scan lines): a run of 2 to 63 equal bytes becomes
// 192 + length then the byte; a single byte below 192 stays as it is; a
// single byte of 192 or more becomes 193 then the byte.
QByteArray packPcxRle(QByteArrayView data);

class SavePCX {
public:
    // Largest width and height the header can describe: the plane line
    // length (width rounded up to even) must fit its 16-bit field too.
    static constexpr int kMaxWidth = 65534;
    static constexpr int kMaxHeight = 65535;

    // The unpacked image data of `image`: H scan lines of three plane lines
    // (red, green, blue) of B bytes; the extra byte of an odd width is 0.
    static QByteArray planeData(const QImage &image);

    // The whole PCX file for `image` (any format; read as 24-bit colour).
    // Returns an empty array and sets *error when the picture is too large
    // for the format.
    static QByteArray encode(const QImage &image, bool compress, QString *error = nullptr);

    // Writes the surface's picture to `path`, replacing any file there, with
    // run-length packing when `compress` is set. Written under a temporary
    // name and renamed; returns false and sets *error to "<path>: <reason>"
    // when the file cannot be written.
    bool SavePCXinFile(const QString &path, const Surface &surface, bool compress, QString *error = nullptr);
    bool SavePCXinFile(const QString &path, const QImage &image, bool compress, QString *error = nullptr);
};

} // namespace plexory
