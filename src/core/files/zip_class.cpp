/*
 * Assembles a zip archive from ZipFile entries. AddFile and AddFiles load and compress files and
 * append them to m_entries. archive lays out every local header with its data, then the central
 * directory pointing back at the recorded offsets, then the end record. WriteZip hands those bytes
 * to writeEncodedFile; an archive refused for size limits comes back as an empty string whose
 * reason is reported instead of writing anything.
 */
#include "files/zip_class.h"

#include "files/file_io.h"
#include "files/little_endian.h"
#include "util/parallel.h"

#include <sys/stat.h>

namespace plexory::files {

bool ZipClass::AddFile(const std::string &path, const std::string &name, const std::string &comment,
                       std::string *error)
{
    // The entry is built locally and pushed only after every step succeeds, so a failure leaves
    // m_entries unchanged.
    ZipFile entry;
    if (!entry.load(path, error))
        return false;
    // A name given here replaces the Latin-1 file name load stored, and it is kept as given,
    // without that conversion.
    if (!name.empty() && !entry.setStoredName(name)) {
        if (error)
            *error = path + ": stored name too long for a zip archive";
        return false;
    }
    if (!comment.empty() && !entry.setComment(comment)) {
        if (error)
            *error = path + ": comment too long for a zip archive";
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool ZipClass::AddFiles(const std::vector<std::string> &paths, std::string *error, Missing missing,
                        std::vector<bool> *added)
{
    const std::size_t n = paths.size();
    // Each index has its own entry, error and flag element, so the parallel loads never share one;
    // char is used instead of bool because vector<bool> packs bits that threads would share.
    std::vector<ZipFile> entries(n);
    std::vector<std::string> errors(n);
    std::vector<char> loaded(n, 0);
    std::vector<char> absent(n, 0);
    forEachOnAllCores(n, [&](std::size_t i) {
        bool noFile = false;
        loaded[i] = entries[i].load(paths[i], &errors[i], &noFile);
        absent[i] = noFile && missing == Missing::PassOver;
    });
    // Failures are checked only after all loads finish, in path order, so the message is that of
    // the first failing path and nothing has been added yet.
    for (std::size_t i = 0; i < n; ++i) {
        if (!loaded[i] && !absent[i]) {
            if (error)
                *error = errors[i];
            return false;
        }
    }
    if (added)
        added->assign(n, false);
    // Moving the entries in index order keeps the archive in the order of paths, whichever core
    // finished first.
    for (std::size_t i = 0; i < n; ++i) {
        if (!loaded[i])
            continue;
        m_entries.push_back(std::move(entries[i]));
        if (added)
            (*added)[i] = true;
    }
    return true;
}

std::string ZipClass::archive(std::string *error) const
{
    if (m_entries.size() > ZipFile::kMaxField16) {
        if (error)
            *error = "too many files for a zip archive (at most 65535)";
        return {};
    }
    if (m_comment.size() > ZipFile::kMaxField16) {
        if (error)
            *error = "archive comment too long for a zip archive";
        return {};
    }
    // Each entry adds both headers, its name twice (local and central), its data and its comment,
    // so the reserve below needs only one allocation.
    std::size_t total = kEndRecordSize + m_comment.size();
    for (const ZipFile &e : m_entries)
        total += ZipFile::kLocalHeaderSize + ZipFile::kCentralHeaderSize + 2 * e.storedName().size() +
                 e.compressedData().size() + e.comment().size();
    // Offsets and the directory size are 32-bit fields; only the end record
    // and the archive comment may lie beyond the last representable offset.
    if (total - kEndRecordSize - m_comment.size() > ZipFile::kMaxField32) {
        if (error)
            *error = "archive too large for the zip format (at most 4 GiB)";
        return {};
    }

    std::string out;
    out.reserve(total);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(m_entries.size());
    for (const ZipFile &e : m_entries) {
        // The offset is taken before the local header is appended, so it points at that entry's
        // signature. The cast holds because the size check above keeps everything before the end
        // record within 32 bits.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        e.appendLocal(out);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].appendCentral(out, offsets[i]);
    const auto directorySize = static_cast<std::uint32_t>(out.size() - directoryOffset);

    // The count fits in 16 bits after the first check. It is written twice, as entries on this
    // disk and in total, because the archive is a single disk.
    const auto count = static_cast<std::uint16_t>(m_entries.size());
    appendLE32(out, kEndSignature);
    appendLE16(out, 0); // this disk
    appendLE16(out, 0); // disk with the central directory
    appendLE16(out, count);
    appendLE16(out, count);
    appendLE32(out, directorySize);
    appendLE32(out, directoryOffset);
    appendLE16(out, static_cast<std::uint16_t>(m_comment.size()));
    out += m_comment;
    return out;
}

bool ZipClass::WriteZip(const std::string &path, bool overwrite, std::string *error) const
{
    struct stat status {};
    std::string reason;
    // With overwrite false, anything stat finds at the path refuses the write; stat follows links,
    // so a link to nothing does not count as existing.
    if (!overwrite && ::stat(path.c_str(), &status) == 0) {
        reason = "a file of that name exists";
    } else {
        std::string refused;
        // An archive over the limits gives empty bytes and a reason in refused; writeEncodedFile
        // then writes nothing and returns that reason.
        const std::string bytes = archive(&refused);
        if (writeEncodedFile(path, bytes, refused, &reason))
            return true;
    }
    if (error)
        *error = path + ": " + reason;
    return false;
}

} // namespace plexory::files
