#pragma once
// A game folder in a temporary directory, with both sprite folders
// (cstrike/sprites and valve/sprites) made. While it lives, the user's data
// folder (where the game's own sheets are kept) is a temporary one too.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace plexory::testing {

// Points the user's data folder at a temporary folder while it lives.
class UserDataDir {
public:
    QTemporaryDir dir;
    UserDataDir() : m_previous(qgetenv("XDG_DATA_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    }
    ~UserDataDir()
    {
        if (m_wasSet)
            qputenv("XDG_DATA_HOME", m_previous);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    UserDataDir(const UserDataDir &) = delete;
    UserDataDir &operator=(const UserDataDir &) = delete;
    QString path() const { return dir.path(); }

private:
    QByteArray m_previous;
    bool m_wasSet;
};

struct GameDir {
    QTemporaryDir dir;
    UserDataDir userData;
    QString folder; // the game folder, ending in '/'

    GameDir()
    {
        folder = dir.path() + "/";
        QDir(dir.path()).mkpath("cstrike/sprites");
        QDir(dir.path()).mkpath("valve/sprites");
    }
    // A path inside the game folder.
    QString path(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace plexory::testing
