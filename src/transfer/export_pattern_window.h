#pragma once
// ExportPatternWindow, "Export Pattern": writes chosen pattern slots as BMP, TGA or PCX
// pictures into an output folder, whole or split into one picture per HUD
// item, with a rule for files that are already there. Acts as modal over
// the window that opened it and stays open after an export.

#include "hud/export.h"
#include "transfer/export_controls.h"
#include "transfer/folder_chooser.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace plexory {

class ExportPatternWindow final : public QWidget {
    Q_OBJECT
public:
    // The window over `hud`, opened on the pattern of catalogue entry
    // `currentItem` (that slot is current, selected and previewed). Text1
    // shows the remembered pattern folder when it still exists. Deletes
    // itself when closed.
    ExportPatternWindow(const HudModel &hud, int currentItem, QWidget *caller, ExportFolders &folders = exportFolders());

    // Shows the window and disables the caller.
    void open();

    // The slots of the selected list entries, ascending.
    QList<int> selectedSlots() const;
    // The folder chooser opened by "..." or a refused export, while open.
    FolderChooser *folderChooser() const { return m_chooser; }
    // The outcome of the last export (for the front's own checks).
    const ExportReport &lastReport() const { return m_report; }

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr; // "..."
    QLabel *Label2 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Picture1 = nullptr;
    FormatControls formats;          // Label3, Option1, Label4, Option2, Check3
    QCheckBox *Check1 = nullptr;     // "Split Into Frames If Any"
    QLabel *Label5 = nullptr;
    std::array<QRadioButton *, 3> Option3{}; // "Skip", "Ask", "Overwrite"
    QPushButton *Command2 = nullptr; // "Export"
    QPushButton *Command3 = nullptr; // "Close"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPreview();
    void chooseFolder();
    void exportClicked();
    IfExists ifExists() const;

    const HudModel &m_hud;
    QPointer<QWidget> m_caller;
    ExportFolders &m_folders;
    QPointer<FolderChooser> m_chooser;
    ExportReport m_report;
};

} // namespace plexory
