/*
 * Writes 24-bit PCX files. The picture is converted to the surface format and split into per-row
 * red, green and blue planes, optionally run-length packed, behind a 128-byte header. For a
 * picture beyond kMaxWidth x kMaxHeight, encode returns an empty array with a reason, and
 * SavePCXinFile passes both to writeEncodedFile so nothing is written.
 */
#include "writers/save_pcx.h"

#include "imaging/surface.h"
#include "util/file_io.h"
#include "util/little_endian.h"

#include <algorithm>

namespace plexory {

namespace {

constexpr int kHeaderSize = 128;
constexpr int kMaxRun = 63;

// Each plane line is padded to an even byte count: width 5 gives 6, width 6 stays 6.
int planeLineLength(int width) { return width + (width & 1); }

// Each row is laid out as its red line, then green, then blue, each planeLineLength bytes long,
// and the padding byte stays 0. A 3 by 2 picture gives 4 * 3 * 2 = 24 bytes.
QByteArray planesOf(const QImage &rgb32)
{
    const int w = rgb32.width();
    const int h = rgb32.height();
    const qsizetype b = planeLineLength(w);
    QByteArray out(b * 3 * h, '\0');
    auto *o = reinterpret_cast<uchar *>(out.data());
    for (int y = 0; y < h; ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        uchar *red = o + qsizetype(y) * b * 3;
        uchar *green = red + b;
        uchar *blue = green + b;
        for (int x = 0; x < w; ++x) {
            const QRgb c = px[x];
            red[x] = static_cast<uchar>(qRed(c));
            green[x] = static_cast<uchar>(qGreen(c));
            blue[x] = static_cast<uchar>(qBlue(c));
        }
    }
    return out;
}

} // namespace

QByteArray packPcxRle(QByteArrayView data, qsizetype lineLength)
{
    const auto *src = reinterpret_cast<const uchar *>(data.data());
    const qsizetype n = data.size();
    // A non-positive line length makes the whole input one line.
    if (lineLength <= 0)
        lineLength = std::max<qsizetype>(n, 1);
    // In the worst case every byte is a lone value of 192 or more, taking two bytes each, so 2n is
    // enough. The array is cut to its real length at the end.
    QByteArray out(n * 2, Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar *>(out.data());
    qsizetype i = 0;
    qsizetype lineEnd = std::min(lineLength, n);
    while (i < n) {
        // Runs never cross a line end; at each boundary the end moves one line further. With line
        // length 6, a run starting at index 4 stops at 6.
        if (i == lineEnd)
            lineEnd = std::min(n, lineEnd + lineLength);
        const uchar v = src[i];
        int run = 1;
        // A run is capped at 63, the most a count byte 192 + run can hold.
        while (i + run < lineEnd && run < kMaxRun && src[i + run] == v)
            ++run;
        // Five bytes of 7 become 197, 7. A lone 200 becomes 193, 200, because a single byte of 192
        // or more would read as a count. A lone 50 stays 50.
        if (run > 1) {
            *o++ = static_cast<uchar>(192 + run);
            *o++ = v;
        } else if (v < 192) {
            *o++ = v;
        } else {
            *o++ = 193;
            *o++ = v;
        }
        i += run;
    }
    out.truncate(reinterpret_cast<char *>(o) - out.data());
    return out;
}

QByteArray SavePCX::planeData(const QImage &image)
{
    return planesOf(toSurfaceFormat(image));
}

QByteArray SavePCX::encode(const QImage &image, bool compress, QString *error)
{
    const QImage rgb = toSurfaceFormat(image);
    const int w = rgb.width();
    const int h = rgb.height();
    if (w > kMaxWidth || h > kMaxHeight) {
        if (error)
            *error = QStringLiteral("picture of %1 x %2 pixels is too large for a PCX file (at most %3 x %4)")
                         .arg(w)
                         .arg(h)
                         .arg(kMaxWidth)
                         .arg(kMaxHeight);
        return {};
    }

    QByteArray data = planesOf(rgb);
    if (compress)
        data = packPcxRle(data, planeLineLength(w));

    QByteArray file(kHeaderSize, '\0');
    char *hd = file.data();
    // Header values: manufacturer 10, version 5, the encoding flag, and 8 bits per plane. The
    // window runs from (1, 1) to (w, h), so xmax - xmin + 1 is w. Resolution is 96 by 96.
    hd[0] = 10;
    hd[1] = 5;
    hd[2] = static_cast<char>(compress ? 1 : 0);
    hd[3] = 8;
    putLE16(hd + 4, 1);
    putLE16(hd + 6, 1);
    putLE16(hd + 8, w);
    putLE16(hd + 10, h);
    putLE16(hd + 12, 96);
    putLE16(hd + 14, 96);
    // Three colour planes, each line planeLineLength bytes long. The palette area and the
    // remaining fields stay zero.
    hd[65] = 3;
    putLE16(hd + 66, planeLineLength(w));
    file.append(data);
    return file;
}

bool SavePCX::SavePCXinFile(const QString &path, const QImage &image, bool compress, QString *error)
{
    QString reason;
    const QByteArray file = encode(image, compress, &reason);
    return writeEncodedFile(path, file, reason, error);
}

// A Surface is saved through the QImage its Image() gives.
bool SavePCX::SavePCXinFile(const QString &path, const Surface &surface, bool compress, QString *error)
{
    return SavePCXinFile(path, surface.Image(), compress, error);
}

} // namespace plexory
