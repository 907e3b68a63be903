#pragma once
// The game folder and everything made from it: paths under it, the
// config.dat that remembers it, the folder checks made when the user first
// points at the game, and the command line that starts the game.

#include <QString>
#include <QStringList>

namespace plexory {

// A path under the game folder: the folder, then `relative` (written with
// backslashes as the game's folders are named, e.g. "\\cstrike\\sprites\\640hud1.spr").
// Backslashes become the platform's separator and a doubled separator
// (a folder that ends with one, followed by a part that starts with one)
// counts as one. The folder text itself is used as stored.
QString game_path(const QString &game_folder, const QString &relative);

// The game folder for a chosen game program (hl.exe, hl_linux or hl.sh):
// the program's folder with its final separator, as the user's path spells it.
QString game_folder_from_program(const QString &program_path);

// Whether a file (not a folder, not hidden) stands at the path. Loading and
// zipping count a file as present only then.
bool regular_file_exists(const QString &path);

// Where config.dat is kept: beside the program when that folder is writable,
// otherwise in the user's configuration folder. Read from the first of the
// two that has the file.
class Settings {
public:
    Settings(QString program_dir, QString user_dir);
    // The folder of the running program and the per-user config folder.
    static Settings standard();

    // The game folder stored in config.dat: its first line without CR or LF,
    // or empty when there is no config.dat (or it cannot be read). Reads at
    // most the first 32 KiB, so a garbage file is harmless.
    QString read_config() const;
    // Writes the game folder followed by CR LF as the one line of
    // config.dat. Returns false with "<path>: <reason>" in *error.
    bool write_config(const QString &game_folder, QString *error = nullptr) const;
    // The path write_config writes to.
    QString config_path() const;
    // The per-user configuration folder, where other per-user files live.
    const QString &user_dir() const { return m_user_dir; }

private:
    QString m_program_dir;
    QString m_user_dir;
};

// The outcome of the checks made after the user has chosen the game program.
struct FolderCheck {
    enum Outcome { Ok, NoCstrike, CreateFailed };
    Outcome outcome = Ok;
    QString message;      // "Can't Find cstrike Folder", or the failed folder and reason
    QStringList created;  // folders made, in order
};

// The cstrike folder must exist (a file of that name counts too); valve,
// valve/sprites and cstrike/sprites are created when missing.
FolderCheck check_game_folders(const QString &game_folder);

// The game's launch: the command line as the user reads it (game folder +
// "\\hl.exe " + parameters) and the program and arguments actually started.
// On Windows the program is hl.exe; elsewhere the first of hl.sh, hl_linux,
// hl.exe that exists in the game folder (hl.sh when none does). Parameters
// are split as a shell would, without a shell.
struct LaunchCommand {
    QString command_line;
    QString program;
    QStringList arguments;
    QString working_dir;
};
LaunchCommand launch_command(const QString &game_folder, const QString &parameters);

// The default parameters offered by "Run Cs".
inline const char *kDefaultRunParameters = "-game cstrike";

} // namespace plexory
