/*
 * Implements the Select Output Folder window shared by both export windows. openFor creates it,
 * opens the caller's current folder in a folders-only tree when that folder exists, and disables
 * the caller. On Ok, the hidden flag in Label1 decides whether the chosen path goes to the pattern
 * window or the frame window, and to the pattern or frame entry of ExportFolders. Ok, Cancel and
 * any other close all enable the caller again.
 */
#include "transfer/folder_chooser.h"

#include "widgets/escape_cancels.h"

#include "transfer/export_controls.h"
#include "transfer/export_pattern_window.h"
#include "transfer/export_frame_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace plexory {

FolderChooser::FolderChooser(QWidget *caller, const QString &callerFlag, ExportFolders &folders)
    : QWidget(nullptr, fixedDialogFlags()), m_caller(caller), m_folders(folders)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Select Output Folder"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);

    Label1 = new QLabel(callerFlag, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // Each entry shows the drive with native separators and keeps the absolute path as item data,
    // which driveChanged reads.
    for (const QFileInfo &drive : QDir::drives())
        Drive1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());
#ifndef Q_OS_WIN
    // One tree from "/": there are no drives to choose.
    Drive1->setVisible(false);
#endif
    layout->addWidget(Drive1);

    m_model = new QFileSystemModel(this);
    // Only folders and drive roots are listed, never files, and the . and .. entries are left out.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path lets the model start from the top of the file system, so index() can
    // resolve any folder.
    m_model->setRootPath(QString());
    Dir1 = new QTreeView(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setModel(m_model);
    // Only the name column stays visible; every other column of the model is hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->header()->hide();
    Dir1->setMinimumSize(300, 320);
    layout->addWidget(Dir1);

    auto *buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    escapeClicks(this, Command2);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);

    connect(Drive1, &QComboBox::activated, this, &FolderChooser::driveChanged);
    connect(Command1, &QPushButton::clicked, this, &FolderChooser::okClicked);
    connect(Command2, &QPushButton::clicked, this, &FolderChooser::cancelClicked);
    if (caller)
        connect(caller, &QObject::destroyed, this, &QWidget::close);

    // The tree starts at the home folder; openFor then moves it to the caller's folder when that
    // folder exists.
    setPath(QDir::homePath());
    centreOnScreen(this);
}

FolderChooser *FolderChooser::openFor(QWidget *caller, const QString &callerFlag, const QString &callerText,
                      ExportFolders &folders)
{
    auto *chooser = new FolderChooser(caller, callerFlag, folders);
    chooser->show();
    // Text that does not name an existing folder leaves the home folder selected.
    if (is_existing_folder(callerText))
        chooser->setPath(callerText);
    // The caller is disabled only after the chooser is shown. Whichever path later closes the
    // chooser enables it again.
    disableCaller(chooser->m_caller);
    return chooser;
}

QString FolderChooser::path() const
{
    const QModelIndex index = Dir1->currentIndex();
    // With no current index the path is empty; otherwise it uses the platform's separators, for
    // example backslashes on Windows.
    return index.isValid() ? QDir::toNativeSeparators(m_model->filePath(index)) : QString();
}

void FolderChooser::setPath(const QString &folder)
{
    // The folder is made absolute first. A path the model cannot resolve gives an invalid index
    // and leaves the current folder unchanged.
    const QModelIndex index = m_model->index(QDir(folder).absolutePath());
    if (!index.isValid())
        return;
    Dir1->setCurrentIndex(index);
    Dir1->expand(index);
    Dir1->scrollTo(index);
}

void FolderChooser::driveChanged()
{
    setPath(Drive1->currentData().toString());
}

void FolderChooser::okClicked()
{
    const QString folder = path();
    // Any flag other than "0" is treated as the frame window. The qobject_cast yields null when
    // the caller is gone or is of another type, yet the remembered folder is set either way.
    if (Label1->text() == QLatin1String("0")) {
        if (auto *form6 = qobject_cast<ExportPatternWindow *>(m_caller.data()))
            form6->Text1->setText(folder);
        m_folders.pattern = folder;
    } else {
        if (auto *form7 = qobject_cast<ExportFrameWindow *>(m_caller.data()))
            form7->Text1->setText(folder);
        m_folders.frame = folder;
    }
    // The caller is enabled before close(), and closeEvent enables it once more on the way out.
    enableCaller(m_caller);
    close();
}

void FolderChooser::closeEvent(QCloseEvent *event)
{
    // However the chooser goes, its caller must not stay disabled.
    enableCaller(m_caller);
    QWidget::closeEvent(event);
}

void FolderChooser::cancelClicked()
{
    // Cancel leaves Text1 and ExportFolders untouched and only enables the caller and closes.
    enableCaller(m_caller);
    close();
}

} // namespace plexory
