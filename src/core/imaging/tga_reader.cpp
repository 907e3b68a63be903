/*
 * Decodes a TGA file held in memory into a QImage: the header is checked for a readable type, size
 * and depth, a colour map becomes the colour table, pixelValues gathers the pixel bytes in file
 * order, and the rows are then placed as the descriptor's origin bits say. Colour-mapped pictures
 * come out as Indexed8, 32-bit ones with 8 attribute bits as ARGB32, the rest as RGB32. Each
 * failure gives a null image and, when asked, a reason.
 */
#include "imaging/tga_reader.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace plexory {

namespace {

constexpr int kHeaderSize = 18;

bool fail(QString *reason, const char *text)
{
    if (reason)
        *reason = QString::fromLatin1(text);
    return false;
}

// One stored colour of `bytes` bytes (2, 3 or 4) as a QRgb.
QRgb colourOf(const uchar *p, int bytes, bool alpha)
{
    switch (bytes) {
    case 2: {
        // Five bits a channel, the top bit ignored; five() repeats a channel's top bits into its
        // low ones, so 31 gives 255 and 16 gives 132.
        const int v = p[0] | (p[1] << 8);
        const auto five = [](int c) { return (c << 3) | (c >> 2); };
        return qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
    }
    case 3:
        return qRgb(p[2], p[1], p[0]);
    case 4:
        return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
    // One byte is a grey level, as 8-bit grey pictures store it.
    default:
        return qRgb(p[0], p[0], p[0]);
    }
}

// The pixel values in file order, `bytes` bytes each, unpacked from runs
// when `packed`. False when the data ends early.
bool pixelValues(const QByteArray &data, qsizetype at, qint64 count, int bytes, bool packed, QByteArray *out)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    const qint64 total = count * bytes;
    if (!packed) {
        if (at > size || size - at < total)
            return false;
        *out = data.mid(at, total);
        return true;
    }
    out->resize(total);
    auto *d = reinterpret_cast<uchar *>(out->data());
    qint64 filled = 0;
    while (filled < total) {
        if (at >= size)
            return false;
        const int head = p[at++];
        // The header byte's low seven bits plus one give a count of 1 to 128, and its top bit says
        // whether one value repeats: 0x83 is four copies of the next value, 0x02 three literal
        // values. The count is cut to the pixels still wanted, so a last packet overrunning the
        // picture writes nothing past it.
        const qint64 n = std::min<qint64>((head & 0x7F) + 1, (total - filled) / bytes);
        if (head & 0x80) {
            if (size - at < bytes)
                return false;
            for (qint64 i = 0; i < n; ++i)
                std::memcpy(d + filled + i * bytes, p + at, size_t(bytes));
            at += bytes;
        } else {
            if (size - at < n * bytes)
                return false;
            std::memcpy(d + filled, p + at, size_t(n * bytes));
            at += n * bytes;
        }
        filled += n * bytes;
    }
    return true;
}

} // namespace

QImage decode_tga(const QByteArray &data, QString *reason)
{
    if (data.size() < kHeaderSize) {
        fail(reason, "the TGA header is cut short");
        return {};
    }
    const auto *h = reinterpret_cast<const uchar *>(data.constData());
    const int idLength = h[0];
    const int mapType = h[1];
    const int type = h[2];
    const int mapFirst = qFromLittleEndian<quint16>(h + 3);
    const int mapLength = qFromLittleEndian<quint16>(h + 5);
    const int mapBits = h[7];
    const int width = qFromLittleEndian<quint16>(h + 12);
    const int height = qFromLittleEndian<quint16>(h + 14);
    const int bits = h[16];
    const int descriptor = h[17];
    // Types 9 to 11 are the run-length forms of 1 to 3 (colour-mapped, true colour, grey).
    const bool packed = type >= 9;
    const int kind = packed ? type - 8 : type;

    // Map type 1 is accepted only with a colour-mapped picture, and a colour-mapped picture needs
    // it.
    if (kind < 1 || kind > 3 || (kind == 1) != (mapType == 1)) {
        fail(reason, "not a TGA picture this program reads (colour-mapped, true colour or grey)");
        return {};
    }
    if (width <= 0 || height <= 0 || width > kTgaMaxSide || height > kTgaMaxSide ||
        qint64(width) * height > kTgaMaxPixels) {
        fail(reason, "the TGA picture's size is out of bounds");
        return {};
    }
    const bool depthOk = kind == 1 ? bits == 8 : kind == 3 ? bits == 8 : (bits == 15 || bits == 16 || bits == 24 || bits == 32);
    const bool mapOk = mapType == 0 || mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    // Indices are 8 bits, so the map may not reach past entry 255.
    if (!depthOk || !mapOk || (kind == 1 && (mapLength == 0 || mapFirst + mapLength > 256))) {
        fail(reason, "the TGA picture's colour depth is not one this program reads");
        return {};
    }

    // The ID field after the header is skipped unread.
    qsizetype at = kHeaderSize + idLength;
    const int mapBytes = (mapBits + 7) / 8;
    QList<QRgb> table;
    if (mapType == 1) {
        const qint64 mapSize = qint64(mapLength) * mapBytes;
        if (at > data.size() || data.size() - at < mapSize) {
            fail(reason, "the TGA file ends inside its colour map");
            return {};
        }
        if (kind == 1) {
            // Entries below mapFirst are black; with mapFirst 10 and mapLength 20 the table has 30
            // entries, and indices from 30 up are refused below.
            table.fill(qRgb(0, 0, 0), mapFirst + mapLength);
            for (int i = 0; i < mapLength; ++i)
                table[mapFirst + i] = colourOf(h + at + qsizetype(i) * mapBytes, mapBytes, mapBits == 32);
        }
        at += mapSize;
    }

    // 8 bits take 1 byte, 15 and 16 take 2, 24 take 3, 32 take 4.
    const int bytes = (bits + 7) / 8;
    QByteArray values;
    if (!pixelValues(data, at, qint64(width) * height, bytes, packed, &values)) {
        fail(reason, "the TGA file ends before its last pixel");
        return {};
    }

    // The descriptor's four low bits count attribute bits; only 8 of them in a 32-bit picture make
    // the fourth byte alpha, otherwise it is ignored.
    const bool alpha = bits == 32 && (descriptor & 0x0F) == 8;
    // Without bit 5 the rows are stored bottom up, so the first stored row becomes y = height - 1;
    // bit 4 mirrors each row.
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    QImage image(width, height,
                 kind == 1 ? QImage::Format_Indexed8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (kind == 1)
        image.setColorTable(table);
    const auto *v = reinterpret_cast<const uchar *>(values.constData());
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        const uchar *src = v + qsizetype(row) * width * bytes;
        if (kind == 1) {
            uchar *dst = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const int index = src[x];
                if (index >= table.size()) {
                    fail(reason, "a TGA pixel names a colour its map does not hold");
                    return {};
                }
                dst[rightToLeft ? width - 1 - x : x] = uchar(index);
            }
        } else {
            auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                dst[rightToLeft ? width - 1 - x : x] = colourOf(src + qsizetype(x) * bytes, bytes, alpha);
        }
    }
    return image;
}

} // namespace plexory
