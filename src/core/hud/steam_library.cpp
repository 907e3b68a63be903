/*
 * Finds Half-Life installs in Steam libraries. steam_roots lists candidate Steam folders: registry
 * values on Windows, fixed paths under the home folder elsewhere. find_steam_games checks each
 * root and every library named in its libraryfolders.vdf for steamapps/common/Half-Life with a
 * cstrike folder. Library lists go through a small tokenizer and parse_library_folders, which
 * tracks the keys of open blocks to accept paths in both the nested and the flat layout. Results
 * are de-duplicated by canonical path.
 */
#include "hud/steam_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <vector>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace plexory {

namespace {

// Library files larger than 1 MiB are skipped entirely rather than read in part.
constexpr qint64 kLibraryFileLimit = 1024 * 1024;

// The tokens of the key-value text Steam writes: texts (quoted, or bare
// words), braces; "//" comments run to the line's end.
class VdfTokens {
public:
    enum Kind { Text, Open, Close, End };

    // Holds a reference, so the text must outlive the tokenizer.
    explicit VdfTokens(const QByteArray &text) : m_text(text) {}

    // Fills value only for Text tokens; an unterminated quote yields End, so a cut-off file ends
    // parsing instead of giving a partial text.
    Kind next(QByteArray *value)
    {
        skipSpaceAndComments();
        if (m_at >= m_text.size())
            return End;
        const char c = m_text[m_at];
        if (c == '{' || c == '}') {
            ++m_at;
            return c == '{' ? Open : Close;
        }
        value->clear();
        if (c == '"') {
            ++m_at;
            while (m_at < m_text.size() && m_text[m_at] != '"') {
                char ch = m_text[m_at++];
                if (ch == '\\' && m_at < m_text.size()) {
                    const char escaped = m_text[m_at++];
                    ch = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                }
                value->append(ch);
            }
            if (m_at >= m_text.size())
                return End; // cut short: the text is not whole
            ++m_at;
            return Text;
        }
        // A bare word runs up to whitespace, a brace or a quote.
        while (m_at < m_text.size() && !isSpace(m_text[m_at]) && m_text[m_at] != '{' && m_text[m_at] != '}' &&
               m_text[m_at] != '"')
            value->append(m_text[m_at++]);
        return Text;
    }

private:
    // NUL bytes count as space.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

