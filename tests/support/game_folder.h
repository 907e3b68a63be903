#pragma once
// A game folder in a temporary directory, with both sprite folders
// (cstrike/sprites and valve/sprites) made. While it lives, the user's data
// folder (where the game's own sheets are kept) is a temporary one too.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace plexory::testing {

struct GameDir {
    QTemporaryDir dir;
    QTemporaryDir userData;
    QString folder; // the game folder, ending in '/'

    GameDir() : m_previousData(qgetenv("XDG_DATA_HOME")), m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        folder = dir.path() + "/";
        QDir(dir.path()).mkpath("cstrike/sprites");
        QDir(dir.path()).mkpath("valve/sprites");
        qputenv("XDG_DATA_HOME", userData.path().toLocal8Bit());
    }
    ~GameDir()
    {
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_previousData);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    GameDir(const GameDir &) = delete;
    GameDir &operator=(const GameDir &) = delete;
    // A path inside the game folder.
    QString path(const QString &relative) const { return dir.filePath(relative); }

private:
    QByteArray m_previousData;
    bool m_hadData;
};

} // namespace plexory::testing
