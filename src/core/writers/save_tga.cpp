#include "writers/save_tga.h"

#include "imaging/surface.h"
#include "util/file_io.h"
#include "util/little_endian.h"

#include <cstring>

namespace plexory {

namespace {

constexpr int kHeaderSize = 18;
constexpr int kMaxPacket = 128;

// Line of pixels stored as three bytes blue, green, red.
struct BgrLine {
    const uchar *p;
    bool same(int i, int j) const
    {
        const uchar *a = p + qsizetype(i) * 3, *b = p + qsizetype(j) * 3;
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    uchar *put(uchar *o, int i, int n) const
    {
        std::memcpy(o, p + qsizetype(i) * 3, qsizetype(n) * 3);
        return o + qsizetype(n) * 3;
    }
};

// Line of RGB32 pixels, written out as blue, green, red.
struct Rgb32Line {
    const QRgb *p;
    bool same(int i, int j) const { return ((p[i] ^ p[j]) & 0x00FFFFFFu) == 0; }
    uchar *put(uchar *o, int i, int n) const
    {
        for (const QRgb *c = p + i, *end = p + i + n; c != end; ++c) {
            *o++ = static_cast<uchar>(qBlue(*c));
            *o++ = static_cast<uchar>(qGreen(*c));
            *o++ = static_cast<uchar>(qRed(*c));
        }
        return o;
    }
};

// Packs one line of `width` pixels into run-length packets at `o` and
// returns the end of what it wrote: at most width * 4 bytes.
template <class Line>
uchar *packLine(const Line &line, int width, uchar *o)
{
    int i = 0;
    while (i < width) {
        if (i + 1 < width && line.same(i, i + 1)) {
            int run = 2;
            while (i + run < width && run < kMaxPacket && line.same(i + run, i))
                ++run;
            *o++ = static_cast<uchar>(128 + run - 1);
            o = line.put(o, i, 1);
            i += run;
        } else {
            // A raw packet stops before a pixel that starts a run.
            int n = 1;
            while (i + n < width && n < kMaxPacket) {
                const int j = i + n;
                if (j + 1 < width && line.same(j, j + 1))
                    break;
                ++n;
            }
            *o++ = static_cast<uchar>(n - 1);
            o = line.put(o, i, n);
            i += n;
        }
    }
    return o;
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
    for (qsizetype line = 0; line < lines; ++line)
        o = packLine(BgrLine{src + line * lineBytes}, width, o);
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

    // One pass from the picture's lines, bottom row first, straight into
    // the file: no intermediate copy of the pixels.
    const qsizetype pixels = qsizetype(w) * h;
    QByteArray file(kHeaderSize + (compress ? pixels * 4 : pixels * 3), Qt::Uninitialized);
    std::memset(file.data(), 0, kHeaderSize);
    file[2] = static_cast<char>(compress ? 10 : 2);
    putLE16(file.data() + 12, w);
    putLE16(file.data() + 14, h);
    file[16] = 24;
    auto *o = reinterpret_cast<uchar *>(file.data()) + kHeaderSize;
    for (int y = h - 1; y >= 0; --y) {
        const Rgb32Line line{reinterpret_cast<const QRgb *>(rgb.constScanLine(y))};
        o = compress ? packLine(line, w, o) : line.put(o, 0, w);
    }
    file.truncate(reinterpret_cast<char *>(o) - file.data());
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
