#include "app/main_window.h"

#include "widgets/dialogs.h"
#include "widgets/progress_window.h"
#include "app/closing_splash.h"
#include "editor/editor_window.h"
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "preview/preview.h"
#include "transfer/import_frame_window.h"
#include "transfer/import_pattern_window.h"
#include "transfer/export_pattern_window.h"
#include "transfer/export_frame_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace plexory {

namespace {

const QString kCaptionLeft = QStringLiteral("Vantrel Studio");
const QString kCaptionRight = QStringLiteral("Plexory v1.0");
constexpr int kCaptionSpacesNormal = 106;
constexpr int kCaptionSpacesLarge = 118;

// Client sizes: the design's controls plus a 4-pixel margin.
constexpr QSize kNormalSize(954, 537);
constexpr QSize kLargeSize(1113, 657);

#ifdef Q_OS_WIN
const QString kLocateFilter = QStringLiteral("hl.exe (hl.exe)|hl.exe");
#else
const QString kLocateFilter = QStringLiteral("hl.exe (hl.exe)|hl.exe;hl_linux;hl.sh");
#endif

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption, QRect geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QGroupBox *makeFrame(QWidget *parent, const char *name, const char *caption, QRect geometry)
{
    auto *frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    return frame;
}

// The design's controls are sized for an 8-point font; where the system's
// font draws a caption wider than its control, the control gets a smaller
// font rather than a clipped caption.
void fitCaption(QWidget *widget, const QString &text, int padding)
{
    QFont font = widget->font();
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(text) + padding > widget->width()) {
        font.setPixelSize(--pixels);
    }
    widget->setFont(font);
}

// Re-enables the window when a long operation leaves, however it leaves.
class DisabledWhile {
public:
    explicit DisabledWhile(QWidget *window) : m_window(window) { m_window->setEnabled(false); }
    ~DisabledWhile() { m_window->setEnabled(true); }
    DisabledWhile(const DisabledWhile &) = delete;
    DisabledWhile &operator=(const DisabledWhile &) = delete;

private:
    QWidget *m_window;
};

} // namespace

PreviewCanvas::PreviewCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, m_picture);
    emit painted();
}

FrameView::FrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameView::showSurface(const Surface &surface)
{
    m_picture = surface.Image();
    setFixedSize(m_picture.size());
    update();
}

void FrameView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

MainWindow::MainWindow(Settings settings, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("Form1"));

    const QSize desktop = platform().desktopSize();
    if (desktop.height() < 768 || desktop.width() < 1024) {
        dialogs().message(nullptr,
                          QStringLiteral("Your Desktop Resolution Is Too Low (%1x%2).\rYou Must Have At Least "
                                         "(1024x768) To Use This Program.")
                              .arg(desktop.width())
                              .arg(desktop.height()),
                          QStringLiteral("Error"));
        m_ending = true;
        platform().quit();
        return;
    }

    m_gameFolder.clear();
    m_preview = std::make_unique<PreviewComposer>();
    makeControls();
    m_large = desktop.height() >= 1024 && desktop.width() >= 1280;
    if (m_large)
        applyLargeLayout();
    else
        Label8->show();

    fillGroups();
    Combo1->setCurrentIndex(0);
    chooseGroup();
    repaintPreview();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_loaded = true;
}

MainWindow::~MainWindow() = default;

