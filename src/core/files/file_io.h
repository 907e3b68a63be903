#pragma once
// Whole-file reads and safe writes over the system's own calls, for the
// parts of the program that run without Qt (plexory-cli's zip); the Qt
// functions of util/file_io.h are these under QString paths. Paths are the
// bytes the system takes; failures give the reason alone, and the caller
// puts the path in front ("<path>: <reason>").

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace plexory::files {

struct ReadResult {
    bool ok = false;
    bool regular = false; // a regular file stands at the path (it may still fail to read)
    std::string reason;   // why not, when !ok
};

namespace detail {
// Opens the file at `path` for reading when it is a regular file; a folder,
// device or pipe is refused without being opened. Returns the descriptor,
// with the file's status in *info, or -1 with *result saying why.
int openRegularFile(const char *path, struct stat *info, ReadResult *result);
// Reads at most `size` bytes into `at`: the count read, 0 at the end, -1
// with the reason on an error.
long readSome(int fd, char *at, std::size_t size, std::string *reason);
void closeFile(int fd);
} // namespace detail

// Reads the whole regular file at `path` into `data` (std::string,
// QByteArray, ...: any buffer with size_type, resize() and data()). A
// folder is refused with "is a folder, not a file", a device or pipe with
// "is not a regular file", both without being opened. `info`, when given,
// receives the file's status (size, modification time). On failure `data`
// may have been changed.
template <typename Buffer>
ReadResult readWholeFile(const char *path, Buffer &data, struct stat *info = nullptr)
{
    using Size = typename Buffer::size_type;
    ReadResult result;
    struct stat status {};
    const int fd = detail::openRegularFile(path, &status, &result);
    if (fd < 0)
        return result;
    // The size the file says it has, then on to its end: it may have grown,
    // and files such as those under /proc say 0.
    std::size_t have = 0;
    data.resize(static_cast<Size>(status.st_size > 0 ? status.st_size : 0));
    for (;;) {
        const std::size_t room = static_cast<std::size_t>(data.size()) - have;
        char more[4096];
        const long n = room > 0 ? detail::readSome(fd, data.data() + have, room, &result.reason)
                                : detail::readSome(fd, more, sizeof more, &result.reason);
        if (n < 0) {
            detail::closeFile(fd);
            return result;
        }
        if (n == 0)
            break;
        if (room == 0) {
            data.resize(static_cast<Size>(have + static_cast<std::size_t>(n)));
            std::copy(more, more + n, data.data() + have);
        }
        have += static_cast<std::size_t>(n);
    }
    detail::closeFile(fd);
    data.resize(static_cast<Size>(have));
    if (info)
        *info = status;
    result.ok = true;
    return result;
}

// Writes `data` to `path` through a temporary file and a rename. On failure
// returns false, sets *reason and leaves any existing file at `path` as it
// was.
// - A device, FIFO, socket or folder at `path` is refused, never replaced.
// - A symbolic link stays: the file it names gets the bytes, through a
//   temporary file beside that file.
// - A replaced file keeps its permission bits; a new one gets 0666 less the
//   umask.
// - The temporary file is named ".plx-" and six random letters or digits;
//   the first write into a folder in a run removes such files there that
//   are older than ten minutes (left by a write that was killed).
bool writeFileAtomic(const std::string &path, std::string_view data, std::string *reason);

// Writes `file`, the whole output of an encoder, with writeFileAtomic. An
// empty `file` stands for an encoder that refused with `encoder_reason`:
// nothing is written, false is returned with that reason.
bool writeEncodedFile(const std::string &path, std::string_view file, std::string_view encoder_reason,
                      std::string *reason);

// Removes the temporary files writeFileAtomic leaves when killed (".plx-"
// and six letters or digits, regular files) older than `older_than_seconds`
// from `folder`. Other files are never touched.
void removeStaleTemporaryFiles(const std::string &folder, int older_than_seconds);

// Whether a file (not a folder, not hidden: its name does not start with a
// dot) stands at the path, following links.
bool regularFileExists(const std::string &path);

// Whether a folder stands at the path, following links.
bool isFolder(const std::string &path);

} // namespace plexory::files
