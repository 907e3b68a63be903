// The HUD preview: one repaint per selection kind over the built-in
// patterns and backgrounds, and the scaled copy into the 640x480 canvas.
#include "bench_items.h"
#include "preview/preview.h"
#include "preview/sheet_view.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace plexory;

namespace {

// The death notice prints text, which needs fonts and so a GUI application.
void ensureGui()
{
    static int argc = 1;
    static char name[] = "bench_preview";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

void compose(benchmark::State &state, int group, const char *item, PreviewLook look = PreviewLook::Game)
{
    ensureGui();
    HudModel hud;
    PreviewComposer composer;
    composer.setLook(look);
    const QString name = QString::fromLatin1(item);
    Surface frameView;
    hud.draw_item(hud.find_item(group, name), frameView, -1, -1);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.compose(hud, group, name, frameView));
    countItems(state, 1, "repaints");
}

// About 25 additive items: the standing elements and the weapon bar, added
// as the game does (the default look) and the classic way.
void BM_ComposeWeapon(benchmark::State &state) { compose(state, 0, "Ak47 Selected"); }
BENCHMARK(BM_ComposeWeapon)->Unit(benchmark::kMicrosecond);

void BM_ComposeWeaponClassic(benchmark::State &state) { compose(state, 0, "Ak47 Selected", PreviewLook::Classic); }
BENCHMARK(BM_ComposeWeaponClassic)->Unit(benchmark::kMicrosecond);

void BM_ComposeDeathNotice(benchmark::State &state) { compose(state, 3, "Headshot"); }
BENCHMARK(BM_ComposeDeathNotice)->Unit(benchmark::kMicrosecond);

void BM_ComposeRadar(benchmark::State &state) { compose(state, 7, "Radar Transparent"); }
BENCHMARK(BM_ComposeRadar)->Unit(benchmark::kMicrosecond);

void BM_ComposeScope(benchmark::State &state) { compose(state, 9, "Sniper Scope"); }
BENCHMARK(BM_ComposeScope)->Unit(benchmark::kMicrosecond);

void BM_ComposeIcons(benchmark::State &state) { compose(state, 10, "Player"); }
BENCHMARK(BM_ComposeIcons)->Unit(benchmark::kMicrosecond);

void BM_CanvasCopy640(benchmark::State &state)
{
    PreviewComposer composer;
    for (auto _ : state)
        paint_preview_canvas(composer.surfaces[PreviewComposer::kHudBackground], composer.surfaces[0]);
    countItems(state, 640 * 480, "pixels");
}
BENCHMARK(BM_CanvasCopy640)->Unit(benchmark::kMicrosecond);

// What the main window does after a change of selection.
void BM_PaintThePreviewWeapon(benchmark::State &state)
{
    HudModel hud;
    PreviewComposer composer;
    const QString name = QStringLiteral("Ak47 Selected");
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.repaintPreview(hud, 0, name));
    countItems(state, 1, "repaints");
}
BENCHMARK(BM_PaintThePreviewWeapon)->Unit(benchmark::kMicrosecond);

// The sheet view's repaint: the sheet with the most items (640hud7), at 1x
// in the main window's normal size and at 2x in a larger window.
void BM_SheetView(benchmark::State &state)
{
    const HudModel hud;
    const int current = hud.find_item(8, QStringLiteral("Cross"));
    QImage view(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), QImage::Format_RGB32);
    for (auto _ : state) {
        draw_sheet_view(hud, current, view);
        benchmark::DoNotOptimize(view.constBits());
    }
    countItems(state, 1, "repaints");
}
BENCHMARK(BM_SheetView)->Arg(264)->Arg(520)->Unit(benchmark::kMicrosecond);

} // namespace
