// The frame editor's canvas: a freehand move with the widest brush (alone,
// and with the repaint of what it changed at 16x), and the shape previews
// that clear to the base picture and redraw on every move.
#include "bench_items.h"
#include "editor/canvas_model.h"
#include "editor/zoom.h"

#include <QPainter>
#include <benchmark/benchmark.h>

using namespace plexory;

namespace {

CanvasModel editor256()
{
    QImage frame(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            frame.setPixel(x, y, qRgb(x, y, (x ^ y) & 0xFF));
    CanvasModel m;
    m.open(frame, QStringLiteral("Bench"), QStringLiteral("d_knife.spr"), QStringLiteral("Alphatest"), 0xFF00FF);
    m.swatchPress(rgbValue(255, 0, 0), CanvasModel::kLeft);
    m.swatchPress(rgbValue(0, 0, 255), CanvasModel::kRight);
    return m;
}

// Moves alternate between two points `reach` pixels apart.
void brushMove(benchmark::State &state)
{
    const int reach = static_cast<int>(state.range(0));
    CanvasModel m = editor256();
    m.setDrawMode(DrawMode::Brush);
    m.setBrushSize(20);
    m.press(20, 20, CanvasModel::kLeft);
    bool back = false;
    for (auto _ : state) {
        const double p = back ? 20 : 20 + reach;
        m.move(p, p * 0.8, CanvasModel::kLeft);
        back = !back;
    }
    countItems(state, 1, "moves");
}
BENCHMARK(brushMove)->Arg(4)->Arg(200);

// As the window does it: the move, then the view repaints the changed
// rectangle at 16x (with the grid) into a 1024x768 viewport scrolled to the
// stroke.
void brushMoveRepaint16x(benchmark::State &state)
{
    const int reach = static_cast<int>(state.range(0));
    constexpr int kZoom = 16;
    CanvasModel m = editor256();
    m.setDrawMode(DrawMode::Brush);
    m.setBrushSize(20);
    m.press(20, 20, CanvasModel::kLeft);
    QImage viewport(1024, 768, QImage::Format_RGB32);
    viewport.fill(0xFF808080u);
    const QPoint origin(-4 * kZoom, -4 * kZoom);
    bool back = false;
    for (auto _ : state) {
        const double p = back ? 20 : 20 + reach;
        const CanvasModel::Changes c = m.move(p, p * 0.8, CanvasModel::kLeft);
        QPainter painter(&viewport);
        paintZoomed(painter, m.canvas().Image(), kZoom, origin, frameToView(c.area, kZoom, origin), true);
        back = !back;
    }
    countItems(state, 1, "moves");
}
BENCHMARK(brushMoveRepaint16x)->Arg(4)->Arg(40);

void shapePreviewMove(benchmark::State &state)
{
    CanvasModel m = editor256();
    m.setDrawMode(static_cast<DrawMode>(state.range(0)));
    m.setBrushSize(static_cast<int>(state.range(1)));
    m.press(128, 128, CanvasModel::kLeft);
    m.release(128, 128, CanvasModel::kLeft);
    int i = 0;
    for (auto _ : state) {
        m.move(128 + 100 - (i & 7), 20 + (i & 7), 0);
        ++i;
    }
    countItems(state, 1, "moves", drawModeName(static_cast<DrawMode>(state.range(0))).toStdString());
}
BENCHMARK(shapePreviewMove)
    ->Args({static_cast<int>(DrawMode::Line), 20})
    ->Args({static_cast<int>(DrawMode::RectangleFilledBordered), 20})
    ->Args({static_cast<int>(DrawMode::Circle), 1})
    ->Args({static_cast<int>(DrawMode::CircleFilledBordered), 20});

void floodFill(benchmark::State &state)
{
    CanvasModel m = editor256();
    m.imageOperation(CanvasModel::ImageOp::Clear);
    m.selectTool(3);
    bool left = true;
    for (auto _ : state) {
        m.press(100, 100, left ? CanvasModel::kLeft : CanvasModel::kRight);
        left = !left;
    }
    countItems(state, 256 * 256, "pixels");
}
BENCHMARK(floodFill);

} // namespace
