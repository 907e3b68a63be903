// Sprite files from anywhere: parse the bytes, decode every frame, and check
// that an accepted sprite writes out to bytes that read back the same.

#include "fuzz_support.h"

#include "imaging/surface.h"
#include "sprite/hlspr.h"

#include <cstdint>

using namespace plexory;

namespace {

// The state a rejected file must leave alone.
Sprite knownState()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(1, 1, qRgb(200, 0, 0));
    Sprite s;
    encode_picture(s, picture, 22.0f, VP_PARALLEL, ADDITIVE, 0, 0, 0);
    return s;
}

// Decoded frame `k` must be the header's size, with each pixel the frame
// holds in its palette colour and black elsewhere.
void checkDecoded(const Sprite &s, int k, const Surface &picture)
{
    const int width = s.header.width, height = s.header.height;
    if (width == 0 || height == 0) { // a picture of no pixels
        FUZZ_CHECK(picture.Width() * picture.Height() == 0);
        return;
    }
    FUZZ_CHECK(picture.Width() == width && picture.Height() == height);
    const SpritePicture &pic = s.frames[static_cast<size_t>(k)].pictures.front();
    FUZZ_CHECK(pic.pixels.size() == qsizetype(pic.width) * pic.height);
    const QImage &img = picture.Image();
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb want = qRgb(0, 0, 0);
            if (x < pic.width && y < pic.height) {
                const auto v = static_cast<std::uint8_t>(pic.pixels[qsizetype(y) * pic.width + x]);
                const SpriteColour &c = s.palette.entries[v];
                want = qRgb(c.r, c.g, c.b);
            }
            FUZZ_CHECK((row[x] & 0xFFFFFF) == (want & 0xFFFFFF));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const Sprite known = knownState();
    static const QByteArray knownBytes = serialize_sprite(known);

    Sprite s = known;
    QString error;
    if (!parse_sprite(s, bytes, QStringLiteral("fuzz.spr"), &error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(serialize_sprite(s) == knownBytes);
        return 0;
    }

    FUZZ_CHECK(s.header.num_frames > 0 && s.frames.size() == size_t(s.header.num_frames));
    FUZZ_CHECK(s.palette.count == 256);
    FUZZ_CHECK(sprite_size_ok(s.header.width, s.header.height));

    // Every frame decodes; keep the work per input bounded for big headers.
    const std::int64_t area = std::int64_t(s.header.width) * s.header.height;
    std::int64_t budget = 4 * 1024 * 1024;
    Surface picture;
    for (int k = 0; k < s.header.num_frames; ++k) {
        if (k > 0 && (budget -= area) < 0)
            break;
        FUZZ_CHECK(decode_frame(s, k, picture));
        if (area <= 256 * 256)
            checkDecoded(s, k, picture);
    }
    FUZZ_CHECK(!decode_frame(s, -1, picture));
    FUZZ_CHECK(!decode_frame(s, s.header.num_frames, picture));

    // What was accepted writes out as the bytes it was read from (trailing
    // bytes aside), and those read back the same.
    const QByteArray written = serialize_sprite(s);
    FUZZ_CHECK(written == bytes.left(written.size()));
    Sprite again;
    FUZZ_CHECK(parse_sprite(again, written, QStringLiteral("again.spr"), &error));
    FUZZ_CHECK(serialize_sprite(again) == written);
    return 0;
}
