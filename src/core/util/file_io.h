#pragma once
// Whole-file reads and safe writes. Every file the program writes goes
// through writeFileAtomic: the bytes go to a temporary file in the target's
// folder, which is renamed over the target only when everything was
// written, so a failure never leaves a half-written or deleted file.
// These are the functions of files/file_io.h under QString paths, which
// name files on disk (a Qt resource path such as ":/..." is no file here).

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace plexory {

// The bytes the system takes for a path (QFile::encodeName), and back.
std::string nativePath(const QString &path);
QString fromNativePath(std::string_view path);
// A text the system or the Qt-free code gave (a reason, a message).
QString fromLocalText(std::string_view text);

// Reads the whole file. A folder, device or pipe is refused without being
// opened. On failure returns false and sets *error to "<path>: <reason>".
bool readWholeFile(const QString &path, QByteArray *data, QString *error);

// Writes `data` to `path` through a temporary file and a rename. On failure
// returns false, sets *error to "<path>: <reason>" and leaves any existing
// file at `path` as it was.
// - A device, FIFO, socket or folder at `path` is refused, never replaced.
// - A symbolic link stays: the file it names gets the bytes, through a
//   temporary file beside that file.
// - A replaced file keeps its permission bits; a new one gets 0666 less the
//   umask.
// - The temporary file is named ".plx-" and six random letters or digits;
//   the first write into a folder in a run removes such files there that
//   are older than ten minutes (left by a write that was killed).
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error);

// Removes the temporary files writeFileAtomic leaves when killed (".plx-"
// and six letters or digits, regular files) older than `older_than_seconds`
// from `folder`. Other files are never touched.
void removeStaleTemporaryFiles(const QString &folder, int older_than_seconds);

// Writes `file`, the whole output of an encoder, with writeFileAtomic. An
// empty `file` stands for an encoder that refused with `reason`: nothing is
// written, false is returned and *error is set to "<path>: <reason>".
bool writeEncodedFile(const QString &path, const QByteArray &file, const QString &reason, QString *error);

} // namespace plexory
