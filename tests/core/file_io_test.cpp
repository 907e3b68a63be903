// Safe writing: what stands at the target (devices, pipes, sockets, links),
// the permission bits a file ends up with, temporary names and what is
// left of a write that was killed.

#include "hud/archive.h"
#include "hud/game_folder.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "util/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

using namespace plexory;
using namespace plexory::testing;
namespace fs = std::filesystem;

namespace {

// Uses symlink_status, so a link reports itself as a symlink rather than what it points to; the
// error_code form makes a missing path come back as not_found instead of throwing.
fs::file_type typeAt(const QString &path)
{
    std::error_code ec;
    return fs::symlink_status(QFile::encodeName(path).toStdString(), ec).type();
}

// Follows links and keeps the permission bits plus the setuid, setgid and sticky bits; a path that
// cannot be stat'ed gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Files and folders of `folder`, hidden ones too.
QStringList entries(const QString &folder)
{
    // Sorted by name, so the expected lists below are in that order, with dot names first.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A unix socket bound at `path`; -1 when none could be made.
int bindSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path must keep room for a terminating zero, which the value-initialised address already
    // holds; a name exactly as long as sun_path is therefore refused.
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Binding creates the socket file at `path`, which is what puts a socket where writeFileAtomic
    // is aimed.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Each special target must make writeFileAtomic fail with a message that starts with the path and
// contains the reason, and the type standing at the path must be the same afterwards.
TEST(WriteFileAtomic, RefusesDevicesPipesAndSocketsAndLeavesThemAsTheyAre)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.spr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString socketPath = dir.filePath("s.spr");
    const int socketFd = bindSocket(socketPath);
    ASSERT_GE(socketFd, 0);
    const QString linkToZero = dir.filePath("zero.spr");
    ASSERT_TRUE(QFile::link("/dev/zero", linkToZero));

    // The link to /dev/zero is reported as a device, so links are followed before the target is
    // judged, yet the link itself stays a link.
    const struct {
        QString path;
        fs::file_type type; // what stands there, before and after
        const char *reason;
    } cases[] = {
        {"/dev/null", fs::file_type::character, "is a device, not a file"},
        {fifo, fs::file_type::fifo, "is a named pipe (FIFO), not a file"},
        {socketPath, fs::file_type::socket, "is a socket, not a file"},
        {linkToZero, fs::file_type::symlink, "is a device, not a file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_EQ(typeAt(c.path), c.type);
        QString error;
        EXPECT_FALSE(writeFileAtomic(c.path, "bytes", &error));
        EXPECT_TRUE(error.startsWith(c.path + ": ")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_EQ(typeAt(c.path), c.type);
    }
    EXPECT_EQ(typeAt("/dev/zero"), fs::file_type::character);
    // /dev/null must keep its 0666 bits, so the refused write changed no permissions either.
    EXPECT_EQ(modeOf("/dev/null") & 0777, 0666u);
    ::close(socketFd);
    // Nothing but what the test made is left in the folder.
    EXPECT_EQ(entries(dir.path()), QStringList({"pipe.spr", "s.spr", "zero.spr"}));
}

// Replacing goes to the file a chain of links ends at. The links stay links, the real file keeps
// its 0640 bits, and neither folder keeps a temporary file.
TEST(WriteFileAtomic, WritesThroughSymbolicLinksBesideTheirTarget)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("real");
    QDir(dir.path()).mkpath("game");
    writeFile(dir.filePath("real/640hud1.spr"), "old");
    ::chmod(QFile::encodeName(dir.filePath("real/640hud1.spr")).constData(), 0640);
    // game/640hud1.spr -> game/middle.spr -> ../real/640hud1.spr (relative)
    ASSERT_EQ(::symlink("../real/640hud1.spr", QFile::encodeName(dir.filePath("game/middle.spr")).constData()), 0);
    // A relative link resolves against its own folder: game/640hud1.spr leads to game/middle.spr,
    // then to real/640hud1.spr.
    ASSERT_EQ(::symlink("middle.spr", QFile::encodeName(dir.filePath("game/640hud1.spr")).constData()), 0);
    // A link whose target does not exist yet gets it made.
    ASSERT_EQ(::symlink("../real/new.spr", QFile::encodeName(dir.filePath("game/new.spr")).constData()), 0);

    QString error;
    ASSERT_TRUE(writeFileAtomic(dir.filePath("game/640hud1.spr"), "new", &error)) << error.toStdString();
    ASSERT_TRUE(writeFileAtomic(dir.filePath("game/new.spr"), "made", &error)) << error.toStdString();

    EXPECT_EQ(typeAt(dir.filePath("game/640hud1.spr")), fs::file_type::symlink);
    EXPECT_EQ(typeAt(dir.filePath("game/middle.spr")), fs::file_type::symlink);
    EXPECT_EQ(readFile(dir.filePath("real/640hud1.spr")), "new");
    EXPECT_EQ(modeOf(dir.filePath("real/640hud1.spr")), 0640u);
    EXPECT_EQ(typeAt(dir.filePath("game/new.spr")), fs::file_type::symlink);
    EXPECT_EQ(readFile(dir.filePath("real/new.spr")), "made");
    EXPECT_EQ(entries(dir.filePath("game")), QStringList({"640hud1.spr", "middle.spr", "new.spr"}));
    EXPECT_EQ(entries(dir.filePath("real")), QStringList({"640hud1.spr", "new.spr"}));

    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop.spr", QFile::encodeName(dir.filePath("game/loop.spr")).constData()), 0);
    // A link pointing at itself never reaches a file, so the write must fail and name the link's
    // path.
    EXPECT_FALSE(writeFileAtomic(dir.filePath("game/loop.spr"), "x", &error));
    EXPECT_TRUE(error.startsWith(dir.filePath("game/loop.spr") + ": ")) << error.toStdString();
}

// A replaced file keeps its old bits, here 0604. A new file gets 0666 minus the umask: 022 gives
// 0644, 077 gives 0600 and 002 gives 0664.
TEST(WriteFileAtomic, KeepsPermissionBitsOfReplacedFilesAndGivesNewOnesTheUmasks)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.spr");
    writeFile(kept, "old");
    ::chmod(QFile::encodeName(kept).constData(), 0604);
    QString error;
    ASSERT_TRUE(writeFileAtomic(kept, "new", &error)) << error.toStdString();
    EXPECT_EQ(modeOf(kept), 0604u);

    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        // The old umask is restored before the assertion so that a failure cannot leave the
        // process with a changed mask.
        const mode_t previous = ::umask(mask);
        // Octal with three digits, so mask 022 names the file "new-022.spr".
        const QString fresh = dir.filePath(QStringLiteral("new-%1.spr").arg(mask, 3, 8, QLatin1Char('0')));
        const bool written = writeFileAtomic(fresh, "new", &error);
        ::umask(previous);
        ASSERT_TRUE(written) << error.toStdString();
        EXPECT_EQ(modeOf(fresh), 0666u & ~mask) << fresh.toStdString();
    }
}

