/*
 * Holds the state of a one-frame sprite editor with no widgets: the canvas Surface, the front,
 * back and transparent colours, the current mode, the magnifier picture and the undo history.
 * Pointer events enter through press, move and release, which dispatch on the mode's DrawModeInfo
 * to freehand segments, a one-point flood or colour pick, or two-click shapes drawn over a saved
 * base picture. Each pixel change opens a step holding a copy of the canvas (beginStep) and grows
 * its area (touched); endStep narrows that area to the pixels that really differ and records it.
 * Every public call returns Changes flags saying what the view must repaint.
 */
#include "editor/canvas_model.h"

#include "editor/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plexory {

namespace {

// Bound for coordinates turned into pixels: 2^24 keeps every rounded value well inside int and far
// outside any canvas.
constexpr double kFarOff = 1 << 24;

// A magnifier picture filled only with the outside colour, used at construction and again on each
// open.
QImage blankMagnifier()
{
    QImage image(CanvasModel::kMagnifierSize, CanvasModel::kMagnifierSize, QImage::Format_RGB32);
    image.fill(toQRgb(CanvasModel::kMagnifierOutside));
    return image;
}

// Pattern files whose names begin with "640hud", in any case, get the grey swatches and lose the
// Blue operation (see open).
bool is640hud(const QString &patternFile)
{
    return patternFile.startsWith(QLatin1String("640hud"), Qt::CaseInsensitive);
}

} // namespace

// Rounds a pointer coordinate to the nearest pixel after clamping to plus or minus kFarOff; NaN
// maps to kFarOff, off any canvas. E.g. 3.5 gives 4 and 2.5 gives 2 under the default rounding
// mode (halves go to even), 1e30 gives 16777216.
int canvasPixel(double v)
{
    if (std::isnan(v))
        return static_cast<int>(kFarOff);
    return static_cast<int>(std::nearbyint(std::clamp(v, -kFarOff, kFarOff)));
}

// Merges flags by OR, so a flag raised by any part of a call survives; area becomes the bounding
// rectangle of both areas.
CanvasModel::Changes &CanvasModel::Changes::operator|=(const Changes &o)
{
    canvas |= o.canvas;
    area |= o.area;
    colours |= o.colours;
    picker |= o.picker;
    magnifier |= o.magnifier;
    undo |= o.undo;
    tools |= o.tools;
    return *this;
}

// Starts with an empty 0 by 0 canvas; selectTool(0) sets the pencil mode and the panel flags that
// go with it.
CanvasModel::CanvasModel()
    : m_canvas(0, 0, kWhite), m_magnifier(blankMagnifier())
{
    selectTool(0);
}

// Resets everything for a new frame: the frame is kept so Original can repaint it later, the
// canvas is rebuilt at its size and painted from it, and history, any open step, any pending
// shape, brush and colours return to their starting values.
void CanvasModel::open(const QImage &frame, const QString &itemName, const QString &patternFile,
                       const QString &drawStyle, ColourValue transparent)
{
    m_frame = toSurfaceFormat(frame);
    m_canvas = Surface(m_frame.width(), m_frame.height(), kWhite);
    m_canvas.PaintPicture(m_frame, 0, 0);
    m_history.clear();
    m_stepBefore = QImage();
    m_stepOpen = false;
    m_stepArea = QRect();
    m_sinceBase = QRect();
    m_brush = 1;
    m_front = kWhite;
    m_back = kWhite;
    m_fillColour = 0;
    m_pickerArmed = false;
    m_magnifierOn = true;
    m_magnifier = blankMagnifier();
    m_shapeClicks = 0;
    selectTool(0);

    // A 640hud pattern uses the grey swatch layout and disables Blue; an Additive draw style
    // disables the picker and forces the transparent colour to 0, otherwise the given colour is
    // masked with kWhite.
    const bool hud640 = is640hud(patternFile);
    m_swatchLayout = hud640 ? SwatchLayout::Grey : SwatchLayout::Colour;
    m_blueEnabled = !hud640;
    const bool additive = drawStyle == QLatin1String("Additive");
    m_pickerEnabled = !additive;
    m_transparent = additive ? 0 : (transparent & kWhite);
    m_caption = QStringLiteral("Editing ") + itemName;
}

