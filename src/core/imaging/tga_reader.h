#pragma once
// Reading Truevision TGA files. Qt's own TGA reader takes only files that
// end in the TGA 2.0 footer, which most programs (and our own writer) leave
// out, so the picture reader turns to this one for .tga files.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace plexory {

// Largest width or height read, and largest pixel count.
inline constexpr int kTgaMaxSide = 16384;
inline constexpr qint64 kTgaMaxPixels = qint64(8192) * 8192;

// Decodes a TGA file: colour-mapped (types 1 and 9, 8-bit indexes into a
// map of 15, 16, 24 or 32-bit entries) as an 8-bit picture with its colour
// table; true colour (types 2 and 10; 15, 16, 24 or 32 bits) as RGB32, or
// ARGB32 when the header declares 8 alpha bits; grey (types 3 and 11, 8
// bits) as RGB32. Either row order and right-to-left rows are honoured.
// Every size is checked against the bytes present before it is used; a
// file that is not such a TGA or ends early gives a null image and the
// reason in *reason.
QImage decode_tga(const QByteArray &data, QString *reason);

} // namespace plexory
