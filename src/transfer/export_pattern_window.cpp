/*
 * Builds and runs the Export Pattern window: a folder row, a multi-select list of every pattern
 * slot with a preview of the current one, the shared format controls, a split box, a three-way
 * rule for existing files, and Export and Close buttons. Moving the current row previews that
 * slot's pattern from the HudModel, which this window only reads. Export checks the folder and the
 * selection and gathers the options into PatternExportOptions. It then hands the whole batch to
 * export_patterns under a progress window and keeps the report for lastReport. The window stays
 * open after an export; closing it closes any folder chooser and enables the caller.
 */
#include "transfer/export_pattern_window.h"

#include "widgets/escape_cancels.h"

#include "widgets/dialogs.h"
#include "widgets/progress_window.h"
#include "transfer/folder_chooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace plexory {

namespace {

// Side of the square preview area in pixels. The frame around it is 4 larger, leaving a 2-pixel
// border where Picture1 sits.
constexpr int kPreviewSide = 256;

} // namespace

ExportPatternWindow::ExportPatternWindow(const HudModel &hud, int currentItem, QWidget *caller, ExportFolders &folders)
    : QWidget(nullptr, fixedDialogFlags()), m_hud(hud), m_caller(caller), m_folders(folders)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Export Pattern"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    Label1 = named(new QLabel(QStringLiteral("Output Folder:"), this), "Label1");
    left->addWidget(Label1);
    auto *folderRow = new QHBoxLayout;
    Text1 = named(new QLineEdit(this), "Text1");
    Command1 = named(new QPushButton(QStringLiteral("..."), this), "Command1");
    Command1->setFixedWidth(32);
    folderRow->addWidget(Text1);
    folderRow->addWidget(Command1);
    left->addLayout(folderRow);

    Label2 = named(new QLabel(QStringLiteral("Select Pattern/s to Export"), this), "Label2");
    left->addWidget(Label2);
    auto *listRow = new QHBoxLayout;
    List1 = named(new QListWidget(this), "List1");
    // ExtendedSelection lets several slots be picked with Shift and Ctrl. The current row, which
    // drives the preview, is tracked separately from the selection.
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row number equals the slot number; selectedSlots and showPreview both rely on this.
    for (int slot = 0; slot < kSlotCount; ++slot)
        List1->addItem(slot_info(slot).file);
    List1->setFixedWidth(150);
    listRow->addWidget(List1);
    auto *previewFrame = new QFrame(this);
    previewFrame->setFrameShape(QFrame::StyledPanel);
    previewFrame->setFixedSize(kPreviewSide + 4, kPreviewSide + 4);
    Picture1 = named(new QLabel(previewFrame), "Picture1");
    // Picture1 belongs to the frame, not to a layout, and is placed inside its 2-pixel border.
    Picture1->move(2, 2);
    listRow->addWidget(previewFrame, 0, Qt::AlignTop);
    left->addLayout(listRow);

    formats.build(this, right);
    Check1 = named(new QCheckBox(QStringLiteral("Split Into Frames If Any"), this), "Check1");
    right->addWidget(Check1);
    Label5 = named(new QLabel(QStringLiteral("If File Exists Then:"), this), "Label5");
    right->addWidget(Label5);
    auto *rules = new QButtonGroup(this);
    const char *ruleNames[] = {"Option3_0", "Option3_1", "Option3_2"};
    const QString ruleCaptions[] = {QStringLiteral("Skip"), QStringLiteral("Ask"), QStringLiteral("Overwrite")};
    for (int i = 0; i < 3; ++i) {
        Option3[i] = named(new QRadioButton(ruleCaptions[i], this), ruleNames[i]);
        // The button group makes the three rules exclusive, with the group id equal to the index
        // in Option3; Ask is the starting choice.
        rules->addButton(Option3[i], i);
        right->addWidget(Option3[i]);
    }
    Option3[1]->setChecked(true);
    right->addStretch();
    Command2 = named(new QPushButton(QStringLiteral("Export"), this), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("Close"), this), "Command3");
    escapeClicks(this, Command3);
    right->addWidget(Command2);
    right->addWidget(Command3);

    connect(List1, &QListWidget::currentRowChanged, this, &ExportPatternWindow::showPreview);
    connect(Command1, &QPushButton::clicked, this, &ExportPatternWindow::chooseFolder);
    connect(Command2, &QPushButton::clicked, this, &ExportPatternWindow::exportClicked);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    if (caller)
        connect(caller, &QObject::destroyed, this, &QWidget::close);

    // Opening: the current item's pattern is current and selected, and the
    // remembered folder comes back while it still exists.
    const int slot = currentItem >= 0 && currentItem < hud.item_count ? hud.items[currentItem].slot : 0;
    // Clamping keeps a stored slot outside 0..kSlotCount-1 from leaving the list without a current
    // row; a slot of -3 becomes 0.
    List1->setCurrentRow(std::clamp(slot, 0, kSlotCount - 1));
    showPreview();
    if (is_existing_folder(m_folders.pattern))
        Text1->setText(m_folders.pattern);

    centreOnScreen(this);
}

