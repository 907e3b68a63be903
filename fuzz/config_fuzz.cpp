// config.dat as a user may have edited it: reading gives the first line
// without its end (at most the first 32 KiB), and writing that folder back
// reads back to the same text.

#include "fuzz_support.h"

#include "hud/game_folder.h"

#include <QDir>
#include <cstdint>

using namespace plexory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QString dir = [] {
        const QString d = fuzz::scratchDir() + QStringLiteral("/config");
        QDir().mkpath(d);
        return d;
    }();
    fuzz::writeScratch(QStringLiteral("config/config.dat"), bytes);

    const Settings settings(dir, QString());
    const QString folder = settings.read_config();

    const QByteArray head = bytes.left(32 * 1024);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    FUZZ_CHECK(folder == QString::fromLocal8Bit(head.left(end)));
    FUZZ_CHECK(!folder.contains(QLatin1Char('\r')) && !folder.contains(QLatin1Char('\n')));

    // Undecodable bytes come back as U+FFFD, three bytes each when written,
    // so only folders that still fit the 32 KiB read are compared.
    QString error;
    FUZZ_CHECK(settings.write_config(folder, &error));
    if (folder.toLocal8Bit().size() < 32 * 1024)
        FUZZ_CHECK(settings.read_config() == folder);
    return 0;
}
