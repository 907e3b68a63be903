/*
 * Shares one body between the import windows: a file browser whose folder tree and picture list
 * feed a PictureImport that analyses the selected file and fills the Result view and the verdict
 * labels. FolderList::setPath rebuilds the tree and emits pathChanged, which refills File1 and the
 * path field. A change of File1's current row runs analyseSelectedFile, which takes its target
 * from the subclass's targetSlot. The see-through choice is stored in m_import, and the radio
 * buttons are redrawn from it. buildControls creates every child that the other methods
 * dereference, so it must run first; showOverCaller disables the caller, and closeEvent undoes
 * that once.
 */
#include "transfer/import_window.h"

#include "widgets/escape_cancels.h"

#include "widgets/dialogs.h"
#include "widgets/progress_window.h"
#include "widgets/reduction_controls.h"
#include "hud/catalogue.h"
#include "hud/places.h"
#include "widgets/dropped_picture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace plexory {

namespace {

// Only the label's own copy of the font is made bold, so other widgets keep theirs; the object
// name lets findChild find the label by name.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The colour is set as WindowText in the label's own palette copy, so each verdict label keeps its
// own colour; toQRgb converts the model colour first.
void showVerdict(QLabel *label, const Verdict &verdict)
{
    label->setText(verdict.text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(toQRgb(verdict.colour)));
    label->setPalette(palette);
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint leaves off the minimise, maximise and close
// buttons; the fixed-size hint stops Windows from offering a resize border.
Qt::WindowFlags importWindowFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
}

// The tree has one unlabelled column and no root decorations; each ancestor is indented 10 pixels
// below the one above it.
FolderList::FolderList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(10);
    // Opening a folder rebuilds the list, so it happens after the click.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // The folder is copied out of the item before queuing, because the item no longer exists
        // by the time the queued setPath runs.
        const QString folder = item->data(0, Qt::UserRole).toString();
        QMetaObject::invokeMethod(this, [this, folder] { setPath(folder); }, Qt::QueuedConnection);
    });
}

// Refuses an empty path, a non-folder or an unreadable folder and leaves the tree as it was;
// otherwise it stores the cleaned absolute path, so "/home/a/../b" becomes "/home/b".
bool FolderList::setPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    m_path = QDir::cleanPath(info.absoluteFilePath());

    // Walks up with cdUp and prepends each step, so for "/home/b" the chain is "/", "/home",
    // "/home/b".
    QStringList chain;
    QDir dir(m_path);
    chain.prepend(dir.absolutePath());
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());

    clear();
    QTreeWidgetItem *open = nullptr;
    for (const QString &step : chain) {
        const QString name = QDir(step).dirName();
        // Each step nests under the one before it, so the open folder is the deepest item; the
        // root has no dirName and shows its native path instead.
        auto *item = open ? new QTreeWidgetItem(open) : new QTreeWidgetItem(this);
        item->setText(0, name.isEmpty() || QDir(step).isRoot() ? QDir::toNativeSeparators(step) : name);
        item->setData(0, Qt::UserRole, step);
        item->setExpanded(true);
        open = item;
    }
    // Sub-folders become children of the open folder, sorted by name without regard to case;
    // hidden ones appear only when m_showHidden is set.
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_showHidden)
        filters |= QDir::Hidden;
    const QFileInfoList subfolders = QDir(m_path).entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &sub : subfolders) {
        auto *item = new QTreeWidgetItem(open);
        item->setText(0, sub.fileName());
        item->setData(0, Qt::UserRole, sub.absoluteFilePath());
    }
    // pathChanged is emitted on every accepted call, even for the same folder, so the file list
    // and the path field are refilled each time.
    setCurrentItem(open);
    scrollToItem(open);
    emit pathChanged(m_path);
    return true;
}

// Before any folder is open, only the flag is stored; it takes effect on the first setPath.
void FolderList::setShowHidden(bool show)
{
    m_showHidden = show;
    if (!m_path.isEmpty())
        setPath(m_path);
}

PictureView::PictureView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kSide, kSide);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// Only presses inside the image rectangle at (0,0) are reported: with a 100 by 50 image, a press
// at (120,10) is ignored. The event still reaches the base class.
void PictureView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && QRect(QPoint(0, 0), m_image.size()).contains(at))
        emit pixelClicked(at);
    QWidget::mousePressEvent(event);
}

// The image is drawn unscaled at the top-left; anything beyond the fixed side is clipped, and
// black shows where the image does not reach.
void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

