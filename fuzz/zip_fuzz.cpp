// The zip writer on arbitrary files, names and comments: the archive it
// writes is read back through its central directory, every entry inflated
// with zlib and checked against its CRC-32, and each file, name and comment
// comes back as it went in; our own reader gives back the same.

#include "fuzz_support.h"

#include "files/zip_class.h"
#include "writers/zip_reader.h"

#include <QBuffer>
#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

using namespace plexory;

namespace {

QByteArray consumeBytes(FuzzedDataProvider &in, size_t max)
{
    const std::string s = in.ConsumeRandomLengthString(max);
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    files::ZipClass zip;
    struct Expected {
        QByteArray name, comment, data;
    };
    std::vector<Expected> expected;
    const int files = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < files; ++i) {
        const QByteArray name = consumeBytes(in, 40);
        const QByteArray comment = consumeBytes(in, 40);
        const QByteArray content = consumeBytes(in, 1 << 16);
        const QString fileName = QStringLiteral("entry%1.spr").arg(i);
        const QString path = fuzz::writeScratch(fileName, content);
        std::string error;
        FUZZ_CHECK(zip.AddFile(QFile::encodeName(path).toStdString(), name.toStdString(), comment.toStdString(),
                               &error));
        expected.push_back({name.isEmpty() ? fileName.toLatin1() : name, comment, content});
    }
    const QByteArray archiveComment = consumeBytes(in, 100);
    zip.setComment(archiveComment.toStdString());
    FUZZ_CHECK(zip.FileCount() == files);

    std::string error;
    const QByteArray archive = QByteArray::fromStdString(zip.archive(&error));
    std::vector<fuzz::ZipEntry> entries;
    QByteArray comment;
    QString why;
    if (!fuzz::readZip(archive, &entries, &comment, &why, archiveComment.size())) {
        std::fprintf(stderr, "archive not readable: %s\n", qPrintable(why));
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(comment == archiveComment);
    FUZZ_CHECK(entries.size() == expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].name == expected[i].name);
        FUZZ_CHECK(entries[i].comment == expected[i].comment);
        FUZZ_CHECK(entries[i].data == expected[i].data);
    }

    // An archive comment holding an end record's signature can pass for the
    // end of the archive: no reader can tell, so that case is left out.
    if (!archiveComment.contains(QByteArrayLiteral("PK\x05\x06"))) {
        QByteArray copy = archive;
        QBuffer buffer(&copy);
        FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
        ZipReader reader;
        FUZZ_CHECK(reader.open(&buffer, &why));
        FUZZ_CHECK(reader.comment() == archiveComment && reader.entries().size() == expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QByteArray unpacked;
            FUZZ_CHECK(reader.entries()[i].rawName == expected[i].name);
            FUZZ_CHECK(reader.read(i, 1 << 20, &unpacked, &why) && unpacked == expected[i].data);
        }
    }

    // The file written is the archive, over an earlier one.
    const QString zipPath = fuzz::scratchDir() + QStringLiteral("/out.zip");
    FUZZ_CHECK(zip.WriteZip(QFile::encodeName(zipPath).toStdString(), true, &error));
    QFile written(zipPath);
    FUZZ_CHECK(written.open(QIODevice::ReadOnly) && written.readAll() == archive);
    return 0;
}
