/*
 * Opens a zip archive from a path or a device and reads it through bounds-checked reads. open
 * first finds the end record and reads the central directory into m_entries and m_comment,
 * clearing both when anything fails. read then takes one entry by index: it checks the entry's
 * local header against its directory record and keeps the data before m_directoryOffset. It
 * decompresses with libdeflate or copies a stored entry, then checks the CRC-32. Every read is
 * bounded by m_size, taken when the archive is opened, so open must come before read.
 */
#include "writers/zip_reader.h"

#include "files/zip_class.h"
#include "util/little_endian.h"

#include <QFile>
#include <QStringDecoder>
#include <libdeflate.h>

namespace plexory {

using files::ZipClass;
using files::ZipFile;

namespace {

// The end record's comment length is a 16-bit field, so the record lies within the last
// kEndRecordSize + 65535 bytes of the file.
constexpr qint64 kMaxCommentSize = ZipFile::kMaxField16;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr int kZip64LocatorSize = 20;
// A size, offset or count set to all ones marks that its real value lives in zip64 records, which
// this reader refuses.
constexpr std::uint32_t kZip64Marker32 = ZipFile::kMaxField32;
constexpr std::uint16_t kZip64Marker16 = ZipFile::kMaxField16;

// Bits of the general-purpose flag field that the directory and local headers carry.
constexpr std::uint16_t kFlagEncrypted = 1 << 0;
constexpr std::uint16_t kFlagDataDescriptor = 1 << 3; // CRC and sizes follow the data
constexpr std::uint16_t kFlagStrongEncryption = 1 << 6;
constexpr std::uint16_t kFlagUtf8 = 1 << 11;

// Code page 437 from 0x80 on; below it is ASCII.
constexpr char16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

QString entryName(const QByteArray &raw, std::uint16_t flags)
{
    // The name is decoded as UTF-8 first; with the UTF-8 flag set that result is kept even if it
    // has errors. Without the flag, a name that is not valid UTF-8 is read byte by byte as code
    // page 437, and a pure ASCII name comes out the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(raw);
    if ((flags & kFlagUtf8) || !utf8.hasError())
        return name;
    // Every table value fits in one UTF-16 unit, so the name has exactly one character per raw
    // byte.
    name.resize(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<uchar>(raw[i]);
        name[i] = byte < 0x80 ? QChar(byte) : QChar(kCodePage437High[byte - 0x80]);
    }
    return name;
}

// Deleter that lets a unique_ptr free the libdeflate decompressor on every return path of read.
struct DecompressorFree {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

} // namespace

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

bool ZipReader::open(const QString &path, QString *error)
{
    // Earlier state is dropped before the file is opened, so a failed open leaves the reader with
    // no entries.
    m_entries.clear();
    m_comment.clear();
    m_device = nullptr;
    // m_file owns the QFile and outlives this call, because m_device points at it for every later
    // read.
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        *error = m_file->errorString();
        m_file.reset();
        return false;
    }
    return open(m_file.get(), error);
}

bool ZipReader::open(QIODevice *device, QString *error)
{
    m_entries.clear();
    m_comment.clear();
    m_device = device;
    // m_size is fixed here; readAt measures every offset and length against it.
    m_size = device->size();
    if (!readDirectory(error)) {
        m_entries.clear();
        m_comment.clear();
        return false;
    }
    return true;
}

bool ZipReader::readAt(qint64 offset, qint64 size, char *into)
{
    // The size is compared with m_size - offset rather than offset + size, so no sum can overflow;
    // for example, offset 10 with size 5 in a 12-byte file fails because 5 > 2.
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset || !m_device->seek(offset))
        return false;
    return m_device->read(into, size) == size;
}

bool ZipReader::readAt(qint64 offset, qint64 size, QByteArray *bytes)
{
    // The bounds are checked before resize, so a bad size read from a header never allocates a
    // buffer.
    if (offset < 0 || size < 0 || offset > m_size || size > m_size - offset)
        return false;
    bytes->resize(size);
    return readAt(offset, size, bytes->data());
}

