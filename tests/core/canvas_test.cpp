/*
 * Tests the sprite editor's model without any window. CanvasModel is driven by press, move and
 * release calls in canvas pixel coordinates, plus tool, swatch and image-operation calls. Each
 * test reads the canvas back as a grid of letters and compares it with the expected one. Other
 * tests cover the ring and fill drawing, the swatch layouts, the undo History and its limits, the
 * Shift constraints, and the zoom mapping between view positions and frame pixels.
 */
#include "editor/canvas_model.h"
#include "editor/raster.h"
#include "editor/swatches.h"
#include "editor/zoom.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace plexory;

namespace {

using Grid = std::vector<std::string>;
using Op = CanvasModel::ImageOp;
// Button flags for press, move and release; sums such as L + R stand for several buttons held at
// once.
constexpr int L = CanvasModel::kLeft;
constexpr int R = CanvasModel::kRight;
constexpr int M = CanvasModel::kMiddle;

// Canvases are written as rows of letters: '.' white, 'k' black, 'r' red
// (the front colour), 'b' blue (the back colour), 't' magenta (the
// transparent colour), 'g' green, 'y' yellow.
ColourValue colourOf(char c)
{
    // Any unlisted letter maps to white, which '.' relies on.
    switch (c) {
    case 'k': return rgbValue(0, 0, 0);
    case 'r': return rgbValue(255, 0, 0);
    case 'b': return rgbValue(0, 0, 255);
    case 't': return rgbValue(255, 0, 255);
    case 'g': return rgbValue(0, 255, 0);
    case 'y': return rgbValue(255, 255, 0);
    default: return rgbValue(255, 255, 255);
    }
}

char letterOf(ColourValue v)
{
    // Tries each letter in turn, so a colour outside the seven gives '?' and a failing grid shows
    // exactly which pixels are foreign.
    for (char c : std::string(".krbtgy"))
        if (colourOf(c) == v)
            return c;
    return '?';
}

QImage image(const Grid &rows)
{
    // Width comes from the first row, so the grid must not be empty and every row must be at least
    // that long.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, toQRgb(colourOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)])));
    return img;
}

Grid gridOf(const QImage &img)
{
    Grid rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x)
            row += letterOf(fromQRgb(img.pixel(x, y)));
        rows.push_back(row);
    }
    return rows;
}

// Reads the model's current surface, shape previews included.
Grid gridOf(const CanvasModel &m) { return gridOf(m.canvas().Image()); }

// An "Alphatest" item on `rows`, front colour red, back colour blue,
// transparent colour magenta.
CanvasModel editorOn(const Grid &rows)
{
    // Pattern d_knife.spr with style Alphatest gives colour swatches and the transparent-colour
    // picker. The left and right swatch presses then set red in front and blue behind, the colours
    // every grid below expects.
    CanvasModel m;
    m.open(image(rows), QStringLiteral("Knife"), QStringLiteral("d_knife.spr"), QStringLiteral("Alphatest"),
           colourOf('t'));
    m.swatchPress(colourOf('r'), L);
    m.swatchPress(colourOf('b'), R);
    return m;
}