    void skipSpaceAndComments()
    {
        for (;;) {
            while (m_at < m_text.size() && isSpace(m_text[m_at]))
                ++m_at;
            // A single '/' is not a comment and starts a bare word.
            if (m_at + 1 < m_text.size() && m_text[m_at] == '/' && m_text[m_at + 1] == '/') {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
                continue;
            }
            return;
        }
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
};

// Digits only, and empty is not a number: "0" and "12" pass, "-1" and "" do not.
bool isNumber(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The text of a libraryfolders.vdf, or nothing when there is no such
// regular file of a sane size.
QByteArray readLibraryFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kLibraryFileLimit)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Reads at most the limit even if the file grew after the size check.
    return file.read(kLibraryFileLimit);
}

QString withoutFinalSeparator(QString path)
{
    // Trailing slashes and backslashes are chopped, but a lone "/" is kept: "C:/Games/" becomes
    // "C:/Games".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

QStringList parse_library_folders(const QByteArray &text)
{
    QStringList folders;
    VdfTokens tokens(text);
    // A close brace pops one entry and never pops below empty, so stray braces are tolerated.
    std::vector<QByteArray> blocks; // the keys of the open blocks, outermost first
    QByteArray key, value;
    for (;;) {
        const VdfTokens::Kind kind = tokens.next(&key);
        if (kind == VdfTokens::End)
            break;
        if (kind == VdfTokens::Close) {
            if (!blocks.empty())
                blocks.pop_back();
            continue;
        }
        if (kind == VdfTokens::Open) { // a block without a key
            blocks.emplace_back();
            continue;
        }
        // A text token is a key, and the token after it decides its role: text makes a key-value
        // pair, while an open brace makes the key a block name.
        const VdfTokens::Kind after = tokens.next(&value);
        if (after == VdfTokens::End)
            break;
        if (after == VdfTokens::Open) {
            blocks.push_back(key);
            continue;
        }
        // A close brace right after a key pops the block and drops the dangling key.
        if (after == VdfTokens::Close) { // a key without a value
            if (!blocks.empty())
                blocks.pop_back();
            continue;
        }
        // Only entries inside a top-level block named libraryfolders count, with the name matched
        // case-insensitively.
        const bool inLibraryList =
            !blocks.empty() && blocks.front().compare("libraryfolders", Qt::CaseInsensitive) == 0;
        if (!inLibraryList)
            continue;
        // Nested layout: libraryfolders { "0" { "path" "/mnt/games" } } gives /mnt/games with
        // blocks [libraryfolders, 0]; flat layout: libraryfolders { "1" "/mnt/games" } gives it
        // from a numeric key directly in the outer block.
        const bool current = blocks.size() == 2 && isNumber(blocks[1]) && key.compare("path", Qt::CaseInsensitive) == 0;
        const bool older = blocks.size() == 1 && isNumber(key);
        if (!current && !older)
            continue;
        const QString folder = QString::fromUtf8(value).trimmed();
        // Keeps first-seen order and drops exact duplicates only; paths that differ in case or
        // separators both stay.
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QStringList steam_roots(const QString &home)
{
    QStringList roots;
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    // The per-user SteamPath comes first, then the machine-wide InstallPath from both keys; values
    // that are missing read as empty and are removed below.
    const QSettings user(QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"), QSettings::NativeFormat);
    roots << QDir::fromNativeSeparators(user.value(QStringLiteral("SteamPath")).toString());
    for (const char *key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Valve\\Steam",
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Valve\\Steam"}) {
        const QSettings machine(QString::fromLatin1(key), QSettings::NativeFormat);
        roots << QDir::fromNativeSeparators(machine.value(QStringLiteral("InstallPath")).toString());
    }
    roots.removeAll(QString());
#else
    // Fixed paths under the home folder, with one more on macOS; none is checked to exist here.
    const QDir dir(home);
    for (const char *below : {".steam/steam", ".local/share/Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                              ".var/app/com.valvesoftware.Steam/data/Steam"
#ifdef Q_OS_MACOS
                              ,
                              "Library/Application Support/Steam"
#endif
         })
        roots << dir.filePath(QString::fromLatin1(below));
#endif
    return roots;
}

QStringList find_steam_games(const QStringList &roots)
{
    QStringList games;
    QSet<QString> seen;
    auto consider = [&](const QString &library) {
        const QString game = QDir(library).filePath(QStringLiteral("steamapps/common/Half-Life"));
        // A library counts only when its Half-Life folder has a cstrike sub-folder.
        if (!QFileInfo(QDir(game).filePath(QStringLiteral("cstrike"))).isDir())
            return;
        // De-duplicated by canonical path, so a folder reached both directly and through a link is
        // listed once, in the spelling seen first.
        const QString canonical = QFileInfo(game).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            return;
        seen.insert(canonical);
        games << withoutFinalSeparator(QDir::cleanPath(game));
    };
    for (const QString &root : roots) {
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        // The root is itself a library, so it is tried before the libraries its files name.
        consider(root);
        const QDir dir(root);
        // Both locations of the list are read; a missing or oversized file yields empty text and
        // so no libraries.
        for (const char *list : {"steamapps/libraryfolders.vdf", "config/libraryfolders.vdf"}) {
            const QStringList libraries = parse_library_folders(readLibraryFile(dir.filePath(QString::fromLatin1(list))));
            for (const QString &library : libraries)
                consider(QDir::fromNativeSeparators(library));
        }
    }
    return games;
}

QStringList locate_steam_games()
{
    return find_steam_games(steam_roots(QDir::homePath()));
}

} // namespace plexory
