// Writes that fail must lose nothing: building the HUD, zipping it,
// exporting patterns and storing config.dat, each into a folder that cannot take the files (read
// only, a full disk, or a folder standing where a file goes). Every old file
// must stay byte for byte, no temporary file may be left behind, and each
// failure must be reported with its path.

#include "hud/archive.h"
#include "hud/catalogue.h"
#include "hud/export.h"
#include "hud/game_folder.h"
#include "hud/hud_io.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

using namespace plexory;
using plexory::testing::writeFile;

namespace {

enum class Fault { ReadOnly, DiskFull, FolderInPlace };
enum class Operation { Build, Zip, Export, Config };

// Every file and folder under `root` with its bytes ("<folder>" for folders).
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString key = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            files.insert(key, "<folder>");
            continue;
        }
        QFile f(path);
        files.insert(key, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// The folder the operation writes into. Mounts a small tmpfs on it when the
// fault needs one (as root only) and unmounts it when it goes.
class Zone {
public:
    explicit Zone(const QString &path) : m_path(path) { QDir().mkpath(path); }
    ~Zone()
    {
        makeWritable();
#ifdef __linux__
        if (m_mounted)
            umount2(qPrintable(m_path), MNT_DETACH);
#endif
    }
    const QString &path() const { return m_path; }

    // Empty string on success, else why not.
    QString mountTmpfs(const char *size)
    {
#ifdef __linux__
        if (geteuid() != 0)
            return QStringLiteral("mounting a tmpfs needs root");
        const QByteArray options = QByteArray("size=") + size;
        if (mount("tmpfs", qPrintable(m_path), "tmpfs", 0, options.constData()) != 0)
            return QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        m_mounted = true;
        return {};
#else
        Q_UNUSED(size);
        return QStringLiteral("tmpfs mounts need Linux");
#endif
    }

    QString remountReadOnly()
    {
#ifdef __linux__
        if (mount(nullptr, qPrintable(m_path), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return QStringLiteral("cannot remount read-only: ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
#else
        return QStringLiteral("remounting needs Linux");
#endif
    }

    // Takes the write bit from every folder in the zone.
    void makeReadOnly() { setFolderModes(0555); }
    void makeWritable() { setFolderModes(0755); }

    // Writes a filler file until the file system refuses more.
    QString fill()
    {
        const QByteArray path = QFile::encodeName(m_path + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return QStringLiteral("cannot create the filler file");
        const QByteArray chunk(4096, 'f');
        int error = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), static_cast<size_t>(chunk.size()));
            if (n <= 0) {
                error = errno;
                break;
            }
        }
        ::close(fd);
        return error == ENOSPC ? QString() : QStringLiteral("the filler stopped without a full disk");
    }

private:
    void setFolderModes(mode_t mode)
    {
        if (!m_readOnlyByMode && mode == 0755)
            return;
        m_readOnlyByMode = mode != 0755;
        QStringList folders{m_path};
        QDirIterator it(m_path, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        for (const QString &f : folders)
            ::chmod(QFile::encodeName(f).constData(), mode);
    }

    QString m_path;
    bool m_mounted = false;
    bool m_readOnlyByMode = false;
};

struct Outcome {
    bool ok = true;
    QStringList failures;
};

// Sets up one operation: its old files (or folders in their place) in the
// zone, and how to run it.
class Scenario {
public:
    Scenario(Operation op, const QString &scratch) : m_op(op), m_scratch(scratch) {}

    // The files the operation writes, inside `zone`.
    QStringList targets(const QString &zone) const
    {
        QStringList paths;
        switch (m_op) {
        case Operation::Build:
            for (int slot = 0; slot < kSlotCount; ++slot)
                paths << slot_file_path(zone + QLatin1Char('/'), slot);
            break;
        case Operation::Zip:
            paths << zone + QStringLiteral("/hud.zip");
            break;
        case Operation::Export:
            for (int slot = 0; slot < kSlotCount; ++slot)
                paths << pattern_output_path(zone, slot_info(slot).file, ExportFormat::Tga);
            break;
        case Operation::Config:
            // Beside the program while that folder is writable, else in the
            // user's folder (here inside the zone too).
            paths << settings(zone).config_path();
            break;
        }
        return paths;
    }

    // Old files, or folders (each holding a file) where the files go.
    void prepare(const QString &zone, bool foldersInPlace) const
    {
        QDir(zone).mkpath(QStringLiteral("cstrike/sprites"));
        QDir(zone).mkpath(QStringLiteral("valve/sprites"));
        if (m_op != Operation::Build) {
            QDir(zone + QStringLiteral("/cstrike")).removeRecursively();
            QDir(zone + QStringLiteral("/valve")).removeRecursively();
        }
        if (m_op == Operation::Config) {
            ASSERT_TRUE(QDir(zone).mkpath(QStringLiteral("user")));
            writeFile(zone + QStringLiteral("/user/config.dat"), "old user folder\r\n");
        }
        for (const QString &path : targets(zone)) {
            if (foldersInPlace) {
                ASSERT_TRUE(QDir().mkpath(path));
                writeFile(path + QStringLiteral("/keep"), "inside");
            } else {
                writeFile(path, "old " + QFile::encodeName(QFileInfo(path).fileName()));
            }
        }
    }

    Outcome run(const QString &zone)
    {
        Outcome o;
        switch (m_op) {
        case Operation::Build: {
            // Every slot changed: a build then tries every file, even those
            // it cannot read.
            m_hud.changed.fill(true);
            const BuildReport r = build_all(m_hud, zone + QLatin1Char('/'));
            o.ok = r.ok();
            o.failures = r.failures;
            break;
        }
        case Operation::Zip: {
            const QString game = m_scratch + QStringLiteral("/game/");
            QDir().mkpath(game + QStringLiteral("cstrike/sprites"));
            QDir().mkpath(game + QStringLiteral("valve/sprites"));
            EXPECT_TRUE(build_all(m_hud, game).ok());
            const ZipReport r = zip_hud(game, zone + QStringLiteral("/hud.zip"));
            o.ok = r.ok;
            if (!r.error.isEmpty())
                o.failures << r.error;
            break;
        }
        case Operation::Export: {
            PatternExportOptions options;
            options.format = ExportFormat::Tga;
            options.if_exists = IfExists::Overwrite;
            QList<int> all;
            for (int slot = 0; slot < kSlotCount; ++slot)
                all << slot;
            const ExportReport r = export_patterns(m_hud, all, zone, options);
            o.ok = r.ok();
            o.failures = r.failures;
            break;
        }
        case Operation::Config: {
            QString error;
            o.ok = settings(zone).write_config(QStringLiteral("/games/hl/"), &error);
            if (!error.isEmpty())
                o.failures << error;
            break;
        }
        }
        return o;
    }

private:
    static Settings settings(const QString &zone) { return Settings(zone, zone + QStringLiteral("/user")); }

    Operation m_op;
    QString m_scratch;
    HudModel m_hud;
};

struct Case {
    Operation op;
    Fault fault;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    const char *ops[] = {"Build", "Zip", "Export", "Config"};
    const char *faults[] = {"ReadOnlyFolder", "FullDisk", "FolderInPlace"};
    return std::string(ops[int(info.param.op)]) + "_" + faults[int(info.param.fault)];
}

class FailedWrites : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(FailedWrites, LeaveOldFilesAndReportEachPath)
{
    const Case c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    Zone zone(scratch.filePath(QStringLiteral("zone")));
    Scenario scenario(c.op, scratch.path());
    const bool asRoot = geteuid() == 0;

    if (c.fault == Fault::DiskFull || (c.fault == Fault::ReadOnly && asRoot)) {
        // Root writes through permission bits, so its read-only folder is a
        // read-only mount.
        const QString why = zone.mountTmpfs(c.fault == Fault::DiskFull ? "256k" : "1m");
        if (!why.isEmpty())
            GTEST_SKIP() << "no tmpfs for this fault: " << why.toStdString();
    }
    scenario.prepare(zone.path(), c.fault == Fault::FolderInPlace);
    if (HasFatalFailure())
        return;
    if (c.fault == Fault::ReadOnly) {
        if (asRoot) {
            const QString why = zone.remountReadOnly();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        } else {
            zone.makeReadOnly();
        }
        // Probe: the fault is only real when nothing can be created.
        QFile probe(zone.path() + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "the read-only folder can be written anyway";
        }
    }
    if (c.fault == Fault::DiskFull) {
        const QString why = zone.fill();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    }

    const QMap<QString, QByteArray> before = snapshot(zone.path());
    const Outcome outcome = scenario.run(zone.path());
    const QMap<QString, QByteArray> after = snapshot(zone.path());

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(after.keys(), before.keys()); // nothing left behind, nothing removed
    EXPECT_TRUE(after == before) << "a file changed";
    const QStringList targets = scenario.targets(zone.path());
    ASSERT_EQ(outcome.failures.size(), targets.size()) << outcome.failures.join('\n').toStdString();
    for (qsizetype i = 0; i < targets.size(); ++i)
        EXPECT_TRUE(outcome.failures[i].startsWith(QDir::cleanPath(targets[i]) + QStringLiteral(": ")) ||
                    outcome.failures[i].startsWith(targets[i] + QStringLiteral(": ")))
            << outcome.failures[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllWriters, FailedWrites,
                         ::testing::Values(Case{Operation::Build, Fault::ReadOnly},
                                           Case{Operation::Build, Fault::DiskFull},
                                           Case{Operation::Build, Fault::FolderInPlace},
                                           Case{Operation::Zip, Fault::ReadOnly},
                                           Case{Operation::Zip, Fault::DiskFull},
                                           Case{Operation::Zip, Fault::FolderInPlace},
                                           Case{Operation::Export, Fault::ReadOnly},
                                           Case{Operation::Export, Fault::DiskFull},
                                           Case{Operation::Export, Fault::FolderInPlace},
                                           Case{Operation::Config, Fault::ReadOnly},
                                           Case{Operation::Config, Fault::DiskFull},
                                           Case{Operation::Config, Fault::FolderInPlace}),
                         caseName);
