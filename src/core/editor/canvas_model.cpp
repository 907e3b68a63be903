#include "editor/canvas_model.h"

#include "editor/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plexory {

namespace {

constexpr double kFarOff = 1 << 24;

QImage blankMagnifier()
{
    QImage image(CanvasModel::kMagnifierSize, CanvasModel::kMagnifierSize, QImage::Format_RGB32);
    image.fill(toQRgb(CanvasModel::kMagnifierOutside));
    return image;
}

bool is640hud(const QString &patternFile)
{
    return patternFile.startsWith(QLatin1String("640hud"), Qt::CaseInsensitive);
}

} // namespace

int canvasPixel(double v)
{
    if (std::isnan(v))
        return static_cast<int>(kFarOff);
    return static_cast<int>(std::nearbyint(std::clamp(v, -kFarOff, kFarOff)));
}

CanvasModel::Changes &CanvasModel::Changes::operator|=(const Changes &o)
{
    canvas |= o.canvas;
    colours |= o.colours;
    picker |= o.picker;
    magnifier |= o.magnifier;
    undo |= o.undo;
    tools |= o.tools;
    return *this;
}

CanvasModel::CanvasModel()
    : m_canvas(0, 0, kWhite), m_magnifier(blankMagnifier())
{
    selectTool(0);
}