Grid blank(int w, int h) { return Grid(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')); }

// Pointer events: 'p' press, 'm' move (b = buttons held), 'r' release.
struct Ev {
    // Positions are doubles so that fractional, huge and NaN pointer positions can be fed in.
    char kind;
    double x, y;
    int b;
};

// Replays the events in order. Each event carries its own buttons, which need not match those of
// the press before it.
void play(CanvasModel &m, const std::vector<Ev> &events)
{
    for (const Ev &e : events) {
        if (e.kind == 'p')
            m.press(e.x, e.y, e.b);
        else if (e.kind == 'm')
            m.move(e.x, e.y, e.b);
        else
            m.release(e.x, e.y, e.b);
    }
}

struct StrokeCase {
    const char *name;
    DrawMode mode;
    int brush;
    Grid before;
    std::vector<Ev> events;
    Grid after;
};

// Each case opens a fresh model, so no stroke, pending shape or undo step carries over between
// cases.
void runCases(const std::vector<StrokeCase> &cases)
{
    for (const StrokeCase &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel m = editorOn(c.before);
        m.setDrawMode(c.mode);
        m.setBrushSize(c.brush);
        play(m, c.events);
        EXPECT_EQ(gridOf(m), c.after);
    }
}

} // namespace

TEST(CanvasModes, NamesAreExactAndRoundTrip)
{
    const char *names[] = {"Pencil", "Eraser", "Pincel", "Fill", "Pick", "Line", "Rectangle",
                           "Rectangle Filled", "Rectangle Filled Bordered", "Circle", "Circle Filled",
                           "Circle Filled Bordered"};
    // Names are indexed by the mode's enum value, so the table's order must follow DrawMode.
    for (const DrawModeInfo &info : drawModes()) {
        EXPECT_STREQ(info.name, names[static_cast<int>(info.mode)]);
        EXPECT_EQ(drawModeFromName(QString::fromLatin1(info.name)), info.mode);
    }
    // Lookup is exact: a lower-case name or a trailing space gives an empty result.
    EXPECT_FALSE(drawModeFromName(u"pencil"));
    EXPECT_FALSE(drawModeFromName(u"Rectangle Filled "));
}

TEST(CanvasDrawing, DraggedShapes)
{
    // A release at a new point moves the far corner there, as with the rectangle released at (4,3)
    // after a move to (3,3). A circle's radius is the horizontal distance alone: pressed at (3,3)
    // and moved to (1,6), it gets radius |1 - 3| = 2. Bordered shapes fill their inside with the
    // other button's colour, and with brush 3 the rectangle's edges are three pixels thick.
    runCases({
        {"line, left button", DrawMode::Line, 1, blank(6, 4),
         {{'p', 0, 0, L}, {'m', 2, 1, L}, {'m', 5, 3, L}, {'r', 5, 3, L}},
         {"r.....", ".rr...", "...rr.", ".....r"}},
        {"rectangle, right button paints the back colour", DrawMode::Rectangle, 1, blank(6, 5),
         {{'p', 1, 1, R}, {'m', 3, 3, R}, {'r', 4, 3, R}},
         {"......", ".bbbb.", ".b..b.", ".bbbb.", "......"}},
        {"rectangle from the lower right corner, brush 3", DrawMode::Rectangle, 3, blank(8, 8),
         {{'p', 6, 6, L}, {'m', 1, 1, L}, {'r', 1, 1, L}},
         {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrr..rrr", "rrr..rrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"}},
        {"rectangle filled", DrawMode::RectangleFilled, 1, blank(5, 4),
         {{'p', 0, 0, L}, {'m', 3, 2, L}, {'r', 3, 2, L}},
         {"rrrr.", "rrrr.", "rrrr.", "....."}},
        {"rectangle filled bordered: inside in the other colour", DrawMode::RectangleFilledBordered, 1,
         blank(5, 4), {{'p', 0, 0, L}, {'m', 4, 3, L}, {'r', 4, 3, L}},
         {"rrrrr", "rbbbr", "rbbbr", "rrrrr"}},
        {"circle: radius is the horizontal distance alone", DrawMode::Circle, 1, blank(7, 7),
         {{'p', 3, 3, L}, {'m', 1, 6, L}, {'r', 1, 6, L}},
         {".......", "..rrr..", ".r...r.", ".r...r.", ".r...r.", "..rrr..", "......."}},
        {"circle filled bordered, right button", DrawMode::CircleFilledBordered, 1, blank(7, 7),
         {{'p', 3, 3, R}, {'m', 5, 3, R}, {'r', 5, 3, R}},
         {".......", "..bbb..", ".brrrb.", ".brrrb.", ".brrrb.", "..bbb..", "......."}},
        {"circle straight below its centre has radius 0", DrawMode::Circle, 1, blank(5, 6),
         {{'p', 2, 1, L}, {'m', 2, 4, L}, {'r', 2, 5, L}},
         {".....", "..r..", ".....", ".....", ".....", "....."}},
    });
}

TEST(CanvasDrawing, FreehandButtonsAndBrushes)
{
    // A middle press alone paints nothing, but held during a pencil drag it paints the back
    // colour, as left plus right does. The Pincel paints only with exactly one of left or right.
    // Its brush 3 stroke from (1,1) to (3,1) covers x 0 to 4 and y 0 to 2, and brush 5 loses its
    // four corners. The eraser paints the transparent colour under every button shown.
    runCases({
        {"pencil: left drag paints front, release continues the stroke", DrawMode::Pencil, 1, blank(5, 3),
         {{'p', 0, 1, L}, {'m', 2, 1, L}, {'r', 4, 2, L}}, {".....", "rrr..", "...rr"}},
        {"pencil: middle press draws nothing", DrawMode::Pencil, 1, blank(5, 3),
         {{'p', 2, 1, M}, {'r', 2, 1, M}}, blank(5, 3)},
        {"pencil: middle held paints the back colour", DrawMode::Pencil, 1, blank(5, 3),
         {{'p', 0, 1, M}, {'m', 4, 1, M}, {'r', 4, 1, M}}, {".....", "bbbbb", "....."}},
        {"pencil: left and right held paint the back colour", DrawMode::Pencil, 1, blank(5, 3),
         {{'p', 0, 1, L}, {'m', 4, 1, L + R}}, {".....", "bbbbb", "....."}},
        {"pencil: move without buttons draws nothing", DrawMode::Pencil, 1, blank(5, 3),
         {{'m', 0, 0, 0}, {'m', 4, 2, 0}}, blank(5, 3)},
        {"pincel: middle paints nothing at all", DrawMode::Brush, 3, blank(5, 3),
         {{'p', 0, 1, M}, {'m', 4, 1, M}, {'r', 4, 1, M}}, blank(5, 3)},
        {"pincel: two buttons held paint nothing", DrawMode::Brush, 1, blank(5, 3),
         {{'p', 0, 1, L}, {'m', 4, 1, L + R}}, {".....", "r....", "....."}},
        {"pincel: right drag with brush 3", DrawMode::Brush, 3, blank(6, 4),
         {{'p', 1, 1, R}, {'m', 3, 1, R}}, {"bbbbb.", "bbbbb.", "bbbbb.", "......"}},
        {"pincel: brush 5 is round", DrawMode::Brush, 5, blank(5, 5), {{'p', 2, 2, L}},
         {".rrr.", "rrrrr", "rrrrr", "rrrrr", ".rrr."}},
        {"eraser: middle press, drag and release all paint transparent", DrawMode::Eraser, 1, blank(5, 3),
         {{'p', 0, 0, M}, {'m', 4, 0, M}, {'m', 4, 2, L}, {'r', 0, 2, M}}, {"ttttt", "....t", "ttttt"}},
    });
}

TEST(CanvasDrawing, TwoClickShapeFollowsThePointerAndIsOneStep)
{
    CanvasModel m = editorOn(blank(6, 5));
    m.setDrawMode(DrawMode::Rectangle);
    // A press and release at one point in a shape mode places the first point only; nothing is
    // drawn yet.
    play(m, {{'p', 1, 1, L}, {'r', 1, 1, L}});
    EXPECT_EQ(m.shapeClicks(), 1);
    EXPECT_EQ(gridOf(m), blank(6, 5));

    // Moves with no button held redraw the preview from the first point, replacing the previous
    // one, so only the preview to (3,2) remains.
    play(m, {{'m', 4, 3, 0}, {'m', 3, 2, 0}});
    EXPECT_EQ(gridOf(m), Grid({"......", ".rrr..", ".rrr..", "......", "......"}));

    play(m, {{'p', 4, 3, L}, {'r', 4, 3, L}});
    EXPECT_EQ(m.shapeClicks(), 0);
    EXPECT_EQ(m.endX(), 4);
    const Grid drawn{"......", ".rrrr.", ".r..r.", ".rrrr.", "......"};
    EXPECT_EQ(gridOf(m), drawn);

    // First point, previews and second point are one step.
    m.undo();
    EXPECT_EQ(gridOf(m), blank(6, 5));
    EXPECT_FALSE(m.canUndo());
}

TEST(CanvasDrawing, DraggedShapeUndoesToBeforeItsFirstPoint)
{
    CanvasModel m = editorOn(blank(6, 5));
    m.setDrawMode(DrawMode::Rectangle);
    play(m, {{'p', 1, 1, L}, {'m', 3, 2, L}, {'r', 4, 3, L}});
    EXPECT_EQ(gridOf(m), Grid({"......", ".rrrr.", ".r..r.", ".rrrr.", "......"}));
    m.undo();
    EXPECT_EQ(gridOf(m), blank(6, 5));
}

TEST(CanvasDrawing, ReleaseAfterADragFromTheSecondPointStartsANewShape)
{
    CanvasModel m = editorOn(blank(6, 4));
    m.setDrawMode(DrawMode::Line);
    // The press at (2,0) completes the line at once and leaves no shape pending. The drag that
    // follows draws nothing until its release places a new first point at (3,3).
    play(m, {{'p', 0, 0, L}, {'r', 0, 0, L}, {'m', 2, 0, 0}, {'p', 2, 0, L}});
    EXPECT_EQ(m.shapeClicks(), 0);
    play(m, {{'m', 3, 3, L}}); // no shape pending: nothing drawn
    EXPECT_EQ(gridOf(m), Grid({"rrr...", "......", "......", "......"}));

    play(m, {{'r', 3, 3, L}});
    EXPECT_EQ(m.shapeClicks(), 1);
    EXPECT_EQ(m.anchorX(), 3);
    play(m, {{'m', 5, 3, 0}});
    EXPECT_EQ(gridOf(m), Grid({"rrr...", "......", "......", "...rrr"}));
}

TEST(CanvasDrawing, PendingShapeSurvivesAModeChangeAndClearGoesToItsBase)
{
    CanvasModel m = editorOn(blank(5, 5));
    play(m, {{'p', 0, 0, L}}); // pencil dot before the shape
    // Tool 6 is the rectangle button and tool 0 the pencil, as ToolButtonsAndShapeStyles lists.
    m.selectTool(6);
    play(m, {{'p', 1, 1, L}, {'r', 1, 1, L}}); // first corner
    m.selectTool(0);
    // The pencil column at x 4 is drawn while the rectangle's first corner is still pending.
    play(m, {{'p', 4, 0, L}, {'m', 4, 4, L}, {'r', 4, 4, L}});
    EXPECT_EQ(gridOf(m), Grid({"r...r", "....r", "....r", "....r", "....r"}));

    // "Clear" goes back to the canvas as it was at the first corner.
    m.imageOperation(Op::Clear);
    EXPECT_EQ(gridOf(m), Grid({"r....", ".....", ".....", ".....", "....."}));
    m.undo();
    EXPECT_EQ(gridOf(m)[4], "....r");

    // Back in a shape mode, the first move wipes the strokes and the next
    // click completes the rectangle from the old corner.
    m.selectTool(6);
    play(m, {{'m', 3, 3, 0}});
    // The preview runs from the kept corner (1,1) to (3,3), over the canvas as it was at that
    // corner, so the pencil column is gone.
    EXPECT_EQ(gridOf(m), Grid({"r....", ".rrr.", ".r.r.", ".rrr.", "....."}));
    play(m, {{'p', 3, 2, L}});
    // Pressing at (3,2) completes the rectangle there: two rows with no room for an inside.
    EXPECT_EQ(gridOf(m), Grid({"r....", ".rrr.", ".rrr.", ".....", "....."}));
}

TEST(CanvasDrawing, MiddleButtonInAShapeModePlacesNoPoint)
{
    CanvasModel m = editorOn(blank(4, 4));
    m.setDrawMode(DrawMode::CircleFilled);
    // A middle press in a shape mode neither places a point nor records a step, so the following
    // move draws no preview.
    play(m, {{'p', 1, 1, M}, {'m', 3, 1, 0}});
    EXPECT_FALSE(m.canUndo()); // nothing changed: no step
    EXPECT_EQ(m.shapeClicks(), 0);
    EXPECT_EQ(gridOf(m), blank(4, 4));
}

TEST(CanvasDrawing, PickerPressTakesTheColourAndNothingElse)
{
    CanvasModel m = editorOn({".....", ".....", "..g..", ".....", "....."});
    play(m, {{'m', 0, 0, 0}});
    // An armed picker's hover sets the transparent colour as a preview, so the white at (3,3)
    // replaces t before any press.
    m.setPickerArmed(true);
    play(m, {{'m', 3, 3, 0}, {'m', 99, 3, 0}}); // hover previews; outside keeps it
    EXPECT_EQ(m.transparentColour(), colourOf('.'));
    // The press commits the colour under it and disarms the picker. Its Changes flags show only
    // colour and picker state changed: no canvas change and no undo step.
    const CanvasModel::Changes c = m.press(2, 2, L);
    EXPECT_TRUE(c.colours && c.picker);
    EXPECT_FALSE(c.canvas || c.undo);
    EXPECT_EQ(m.transparentColour(), colourOf('g'));
    EXPECT_FALSE(m.pickerArmed());
    EXPECT_FALSE(m.canUndo());
    EXPECT_EQ(gridOf(m)[2], "..g..");

    // The next press draws at its own point only, not from where the
    // pointer was before the picker.
    play(m, {{'p', 4, 4, L}, {'m', 4, 3, L}, {'r', 4, 3, L}});
    EXPECT_EQ(gridOf(m), Grid({".....", ".....", "..g..", "....r", "....r"}));
}

TEST(CanvasDrawing, DragOnFromAPickerPressStartsThereAndIsAStep)
{
    // The pointer was last at (0, 0) before the picker was armed; the drag
    // that goes on from the picker press must start at the press point,
    // and undo must take back every pixel it drew.
    for (const DrawMode mode : {DrawMode::Pencil, DrawMode::Brush, DrawMode::Eraser}) {
        SCOPED_TRACE(drawModeName(mode).toStdString());
        const Grid start{".....", ".....", "..g..", "....."};
        CanvasModel m = editorOn(start);
        m.setDrawMode(mode);
        play(m, {{'m', 0, 0, 0}});
        m.setPickerArmed(true);
        play(m, {{'p', 2, 2, L}, {'m', 3, 2, L}, {'r', 4, 2, L}});
        const char ink = mode == DrawMode::Eraser ? 'g' : 'r'; // the eraser paints the picked green
        EXPECT_EQ(gridOf(m), Grid({".....", ".....", std::string("..") + ink + ink + ink, "....."}));
        EXPECT_TRUE(m.canUndo());
        m.undo();
        EXPECT_EQ(gridOf(m), start);
    }
}

TEST(CanvasDrawing, PickSetsFrontOrBackAndLeavesTheCanvas)
{
    CanvasModel m = editorOn({"gy", ".."});
    m.selectTool(4);
    // In Pick mode a left press takes the pixel as front colour, and a right press takes it as
    // back colour.
    play(m, {{'p', 0, 0, L}, {'p', 1, 0, R}});
    EXPECT_EQ(m.frontColour(), colourOf('g'));
    EXPECT_EQ(m.backColour(), colourOf('y'));
    EXPECT_FALSE(m.canUndo()); // no pixel changed
    EXPECT_EQ(gridOf(m), Grid({"gy", ".."}));

    // A drag that ends beyond the canvas picks nothing on its release.
    play(m, {{'p', 0, 1, L}, {'m', 5, 1, L}, {'r', 5, 5, L}});
    // The press at (0,1) still picked the white there; only the release outside picks nothing.
    EXPECT_EQ(m.frontColour(), colourOf('.'));
    EXPECT_FALSE(m.dragging());
}

TEST(CanvasDrawing, FloodFillIsFourConnectedAndUsesTheFillColour)
{
    const Grid walls{"..k.", "..k.", "kk..", "...."};
    CanvasModel m = editorOn(walls);
    m.selectTool(3);
    // Tool 3 fills 4-connected regions. The white at (2,2) touches (1,1) only diagonally, so the
    // red stays in the top-left 2 by 2 block.
    play(m, {{'p', 0, 0, L}});
    EXPECT_EQ(gridOf(m), Grid({"rrk.", "rrk.", "kk..", "...."})) << "leaked through a corner";

    // On a pixel that already has the fill colour: nothing changes.
    EXPECT_FALSE(m.press(1, 1, L).canvas);
    EXPECT_EQ(m.fillColour(), colourOf('r'));

    // Middle button right after opening fills with black.
    CanvasModel fresh = editorOn(walls);
    fresh.selectTool(3);
    // A freshly opened model has fill colour 0, black, and the middle button fills with the stored
    // fill colour rather than front or back.
    play(fresh, {{'p', 3, 2, M}});
    EXPECT_EQ(gridOf(fresh), Grid({"..kk", "..kk", "kkkk", "kkkk"}));

    // Outside the canvas nothing is filled, though the fill colour is set.
    play(fresh, {{'p', -1, 0, R}, {'p', 0, 0, M}});
    EXPECT_EQ(gridOf(fresh)[0], "bbkk");
}

TEST(CanvasDrawing, FarOffAndInvalidPositionsAreClipped)
{
    CanvasModel m = editorOn(blank(4, 3));
    // The move to x 1e12 is clipped to the canvas, so the line reaches the right edge and fills
    // row 1.
    play(m, {{'p', 0, 1, L}, {'m', 1e12, 1, L}, {'m', std::numeric_limits<double>::quiet_NaN(), 0, L}});
    EXPECT_EQ(gridOf(m)[1], "rrrr");
    m.setDrawMode(DrawMode::CircleFilled);
    // A filled circle whose radius is 1e15 covers the whole canvas.
    play(m, {{'p', 0, 0, L}, {'m', -1e15, 0, L}, {'r', -1e15, 0, L}});
    EXPECT_EQ(gridOf(m), Grid({"rrrr", "rrrr", "rrrr"}));
}

TEST(CanvasEditor, PanMovesContentAndFillsWithTransparent)
{
    using Pan = CanvasModel::Pan;
    const Grid start{"rgb", "yk.", "bgr"};
    const struct {
        Pan pan;
        Grid after;
    } cases[] = {
        {Pan::Up, {"yk.", "bgr", "ttt"}},
        {Pan::Down, {"ttt", "rgb", "yk."}},
        {Pan::Left, {"gbt", "k.t", "grt"}},
        {Pan::Right, {"trg", "tyk", "tbg"}},
    };
    for (const auto &c : cases) {
        CanvasModel m = editorOn(start);
        // Each pan shifts the content by one pixel and fills the vacated row or column with the
        // transparent colour t.
        m.pan(c.pan);
        EXPECT_EQ(gridOf(m), c.after) << static_cast<int>(c.pan);
        m.undo(); // a pan is a step of its own
        EXPECT_EQ(gridOf(m), start) << static_cast<int>(c.pan);
    }

    CanvasModel m = editorOn({"r.", "g.", "b.", "y."});
    // Four pans up on a four-row canvas push every row out, leaving only transparent pixels.
    for (int i = 0; i < 4; ++i)
        m.pan(Pan::Up);
    EXPECT_EQ(gridOf(m), Grid({"tt", "tt", "tt", "tt"}));
}

TEST(CanvasEditor, FlipsMirrorAndTwiceGiveTheOriginal)
{
    const Grid start{"rg.", "yk.", "bgr", "..t"};
    CanvasModel m = editorOn(start);
    m.flipVertical();
    EXPECT_EQ(gridOf(m), Grid({"..t", "bgr", "yk.", "rg."}));
    m.flipVertical();
    EXPECT_EQ(gridOf(m), start);
    m.flipHorizontal();
    EXPECT_EQ(gridOf(m), Grid({".gr", ".ky", "rgb", "t.."}));
    m.flipHorizontal();
    EXPECT_EQ(gridOf(m), start);

    // A flip is an undo step of its own.
    m.flipVertical();
    EXPECT_TRUE(m.canUndo());
    m.undo();
    EXPECT_EQ(gridOf(m), start);
}

TEST(CanvasEditor, ImageOperationsAndTheirSnapshots)
{
    // Expected results for (100, 150, 200): Invert takes 255 minus each channel, and Red, Green
    // and Blue add 50 to that channel only. Bright adds 50 to all three and Dark subtracts 50.
    // Clear gives white, and Grey gives 142 on each channel.
    const ColourValue start = rgbValue(100, 150, 200);
    const struct {
        Op op;
        ColourValue after;
    } cases[] = {
        {Op::Clear, rgbValue(255, 255, 255)},   {Op::Invert, rgbValue(155, 105, 55)},
        {Op::Grey, rgbValue(142, 142, 142)},    {Op::Red, rgbValue(150, 150, 200)},
        {Op::Green, rgbValue(100, 200, 200)},   {Op::Blue, rgbValue(100, 150, 250)},
        {Op::Bright, rgbValue(150, 200, 250)},  {Op::Dark, rgbValue(50, 100, 150)},
    };
    QImage frame(2, 1, QImage::Format_RGB32);
    frame.fill(toQRgb(start));
    for (const auto &c : cases) {
        CanvasModel m;
        // Undo then redo must bring back both values exactly, for every operation.
        m.open(frame, QStringLiteral("Voice"), QStringLiteral("voiceicon.spr"), QStringLiteral("Additive"), 0);
        m.imageOperation(c.op);
        EXPECT_EQ(m.canvas().Point(1, 0), c.after) << static_cast<int>(c.op);
        m.undo();
        EXPECT_EQ(m.canvas().Point(1, 0), start) << static_cast<int>(c.op);
        m.redo();
        EXPECT_EQ(m.canvas().Point(1, 0), c.after) << static_cast<int>(c.op);
    }

    // "Original" is a step too.
    CanvasModel m = editorOn({"gg", "gg"});
    // A freshly opened model has nothing to undo, so undo reports no canvas change.
    EXPECT_FALSE(m.undo().canvas);
    play(m, {{'p', 0, 0, L}});
    m.imageOperation(Op::Invert);
    m.imageOperation(Op::Original);
    EXPECT_EQ(gridOf(m), Grid({"gg", "gg"}));
    m.undo();
    m.undo();
    EXPECT_EQ(gridOf(m), Grid({"rg", "gg"}));
    m.undo();
    EXPECT_EQ(gridOf(m), Grid({"gg", "gg"}));
    EXPECT_FALSE(m.canUndo());
    EXPECT_FALSE(m.undo().canvas);
}

TEST(CanvasEditor, OpeningSetsUpPerItem)
{
    const struct {
        const char *pattern;
        const char *style;
        CanvasModel::SwatchLayout layout;
        bool blue, picker;
        ColourValue transparent;
    } cases[] = {
        {"640hud7.spr", "Additive", CanvasModel::SwatchLayout::Grey, false, false, 0},
        {"640HUD1.spr", "Alphatest", CanvasModel::SwatchLayout::Grey, false, true, rgbValue(0, 0, 255)},
        {"voiceicon.spr", "Additive", CanvasModel::SwatchLayout::Colour, true, false, 0},
        {"d_knife.spr", "Alphatest", CanvasModel::SwatchLayout::Colour, true, true, rgbValue(0, 0, 255)},
    };
    // Both 640hud patterns, lower or upper case, get grey swatches and no Blue operation, while
    // voiceicon and d_knife get colour swatches. Only Alphatest items enable the picker and keep
    // the given transparent colour; Additive items get 0. Blue's canvas flag follows blueEnabled,
    // and arming works only where the picker is enabled.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        CanvasModel m;
        m.open(image({".."}), QStringLiteral("Knife"), QString::fromLatin1(c.pattern),
               QString::fromLatin1(c.style), rgbValue(0, 0, 255));
        EXPECT_EQ(m.swatchLayout(), c.layout);
        EXPECT_EQ(m.blueEnabled(), c.blue);
        EXPECT_EQ(m.pickerEnabled(), c.picker);
        EXPECT_EQ(m.transparentColour(), c.transparent);
        EXPECT_EQ(m.setPickerArmed(true).picker, c.picker);
        EXPECT_EQ(m.caption(), QStringLiteral("Editing Knife"));
        EXPECT_EQ(m.imageOperation(Op::Blue).canvas, c.blue);
    }

    // Reopening starts the window afresh: no pending shape, no undo.
    CanvasModel m = editorOn(blank(4, 4));
    m.selectTool(7);
    // Brush sizes above 20 are held at 20.
    m.setBrushSize(30);
    EXPECT_EQ(m.brushSize(), 20);
    play(m, {{'p', 1, 1, L}, {'r', 1, 1, L}});
    // Reopening is expected to give pencil mode, brush 1, a white front, fill colour 0 and Circle
    // as the shape kind. It also leaves no base picture, no pending shape and no undo.
    m.open(image(blank(3, 3)), QStringLiteral("Knife"), QStringLiteral("d_knife.spr"), QStringLiteral("Alphatest"),
           0);
    EXPECT_EQ(m.shapeClicks(), 0);
    EXPECT_FALSE(m.canUndo());
    EXPECT_TRUE(m.basePicture().isNull());
    EXPECT_EQ(m.drawModeName(), QStringLiteral("Pencil"));
    EXPECT_EQ(m.brushSize(), 1);
    EXPECT_EQ(m.frontColour(), CanvasModel::kWhite);
    EXPECT_EQ(m.fillColour(), 0u);
    EXPECT_EQ(m.shapeKind(), CanvasModel::ShapeKind::Circle);
}

TEST(CanvasEditor, ToolButtonsAndShapeStyles)
{
    using Style = CanvasModel::ShapeStyle;
    const struct {
        int index;
        const char *mode;
        bool brush, styles;
    } tools[] = {
        {0, "Pencil", false, false}, {1, "Eraser", true, false},   {2, "Pincel", true, false},
        {3, "Fill", false, false},   {4, "Pick", false, false},    {5, "Line", true, false},
        {6, "Rectangle", true, true}, {7, "Circle", true, true},
    };
    CanvasModel m = editorOn(blank(2, 2));
    // Before any shape tool has been chosen, a style choice reports no change to the tool buttons.
    EXPECT_FALSE(m.chooseShapeStyle(Style::Filled).tools); // no shape kind yet
    for (const auto &t : tools) {
        // Arming the picker before each selection shows that every tool button disarms it. Nothing
        // is hovered or pressed, so the transparent colour stays t.
        m.setPickerArmed(true);
        m.selectTool(t.index);
        EXPECT_EQ(m.drawModeName(), QString::fromLatin1(t.mode));
        EXPECT_EQ(m.brushSizeShown(), t.brush) << t.mode;
        EXPECT_EQ(m.shapeStylesShown(), t.styles) << t.mode;
        EXPECT_FALSE(m.pickerArmed()) << t.mode;
    }
    EXPECT_EQ(m.transparentColour(), colourOf('t'));

    const struct {
        int tool;
        Style style;
        DrawMode mode;
    } styles[] = {
        {6, Style::Normal, DrawMode::Rectangle},    {6, Style::Filled, DrawMode::RectangleFilled},
        {6, Style::Border, DrawMode::RectangleFilledBordered}, {7, Style::Normal, DrawMode::Circle},
        {7, Style::Filled, DrawMode::CircleFilled}, {7, Style::Border, DrawMode::CircleFilledBordered},
    };
    // Tool 6 with a style gives a rectangle mode and tool 7 a circle mode; Border picks the
    // filled-bordered variant.
    for (const auto &s : styles) {
        m.selectTool(s.tool);
        m.chooseShapeStyle(s.style);
        EXPECT_EQ(m.drawMode(), s.mode);
    }
    m.selectTool(0);
    m.chooseShapeStyle(Style::Filled); // the kind stays that of the last shape tool
    EXPECT_EQ(m.drawMode(), DrawMode::CircleFilled);
    // Index 8 is no tool, so nothing changes.
    EXPECT_FALSE(m.selectTool(8).tools);
}

TEST(CanvasEditor, FilledCirclesSetTheFillColour)
{
    CanvasModel m = editorOn(blank(5, 5));
    m.setDrawMode(DrawMode::CircleFilledBordered);
    // A left-button bordered filled circle fills with the back colour. That colour becomes the
    // fill colour, which the middle-button fill then uses.
    play(m, {{'p', 2, 2, L}, {'m', 3, 2, L}, {'r', 3, 2, L}});
    EXPECT_EQ(m.fillColour(), colourOf('b'));
    m.selectTool(3);
    play(m, {{'p', 0, 0, M}});
    EXPECT_EQ(gridOf(m)[0], "bbbbb");
}

TEST(CanvasEditor, MagnifierFollowsThePointerWithinTheCanvasBounds)
{
    CanvasModel m = editorOn({"r..", "...", "..g"});
    m.selectTool(4); // "Pick": moves draw nothing
    // The magnifier shows each canvas pixel as a z by z cell, and shown(i, j) samples the centre
    // of cell (i, j). With the pointer at (0,0), cell (5,5) shows canvas pixel (0,0), and cell
    // (4,5), to its left, lies outside the canvas.
    const int z = CanvasModel::kMagnifierZoom;
    auto shown = [&](int i, int j) { return fromQRgb(m.magnifier().pixel(i * z + z / 2, j * z + z / 2)); };

    EXPECT_TRUE(m.move(0, 0, 0).magnifier);
    EXPECT_EQ(shown(5, 5), colourOf('r'));
    EXPECT_EQ(shown(4, 5), CanvasModel::kMagnifierOutside);
    // The cell's first pixel, at 5z, already has the canvas colour and the one before it the
    // outside colour, so cells sit exactly on multiples of z.
    EXPECT_EQ(fromQRgb(m.magnifier().pixel(5 * z, 5 * z)), colourOf('r'));
    EXPECT_EQ(fromQRgb(m.magnifier().pixel(5 * z - 1, 5 * z)), CanvasModel::kMagnifierOutside);

    // A position equal to the canvas width or height still counts: at (3,3), cell (4,4) shows
    // pixel (2,2), the green. At 3.5 the pointer is past the bounds, so the magnifier keeps its
    // last view.
    EXPECT_TRUE(m.move(3, 3, L).magnifier); // bounds included
    EXPECT_EQ(shown(4, 4), colourOf('g'));
    EXPECT_FALSE(m.move(3.5, 1, L).magnifier);
    EXPECT_EQ(shown(4, 4), colourOf('g'));

    // Toggling off sets the caption to Off and stops updates until it is toggled on again.
    m.toggleMagnifier();
    EXPECT_EQ(m.magnifierCaption(), QStringLiteral("Off"));
    EXPECT_FALSE(m.move(0, 0, 0).magnifier);
    EXPECT_EQ(shown(4, 4), colourOf('g'));

    m.toggleMagnifier();
    m.setPickerArmed(true);
    EXPECT_TRUE(m.move(2, 2, 0).magnifier); // also while the picker is armed
}

TEST(CanvasSwatches, Layouts)
{
    // The colour layout has 5 rows of 43 cells; the grey layout has 6 rows of 43.
    const std::vector<SwatchCell> colour = colorSwatchCells();
    ASSERT_EQ(colour.size(), 5u * 43u);
    EXPECT_EQ(colour[42].colour, rgbValue(252, 252, 252));
    EXPECT_EQ(colour[43 + 10].colour, rgbValue(60, 0, 0));
    EXPECT_EQ(colour[2 * 43 + 1].colour, rgbValue(0, 6, 0));
    EXPECT_EQ(colour[3 * 43 + 42].colour, rgbValue(0, 0, 252));
    EXPECT_EQ(colour[4 * 43 + 0].colour, rgbValue(255, 192, 192));
    EXPECT_EQ(colour[4 * 43 + 15].colour, rgbValue(255, 128, 0));
    EXPECT_EQ(colour[4 * 43 + 36].colour, rgbValue(128, 64, 64));
    EXPECT_EQ(colour[4 * 43 + 42].colour, rgbValue(0, 0, 0));
    // 5 points at 96 dots per inch: edges at 0, 7 (6.67), 13 (13.33), 20 ...
    EXPECT_EQ(colour[1].rect, QRect(7, 0, 6, 7));
    // The last colour cell spans x 280 to 287 and y 27 to 33: 42 × 6.67 rounds to 280, 43 × 6.67
    // to 287, 4 × 6.67 to 27 and 5 × 6.67 to 33.
    EXPECT_EQ(colour[4 * 43 + 42].rect, QRect(280, 27, 7, 6));

    const std::vector<SwatchCell> grey = greySwatchCells();
    ASSERT_EQ(grey.size(), 6u * 43u);
    // Cell 252 is grey level 252. Cells 253 and 254 are red and green, and 255 to 257, the rest of
    // the sixth row, are white.
    EXPECT_EQ(grey[252].colour, rgbValue(252, 252, 252));
    EXPECT_EQ(grey[253].colour, rgbValue(255, 0, 0));
    EXPECT_EQ(grey[254].colour, rgbValue(0, 255, 0));
    for (size_t n = 255; n <= 257; ++n)
        EXPECT_EQ(grey[n].colour, rgbValue(255, 255, 255));
    EXPECT_EQ(grey[43].rect.top(), 7);

    // On a 290 by 43 surface, point (22, 8) lies in column 3 of row 1, cell 46, which shows grey
    // level 46. x 289 is past the last cell edge at 287 and reads white.
    Surface area(290, 43, 0);
    paint_grey_swatches(area);
    EXPECT_EQ(area.Point(3 * 7 + 1, 7 + 1), rgbValue(46, 46, 46)); // cell 43 + 3
    EXPECT_EQ(area.Point(289, 0), rgbValue(255, 255, 255));         // beyond the cells
    paint_color_swatches(area);
    // Painting the colour layout over it leaves white below its fifth row, which ends at y 33, so
    // no grey row shows through.
    EXPECT_EQ(area.Point(1, 34), rgbValue(255, 255, 255)); // below the fifth row
    EXPECT_EQ(area.Point(286, 32), rgbValue(0, 0, 0));
}

TEST(CanvasSwatches, PressHoverAndTransparentBox)
{
    const ColourValue grey = rgbValue(40, 40, 40), green = colourOf('g');
    CanvasModel m = editorOn(blank(1, 1));
    // Without the picker armed, a middle swatch press changes neither front nor back, and a hover
    // leaves the transparent colour alone.
    m.swatchPress(grey, M);
    EXPECT_EQ(m.frontColour(), colourOf('r'));
    EXPECT_EQ(m.backColour(), colourOf('b'));
    m.swatchHover(grey);
    EXPECT_EQ(m.transparentColour(), colourOf('t'));

    // Armed, a hover previews the transparent colour, and the middle press sets it and disarms the
    // picker.
    m.setPickerArmed(true);
    m.swatchHover(grey);
    EXPECT_EQ(m.transparentColour(), grey);
    m.swatchPress(green, M);
    EXPECT_EQ(m.transparentColour(), green);
    EXPECT_FALSE(m.pickerArmed());
    EXPECT_EQ(m.frontColour(), colourOf('r'));

    // The transparent-colour box passes its colour on: a right press to the back colour, a left
    // press to the front, and a middle press does nothing.
    m.transparentBoxPress(R);
    EXPECT_EQ(m.backColour(), green);
    m.transparentBoxPress(M);
    EXPECT_EQ(m.frontColour(), colourOf('r'));
    m.transparentBoxPress(L);
    EXPECT_EQ(m.frontColour(), green);
}

TEST(CanvasRaster, RingsAreClosedAndWithinHalfAPixelOfTheirRadius)
{
    // For radii 0 to 40, a one-pixel ring is drawn on white with a 2-pixel margin. Every black
    // pixel must lie within half a pixel of r, and along the horizontal diameter only the ends at
    // ±r are black. For r > 0, a fill from the centre must not reach the corner, so the ring has
    // no 4-connected gap.
    for (int r = 0; r <= 40; ++r) {
        QImage img(2 * r + 5, 2 * r + 5, QImage::Format_RGB32);
        img.fill(0xFFFFFFFFu);
        const QPoint c(r + 2, r + 2);
        stroke_circle(img, c, r, 1, qRgb(0, 0, 0));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == 0xFF000000u) {
                    const double d = std::hypot(x - c.x(), y - c.y());
                    EXPECT_LT(std::abs(d - r), 0.5 + 1e-9) << r << " at " << x << "," << y;
                }
        for (int i = -r; i <= r; ++i)
            EXPECT_EQ(img.pixel(c.x() + i, c.y()) == 0xFF000000u, std::abs(i) == r) << r << "," << i;
        // Closed: a fill from the centre stays inside.
        if (r > 0) {
            flood_fill(img, c, qRgb(255, 0, 0));
            EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu) << r;
        }
    }
}

