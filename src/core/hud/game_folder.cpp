/*
 * Turns a chosen game folder into the paths, settings file, folder checks and launch command the
 * rest of the program uses. Settings holds two folders: config_path picks where config.dat is
 * written, and read_config looks in both to find where it was last written. check_game_folders is
 * meant to run once the game program has been chosen; it creates the sprite folders that later
 * loading and building write into. launch_command only assembles what to start and runs nothing
 * itself.
 */
#include "hud/game_folder.h"

#include "files/file_io.h"
#include "files/slot_table.h"
#include "util/file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace plexory {

QString game_path(const QString &game_folder, const QString &relative)
{
    return fromNativePath(files::gamePath(nativePath(game_folder), nativePath(relative)));
}

QString game_folder_from_program(const QString &program_path)
{
    // Scans back for the last '/' or '\\' and accepts either on any platform:
    // "C:\\Games\\Half-Life\\hl.exe" gives "C:\\Games\\Half-Life\\" with its separator kept. A
    // bare "hl.exe" gives an empty folder.
    int cut = -1;
    for (int i = program_path.size() - 1; i >= 0; --i) {
        if (program_path[i] == QLatin1Char('/') || program_path[i] == QLatin1Char('\\')) {
            cut = i;
            break;
        }
    }
    return cut < 0 ? QString() : program_path.left(cut + 1);
}

bool regular_file_exists(const QString &path)
{
    return files::regularFileExists(nativePath(path));
}

Settings::Settings(QString program_dir, QString user_dir)
    : m_program_dir(std::move(program_dir)), m_user_dir(std::move(user_dir))
{
}

Settings Settings::standard()
{
    return Settings(QCoreApplication::applicationDirPath(),
                    QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString Settings::config_path() const
{
    const QFileInfo dir(m_program_dir);
    // The program folder is used only when it is non-empty, is a folder and is writable.
    // read_config still tries that folder first, so a config.dat already there wins even when new
    // writes go to the user folder.
    if (!m_program_dir.isEmpty() && dir.isDir() && dir.isWritable())
        return QDir(m_program_dir).filePath(QStringLiteral("config.dat"));
    return QDir(m_user_dir).filePath(QStringLiteral("config.dat"));
}

QString Settings::read_config() const
{
    // The program folder comes before the user folder. The first config.dat that exists and opens
    // is used, even if its first line is empty; a file that fails to open passes the turn to the
    // next folder.
    for (const QString &dir : {m_program_dir, m_user_dir}) {
        if (dir.isEmpty())
            continue;
        const QString path = QDir(dir).filePath(QStringLiteral("config.dat"));
        if (!regular_file_exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A file with no CR or LF in its first 32 KiB yields all 32 KiB as the line. Local 8-bit
        // decoding matches the toLocal8Bit encoding used by write_config.
        const QByteArray head = file.read(32 * 1024);
        qsizetype end = 0;
        while (end < head.size() && head[end] != '\r' && head[end] != '\n')
            ++end;
        return QString::fromLocal8Bit(head.left(end));
    }
    return QString();
}

bool Settings::write_config(const QString &game_folder, QString *error) const
{
    const QString path = config_path();
    // The result of mkpath is not checked; a folder that cannot be made surfaces as the write's
    // error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Through a temporary file and a rename, so a failed write keeps the
    // folder stored before.
    return writeFileAtomic(path, game_folder.toLocal8Bit() + "\r\n", error);
}

FolderCheck check_game_folders(const QString &game_folder)
{
    FolderCheck result;
    if (!QFileInfo::exists(game_path(game_folder, QStringLiteral("\\cstrike")))) {
        result.outcome = FolderCheck::NoCstrike;
        result.message = QStringLiteral("Can't Find cstrike Folder");
        return result;
    }
    // valve must come before valve\\sprites because mkdir makes one level only. On a failure the
    // folders already made stay on disk and remain listed in `created`.
    for (const char *sub : {"\\valve", "\\valve\\sprites", "\\cstrike\\sprites"}) {
        const QString path = game_path(game_folder, QString::fromLatin1(sub));
        if (QFileInfo::exists(path))
            continue;
        if (!QDir().mkdir(path)) {
            result.outcome = FolderCheck::CreateFailed;
            result.message = path + QStringLiteral(": the folder could not be created");
            return result;
        }
        result.created << path;
    }
    return result;
}

LaunchCommand launch_command(const QString &game_folder, const QString &parameters)
{
    LaunchCommand launch;
    // The shown line uses the stored folder text and a Windows backslash on every platform,
    // whatever program is actually started.
    launch.command_line = game_folder + QStringLiteral("\\hl.exe ") + parameters;
#ifdef Q_OS_WIN
    launch.program = game_path(game_folder, QStringLiteral("\\hl.exe"));
#else
    launch.program = game_path(game_folder, QStringLiteral("\\hl.sh"));
    for (const char *name : {"\\hl.sh", "\\hl_linux", "\\hl.exe"}) {
        const QString candidate = game_path(game_folder, QString::fromLatin1(name));
        if (regular_file_exists(candidate)) {
            launch.program = candidate;
            break;
        }
    }
#endif
    launch.arguments = QProcess::splitCommand(parameters);
    // The game starts in its program's own folder, not in the caller's current folder.
    launch.working_dir = QFileInfo(launch.program).absolutePath();
    return launch;
}

} // namespace plexory