QString CanvasModel::magnifierCaption() const
{
    return m_magnifierOn ? QStringLiteral("On") : QStringLiteral("Off");
}

// Only flips the flag; the picture itself is refreshed by the next updateMagnifier, which does
// nothing while the flag is off.
CanvasModel::Changes CanvasModel::toggleMagnifier()
{
    m_magnifierOn = !m_magnifierOn;
    Changes c;
    c.tools = true;
    return c;
}

// Maps a tool index 0 to 7 onto its mode (out of range changes nothing), disarms the picker and
// sets which panels show: brush size for eraser, brush, line and both shapes, styles for the
// shapes. Tools 0 to 5 leave m_shapeKind as it was, so chooseShapeStyle keeps acting on the last
// shape chosen.
CanvasModel::Changes CanvasModel::selectTool(int index)
{
    static constexpr DrawMode kTools[] = {DrawMode::Pencil, DrawMode::Eraser, DrawMode::Brush,
                                          DrawMode::Fill,   DrawMode::Pick,   DrawMode::Line,
                                          DrawMode::Rectangle, DrawMode::Circle};
    if (index < 0 || index > 7)
        return {};
    Changes c = setPickerArmed(false);
    c.tools = true;
    m_mode = kTools[index];
    m_brushShown = index == 1 || index == 2 || index >= 5;
    m_stylesShown = index >= 6;
    if (index == 6)
        m_shapeKind = ShapeKind::Rectangle;
    else if (index == 7)
        m_shapeKind = ShapeKind::Circle;
    return c;
}

// Inverse of selectTool's table, with each filled or bordered variant mapping back to its shape's
// tool; e.g. CircleFilledBordered gives 7.
int CanvasModel::toolOf(DrawMode mode)
{
    switch (mode) {
    case DrawMode::Pencil: return 0;
    case DrawMode::Eraser: return 1;
    case DrawMode::Brush: return 2;
    case DrawMode::Fill: return 3;
    case DrawMode::Pick: return 4;
    case DrawMode::Line: return 5;
    case DrawMode::Rectangle:
    case DrawMode::RectangleFilled:
    case DrawMode::RectangleFilledBordered: return 6;
    case DrawMode::Circle:
    case DrawMode::CircleFilled:
    case DrawMode::CircleFilledBordered: return 7;
    }
    return 0;
}

CanvasModel::Changes CanvasModel::swapColours()
{
    std::swap(m_front, m_back);
    Changes c;
    c.colours = true;
    return c;
}

// Does nothing until a shape tool has set m_shapeKind; then picks the rectangle or circle mode of
// the chosen style.
CanvasModel::Changes CanvasModel::chooseShapeStyle(ShapeStyle style)
{
    if (!m_shapeKind)
        return {};
    const bool rect = *m_shapeKind == ShapeKind::Rectangle;
    switch (style) {
    case ShapeStyle::Normal: m_mode = rect ? DrawMode::Rectangle : DrawMode::Circle; break;
    case ShapeStyle::Filled: m_mode = rect ? DrawMode::RectangleFilled : DrawMode::CircleFilled; break;
    case ShapeStyle::Border:
        m_mode = rect ? DrawMode::RectangleFilledBordered : DrawMode::CircleFilledBordered;
        break;
    }
    Changes c;
    c.tools = true;
    return c;
}

CanvasModel::Changes CanvasModel::setDrawMode(DrawMode mode)
{
    m_mode = mode;
    Changes c;
    c.tools = true;
    return c;
}