TEST(CanvasHistory, EachGestureIsOneStepThatUndoesAndRedoes)
{
    using Pan = CanvasModel::Pan;
    const Grid start{"....", ".g..", "....", "...."};
    struct Case {
        const char *name;
        DrawMode mode;
        std::vector<Ev> events;
        void (*action)(CanvasModel &);
    };
    // Every gesture kind, from a many-move stroke to a two-click line with previews, must leave
    // exactly one undo step and nothing to redo. Undo then restores the start, and redo the
    // result.
    const Case cases[] = {
        {"stroke of many moves", DrawMode::Pencil, {{'p', 0, 0, L}, {'m', 1, 0, L}, {'m', 2, 0, L}, {'m', 3, 3, L}, {'r', 3, 3, L}}, nullptr},
        {"dragged rectangle", DrawMode::Rectangle, {{'p', 0, 0, L}, {'m', 2, 2, L}, {'m', 3, 2, L}, {'r', 3, 3, L}}, nullptr},
        {"two-click line", DrawMode::Line, {{'p', 0, 3, L}, {'r', 0, 3, L}, {'m', 2, 1, 0}, {'m', 3, 0, 0}, {'p', 3, 0, L}, {'r', 3, 0, L}}, nullptr},
        {"fill", DrawMode::Fill, {{'p', 0, 0, R}, {'r', 0, 0, R}}, nullptr},
        {"pan", DrawMode::Pencil, {}, [](CanvasModel &m) { m.pan(Pan::Left); }},
        {"flip", DrawMode::Pencil, {}, [](CanvasModel &m) { m.flipHorizontal(); }},
        {"image operation", DrawMode::Pencil, {}, [](CanvasModel &m) { m.imageOperation(Op::Invert); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel m = editorOn(start);
        m.setDrawMode(c.mode);
        play(m, c.events);
        if (c.action)
            c.action(m);
        const Grid after = gridOf(m);
        ASSERT_NE(after, start);
        EXPECT_EQ(m.history().undoSteps(), 1);
        EXPECT_TRUE(m.canUndo());
        EXPECT_FALSE(m.canRedo());

        const CanvasModel::Changes undone = m.undo();
        // Undo reports both a canvas change and a change of undo state.
        EXPECT_TRUE(undone.canvas && undone.undo);
        EXPECT_EQ(gridOf(m), start);
        EXPECT_FALSE(m.canUndo());
        EXPECT_TRUE(m.canRedo());
        m.redo();
        EXPECT_EQ(gridOf(m), after);
        EXPECT_FALSE(m.canRedo());
    }
}

TEST(CanvasHistory, SequencesAndANewStepClearsRedo)
{
    CanvasModel m = editorOn(blank(4, 3));
    auto dot = [&](int x, int y) { play(m, {{'p', double(x), double(y), L}, {'r', double(x), double(y), L}}); };
    dot(0, 0);
    dot(1, 1);
    dot(2, 2);
    const Grid three{"r...", ".r..", "..r."};
    EXPECT_EQ(gridOf(m), three);
    // Two undos then one redo leave the first two dots, with one redo step still held.
    m.undo();
    m.undo();
    EXPECT_EQ(gridOf(m), Grid({"r...", "....", "...."}));
    m.redo();
    EXPECT_EQ(gridOf(m), Grid({"r...", ".r..", "...."}));
    EXPECT_EQ(m.history().redoSteps(), 1);

    // A gesture that changes nothing (a pick) keeps the redo...
    m.selectTool(4);
    play(m, {{'p', 0, 0, L}, {'r', 0, 0, L}});
    EXPECT_TRUE(m.canRedo());
    // ...a new stroke clears it.
    m.selectTool(0);
    dot(3, 0);
    // With redo cleared, redo reports no canvas change, and three undos reach the blank canvas.
    EXPECT_FALSE(m.canRedo());
    EXPECT_FALSE(m.redo().canvas);
    EXPECT_EQ(gridOf(m), Grid({"r..r", ".r..", "...."}));
    for (int i = 0; i < 3; ++i)
        m.undo();
    EXPECT_EQ(gridOf(m), blank(4, 3));
    EXPECT_FALSE(m.canUndo());
}

TEST(CanvasHistory, StepsKeepTheChangedRectangleOnly)
{
    CanvasModel m = editorOn(blank(64, 64));
    // The stroke from (10,20) to (12,21) touches only x 10 to 12 and y 20 to 21. The step
    // therefore stores 3 × 2 pixels at 4 bytes each, 24 bytes, not the whole 64 by 64 canvas.
    play(m, {{'p', 10, 20, L}, {'m', 12, 21, L}, {'r', 12, 21, L}});
    EXPECT_EQ(m.history().bytes(), 3 * 2 * 4); // 3 x 2 pixels of RGB32
    // Drawing over pixels already of that colour changes nothing: no step.
    play(m, {{'p', 10, 20, L}, {'r', 10, 20, L}});
    EXPECT_EQ(m.history().undoSteps(), 1);
}

TEST(CanvasHistory, UndoWhileAShapeIsPendingDropsThePreview)
{
    CanvasModel m = editorOn(blank(5, 4));
    play(m, {{'p', 0, 0, L}, {'r', 0, 0, L}}); // pencil dot: one step
    m.selectTool(6);
    // The first point and its preview count as a pending step. Undo drops both and clears the
    // pending point, and the next undo removes the pencil dot.
    play(m, {{'p', 1, 1, L}, {'r', 1, 1, L}, {'m', 3, 3, 0}});
    EXPECT_TRUE(m.canUndo());
    m.undo();
    EXPECT_EQ(m.shapeClicks(), 0);
    EXPECT_EQ(gridOf(m), Grid({"r....", ".....", ".....", "....."}));
    m.undo();
    EXPECT_EQ(gridOf(m), blank(5, 4));
}

TEST(CanvasHistory, LimitsDropTheOldestSteps)
{
    // By count: 105 one-pixel strokes keep the latest 100.
    CanvasModel m = editorOn(blank(105, 1));
    for (int x = 0; x < 105; ++x)
        play(m, {{'p', double(x), 0, L}, {'r', double(x), 0, L}});
    EXPECT_EQ(m.history().undoSteps(), History::kMaxSteps);
    while (m.canUndo())
        m.undo();
    // The five oldest dots lie outside the kept steps and can no longer be undone.
    EXPECT_EQ(gridOf(m)[0], std::string(5, 'r') + std::string(100, '.'));

    // By size: steps of 4 MB each, at most 64 MB kept.
    History h;
    QImage canvas(1024, 1024, QImage::Format_RGB32);
    canvas.fill(0xFF000000u);
    // Each full record of a 1024 by 1024 RGB32 image is 4 MB. After 20 records the oldest are
    // dropped until 16 steps, 64 MB, remain.
    for (int i = 0; i < 20; ++i)
        h.record(canvas, canvas.rect());
    EXPECT_EQ(h.undoSteps(), 16);
    EXPECT_LE(h.bytes(), History::kMaxBytes);
    // A single step larger than the limit still stays, alone.
    QImage huge(4200, 4200, QImage::Format_RGB32);
    // 4200 × 4200 × 4 bytes is about 70.6 MB, over the limit. Every older step goes, and this one
    // stays.
    h.record(huge, huge.rect());
    EXPECT_EQ(h.undoSteps(), 1);
}

TEST(CanvasShift, ConstrainsLinesSquaresAndCircles)
{
    const struct {
        // b is the pointer offset from the start point. (10,4) keeps to the horizontal, while
        // (10,5) already snaps to the diagonal (10,10). The square takes the larger distance with
        // each sign kept, so (-3,8) gives (-8,8). A zero x distance counts as positive, so (0,-7)
        // gives (7,-7).
        QPoint b, line, square;
    } cases[] = {
        {{10, 2}, {10, 0}, {10, 10}},    {{10, 4}, {10, 0}, {10, 10}},  // near the axis
        {{10, 5}, {10, 10}, {10, 10}},   {{7, 9}, {9, 9}, {9, 9}},      // near the diagonal
        {{-3, 8}, {0, 8}, {-8, 8}},      {{-6, -5}, {-6, -6}, {-6, -6}},
        {{0, 0}, {0, 0}, {0, 0}},        {{0, -7}, {0, -7}, {7, -7}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(constrain_to_45_degrees({0, 0}, c.b), c.line) << c.b.x() << "," << c.b.y();
        EXPECT_EQ(constrain_to_square({0, 0}, c.b), c.square) << c.b.x() << "," << c.b.y();
        // The same offsets hold from another start point, so only the difference between the
        // points matters.
        EXPECT_EQ(constrain_to_45_degrees({5, 5}, c.b + QPoint(5, 5)), c.line + QPoint(5, 5));
    }

    // In the model, with Shift held while placing the second point.
    const struct {
        const char *name;
        DrawMode mode;
        QPoint to;
        Grid after;
    } drawn[] = {
        {"line snaps to the diagonal", DrawMode::Line, {4, 3}, {"r....", ".r...", "..r..", "...r.", "....r"}},
        {"rectangle becomes a square", DrawMode::Rectangle, {2, 4}, {"rrrrr", "r...r", "r...r", "r...r", "rrrrr"}},
        {"circle reaches a pointer straight below", DrawMode::Circle, {2, 4}, {".rrr.", "r...r", "r...r", "r...r", ".rrr."}},
    };
    for (const auto &d : drawn) {
        SCOPED_TRACE(d.name);
        CanvasModel m = editorOn(blank(5, 5));
        m.setDrawMode(d.mode);
        // The circle starts at its centre (2,2), so the Shift-held move straight below, to (2,4),
        // gives radius 2 instead of the 0 a free circle gets.
        const QPoint from = d.mode == DrawMode::Circle ? QPoint(2, 2) : QPoint(0, 0);
        // The last argument marks Shift as held, and it is passed on press, move and release
        // alike.
        m.press(from.x(), from.y(), L, true);
        m.move(d.to.x(), d.to.y(), L, true);
        m.release(d.to.x(), d.to.y(), L, true);
        EXPECT_EQ(gridOf(m), d.after);
    }
}

TEST(EditorZoom, ViewPositionsMapToFramePixels)
{
    // (zoom, origin, view position) -> frame pixel; pixel x covers view
    // positions origin + x * zoom to origin + (x + 1) * zoom, right edge
    // excluded.
    const struct {
        int zoom;
        QPoint origin;
        QPointF pos;
        QPoint pixel;
    } cases[] = {
        {1, {0, 0}, {0, 0}, {0, 0}},          {1, {0, 0}, {5.9, 7}, {5, 7}},
        {1, {1, 1}, {0, 0}, {-1, -1}},        {2, {0, 0}, {3, 4}, {1, 2}},
        {8, {1, 1}, {8, 8}, {0, 0}},          {8, {1, 1}, {9, 17}, {1, 2}},
        {8, {1, 1}, {0.5, 1}, {-1, 0}},       {16, {0, 0}, {255, 256}, {15, 16}},
        {32, {10, 20}, {10 + 32 * 7 + 31, 20}, {7, 0}}, {32, {10, 20}, {10 + 32 * 8, 19}, {8, -1}},
        {0, {0, 0}, {3, 3}, {3, 3}},          {99, {0, 0}, {64, 64}, {2, 2}}, // zoom held within 1 to 32
    };
    // Traced numbers: zoom 8 with origin (1,1) maps position (0.5, 1) to (0.5 - 1) / 8 = -0.0625,
    // rounded down to -1, and (1 - 1) / 8 = 0. Zoom 99 acts as 32, so 64 / 32 gives 2, and zoom 0
    // acts as 1.
    for (const auto &c : cases)
        EXPECT_EQ(viewToPixel(c.pos, c.zoom, c.origin), c.pixel)
            << "zoom " << c.zoom << " at " << c.pos.x() << "," << c.pos.y();

    // Every pixel's view square maps back to it, at every zoom, on every
    // edge of the square.
    for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom)
        for (const QPoint p : {QPoint(0, 0), QPoint(3, 1), QPoint(255, 17)}) {
            // frameToView gives the pixel's view square. QRect's bottomRight is the last position
            // inside it, so one step further diagonally lands on the next pixel.
            const QRect v = frameToView(QRect(p, QSize(1, 1)), zoom, QPoint(1, 1));
            EXPECT_EQ(v.size(), QSize(zoom, zoom));
            for (const QPoint corner : {v.topLeft(), v.bottomRight(), v.topRight(), v.bottomLeft()})
                EXPECT_EQ(viewToPixel(corner, zoom, QPoint(1, 1)), p) << zoom;
            EXPECT_EQ(viewToPixel(v.bottomRight() + QPoint(1, 1), zoom, QPoint(1, 1)), p + QPoint(1, 1)) << zoom;
        }
    // (12 - 0) / 8 = 1.5 and (20 - 4) / 8 = 2, so viewToFrame keeps the fraction.
    EXPECT_EQ(viewToFrame({12, 20}, 8, {0, 4}), QPointF(1.5, 2));
}

TEST(EditorZoom, FitStepsAndZoomAroundThePointer)
{
    const struct {
        QSize frame, view;
        int zoom;
    } fits[] = {
        {{20, 25}, {600, 500}, 20}, {{256, 256}, {600, 500}, 1}, {{256, 256}, {200, 200}, 1},
        {{4, 4}, {600, 500}, 32},   {{100, 50}, {400, 400}, 4},  {{0, 5}, {100, 100}, 1},
    };
    // fitZoom gives the largest whole zoom at which the frame fits, held to 1 to 32. A 20 by 25
    // frame in 600 by 500 gets min(600/20, 500/25) = min(30, 20) = 20. A 4 by 4 frame is capped at
    // 32, and a frame that does not fit even at 1, or has zero width, gets 1.
    for (const auto &f : fits)
        EXPECT_EQ(fitZoom(f.frame, f.view), f.zoom) << f.frame.width() << "x" << f.frame.height();

    const struct {
        int zoom, steps, to;
    } steps[] = {{1, 1, 2}, {6, 1, 8}, {8, -1, 6}, {7, 1, 8}, {7, -1, 6}, {32, 1, 32}, {1, -3, 1}, {24, 2, 32}, {12, 0, 12}};
    // One step up from 6 gives 8 and one down from 8 gives 6, and 7, lying between them, reaches 8
    // or 6 in one step. Steps stop at 32 and 1, and 0 steps keep the zoom.
    for (const auto &s : steps)
        EXPECT_EQ(stepZoom(s.zoom, s.steps), s.to) << s.zoom << " " << s.steps;

    // The frame point under the pointer stays under it.
    const QPoint origin(1, 1);
    for (const auto &[from, to] : {std::pair{1, 8}, std::pair{8, 16}, std::pair{32, 2}}) {
        const QPoint scroll(40, 70);
        const QPointF anchor(123, 45);
        const QPointF before = viewToFrame(QPointF(scroll) + anchor, from, origin);
        const QPoint next = scrollForZoom(scroll, anchor, from, to, origin);
        const QPointF after = viewToFrame(QPointF(next) + anchor, to, origin);
        // The scroll is in whole view pixels, so the anchor can drift by up to half a view pixel,
        // which is 0.5 / to frame pixels at the new zoom.
        EXPECT_NEAR(after.x(), before.x(), 0.5 / to) << from << "->" << to;
        EXPECT_NEAR(after.y(), before.y(), 0.5 / to) << from << "->" << to;
    }
}

TEST(EditorZoom, PaintsPixelSquaresTheGridAndOnlyTheTarget)
{
    const QImage frame = image({"rg", "bk"});
    const QRgb grey = 0xFF123456u;
    for (const bool grid : {false, true})
        for (const int zoom : {5, 8}) {
            SCOPED_TRACE(std::to_string(zoom) + (grid ? " with grid" : ""));
            QImage view(40, 40, QImage::Format_RGB32);
            view.fill(grey);
            {
                QPainter painter(&view);
                // The target leaves out the frame's right column of pixels.
                paintZoomed(painter, frame, zoom, QPoint(3, 2), QRect(0, 0, 3 + zoom, 40), grid);
            }
            // Lines are drawn only when the grid is asked for and the zoom is at least kGridZoom.
            const bool lined = grid && zoom >= kGridZoom;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const QPoint p = viewToPixel(QPointF(x, y), zoom, QPoint(3, 2));
                    QRgb want = grey;
                    // With origin (3,2), only frame column 0 falls inside the target width of 3 +
                    // zoom. Its two pixels must match the frame, and everything else keeps the
                    // grey fill.
                    if (p.x() == 0 && (p.y() == 0 || p.y() == 1)) {
                        want = frame.pixel(p);
                        const int i = x - 3 - p.x() * zoom, j = y - 2 - p.y() * zoom;
                        if (lined && (i == 0 || j == 0))
                            want = ((i == 0 ? j : i) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
                    }
                    ASSERT_EQ(view.pixel(x, y), want) << x << "," << y;
                }
        }
}
