/*
 * Decodes BMP files packed with 8-bit or 4-bit run-length codes into an Indexed8 picture in which
 * every pixel is defined. isRunLengthBmp recognises such a file from its header bytes.
 * decodeRunLengthBmp checks the header, builds a full-size colour table, then walks the two-byte
 * commands. PixelCursor tracks the write position and clamps it, so commands reaching outside the
 * picture are dropped. Pixels that no command reaches keep entry 0.
 */
#include "imaging/bmp_run_length.h"

#include "imaging/bmp_check.h"

#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace plexory {

namespace {

constexpr int kFileHeaderSize = 14;
// Compression codes 1 and 2 of the BMP info header, for 8 and 4 bits per pixel.
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;

// Where the next pixel goes: column x of file row y (file rows run from the
// bottom of the picture up). Pixels outside the picture are dropped.
class PixelCursor {
public:
    // Holds a reference, so the image must outlive the cursor.
    PixelCursor(QImage &image) : m_image(image), m_width(image.width()), m_height(image.height()) {}

    void put(uchar index)
    {
        // File row 0 is the picture's bottom, so row y is scanline height-1-y.
        if (m_x < m_width && m_y < m_height)
            m_image.scanLine(m_height - 1 - m_y)[m_x] = index;
        // Past the row's end the rest of a run is dropped; stop counting so
        // that no run of runs can overflow.
        m_x = std::min(m_x + 1, m_width);
    }
    void endOfLine()
    {
        m_x = 0;
        // Clamping y at the height makes pastTheLastRow true, which ends the decoding loop.
        m_y = std::min(m_y + 1, m_height);
    }
    void move(int dx, int dy)
    {
        // dx and dy come from single bytes (0 to 255), so a move never goes back or down the file.
        m_x = std::min(m_x + dx, m_width);
        m_y = std::min(m_y + dy, m_height);
    }
    // Whether no pixel of the picture is left to be reached.
    bool pastTheEnd() const { return m_y >= m_height || (m_y == m_height - 1 && m_x >= m_width); }
    bool pastTheLastRow() const { return m_y >= m_height; }

private:
    QImage &m_image;
    const int m_width, m_height;
    int m_x = 0, m_y = 0;
};

QString cutShort()
{
    return QLatin1String(kBmpCutShortReason);
}

} // namespace

bool isRunLengthBmp(const QByteArray &head)
{
    // 34 bytes reach the compression field at offsets 30 to 33.
    if (head.size() < 34 || head[0] != 'B' || head[1] != 'M')
        return false;
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    const std::uint32_t headerSize = qFromLittleEndian<std::uint32_t>(h + 14);
    const std::uint32_t compression = qFromLittleEndian<std::uint32_t>(h + 30);
    // A header size of at least 40 rules out the 12-byte OS/2 header, which holds no compression
    // field at offset 30.
    return headerSize >= 40 && (compression == kRunLength8 || compression == kRunLength4);
}

