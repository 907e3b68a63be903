#include "bench_items.h"
#include "hud/export.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

// Exports every pattern of the default HUD with `options`, replacing the
// files of the round before.
void exportAll(benchmark::State &state, PatternExportOptions options)
{
    const HudModel hud;
    QTemporaryDir dir;
    QList<int> all;
    for (int slot = 0; slot < kSlotCount; ++slot)
        all << slot;
    options.if_exists = IfExists::Overwrite;
    qsizetype files = 0;
    for (auto _ : state) {
        const ExportReport report = export_patterns(hud, all, dir.path(), options);
        if (!report.ok())
            state.SkipWithError("export failed");
        files = report.written.size();
    }
    countItems(state, files, "files");
}

// All 30 default patterns split into frames (one file per catalogue item,
// 169 files and 30 folders) as run-length TGA, every file replaced each
// round as "Overwrite" does.
void BM_ExportAllSplitCompressedTga(benchmark::State &state)
{
    PatternExportOptions options;
    options.format = ExportFormat::Tga;
    options.compress = true;
    options.split = true;
    exportAll(state, options);
}
BENCHMARK(BM_ExportAllSplitCompressedTga)->Unit(benchmark::kMillisecond);

// The same 30 patterns whole, as 24-bit BMP.
void BM_ExportAllWholeBmp(benchmark::State &state)
{
    exportAll(state, PatternExportOptions());
}
BENCHMARK(BM_ExportAllWholeBmp)->Unit(benchmark::kMillisecond);

} // namespace