bool ZipReader::readDirectory(QString *error)
{
    const int endSize = ZipClass::kEndRecordSize;
    if (m_size < endSize) {
        *error = QStringLiteral("too short to be a zip archive");
        return false;
    }
    // The end record is the last one whose comment reaches exactly to the
    // end of the file (a comment may itself hold the record's signature).
    QByteArray tail;
    // A file shorter than the largest possible tail is read whole.
    const qint64 tailSize = std::min(m_size, endSize + kMaxCommentSize);
    if (!readAt(m_size - tailSize, tailSize, &tail)) {
        *error = m_device->errorString();
        return false;
    }
    qsizetype end = -1;
    // The scan runs backwards from the last place a record fits and takes the first signature
    // whose comment length, read at p + 20, ends the record exactly at the file's end.
    for (qsizetype at = tail.size() - endSize; at >= 0; --at) {
        const char *p = tail.constData() + at;
        if (readLE32(p) == ZipClass::kEndSignature && at + endSize + readLE16(p + 20) == tail.size()) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = QStringLiteral("no end of central directory record: not a zip archive, or cut short");
        return false;
    }
    const char *record = tail.constData() + end;
    // This turns the position within tail into an offset within the file.
    const qint64 endOffset = m_size - tailSize + end;
    const std::uint16_t disk = readLE16(record + 4), directoryDisk = readLE16(record + 6);
    const std::uint16_t countHere = readLE16(record + 8), count = readLE16(record + 10);
    const std::uint32_t directorySize = readLE32(record + 12), directoryOffset = readLE32(record + 16);
    // A zip64 locator sits immediately before the end record, so it can only be found when the
    // tail holds those bytes.
    const bool zip64Locator =
        end >= kZip64LocatorSize && readLE32(tail.constData() + end - kZip64LocatorSize) == kZip64LocatorSignature;
    if (zip64Locator || count == kZip64Marker16 || directorySize == kZip64Marker32 ||
        directoryOffset == kZip64Marker32) {
        *error = QStringLiteral("zip64 archives are not supported");
        return false;
    }
    if (disk != 0 || directoryDisk != 0 || countHere != count) {
        *error = QStringLiteral("archives split over several disks are not supported");
        return false;
    }
    // The directory must end at or before the end record; the sum is taken in 64 bits so it cannot
    // wrap.
    if (qint64(directoryOffset) + directorySize > endOffset) {
        *error = QStringLiteral("the central directory lies outside the file");
        return false;
    }
    // kDirectoryLimit caps how much the directory read below may allocate.
    if (directorySize > kDirectoryLimit) {
        *error = QStringLiteral("the central directory is larger than %1 MB").arg(kDirectoryLimit / (1024 * 1024));
        return false;
    }
    // Every entry needs at least a fixed header, so 10 entries need 10 * kCentralHeaderSize bytes;
    // a larger count is refused before the directory is read.
    if (qint64(count) * ZipFile::kCentralHeaderSize > directorySize) {
        *error = QStringLiteral("the central directory is too small for its %1 entries").arg(count);
        return false;
    }
    QByteArray directory;
    if (!readAt(directoryOffset, directorySize, &directory)) {
        *error = m_device->errorString();
        return false;
    }
    // From here on m_directoryOffset is the upper bound for every local header and every entry's
    // data.
    m_directoryOffset = directoryOffset;
    // The archive comment is whatever follows the end record, up to the end of the file.
    m_comment = tail.mid(end + endSize);

    m_entries.reserve(count);
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const char *h = directory.constData() + at;
        // Records lie back to back; the fixed header and its signature are checked before any of
        // its fields are read.
        if (directory.size() - at < ZipFile::kCentralHeaderSize || readLE32(h) != ZipFile::kCentralSignature) {
            *error = QStringLiteral("central directory entry %1 is missing").arg(i);
            return false;
        }
        // The name, extra and comment lengths sit at bytes 28, 30 and 32 of the fixed header, and
        // the record is that header plus all three.
        const qsizetype nameSize = readLE16(h + 28), extraSize = readLE16(h + 30), commentSize = readLE16(h + 32);
        const qsizetype recordSize = ZipFile::kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (directory.size() - at < recordSize) {
            *error = QStringLiteral("central directory entry %1 runs past the directory").arg(i);
            return false;
        }
        ZipEntryInfo e;
        e.flags = readLE16(h + 8);
        e.method = readLE16(h + 10);
        e.crc = readLE32(h + 16);
        e.compressedSize = readLE32(h + 20);
        e.size = readLE32(h + 24);
        e.localOffset = readLE32(h + 42);
        e.rawName = directory.mid(at + ZipFile::kCentralHeaderSize, nameSize);
        e.name = entryName(e.rawName, e.flags);
        if (e.compressedSize == kZip64Marker32 || e.size == kZip64Marker32 || e.localOffset == kZip64Marker32) {
            *error = QStringLiteral("zip64 archives are not supported");
            return false;
        }
        // Bytes 34 hold the entry's starting disk number, which must be the only disk.
        if (readLE16(h + 34) != 0) {
            *error = QStringLiteral("archives split over several disks are not supported");
            return false;
        }
        // Only the local header and its name are bounded here; the data's end also depends on the
        // local extra length, so read checks it.
        if (qint64(e.localOffset) + ZipFile::kLocalHeaderSize + nameSize > m_directoryOffset) {
            *error = QStringLiteral("the local header of \"%1\" lies outside the file").arg(e.name);
            return false;
        }
        m_entries.push_back(std::move(e));
        at += recordSize;
    }
    // Bytes left after count records mean the directory is longer than its stated entries.
    if (at != directory.size()) {
        *error = QStringLiteral("the central directory holds more than its %1 entries").arg(count);
        return false;
    }
    return true;
}

