#pragma once
// A game folder in a temporary directory, with both sprite folders
// (cstrike/sprites and valve/sprites) made.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace plexory::testing {

struct GameDir {
    QTemporaryDir dir;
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