CanvasModel::Changes CanvasModel::setBrushSize(int size)
{
    // Sizes outside kMinBrush to kMaxBrush are clamped, not rejected.
    m_brush = std::clamp(size, kMinBrush, kMaxBrush);
    Changes c;
    c.tools = true;
    return c;
}

CanvasModel::Changes CanvasModel::setPickerArmed(bool armed)
{
    // Arming is refused while the picker is disabled, and no flag is raised when the state would
    // not change, so callers such as selectTool can disarm unconditionally.
    if ((armed && !m_pickerEnabled) || armed == m_pickerArmed)
        return {};
    m_pickerArmed = armed;
    Changes c;
    c.picker = true;
    return c;
}

std::optional<ColourValue> CanvasModel::pixelAt(double x, double y) const
{
    // A kNoColour answer from the surface becomes nullopt, so callers keep their old colour.
    const ColourValue c = m_canvas.Point(canvasPixel(x), canvasPixel(y));
    if (c == Surface::kNoColour)
        return std::nullopt;
    return c;
}

std::optional<ColourValue> CanvasModel::clickColour(const DrawModeInfo &info, int button) const
{
    // Erasing paints the transparent colour with any button but 0 and nothing for 0; other inks
    // use front for kLeft, back for kRight and nothing for any other button.
    if (info.ink == Ink::Erase)
        return button != 0 ? std::optional(m_transparent) : std::nullopt;
    if (button == kLeft)
        return m_front;
    if (button == kRight)
        return m_back;
    return std::nullopt;
}

std::optional<ColourValue> CanvasModel::moveColour(const DrawModeInfo &info, int buttons) const
{
    // No buttons held draws nothing. Erasing uses transparent for any held buttons; AnyHeld modes
    // use front for exactly kLeft and back otherwise; other modes follow the click rule, so a
    // value that is neither kLeft nor kRight draws nothing there.
    if (buttons == 0)
        return std::nullopt;
    if (info.ink == Ink::Erase)
        return m_transparent;
    if (info.moveButtons == MoveButtons::AnyHeld)
        return buttons == kLeft ? m_front : m_back;
    return clickColour(info, buttons);
}

int CanvasModel::penWidth(const DrawModeInfo &info) const
{
    // Only modes whose pen is Brush use the brush size; the rest draw one pixel wide.
    return info.pen == PenWidth::Brush ? m_brush : 1;
}

