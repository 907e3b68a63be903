#pragma once
// ExportFrameWindow, "Export Frame": writes the selected item's frame as one BMP, TGA or
// PCX picture named after the item. An existing file is always asked about;
// a completed export closes the window, a No keeps it open.

#include "hud/export.h"
#include "transfer/export_controls.h"
#include "transfer/folder_chooser.h"

#include <QImage>
#include <functional>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace plexory {

class ExportFrameWindow final : public QWidget {
    Q_OBJECT
public:
    // The window for the frame `frame` (the frame view's picture) of the
    // item called `itemName`. Text1 shows the remembered frame folder when
    // it still exists. Deletes itself when closed.
    ExportFrameWindow(const QImage &frame, const QString &itemName, QWidget *caller, ExportFolders &folders = exportFolders());

    // Shows the window and disables the caller.
    void open();
    // Where "Export" takes the picture from for the chosen options (8 bits
    // keeping the palette, see-through as transparency); without a source
    // it writes the frame as given.
    void setSource(std::function<QImage(const PictureExportOptions &)> source) { m_source = std::move(source); }

    // The folder chooser opened by "..." or a refused export, while open.
    FolderChooser *folderChooser() const { return m_chooser; }
    // The picture that "Export" writes.
    const QImage &frame() const { return m_frame; }

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr; // "..."
    QLabel *Picture1 = nullptr;
    FormatControls formats;          // Label3, Option1, Label4, Option2, Check3
    QLabel *Label2 = nullptr;        // the item's name, hidden
    QPushButton *Command2 = nullptr; // "Export"
    QPushButton *Command3 = nullptr; // "Cancel"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFolder();
    void exportClicked();

    QImage m_frame;
    std::function<QImage(const PictureExportOptions &)> m_source;
    QPointer<QWidget> m_caller;
    ExportFolders &m_folders;
    QPointer<FolderChooser> m_chooser;
};

} // namespace plexory
