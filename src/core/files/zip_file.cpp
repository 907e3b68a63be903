#include "files/zip_file.h"

#include "files/file_io.h"
#include "files/little_endian.h"

#include <algorithm>
#include <libdeflate.h>
#include <vector>

namespace plexory::files {

namespace {


constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kFlags = 2;
constexpr std::uint16_t kInternalAttributes = 32;

// Sets a field with a 16-bit length to `bytes`; false, leaving the field as
// it was, when they are too many.
bool setField16(std::string_view bytes, std::string &field)
{
    if (bytes.size() > ZipFile::kMaxField16)
        return false;
    field = bytes;
    return true;
}

// The Latin-1 bytes of UTF-8 text: characters beyond Latin-1, and bytes
// that are no UTF-8, become "?".
std::string latin1(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0xC0) == 0x80;
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        if (length == 1)
            out += static_cast<char>(lead);
        else if (length == 2 && lead <= 0xC3)
            out += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += length == 4 ? "??" : "?"; // beyond the BMP: two UTF-16 units, each a "?"
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace

DosDateTime dosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980)
        return {33, 0};
    if (year > 2107)
        return {static_cast<std::uint16_t>(31 + 32 * 12 + 512 * 127),
                static_cast<std::uint16_t>(29 + 32 * 59 + 2048 * 23)};
    DosDateTime out;
    out.date = static_cast<std::uint16_t>(day + 32 * month + 512 * (year - 1980));
    out.time = static_cast<std::uint16_t>(second / 2 + 32 * minute + 2048 * hour);
    return out;
}

DosDateTime dosDateTime(std::time_t moment)
{
    std::tm local{};
    if (!localtime_r(&moment, &local))
        return {33, 0};
    return dosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       std::min(local.tm_sec, 59));
}

std::string zipStoredName(std::string_view path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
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

    bool deflateAll(std::string_view data, std::string *deflated, std::string *error)
    {
        if (!m_compressor) {
            if (error)
                *error = "compression failed (out of memory)";
            return false;
        }
        const std::size_t bound = libdeflate_deflate_compress_bound(m_compressor, data.size());
        if (m_buffer.size() < bound)
            m_buffer.resize(bound);
        const std::size_t produced =
            libdeflate_deflate_compress(m_compressor, data.data(), data.size(), m_buffer.data(), bound);
        // The bound is the worst case, so running out of room is a fault.
        if (produced == 0) {
            if (error)
                *error = "compression failed";
            return false;
        }
        deflated->assign(m_buffer.data(), produced);
        return true;
    }

private:
    libdeflate_compressor *m_compressor;
    std::vector<char> m_buffer;
};

} // namespace

bool zipRawDeflate(std::string_view data, std::string *deflated, std::string *error)
{
    thread_local RawDeflater deflater;
    return deflater.deflateAll(data, deflated, error);
}

bool ZipFile::load(const std::string &path, std::string *error, bool *no_file)
{
    std::string bytes;
    struct stat info {};
    const ReadResult read = readWholeFile(path.c_str(), bytes, &info);
    std::string reason = read.regular ? read.reason : "no such file";
    if (no_file)
        *no_file = !read.regular;
    if (read.ok && loadBytes(bytes, info.st_mtime, latin1(zipStoredName(path)), &reason))
        return true;
    if (error)
        *error = path + ": " + reason;
    return false;
}

bool ZipFile::loadBytes(std::string_view bytes, std::time_t modified, std::string_view storedName,
                        std::string *error)
{
    if (bytes.size() > kMaxField32) {
        if (error)
            *error = "file too large for a zip archive (at most 4 GiB)";
        return false;
    }
    if (storedName.size() > kMaxField16) {
        if (error)
            *error = "name too long for a zip archive";
        return false;
    }
    std::string deflated;
    if (!zipRawDeflate(bytes, &deflated, error))
        return false;
    if (deflated.size() > kMaxField32) {
        if (error)
            *error = "compressed data too large for a zip archive";
        return false;
    }
    m_crc = libdeflate_crc32(0, bytes.data(), bytes.size());
    m_size = static_cast<std::uint32_t>(bytes.size());
    m_data = std::move(deflated);
    m_modified = dosDateTime(modified);
    m_name = storedName;
    return true;
}

bool ZipFile::setStoredName(std::string_view name) { return setField16(name, m_name); }

bool ZipFile::setComment(std::string_view comment) { return setField16(comment, m_comment); }

// Flags to extra field length: the fields the local header and the central
// directory record hold alike, in the same order.
void ZipFile::appendSharedFields(std::string &out) const
{
    appendLE16(out, kFlags);
    appendLE16(out, kMethodDeflate);
    appendLE16(out, m_modified.time);
    appendLE16(out, m_modified.date);
    appendLE32(out, m_crc);
    appendLE32(out, compressedSize());
    appendLE32(out, m_size);
    appendLE16(out, static_cast<std::uint16_t>(m_name.size()));
    appendLE16(out, 0); // extra field length
}

void ZipFile::appendLocal(std::string &out) const
{
    appendLE32(out, kLocalSignature);
    appendLE16(out, kVersion);
    appendSharedFields(out);
    out += m_name;
    out += m_data;
}

void ZipFile::appendCentral(std::string &out, std::uint32_t localOffset) const
{
    appendLE32(out, kCentralSignature);
    appendLE16(out, kVersion); // made by
    appendLE16(out, kVersion); // needed to extract
    appendSharedFields(out);
    appendLE16(out, static_cast<std::uint16_t>(m_comment.size()));
    appendLE16(out, 0); // disk number start
    appendLE16(out, kInternalAttributes);
    appendLE32(out, 0); // external attributes
    appendLE32(out, localOffset);
    out += m_name;
    out += m_comment;
}

} // namespace plexory::files
