// Zip archives from anywhere, as "Load Zip" meets them: open the bytes and
// unpack every entry with a small limit. Nothing may read outside the bytes
// or allocate for sizes the headers merely claim, and an entry that unpacks
// must come to its listed size and CRC-32 (checked again with zlib).
//
// Seeds: own.zip is written by fuzz_make_corpus; python.zip (a stored and a
// deflated entry and an archive comment) by Python's zipfile:
//     z = zipfile.ZipFile('python.zip', 'w', zipfile.ZIP_DEFLATED)
//     z.comment = b'pack'; z.writestr('a.txt', b'stored ' * 9, zipfile.ZIP_STORED)
//     z.writestr('cstrike/sprites/640hud7.spr', bytes(range(256)) * 3); z.close()

#include "fuzz_support.h"

#include "writers/zip_reader.h"

#include <QBuffer>
#include <cstdint>
#include <zlib.h>

using namespace plexory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    FUZZ_CHECK(buffer.open(QIODevice::ReadOnly));
    ZipReader reader;
    QString error;
    if (!reader.open(&buffer, &error)) {
        FUZZ_CHECK(!error.isEmpty() && reader.entries().empty());
        return 0;
    }
    constexpr qint64 kLimit = 1 << 16;
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        const ZipEntryInfo &e = reader.entries()[i];
        QByteArray unpacked;
        if (!reader.read(i, kLimit, &unpacked, &error)) {
            FUZZ_CHECK(!error.isEmpty() && unpacked.isEmpty());
            continue;
        }
        FUZZ_CHECK(unpacked.size() == qsizetype(e.size) && e.size <= kLimit);
        FUZZ_CHECK(crc32_z(0, reinterpret_cast<const Bytef *>(unpacked.constData()), z_size_t(unpacked.size())) ==
                   e.crc);
    }
    return 0;
}
