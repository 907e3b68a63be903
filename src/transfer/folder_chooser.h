#pragma once
// FolderChooser, "Select Output Folder": the folder chooser of the two export
// windows. Its hidden Label1 says who opened it ("0" Export Pattern, "1"
// Export Frame); "Ok" hands the open folder to that window's Text1 and makes
// it the remembered output folder, "Cancel" changes nothing.

#include "hud/export.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace plexory {

class FolderChooser final : public QWidget {
    Q_OBJECT
public:
    // Opens the chooser for `caller` (a ExportPatternWindow with flag "0" or a ExportFrameWindow with
    // flag "1"): shows it, opens the caller's Text1 folder in Dir1 when that
    // names an existing folder, and disables the caller. Deletes itself when
    // closed.
    static FolderChooser *openFor(QWidget *caller, const QString &callerFlag, const QString &callerText,
                          ExportFolders &folders);

    // The folder open in Dir1, and opening another one.
    QString path() const;
    void setPath(const QString &folder);

    QLabel *Label1 = nullptr;  // caller flag, hidden
    QComboBox *Drive1 = nullptr; // drives; hidden where the platform has none
    QTreeView *Dir1 = nullptr;
    QPushButton *Command1 = nullptr; // "Ok"
    QPushButton *Command2 = nullptr; // "Cancel"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FolderChooser(QWidget *caller, const QString &callerFlag, ExportFolders &folders);
    void driveChanged();
    void okClicked();
    void cancelClicked();

    QPointer<QWidget> m_caller;
    ExportFolders &m_folders;
    QFileSystemModel *m_model = nullptr;
};

} // namespace plexory
