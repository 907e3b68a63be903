/*
 * Each mouse event takes one of two paths: it either feeds a pan, which moves the view through
 * panBy, or is turned into a frame pixel by pixelAt and emitted. A middle press waits in
 * m_middlePending until it has moved kPanStart pixels, which turns it into a pan, or is released,
 * which reports it as a click. Zoom and picture changes go through resizeToPicture, which fixes
 * the widget's size, before a full repaint. The Ctrl+wheel remainder carries over from one event
 * to the next in m_wheelRest.
 */
#include "editor/zoom_canvas.h"

#include "editor/canvas_model.h"
#include "editor/zoom.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace plexory {

int buttonValue(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return CanvasModel::kLeft;
    case Qt::RightButton: return CanvasModel::kRight;
    case Qt::MiddleButton: return CanvasModel::kMiddle;
    default: return 0;
    }
}

int buttonsValue(Qt::MouseButtons buttons)
{
    // Each held button adds its own bit, so holding two buttons gives both bits at once.
    return (buttons & Qt::LeftButton ? CanvasModel::kLeft : 0) |
           (buttons & Qt::RightButton ? CanvasModel::kRight : 0) |
           (buttons & Qt::MiddleButton ? CanvasModel::kMiddle : 0);
}

namespace {

const QImage &noPicture()
{
    // Stands in when no picture is set, so image() can still return a reference; its size is 0x0,
    // so the widget shrinks to its border alone.
    static const QImage none;
    return none;
}

bool shiftHeld(const QInputEvent *event) { return event->modifiers().testFlag(Qt::ShiftModifier); }

} // namespace

ZoomCanvas::ZoomCanvas(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the repainted area itself, so Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sized at once, so a canvas with no picture still takes its border size.
    resizeToPicture();
}

void ZoomCanvas::setPicture(const QImage *picture)
{
    // Only the pointer is kept; the caller must keep the image alive for as long as it is shown.
    m_picture = picture;
    resizeToPicture();
    update();
}

const QImage &ZoomCanvas::image() const { return m_picture ? *m_picture : noPicture(); }

void ZoomCanvas::pixelsChanged(const QRect &area)
{
    if (area.isEmpty())
        return;
    // frameToView turns a rectangle of frame pixels into widget pixels at the current zoom, so
    // only that part is repainted.
    update(frameToView(area, m_zoom, origin()));
}

void ZoomCanvas::setZoom(int zoom)
{
    zoom = clampZoom(zoom);
    // Clamping comes first, so setZoom(40) while already at 32 does nothing.
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    resizeToPicture();
    update();
}

void ZoomCanvas::setGridShown(bool shown)
{
    if (shown == m_grid)
        return;
    m_grid = shown;
    // Below kGridZoom the new setting is stored without a repaint.
    if (m_zoom >= kGridZoom)
        update();
}

void ZoomCanvas::setSpacePan(bool on)
{
    m_spacePan = on;
    // During a drag the closed hand stays; the release sets the cursor from m_spacePan.
    if (!m_panning)
        setCursor(on ? Qt::OpenHandCursor : Qt::CrossCursor);
}

void ZoomCanvas::resizeToPicture()
{
    const QSize frame = image().size();
    // For example, a 64x48 frame at zoom 8 gives a fixed size of 514x386.
    setFixedSize(frame.width() * m_zoom + 2 * kBorder, frame.height() * m_zoom + 2 * kBorder);
}

void ZoomCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // The border, where the repainted area reaches it.
    const QRegion border = QRegion(event->rect()) - QRegion(inside);
    for (const QRect &r : border)
        painter.fillRect(r, Qt::black);
    // The area is clipped to the inside, so frame pixels never paint over the border.
    paintZoomed(painter, image(), m_zoom, origin(), event->rect() & inside, m_grid);
}

QPointF ZoomCanvas::pixelAt(QPointF position) const { return QPointF(viewToPixel(position, m_zoom, origin())); }

void ZoomCanvas::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactive)
        return;
    const bool spaceDrag = m_spacePan && event->button() == Qt::LeftButton;
    if (event->button() == Qt::MiddleButton || spaceDrag) {
        m_panLast = event->globalPosition();
        m_middlePress = event->position();
        // A Space drag pans at once; a middle press stays pending, because it may still turn out
        // to be a click.
        m_middlePending = !spaceDrag;
        m_panning = spaceDrag;
        if (spaceDrag)
            setCursor(Qt::ClosedHandCursor);
        return;
    }
    emit pressed(pixelAt(event->position()), buttonValue(event->button()), shiftHeld(event));
}

void ZoomCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_interactive)
        return;
    // The distance is a Manhattan length: moving 2 right and 1 down already reaches 3.
    if (m_middlePending && (event->position() - m_middlePress).manhattanLength() >= kPanStart) {
        m_middlePending = false;
        m_panning = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_panning) {
        const QPointF now = event->globalPosition();
        const QPoint delta = (now - m_panLast).toPoint();
        if (!delta.isNull()) {
            // Only the rounded delta is added, so a fraction left over is carried into the next
            // move.
            m_panLast += QPointF(delta);
            emit panBy(delta);
        }
        return;
    }
    // A middle press still below the threshold reports no move to the tool.
    if (m_middlePending)
        return;
    emit moved(pixelAt(event->position()), buttonsValue(event->buttons()), shiftHeld(event));
}

void ZoomCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_interactive)
        return;
    // A left release ends a pan only when one is running. A drag begun with Space still ends here
    // if Space was let go mid-drag, because m_panning stays set until the release.
    const bool panButton = event->button() == Qt::MiddleButton || (m_panning && event->button() == Qt::LeftButton);
    if (panButton && (m_panning || m_middlePending)) {
        if (m_middlePending) {
            // A middle click that never moved: the tool's middle click.
            const QPointF at = pixelAt(m_middlePress);
            m_middlePending = false;
            emit pressed(at, CanvasModel::kMiddle, shiftHeld(event));
            emit released(at, CanvasModel::kMiddle, shiftHeld(event));
        }
        m_panning = false;
        setCursor(m_spacePan ? Qt::OpenHandCursor : Qt::CrossCursor);
        return;
    }
    emit released(pixelAt(event->position()), buttonValue(event->button()), shiftHeld(event));
}

void ZoomCanvas::wheelEvent(QWheelEvent *event)
{
    if (!m_interactive || !(event->modifiers() & Qt::ControlModifier)) {
        // Ignoring the event passes it to the parent scroll area.
        event->ignore(); // the scroll area scrolls
        return;
    }
    // Wheels with finer steps than a notch add up to one.
    m_wheelRest += event->angleDelta().y();
    // One notch is 120 units. Two deltas of 60 give one notch, while -150 gives -1 with -30 left
    // over, since the division truncates toward zero.
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches != 0)
        emit zoomRequested(notches, event->position());
    event->accept();
}

} // namespace plexory