QImage decodeRunLengthBmp(const QByteArray &file, QString *reason)
{
    QString ignored;
    // why refers either to *reason or to a local, so the error paths need no null checks.
    QString &why = reason ? *reason : ignored;
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    if (!isRunLengthBmp(file)) {
        why = QStringLiteral("not a run-length packed BMP file");
        return {};
    }
    // coloursUsed at offsets 46 to 49 needs the full info header; isRunLengthBmp only guarantees
    // 34 bytes.
    if (size < kFileHeaderSize + 40) {
        why = cutShort();
        return {};
    }
    const std::int64_t headerSize = qFromLittleEndian<std::uint32_t>(d + 14);
    const std::int64_t width = qFromLittleEndian<std::int32_t>(d + 18);
    const std::int64_t height = qFromLittleEndian<std::int32_t>(d + 22);
    const int bpp = qFromLittleEndian<std::uint16_t>(d + 28);
    const std::uint32_t compression = qFromLittleEndian<std::uint32_t>(d + 30);
    const std::int64_t coloursUsed = qFromLittleEndian<std::uint32_t>(d + 46);
    const bool eightBits = compression == kRunLength8;

    if ((eightBits && bpp != 8) || (!eightBits && bpp != 4)) {
        why = QStringLiteral("the BMP file's run-length packing does not fit its %1 bits per pixel").arg(bpp);
        return {};
    }
    if (height < 0) {
        why = QStringLiteral("a run-length packed BMP file cannot be stored top-down");
        return {};
    }
    // The allocation limit is in megabytes, and width*height is the byte count at one byte per
    // Indexed8 pixel.
    const std::int64_t limit = std::int64_t(std::max(QImageReader::allocationLimit(), 1)) * 1024 * 1024;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || width * height > limit) {
        why = QStringLiteral("the BMP file's size of %1 by %2 pixels is out of range").arg(width).arg(height);
        return {};
    }

    const std::int64_t maxColours = std::int64_t(1) << bpp;
    // For example, 4 bpp with coloursUsed 20 reads 16 entries; with coloursUsed 0 it also reads
    // 16.
    const std::int64_t colours = coloursUsed == 0 ? maxColours : std::min(coloursUsed, maxColours);
    const std::int64_t paletteStart = kFileHeaderSize + headerSize;
    const std::int64_t paletteEnd = paletteStart + colours * 4;
    const std::int64_t pixelOffset = qFromLittleEndian<std::uint32_t>(d + 10);
    // For example, a 40-byte header with 256 entries ends the palette at 14+40+1024 = 1078.
    const std::int64_t start = std::max(pixelOffset, paletteEnd);
    if (start > size) {
        why = cutShort();
        return {};
    }

    QImage image(int(width), int(height), QImage::Format_Indexed8);
    if (image.isNull()) {
        why = QStringLiteral("there is not enough memory for a picture of %1 by %2 pixels").arg(width).arg(height);
        return {};
    }
    // The table always has 2^bpp entries, so any index in the data has a colour; entries past
    // `colours` stay black.
    QList<QRgb> table(maxColours, qRgb(0, 0, 0));
    for (std::int64_t i = 0; i < colours; ++i) {
        const uchar *e = d + paletteStart + i * 4; // blue, green, red, unused
        table[i] = qRgb(e[2], e[1], e[0]);
    }
    image.setColorTable(table);
    // Pixels that are skipped by moves, or that lie after the end mark, read as entry 0.
    image.fill(0);

    PixelCursor pixels(image);
    qint64 pos = start;
    const auto have = [&](qint64 n) { return size - pos >= n; };
    while (!pixels.pastTheLastRow()) {
        if (!have(2)) {
            if (pixels.pastTheEnd())
                break; // every pixel reached, only the end mark missing
            why = cutShort();
            return {};
        }
        // Each command is two bytes: a count above 0 is a run, and a count of 0 introduces an
        // escape code in value.
        const int count = d[pos], value = d[pos + 1];
        pos += 2;
        if (count > 0) { // a run of one index, or for 4 bits two alternating
            for (int i = 0; i < count; ++i)
                pixels.put(eightBits ? uchar(value) : uchar((i & 1) ? value & 0x0F : value >> 4));
        } else if (value == 0) {
            pixels.endOfLine();
        } else if (value == 1) {
            break; // end of the picture: the rest stays entry 0
        } else if (value == 2) {
            if (!have(2)) {
                why = cutShort();
                return {};
            }
            // The move goes dx columns right and dy file rows up.
            pixels.move(d[pos], d[pos + 1]);
            pos += 2;
        } else { // `value` indexes as they are, padded to a 16-bit boundary
            // For example, 5 four-bit indexes take 3 bytes, and the padding below makes that 4.
            const qint64 bytes = eightBits ? value : (value + 1) / 2;
            if (!have(bytes)) {
                why = cutShort();
                return {};
            }
            for (int i = 0; i < value; ++i) {
                const uchar b = d[pos + (eightBits ? i : i / 2)];
                pixels.put(eightBits ? b : uchar((i & 1) ? b & 0x0F : b >> 4));
            }
            // Clamping at the file size keeps pos in range when the padding byte is missing; the
            // next have() check then catches the end.
            pos = std::min(size, pos + bytes + (bytes & 1));
        }
    }
    // Reached after the last row is passed or at the end mark.
    return image;
}

} // namespace plexory
