#pragma once
// CanvasModel: the frame editor without its window. It holds the canvas (one
// HUD item's frame as an RGB picture; positions are frame pixels, whatever
// zoom the window shows it at), the editor state the controls set (drawing
// mode, shape kind, brush size, front, back and transparent colours, picker,
// magnifier), the base picture that shapes are previewed over, and the
// history of steps for undo and redo. The window feeds it plain events
// (pointer presses, moves and releases in frame pixels, button clicks) and
// reads the state back; each event answers what it changed.
//
// Buttons are numbered 1 left, 2 right, 4 middle; a press and a release
// carry the one button that changed, a move the sum of the buttons held.
//
// History: a step is one stroke (press to release), one shape (first point
// to second), one fill, pan, flip or "Image" operation. A step that leaves
// every pixel as it was is not kept. Every pixel an event draws belongs to a
// step.

#include "editor/draw_modes.h"
#include "editor/history.h"
#include "editor/swatches.h"
#include "imaging/colour.h"
#include "imaging/pixel_transforms.h"
#include "imaging/surface.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

namespace plexory {

class CanvasModel {
public:
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kMiddle = 4;

    static constexpr ColourValue kWhite = 0xFFFFFFu;
    static constexpr int kMinBrush = 1;
    static constexpr int kMaxBrush = 20;
    // The magnifier shows a square of kMagnifierSpan canvas pixels, each as a
    // block of kMagnifierZoom screen pixels (its real factor); outside the
    // canvas it shows
    // kMagnifierOutside (the grey of the panel around the canvas).
    static constexpr int kMagnifierSpan = 10;
    static constexpr int kMagnifierZoom = 14;
    static constexpr int kMagnifierSize = kMagnifierSpan * kMagnifierZoom;
    static constexpr ColourValue kMagnifierOutside = 0x808080u;

    enum class ShapeKind { Rectangle, Circle };
    enum class ShapeStyle { Normal, Filled, Border };
    enum class Pan { Up, Down, Left, Right };
    enum class ImageOp { Original, Clear, Invert, Grey, Red, Green, Blue, Bright, Dark };
    enum class SwatchLayout { Colour, Grey };

    // What an event changed, so the window repaints only that.
    struct Changes {
        bool canvas = false;    // canvas pixels (may have) changed, within `area`
        QRect area;             // canvas pixels that may have changed
        bool colours = false;   // front, back or transparent colour
        bool picker = false;    // picker armed or disarmed
        bool magnifier = false; // new magnifier picture
        bool undo = false;      // undo or redo became possible or impossible
        bool tools = false;     // drawing mode or the tool options shown
        Changes &operator|=(const Changes &o);
    };

    CanvasModel();

    // Opens the editor on a copy of `frame` (an item of pattern `patternFile`
    // drawn with `drawStyle`, "Additive" or "Alphatest"). Resets everything
    // the window holds: canvas, no base picture, an empty history,
    // "Pencil", brush size 1, front and back colours white, picker disarmed,
    // magnifier on, fill colour black, no pending shape. Patterns whose name
    // begins with "640hud" (any case) get the grey swatches and no "Blue";
    // "Additive" items get no picker and a black transparent colour,
    // others `transparent`. The other stroke fields (last position, anchor,
    // dragging) and the shape kind are kept from the previous opening.
    void open(const QImage &frame, const QString &itemName, const QString &patternFile,
              const QString &drawStyle, ColourValue transparent);

    // The canvas, exactly the frame's size.
    const Surface &canvas() const { return m_canvas; }
    int width() const { return m_canvas.Width(); }
    int height() const { return m_canvas.Height(); }
    // The frame as it was at opening ("Original" paints it back).
    const QImage &frame() const { return m_frame; }
    // "edit" until opened, then "Editing " and the item's name.
    const QString &caption() const { return m_caption; }

