/*
 * Builds and runs the Export Frame window: an output folder row, an unscaled preview of the frame,
 * the shared format controls and the Export and Cancel buttons. The constructor converts the frame
 * with toSurfaceFormat and connects the buttons. open() shows the window and disables the caller,
 * and closeEvent closes any open folder chooser and enables the caller again. Export checks the
 * folder and asks before overwriting. It then takes the picture from the source callback when one
 * is set, writes it, remembers the folder and closes. The folder chooser reports its result back
 * through Text1 and the shared ExportFolders.
 */
#include "transfer/export_frame_window.h"

#include "widgets/escape_cancels.h"

#include "widgets/dialogs.h"
#include "imaging/surface.h"
#include "transfer/folder_chooser.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace plexory {

// There is no Qt parent, so the window is top-level with fixed dialog flags. The caller is held
// through a QPointer, which reads as null once that widget is destroyed.
ExportFrameWindow::ExportFrameWindow(const QImage &frame, const QString &itemName, QWidget *caller, ExportFolders &folders)
    : QWidget(nullptr, fixedDialogFlags()), m_frame(toSurfaceFormat(frame)), m_caller(caller), m_folders(folders)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Export Frame ") + itemName);
    // Every way of closing the window ends with it deleted, including Cancel and the caller's
    // destruction, so a plain pointer kept to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    Label1 = named(new QLabel(QStringLiteral("Output Folder:"), this), "Label1");
    layout->addWidget(Label1);
    auto *folderRow = new QHBoxLayout;
    Text1 = named(new QLineEdit(this), "Text1");
    Text1->setMinimumWidth(260);
    Command1 = named(new QPushButton(QStringLiteral("..."), this), "Command1");
    Command1->setFixedWidth(32);
    folderRow->addWidget(Text1);
    folderRow->addWidget(Command1);
    layout->addLayout(folderRow);

    Picture1 = named(new QLabel(this), "Picture1");
    Picture1->setPixmap(QPixmap::fromImage(m_frame));
    // Fixing the label to the frame's size shows the picture at its own size, unscaled.
    Picture1->setFixedSize(m_frame.size());
    layout->addWidget(Picture1, 0, Qt::AlignLeft);

    formats.build(this, layout);

    // Label2 only carries the item name for building the output file name in exportClicked; it is
    // never shown.
    Label2 = named(new QLabel(itemName, this), "Label2");
    Label2->setVisible(false);

    auto *buttons = new QHBoxLayout;
    Command2 = named(new QPushButton(QStringLiteral("Export"), this), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("Cancel"), this), "Command3");
    escapeClicks(this, Command3);
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &ExportFrameWindow::chooseFolder);
    connect(Command2, &QPushButton::clicked, this, &ExportFrameWindow::exportClicked);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    // When the caller is destroyed this window closes too, and closeEvent then also closes any
    // open chooser.
    if (caller)
        connect(caller, &QObject::destroyed, this, &QWidget::close);

    // A remembered folder that no longer exists leaves Text1 empty.
    if (is_existing_folder(m_folders.frame))
        Text1->setText(m_folders.frame);

    centreOnScreen(this);
}

void ExportFrameWindow::open()
{
    setEnabled(true);
    show();
    disableCaller(m_caller);
}

void ExportFrameWindow::chooseFolder()
{
    // Flag "1" makes the chooser's Ok fill this window's Text1 and the frame folder. The QPointer
    // clears itself when the chooser deletes itself on close.
    m_chooser = FolderChooser::openFor(this, QStringLiteral("1"), Text1->text(), m_folders);
}

void ExportFrameWindow::exportClicked()
{
    const QString folder = Text1->text();
    // A non-empty problem text means the folder cannot be used: the user is told, the chooser
    // opens at once and nothing is written.
    const QString problem = output_folder_problem(folder);
    if (!problem.isEmpty()) {
        dialogs().message(this, problem);
        chooseFolder();
        return;
    }

    const ExportFormat format = formats.format();
    const QString fileName = frame_output_name(Label2->text(), format);
    const QString path = join_output_path(folder, fileName);
    // Answering No to the overwrite question returns with the window open and nothing written.
    if (QFileInfo::exists(path) && !dialogs().question(this, overwrite_question(fileName)))
        return;

    QString error;
    // With a source set, the picture is produced again for the chosen palette and transparency
    // options. Without one, m_frame is written as shown and those two options have no effect.
    const QImage picture = m_source ? m_source(formats.pictureOptions()) : m_frame;
    if (!write_export_picture(picture, path, format, formats.compress(), &error)) {
        // The window stays open so that another folder can be chosen.
        dialogs().message(this, QStringLiteral("The frame could not be exported:\n") + error);
        return;
    }
    // A failure to store the folder is reported but does not undo the export, which has already
    // succeeded.
    if (!rememberExportFolder(folder, &error))
        dialogs().message(this, error);
    dialogs().message(this, frame_exported_message());
    close();
}

void ExportFrameWindow::closeEvent(QCloseEvent *event)
{
    // An open folder chooser is closed together with this window.
    if (m_chooser)
        m_chooser->close();
    enableCaller(m_caller);
    QWidget::closeEvent(event);
}

} // namespace plexory