void CanvasModel::open(const QImage &frame, const QString &itemName, const QString &patternFile,
                       const QString &drawStyle, ColourValue transparent)
{
    m_frame = toSurfaceFormat(frame);
    m_canvas = Surface(m_frame.width(), m_frame.height(), kWhite);
    m_canvas.PaintPicture(m_frame, 0, 0);
    m_undo = QImage();
    m_undoEnabled = false;
    m_brush = 1;
    m_front = kWhite;
    m_back = kWhite;
    m_fillColour = 0;
    m_pickerArmed = false;
    m_magnifierOn = true;
    m_magnifier = blankMagnifier();
    m_shapeClicks = 0;
    selectTool(0);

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

CanvasModel::Changes CanvasModel::toggleMagnifier()
{
    m_magnifierOn = !m_magnifierOn;
    Changes c;
    c.tools = true;
    return c;
}

CanvasModel::Changes CanvasModel::selectTool(int index)
{
    static constexpr DrawMode kTools[] = {DrawMode::Pencil, DrawMode::Eraser, DrawMode::Pincel,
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
    m_brush = std::clamp(size, kMinBrush, kMaxBrush);
    Changes c;
    c.tools = true;
    return c;
}

CanvasModel::Changes CanvasModel::setPickerArmed(bool armed)
{
    if ((armed && !m_pickerEnabled) || armed == m_pickerArmed)
        return {};
    m_pickerArmed = armed;
    Changes c;
    c.picker = true;
    return c;
}

std::optional<ColourValue> CanvasModel::pixelAt(double x, double y) const
{
    const ColourValue c = m_canvas.Point(canvasPixel(x), canvasPixel(y));
    if (c == Surface::kNoColour)
        return std::nullopt;
    return c;
}

std::optional<ColourValue> CanvasModel::clickColour(const DrawModeInfo &info, int button) const
{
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
    return info.pen == PenWidth::Brush ? m_brush : 1;
}

CanvasModel::Changes CanvasModel::press(double x, double y, int button, bool)
{
    Changes c;
    if (m_pickerArmed) {
        if (const auto p = pixelAt(x, y)) {
            m_transparent = *p;
            c.colours = true;
        }
        m_pickerArmed = false;
        c.picker = true;
        return c;
    }
    c |= save_undo();
    // A press starts a new stroke at its own point, whatever the pointer
    // did before (a picker press, for one, leaves no position behind).
    m_lastX = x;
    m_lastY = y;
    c |= click(x, y, button);
    return c;
}

CanvasModel::Changes CanvasModel::move(double x, double y, int buttons, bool)
{
    Changes c;
    if (m_pickerArmed) {
        if (const auto p = pixelAt(x, y); p && *p != m_transparent) {
            m_transparent = *p;
            c.colours = true;
        }
        c |= updateMagnifier(x, y);
        return c;
    }
    if (buttons == kLeft || buttons == kRight)
        m_dragging = true;
    const DrawModeInfo &info = drawModeInfo(m_mode);
    switch (info.input) {
    case InputKind::Freehand:
        if (const auto colour = moveColour(info, buttons)) {
            segment(x, y, penWidth(info), *colour);
            c.canvas = true;
        }
        break;
    case InputKind::OnePoint:
        break;
    case InputKind::TwoPoints:
        if (m_shapeClicks == 1) {
            drawShape(info, x, y, m_shapeButton);
            c.canvas = true;
        }
        break;
    }
    m_lastX = x;
    m_lastY = y;
    c |= updateMagnifier(x, y);
    return c;
}

CanvasModel::Changes CanvasModel::release(double x, double y, int button, bool)
{
    if (!m_dragging)
        return {};
    Changes c = click(x, y, button);
    m_lastX = x;
    m_lastY = y;
    m_dragging = false;
    return c;
}

CanvasModel::Changes CanvasModel::click(double x, double y, int button)
{
    Changes c;
    const DrawModeInfo &info = drawModeInfo(m_mode);
    switch (info.input) {
    case InputKind::Freehand:
        if (const auto colour = clickColour(info, button)) {
            segment(x, y, penWidth(info), *colour);
            c.canvas = true;
        }
        break;
    case InputKind::OnePoint:
        if (info.shape == ToolShape::Flood) {
            std::optional<ColourValue> colour = clickColour(info, button);
            if (button == kMiddle)
                colour = m_fillColour;
            if (!colour)
                break;
            m_fillColour = *colour;
            const QPoint seed(canvasPixel(x), canvasPixel(y));
            c.canvas = flood_fill(m_canvas.layer(), seed, toQRgb(*colour)) > 0;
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
    if (button != kLeft && button != kRight)
        return {};
    m_shapeButton = button;
    if (++m_shapeClicks == 1) {
        m_canvas.setPicture(m_canvas.Image()); // the base picture
        m_anchorX = x;
        m_anchorY = y;
        return {};
    }
    m_endX = x;
    m_endY = y;
    drawShape(info, x, y, button);
    m_shapeClicks = 0;
    Changes c;
    c.canvas = true;
    return c;
}

void CanvasModel::drawShape(const DrawModeInfo &info, double x, double y, int button)
{
    clearCanvas();
    QImage &image = m_canvas.layer();
    const QRgb primary = toQRgb(button == kLeft ? m_front : m_back);
    const ColourValue secondaryValue = button == kLeft ? m_back : m_front;
    const QRgb secondary = toQRgb(secondaryValue);
    const QPoint a(canvasPixel(m_anchorX), canvasPixel(m_anchorY));
    const QPoint b(canvasPixel(x), canvasPixel(y));
    const int width = m_brush;
    switch (info.shape) {
    case ToolShape::Rect:
        if (info.fill != ShapeFill::Outline)
            fill_box(image, a, b, info.fill == ShapeFill::Filled ? primary : secondary);
        stroke_box(image, a, b, width, primary);
        break;
    case ToolShape::Ellipse: {
        // The radius is the horizontal distance alone.
        const int r = canvasPixel(std::abs(x - m_anchorX));
        if (info.fill != ShapeFill::Outline) {
            m_fillColour = info.fill == ShapeFill::Filled ? fromQRgb(primary) : secondaryValue;
            fill_disc(image, a, r, toQRgb(m_fillColour));
        }
        stroke_circle(image, a, r, width, primary);
        break;
    }
    default:
        stroke_line(image, a, b, width, primary);
        break;
    }
}

void CanvasModel::segment(double x, double y, int width, ColourValue colour)
{
    stroke_line(m_canvas.layer(), QPoint(canvasPixel(m_lastX), canvasPixel(m_lastY)),
                QPoint(canvasPixel(x), canvasPixel(y)), width, toQRgb(colour));
}

CanvasModel::Changes CanvasModel::updateMagnifier(double x, double y)
{
    if (!m_magnifierOn || !(x >= 0 && x <= width() && y >= 0 && y <= height()))
        return {};
    const int left = canvasPixel(x) - kMagnifierSpan / 2;
    const int top = canvasPixel(y) - kMagnifierSpan / 2;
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

CanvasModel::Changes CanvasModel::save_undo()
{
    Changes c;
    c.undo = !m_undoEnabled;
    m_undoEnabled = true;
    m_undo = m_canvas.Image();
    return c;
}

CanvasModel::Changes CanvasModel::restore_undo()
{
    if (!m_undoEnabled)
        return {};
    m_undoEnabled = false;
    m_canvas.setImage(m_undo);
    Changes c;
    c.undo = true;
    c.canvas = true;
    return c;
}

CanvasModel::Changes CanvasModel::pan(Pan direction)
{
    QImage &image = m_canvas.layer();
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return {};
    const QRgb fill = toQRgb(m_transparent);
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)); };
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(QRgb);
    switch (direction) {
    case Pan::Up:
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
    Changes c;
    c.canvas = true;
    return c;
}

CanvasModel::Changes CanvasModel::flipVertical()
{
    Changes c = save_undo();
    c.canvas = m_process.Flip_Picture_Vertical(m_canvas) == ProcessPicture1::kRan;
    return c;
}

CanvasModel::Changes CanvasModel::flipHorizontal()
{
    Changes c = save_undo();
    c.canvas = m_process.Flip_Picture_Horizontal(m_canvas) == ProcessPicture1::kRan;
    return c;
}

CanvasModel::Changes CanvasModel::imageOperation(ImageOp op)
{
    Changes c;
    if (op == ImageOp::Original) {
        clearCanvas();
        m_canvas.PaintPicture(m_frame, 0, 0);
        c.canvas = true;
        return c;
    }
    if (op == ImageOp::Blue && !m_blueEnabled)
        return c;
    c = save_undo();
    int result = ProcessPicture1::kRan;
    switch (op) {
    case ImageOp::Clear: clearCanvas(); break;
    case ImageOp::Invert: result = m_process.Make_Picture_Negative(m_canvas); break;
    case ImageOp::Grey: result = m_process.Make_Picture_GreyScale(m_canvas); break;
    case ImageOp::Red: result = m_process.Make_ColorShift(m_canvas, 50, 0, 0); break;
    case ImageOp::Green: result = m_process.Make_ColorShift(m_canvas, 0, 50, 0); break;
    case ImageOp::Blue: result = m_process.Make_ColorShift(m_canvas, 0, 0, 50); break;
    case ImageOp::Bright: result = m_process.Make_ColorShift(m_canvas, 50, 50, 50); break;
    case ImageOp::Dark: result = m_process.Make_ColorShift(m_canvas, -50, -50, -50); break;
    case ImageOp::Original: break;
    }
    c.canvas = result == ProcessPicture1::kRan;
    return c;
}

void CanvasModel::clearCanvas() { m_canvas.Cls(); }

CanvasModel::Changes CanvasModel::swatchPress(ColourValue colour, int button)
{
    Changes c;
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
    if (m_pickerArmed) {
        m_transparent = colour & kWhite;
        c.colours = true;
    }
    return c;
}

CanvasModel::Changes CanvasModel::transparentBoxPress(int button)
{
    Changes c;
    if (button == kLeft)
        m_front = m_transparent;
    else if (button == kRight)
        m_back = m_transparent;
    c.colours = button == kLeft || button == kRight;
    return c;
}

} // namespace plexory