bool ZipReader::read(std::size_t index, qint64 limit, QByteArray *data, QString *error)
{
    // data is cleared first, so the caller gets an empty array on every failure.
    data->clear();
    if (index >= m_entries.size()) {
        *error = QStringLiteral("no entry %1").arg(index);
        return false;
    }
    const ZipEntryInfo &e = m_entries[index];
    if (e.flags & (kFlagEncrypted | kFlagStrongEncryption)) {
        *error = QStringLiteral("encrypted entries are not supported");
        return false;
    }
    if (e.method != ZipFile::kMethodStored && e.method != ZipFile::kMethodDeflate) {
        *error = QStringLiteral("compression method %1 is not supported").arg(e.method);
        return false;
    }
    // e.size comes from the directory, so this caps what read allocates before it reads anything.
    if (e.size > limit) {
        *error = QStringLiteral("it unpacks to %1 bytes, more than %2").arg(e.size).arg(limit);
        return false;
    }
    // Deflate never needs much more room than the data it packs.
    if (e.compressedSize > limit + limit / 8 + 64 ||
        (e.method == ZipFile::kMethodStored && e.compressedSize != e.size)) {
        *error = QStringLiteral("its compressed size (%1 bytes) does not fit its size (%2 bytes)")
                     .arg(e.compressedSize)
                     .arg(e.size);
        return false;
    }

    char h[ZipFile::kLocalHeaderSize];
    if (!readAt(e.localOffset, sizeof h, h) || readLE32(h) != ZipFile::kLocalSignature) {
        *error = QStringLiteral("its local header is missing");
        return false;
    }
    const qint64 nameSize = readLE16(h + 26), extraSize = readLE16(h + 28);
    const qint64 dataOffset = qint64(e.localOffset) + ZipFile::kLocalHeaderSize + nameSize + extraSize;
    QByteArray localName;
    // With the data-descriptor flag the local CRC and sizes (bytes 14, 18 and 22) need not be
    // filled in, so they are compared only without it.
    const bool sameSizes = (e.flags & kFlagDataDescriptor) ||
                           (readLE32(h + 14) == e.crc && readLE32(h + 18) == e.compressedSize &&
                            readLE32(h + 22) == e.size);
    // The method at byte 8, the name length and the name bytes themselves must all match the
    // directory record.
    if (readLE16(h + 8) != e.method || !sameSizes || nameSize != e.rawName.size() ||
        !readAt(e.localOffset + ZipFile::kLocalHeaderSize, nameSize, &localName) || localName != e.rawName) {
        *error = QStringLiteral("its local header disagrees with the central directory");
        return false;
    }
    // The data must end before the central directory, which bounds every entry's extent.
    if (dataOffset + e.compressedSize > m_directoryOffset) {
        *error = QStringLiteral("its data runs past the end of the entries");
        return false;
    }
    QByteArray packed;
    if (!readAt(dataOffset, e.compressedSize, &packed)) {
        *error = m_device->errorString();
        return false;
    }

    QByteArray unpacked;
    if (e.method == ZipFile::kMethodStored) {
        unpacked = std::move(packed);
    } else {
        std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
        if (!d) {
            *error = QStringLiteral("out of memory");
            return false;
        }
        // Because no actual-size pointer is passed, libdeflate succeeds only when the output
        // exactly fills e.size bytes; too little or too much data gives the second message.
        unpacked.resize(e.size);
        const libdeflate_result r = libdeflate_deflate_decompress(d.get(), packed.constData(), size_t(packed.size()),
                                                                  unpacked.data(), size_t(e.size), nullptr);
        if (r != LIBDEFLATE_SUCCESS) {
            *error = r == LIBDEFLATE_BAD_DATA ? QStringLiteral("its compressed data is damaged")
                                              : QStringLiteral("it does not unpack to its size of %1 bytes").arg(e.size);
            return false;
        }
    }
    // The CRC is checked for stored and deflated entries alike, over the unpacked bytes.
    if (libdeflate_crc32(0, unpacked.constData(), size_t(unpacked.size())) != e.crc) {
        *error = QStringLiteral("its CRC-32 does not match its contents");
        return false;
    }
    *data = std::move(unpacked);
    return true;
}

} // namespace plexory
