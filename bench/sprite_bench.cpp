// Encoding a 256x256 pattern of 256 colours into the sprite state, and
// decoding it back into a surface.

#include "bench_items.h"
#include "imaging/surface.h"
#include "sprite/hlspr.h"

#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

// `blocks`: 16x16 squares, as HUD sheets are mostly runs of one colour.
// Otherwise every pixel differs from its neighbour.
QImage pattern(bool blocks)
{
    QImage img(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            const int k = blocks ? (y / 16) * 16 + x / 16 : (x * 7 + y * 13) & 0xFF;
            row[x] = qRgb(k, (k * 37) & 0xFF, 255 - k);
        }
    }
    return img;
}

void BM_EncodePicture(benchmark::State &state)
{
    const QImage img = pattern(state.range(0) != 0);
    Sprite sprite;
    for (auto _ : state) {
        encode_picture(sprite, img, 181.0f, 2, ADDITIVE, 0, 0, 0);
        benchmark::DoNotOptimize(sprite.frames.data());
    }
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_EncodePicture)->ArgName("blocks")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DecodeFrame(benchmark::State &state)
{
    Sprite sprite;
    encode_picture(sprite, pattern(false), 181.0f, 2, ADDITIVE, 0, 0, 0);
    Surface picture;
    for (auto _ : state) {
        decode_frame(sprite, 0, picture);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMicrosecond);

void BM_ParseAndSerialize(benchmark::State &state)
{
    Sprite sprite;
    encode_picture(sprite, pattern(false), 181.0f, 2, ADDITIVE, 0, 0, 0);
    const QByteArray bytes = serialize_sprite(sprite);
    for (auto _ : state) {
        Sprite back;
        parse_sprite(back, bytes, QString(), nullptr);
        benchmark::DoNotOptimize(serialize_sprite(back).constData());
    }
    countItems(state, 1, "files");
}
BENCHMARK(BM_ParseAndSerialize)->Unit(benchmark::kMicrosecond);

} // namespace