// With no parent the window is top-level, and WA_DeleteOnClose frees it on close, so no pointer to
// it may be used afterwards. m_current starts as a 0 by 0 surface.
ImportWindow::ImportWindow(HudModel &hud, QWidget *caller, std::function<void()> refresh)
    : QWidget(nullptr, importWindowFlags()), m_hud(hud), m_current(0, 0, rgbValue(0, 0, 0)), m_caller(caller),
      m_refresh(std::move(refresh))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    if (caller) {
        // The window works on the caller's model: it cannot outlive it.
        connect(caller, &QObject::destroyed, this, [this] {
            // m_finished is set before close so that closeEvent skips saving the folder,
            // re-enabling the caller and running the refresh.
            m_finished = true;
            close();
        });
    }
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::buildControls(const QString &colourHeading, QWidget *extra)
{
    // SetFixedSize keeps the window at its layout's size hint, so it follows whatever the layout
    // holds.
    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *browser = new QVBoxLayout;
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    // Each drive shows native separators but stores its path with '/' separators as item data,
    // which setPath then receives.
    for (const QFileInfo &drive : QDir::drives())
        Drive1->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());
#ifndef Q_OS_WIN
    Drive1->setVisible(false); // one tree from "/": no drives to choose
#endif
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFixedWidth(200);
    Check1 = new QCheckBox(QStringLiteral("Show hidden folders"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setFixedWidth(200);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setFixedWidth(200);
    browser->addWidget(Drive1);
    browser->addWidget(Text1);
    browser->addWidget(Check1);
    browser->addWidget(Dir1);
    browser->addWidget(File1);

    Frame1 = new QGroupBox(QStringLiteral("Current"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Picture1 = new PictureView(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    (new QVBoxLayout(Frame1))->addWidget(Picture1);
    Frame2 = new QGroupBox(QStringLiteral("Result"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Picture2 = new PictureView(Frame2);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    (new QVBoxLayout(Frame2))->addWidget(Picture2);

    Frame3 = new QGroupBox(QStringLiteral("See-through"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Option1_0 = new QRadioButton(QStringLiteral("Alpha"), Frame3);
    Option1_0->setObjectName(QStringLiteral("Option1_0"));
    Option1_1 = new QRadioButton(QStringLiteral("Click a colour in Result"), Frame3);
    Option1_1->setObjectName(QStringLiteral("Option1_1"));
    Option1_2 = new QRadioButton(QStringLiteral("None"), Frame3);
    Option1_2->setObjectName(QStringLiteral("Option1_2"));
    auto *seeThrough = new QHBoxLayout(Frame3);
    for (QRadioButton *option : {Option1_0, Option1_1, Option1_2})
        seeThrough->addWidget(option);
    // Alpha is the starting choice; the whole frame stays disabled until an analysis finds a
    // target with alphatest.
    Option1_0->setChecked(true);
    Frame3->setEnabled(false);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Size:"));
    Label2 = makeLabel(this, "Label2", colourHeading);
    Label3 = makeLabel(this, "Label3", QStringLiteral("?"));
    Label4 = makeLabel(this, "Label4", QStringLiteral("?"));
    Label5 = makeLabel(this, "Label5", QString(), true);
    Label6 = makeLabel(this, "Label6", QString(), true);
    Label8 = makeLabel(this, "Label8", resize_caption(ImportState::Unknown));
    Label9 = makeLabel(this, "Label9", dither_caption(ImportState::Unknown));
    Command1 = new QPushButton(QStringLiteral("Import"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Reduction = new ReductionControls(this);
    // m_import takes the reduction controls' starting options at once and then follows every
    // change.
    m_import.setReduction(Reduction->options());
    connect(Reduction, &ReductionControls::changed, this,
            [this](const ReductionOptions &options) { m_import.setReduction(options); });
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    escapeClicks(this, Command2);

    auto *labels = new QGridLayout;
    labels->addWidget(Label1, 0, 0);
    labels->addWidget(Label3, 0, 1);
    labels->addWidget(Label5, 0, 2);
    labels->addWidget(Label2, 1, 0);
    labels->addWidget(Label4, 1, 1);
    labels->addWidget(Label6, 1, 2);
    labels->addWidget(Label8, 2, 1);
    labels->addWidget(Label9, 2, 2);
    labels->addWidget(Reduction, 3, 1, 1, 2, Qt::AlignLeft);
    labels->setColumnMinimumWidth(1, 150);
    labels->setColumnMinimumWidth(2, 150);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();

    // An extra widget takes the top row across both view columns and pushes everything else down
    // one row; the browser spans the views' row and the row below.
    int row = 0;
    if (extra)
        layout->addWidget(extra, row++, 1, 1, 2, Qt::AlignLeft);
    layout->addLayout(browser, row, 0, 2, 1);
    layout->addWidget(Frame1, row, 1);
    layout->addWidget(Frame2, row, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(labels);
    bottom->addStretch();
    bottom->addLayout(buttons);
    layout->addLayout(bottom, row + 1, 1, 1, 2);
    layout->addWidget(Frame3, row + 2, 1, 1, 2);

    connect(Drive1, &QComboBox::activated, this,
            [this](int index) { Dir1->setPath(Drive1->itemData(index).toString()); });
    connect(Dir1, &FolderList::pathChanged, this, &ImportWindow::fillFileList);
    connect(Dir1, &FolderList::pathChanged, Text1, [this](const QString &path) {
        Text1->setText(QDir::toNativeSeparators(path));
    });
    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        // The typed text is trimmed and given '/' separators; a refused folder leaves the browser
        // where it was.
        const QString typed = QDir::fromNativeSeparators(Text1->text().trimmed());
        if (!Dir1->setPath(typed))
            dialogs().message(this, typed + QStringLiteral(": no folder that can be opened"));
    });
    connect(Check1, &QCheckBox::toggled, Dir1, &FolderList::setShowHidden);
    connect(Option1_0, &QRadioButton::clicked, this,
            [this] { chooseSeeThrough({SeeThroughSource::Alpha, 0}); });
    // Option1_1 has no handler here: the colour choice is made only by a click in Result, through
    // resultClicked.
    connect(Option1_2, &QRadioButton::clicked, this, [this] { chooseSeeThrough({SeeThroughSource::None, 0}); });
    connect(Picture2, &PictureView::pixelClicked, this, &ImportWindow::resultClicked);
    // A click on a file analyses it; so does choosing one with the keyboard.
    connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
        // A click that changes the row fires currentRowChanged and then itemClicked; the flag
        // makes the click skip a second analysis. A click on the row that is already current fires
        // only itemClicked, so it analyses again. Row -1 comes from clearing the list and is
        // ignored.
        if (row < 0)
            return;
        m_rowJustChanged = true;
        analyseSelectedFile();
    });
    connect(File1, &QListWidget::itemClicked, this, [this] {
        if (m_rowJustChanged)
            m_rowJustChanged = false;
        else
            analyseSelectedFile();
    });

    // The folder of the last visit, or the working folder.
    const QString last = read_places(user_places_dir()).import_folder;
    // The working folder is the fallback when no folder was saved or the saved one cannot be
    // opened.
    if (last.isEmpty() || !Dir1->setPath(last))
        Dir1->setPath(QDir::currentPath());
}

bool ImportWindow::openFolder(const QString &folder)
{
    return Dir1->setPath(folder);
}

// Opening the folder refills File1 and resets its row to -1, so setCurrentItem always changes the
// row and so always triggers analysis. The file must also match the list's patterns and hidden
// setting, otherwise findItems comes back empty.
bool ImportWindow::selectFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !is_import_picture_name(path) || !Dir1->setPath(file.absolutePath()))
        return false;
    const QList<QListWidgetItem *> found = File1->findItems(file.fileName(), Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    File1->setCurrentItem(found.first()); // analyses it
    return true;
}

// Re-analysis happens only once a file has been analysed and one is still selected; otherwise only
// the choice and the buttons change.
void ImportWindow::chooseSeeThrough(const SeeThroughChoice &choice)
{
    m_import.setSeeThrough(choice);
    showSeeThroughChoice();
    if (!m_import.chosenFile().isEmpty() && File1->currentItem())
        analyseSelectedFile();
}

// The buttons are set from the stored choice, so a programmatic call keeps them in step;
// Option1_1's caption shows the chosen colour, for example "Colour 255,0,255".
void ImportWindow::showSeeThroughChoice()
{
    const SeeThroughChoice &choice = m_import.seeThrough();
    Option1_0->setChecked(choice.source == SeeThroughSource::Alpha);
    Option1_1->setChecked(choice.source == SeeThroughSource::Colour);
    Option1_2->setChecked(choice.source == SeeThroughSource::None);
    Option1_1->setText(choice.source == SeeThroughSource::Colour
                           ? QStringLiteral("Colour %1,%2,%3")
                                 .arg(valueRed(choice.colour))
                                 .arg(valueGreen(choice.colour))
                                 .arg(valueBlue(choice.colour))
                           : QStringLiteral("Click a colour in Result"));
}

void ImportWindow::resultClicked(QPoint at)
{
    // Clicks count only in colour mode, with the frame enabled and a file chosen; a point where
    // the result surface has no colour (kNoColour) is ignored.
    if (!Option1_1->isChecked() || !Frame3->isEnabled() || m_import.chosenFile().isEmpty())
        return;
    const ColourValue colour = m_import.resultView().Point(at.x(), at.y());
    if (colour != Surface::kNoColour)
        chooseSeeThrough({SeeThroughSource::Colour, colour});
}

void ImportWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only when droppedPicture finds a path in the data.
    if (!droppedPicture(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ImportWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedPicture(event->mimeData());
    // The drop is accepted only when the file is actually selected; otherwise it is refused.
    if (!path.isEmpty() && selectFile(path))
        event->acceptProposedAction();
}

void ImportWindow::fillFileList(const QString &folder)
{
    // Signals are blocked so that clearing and refilling the list cannot start an analysis; the
    // list ends with no row selected and the click flag reset.
    const QSignalBlocker block(File1);
    File1->clear();
    QStringList patterns;
    // Takes the text after the first '(' and drops its last character, then splits at spaces:
    // "Pictures (*.png *.bmp)" yields "*.png" and "*.bmp".
    for (const QString &glob : import_picture_filter().section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' ')))
        patterns << glob;
    QDir::Filters filters = QDir::Files;
    if (Dir1->showHidden())
        filters |= QDir::Hidden;
    const QStringList names = QDir(folder).entryList(patterns, filters, QDir::Name | QDir::IgnoreCase);
    File1->addItems(names);
    File1->setCurrentRow(-1);
    m_rowJustChanged = false;
}

void ImportWindow::setViewSize(int width, int height)
{
    // Both surfaces are resized first, then each view is refreshed from its surface.
    m_current.setSize(width, height);
    m_import.setViewSize(width, height);
    Picture1->setImage(m_current.Image());
    Picture2->setImage(m_import.resultDisplay());
}

void ImportWindow::showInCurrentView(const QImage &picture)
{
    // The surface is cleared first so that a smaller picture leaves no trace of a larger one.
    m_current.Cls();
    m_current.PaintPicture(picture, 0, 0);
    Picture1->setImage(m_current.Image());
}

void ImportWindow::analyseSelectedFile()
{
    const QListWidgetItem *item = File1->currentItem();
    if (!item)
        return;
    const QString path = QDir(Dir1->path()).filePath(item->text());

    // The window is disabled while the progress window stays enabled and shown. The target is
    // recomputed from targetSlot on each run, so a slot change applies at the next analysis. The
    // see-through frame follows the target's alphatest.
    ProgressWindow progress(this);
    setEnabled(false);
    progress.setEnabled(true);
    progress.setBarVisible(false);
    progress.show();
    m_import.setTarget(import_target(m_hud, targetSlot()));
    Frame3->setEnabled(m_import.target().alphatest);
    QString error;
    const bool ok = m_import.analyse(path, chosenIs640hud(), progress, &error);
    // The window is enabled again before any error message, so the user can carry on after a
    // failed file.
    setEnabled(true);
    progress.close();

    // "Import" would write the previous picture while the list shows the
    // rejected file: it waits for a readable one.
    Command1->setEnabled(ok);
    if (!ok) {
        dialogs().message(this, error);
        return;
    }
    showAnalysis();
}

void ImportWindow::showAnalysis()
{
    const PictureAnalysis &a = m_import.analysis();
    Picture2->setImage(m_import.resultDisplay());
    Label3->setText(a.size_text);
    Label4->setText(a.colour_text);
    showVerdict(Label5, a.size_verdict);
    showVerdict(Label6, a.colour_verdict);
    Label8->setText(resize_caption(a.resize));
    Label9->setText(dither_caption(a.dither));
    Reduction->setEnabled(!chosenIs640hud()); // 640hud patterns are turned grey, not reduced
}

// closeEvent does the saving, the re-enabling and the refresh.
void ImportWindow::finish()
{
    close();
}

void ImportWindow::showOverCaller()
{
    if (m_caller)
        m_caller->setEnabled(false);
    // The window enables itself explicitly, then is sized to its layout and centred in the primary
    // screen's available area.
    setEnabled(true);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void ImportWindow::closeEvent(QCloseEvent *event)
{
    // However the window goes, the caller must not stay disabled.
    if (!m_finished) {
        // m_finished makes this block run once, however many times close is called; m_caller is a
        // QPointer, so it is null if the caller has been destroyed.
        m_finished = true;
        // The browser starts here next time.
        Places places = read_places(user_places_dir());
        // Places are written only when the folder changed; a failed write shows a message but does
        // not stop the close.
        if (places.import_folder != Dir1->path()) {
            places.import_folder = Dir1->path();
            QString error;
            if (!write_places(user_places_dir(), places, &error))
                dialogs().message(this, error);
        }
        if (m_caller)
            m_caller->setEnabled(true);
        if (m_caller && m_refresh)
            m_refresh();
    }
    event->accept();
}

} // namespace plexory
