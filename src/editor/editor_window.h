#pragma once
// EditorWindow, the frame editor: a paint window over one HUD item's frame.
// It maps its controls, keys and the mouse to a CanvasModel and repaints
// what the model's answers say changed; "Ok" writes the canvas back through
// commit_edit. The canvas shows the frame zoomed (1x to 32x) in a scrolled
// view that grows with the window, beside a 1:1 view and the magnifier.
// While it is open the main window is disabled; it has no close box and
// closes through "Ok" or "Cancel" (Ctrl+Enter, Esc).
//
// Keys: P pencil, E eraser, B brush, F fill, I pick, L line, R rectangle,
// C circle (Shift+R, Shift+C filled); X swaps the colours; [ and ] change
// the brush size; + and - zoom around the pointer, 0 fits, 1 is 1:1; G
// toggles the grid; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; Space held
// makes a left drag pan.

#include "editor/canvas_model.h"
#include "editor/commit_edit.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QScrollArea;
class QPushButton;
class QSlider;
class QToolButton;

namespace plexory {

class HudWindowHost;
class ReductionControls;
class ZoomCanvas;

// A picture or a plain colour at one screen pixel per pixel, inside an
// optional one-pixel black border. Reports the mouse in picture pixels
// (the border's own pixels count as -1 and the picture's width or height)
// with the buttons numbered 1 left, 2 right, 4 middle: a press and a release
// carry the button that changed, a move the sum of the buttons held.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr, int border = 0);

    // Shows `image` and sizes the box to it (plus the border).
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // Fills the box with `colour` (shown where no picture is set).
    void setColour(ColourValue colour);
    ColourValue colour() const { return m_colour; }
    int border() const { return m_border; }

signals:
    void pressed(QPointF position, int button);
    void moved(QPointF position, int buttons);
    void released(QPointF position, int button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF inPicture(const QMouseEvent *event) const;

    QImage m_image;
    ColourValue m_colour = 0xFFFFFFu;
    int m_border = 0;
};

class EditorWindow final : public QWidget {
    Q_OBJECT
public:
    // "Edit": opens the editor on the main window's selected item and
    // disables the main window. Nothing happens (nullptr) when the lists
    // select no catalogue item. The window deletes itself when closed.
    static EditorWindow *openFor(HudWindowHost &main);

    const CanvasModel &model() const { return m_model; }
    // The catalogue entry being edited.
    int item() const { return m_item; }
    // The canvas's zoom, 1 to 32.
    int zoom() const;
    // Sets the zoom keeping the frame point under `anchor` (a position in
    // the canvas view's viewport) in place.
    void setZoom(int zoom, QPoint anchor);

    QLabel *Label1 = nullptr;                 // "Tools"
    std::array<QToolButton *, 8> Option2{};   // tool buttons, objectName "Option2_<i>"
    QLabel *Label2 = nullptr;                 // "options"
    QLabel *Label4 = nullptr;                 // "Brush Size"
    QSlider *Slider1 = nullptr;
    QPushButton *Command8 = nullptr;          // "Normal"
    QPushButton *Command1 = nullptr;          // "Filled"
    QPushButton *Command7 = nullptr;          // "Border"
    QLabel *Label3 = nullptr;                 // "Image"
    QPushButton *Command21 = nullptr;         // "Original"
    QPushButton *Command2 = nullptr;          // "Clear"
    QPushButton *Command3 = nullptr;          // "Invert"
    QPushButton *Command9 = nullptr;          // "Grey"
    QPushButton *Command10 = nullptr;         // "Red"
    QPushButton *Command11 = nullptr;         // "Green"
    QPushButton *Command12 = nullptr;         // "Blue"
    QPushButton *Command13 = nullptr;         // "Bright"
    QPushButton *Command14 = nullptr;         // "Dark"
    QWidget *Picture7 = nullptr;              // grey panel
    QScrollArea *CanvasView = nullptr;        // scrolls the canvas
    ZoomCanvas *Picture8 = nullptr;           // the canvas, zoomed
    QLabel *ActualSizeLabel = nullptr;        // "1:1"
    ZoomCanvas *ActualSize = nullptr;         // the whole frame at 1:1
    QWidget *Picture5 = nullptr;              // pan pad
    QPushButton *Command15 = nullptr;         // up
    QPushButton *Command16 = nullptr;         // down
    QPushButton *Command17 = nullptr;         // left
    QPushButton *Command18 = nullptr;         // right
    QPushButton *Command20 = nullptr;         // mirror left to right
    QPushButton *Command19 = nullptr;         // mirror top to bottom
    QLabel *Label6 = nullptr;                 // "Zoom:"
    QLabel *Label7 = nullptr;                 // the magnifier's factor, "14x"
    QLabel *Label8 = nullptr;                 // "On" / "Off", toggles the magnifier
    PictureBox *Picture4 = nullptr;           // magnifier
    PictureBox *FrontColor = nullptr;
    PictureBox *BackColor1 = nullptr;
    PictureBox *PSwatches = nullptr;
    QLabel *Label5 = nullptr;                 // "Transparent"
    PictureBox *Picture9 = nullptr;           // transparent colour
    QToolButton *thepicker = nullptr;
    QLabel *DrawType = nullptr;               // the drawing mode's name, hidden
    QLabel *ColourCount = nullptr;            // "243 of 256 colours"
    QPushButton *Command4 = nullptr;          // "Undo"
    QPushButton *Redo = nullptr;              // "Redo"
    QCheckBox *GridCheck = nullptr;           // "Grid"
    QLabel *ZoomLevel = nullptr;              // "Zoom 8x"
    ReductionControls *Reduction = nullptr;   // how Ok reduces the pattern; hidden on 640hud patterns
    QPushButton *Command6 = nullptr;          // "Cancel"
    QPushButton *Command5 = nullptr;          // "Ok"

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    EditorWindow(HudWindowHost &main, int item);

    void makeControls();
    void layOut();
    // Repaints what an event of the model changed. The colour line is
    // counted again once no pointer button is held (`settled`).
    void apply(const CanvasModel::Changes &changes, bool settled = true);
    void showColourCount();
    void showZoom();
    // Zooms by `steps` rungs around the pointer (or the view's centre when
    // the pointer is elsewhere).
    void zoomAtPointer(int steps);
    // The largest zoom at which the whole frame shows.
    void fitToView();
    // Shortcut of a tool: its button, and the "Filled" style with `filled`.
    void chooseTool(int tool, bool filled);
    void showMagnifierCaption();
    ColourValue swatchColour(QPointF position) const;
    void okClicked();

    // The window that opened the editor; m_mainWidget turns null when it goes.
    HudWindowHost *m_main = nullptr;
    QPointer<QWidget> m_mainWidget;
    int m_item = -1;
    CanvasModel m_model;
    CommitColours m_colours;
    bool m_countStale = false;
    Surface m_swatches;
    QButtonGroup *m_tools = nullptr;
};

} // namespace plexory
