// The BMP header check on any file: the result is one of the three codes,
// the outputs are all -1 unless the headers were accepted, and an accepted
// header reports exactly the fields it holds. The picture reader on the same
// file gives a picture or a reason, and a run-length packed BMP decodes to
// its declared size.

#include "fuzz_support.h"

#include "imaging/bmp_check.h"
#include "imaging/bmp_run_length.h"

#include <QtEndian>
#include <cstdint>
#include <cstring>

using namespace plexory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::writeScratch(QStringLiteral("check.bmp"), bytes);

    std::int32_t width = 7, height = 7;
    std::int16_t bpp = 7, compression = 7;
    QString error;
    const std::int16_t result = check_bmp_header(path, width, height, bpp, compression, &error);

    if (isRunLengthBmp(bytes)) {
        QString reason;
        const QImage picture = readPictureFile(path, &reason);
        FUZZ_CHECK(picture.isNull() != reason.isEmpty());
        if (!picture.isNull()) {
            FUZZ_CHECK(picture.width() == qFromLittleEndian<std::int32_t>(data + 18));
            FUZZ_CHECK(picture.height() == qFromLittleEndian<std::int32_t>(data + 22));
        }
    }

    // The headers as the check reads them: a short file padded with zeros.
    std::uint8_t h[54] = {};
    std::memcpy(h, data, std::min<size_t>(size, sizeof h));
    const bool bm = h[0] == 'B' && h[1] == 'M';
    FUZZ_CHECK(bm == (result != kBmpNotBmp));
    FUZZ_CHECK(result == kBmpAccepted || result == kBmpNotBmp || result == kBmpBadHeader);
    if (result != kBmpAccepted) {
        FUZZ_CHECK(width == -1 && height == -1 && bpp == -1 && compression == -1);
        return 0;
    }
    FUZZ_CHECK(bm);
    FUZZ_CHECK(width == qFromLittleEndian<std::int32_t>(h + 18) && width > 0);
    FUZZ_CHECK(height == qFromLittleEndian<std::int32_t>(h + 22) && height > 0);
    FUZZ_CHECK(bpp == qFromLittleEndian<std::int16_t>(h + 28));
    FUZZ_CHECK(compression == qFromLittleEndian<std::int32_t>(h + 30));
    FUZZ_CHECK(qFromLittleEndian<std::int32_t>(h + 10) >= 54 && qFromLittleEndian<std::int32_t>(h + 14) == 40);
    FUZZ_CHECK(qFromLittleEndian<std::int16_t>(h + 26) == 1);
    FUZZ_CHECK(qFromLittleEndian<std::int32_t>(h + 34) < qFromLittleEndian<std::int32_t>(h + 2));
    return 0;
}