CanvasModel::Changes CanvasModel::press(double x, double y, int button, bool shift)
{
    // Undo and redo availability is sampled before anything changes so noteHistory can tell
    // whether it flipped.
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    m_shift = shift;
    Changes c;
    // With the picker armed a press only takes the pixel under it as the transparent colour
    // (keeping the old one where there is no pixel) and disarms, drawing nothing.
    if (m_pickerArmed) {
        if (const auto p = pixelAt(x, y)) {
            m_transparent = *p;
            c.colours = true;
        }
        m_pickerArmed = false;
        c.picker = true;
        // A drag that goes on from this press starts here, not where the
        // pointer was before the picker was armed.
        m_lastX = x;
        m_lastY = y;
        return c;
    }
    // A press begins a new gesture: whatever an earlier one left open (a
    // release that never came) is a step of its own.
    endGestureStep();
    // A press starts a new stroke at its own point.
    m_lastX = x;
    m_lastY = y;
    c |= click(x, y, button);
    // After a first shape click m_shapeClicks is 1, so endGestureStep leaves the preview step
    // open; after the second it is 0 and the shape's step is recorded.
    if (drawModeInfo(m_mode).input == InputKind::TwoPoints)
        endGestureStep(); // a shape completed by this press
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

CanvasModel::Changes CanvasModel::move(double x, double y, int buttons, bool shift)
{
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    m_shift = shift;
    Changes c;
    // With the picker armed, moving previews the pixel under the pointer as the transparent colour
    // and refreshes the magnifier, drawing nothing.
    if (m_pickerArmed) {
        if (const auto p = pixelAt(x, y); p && *p != m_transparent) {
            m_transparent = *p;
            c.colours = true;
        }
        c |= updateMagnifier(x, y);
        return c;
    }
    // Only a single held button marks a drag, which makes release repeat the click at the release
    // point.
    if (buttons == kLeft || buttons == kRight)
        m_dragging = true;
    const DrawModeInfo &info = drawModeInfo(m_mode);
    switch (info.input) {
    case InputKind::Freehand:
        // Freehand modes draw from the last point to this one in the colour the held buttons
        // choose.
        if (const auto colour = moveColour(info, buttons))
            c |= segment(x, y, penWidth(info), *colour);
        break;
    case InputKind::OnePoint:
        break;
    case InputKind::TwoPoints:
        // Between the two clicks of a shape the preview follows the pointer, drawn with the button
        // of the first click.
        if (m_shapeClicks == 1)
            c |= drawShape(info, x, y, m_shapeButton);
        break;
    }
    // The last point moves even when nothing was drawn, so the next segment starts here.
    m_lastX = x;
    m_lastY = y;
    c |= updateMagnifier(x, y);
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

CanvasModel::Changes CanvasModel::release(double x, double y, int button, bool shift)
{
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    m_shift = shift;
    Changes c;
    // After a drag the release acts as a click: a freehand stroke gets its final segment and a
    // shape started by the press is finished here. The step then closes unless a shape still waits
    // for its second point.
    if (m_dragging) {
        c = click(x, y, button);
        m_lastX = x;
        m_lastY = y;
        m_dragging = false;
    }
    endGestureStep();
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

// Dispatches one click on the mode's input kind; it leaves m_lastX and m_lastY to its callers.
CanvasModel::Changes CanvasModel::click(double x, double y, int button)
{
    Changes c;
    const DrawModeInfo &info = drawModeInfo(m_mode);
    switch (info.input) {
    case InputKind::Freehand:
        if (const auto colour = clickColour(info, button))
            c |= segment(x, y, penWidth(info), *colour);
        break;
    case InputKind::OnePoint:
        if (info.shape == ToolShape::Flood) {
            // Left and right fill with front or back, middle reuses the last fill colour;
            // whichever is used becomes m_fillColour for later middle clicks.
            std::optional<ColourValue> colour = clickColour(info, button);
            if (button == kMiddle)
                colour = m_fillColour;
            if (!colour)
                break;
            m_fillColour = *colour;
            const QPoint seed(canvasPixel(x), canvasPixel(y));
            beginStep();
            // The whole canvas is reported only when flood_fill returns a positive count; endStep
            // later narrows the recorded area.
            if (flood_fill(m_canvas.layer(), seed, toQRgb(*colour)) > 0)
                c |= touched(m_canvas.Image().rect());
        } else if (const auto p = pixelAt(x, y)) {
            if (button == kLeft)
                m_front = *p;
            else if (button == kRight)
                m_back = *p;
            c.colours = button == kLeft || button == kRight;
        }
        break;
    case InputKind::TwoPoints:
        c |= shapePoint(info, x, y, button);
        break;
    }
    return c;
}

CanvasModel::Changes CanvasModel::shapePoint(const DrawModeInfo &info, double x, double y, int button)
{
    // Only left and right clicks count. The first saves the current canvas as the base picture and
    // the anchor; the second sets the end, draws the final shape and resets the count.
    if (button != kLeft && button != kRight)
        return {};
    m_shapeButton = button;
    if (++m_shapeClicks == 1) {
        m_canvas.setPicture(m_canvas.Image()); // the base picture
        // m_sinceBase starts empty for this base and grows as previews draw over it (see touched).
        m_sinceBase = QRect();
        m_anchorX = x;
        m_anchorY = y;
        return {};
    }
    m_endX = x;
    m_endY = y;
    const Changes c = drawShape(info, x, y, button);
    m_shapeClicks = 0;
    return c;
}

QPoint CanvasModel::shapeEnd(const DrawModeInfo &info, double x, double y) const
{
    const QPoint a(canvasPixel(m_anchorX), canvasPixel(m_anchorY));
    const QPoint b(canvasPixel(x), canvasPixel(y));
    // With Shift, a line's end snaps to 45-degree steps and a rectangle's to a square from the
    // anchor; otherwise, and for other shapes, the pointer's pixel is used.
    if (!m_shift)
        return b;
    switch (info.shape) {
    case ToolShape::Line: return constrain_to_45_degrees(a, b);
    case ToolShape::Rect: return constrain_to_square(a, b);
    default: return b;
    }
}

CanvasModel::Changes CanvasModel::drawShape(const DrawModeInfo &info, double x, double y, int button)
{
    // Redraws the shape from scratch after clearCanvas, with the clicking button's colour as
    // primary and the other as secondary. The reported area joins what the last preview covered
    // (wiped) with the new bounds, so the view repaints both the old and the new outline.
    beginStep();
    const QRect wiped = m_sinceBase;
    clearCanvas();
    QImage &image = m_canvas.layer();
    const QRgb primary = toQRgb(button == kLeft ? m_front : m_back);
    const ColourValue secondaryValue = button == kLeft ? m_back : m_front;
    const QRgb secondary = toQRgb(secondaryValue);
    const QPoint a(canvasPixel(m_anchorX), canvasPixel(m_anchorY));
    const QPoint b = shapeEnd(info, x, y);
    const int width = m_brush;
    QRect box;
    switch (info.shape) {
    case ToolShape::Rect:
        // Filled rectangles use the primary colour inside, bordered ones the secondary, and each
        // style gets a primary outline.
        if (info.fill != ShapeFill::Outline)
            fill_box(image, a, b, info.fill == ShapeFill::Filled ? primary : secondary);
        stroke_box(image, a, b, width, primary);
        box = QRect(a, b).normalized();
        break;
    case ToolShape::Ellipse: {
        // The radius is the horizontal distance alone; with Shift, the
        // longer of the two distances, so the circle reaches the pointer
        // whichever way it went.
        const double dx = std::abs(x - m_anchorX), dy = std::abs(y - m_anchorY);
        const int r = canvasPixel(m_shift ? std::max(dx, dy) : dx);
        if (info.fill != ShapeFill::Outline) {
            // A filled or bordered circle also leaves its inside colour in m_fillColour, which a
            // later middle-click flood reuses.
            m_fillColour = info.fill == ShapeFill::Filled ? fromQRgb(primary) : secondaryValue;
            fill_disc(image, a, r, toQRgb(m_fillColour));
        }
        stroke_circle(image, a, r, width, primary);
        // Bounds are computed in long long and clamped to half the int range so a huge radius
        // cannot overflow the corners; e.g. centre (10,10) and r 5 give (5,5) to (15,15).
        const long long reach = static_cast<long long>(r);
        box = QRect(QPoint(static_cast<int>(std::max<long long>(a.x() - reach, INT32_MIN / 2)),
                           static_cast<int>(std::max<long long>(a.y() - reach, INT32_MIN / 2))),
                    QPoint(static_cast<int>(std::min<long long>(a.x() + reach, INT32_MAX / 2)),
                           static_cast<int>(std::min<long long>(a.y() + reach, INT32_MAX / 2))));
        break;
    }
    default:
        stroke_line(image, a, b, width, primary);
        box = QRect(a, b).normalized();
        break;
    }
    // The pen reaches (width - 1) / 2 before and width / 2 beyond an edge;
    // one more pixel all round covers the rounding of rings.
    box = box.adjusted(-(width - 1) / 2 - 1, -(width - 1) / 2 - 1, width / 2 + 1, width / 2 + 1) & image.rect();
    Changes c = touched(wiped | box);
    // Kept so the next preview reports this area as wiped.
    m_sinceBase = box;
    return c;
}

// Draws from the last point to (x, y) and reports the box padded by the pen: width 4 from (0,0) to
// (5,2) gives (-1,-1) to (7,4) before touched clips it.
CanvasModel::Changes CanvasModel::segment(double x, double y, int width, ColourValue colour)
{
    const QPoint a(canvasPixel(m_lastX), canvasPixel(m_lastY));
    const QPoint b(canvasPixel(x), canvasPixel(y));
    beginStep();
    stroke_line(m_canvas.layer(), a, b, width, toQRgb(colour));
    // A width under 1 is padded as 1.
    const int w = std::max(width, 1);
    return touched(QRect(a, b).normalized().adjusted(-(w - 1) / 2, -(w - 1) / 2, w / 2, w / 2));
}

// Copies the canvas only at the first change of a step; later changes reuse that copy, so one
// gesture makes one undo step.
void CanvasModel::beginStep()
{
    if (m_stepOpen)
        return;
    m_stepBefore = m_canvas.Image().copy();
    m_stepOpen = true;
    m_stepArea = QRect();
}

// Clips the area to the canvas and adds it to the step area, and to m_sinceBase while a base
// picture exists. An area wholly off the canvas reports nothing.
CanvasModel::Changes CanvasModel::touched(const QRect &area)
{
    Changes c;
    const QRect inside = area & m_canvas.Image().rect();
    if (inside.isEmpty())
        return c;
    c.canvas = true;
    c.area = inside;
    m_stepArea |= inside;
    if (!m_canvas.Picture().isNull())
        m_sinceBase |= inside;
    return c;
}

// Closes the open step and records the copy from beginStep with the smallest rectangle of pixels
// that actually differ; that rectangle stays empty when nothing differs or the size changed. E.g.
// if only (4,2) and (7,5) differ it is (4,2) to (7,5).
void CanvasModel::endStep()
{
    if (!m_stepOpen)
        return;
    m_stepOpen = false;
    const QImage &now = m_canvas.Image();
    QRect changed;
    if (now.size() == m_stepBefore.size() && !m_stepArea.isEmpty()) {
        // The rectangle of the pixels that really differ, within what the
        // step may have touched.
        const QRect &a = m_stepArea;
        // left and right start inverted so the first differing row sets them; top stays -1 until
        // some row differs.
        int left = a.right() + 1, right = a.left() - 1, top = -1, bottom = -1;
        for (int y = a.top(); y <= a.bottom(); ++y) {
            const auto *p = reinterpret_cast<const QRgb *>(now.constScanLine(y));
            const auto *q = reinterpret_cast<const QRgb *>(m_stepBefore.constScanLine(y));
            int first = a.left();
            while (first <= a.right() && p[first] == q[first])
                ++first;
            if (first > a.right())
                continue;
            // No bound check is needed: this row differs at first, so the scan from the right
            // stops at first at the latest.
            int last = a.right();
            while (p[last] == q[last])
                --last;
            left = std::min(left, first);
            right = std::max(right, last);
            if (top < 0)
                top = y;
            bottom = y;
        }
        if (top >= 0)
            changed = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    m_history.record(m_stepBefore, changed);
    m_stepBefore = QImage();
    m_stepArea = QRect();
}

// Leaves the step open only while a shape mode waits for its second click, so the preview and the
// final shape become one undo step.
void CanvasModel::endGestureStep()
{
    if (m_shapeClicks == 0 || drawModeInfo(m_mode).input != InputKind::TwoPoints)
        endStep();
}

// Raises the undo flag only when canUndo or canRedo differ from their values at the start of the
// call.
void CanvasModel::noteHistory(Changes &c, bool couldUndo, bool couldRedo) const
{
    if (canUndo() != couldUndo || canRedo() != couldRedo)
        c.undo = true;
}

CanvasModel::Changes CanvasModel::updateMagnifier(double x, double y)
{
    // Off, or with the pointer off the canvas, the picture is left as it is; x equal to width()
    // still passes and shows the outside colour there.
    if (!m_magnifierOn || !(x >= 0 && x <= width() && y >= 0 && y <= height()))
        return {};
    const int left = canvasPixel(x) - kMagnifierSpan / 2;
    const int top = canvasPixel(y) - kMagnifierSpan / 2;
    // One magnified row is built per canvas row, each pixel repeated kMagnifierZoom times, then
    // copied into kMagnifierZoom picture rows.
    QRgb blocks[kMagnifierSize];
    const QImage &canvas = m_canvas.Image();
    for (int j = 0; j < kMagnifierSpan; ++j) {
        const int cy = top + j;
        const bool rowInside = cy >= 0 && cy < height();
        const QRgb *src = rowInside ? reinterpret_cast<const QRgb *>(canvas.constScanLine(cy)) : nullptr;
        for (int i = 0; i < kMagnifierSpan; ++i) {
            const int cx = left + i;
            const QRgb p = rowInside && cx >= 0 && cx < width() ? src[cx] : toQRgb(kMagnifierOutside);
            std::fill(blocks + i * kMagnifierZoom, blocks + (i + 1) * kMagnifierZoom, p);
        }
        for (int k = 0; k < kMagnifierZoom; ++k)
            std::memcpy(m_magnifier.scanLine(j * kMagnifierZoom + k), blocks, sizeof blocks);
    }
    Changes c;
    c.magnifier = true;
    return c;
}

CanvasModel::Changes CanvasModel::undo()
{
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    // In a shape mode, a pending shape goes with its preview: its step ends
    // here and is the one undone. (In other modes the shape stays pending,
    // as it does across any change of mode.)
    if (drawModeInfo(m_mode).input == InputKind::TwoPoints)
        m_shapeClicks = 0;
    // Closing the step first makes an unfinished stroke or preview the step that is undone.
    endStep();
    Changes c;
    // The area the history restored is reported through touched so the view repaints it.
    const QRect area = m_history.undo(m_canvas.layer());
    if (!area.isEmpty())
        c |= touched(area);
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

CanvasModel::Changes CanvasModel::redo()
{
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    Changes c;
    if (stepHasPixels())
        return c; // a step in progress comes first; it will clear the redo
    endStep();
    const QRect area = m_history.redo(m_canvas.layer());
    if (!area.isEmpty())
        c |= touched(area);
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

// Runs a whole-canvas change as a step of its own: an open step is closed first, the change runs
// in a fresh step, and the whole canvas is reported only when the change says it ran; endStep
// narrows the recorded area.
template <typename F>
CanvasModel::Changes CanvasModel::asStep(F &&change)
{
    const bool couldUndo = canUndo(), couldRedo = canRedo();
    endStep();
    beginStep();
    Changes c;
    if (change())
        c = touched(m_canvas.Image().rect());
    endStep();
    noteHistory(c, couldUndo, couldRedo);
    return c;
}

CanvasModel::Changes CanvasModel::pan(Pan direction)
{
    return asStep([&] { return panCanvas(direction); });
}

// Shifts the image one pixel, filling the row or column that opens with the transparent colour;
// the pixels pushed past the far edge are lost. An empty image is left alone and reports no
// change.
bool CanvasModel::panCanvas(Pan direction)
{
    QImage &image = m_canvas.layer();
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return false;
    const QRgb fill = toQRgb(m_transparent);
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)); };
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(QRgb);
    switch (direction) {
    case Pan::Up:
        // Rows are copied from the top down so each source row is read before it is overwritten;
        // Down runs from the bottom for the same reason.
        for (int y = 0; y + 1 < h; ++y)
            std::memcpy(row(y), row(y + 1), rowBytes);
        std::fill(row(h - 1), row(h - 1) + w, fill);
        break;
    case Pan::Down:
        for (int y = h - 1; y > 0; --y)
            std::memcpy(row(y), row(y - 1), rowBytes);
        std::fill(row(0), row(0) + w, fill);
        break;
    case Pan::Left:
        for (int y = 0; y < h; ++y) {
            QRgb *r = row(y);
            // memmove, since source and destination overlap within the row.
            std::memmove(r, r + 1, rowBytes - sizeof(QRgb));
            r[w - 1] = fill;
        }
        break;
    case Pan::Right:
        for (int y = 0; y < h; ++y) {
            QRgb *r = row(y);
            std::memmove(r + 1, r, rowBytes - sizeof(QRgb));
            r[0] = fill;
        }
        break;
    }
    return true;
}

CanvasModel::Changes CanvasModel::flipVertical()
{
    return asStep([&] { return m_process.flipVertical(m_canvas) == PixelTransforms::kRan; });
}

CanvasModel::Changes CanvasModel::flipHorizontal()
{
    return asStep([&] { return m_process.flipHorizontal(m_canvas) == PixelTransforms::kRan; });
}

CanvasModel::Changes CanvasModel::imageOperation(ImageOp op)
{
    // Blue is refused for 640hud patterns, with no step recorded.
    if (op == ImageOp::Blue && !m_blueEnabled)
        return {};
    return asStep([&] { return applyImageOperation(op); });
}

bool CanvasModel::applyImageOperation(ImageOp op)
{
    // Original and Clear always count as ran; the other operations count only when m_process
    // answers kRan. The tints pass 50 for their channel, Bright 50 for all three, Dark -50 for all
    // three.
    int result = PixelTransforms::kRan;
    switch (op) {
    case ImageOp::Original:
        clearCanvas();
        m_canvas.PaintPicture(m_frame, 0, 0);
        break;
    case ImageOp::Clear: clearCanvas(); break;
    case ImageOp::Invert: result = m_process.makeNegative(m_canvas); break;
    case ImageOp::Grey: result = m_process.makeGreyscale(m_canvas); break;
    case ImageOp::Red: result = m_process.shiftChannels(m_canvas, 50, 0, 0); break;
    case ImageOp::Green: result = m_process.shiftChannels(m_canvas, 0, 50, 0); break;
    case ImageOp::Blue: result = m_process.shiftChannels(m_canvas, 0, 0, 50); break;
    case ImageOp::Bright: result = m_process.shiftChannels(m_canvas, 50, 50, 50); break;
    case ImageOp::Dark: result = m_process.shiftChannels(m_canvas, -50, -50, -50); break;
    }
    return result == PixelTransforms::kRan;
}

void CanvasModel::clearCanvas() { m_canvas.Cls(); }

CanvasModel::Changes CanvasModel::swatchPress(ColourValue colour, int button)
{
    Changes c;
    // Swatch colours are masked with kWhite. An armed picker takes the colour as transparent and
    // disarms; otherwise left sets front and right sets back.
    colour &= kWhite;
    if (m_pickerArmed) {
        m_transparent = colour;
        m_pickerArmed = false;
        c.colours = true;
        c.picker = true;
    } else if (button == kLeft) {
        m_front = colour;
        c.colours = true;
    } else if (button == kRight) {
        m_back = colour;
        c.colours = true;
    }
    return c;
}

CanvasModel::Changes CanvasModel::swatchHover(ColourValue colour)
{
    Changes c;
    // Hovering a swatch with the picker armed previews it as transparent without disarming.
    if (m_pickerArmed) {
        m_transparent = colour & kWhite;
        c.colours = true;
    }
    return c;
}

CanvasModel::Changes CanvasModel::transparentBoxPress(int button)
{
    Changes c;
    // Copies the transparent colour into front (left) or back (right) so it can be painted with.
    if (button == kLeft)
        m_front = m_transparent;
    else if (button == kRight)
        m_back = m_transparent;
    c.colours = button == kLeft || button == kRight;
    return c;
}

} // namespace plexory
