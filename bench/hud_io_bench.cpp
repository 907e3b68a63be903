// Loading all 30 sheets from disk, building all 30, and packing them.
#include "bench_items.h"
#include "hud/archive.h"
#include "hud/hud_io.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plexory;

namespace {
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
        BuildReport r = build_all(hud, game().folder);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_BuildAll30)->Unit(benchmark::kMillisecond);

static void BM_ZipHud(benchmark::State &state)
{
    const QString zip = game().dir.filePath("hud.zip");
    for (auto _ : state) {
        ZipReport r = zip_hud(game().folder, zip);
        benchmark::DoNotOptimize(r);
    }
    countItems(state, 30, "files");
}
BENCHMARK(BM_ZipHud)->Unit(benchmark::kMillisecond);
