#pragma once
// ZipClass: collects files (each read and deflated when added) and writes
// them as one single-disk zip archive: the local headers with the data in
// the order added, the central directory, then the end record and the
// archive comment. Paths are the bytes the system takes.

#include "files/zip_file.h"

#include <string>
#include <vector>

namespace plexory::files {

class ZipClass {
public:
    static constexpr std::uint32_t kEndSignature = 0x06054B50;
    static constexpr int kEndRecordSize = 22;

    // Number of entries added so far.
    int FileCount() const { return static_cast<int>(m_entries.size()); }

    // The archive comment (empty unless set). Longer than 65535 bytes it
    // makes WriteZip fail.
    void setComment(std::string comment) { m_comment = std::move(comment); }
    const std::string &Comment() const { return m_comment; }

    // Adds the file at `path`, stored as `name` (empty: the file name of the
    // path, see ZipFile::load) with entry comment `comment` (empty: none).
    // The file is read, checksummed and compressed now; later changes to it
    // do not reach the archive. Returns false, adding nothing, when no file
    // is at the path ("<path>: no such file") or it cannot be read or
    // compressed ("<path>: <reason>"), with the message in *error.
    bool AddFile(const std::string &path, const std::string &name = {}, const std::string &comment = {},
                 std::string *error = nullptr);

    // Adds the files at `paths` in their order as AddFile(path) would, each
    // under its bare file name, reading and compressing them on all cores.
    // When any cannot be added, adds none of them and returns false with
    // the first failure's message in *error. With Missing::PassOver, paths
    // at which no file stands are passed over instead. With `added` given,
    // (*added)[i] tells whether paths[i] was added.
    enum class Missing { Fail, PassOver };
    bool AddFiles(const std::vector<std::string> &paths, std::string *error = nullptr,
                  Missing missing = Missing::Fail, std::vector<bool> *added = nullptr);

    // The whole archive as bytes. Returns an empty string and sets *error
    // when it would exceed the limits of the format (65535 entries, 4 GiB).
    std::string archive(std::string *error = nullptr) const;

    // Writes the archive to `path`. When a file exists there and
    // `overwrite` is false, returns false and leaves it alone. Otherwise the
    // archive is written under a temporary name and renamed over the path,
    // so an earlier archive is only replaced by a complete one. Returns
    // false with "<path>: <reason>" in *error when writing fails.
    bool WriteZip(const std::string &path, bool overwrite, std::string *error = nullptr) const;

    const std::vector<ZipFile> &entries() const { return m_entries; }

private:
    std::vector<ZipFile> m_entries;
    std::string m_comment;
};

} // namespace plexory::files
