// The frame editor's "Ok": writing a frame back into its slot, with the
// colour count of the frame and, when it holds more than 256 colours, the
// reduction of the whole pattern.
#include "bench_items.h"
#include "editor/commit_edit.h"

#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

QImage frameOf(int width, int height, bool manyColours)
{
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.setPixel(x, y, manyColours ? qRgb(x, y, (x ^ y) & 0xFF) : qRgb((x & 15) * 16, (y & 15) * 16, 0));
    return frame;
}

void commit(benchmark::State &state, int group, const char *name, bool manyColours)
{
    HudModel hud;
    const int index = hud.find_item(group, QString::fromLatin1(name));
    const HudItem &item = hud.items[index];
    const QImage frame = frameOf(item.width, item.height, manyColours);
    for (auto _ : state) {
        const EditCommit done = commit_edit(hud, index, frame, rgbValue(255, 0, 255));
        benchmark::DoNotOptimize(done);
    }
    countItems(state, 1, "commits");
}

// 640hud: the frame alone is painted in, no colour work.
void commitKnife(benchmark::State &state) { commit(state, 0, "Knife", true); }
// 256 colours or fewer: painted in and counted.
void commitSniperScopeFewColours(benchmark::State &state) { commit(state, 9, "Sniper Scope", false); }
// More than 256 colours: counted, then the 256x256 pattern is dithered.
void commitSniperScopeManyColours(benchmark::State &state) { commit(state, 9, "Sniper Scope", true); }

BENCHMARK(commitKnife);
BENCHMARK(commitSniperScopeFewColours);
BENCHMARK(commitSniperScopeManyColours);

} // namespace
