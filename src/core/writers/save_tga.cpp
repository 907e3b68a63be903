#include "writers/save_tga.h"

#include "imaging/surface.h"
#include "util/file_io.h"
#include "util/little_endian.h"

#include <cstring>

namespace plexory {

namespace {

constexpr int kHeaderSize = 18;
constexpr int kMaxPacket = 128;

inline bool samePixel(const uchar *a, const uchar *b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Pixels bottom row first, three bytes blue, green, red, no row padding.
QByteArray bottomUpBgr(const QImage &rgb32)
{
    const int w = rgb32.width();
    const int h = rgb32.height();
    QByteArray out(qsizetype(w) * h * 3, Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar *>(out.data());
    for (int y = h - 1; y >= 0; --y) {
        const auto *px = reinterpret_cast<const QRgb *>(rgb32.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = px[x];
            *o++ = static_cast<uchar>(qBlue(c));
            *o++ = static_cast<uchar>(qGreen(c));
            *o++ = static_cast<uchar>(qRed(c));
        }
    }
    return out;
}

} // namespace

QByteArray packTgaRle(QByteArrayView pixels, int width)
{
    QByteArray out;
    if (width < 1)
        return out;
    const qsizetype lineBytes = qsizetype(width) * 3;
    const qsizetype lines = pixels.size() / lineBytes;
    // Every packet adds one byte to at least one pixel: four bytes a pixel
    // at the very worst.
    out.resize(lines * (lineBytes + width));
    auto *o = reinterpret_cast<uchar *>(out.data());
    const auto *src = reinterpret_cast<const uchar *>(pixels.data());

    for (qsizetype line = 0; line < lines; ++line) {
        const uchar *p = src + line * lineBytes;
        int i = 0;
        while (i < width) {
            const uchar *here = p + qsizetype(i) * 3;
            if (i + 1 < width && samePixel(here, here + 3)) {
                int run = 2;
                while (i + run < width && run < kMaxPacket && samePixel(here + qsizetype(run) * 3, here))
                    ++run;
                *o++ = static_cast<uchar>(128 + run - 1);
                std::memcpy(o, here, 3);
                o += 3;
                i += run;
            } else {
                // A raw packet stops before a pixel that starts a run.
                int n = 1;
                while (i + n < width && n < kMaxPacket) {
                    const int j = i + n;
                    if (j + 1 < width && samePixel(p + qsizetype(j) * 3, p + qsizetype(j + 1) * 3))
                        break;
                    ++n;
                }
                *o++ = static_cast<uchar>(n - 1);
                std::memcpy(o, here, qsizetype(n) * 3);
                o += qsizetype(n) * 3;
                i += n;
            }
        }
    }
    out.truncate(reinterpret_cast<char *>(o) - out.data());
    return out;
}

QByteArray SaveTGA::encode(const QImage &image, bool compress, QString *error)
{
    const QImage rgb = toSurfaceFormat(image);
    const int w = rgb.width();
    const int h = rgb.height();
    if (w > kMaxSide || h > kMaxSide) {
        if (error)
            *error = QStringLiteral("picture of %1 x %2 pixels is too large for a TGA file (at most %3 x %3)")
                         .arg(w)
                         .arg(h)
                         .arg(kMaxSide);
        return {};
    }

    QByteArray data = bottomUpBgr(rgb);
    if (compress)
        data = packTgaRle(data, w);

    QByteArray file(kHeaderSize, '\0');
    file[2] = static_cast<char>(compress ? 10 : 2);
    putLE16(file.data() + 12, w);
    putLE16(file.data() + 14, h);
    file[16] = 24;
    file.append(data);
    return file;
}

bool SaveTGA::SaveTGAinFile(const QString &path, const QImage &image, bool compress, QString *error)
{
    QString reason;
    const QByteArray file = encode(image, compress, &reason);
    return writeEncodedFile(path, file, reason, error);
}

bool SaveTGA::SaveTGAinFile(const QString &path, const Surface &surface, bool compress, QString *error)
{
    return SaveTGAinFile(path, surface.Image(), compress, error);
}

} // namespace plexory
