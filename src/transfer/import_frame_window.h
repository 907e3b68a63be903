#pragma once
// ImportFrameWindow, "Import Frame": replaces the frame of the item selected in the main
// window with a picture file. The user browses for a "*.bmp" file; a click
// on it shows the picture in the Result view with the size and colour
// verdicts; "Import" stretches and converts it as the verdicts say, draws it
// into the item's place in its pattern slot and closes the window.

#include "transfer/import_window.h"

namespace plexory {

class HudWindowHost;

class ImportFrameWindow final : public ImportWindow {
    Q_OBJECT
public:
    // The window for catalogue entry `index` of `hud`. `caller` is disabled
    // while the window is open; `refresh` runs when it closes.
    ImportFrameWindow(HudModel &hud, int index, QWidget *caller, std::function<void()> refresh);

    // Opening from the main window's "Import": disables the caller, shows the
    // item's present frame in the Current view and shows the window.
    void open();
    // The window for the main window's selected item, opened.
    static ImportFrameWindow *openFor(HudWindowHost &main);

    int itemIndex() const { return m_index; }

protected:
    bool chosenIs640hud() const override;
    int targetSlot() const override;

private:
    void importClicked();

    int m_index;
};

} // namespace plexory
