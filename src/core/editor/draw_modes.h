#pragma once
// The frame editor's twelve drawing modes, each made of small parts: how the
// pointer places it (input), what it draws (shape), how a closed shape is
// filled, what it puts on the canvas (ink), its pen width and which held
// buttons a freehand move paints with. The modes are named, kept and
// compared by their captions exactly as listed.

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace plexory {

enum class DrawMode {
    Pencil,
    Eraser,
    Brush,
    Fill,
    Pick,
    Line,
    Rectangle,
    RectangleFilled,
    RectangleFilledBordered,
    Circle,
    CircleFilled,
    CircleFilledBordered,
};

// Freehand: segments from the previous position on press, move and release.
// OnePoint: acts at the pointer on press and release. TwoPoints: a shape
// placed by two clicks with a live preview in between.
enum class InputKind { Freehand, OnePoint, TwoPoints };
enum class ToolShape { Line, Rect, Ellipse, Flood, Point };
// Closed shapes: outline only; filled in the outline's colour; filled in the
// other button's colour under an outline.
enum class ShapeFill { Outline, Filled, Bordered };
// Paint: front colour (left) or back colour (right). Erase: the transparent
// colour with any button. Pick: reads the canvas into a drawing colour.
enum class Ink { Paint, Erase, Pick };
enum class PenWidth { One, Brush };
// Which buttons held during a freehand move paint: any held set (left alone
// paints the front colour, every other set the back colour), or exactly the
// left or exactly the right button.
enum class MoveButtons { AnyHeld, ExactlyOne };

struct DrawModeInfo {
    DrawMode mode;
    const char *name;
    InputKind input;
    ToolShape shape;
    ShapeFill fill;
    Ink ink;
    PenWidth pen;
    MoveButtons moveButtons;
};

// All twelve modes, in the order of the DrawMode enumeration.
const std::array<DrawModeInfo, 12> &drawModes();
const DrawModeInfo &drawModeInfo(DrawMode mode);
// The exact caption of a mode ("Rectangle Filled Bordered").
QString drawModeName(DrawMode mode);
// The mode with exactly this caption (letter case counts), or nothing.
std::optional<DrawMode> drawModeFromName(QStringView name);

} // namespace plexory
