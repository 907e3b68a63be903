// Reduction to 256 colours on the picture sizes the program meets: a 256x256
// pattern sheet and an 800x600 picture, both with many thousands of colours.
#include "bench_items.h"
#include "imaging/dib_section.h"
#include "imaging/octree_palette.h"
#include "imaging/colour_reduction.h"
#include "imaging/reduce_colours.h"
#include "imaging/surface.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace plexory;

namespace {

// Smooth gradients with some noise: a photograph-like spread of colours.
Surface picture(int w, int h)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(s.layer().scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = x * 255 / (w - 1) + noise(rng), g = y * 255 / (h - 1) + noise(rng),
                      b = (x + y) * 255 / (w + h - 2) + noise(rng);
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return s;
}

void BM_transform_to_8bit(benchmark::State &state)
{
    const Surface original = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Surface s = original;
    ColourReducer dither;
    for (auto _ : state) {
        state.PauseTiming();
        s = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(dither.transform_to_8bit(s, s));
    }
    countItems(state, state.range(0) * state.range(1), "pixels");
}
BENCHMARK(BM_transform_to_8bit)->Args({256, 256})->Args({800, 600})->Unit(benchmark::kMicrosecond);

// The Best reduction as the program calls it, at the default strength and
// without diffusion.
void BM_reduceToIndexed_Best(benchmark::State &state)
{
    const Surface original = picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ReductionOptions options;
    options.dither = state.range(2) / 100.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(reduceToIndexed(original.Image(), options));
    countItems(state, state.range(0) * state.range(1), "pixels");
}
BENCHMARK(BM_reduceToIndexed_Best)
    ->ArgNames({"w", "h", "dither%"})
    ->Args({256, 256, static_cast<int>(kDefaultDitherStrength * 100)})
    ->Args({800, 600, static_cast<int>(kDefaultDitherStrength * 100)})
    ->Args({800, 600, 0})
    ->Unit(benchmark::kMicrosecond);

// The parts: the octree on a full 150x150 thumbnail, and the 4096-entry
// lookup table, colour by colour and as the grid search the reduction uses.
void BM_CreateOptimal_150x150(benchmark::State &state)
{
    DibSection dib;
    dib.CreateCopy(picture(150, 150), 150, 150);
    OctreePalette palette;
    for (auto _ : state)
        benchmark::DoNotOptimize(palette.CreateOptimal(dib, 256, 8, 1.0f, 1.0f, 1.0f));
    countItems(state, 150 * 150, "pixels");
}
BENCHMARK(BM_CreateOptimal_150x150)->Unit(benchmark::kMicrosecond);

// The palette a reduction builds from its 150x150 thumbnail.
OctreePalette optimalPalette()
{
    DibSection dib;
    dib.CreateCopy(picture(150, 150), 150, 150);
    OctreePalette palette;
    palette.CreateOptimal(dib, 256, 8, 1.0f, 1.0f, 1.0f);
    return palette;
}

void BM_ClosestIndex_4096(benchmark::State &state)
{
    const OctreePalette palette = optimalPalette();
    for (auto _ : state)
        for (int b = 0; b < 16; ++b)
            for (int g = 0; g < 16; ++g)
                for (int r = 0; r < 16; ++r)
                    benchmark::DoNotOptimize(palette.ClosestIndex(static_cast<std::uint8_t>(17 * r),
                                                                  static_cast<std::uint8_t>(17 * g),
                                                                  static_cast<std::uint8_t>(17 * b)));
    countItems(state, 4096, "colours");
}
BENCHMARK(BM_ClosestIndex_4096)->Unit(benchmark::kMicrosecond);

void BM_ClosestIndexGrid_4096(benchmark::State &state)
{
    const OctreePalette palette = optimalPalette();
    std::uint8_t lookup[4096];
    for (auto _ : state) {
        palette.ClosestIndexGrid(16, 17, lookup);
        benchmark::DoNotOptimize(lookup);
    }
    countItems(state, 4096, "colours");
}
BENCHMARK(BM_ClosestIndexGrid_4096)->Unit(benchmark::kMicrosecond);

} // namespace
