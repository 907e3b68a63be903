/*
 * Helpers behind the fuzz targets: a scratch folder and file writer that hand inputs to code that
 * reads from disk, decoders for 24-bit TGA and PCX files and for zip archives so targets can read
 * back what the writers produced, and a picture comparison on RGB alone. decodeTga cuts its data
 * into packets, each bounded to one scan line, and passes each to unpackTga. decodePcx hands its
 * whole body to unpackPcx, with the plane line length as the boundary runs may not cross. readZip
 * goes from the end record to each central header and its local header, then inflates each entry
 * with zlib. The scratch folder is made once and shared by every writeScratch call for the life of
 * the process.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <zlib.h>

namespace plexory::fuzz {

namespace {

// Little-endian 16-bit read, widened to 32 bits so callers can shift and combine it; the caller
// must keep at + 1 inside the array.
std::uint32_t u16(const QByteArray &b, qsizetype at)
{
    return std::uint8_t(b[at]) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}

// Two u16 reads joined low half first: bytes 01 02 03 04 give 0x04030201.
std::uint32_t u32(const QByteArray &b, qsizetype at)
{
    return u16(b, at) | (u16(b, at + 2) << 16);
}

} // namespace

// The statics are built on the first call only, and later calls return the same path. The
// QTemporaryDir removes the folder when static objects are destroyed at normal exit.
const QString &scratchDir()
{
    // In memory where possible: rewriting a file on every input is slow on
    // a disk file system, which flushes truncated files when they close.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                    : QDir::tempPath();
    // QTemporaryDir replaces the XXXXXX tail with a unique suffix, so separate fuzzing processes
    // get separate folders.
    static QTemporaryDir dir(base + QStringLiteral("/plexory-fuzz-XXXXXX"));
    static const QString path = dir.path();
    // Runs on every call; an invalid folder stops the run here, before any write into it can fail.
    FUZZ_CHECK(dir.isValid());
    return path;
}

QString writeScratch(const QString &name, const QByteArray &data)
{
    // name may hold a subfolder, as config/config.dat does. That subfolder must already exist,
    // because QFile does not create folders.
    const QString path = scratchDir() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncate drops any longer input left under the same name by the previous input.
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(data) == data.size());
    return path;
}

bool unpackTga(const QByteArray &packed, QByteArray *pixels)
{
    // Cleared first, so the output holds only this call's pixels, even when the call returns false
    // partway.
    pixels->clear();
    qsizetype i = 0;
    while (i < packed.size()) {
        const int head = std::uint8_t(packed[i++]);
        // The low seven bits hold the count minus one, so a packet covers 1 to 128 pixels; head
        // 0x83 is a run of 4 copies of one pixel.
        const int count = (head & 0x7F) + 1;
        if (head & 0x80) {
            // A run packet needs exactly one 3-byte pixel after its head.
            if (packed.size() - i < 3)
                return false;
            for (int k = 0; k < count; ++k)
                pixels->append(packed.constData() + i, 3);
            i += 3;
        } else {
            // A raw packet needs count whole pixels: head 0x02 needs 9 bytes.
            if (packed.size() - i < qsizetype(count) * 3)
                return false;
            pixels->append(packed.constData() + i, qsizetype(count) * 3);
            i += qsizetype(count) * 3;
        }
    }
    // Empty input gives true and no pixels.
    return true;
}

bool unpackPcx(const QByteArray &packed, QByteArray *bytes, qsizetype lineLength)
{
    bytes->clear();
    qsizetype i = 0;
    while (i < packed.size()) {
        // Bytes below 192 are literals. A byte of 192 or more holds a count (the byte minus 192,
        // so 0 to 63), and the byte after it is the value repeated.
        const std::uint8_t b = std::uint8_t(packed[i++]);
        if (b < 192) {
            bytes->append(char(b));
            continue;
        }
        if (i >= packed.size())
            return false;
        const qsizetype run = b - 192, at = bytes->size();
        if (run > 0 && at / lineLength != (at + run - 1) / lineLength)
            return false;
        bytes->append(run, packed[i++]);
    }
    return true;
}

QImage decodeTga(const QByteArray &file)
{
    // The fixed header is 18 bytes, so a shorter file cannot hold the fields read below.
    if (file.size() < 18)
        return {};
    const int idLength = std::uint8_t(file[0]);
    const int mapType = std::uint8_t(file[1]);
    const int type = std::uint8_t(file[2]);
    const int w = int(u16(file, 12)), h = int(u16(file, 14));
    const int depth = std::uint8_t(file[16]);
    const int descriptor = std::uint8_t(file[17]);
    // Only type 2 and its run-length form, type 10, are taken, with no colour map, 24 bits and
    // descriptor 0.
    if (mapType != 0 || (type != 2 && type != 10) || depth != 24 || descriptor != 0)
        return {};
    // An image ID of idLength bytes sits between the header and the pixels and is skipped.
    const qsizetype start = 18 + idLength;
    if (start > file.size())
        return {};
    const QByteArray body = file.mid(start);
    const qsizetype lineBytes = qsizetype(w) * 3;
    QByteArray pixels;
    if (type == 2) {
        // Raw data is taken whole; its length is checked only below, so trailing bytes make the
        // file fail.
        pixels = body;
    } else {
        // Packets must not cross scan lines: unpack line by line.
        qsizetype i = 0;
        for (int line = 0; line < h; ++line) {
            qsizetype got = 0;
            while (got < lineBytes) {
                if (i >= body.size())
                    return {};
                const int head = std::uint8_t(body[i]);
                // n is what the packet puts out, in bytes; packetSize is what it reads in: the
                // head plus one pixel for a run, or the head plus n for raw. Head 0x81 gives n 6
                // and packetSize 4; head 0x01 gives n 6 and packetSize 7.
                const qsizetype n = qsizetype((head & 0x7F) + 1) * 3;
                const qsizetype packetSize = (head & 0x80) ? 4 : 1 + n;
                // got + n is checked before unpacking, so no packet spills into the next line. The
                // size check means unpackTga always gets one whole packet.
                if (got + n > lineBytes || body.size() - i < packetSize)
                    return {};
                QByteArray one;
                if (!unpackTga(body.mid(i, packetSize), &one))
                    return {};
                pixels.append(one);
                got += n;
                i += packetSize;
            }
        }
        // Any packet left after the last line makes the file fail. With h 0, any body at all fails
        // here.
        if (i != body.size())
            return {};
    }
    // For type 2 this is the only length check; for type 10 the loop above already ensures it.
    if (pixels.size() != lineBytes * h)
        return {};
    QImage img(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        const auto *s = reinterpret_cast<const std::uint8_t *>(pixels.constData()) + qsizetype(row) * lineBytes;
        // Data is stored bottom row first, so data row 0 lands on the last scan line.
        QRgb *d = reinterpret_cast<QRgb *>(img.scanLine(h - 1 - row));
        for (int x = 0; x < w; ++x)
            d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
    }
    return img;
}

QImage decodePcx(const QByteArray &file)
{
    if (file.size() < 128)
        return {};
    // The file must hold 8 bits per plane and 3 planes, and byte 0 must be 10.
    if (std::uint8_t(file[0]) != 10 || std::uint8_t(file[3]) != 8 || std::uint8_t(file[65]) != 3)
        return {};
    const int encoding = std::uint8_t(file[2]);
    const int xmin = int(u16(file, 4)), ymin = int(u16(file, 6));
    const int xmax = int(u16(file, 8)), ymax = int(u16(file, 10));
    const int b = int(u16(file, 66));
    // The bounds are inclusive: xmin 0 and xmax 4 give width 5. A maximum one less than its
    // minimum gives a size of 0.
    const int w = xmax - xmin + 1, h = ymax - ymin + 1;
    // b is the number of bytes in one plane's line. It must cover the width and be even.
    if (w < 0 || h < 0 || b < w || (b & 1) || (encoding != 0 && encoding != 1))
        return {};
    const QByteArray body = file.mid(128);
    QByteArray planes;
    if (encoding == 0)
        planes = body;
    else if (b == 0 ? !body.isEmpty() : !unpackPcx(body, &planes, b))
        return {};
    // Each scan line holds the red, green and blue planes in turn, b bytes each: b 6 and h 2 need
    // 36 bytes.
    if (planes.size() != qsizetype(b) * 3 * h)
        return {};
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto *red = reinterpret_cast<const std::uint8_t *>(planes.constData()) + qsizetype(y) * b * 3;
        const auto *green = red + b;
        const auto *blue = green + b;
        QRgb *d = reinterpret_cast<QRgb *>(img.scanLine(y));
        // Only the first w bytes of each plane are read; the padding up to b is skipped.
        for (int x = 0; x < w; ++x)
            d[x] = qRgb(red[x], green[x], blue[x]);
    }
    return img;
}

bool readZip(const QByteArray &archive, std::vector<ZipEntry> *entries, QByteArray *comment, QString *why,
             qsizetype commentLength)
{
    entries->clear();
    // The end record is the last 22 bytes before a comment of the length it
    // names.
    qsizetype end = -1;
    // Scans backwards from the last place a 22-byte record fits, no further back than the largest
    // comment of 0xFFFF bytes allows. An archive shorter than 22 bytes skips the loop.
    for (qsizetype at = archive.size() - 22; at >= 0 && at >= archive.size() - 22 - 0xFFFF; --at) {
        // With a known commentLength, only one position is tried.
        if (commentLength >= 0 && at != archive.size() - 22 - commentLength)
            continue;
        // The signature must match, and the comment length stored at offset 20 must reach exactly
        // to the end of the archive.
        if (u32(archive, at) == 0x06054B50 && at + 22 + qsizetype(u16(archive, at + 20)) == archive.size()) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *why = QStringLiteral("no end record");
        return false;
    }
    const std::uint32_t count = u16(archive, end + 8);
    const std::uint32_t dirSize = u32(archive, end + 12);
    const std::uint32_t dirOffset = u32(archive, end + 16);
    // Disk numbers must be 0 and the two entry counts equal, so only single-disk archives pass.
    // The directory must end exactly where the end record starts.
    if (u16(archive, end + 4) != 0 || u16(archive, end + 6) != 0 || u16(archive, end + 10) != count ||
        qsizetype(dirOffset) + dirSize != end) {
        *why = QStringLiteral("end record disagrees with the directory");
        return false;
    }
    *comment = archive.mid(end + 22);
    qsizetype at = dirOffset;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A central header is 46 fixed bytes, followed by its name, extra field and comment.
        if (end - at < 46 || u32(archive, at) != 0x02014B50) {
            *why = QStringLiteral("central header %1 missing").arg(i);
            return false;
        }
        const std::uint32_t method = u16(archive, at + 10);
        const std::uint32_t crc = u32(archive, at + 16);
        const std::uint32_t packedSize = u32(archive, at + 20), size = u32(archive, at + 24);
        const qsizetype nameLength = u16(archive, at + 28), extraLength = u16(archive, at + 30),
                        commentLength = u16(archive, at + 32);
        const std::uint32_t local = u32(archive, at + 42);
        // Only deflate, method 8, is accepted, so stored entries fail.
        if (method != 8 || end - at < 46 + nameLength + extraLength + commentLength) {
            *why = QStringLiteral("central header %1 is malformed").arg(i);
            return false;
        }
        ZipEntry entry;
        entry.name = archive.mid(at + 46, nameLength);
        entry.comment = archive.mid(at + 46 + nameLength + extraLength, commentLength);
        at += 46 + nameLength + extraLength + commentLength;

        // The local header's 30 fixed bytes must lie before the directory. Its method, CRC, sizes
        // and name length must match the central header's.
        if (qsizetype(local) + 30 > dirOffset || u32(archive, local) != 0x04034B50 ||
            u16(archive, local + 8) != method || u32(archive, local + 14) != crc ||
            u32(archive, local + 18) != packedSize || u32(archive, local + 22) != size ||
            qsizetype(u16(archive, local + 26)) != nameLength) {
            *why = QStringLiteral("local header %1 disagrees with the directory").arg(i);
            return false;
        }
        // The local extra field can differ in length from the central one, so its own length, at
        // offset 28, sets where the data starts.
        const qsizetype dataAt = local + 30 + nameLength + qsizetype(u16(archive, local + 28));
        if (archive.mid(local + 30, nameLength) != entry.name || dataAt + qsizetype(packedSize) > dirOffset) {
            *why = QStringLiteral("entry %1 runs into the directory").arg(i);
            return false;
        }
        // The output buffer is sized to the declared size, and avail_out is set to match it, so
        // inflate never writes past the buffer.
        entry.data.resize(qsizetype(size));
        z_stream z{};
        // Negative window bits select raw deflate data with no zlib wrapper, which is how zip
        // stores entries.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            *why = QStringLiteral("zlib");
            return false;
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(archive.constData() + dataAt));
        z.avail_in = packedSize;
        z.next_out = reinterpret_cast<Bytef *>(entry.data.data());
        z.avail_out = size;
        // A spare byte of output room shows data longer than its size field.
        Bytef spare[1];
        int status = inflate(&z, Z_FINISH);
        // Z_BUF_ERROR with no room left means the buffer filled before the stream ended. A spare
        // byte lets inflate show whether more output follows; if it does, total_out exceeds size
        // and the entry fails.
        if (status == Z_BUF_ERROR && z.avail_out == 0) {
            z.next_out = spare;
            z.avail_out = 1;
            status = inflate(&z, Z_FINISH);
        }
        // An entry counts as whole only if its stream ended, it gave exactly size bytes, and it
        // used every one of its packedSize input bytes.
        const bool whole = status == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
        inflateEnd(&z);
        if (!whole) {
            *why = QStringLiteral("entry %1 does not inflate to its size").arg(i);
            return false;
        }
        // The CRC-32 is computed over the inflated data, not the packed bytes.
        if (crc32_z(0, reinterpret_cast<const Bytef *>(entry.data.constData()), z_size_t(entry.data.size())) !=
            crc) {
            *why = QStringLiteral("entry %1 has a wrong CRC-32").arg(i);
            return false;
        }
        entries->push_back(std::move(entry));
    }
    // After the last header, the walk must land exactly on the end record.
    if (at != end) {
        *why = QStringLiteral("directory size disagrees with its headers");
        return false;
    }
    return true;
}

bool sameRgb(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    // Both pictures are converted to one format, so their pixel words compare directly.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        // Masking with 0xFFFFFF drops alpha, so a transparent pixel and an opaque pixel of the
        // same colour match.
        for (int col = 0; col < x.width(); ++col)
            if ((p[col] & 0xFFFFFF) != (q[col] & 0xFFFFFF))
                return false;
    }
    return true;
}

} // namespace plexory::fuzz
