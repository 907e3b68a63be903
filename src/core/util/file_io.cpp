#include "util/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace plexory {

bool readWholeFile(const QString &path, QByteArray *data, QString *error)
{
    QFileInfo info(path);
    if (info.isDir()) {
        if (error)
            *error = path + QStringLiteral(": is a folder, not a file");
        return false;
    }
    // A device or a pipe could block the open or never end (/dev/zero).
    if (info.exists() && !info.isFile()) {
        if (error)
            *error = path + QStringLiteral(": is not a regular file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

namespace {

namespace fs = std::filesystem;

fs::path nativePath(const QString &path)
{
    return fs::path(path.toStdU16String());
}

QString fromNative(const fs::path &path)
{
    return QString::fromStdU16String(path.u16string());
}

// Our temporary files: a fixed short prefix and six random letters, so that
// any target name the file system allows still leaves room for them.
const QString kTempPrefix = QStringLiteral(".plx-");
constexpr int kTempRandomLength = 6;
constexpr int kStaleTempSeconds = 10 * 60;

bool isOurTempName(const QString &name)
{
    if (name.size() != kTempPrefix.size() + kTempRandomLength || !name.startsWith(kTempPrefix))
        return false;
    for (qsizetype i = kTempPrefix.size(); i < name.size(); ++i)
        if (!name[i].isLetterOrNumber())
            return false;
    return true;
}

QString randomTempName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = kTempPrefix;
    for (int i = 0; i < kTempRandomLength; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// Follows a chain of symbolic links to the file they finally name (which
// need not exist yet). False with the reason when the chain does not end.
bool followLinks(const QString &path, QString *resolved, QString *reason)
{
    fs::path current = nativePath(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (ec || status.type() != fs::file_type::symlink) {
            *resolved = fromNative(current);
            return true;
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            *reason = QString::fromLocal8Bit(ec.message().c_str());
            return false;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    *reason = QStringLiteral("too many levels of symbolic links");
    return false;
}

// What stands at `path` when it is something a file must not replace.
QString specialFileKind(fs::file_type type)
{
    switch (type) {
    case fs::file_type::character:
    case fs::file_type::block:
        return QStringLiteral("a device");
    case fs::file_type::fifo:
        return QStringLiteral("a named pipe (FIFO)");
    case fs::file_type::socket:
        return QStringLiteral("a socket");
    case fs::file_type::directory:
        return QStringLiteral("a folder");
    default:
        return QString();
    }
}

// Sweeps each folder once per run.
void sweepFolderOnce(const QString &folder)
{
    static QMutex mutex;
    static QSet<QString> swept;
    {
        const QMutexLocker lock(&mutex);
        if (swept.contains(folder))
            return;
        swept.insert(folder);
    }
    removeStaleTemporaryFiles(folder, kStaleTempSeconds);
}

} // namespace

void removeStaleTemporaryFiles(const QString &folder, int older_than_seconds)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-older_than_seconds);
    // Names are matched by hand: a name filter would compile a regular
    // expression, which takes ten times as long as the listing itself, and
    // this runs before the first file a command writes into a folder.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        if (!isOurTempName(entries.fileName()))
            continue;
        const QFileInfo entry = entries.fileInfo();
        if (entry.isFile() && !entry.isSymLink() && entry.lastModified().toUTC() < limit)
            QFile::remove(entry.filePath());
    }
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    };
    // A link stays a link: the bytes go to the file it names, beside it.
    QString target;
    QString reason;
    if (!followLinks(path, &target, &reason))
        return fail(reason);
    std::error_code ec;
    const fs::file_status status = fs::status(nativePath(target), ec);
    const bool exists = !ec && fs::exists(status);
    if (exists && status.type() != fs::file_type::regular) {
        if (status.type() == fs::file_type::directory)
            return fail(QStringLiteral("a folder stands where the file should be written"));
        return fail(QStringLiteral("is %1, not a file; nothing was written").arg(specialFileKind(status.type())));
    }

    // The temporary file lives in the target's folder so the rename cannot
    // cross file systems. No sync to disk: the rename alone guarantees that
    // readers see the old file or the complete new one, and syncing every
    // file would make a split export of 169 pictures take seconds.
    const QString folder = QFileInfo(target).absolutePath();
    sweepFolderOnce(folder);
    QFile temp;
    for (int attempt = 0; attempt < 16 && !temp.isOpen(); ++attempt) {
        temp.setFileName(folder + QLatin1Char('/') + randomTempName());
        // Created with 0666 less the umask, as any new file of the user.
        if (!temp.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(temp.fileName()))
            break; // not a name clash: no other name will do better
    }
    if (!temp.isOpen())
        return fail(temp.errorString());
    const auto discard = [&temp]() {
        temp.close();
        temp.remove();
    };
    if (temp.write(data) != data.size() || !temp.flush()) {
        const QString why = temp.errorString();
        discard();
        return fail(why);
    }
    if (exists) {
        // Replacing a file: ext4 starts writing the new data out when the
        // rename commits, holding the folder's lock meanwhile, so replacing
        // files one after another in a folder queues behind it. Starting
        // that write here, before the rename, keeps the same order on disk
        // (data before the name) without holding the folder, and lets
        // several files be written at once.
        ::sync_file_range(temp.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    temp.close();
    if (exists) {
        // A replaced file keeps its permission bits.
        fs::permissions(nativePath(temp.fileName()), status.permissions() & fs::perms::mask,
                        fs::perm_options::replace, ec);
    }
    fs::rename(nativePath(temp.fileName()), nativePath(target), ec);
    if (ec) {
        temp.remove();
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    }
    return true;
}

bool writeEncodedFile(const QString &path, const QByteArray &file, const QString &reason, QString *error)
{
    if (file.isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return writeFileAtomic(path, file, error);
}

} // namespace plexory
