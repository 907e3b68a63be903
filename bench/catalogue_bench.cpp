// The HUD model: building it (catalogue and 30 default slots), looking an
// item up by name, and drawing a frame as the frame view and the preview do.

#include "bench_items.h"
#include "hud/catalogue.h"

#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

void BM_HudModelConstruct(benchmark::State &state)
{
    for (auto _ : state) {
        HudModel hud;
        benchmark::DoNotOptimize(hud.item_count);
    }
    countItems(state, 1, "models");
}
BENCHMARK(BM_HudModelConstruct);

void BM_BuildCatalogue(benchmark::State &state)
{
    HudModel hud;
    for (auto _ : state) {
        hud.item_count = 0;
        hud.build_catalogue();
        benchmark::DoNotOptimize(hud.items.data());
    }
    countItems(state, 169, "items");
}
BENCHMARK(BM_BuildCatalogue);

void BM_FindItemLast(benchmark::State &state)
{
    const HudModel hud;
    const QString name = QStringLiteral("Voice Icon");
    for (auto _ : state)
        benchmark::DoNotOptimize(hud.find_item(10, name));
    countItems(state, 1, "lookups");
}
BENCHMARK(BM_FindItemLast);

// Frame view of a weapon (170x45 at its own size) and the icons preview's
// 256x256 -> 32x32 kind of scaling.
void BM_DrawItem(benchmark::State &state)
{
    const HudModel hud;
    const int index = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    Surface target;
    for (auto _ : state) {
        hud.draw_item(index, target, size, size);
        benchmark::DoNotOptimize(target.Image().constBits());
    }
    countItems(state, 1, "frames");
}
BENCHMARK(BM_DrawItem)->Args({3, -1})->Args({161, -1})->Args({161, 32});

} // namespace