void MainWindow::makeControls()
{
    setWindowTitle(kCaptionLeft + QString(kCaptionSpacesNormal, QLatin1Char(' ')) + kCaptionRight);
    setFixedSize(kNormalSize);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);

    Frame3 = makeFrame(this, "Frame3", "Preview", QRect(4, 2, 656, 503));
    previewCanvas = new PreviewCanvas(Frame3);
    previewCanvas->setObjectName(QStringLiteral("fondo0"));
    previewCanvas->setGeometry(7, 15, 640, 480);

    Frame1 = makeFrame(this, "Frame1", "Sprites", QRect(665, 2, 285, 503));
    Label3 = makeLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Group:"), QRect(8, 20, 36, 17));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(44, 18, 230, 21);
    Combo1->setMaxVisibleItems(20);
    Label1 = makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Item:"), QRect(9, 47, 34, 17));
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(43, 45, 231, 21);
    Combo2->setMaxVisibleItems(20);

    Frame2 = makeFrame(Frame1, "Frame2", "", QRect(7, 69, 271, 321));
    Command9 = makeButton(Frame2, "Command9", "Default", QRect(6, 274, 61, 21));
    Command7 = makeButton(Frame2, "Command7", "Export", QRect(69, 274, 63, 21));
    Command4 = makeButton(Frame2, "Command4", "Import", QRect(134, 274, 64, 21));
    Command3 = makeButton(Frame2, "Command3", "Edit", QRect(200, 274, 65, 21));
    Command10 = makeButton(Frame2, "Command10", "Default Pattern", QRect(6, 296, 84, 21));
    Command5 = makeButton(Frame2, "Command5", "Export Pattern", QRect(92, 296, 84, 21));
    Command6 = makeButton(Frame2, "Command6", "Import Pattern", QRect(178, 296, 87, 21));

    Frame4 = new QGroupBox(Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(7, 390, 271, 105);
    const QString captions[4] = {QStringLiteral("Dimensions:"), QStringLiteral("Bit Deph:"),
                                 QStringLiteral("Pattern:"), QStringLiteral("Draw Style:")};
    const char *captionNames[4] = {"Label2", "Label4", "Label5", "Label7"};
    const QString designTexts[4] = {QStringLiteral("80x20"), QStringLiteral("256 Colors (8 Bit)"),
                                    QStringLiteral("640hud1.spr"), QStringLiteral("Additive")};
    QLabel *captionLabels[4] = {};
    for (int row = 0; row < 4; ++row) {
        const int y = 14 + row * 22;
        captionLabels[row] = makeLabel(Frame4, QString::fromLatin1(captionNames[row]), captions[row],
                                       QRect(8, y, 68, 17));
        Label6[row] = makeLabel(Frame4, QStringLiteral("Label6_%1").arg(row), designTexts[row],
                                QRect(77, y, 192, 17));
    }
    Label2 = captionLabels[0];
    Label4 = captionLabels[1];
    Label5 = captionLabels[2];
    Label7 = captionLabels[3];

    // The frame view lies over the right-hand panel, above Frame2.
    Picture1 = new FrameView(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(678, 83);
    Picture1->raise();

    Command12 = makeButton(this, "Command12", "Run Cs", QRect(4, 510, 111, 23));
    Command13 = makeButton(this, "Command13", "Zip Files", QRect(118, 510, 111, 23));
    Label8 = makeLabel(this, QStringLiteral("Label8"),
                       QStringLiteral("** Resolution 1280 x 1024 extremely recomended for best results."),
                       QRect(236, 506, 234, 30));
    Label8->setWordWrap(true);
    Label8->hide();
    Command8 = makeButton(this, "Command8", "Load Hud", QRect(474, 510, 111, 23));
    Command2 = makeButton(this, "Command2", "Restore Default", QRect(589, 510, 118, 23));
    Command1 = makeButton(this, "Command1", "Build All", QRect(711, 510, 118, 23));
    Command11 = makeButton(this, "Command11", "Build Current", QRect(832, 510, 118, 23));

    for (QPushButton *button : findChildren<QPushButton *>())
        fitCaption(button, button->text(), 10);
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label7})
        fitCaption(label, label->text(), 1);

    connect(Combo1, &QComboBox::activated, this, [this] { chooseGroup(); });
    connect(Combo2, &QComboBox::activated, this, [this] { showItem(); });
    connect(Command8, &QPushButton::clicked, this, &MainWindow::loadHudClicked);
    connect(Command11, &QPushButton::clicked, this, &MainWindow::buildCurrentClicked);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::buildAllClicked);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::restoreDefaultClicked);
    connect(Command9, &QPushButton::clicked, this, &MainWindow::defaultClicked);
    connect(Command10, &QPushButton::clicked, this, &MainWindow::defaultPatternClicked);
    connect(Command12, &QPushButton::clicked, this, &MainWindow::runCsClicked);
    connect(Command13, &QPushButton::clicked, this, &MainWindow::zipFilesClicked);
    // Edit (EditorWindow): disables this window while it is open; its "Ok" writes
    // the frame back and repaints the frame view and the preview.
    connect(Command3, &QPushButton::clicked, this, [this] { EditorWindow::openFor(*this); });
    // Import (ImportFrameWindow) and Import Pattern (ImportPatternWindow): each window disables this
    // one while it is open and calls showItem when it closes.
    connect(Command4, &QPushButton::clicked, this, [this] { ImportFrameWindow::openFor(*this); });
    connect(Command6, &QPushButton::clicked, this, [this] { ImportPatternWindow::openFor(*this); });
    // Export (ExportFrameWindow) and Export Pattern (ExportPatternWindow): each window disables this
    // one while it is open and deletes itself when closed.
    connect(Command7, &QPushButton::clicked, this, [this] {
        const int index = selectedItem();
        if (index < 0)
            return;
        Surface frame;
        m_hud.draw_item(index, frame, -1, -1);
        (new ExportFrameWindow(frame.Image(), m_hud.items[index].name, this))->open();
    });
    connect(Command5, &QPushButton::clicked, this,
            [this] { (new ExportPatternWindow(m_hud, selectedItem(), this))->open(); });
}