TEST(WriteFileAtomic, AnyNameTheFileSystemAllowsWorks)
{
    QTemporaryDir dir;
    // The name is cut to exactly `length` characters; 200 gives 196 'n's plus ".spr", and 255 is
    // tried as well.
    for (int length : {1, 200, 248, 255}) {
        const QString name = QString(length - 4, QLatin1Char('n')) + ".spr";
        const QString path = dir.filePath(name.right(length));
        QString error;
        EXPECT_TRUE(writeFileAtomic(path, "bytes", &error)) << length << ": " << error.toStdString();
        EXPECT_EQ(readFile(path), "bytes");
    }
}

// Only names of the form ".plx-" plus six letters or digits count as temporary files of this
// writer. Of those, only one older than a limit that lies between one and eleven minutes is
// removed.
TEST(WriteFileAtomic, RemovesOnlyOurOwnStaleTemporaryFiles)
{
    QTemporaryDir dir;
    const auto age = [&](const QString &name, int seconds) {
        writeFile(dir.filePath(name), "left by a killed write");
        const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
        // Access and modification times are both set back by `seconds`, so the file looks that
        // old.
        const utimbuf times{when, when};
        ::utime(QFile::encodeName(dir.filePath(name)).constData(), &times);
    };
    age(".plx-Ab12cD", 11 * 60); // ours, stale
    age(".plx-xyz789", 60);      // ours, maybe still being written
    age(".plx-old.spr", 3600);   // not one of our names
    age(".640hud1.spr.AbCdEf", 3600);
    QString error;
    ASSERT_TRUE(writeFileAtomic(dir.filePath("640hud1.spr"), "new", &error)) << error.toStdString();
    // Only ".plx-Ab12cD" is gone: it is eleven minutes old and has the writer's own pattern. The
    // one-minute-old file and the other names stay.
    EXPECT_EQ(entries(dir.path()), QStringList({".640hud1.spr.AbCdEf", ".plx-old.spr", ".plx-xyz789", "640hud1.spr"}));
}

