// The TGA and PCX writers on arbitrary pictures, and their packers on
// arbitrary bytes: every file decodes (by our own readers here) to the
// picture it was made of, every packing unpacks to its input.

#include "fuzz_support.h"

#include "imaging/surface.h"
#include "writers/save_pcx.h"
#include "writers/save_tga.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace plexory;

namespace {

// Builds a random picture 0 to 300 wide and 0 to 40 high, so empty pictures occur, with colours
// drawn either from a four-entry palette or from free RGB bytes, then converts it to one of five
// formats.
QImage pictureFrom(FuzzedDataProvider &in)
{
    const int width = in.ConsumeIntegralInRange(0, 300);
    const int height = in.ConsumeIntegralInRange(0, 40);
    const bool fewColours = in.ConsumeBool();
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                                      QImage::Format_Indexed8, QImage::Format_RGB16};
    const QImage::Format format = in.PickValueInArray(formats);
    QRgb palette[4];
    for (QRgb &c : palette)
        c = qRgb(in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
                 in.ConsumeIntegral<std::uint8_t>());
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A four-colour picture is more likely to give the run-length packers long runs, while
            // free colours mostly give literal bytes.
            if (fewColours)
                row[x] = palette[in.ConsumeIntegralInRange(0, 3)];
            else
                row[x] = qRgb(in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
                              in.ConsumeIntegral<std::uint8_t>());
        }
    }
    // AvoidDither leaves a picture with no more colours than the table holds exact, and
    // ThresholdDither avoids error diffusion when it has more.
    if (format == QImage::Format_Indexed8)
        return img.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    return img.convertToFormat(format);
}

void checkPackers(const QByteArray &bytes, int width)
{
    QByteArray unpacked;
    // Besides unpacking to exactly its input, PCX packing may at most double it, since each byte
    // that needs a count costs one extra byte.
    const QByteArray pcx = packPcxRle(bytes, width);
    FUZZ_CHECK(fuzz::unpackPcx(pcx, &unpacked, width) && unpacked == bytes);
    FUZZ_CHECK(pcx.size() <= 2 * bytes.size());

    // Only whole lines of three bytes per pixel come back from TGA packing: 100 bytes at width 10
    // give lineBytes 30 and whole 90, so the last 10 bytes are expected to be left out.
    const QByteArray tga = packTgaRle(bytes, width);
    const qsizetype lineBytes = qsizetype(width) * 3;
    const qsizetype whole = bytes.size() / lineBytes * lineBytes;
    FUZZ_CHECK(fuzz::unpackTga(tga, &unpacked) && unpacked == bytes.left(whole));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool compress = in.ConsumeBool();
    const int packWidth = in.ConsumeIntegralInRange(1, 200);
    const QImage picture = pictureFrom(in);
    const QImage expected = toSurfaceFormat(picture);

    const QByteArray tga = SaveTGA::encode(picture, compress);
    // A TGA header is 18 bytes and its byte 2 is the image type: 10 for run-length true colour, 2
    // for uncompressed.
    FUZZ_CHECK(tga.size() >= 18 && std::uint8_t(tga[2]) == (compress ? 10 : 2));
    FUZZ_CHECK(fuzz::sameRgb(fuzz::decodeTga(tga), expected));

    const QByteArray pcx = SavePCX::encode(picture, compress);
    // A PCX header is 128 bytes and its byte 2 is the encoding: 1 for run-length, 0 for none.
    FUZZ_CHECK(pcx.size() >= 128 && std::uint8_t(pcx[2]) == (compress ? 1 : 0));
    FUZZ_CHECK(fuzz::sameRgb(fuzz::decodePcx(pcx), expected));

    // The remaining input goes to the packers as it is, so they also meet byte strings that no
    // picture would produce.
    const std::string rest = in.ConsumeRemainingBytesAsString();
    checkPackers(QByteArray(rest.data(), qsizetype(rest.size())), packWidth);
    return 0;
}
