#pragma once
// ZoomCanvas: the frame editor's canvas on screen. It shows a picture it
// does not own (the canvas model's) at an integer zoom inside a one-pixel
// black border, with an optional pixel grid, and repaints only what it is
// told changed. Pointer events are reported in frame pixels (the pixel under
// the pointer; the border's pixels count as -1 and the frame's width or
// height), buttons numbered 1 left, 2 right, 4 middle: a press and a release
// carry the button that changed, a move the sum of the buttons held.
//
// Panning: a drag with the middle button, or with the left button while
// Space is held, asks the view to scroll (panBy) instead of drawing. A
// middle click that does not move is still reported, as a press and a
// release at its point. Ctrl+wheel asks for a zoom around the pointer.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace plexory {

// The canvas model's value (CanvasModel::kLeft, kRight, kMiddle; 0 for any
// other) of the button a mouse event names, and of the buttons it holds.
int buttonValue(Qt::MouseButton button);
int buttonsValue(Qt::MouseButtons buttons);

class ZoomCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit ZoomCanvas(QWidget *parent = nullptr);

    // Shows `*picture` (not copied: the owner keeps it alive and calls
    // pixelsChanged after changing its pixels, or setPicture after a change
    // of size). Sizes the widget to the picture at the current zoom.
    void setPicture(const QImage *picture);
    const QImage &image() const;
    // Repaints the frame pixels of `area` only.
    void pixelsChanged(const QRect &area);

    int zoom() const { return m_zoom; }
    // Held within 1 to 32; resizes the widget.
    void setZoom(int zoom);
    bool gridShown() const { return m_grid; }
    void setGridShown(bool shown);
    // While set, a left drag pans (Space held).
    void setSpacePan(bool on);
    bool panning() const { return m_panning; }
    // Where frame pixel (0, 0) lies in the widget.
    static QPoint origin() { return QPoint(kBorder, kBorder); }
    // Whether pointer events are reported at all (the 1:1 view reports none).
    void setInteractive(bool on) { m_interactive = on; }

signals:
    // `shift`: Shift was held with the event (it constrains shapes).
    void pressed(QPointF pixel, int button, bool shift);
    void moved(QPointF pixel, int buttons, bool shift);
    void released(QPointF pixel, int button, bool shift);
    // A pan drag moved by `delta` widget pixels; the view scrolls the
    // other way.
    void panBy(QPoint delta);
    // Ctrl+wheel: `steps` notches (up positive) at `position` (widget
    // coordinates).
    void zoomRequested(int steps, QPointF position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    static constexpr int kBorder = 1;
    // A middle press becomes a pan once the pointer moves this far.
    static constexpr int kPanStart = 3;

    QPointF pixelAt(QPointF position) const;
    void resizeToPicture();

    const QImage *m_picture = nullptr;
    int m_zoom = 1;
    bool m_grid = true;
    bool m_interactive = true;
    bool m_spacePan = false;

    // A pan in progress: where the pointer was last (global position), and
    // a middle press not yet reported, in case it turns out a click.
    bool m_panning = false;
    bool m_middlePending = false;
    QPointF m_middlePress;
    QPointF m_panLast;
    int m_wheelRest = 0; // eighths of a degree not yet a whole notch
};

} // namespace plexory