void MainWindow::applyLargeLayout()
{
    setWindowTitle(kCaptionLeft + QString(kCaptionSpacesLarge, QLatin1Char(' ')) + kCaptionRight);
    previewCanvas->resize(800, 600);
    m_preview->setCanvasSize(800, 600);
    Frame3->resize(815, 623);
    Frame1->setGeometry(824, Frame1->y(), Frame1->width(), 623);
    Picture1->move(838, Picture1->y());
    for (QPushButton *button : {Command12, Command13, Command8, Command2, Command1, Command11})
        button->move(button->x(), 630);
    Command8->move(626, 630);
    Command2->move(742, 630);
    Command1->move(865, 630);
    Command11->move(989, 630);
    setFixedSize(kLargeSize);
}

void MainWindow::fillGroups()
{
    Combo1->clear();
    for (int g = 0; g < kGroupCount; ++g)
        Combo1->addItem(group_name(g));
}

void MainWindow::chooseGroup()
{
    const int group = Combo1->currentIndex();
    Combo2->clear();
    for (int i = 0; i < m_hud.item_count && i < kItemCount; ++i) {
        if (m_hud.items[i].group == group)
            Combo2->addItem(m_hud.items[i].name);
    }
    Combo2->setCurrentIndex(0);
    showItem();
}

int MainWindow::selectedItem() const
{
    if (!Combo1 || !Combo2 || Combo2->currentIndex() < 0)
        return -1;
    return m_hud.find_item(Combo1->currentIndex(), Combo2->currentText());
}

void MainWindow::showItem()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    const HudItem &item = m_hud.items[index];
    Label6[0]->setText(QStringLiteral("%1x%2").arg(item.width).arg(item.height));
    Label6[1]->setText(item.isAdditive() ? QStringLiteral("8bpp (Greysacale + Red + Green)")
                                         : QStringLiteral("8bpp (256 Color)"));
    Label6[2]->setText(item.pattern_file);
    Label6[3]->setText(item.draw_style);
    m_hud.draw_item(index, m_frameView, -1, -1);
    Picture1->showSurface(m_frameView);
    repaintPreview();
}

void MainWindow::paintFrameView(const QImage &picture)
{
    m_frameView.PaintPicture(picture, 0, 0);
    Picture1->showSurface(m_frameView);
}

void MainWindow::repaintPreview()
{
    if (!previewCanvas)
        return;
    m_preview->repaintPreview(m_hud, Combo1->currentIndex(), Combo2->currentText(), m_frameView);
    previewCanvas->setPicture(m_preview->surfaces[PreviewComposer::kCanvas].Image());
}

void MainWindow::load_current()
{
    ProgressWindow progress;
    progress.show();
    DisabledWhile disabled(this);
    // The main window is disabled meanwhile, so messages belong to the
    // progress window.
    plexory::load_current(m_hud, m_gameFolder, progress,
                          [&progress](const QString &message) { dialogs().message(&progress, message); });
    progress.close();
}

void MainWindow::loadHudClicked()
{
    load_current();
    showItem();
}

