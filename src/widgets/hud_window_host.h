#pragma once
// HudWindowHost: what the frame editor and the import windows need from the
// window that opened them (the main window). They work on its HUD model and
// ask it to show the result; they never include the main window itself, so
// the windows' folders depend on one another in one direction only.

class QImage;
class QWidget;

namespace plexory {

class HudModel;
class Surface;

class HudWindowHost {
public:
    virtual ~HudWindowHost() = default;

    // The host as a widget: parent of the windows it opens, disabled while
    // a window that acts as modal is open.
    virtual QWidget *hostWidget() = 0;

    // The HUD being edited: the pattern slots and the catalogue's entries.
    virtual HudModel &hud() = 0;
    // The catalogue entry of the current selection, or -1.
    virtual int selectedItem() const = 0;
    // The selected item's frame at its own size, as the frame view shows it.
    virtual const Surface &frameView() const = 0;
    // Paints `picture` into the frame view at (0, 0), unscaled, and shows it.
    virtual void paintFrameView(const QImage &picture) = 0;
    // Composes the preview for the current selection again.
    virtual void repaintPreview() = 0;
    // Shows the current selection anew: info labels, frame view, preview.
    virtual void showItem() = 0;
};

} // namespace plexory