// Reading refuses folders and pipes without opening them (a pipe would
// block), reads past the size a file states (files under /proc state 0)
// and names the path in every failure.
TEST(ReadWholeFile, RefusesFoldersAndPipesAndReadsToTheEnd)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.spr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QByteArray big(70000, 'b');
    writeFile(dir.filePath("big.spr"), big);
    writeFile(dir.filePath("empty.spr"), {});
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    // The first five bytes of the live status file become the expected start, since the rest of
    // its content changes from one read to the next.
    const QByteArray statusStart = status.read(5); // "Name:"

    const struct {
        QString path;
        const char *error; // nullptr: read
        QByteArray start;  // what the bytes read begin with
        qsizetype size;    // -1: any non-empty size
    } cases[] = {
        {dir.filePath("big.spr"), nullptr, big.left(8), big.size()},
        {dir.filePath("empty.spr"), nullptr, {}, 0},
        {QStringLiteral("/proc/self/status"), nullptr, statusStart, -1},
        {dir.path(), "is a folder, not a file", {}, 0},
        {fifo, "is not a regular file", {}, 0},
        {dir.filePath("missing.spr"), "No such file or directory", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Prefilled so that a successful read must replace the buffer; for empty.spr a size of 0
        // shows nothing was appended.
        QByteArray data = "left over";
        QString error;
        const bool read = readWholeFile(c.path, &data, &error);
        if (c.error) {
            EXPECT_FALSE(read);
            // The whole message is checked: the path, ": ", and the reason; for a missing file
            // that reason is the system's error text.
            EXPECT_EQ(error, c.path + ": " + c.error);
            continue;
        }
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_TRUE(data.startsWith(c.start));
        if (c.size >= 0) {
            EXPECT_EQ(data.size(), c.size);
        } else {
            // /proc files state a size of 0, so getting more bytes than the five expected shows
            // the reading went on to the end.
            EXPECT_GT(data.size(), c.start.size());
        }
    }
}

// A file counts as present only when it is a regular file (links followed)
// whose name is not hidden.
TEST(RegularFileExists, OnlyVisibleRegularFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("640hud1.spr"), "x");
    writeFile(dir.filePath(".hidden.spr"), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("640hud1.spr"), dir.filePath("link.spr")));
    // The link points at a file that is never made, so it dangles and must count as absent.
    ASSERT_TRUE(QFile::link(dir.filePath("gone.spr"), dir.filePath("dangling.spr")));
    const struct {
        QString path;
        bool present;
    } cases[] = {
        {dir.filePath("640hud1.spr"), true}, {dir.filePath("link.spr"), true},
        {dir.filePath(".hidden.spr"), false}, {dir.filePath("dangling.spr"), false},
        {dir.path(), false}, {QStringLiteral("/dev/null"), false}, {QString(), false},
    };
    // The empty path is among the cases and must count as absent.
    for (const auto &c : cases)
        EXPECT_EQ(regular_file_exists(c.path), c.present) << c.path.toStdString();
}

// A name without an extension gets ".zip", and no file is left under the bare name. A FIFO target
// is refused with its path and is left as a FIFO.
TEST(ZipHud, NameWithoutExtensionGetsZipAndSpecialTargetsAreRefused)
{
    GameDir g;
    writeFile(g.path("cstrike/sprites/640hud1.spr"), "sheet");
    const ZipReport plain = zip_hud(g.folder, g.path("hud"));
    EXPECT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_EQ(plain.path, g.path("hud.zip"));
    EXPECT_TRUE(QFileInfo(g.path("hud.zip")).isFile());
    EXPECT_FALSE(QFileInfo::exists(g.path("hud")));
    // A name that already has some extension, here ".v2", is kept unchanged.
    EXPECT_EQ(zip_archive_path("a/hud.v2"), "a/hud.v2");

    const QString fifo = g.path("pipe.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const ZipReport refused = zip_hud(g.folder, fifo);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(fifo + ": ")) << refused.error.toStdString();
    EXPECT_EQ(typeAt(fifo), fs::file_type::fifo);
}
