/*
 * Collects files as deflated entries in m_entries and lays them out as one zip archive in memory.
 * AddFile and AddFiles load and compress each file through ZipFile, and add nothing when any step
 * fails. archive() first checks the 16-bit and 32-bit limits of the format. It then writes each
 * entry's local header and data in order, noting where each starts, then one central directory
 * record per entry pointing back to those offsets, and last the end record with counts, directory
 * size and offset, and m_comment. WriteZip builds those bytes and passes them on to
 * writeEncodedFile.
 */
#include "writers/zip_class.h"

#include <algorithm>

#include "util/file_io.h"
#include "util/little_endian.h"
#include "util/parallel.h"

#include <QFileInfo>

namespace plexory {

namespace {

constexpr qsizetype kMaxField16 = 0xFFFF;
constexpr qsizetype kMaxField32 = 0xFFFFFFFF;

} // namespace

bool ZipClass::AddFile(const QString &path, const QString &name, const QString &comment, QString *error)
{
    // The stored name and comment are checked only after load has read and deflated the whole
    // file, and the entry is pushed only when every step succeeds, so a failure leaves m_entries
    // as it was.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = path + QStringLiteral(": no such file");
        return false;
    }
    ZipFile entry;
    if (!entry.load(path, error))
        return false;
    if (!name.isEmpty() && !entry.setStoredName(name)) {
        if (error)
            *error = path + QStringLiteral(": stored name too long for a zip archive");
        return false;
    }
    if (!comment.isEmpty() && !entry.setComment(comment)) {
        if (error)
            *error = path + QStringLiteral(": comment too long for a zip archive");
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool ZipClass::AddFiles(const QStringList &paths, QString *error)
{
    const std::size_t n = static_cast<std::size_t>(paths.size());
    // Each index writes only its own slot of entries, errors and loaded, so the threads share no
    // element; loaded is a vector of char rather than of bool, whose packed bits would make
    // neighbouring writes race.
    std::vector<ZipFile> entries(n);
    std::vector<QString> errors(n);
    std::vector<char> loaded(n, 0);
    forEachOnAllCores(n, [&](std::size_t i) {
        const QString &path = paths[static_cast<qsizetype>(i)];
        if (!QFileInfo(path).isFile())
            errors[i] = path + QStringLiteral(": no such file");
        else
            loaded[i] = entries[i].load(path, &errors[i]);
    });
    // The error reported is that of the first failing path in list order, whichever thread failed
    // first, and on any failure no entry of the list is added.
    for (std::size_t i = 0; i < n; ++i) {
        if (!loaded[i]) {
            if (error)
                *error = errors[i];
            return false;
        }
    }
    for (ZipFile &e : entries)
        m_entries.push_back(std::move(e));
    return true;
}

QByteArray ZipClass::archive(QString *error) const
{
    // The end record holds the entry count in 16-bit fields, so 65536 entries or more are refused
    // before anything is built.
    if (m_entries.size() > static_cast<std::size_t>(kMaxField16)) {
        if (error)
            *error = QStringLiteral("too many files for a zip archive (at most 65535)");
        return {};
    }
    if (m_comment.size() > kMaxField16) {
        if (error)
            *error = QStringLiteral("archive comment too long for a zip archive");
        return {};
    }
    qsizetype total = kEndRecordSize + m_comment.size();
    // Each entry's stored name counts twice, once after its local header and once after its
    // central record; for a 10-byte name and 100 deflated bytes this adds kLocalHeaderSize +
    // kCentralHeaderSize + 20 + 100.
    for (const ZipFile &e : m_entries)
        total += ZipFile::kLocalHeaderSize + ZipFile::kCentralHeaderSize + 2 * e.storedName().size() +
                 e.compressedData().size() + e.comment().size();
    // Offsets and the directory size are 32-bit fields; only the end record
    // and the archive comment may lie beyond the last representable offset.
    if (total - kEndRecordSize - m_comment.size() > kMaxField32) {
        if (error)
            *error = QStringLiteral("archive too large for the zip format (at most 4 GiB)");
        return {};
    }

    QByteArray out;
    out.reserve(total);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(m_entries.size());
    for (const ZipFile &e : m_entries) {
        // The offset is taken before appending, so it is where this entry's local signature
        // starts; the size check above keeps every such offset within 32 bits.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        e.appendLocal(out);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    // Central records follow in the same order as the local entries, so offsets[i] belongs to
    // m_entries[i].
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].appendCentral(out, offsets[i]);
    const auto directorySize = static_cast<std::uint32_t>(out.size() - directoryOffset);

    // The check at the top keeps count within 16 bits; it is written twice, once as the entries on
    // this disk and once as the total.
    const auto count = static_cast<std::uint32_t>(m_entries.size());
    appendLE32(out, kEndSignature);
    appendLE16(out, 0); // this disk
    appendLE16(out, 0); // disk with the central directory
    appendLE16(out, count);
    appendLE16(out, count);
    appendLE32(out, directorySize);
    appendLE32(out, directoryOffset);
    appendLE16(out, static_cast<std::uint32_t>(m_comment.size()));
    out.append(m_comment);
    return out;
}

bool ZipClass::WriteZip(const QString &path, bool overwrite, QString *error) const
{
    // The existence check comes before the archive is built, so a refused path costs no work;
    // otherwise any reason from archive() goes to writeEncodedFile along with its bytes.
    if (!overwrite && QFileInfo::exists(path)) {
        if (error)
            *error = path + QStringLiteral(": a file of that name exists");
        return false;
    }
    QString reason;
    const QByteArray bytes = archive(&reason);
    return writeEncodedFile(path, bytes, reason, error);
}

} // namespace plexory
