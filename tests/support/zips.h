#pragma once
// Zip archives for tests, written by Python's zipfile (an independent
// writer; Debian's /usr/bin/python3): entries from bytes, or deflated runs
// of zero bytes for archives that unpack to more than they hold; deflated
// unless marked stored, with an archive comment if given.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <utility>
#include <vector>

namespace plexory::testing {

struct ZipEntry {
    QString name;
    QByteArray data;
    qint64 zeros = 0; // when > 0: this many zero bytes instead of data
    bool stored = false;
};

// Writes the archive; false when Python could not.
inline bool writeZip(const QString &path, const std::vector<ZipEntry> &entries, const QByteArray &comment = {})
{
    QJsonArray list;
    for (const ZipEntry &e : entries)
        list.append(QJsonObject{{"name", e.name},
                                {"data", QString::fromLatin1(e.data.toBase64())},
                                {"zeros", double(e.zeros)},
                                {"stored", e.stored}});
    const char *script = "import base64, json, sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    z.comment = base64.b64decode(sys.argv[2])\n"
                         "    for e in json.load(sys.stdin):\n"
                         "        data = bytes(int(e['zeros'])) if e['zeros'] else base64.b64decode(e['data'])\n"
                         "        z.writestr(e['name'], data, zipfile.ZIP_STORED if e['stored'] else None)\n";
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, path, QString::fromLatin1(comment.toBase64())});
    if (!p.waitForStarted())
        return false;
    p.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    p.closeWriteChannel();
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace plexory::testing
