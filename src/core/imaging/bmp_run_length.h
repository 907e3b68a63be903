#pragma once
// Run-length packed BMP files (compression 1: 8 bits per pixel, compression
// 2: 4 bits per pixel), decoded by the program itself so that every pixel
// of the picture is defined: pixels the file skips (a delta move, an early
// end of line or of the picture) take the colour of palette entry 0, runs
// that reach past the end of a row or of the picture are cut there.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace plexory {

// Whether `head` (the first bytes of a file) begins a BMP with a Windows
// info header and compression 1 or 2.
bool isRunLengthBmp(const QByteArray &head);

// Decodes the bytes of a run-length packed BMP into an 8-bit indexed
// picture with the file's palette (indexes beyond it show black). Refuses,
// giving a null image and the reason in *reason: a file that ends before
// its end-of-picture mark while pixels are still to come, or inside its
// headers or palette (kBmpCutShortReason); a top-down picture; a packing
// that does not match the bits per pixel; a size out of range or beyond
// QImageReader's allocation limit.
QImage decodeRunLengthBmp(const QByteArray &file, QString *reason);

} // namespace plexory