    // Editor state.
    DrawMode drawMode() const { return m_mode; }
    QString drawModeName() const { return plexory::drawModeName(m_mode); }
    std::optional<ShapeKind> shapeKind() const { return m_shapeKind; }
    int brushSize() const { return m_brush; }
    ColourValue frontColour() const { return m_front; }
    ColourValue backColour() const { return m_back; }
    ColourValue transparentColour() const { return m_transparent; }
    // The colour flood fills and the middle-button fill use; black at
    // opening, then the colour of the last fill or filled circle.
    ColourValue fillColour() const { return m_fillColour; }
    bool pickerArmed() const { return m_pickerArmed; }
    bool pickerEnabled() const { return m_pickerEnabled; }
    bool blueEnabled() const { return m_blueEnabled; }
    SwatchLayout swatchLayout() const { return m_swatchLayout; }
    // The picture clearing goes back to; null while none is set.
    const QImage &basePicture() const { return m_canvas.Picture(); }
    bool canUndo() const { return m_history.canUndo() || stepHasPixels(); }
    bool canRedo() const { return m_history.canRedo() && !stepHasPixels(); }
    const History &history() const { return m_history; }
    // Tool options the window shows for the current tool.
    bool brushSizeShown() const { return m_brushShown; }
    bool shapeStylesShown() const { return m_stylesShown; }

    // Stroke state.
    double lastX() const { return m_lastX; }
    double lastY() const { return m_lastY; }
    double anchorX() const { return m_anchorX; }
    double anchorY() const { return m_anchorY; }
    double endX() const { return m_endX; }
    double endY() const { return m_endY; }
    // 0, or 1 while a shape's first point is taken and its second pending.
    int shapeClicks() const { return m_shapeClicks; }
    // The button (1 or 2) of the latest shape point; colours the preview.
    int shapeButton() const { return m_shapeButton; }
    bool dragging() const { return m_dragging; }

    // Magnifier.
    bool magnifierOn() const { return m_magnifierOn; }
    // "On" or "Off".
    QString magnifierCaption() const;
    // The magnifier's picture, kMagnifierSize square; it keeps its last
    // picture while off or while the pointer is beyond the canvas.
    const QImage &magnifier() const { return m_magnifier; }
    Changes toggleMagnifier();

    // Tool buttons 0 to 7: "Pencil", "Eraser", "Pincel", "Fill", "Pick",
    // "Line", "Rectangle", "Circle". Disarms the picker; a pending shape
    // stays pending. Other indexes change nothing.
    Changes selectTool(int index);
    // The tool button of a drawing mode (the shape modes share theirs).
    static int toolOf(DrawMode mode);
    // Swaps the front and back colours.
    Changes swapColours();
    // "Normal", "Filled", "Border": the style of the current shape kind.
    // Nothing while no shape kind was chosen.
    Changes chooseShapeStyle(ShapeStyle style);
    // Sets the drawing mode alone; the tool options shown and the picker
    // stay as they are.
    Changes setDrawMode(DrawMode mode);
    // Taken within 1 to 20.
    Changes setBrushSize(int size);
    // Arms or disarms the picker; it cannot be armed while disabled.
    Changes setPickerArmed(bool armed);

    // Pointer events on the canvas, positions in canvas pixels (fractions
    // allowed, rounded half to even where a pixel is meant). With `shift`
    // held, the second point of a shape is constrained: lines to multiples
    // of 45 degrees, rectangles to squares, and a circle's radius is the
    // longer of the horizontal and vertical distances (the horizontal one
    // alone without Shift).
    //
    // A press with the picker armed takes the transparent colour and draws
    // nothing; a drag that goes on from it draws from the press point, as a
    // step of its own.
    Changes press(double x, double y, int button, bool shift = false);
    Changes move(double x, double y, int buttons, bool shift = false);
    Changes release(double x, double y, int button, bool shift = false);

    // Undoes the latest step, or redoes the latest undone one. An undo in a
    // shape mode while a shape's second point is pending drops the pending
    // shape with its preview. The base picture stays.
    Changes undo();
    Changes redo();

    // Shifts the canvas content by one pixel; the row or column left behind
    // takes the transparent colour. One step.
    Changes pan(Pan direction);
    // Mirror top to bottom / left to right. One step.
    Changes flipVertical();
    Changes flipHorizontal();
    // The "Image" buttons, each one step. "Original" clears and paints the
    // opening frame. "Blue" does nothing while it is disabled.
    Changes imageOperation(ImageOp op);
    // Every canvas pixel takes the base picture's pixel, or white without
    // one. Belongs to no step by itself: callers make it part of one.
    void clearCanvas();

