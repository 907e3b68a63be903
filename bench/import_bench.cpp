// Importing a picture file: the analysis a click in the file list runs, and
// "Import" over a 256x256 pattern with a stretch and a colour reduction,
// the heaviest case the import windows meet.
#include "bench_items.h"
#include "hud/catalogue.h"
#include "hud/import.h"
#include "support/pictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

using namespace plexory;

namespace {

// A 24-bit BMP of random colours (every pixel its own colour, near enough).
QString noiseFile(const QTemporaryDir &dir, int w, int h)
{
    std::mt19937 rng(7);
    const QImage img = testing::randomColours(w, h, rng);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("noise_%1x%2.bmp").arg(w).arg(h));
    img.save(path, "BMP");
    return path;
}

const int kSniperSlot = slot_of_file(QStringLiteral("sniper_scope.spr")); // 256 x 256, any 256 colours

void BM_AnalysePattern256(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = noiseFile(dir, 256, 256);
    PictureImport imp;
    imp.setViewSize(256, 256);
    for (auto _ : state)
        benchmark::DoNotOptimize(imp.analyse(path, false));
    countItems(state, 1, "pictures");
}
BENCHMARK(BM_AnalysePattern256)->Unit(benchmark::kMillisecond);

// Analysis and import of a 300x300 picture over a 256x256 pattern: read,
// header check, colour test, read again, stretch, reduce, write the slot.
void BM_ImportPatternStretchAndReduce(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = noiseFile(dir, 300, 300);
    HudModel hud;
    for (auto _ : state) {
        PictureImport imp;
        imp.setViewSize(256, 256);
        imp.analyse(path, false);
        benchmark::DoNotOptimize(imp.import_pattern(hud, kSniperSlot));
    }
    countItems(state, 1, "imports");
}
BENCHMARK(BM_ImportPatternStretchAndReduce)->Unit(benchmark::kMillisecond);

// "Import" of a 170x45 frame into a 640hud pattern, turned grey.
void BM_ImportFrameGrey(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = noiseFile(dir, 170, 45);
    HudModel hud;
    const int usp = hud.find_item(0, QStringLiteral("Usp"));
    for (auto _ : state) {
        PictureImport imp;
        imp.setViewSize(170, 45);
        imp.analyse(path, true);
        benchmark::DoNotOptimize(imp.import_frame(hud, usp));
    }
    countItems(state, 1, "imports");
}
BENCHMARK(BM_ImportFrameGrey)->Unit(benchmark::kMillisecond);

} // namespace
