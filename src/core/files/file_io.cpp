#include "files/file_io.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/random.h>
#include <unistd.h>

namespace plexory::files {

namespace {

std::string systemReason(int error)
{
    return std::strerror(error);
}

} // namespace

namespace detail {

int openRegularFile(const char *path, struct stat *info, ReadResult *result)
{
    if (::stat(path, info) != 0) {
        result->reason = systemReason(errno);
        return -1;
    }
    if (S_ISDIR(info->st_mode)) {
        result->reason = "is a folder, not a file";
        return -1;
    }
    // A device or a pipe could block the open or never end (/dev/zero).
    if (!S_ISREG(info->st_mode)) {
        result->reason = "is not a regular file";
        return -1;
    }
    result->regular = true;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result->reason = systemReason(errno);
        return -1;
    }
    // What was opened is what was looked at (not swapped for a pipe since).
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        result->reason = "is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

long readSome(int fd, char *at, std::size_t size, std::string *reason)
{
    for (;;) {
        const ssize_t n = ::read(fd, at, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR) {
            *reason = systemReason(errno);
            return -1;
        }
    }
}

void closeFile(int fd)
{
    ::close(fd);
}

} // namespace detail

namespace {

// Our temporary files: a fixed short prefix and six random letters, so that
// any target name the file system allows still leaves room for them.
constexpr std::string_view kTempPrefix = ".plx-";
constexpr std::size_t kTempRandomLength = 6;
constexpr int kStaleTempSeconds = 10 * 60;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isOurTempName(std::string_view name)
{
    if (name.size() != kTempPrefix.size() + kTempRandomLength || name.substr(0, kTempPrefix.size()) != kTempPrefix)
        return false;
    for (std::size_t i = kTempPrefix.size(); i < name.size(); ++i)
        if (!isLetterOrDigit(name[i]))
            return false;
    return true;
}

std::string randomTempName()
{
    unsigned char random[kTempRandomLength] = {};
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof random) { // no random source: the clock and the process still differ
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long x = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 20);
        for (unsigned char &r : random) {
            x = x * 6364136223846793005UL + 1442695040888963407UL;
            r = static_cast<unsigned char>(x >> 56);
        }
    }
    std::string name(kTempPrefix);
    for (unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// The folder part of `path` ("." when it has none).
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Follows a chain of symbolic links to the file they finally name (which
// need not exist yet), with that file's status and whether it exists. False
// with the reason when the chain does not end.
bool followLinks(const std::string &path, std::string *resolved, struct stat *status, bool *exists,
                 std::string *reason)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        *exists = ::lstat(current.c_str(), status) == 0;
        if (!*exists || !S_ISLNK(status->st_mode)) {
            *resolved = current;
            return true;
        }
        std::string target(static_cast<std::size_t>(status->st_size > 0 ? status->st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) {
                *reason = systemReason(errno);
                return false;
            }
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        if (!target.empty() && target[0] == '/') {
            current = target;
        } else {
            const std::size_t slash = current.rfind('/');
            current = slash == std::string::npos ? target : current.substr(0, slash + 1) + target;
        }
    }
    *reason = "too many levels of symbolic links";
    return false;
}

// What stands at `path` when it is something a file must not replace.
const char *specialFileKind(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Sweeps each folder once per run.
void sweepFolderOnce(const std::string &folder)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert(folder).second)
            return;
    }
    removeStaleTemporaryFiles(folder, kStaleTempSeconds);
}

bool writeAll(int fd, std::string_view data, std::string *reason)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *reason = systemReason(errno);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

void removeStaleTemporaryFiles(const std::string &folder, int older_than_seconds)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const time_t limit = now.tv_sec - older_than_seconds;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isOurTempName(entry->d_name))
            continue;
        struct stat status {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        const bool older = status.st_mtim.tv_sec < limit ||
                           (status.st_mtim.tv_sec == limit && status.st_mtim.tv_nsec < now.tv_nsec);
        if (older)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool writeFileAtomic(const std::string &path, std::string_view data, std::string *reason)
{
    std::string why;
    const auto fail = [&](std::string text) {
        if (reason)
            *reason = std::move(text);
        return false;
    };
    // A link stays a link: the bytes go to the file it names, beside it.
    std::string target;
    struct stat status {};
    bool exists = false;
    if (!followLinks(path, &target, &status, &exists, &why))
        return fail(why);
    if (exists && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            return fail("a folder stands where the file should be written");
        return fail(std::string("is ") + specialFileKind(status.st_mode) + ", not a file; nothing was written");
    }

    // The temporary file lives in the target's folder so the rename cannot
    // cross file systems. No sync to disk: the rename alone guarantees that
    // readers see the old file or the complete new one, and syncing every
    // file would make a split export of 169 pictures take seconds.
    const std::string folder = folderOf(target);
    sweepFolderOnce(folder);
    std::string temp;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder + (folder.back() == '/' ? "" : "/") + randomTempName();
        // Created with 0666 less the umask, as any new file of the user.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        openError = errno;
        if (fd < 0 && openError != EEXIST)
            break; // not a name clash: no other name will do better
    }
    if (fd < 0)
        return fail(systemReason(openError));
    if (!writeAll(fd, data, &why)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(why);
    }
    if (exists) {
        // Replacing a file: ext4 starts writing the new data out when the
        // rename commits, holding the folder's lock meanwhile, so replacing
        // files one after another in a folder queues behind it. Starting
        // that write here, before the rename, keeps the same order on disk
        // (data before the name) without holding the folder, and lets
        // several files be written at once.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        // A replaced file keeps its permission bits.
        ::fchmod(fd, status.st_mode & 07777);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(systemReason(error));
    }
    // The replaced file is kept open across the rename: its blocks are then
    // freed when it is closed here, not inside the rename, which holds the
    // folder's lock meanwhile (with online discard, freeing waits on the
    // disk), so files replaced in one folder from several threads no longer
    // queue behind each other.
    const int replaced = exists ? ::open(target.c_str(), O_PATH | O_CLOEXEC) : -1;
    const bool renamed = ::rename(temp.c_str(), target.c_str()) == 0;
    const int renameError = errno;
    if (replaced >= 0)
        ::close(replaced);
    if (!renamed) {
        ::unlink(temp.c_str());
        return fail(systemReason(renameError));
    }
    return true;
}

bool writeEncodedFile(const std::string &path, std::string_view file, std::string_view encoder_reason,
                      std::string *reason)
{
    if (file.empty()) {
        if (reason)
            *reason = encoder_reason;
        return false;
    }
    return writeFileAtomic(path, file, reason);
}

bool regularFileExists(const std::string &path)
{
    if (path.empty())
        return false;
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (name < path.size() && path[name] == '.')
        return false;
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isFolder(const std::string &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace plexory::files
