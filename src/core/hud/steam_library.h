#pragma once
// Finding a Steam install of the game: the Steam folders of this machine,
// the libraries they list in steamapps/libraryfolders.vdf, and in each
// library the game's folder steamapps/common/Half-Life when it holds a
// cstrike folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plexory {

// The library folders listed in the text of a libraryfolders.vdf, in the
// order listed, each once: the "path" of every numbered entry (the current
// layout) or the value of every numbered key (the older layout, where the
// entries are plain paths). Escapes in quoted texts are undone (a Windows
// path "C:\\Steam" gives C:\Steam). Text that is not such a file, or is cut
// short or garbled, gives only the entries that read as above, maybe none.
QStringList parse_library_folders(const QByteArray &text);

// The Steam folders to search, whether they exist or not. On Windows the
// folders the registry names for Steam; elsewhere, below `home`:
// .steam/steam, .local/share/Steam, the Flatpak Steam's folders (and on
// macOS Library/Application Support/Steam).
QStringList steam_roots(const QString &home);

// The game folders found below `roots`: for each root that exists, the root
// itself and every library listed in its steamapps/libraryfolders.vdf (or
// config/libraryfolders.vdf), each library's steamapps/common/Half-Life when
// that folder holds a cstrike folder. Each folder once (a root reached
// through a link counts as the folder it leads to), in the order found,
// written without a final separator. A libraryfolders.vdf that is missing,
// not a regular file or larger than 1 MiB lists nothing.
QStringList find_steam_games(const QStringList &roots);

// find_steam_games(steam_roots(the user's home folder)).
QStringList locate_steam_games();

} // namespace plexory
