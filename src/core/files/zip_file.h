#pragma once
// ZipFile: one entry of a zip archive as ZipClass writes it: the file's
// bytes deflated when it is added, with its CRC-32, sizes and MS-DOS
// modification time, and the stored name and entry comment. Entries carry
// general purpose flags 2, method 8 (deflate), version 20, internal
// attributes 32 and no extra field.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace plexory::files {

// MS-DOS date and time of a local date and time: date = day + 32 * month +
// 512 * (year - 1980), time = second / 2 + 32 * minute + 2048 * hour. Times
// before 1980 are stored as 1 January 1980 00:00:00 and times after 2107
// as 31 December 2107 23:59:58, the limits of the fields.
struct DosDateTime {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};
DosDateTime dosDateTime(int year, int month, int day, int hour, int minute, int second);
// The same of a moment, in local time.
DosDateTime dosDateTime(std::time_t moment);

// The name an added file is stored under by default: the part of `path`
// after its last "\" or "/" (the whole path when it has neither).
std::string zipStoredName(std::string_view path);

// The raw deflate data of `data` (RFC 1951, no zlib header or trailer),
// as the entries of an archive hold it: libdeflate at level 5. Safe to call
// from several threads at once. Returns false and sets *error to the reason
// when compression fails.
bool zipRawDeflate(std::string_view data, std::string *deflated, std::string *error);

class ZipFile {
public:
    static constexpr std::uint32_t kLocalSignature = 0x04034B50;
    static constexpr std::uint32_t kCentralSignature = 0x02014B50;
    static constexpr int kLocalHeaderSize = 30;
    static constexpr int kCentralHeaderSize = 46;
    static constexpr std::uint16_t kMethodStored = 0;
    static constexpr std::uint16_t kMethodDeflate = 8;
    // The largest values the 16- and 32-bit fields hold (in a field of an
    // archive read, the mark of a value kept in a zip64 record instead).
    static constexpr std::uint16_t kMaxField16 = 0xFFFF;
    static constexpr std::uint32_t kMaxField32 = 0xFFFFFFFF;

    // Reads and deflates the file at `path`, taking its modification time
    // and as stored name the file name of the path, one byte per character
    // (Latin-1: characters beyond it become "?"). Returns false and sets
    // *error to "<path>: no such file" when no regular file stands there,
    // or "<path>: <reason>" when it cannot be read, is too large for a zip
    // archive or cannot be compressed; the entry is then unchanged.
    // *no_file, when given, tells whether it failed for want of a file.
    bool load(const std::string &path, std::string *error, bool *no_file = nullptr);
    // Builds the entry from bytes already in memory (as load does after
    // reading the file).
    bool loadBytes(std::string_view bytes, std::time_t modified, std::string_view storedName, std::string *error);

    // Names and comments are stored as the bytes given. Each must stay
    // below 65536 bytes; the setters refuse longer ones and return false.
    bool setStoredName(std::string_view name);
    bool setComment(std::string_view comment);

    const std::string &storedName() const { return m_name; }
    const std::string &comment() const { return m_comment; }
    const std::string &compressedData() const { return m_data; }
    std::uint32_t crc() const { return m_crc; }
    std::uint32_t uncompressedSize() const { return m_size; }
    std::uint32_t compressedSize() const { return static_cast<std::uint32_t>(m_data.size()); }
    DosDateTime modified() const { return m_modified; }

    // Appends the 30-byte local header, the stored name and the compressed
    // data.
    void appendLocal(std::string &out) const;
    // Appends the 46-byte central directory header naming the local header
    // at `localOffset`, the stored name and the entry comment.
    void appendCentral(std::string &out, std::uint32_t localOffset) const;

private:
    void appendSharedFields(std::string &out) const;
    std::string m_name;
    std::string m_comment;
    std::string m_data;
    DosDateTime m_modified;
    std::uint32_t m_crc = 0;
    std::uint32_t m_size = 0;
};

} // namespace plexory::files
