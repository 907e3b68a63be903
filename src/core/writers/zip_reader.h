#pragma once
// ZipReader: the entries of a single-disk zip archive, as ZipClass and the
// common zip tools write it, each stored (method 0) or deflated (method 8).
// The archive is read in bounded pieces: opening reads the end record and
// the central directory, unpacking an entry reads its local header and its
// data. Every size and offset is checked against the archive before it is
// used. Zip64 archives and archives split over several disks are refused
// when opened; encrypted entries and other methods when unpacked, so that
// an archive holding one of them still gives its other entries.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QFile;
class QIODevice;

namespace plexory {

// One entry as the central directory lists it.
struct ZipEntryInfo {
    QByteArray rawName;
    // The name as text: UTF-8 when the entry is flagged so or its bytes are
    // valid UTF-8, else code page 437, as zip tools read names.
    QString name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0; // unpacked
    std::uint32_t localOffset = 0;
};

class ZipReader {
public:
    // Largest central directory an archive may have: room for the 65,535
    // entries an archive without zip64 can list, with names of 200 bytes.
    static constexpr qint64 kDirectoryLimit = 16 * 1024 * 1024;

    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens the file at `path` and reads its directory. On failure returns
    // false with the reason in *error (without the path: the caller says
    // which archive it is), and lists no entries.
    bool open(const QString &path, QString *error);
    // The same over a device open for reading and able to seek (a QBuffer in
    // tests). The device must outlive the reader's use of it.
    bool open(QIODevice *device, QString *error);

    const std::vector<ZipEntryInfo> &entries() const { return m_entries; }
    const QByteArray &comment() const { return m_comment; }

    // Unpacks entry `index` into *data, never allocating for an entry whose
    // unpacked size is over `limit` bytes (the compressed data read is at
    // most the limit, an eighth more and 64 bytes). The unpacked bytes must come to the
    // entry's size and CRC-32 exactly. On failure returns false with the
    // reason in *error, leaving *data empty.
    bool read(std::size_t index, qint64 limit, QByteArray *data, QString *error);

private:
    bool readDirectory(QString *error);
    bool readAt(qint64 offset, qint64 size, QByteArray *bytes);
    bool readAt(qint64 offset, qint64 size, char *into);

    std::unique_ptr<QFile> m_file;
    QIODevice *m_device = nullptr;
    qint64 m_size = 0;
    qint64 m_directoryOffset = 0; // where the entries' data must end
    std::vector<ZipEntryInfo> m_entries;
    QByteArray m_comment;
};

} // namespace plexory