void ExportPatternWindow::open()
{
    setEnabled(true);
    show();
    disableCaller(m_caller);
}

QList<int> ExportPatternWindow::selectedSlots() const
{
    QList<int> chosen;
    // Rows are walked in order, so slots come out ascending whatever order they were clicked in.
    for (int row = 0; row < List1->count(); ++row) {
        if (List1->item(row)->isSelected())
            chosen << row;
    }
    return chosen;
}

void ExportPatternWindow::showPreview()
{
    const int slot = List1->currentRow();
    // The preview is cleared first, so an out-of-range row leaves it empty instead of showing the
    // previous pattern.
    Picture1->clear();
    if (slot < 0 || slot >= kSlotCount)
        return;
    QPixmap picture = QPixmap::fromImage(m_hud.patterns[slot].Image());
    // A pattern larger than the preview box is shown reduced to fit.
    if (picture.width() > kPreviewSide || picture.height() > kPreviewSide)
        picture = picture.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The label takes the picture's size, so the picture sits at the top-left of the frame.
    Picture1->setFixedSize(picture.size());
    Picture1->setPixmap(picture);
}

void ExportPatternWindow::chooseFolder()
{
    // Flag "0" makes the chooser's Ok fill this window's Text1 and the pattern folder.
    m_chooser = FolderChooser::openFor(this, QStringLiteral("0"), Text1->text(), m_folders);
}

IfExists ExportPatternWindow::ifExists() const
{
    // Only Skip and Overwrite are tested; any other state, including none checked, counts as Ask.
    if (Option3[0]->isChecked())
        return IfExists::Skip;
    if (Option3[2]->isChecked())
        return IfExists::Overwrite;
    return IfExists::Ask;
}

void ExportPatternWindow::exportClicked()
{
    const QString folder = Text1->text();
    // An unusable folder is reported, the chooser opens and nothing is exported.
    const QString problem = output_folder_problem(folder);
    if (!problem.isEmpty()) {
        dialogs().message(this, problem);
        chooseFolder();
        return;
    }
    const QList<int> chosen = selectedSlots();
    // With no row selected, nothing is exported and the window stays as it is.
    if (chosen.isEmpty()) {
        dialogs().message(this, select_patterns_message());
        return;
    }

    PatternExportOptions options;
    options.format = formats.format();
    options.compress = formats.compress();
    // Only the palette and transparency fields of pictureOptions are used here; format and
    // compress come straight from the controls.
    options.indexed = formats.pictureOptions().indexed;
    options.see_through_alpha = formats.pictureOptions().see_through_alpha;
    options.split = Check1->isChecked();
    options.if_exists = ifExists();

    // The window is disabled for the run, so Export cannot be pressed again while export_patterns
    // works. It is enabled again only after the progress window has closed.
    setEnabled(false);
    {
        // The progress window lives only in this block and is destroyed once the run returns.
        ProgressWindow progress;
        progress.show();
        // The question box gets no parent: a child of this disabled window
        // would be disabled too.
        m_report = export_patterns(m_hud, chosen, folder, options, progress, [](const QString &fileName) {
            return dialogs().question(nullptr, overwrite_question(fileName));
        });
        progress.close();
    }
    setEnabled(true);

    QString error;
    // The folder is remembered only when the whole batch succeeded; a partial failure keeps the
    // previously remembered folder.
    if (m_report.ok() && !rememberExportFolder(folder, &error))
        dialogs().message(this, error);
    if (m_report.ok())
        dialogs().message(this, patterns_exported_message());
    else
        showFailures(this, QStringLiteral("Some files could not be exported:"), m_report.failures);
}

void ExportPatternWindow::closeEvent(QCloseEvent *event)
{
    // An open folder chooser is closed together with this window.
    if (m_chooser)
        m_chooser->close();
    enableCaller(m_caller);
    QWidget::closeEvent(event);
}

} // namespace plexory
