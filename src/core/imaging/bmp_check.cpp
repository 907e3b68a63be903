/*
 * Reads and vets picture files, with particular care over BMP headers. check_bmp_header gives a
 * quick plausibility verdict and the picture's size from the fixed 54 header bytes.
 * bmp_pixel_rows_complete works out whether an uncompressed BMP's pixel rows fit inside the file.
 * readPictureFile chains these steps: run-length BMPs go to decodeRunLengthBmp, cut-off
 * uncompressed BMPs are refused, .tga files go to decode_tga, and everything else goes to
 * QImageReader.
 */
#include "imaging/bmp_check.h"

#include "imaging/bmp_run_length.h"
#include "imaging/tga_reader.h"
#include "util/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace plexory {

namespace {

// The 14-byte file header plus the 40-byte info header; every fixed offset below lies inside these
// bytes.
constexpr int kHeadersSize = 54;

// A run-length packed BMP is read whole; none of a sane size comes near this.
constexpr qint64 kMaxRunLengthFileSize = 512ll * 1024 * 1024;

// Little-endian reads at a byte offset; each caller keeps offset plus size within the 54-byte
// buffer.
std::int32_t i32At(const uchar *h, int offset) { return qFromLittleEndian<std::int32_t>(h + offset); }
std::int16_t i16At(const uchar *h, int offset) { return qFromLittleEndian<std::int16_t>(h + offset); }

} // namespace

std::int16_t check_bmp_header(const QString &path, std::int32_t &width, std::int32_t &height,
                              std::int16_t &bits_per_pixel, std::int16_t &compression, QString *error)
{
    // All four outputs are set to -1 up front, so every early return leaves them at -1.
    width = -1;
    height = -1;
    bits_per_pixel = -1;
    compression = -1;

    if (QFileInfo(path).isDir()) {
        if (error)
            *error = path + QStringLiteral(": is a folder, not a file");
        return kBmpUnreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return kBmpUnreadable;
    }
    uchar h[kHeadersSize] = {};
    // Only a read error fails here; a short file leaves the remaining bytes zero, so a 10-byte
    // "BM" file reads a header size of 0 and gives kBmpBadHeader.
    if (file.read(reinterpret_cast<char *>(h), kHeadersSize) < 0) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return kBmpUnreadable;
    }

    if (h[0] != 'B' || h[1] != 'M')
        return kBmpNotBmp;

    const std::int32_t fileSize = i32At(h, 2);
    const std::int32_t pixelOffset = i32At(h, 10);
    const std::int32_t headerSize = i32At(h, 14);
    const std::int32_t w = i32At(h, 18);
    const std::int32_t ht = i32At(h, 22);
    const std::int16_t planes = i16At(h, 26);
    const std::int16_t bpp = i16At(h, 28);
    const std::int32_t comp = i32At(h, 30);
    const std::int32_t imageSize = i32At(h, 34);

    // The compression must fit 16 bits because the output is an int16; the image and file size
    // fields are compared as signed values.
    const bool plausible = pixelOffset >= kHeadersSize && headerSize == 40 && ht > 0 && w > 0 && planes == 1 &&
                           imageSize < fileSize && comp >= INT16_MIN && comp <= INT16_MAX;
    if (!plausible)
        return kBmpBadHeader;

    width = w;
    height = ht;
    bits_per_pixel = bpp;
    // The range check above guarantees the narrowing cast keeps the value.
    compression = static_cast<std::int16_t>(comp);
    return kBmpAccepted;
}

bool bmp_pixel_rows_complete(const QString &path)
{
    QFile file(path);
    // An unreadable file gives true, so the later reader reports its own error.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 fileSize = file.size();
    uchar h[kHeadersSize] = {};
    // At least 18 bytes are needed to read the header size; the rest of the buffer stays zero.
    if (file.read(reinterpret_cast<char *>(h), kHeadersSize) < 18 || h[0] != 'B' || h[1] != 'M')
        return true;

    const std::int64_t headerSize = qFromLittleEndian<std::uint32_t>(h + 14);
    std::int64_t width, height, bpp, comp = 0, colours = 0, masks = 0, entrySize = 4;
    if (headerSize == 12) { // OS/2: 16-bit sizes, three-byte palette entries
        width = qFromLittleEndian<std::uint16_t>(h + 18);
        height = qFromLittleEndian<std::uint16_t>(h + 20);
        bpp = qFromLittleEndian<std::uint16_t>(h + 24);
        entrySize = 3;
    } else if (headerSize >= 40) {
        width = qFromLittleEndian<std::int32_t>(h + 18);
        height = qFromLittleEndian<std::int32_t>(h + 22);
        bpp = qFromLittleEndian<std::uint16_t>(h + 28);
        comp = qFromLittleEndian<std::uint32_t>(h + 30);
        colours = qFromLittleEndian<std::uint32_t>(h + 46);
        // Only a 40-byte header is followed by separate masks: three of 4 bytes for compression 3,
        // four for compression 6.
        if (headerSize == 40)
            masks = comp == 3 ? 12 : comp == 6 ? 16 : 0;
    } else {
        return true;
    }
    // Other codes, such as run-length packing, store no fixed-size rows.
    if (comp != 0 && comp != 3 && comp != 6)
        return true;
    // A negative height is a top-down picture and is allowed; only zero is refused.
    if (width <= 0 || height == 0 || bpp <= 0 || bpp > 32)
        return true;
    // For example, 4 bpp with a colours field of 0 gives 16 palette entries; above 8 bpp no
    // palette is counted.
    if (bpp <= 8)
        colours = colours == 0 ? (std::int64_t(1) << bpp) : colours;
    else
        colours = 0;

    const std::int64_t pixelOffset = qFromLittleEndian<std::uint32_t>(h + 10);
    // For example, a 40-byte header with 8 bpp and 256 colours gives 14+40+0+1024 = 1078, even
    // when the pixel offset says 54.
    const std::int64_t start = std::max(pixelOffset, 14 + headerSize + masks + colours * entrySize);
    // Rows are padded to 4 bytes: 10 pixels at 24 bpp is 240 bits, so (240+31)/32*4 = 32 bytes.
    const std::int64_t rowBytes = (width * bpp + 31) / 32 * 4;
    const std::int64_t rows = height < 0 ? -height : height;
    // Dividing rather than multiplying rows by rowBytes keeps large header values from
    // overflowing.
    return start <= fileSize && rows <= (fileSize - start) / rowBytes;
}

QImage readPictureFile(const QString &path, QString *reason)
{
    {
        // The braces close this file before any other reader opens the path.
        QFile file(path);
        // peek leaves the position at the start, so readAll below still gets the whole file.
        if (file.open(QIODevice::ReadOnly) && isRunLengthBmp(file.peek(kHeadersSize))) {
            if (file.size() > kMaxRunLengthFileSize) {
                if (reason)
                    *reason = QStringLiteral("the BMP file is too large");
                return {};
            }
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                if (reason)
                    *reason = file.errorString();
                return {};
            }
            return decodeRunLengthBmp(bytes, reason);
        }
    }
    // Run-length files never reach this point; the check returns true for them anyway.
    if (!bmp_pixel_rows_complete(path)) {
        if (reason)
            *reason = QLatin1String(kBmpCutShortReason);
        return {};
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0) {
        QByteArray data;
        QString error;
        if (!readWholeFile(path, &data, &error)) {
            if (reason)
                *reason = error.mid(path.size() + 2); // without "<path>: "
            return {};
        }
        return decode_tga(data, reason);
    }
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull() && reason)
        *reason = reader.errorString();
    return picture;
}

} // namespace plexory
