/*
 * Holds the table of the twelve drawing modes and looks modes up in it by value or by caption.
 * drawModeInfo indexes the table by the enumeration's value, so each row must sit at its own
 * mode's position; drawModeFromName compares captions exactly, letter case included.
 */
#include "editor/draw_modes.h"

namespace plexory {

namespace {

using enum InputKind;
using enum ToolShape;
using enum ShapeFill;
using enum Ink;
using enum PenWidth;
using enum MoveButtons;

// Rows follow the DrawMode enumeration one for one; "Brush" is captioned "Pincel", and only Pencil
// and Eraser paint with any held button set during a move.
constexpr std::array<DrawModeInfo, 12> kModes{{
    {DrawMode::Pencil, "Pencil", Freehand, ToolShape::Line, Outline, Paint, One, AnyHeld},
    {DrawMode::Eraser, "Eraser", Freehand, ToolShape::Line, Outline, Erase, Brush, AnyHeld},
    {DrawMode::Brush, "Pincel", Freehand, ToolShape::Line, Outline, Paint, Brush, ExactlyOne},
    {DrawMode::Fill, "Fill", OnePoint, Flood, Outline, Paint, One, ExactlyOne},
    {DrawMode::Pick, "Pick", OnePoint, ToolShape::Point, Outline, Ink::Pick, One, ExactlyOne},
    {DrawMode::Line, "Line", TwoPoints, ToolShape::Line, Outline, Paint, Brush, ExactlyOne},
    {DrawMode::Rectangle, "Rectangle", TwoPoints, Rect, Outline, Paint, Brush, ExactlyOne},
    {DrawMode::RectangleFilled, "Rectangle Filled", TwoPoints, Rect, Filled, Paint, Brush, ExactlyOne},
    {DrawMode::RectangleFilledBordered, "Rectangle Filled Bordered", TwoPoints, Rect, Bordered, Paint, Brush,
     ExactlyOne},
    {DrawMode::Circle, "Circle", TwoPoints, Ellipse, Outline, Paint, Brush, ExactlyOne},
    {DrawMode::CircleFilled, "Circle Filled", TwoPoints, Ellipse, Filled, Paint, Brush, ExactlyOne},
    {DrawMode::CircleFilledBordered, "Circle Filled Bordered", TwoPoints, Ellipse, Bordered, Paint, Brush,
     ExactlyOne},
}};

} // namespace

const std::array<DrawModeInfo, 12> &drawModes() { return kModes; }

const DrawModeInfo &drawModeInfo(DrawMode mode) { return kModes[static_cast<size_t>(mode)]; }

QString drawModeName(DrawMode mode) { return QString::fromLatin1(drawModeInfo(mode).name); }

// A linear search of the twelve captions; an unknown or differently cased name gives nothing.
std::optional<DrawMode> drawModeFromName(QStringView name)
{
    for (const DrawModeInfo &m : kModes)
        if (name == QLatin1String(m.name))
            return m.mode;
    return std::nullopt;
}

} // namespace plexory