    // Swatch area: `colour` is the swatch area's colour under the pointer.
    // A press with the picker armed sets the transparent colour (any button)
    // and disarms it; otherwise left sets the front and right the back
    // colour. A hover with the picker armed previews it as the transparent
    // colour.
    Changes swatchPress(ColourValue colour, int button);
    Changes swatchHover(ColourValue colour);
    // Transparent colour box: left copies it into the front colour, right
    // into the back colour.
    Changes transparentBoxPress(int button);

private:
    // The canvas pixel at a position, or nothing outside the canvas.
    std::optional<ColourValue> pixelAt(double x, double y) const;
    // The colour a freehand or point ink puts down for a press or release
    // with `button`, or nothing.
    std::optional<ColourValue> clickColour(const DrawModeInfo &info, int button) const;
    std::optional<ColourValue> moveColour(const DrawModeInfo &info, int buttons) const;
    int penWidth(const DrawModeInfo &info) const;

    // A press's or a release's work of the current mode.
    Changes click(double x, double y, int button);
    Changes shapePoint(const DrawModeInfo &info, double x, double y, int button);
    // Clear to the base picture and draw the current mode's shape from the
    // anchor to (x, y) in the colours of `button`.
    Changes drawShape(const DrawModeInfo &info, double x, double y, int button);
    // The second point of a shape from the anchor, constrained while Shift
    // is held.
    QPoint shapeEnd(const DrawModeInfo &info, double x, double y) const;
    Changes segment(double x, double y, int width, ColourValue colour);
    Changes updateMagnifier(double x, double y);

    // Steps: the first change of a step keeps the whole canvas as it was
    // (beginStep, before any pixel changes); `touched` notes what an event
    // changed; endStep keeps the pixels of what really changed as one step.
    void beginStep();
    Changes touched(const QRect &area);
    void endStep();
    bool stepHasPixels() const { return m_stepOpen && !m_stepArea.isEmpty(); }
    // Ends a gesture's step, unless a shape mode waits for a shape's second
    // point (the shape's previews and its completion are one step).
    void endGestureStep();
    // Runs `change` (true when it ran) on the whole canvas as one step.
    template <typename F>
    Changes asStep(F &&change);
    bool panCanvas(Pan direction);
    bool applyImageOperation(ImageOp op);
    // Sets `undo` in `c` when undo or redo availability differs from before.
    void noteHistory(Changes &c, bool couldUndo, bool couldRedo) const;

    Surface m_canvas;
    QImage m_frame;
    QImage m_magnifier;
    History m_history;
    QImage m_stepBefore;   // the canvas as it stood when the open step began
    bool m_stepOpen = false;
    QRect m_stepArea;      // what the open step may have changed
    QRect m_sinceBase;     // what may differ from the base picture
    QString m_caption = QStringLiteral("edit");
    PixelTransforms m_process;

    DrawMode m_mode = DrawMode::Pencil;
    std::optional<ShapeKind> m_shapeKind;
    int m_brush = 1;
    ColourValue m_front = kWhite;
    ColourValue m_back = kWhite;
    ColourValue m_transparent = 0;
    ColourValue m_fillColour = 0;
    bool m_pickerArmed = false;
    bool m_pickerEnabled = true;
    bool m_blueEnabled = true;
    bool m_shift = false;
    bool m_magnifierOn = true;
    bool m_brushShown = false;
    bool m_stylesShown = false;
    SwatchLayout m_swatchLayout = SwatchLayout::Colour;

    double m_lastX = 0;
    double m_lastY = 0;
    double m_anchorX = 0;
    double m_anchorY = 0;
    double m_endX = 0;
    double m_endY = 0;
    int m_shapeClicks = 0;
    int m_shapeButton = 0;
    bool m_dragging = false;
};

// A pointer coordinate as a canvas pixel: rounded to the nearest integer,
// halves to even, and held within +-2^24 (not-a-number counts as far off).
int canvasPixel(double v);

} // namespace plexory
