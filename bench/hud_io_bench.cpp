// Loading all 30 sheets from disk or from a HUD pack, building all 30, and
// packing them.
#include "bench_items.h"
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "hud/hud_pack.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plexory;

namespace {
// A temporary game folder with cstrike/sprites and valve/sprites, filled by build_all from a
// default HudModel, so the load and pack benchmarks have sheets to read; `folder` ends in "/".
struct Game {
    QTemporaryDir dir;
    QString folder;
    Game()
    {
        folder = dir.path() + "/";
        QDir(dir.path()).mkpath("cstrike/sprites");
        QDir(dir.path()).mkpath("valve/sprites");
        HudModel hud;
        build_all(hud, folder);
    }
};
// Built on the first call and then shared, so all four benchmarks work on one folder that lives
// until the program exits.
Game &game()
{
    static Game g;
    return g;
}
} // namespace

static void BM_LoadAll30(benchmark::State &state)
{
    HudModel hud;
    for (auto _ : state) {
        LoadReport r = load_current(hud, game().folder);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_LoadAll30)->Unit(benchmark::kMillisecond);

static void BM_BuildAll30(benchmark::State &state)
{
    HudModel hud;
    for (auto _ : state) {
        // Writes into the same folder the load and zip benchmarks read.
        BuildReport r = build_all(hud, game().folder);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_BuildAll30)->Unit(benchmark::kMillisecond);

static void BM_ZipHud(benchmark::State &state)
{
    // A different name from pack.zip below, so these rewrites never touch the pack that
    // BM_LoadZip30 reads.
    const QString zip = game().dir.filePath("hud.zip");
    for (auto _ : state) {
        ZipReport r = zip_hud(game().folder, zip);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_ZipHud)->Unit(benchmark::kMillisecond);

static void BM_LoadZip30(benchmark::State &state)
{
    const QString zip = game().dir.filePath("pack.zip");
    // The pack is made once before the loop, so only load_zip is timed.
    zip_hud(game().folder, zip);
    HudModel hud;
    for (auto _ : state) {
        PackLoadReport r = load_zip(hud, zip);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_LoadZip30)->Unit(benchmark::kMillisecond);
