#include "writers/zip_file.h"

#include "util/file_io.h"
#include "util/little_endian.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>
#include <libdeflate.h>

namespace plexory {

namespace {

constexpr qsizetype kMaxField16 = 0xFFFF;
constexpr qsizetype kMaxField32 = 0xFFFFFFFF;

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kFlags = 2;
constexpr std::uint16_t kInternalAttributes = 32;

// Sets a field with a 16-bit length to the Latin-1 bytes of `text`; false,
// leaving the field as it was, when they are too many.
bool setField16(const QString &text, QByteArray &field)
{
    QByteArray bytes = text.toLatin1();
    if (bytes.size() > kMaxField16)
        return false;
    field = std::move(bytes);
    return true;
}

} // namespace

DosDateTime dosDateTime(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    if (!d.isValid() || d.year() < 1980)
        return {33, 0};
    if (d.year() > 2107)
        return {static_cast<std::uint16_t>(31 + 32 * 12 + 512 * 127),
                static_cast<std::uint16_t>(29 + 32 * 59 + 2048 * 23)};
    DosDateTime out;
    out.date = static_cast<std::uint16_t>(d.day() + 32 * d.month() + 512 * (d.year() - 1980));
    out.time = static_cast<std::uint16_t>(t.second() / 2 + 32 * t.minute() + 2048 * t.hour());
    return out;
}

QString zipStoredName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

namespace {

// libdeflate's level 5: on the HUD's sheets its output is still smaller
// than zlib's at level 6 (zip's default; 64,761 bytes of deflated data for
// the 30 built-in sheets against zip's 65,325), and it takes 13 % less time
// than libdeflate's own level 6.
constexpr int kDeflateLevel = 5;

// A compressor and an output buffer kept for the life of their thread:
// allocating a compressor costs more than compressing a small sheet.
class RawDeflater {
public:
    RawDeflater() : m_compressor(libdeflate_alloc_compressor(kDeflateLevel)) {}
    ~RawDeflater() { libdeflate_free_compressor(m_compressor); }
    RawDeflater(const RawDeflater &) = delete;
    RawDeflater &operator=(const RawDeflater &) = delete;

    bool deflateAll(const QByteArray &data, QByteArray *deflated, QString *error)
    {
        if (!m_compressor) {
            if (error)
                *error = QStringLiteral("compression failed (out of memory)");
            return false;
        }
        const std::size_t size = static_cast<std::size_t>(data.size());
        const std::size_t bound = libdeflate_deflate_compress_bound(m_compressor, size);
        if (m_buffer.size() < bound)
            m_buffer.resize(bound);
        const std::size_t produced =
            libdeflate_deflate_compress(m_compressor, data.constData(), size, m_buffer.data(), bound);
        // The bound is the worst case, so running out of room is a fault.
        if (produced == 0) {
            if (error)
                *error = QStringLiteral("compression failed");
            return false;
        }
        *deflated = QByteArray(m_buffer.data(), static_cast<qsizetype>(produced));
        return true;
    }

private:
    libdeflate_compressor *m_compressor;
    std::vector<char> m_buffer;
};

} // namespace

bool zipRawDeflate(const QByteArray &data, QByteArray *deflated, QString *error)
{
    thread_local RawDeflater deflater;
    return deflater.deflateAll(data, deflated, error);
}

bool ZipFile::load(const QString &path, QString *error)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    QString reason;
    if (!loadBytes(bytes, modified, zipStoredName(path), &reason)) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

bool ZipFile::loadBytes(const QByteArray &bytes, const QDateTime &modified, const QString &storedName,
                        QString *error)
{
    if (bytes.size() > kMaxField32) {
        if (error)
            *error = QStringLiteral("file too large for a zip archive (at most 4 GiB)");
        return false;
    }
    const QByteArray name = storedName.toLatin1();
    if (name.size() > kMaxField16) {
        if (error)
            *error = QStringLiteral("name too long for a zip archive");
        return false;
    }
    QByteArray deflated;
    if (!zipRawDeflate(bytes, &deflated, error))
        return false;
    if (deflated.size() > kMaxField32) {
        if (error)
            *error = QStringLiteral("compressed data too large for a zip archive");
        return false;
    }
    m_crc = libdeflate_crc32(0, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    m_size = static_cast<std::uint32_t>(bytes.size());
    m_data = std::move(deflated);
    m_modified = dosDateTime(modified);
    m_name = name;
    return true;
}

bool ZipFile::setStoredName(const QString &name) { return setField16(name, m_name); }

bool ZipFile::setComment(const QString &comment) { return setField16(comment, m_comment); }

// Flags to extra field length: the fields the local header and the central
// directory record hold alike, in the same order.
void ZipFile::appendSharedFields(QByteArray &out) const
{
    appendLE16(out, kFlags);
    appendLE16(out, kMethodDeflate);
    appendLE16(out, m_modified.time);
    appendLE16(out, m_modified.date);
    appendLE32(out, m_crc);
    appendLE32(out, compressedSize());
    appendLE32(out, m_size);
    appendLE16(out, static_cast<std::uint32_t>(m_name.size()));
    appendLE16(out, 0); // extra field length
}

void ZipFile::appendLocal(QByteArray &out) const
{
    appendLE32(out, kLocalSignature);
    appendLE16(out, kVersion);
    appendSharedFields(out);
    out.append(m_name);
    out.append(m_data);
}

void ZipFile::appendCentral(QByteArray &out, std::uint32_t localOffset) const
{
    appendLE32(out, kCentralSignature);
    appendLE16(out, kVersion); // made by
    appendLE16(out, kVersion); // needed to extract
    appendSharedFields(out);
    appendLE16(out, static_cast<std::uint32_t>(m_comment.size()));
    appendLE16(out, 0); // disk number start
    appendLE16(out, kInternalAttributes);
    appendLE32(out, 0); // external attributes
    appendLE32(out, localOffset);
    out.append(m_name);
    out.append(m_comment);
}

} // namespace plexory
