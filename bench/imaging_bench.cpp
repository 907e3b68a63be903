// Pixel analysis, transforms and compositing on picture sizes the program
// meets: 256x256 pattern sheets and a 170x45 preview patch.
#include "bench_items.h"
#include "imaging/pixel_transforms.h"
#include "imaging/compositing.h"
#include "support/pictures.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace plexory;

namespace {

// A fixed seed gives the same picture on every run, and each benchmark's own seed keeps its
// pictures apart.
Surface noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    return Surface(testing::randomColours(w, h, rng));
}

// 256 colours spread over the picture at random, and a 257th in the last
// pixel: the scan has to look at every pixel.
Surface colours257()
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, 255);
    Surface s(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            s.PSet(x, y, rgbValue(pick(rng), 40, 200));
    // The random fill may miss some red values; this row makes sure all 256 appear.
    for (int i = 0; i < 256; ++i)
        s.PSet(i, 0, rgbValue(i, 40, 200)); // every one of the 256 present
    // Its green and blue differ from every other pixel, so this is the 257th colour.
    s.PSet(255, 255, rgbValue(1, 2, 3));
    return s;
}

void BM_TintForAdditivePreview_256(benchmark::State &state)
{
    Surface s = noise(256, 256, 1);
    PixelTransforms p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.tintForAdditivePreview(s));
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_TintForAdditivePreview_256)->Unit(benchmark::kMicrosecond);

void BM_MakeGreyscale_256(benchmark::State &state)
{
    Surface s = noise(256, 256, 2);
    PixelTransforms p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.makeGreyscale(s));
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_MakeGreyscale_256)->Unit(benchmark::kMicrosecond);

void BM_is_more_than_256_257colours(benchmark::State &state)
{
    const Surface s = colours257();
    PixelTransforms p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.is_more_than_256(s));
    // Widened before multiplying: 256 * 256 = 65536 pixels a round.
    countItems(state, std::int64_t(s.Width()) * s.Height(), "pixels");
}
BENCHMARK(BM_is_more_than_256_257colours)->Unit(benchmark::kMicrosecond);

void BM_Blend_170x45(benchmark::State &state)
{
    Surface patch = noise(170, 45, 3);
    Surface background = noise(800, 600, 4);
    patch.name = "Buffer2";
    background.name = "fondo";
    Compositor p;
    for (auto _ : state) {
        int w = -1, h = -1;
        benchmark::DoNotOptimize(p.blend(patch, background, background, 120, 300, 500, w, h));
    }
    countItems(state, 170 * 45, "pixels");
}
BENCHMARK(BM_Blend_170x45)->Unit(benchmark::kMicrosecond);

void BM_CopyTrans_256(benchmark::State &state)
{
    Surface src = noise(256, 256, 6);
    // Every even row becomes the key colour given to copyWithoutKey, so 128 of the 256 rows (32768
    // pixels) are skipped and the rest is noise.
    for (int y = 0; y < 256; y += 2)
        for (int x = 0; x < 256; ++x)
            src.PSet(x, y, 0x003232u);
    Surface dest = noise(800, 600, 7);
    Compositor p;
    for (auto _ : state)
        p.copyWithoutKey(src, dest, 0x003232u, 100, 100);
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(BM_CopyTrans_256)->Unit(benchmark::kMicrosecond);

} // namespace
