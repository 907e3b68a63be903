#pragma once
// SavePCX: writes a picture as a 24-bit ZSoft PCX file (version 5, three
// 8-bit planes), uncompressed or run-length packed. The file is a 128-byte
// header followed by one scan line per row, top row first; each scan line is
// the red, green and blue plane lines of B bytes, B being the width rounded
// up to an even number; packed, every plane line is packed on its own. No
// 256-colour palette is appended.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace plexory {

class Surface;

// Packs bytes with PCX run-length packing, line by line: `data` is a
// sequence of lines of `lineLength` bytes (the last may be shorter), and no
// run reaches from one line into the next, as readers of PCX files expect
// of each plane line. A run of 2 to 63 equal bytes becomes 192 + length then
// the byte; a single byte below 192 stays as it is; a single byte of 192 or
// more becomes 193 then the byte.
// A lineLength of 0 or less packs `data` as one line.
QByteArray packPcxRle(QByteArrayView data, qsizetype lineLength);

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