void MainWindow::buildCurrentClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    BuildReport report;
    {
        ProgressWindow progress;
        progress.setBarVisible(false);
        progress.show();
        DisabledWhile disabled(this);
        report = build_current(m_hud, index, m_gameFolder, progress);
        progress.close();
    }
    if (report.ok())
        dialogs().message(this, build_current_message(m_hud, index));
    else
        dialogs().message(this, QStringLiteral("Hud Not Built:\n") + report.failures.join(QLatin1Char('\n')));
}

void MainWindow::buildAllClicked()
{
    BuildReport report;
    {
        ProgressWindow progress;
        progress.show();
        DisabledWhile disabled(this);
        report = build_all(m_hud, m_gameFolder, progress);
        progress.close();
    }
    if (report.ok())
        dialogs().message(this, build_all_message());
    else
        dialogs().message(this, QStringLiteral("Huds Not Built:\n") + report.failures.join(QLatin1Char('\n')));
}

void MainWindow::restoreDefaultClicked()
{
    restore_default(m_hud);
    showItem();
}

void MainWindow::defaultClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    default_item(m_hud, index, m_buffer1);
    showItem();
}

void MainWindow::defaultPatternClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    default_pattern(m_hud, index);
    showItem();
}

void MainWindow::runCsClicked()
{
    const std::optional<QString> entered = dialogs().inputText(
        this, QStringLiteral("Extra Parameters"), QString(), QString::fromLatin1(kDefaultRunParameters));
    const LaunchCommand launch = launch_command(m_gameFolder, entered.value_or(QString()));
    QString error;
    if (!platform().startProcess(launch.program, launch.arguments, launch.working_dir, &error))
        dialogs().message(this, QStringLiteral("The game could not be started:\n") + error);
}

void MainWindow::zipFilesClicked()
{
    const QString path = dialogs().saveFile(this, QStringLiteral("Zip Files..."), QStringLiteral("Zip File(*.zip)|*.zip"));
    if (path.isEmpty())
        return;
    const ZipReport report = zip_hud(m_gameFolder, path);
    if (report.ok && regular_file_exists(path))
        dialogs().message(this, zip_success_message());
    else if (report.error.isEmpty())
        dialogs().message(this, zip_failure_message());
    else
        dialogs().message(this, zip_failure_message() + QLatin1Char('\n') + report.error);
}

void MainWindow::locateGame()
{
    if (m_locating || m_ending || !m_gameFolder.isEmpty())
        return;
    m_gameFolder = m_settings.read_config();
    if (!m_gameFolder.isEmpty())
        return;

    // The dialog and the messages below activate this window again when
    // they close; the flag keeps those activations from asking twice.
    m_locating = true;
    const QString chosen = dialogs().openFile(
        this, QStringLiteral("Locate hl.exe (Usually in c:\\program files\\valve)"), kLocateFilter);
    if (chosen.isEmpty()) {
        dialogs().message(this, QStringLiteral("Unable to locate hl.exe"));
        endProgram();
        return;
    }
    m_gameFolder = game_folder_from_program(chosen);
    QString error;
    if (!m_settings.write_config(m_gameFolder, &error))
        dialogs().message(this, QStringLiteral("The game folder could not be remembered:\n") + error);
    const FolderCheck check = check_game_folders(m_gameFolder);
    if (check.outcome == FolderCheck::NoCstrike) {
        dialogs().message(this, check.message);
        endProgram();
        return;
    }
    if (check.outcome == FolderCheck::CreateFailed)
        dialogs().message(this, check.message);
    m_locating = false;
}

void MainWindow::endProgram()
{
    m_ending = true;
    platform().quit();
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_loaded && m_locateOnActivate && !m_locating && !m_ending && m_gameFolder.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::locateGame);
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_ending || !m_loaded) {
        event->accept();
        return;
    }
    if (!m_splash)
        m_splash = std::make_unique<ClosingSplash>();
    m_splash->setEnabled(true);
    m_splash->start();
    event->accept();
}

void MainWindow::measureFirstPaint(QElapsedTimer timer, std::function<void(qint64)> report)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(previewCanvas, &PreviewCanvas::painted, this, [timer, report, connection] {
        QObject::disconnect(*connection);
        report(timer.elapsed());
    });
}

} // namespace plexory
