#pragma once
// BmpMod: a quick look at the two headers at the start of a Windows BMP file
// (the 14-byte file header and the 40-byte info header), used by the import
// windows to show a picture's size before reading it.

#include <QImage>
#include <QString>
#include <cstdint>

namespace plexory {

enum BmpCheckResult : std::int16_t {
    kBmpAccepted = 0,   // the headers are plausible; the outputs are set
    kBmpNotBmp = 1,     // the file does not begin with "BM"
    kBmpBadHeader = 2,  // "BM", but a header value fails a check
    kBmpUnreadable = -1 // the file could not be opened; *error says why
};

// Reads the first 54 bytes of `path` (a shorter file reads as if padded
// with zero bytes) and checks them: "BM", offset of the pixels >= 54, info
// header size 40, width > 0, height > 0 (top-down pictures are refused),
// one plane, image size field below the file size field (both signed), and
// a compression code that fits 16 bits. Width, height, bits per pixel and
// compression are set only for kBmpAccepted; otherwise all four are -1.
// A file that cannot be opened gives kBmpUnreadable with "<path>: <reason>"
// in *error.
std::int16_t check_bmp_header(const QString &path, std::int32_t &width, std::int32_t &height,
                              std::int16_t &bits_per_pixel, std::int16_t &compression, QString *error = nullptr);

// Qt's BMP reader leaves the rows it cannot read uninitialised, so a picture
// read from a cut-off BMP would carry stray memory. Whether the pixel rows of
// an uncompressed BMP (compression 0, 3 or 6; OS/2 or Windows info header)
// lie wholly inside the file: they start after the headers, colour masks and
// palette, or at the pixel offset when that lies further on. Anything else
// (not a BMP, run-length packed, a header Qt refuses anyway, an unreadable
// file) gives true and is left to the picture reader. Readers of picture
// files refuse a file for which this is false, with kBmpCutShortReason.
bool bmp_pixel_rows_complete(const QString &path);
inline const char *kBmpCutShortReason = "the BMP file ends before its last row of pixels";

// Reads a picture file with Qt's readers (a .tga file with decode_tga),
// refusing a BMP whose pixel rows run past its end (kBmpCutShortReason).
// Run-length packed BMPs are decoded by decodeRunLengthBmp instead, which
// defines every pixel and refuses one cut short the same way. Returns the
// picture in the format the reader gave, or a null image with the reason,
// without the path, in *reason.
QImage readPictureFile(const QString &path, QString *reason);

} // namespace plexory
