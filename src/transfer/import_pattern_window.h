#pragma once
// ImportPatternWindow, "Import Pattern": replaces a whole pattern slot with a picture
// file. It starts on the pattern of the item selected in the main window;
// Combo1 (with "<" and ">") chooses any of the 30 patterns, and choosing one
// while a file is selected analyses that file again against it. "Import"
// writes the stretched and converted picture over the slot and leaves the
// window open for the next pattern; "Close" ends the visit.

#include "transfer/import_window.h"

class QComboBox;

namespace plexory {

class HudWindowHost;

class ImportPatternWindow final : public ImportWindow {
    Q_OBJECT
public:
    // The window over `hud`, starting on pattern slot `slot`. `caller` is
    // disabled while the window is open; `refresh` runs when it closes.
    ImportPatternWindow(HudModel &hud, int slot, QWidget *caller, std::function<void()> refresh);

    // Opening from the main window's "Import Pattern": disables the caller,
    // selects the starting pattern (showing it in the Current view) and
    // shows the window.
    void open();
    // The window for the pattern of the main window's selected item, opened.
    static ImportPatternWindow *openFor(HudWindowHost &main);

    // The chosen pattern slot (Combo1's position).
    int chosenSlot() const;

    QLabel *Label7 = nullptr;        // "Pattern:"
    QComboBox *Combo1 = nullptr;     // the 30 pattern files in slot order
    QPushButton *Command3 = nullptr; // "<"
    QPushButton *Command4 = nullptr; // ">"

protected:
    bool chosenIs640hud() const override;
    int targetSlot() const override { return chosenSlot(); }

private:
    void patternChosen();
    void step(int delta);
    void importClicked();

    int m_startSlot;
};

} // namespace plexory
