/*
 * Builds and runs the main window: a HUD preview on the left, a panel on the right for choosing a
 * group and an item and for showing its frame, its sheet and its facts, and a bottom row of
 * buttons for loading, building, zipping and starting the game. The constructor checks the screen,
 * creates every control at the design's fixed positions, picks the normal or large layout and
 * shows the first item, and placeControls then hands any extra window room to the preview and the
 * panel. Each action changes the HudModel in m_hud and then calls showItem or repaintPreview,
 * which redraw the frame view, the preview canvas and the sheet view from it. The game folder
 * starts empty and is found through locateGame on the first activation, and closing asks about
 * unbuilt changes before handing the end to the closing splash.
 */
#include "app/main_window.h"

#include "widgets/dialogs.h"
#include "widgets/progress_window.h"
#include "widgets/dropped_picture.h"
#include "app/closing_splash.h"
#include "editor/editor_window.h"
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "hud/steam_library.h"
#include "hud/originals.h"
#include "hud/hud_pack.h"
#include "hud/import.h"
#include "hud/places.h"
#include "preview/preview.h"
#include "preview/sheet_view.h"
#include "transfer/import_frame_window.h"
#include "transfer/import_pattern_window.h"
#include "transfer/export_pattern_window.h"
#include "transfer/export_frame_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace plexory {

namespace {

// The program's name first, so that a task bar shows "Plexory".
const QString kCaption = QStringLiteral("Plexory v1.0 - Vantrel Studio");

// Client sizes: the design's controls plus a 4-pixel margin.
constexpr QSize kNormalSize(954, 537);
// Used only when the available screen area holds this whole size; otherwise the normal layout
// stays.
constexpr QSize kLargeSize(1113, 657);

// The two layouts at their design size.
struct DesignLayout {
    // Sizes of the client area, the preview frame and its canvas in this layout.
    QSize client, frame3, canvas;
    int frame1X, picture1X, buttonsY;
    int bottomRightX[4]; // "Load Hud", "Restore Default", "Build All", "Build Current"
};
// Each number must match the position makeControls gives its control, because placeControls
// rebuilds every position from these values plus the extra room.
constexpr DesignLayout kNormalLayout{kNormalSize, {656, 503}, {640, 480}, 665, 678, 510, {474, 589, 711, 832}};
// The 800x600 canvas here is the size applyLargeLayout gives the composer.
constexpr DesignLayout kLargeLayout{kLargeSize, {815, 623}, {800, 600}, 824, 838, 630, {626, 742, 865, 989}};

// The file dialog that asks for the game names the launcher of the platform.
#ifdef Q_OS_WIN
const QString kLocateFilter = QStringLiteral("hl.exe (hl.exe)|hl.exe");
const QString kLocateTitle = QStringLiteral("Locate hl.exe (Usually in c:\\program files\\valve)");
#else
const QString kLocateFilter = QStringLiteral("hl.exe (hl.exe)|hl.exe;hl_linux;hl.sh");
const QString kLocateTitle =
    QStringLiteral("Locate hl_linux or hl.sh (Usually in ~/.steam/steam/steamapps/common/Half-Life)");
#endif

// A button never becomes the default for Enter, and it takes focus only by Tab, so clicking it
// leaves the keyboard focus where it was.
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
    // A font set in points reports a pixel size of -1, so the size actually drawn is asked of
    // QFontInfo.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    // The font shrinks one pixel at a time and stops at 8 pixels even if the caption still
    // overflows. For example, a 75-pixel button with padding 10 shrinks its font until the caption
    // is at most 65 pixels wide.
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(text) + padding > widget->width()) {
        font.setPixelSize(--pixels);
    }
    widget->setFont(font);
}

// Re-enables the window when a long operation leaves, however it leaves.
class DisabledWhile {
public:
    // Disables the window on construction and re-enables it in the destructor, so every return
    // path restores it. Copying is forbidden so that no copy can re-enable the window early.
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
    // Each branch of paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewCanvas::setPicture(const QImage &picture, const QImage &composition)
{
    m_picture = picture;
    // Without a separate composition, the picture itself is what gets scaled.
    m_composition = composition.isNull() ? picture : composition;
    update();
}

QRect PreviewCanvas::shownRect() const
{
    // With no picture, or at exactly the picture's size, the picture is shown unscaled at the
    // origin; only otherwise is the composition fitted.
    if (m_picture.isNull() || size() == m_picture.size())
        return QRect(QPoint(0, 0), m_picture.size());
    return fit_picture(m_composition.size(), size(), false).rect;
}

bool PreviewCanvas::smoothed() const
{
    // Follows shownRect: smoothing is used only when scaling happens and fit_picture asks for it.
    return !m_picture.isNull() && size() != m_picture.size() && fit_picture(m_composition.size(), size(), false).smooth;
}

void PreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::white);
    } else if (size() == m_picture.size()) {
        painter.drawImage(0, 0, m_picture);
    } else {
        // The window has more room than the layout: the composition scaled
        // to fit, on a dark surround.
        const QRect shown = shownRect();
        painter.fillRect(rect(), QColor(24, 24, 24));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothed());
        painter.drawImage(shown, m_composition);
    }
    // Emitted after every paint; measureFirstPaint listens for the first one.
    emit painted();
}

SheetView::SheetView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void SheetView::showSheet(const HudModel &hud, int current)
{
    // Only a pointer to the model is kept, so the HudModel must outlive this view.
    m_hud = &hud;
    m_current = current;
    redraw();
}

void SheetView::redraw()
{
    // Nothing is drawn before a model is given or while the view has no area; paintEvent then
    // paints the dark fill.
    if (!m_hud || width() <= 0 || height() <= 0)
        return;
    // The backing image is reallocated only when the size changes, but it is redrawn in full each
    // time.
    if (m_picture.size() != size())
        m_picture = QImage(size(), QImage::Format_RGB32);
    draw_sheet_view(*m_hud, m_current, m_picture);
    update();
}

int SheetView::itemAt(const QPoint &point) const
{
    // Returns -1 when no model is set or when the point hits no item.
    return m_hud ? sheet_item_at(*m_hud, m_current, size(), point) : -1;
}

bool SheetView::event(QEvent *event)
{
    // Over an item the tooltip names it with its group; over empty space any tooltip is hidden and
    // the event ignored. True is returned either way, so QWidget::event does not handle the event.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        if (index >= 0) {
            const HudItem &item = m_hud->items[static_cast<size_t>(index)];
            QToolTip::showText(help->globalPos(), QStringLiteral("%1 (%2)").arg(item.name, group_name(item.group)),
                               this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void SheetView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until redraw has produced an image of the current size, a plain dark fill is painted
    // instead.
    if (m_picture.size() == size())
        painter.drawImage(0, 0, m_picture);
    else
        painter.fillRect(rect(), QColor(40, 40, 44));
}

void SheetView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = itemAt(event->position().toPoint());
    if (index >= 0)
        emit itemClicked(index);
}

void SheetView::resizeEvent(QResizeEvent *)
{
    // The sheet is redrawn at the new size, since the backing image must match the view.
    redraw();
}

FrameView::FrameView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

void FrameView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags whose data droppedPicture turns into a path are accepted, so other drags show no
    // drop cursor.
    if (!droppedPicture(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void FrameView::dropEvent(QDropEvent *event)
{
    const QString path = droppedPicture(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit pictureDropped(path);
}

void FrameView::showSurface(const Surface &surface)
{
    m_picture = surface.Image();
    // The view takes the exact size of the frame, so its size follows each item shown.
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
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("Form1"));

    // The layouts are measured in the units Qt lays out in, so on a scaled
    // desktop they are compared with the available area in those units; the
    // message names the screen's real size in pixels.
    const ScreenSize screen = platform().screenSize();
    // Compares a layout with the available area in Qt's layout units; the message below names the
    // real pixel size.
    const auto fits = [&screen](QSize window) {
        return window.width() <= screen.available.width() && window.height() <= screen.available.height();
    };
    // On a screen that is too small, the window reports it, marks itself as ending and returns
    // before any control exists. m_loaded stays false, so main returns 1 and closeEvent lets the
    // window close without questions.
    if (!fits(kNormalSize)) {
        dialogs().message(nullptr,
                          QStringLiteral("Your Desktop Resolution Is Too Low (%1x%2).\rYou Must Have At Least "
                                         "(1024x768) To Use This Program.")
                              .arg(screen.pixels.width())
                              .arg(screen.pixels.height()),
                          QStringLiteral("Error"));
        m_ending = true;
        platform().quit();
        return;
    }

    m_gameFolder.clear();
    m_steamRoots = steam_roots(QDir::homePath());
    m_preview = std::make_unique<PreviewComposer>();
    // Look and HUD colour come from the user directory and go to the composer before the controls
    // that show them are made.
    m_previewSettings = read_preview_settings(m_settings.user_dir());
    m_preview->setLook(m_previewSettings.look);
    m_preview->setHudColour(m_previewSettings.hud_colour);
    // The controls come first. The large layout only resizes the window and the canvas after them,
    // and Label8's recommendation is shown only in the normal layout.
    makeControls();
    m_large = fits(kLargeSize);
    if (m_large)
        applyLargeLayout();
    else
        Label8->show();

    showPreviewSettings();
    // Positions are set here explicitly rather than left to a resize event.
    placeControls();

    // Filling the groups, choosing group 0 and showing its first item also paints the preview, so
    // the window opens on a complete picture.
    fillGroups();
    Combo1->setCurrentIndex(0);
    chooseGroup();
    repaintPreview();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Set last, because useGameDefaults and the activation check in event both wait for it.
    m_loaded = true;
}

MainWindow::~MainWindow() = default;

void MainWindow::makeControls()
{
    setWindowTitle(kCaption);
    setMinimumSize(kNormalSize);
    resize(kNormalSize);
    // The design is laid out for an 11-pixel font whatever the system font is; fitCaption later
    // shrinks captions that still overflow.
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

    // This frame has no title. It holds four rows of item facts.
    Frame4 = new QGroupBox(Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(7, 390, 271, 105);
    const QString captions[4] = {QStringLiteral("Dimensions:"), QStringLiteral("Bit Depth:"),
                                 QStringLiteral("Pattern:"), QStringLiteral("Draw Style:")};
    const char *captionNames[4] = {"Label2", "Label4", "Label5", "Label7"};
    const QString designTexts[4] = {QStringLiteral("80x20"), QStringLiteral("256 Colors (8 Bit)"),
                                    QStringLiteral("640hud1.spr"), QStringLiteral("Additive")};
    QLabel *captionLabels[4] = {};
    // The rows are 22 pixels apart from y 14, each a caption at x 8 and a value at x 77; for
    // example, row 2 sits at y 58.
    for (int row = 0; row < 4; ++row) {
        const int y = 14 + row * 22;
        captionLabels[row] = makeLabel(Frame4, QString::fromLatin1(captionNames[row]), captions[row],
                                       QRect(8, y, 68, 17));
        // showItem replaces these texts with the chosen item's facts.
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
    // Kept above the panel's frames it overlaps.
    Picture1->raise();

    Command12 = makeButton(this, "Command12", "Run Cs", QRect(4, 510, 111, 23));
    Command13 = makeButton(this, "Command13", "Zip Files", QRect(118, 510, 111, 23));
    Label8 = makeLabel(this, QStringLiteral("Label8"),
                       QStringLiteral("** Resolution 1280 x 1024 extremely recommended for best results."),
                       QRect(236, 506, 234, 30));
    Label8->setWordWrap(true);
    // Hidden until the constructor knows the layout, and shown only for the normal one.
    Label8->hide();
    Command8 = makeButton(this, "Command8", "Load Hud", QRect(474, 510, 111, 23));
    // placeControls moves this button to 4 pixels left of Load Hud.
    Command14 = makeButton(this, "Command14", "Load Zip", QRect(359, 510, 111, 23));
    Command2 = makeButton(this, "Command2", "Restore Default", QRect(589, 510, 118, 23));
    Command1 = makeButton(this, "Command1", "Build All", QRect(711, 510, 118, 23));
    Command11 = makeButton(this, "Command11", "Build Current", QRect(832, 510, 118, 23));

    // Beside the panel's title: where the game is.
    GameFolder = makeButton(Frame1, "GameFolder", "Game Folder...", QRect(187, 0, 90, 17));
    // Beside the preview's title: how additive items are drawn.
    LookGame = new QRadioButton(QStringLiteral("As in game"), Frame3);
    LookGame->setObjectName(QStringLiteral("LookGame"));
    LookClassic = new QRadioButton(QStringLiteral("Classic"), Frame3);
    LookClassic->setObjectName(QStringLiteral("LookClassic"));
    HudColour = makeButton(Frame3, "HudColour", "HUD Colour", QRect(0, 0, 84, 17));
    LookGame->setToolTip(QStringLiteral("Additive items added to the scene as the game draws them, in the HUD colour"));
    LookClassic->setToolTip(QStringLiteral("Additive items laid over the scene half-transparent"));
    HudColour->setToolTip(QStringLiteral("The colour the game draws the HUD in (as in game)"));
    // Each radio takes its natural width at a height of 17; placeControls lines them up at the
    // frame's right.
    for (QRadioButton *radio : {LookGame, LookClassic}) {
        radio->setFocusPolicy(Qt::TabFocus);
        radio->resize(radio->sizeHint().width(), 17);
    }

    sheetView = new SheetView(this);
    sheetView->setObjectName(QStringLiteral("SheetView"));
    sheetView->setToolTip(QStringLiteral("The whole sheet; click an item to choose it"));

    // findChildren searches the whole tree, so buttons inside frames are fitted too, with 10
    // pixels of padding; labels get 1.
    for (QPushButton *button : findChildren<QPushButton *>())
        fitCaption(button, button->text(), 10);
    for (QLabel *label : {Label1, Label2, Label3, Label4, Label5, Label7})
        fitCaption(label, label->text(), 1);

    // activated fires only on a user's choice, so code that sets an index does not reach
    // chooseGroup or showItem and calls them itself.
    connect(Combo1, &QComboBox::activated, this, [this] { chooseGroup(); });
    connect(Combo2, &QComboBox::activated, this, [this] { showItem(); });
    connect(Command8, &QPushButton::clicked, this, &MainWindow::loadHudClicked);
    connect(Command14, &QPushButton::clicked, this, &MainWindow::loadZipClicked);
    connect(Picture1, &FrameView::pictureDropped, this, &MainWindow::pictureDropped);
    connect(Command11, &QPushButton::clicked, this, &MainWindow::buildCurrentClicked);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::buildAllClicked);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::restoreDefaultClicked);
    connect(Command9, &QPushButton::clicked, this, &MainWindow::defaultClicked);
    connect(Command10, &QPushButton::clicked, this, &MainWindow::defaultPatternClicked);
    connect(Command12, &QPushButton::clicked, this, &MainWindow::runCsClicked);
    connect(Command13, &QPushButton::clicked, this, &MainWindow::zipFilesClicked);
    connect(GameFolder, &QPushButton::clicked, this, &MainWindow::chooseGameFolder);
    connect(sheetView, &SheetView::itemClicked, this, &MainWindow::selectCatalogueItem);
    connect(LookGame, &QRadioButton::clicked, this, [this] {
        PreviewSettings settings = m_previewSettings;
        settings.look = PreviewLook::Game;
        setPreviewSettings(settings);
    });
    connect(LookClassic, &QRadioButton::clicked, this, [this] {
        PreviewSettings settings = m_previewSettings;
        settings.look = PreviewLook::Classic;
        setPreviewSettings(settings);
    });
    connect(HudColour, &QPushButton::clicked, this, [this] {
        const ColourValue c = m_previewSettings.hud_colour;
        // Cancelling the colour dialog leaves the settings as they were.
        const std::optional<QColor> chosen = dialogs().chooseColour(this, QStringLiteral("HUD Colour"),
                                                                    QColor(valueRed(c), valueGreen(c), valueBlue(c)));
        if (!chosen)
            return;
        PreviewSettings settings = m_previewSettings;
        settings.hud_colour = rgbValue(chosen->red(), chosen->green(), chosen->blue());
        setPreviewSettings(settings);
    });
    // Shortcuts and tooltips are set only now that every button they name exists.
    assignKeys();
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
        // The frame is drawn fresh for the window's own picture, while exports come from the sheet
        // region the source callback gives.
        m_hud.draw_item(index, frame, -1, -1);
        auto *window = new ExportFrameWindow(frame.Image(), m_hud.items[index].name, this);
        // The callback keeps the index, not the item, and looks it up in m_hud each time it is
        // called, so it sees changes made while the window is open.
        window->setSource([this, index](const PictureExportOptions &options) {
            const HudItem &item = m_hud.items[index];
            return export_image(m_hud, item.slot, QRect(item.x, item.y, item.width, item.height), options);
        });
        window->open();
    });
    connect(Command5, &QPushButton::clicked, this,
            [this] { (new ExportPatternWindow(m_hud, selectedItem(), this))->open(); });
}

void MainWindow::applyLargeLayout()
{
    setWindowTitle(kCaption);
    // Only the composer's canvas and the window size change here; control positions are set by the
    // placeControls call that follows in the constructor.
    m_preview->setCanvasSize(800, 600);
    setMinimumSize(kLargeSize);
    resize(kLargeSize);
}

// The layout at its design size, and what a larger window does with the
// room: the right-hand panel keeps to the right edge, grows downwards and
// takes up to a third of the extra width (the room goes to the sheet view,
// which shows a 256-pixel sheet at 2x from 258 extra pixels on), the preview
// takes the rest, and the bottom row keeps to the bottom.
void MainWindow::placeControls()
{
    // Nothing can be placed before makeControls has created the controls.
    if (!Frame1)
        return;
    const DesignLayout &design = m_large ? kLargeLayout : kNormalLayout;
    // Extra room is clamped at zero, so a size below the design never moves controls inward.
    const QSize extra = (size() - design.client).expandedTo(QSize(0, 0));
    // 300 extra pixels of width give the panel wider = min(100, 258) = 100 and the preview dw =
    // 200. From 774 extra pixels on, the panel stays at 258 more and the preview takes the rest.
    const int dh = extra.height(), wider = std::min(extra.width() / 3, 258), dw = extra.width() - wider;

    Frame3->setGeometry(4, 2, design.frame3.width() + dw, design.frame3.height() + dh);
    previewCanvas->setGeometry(7, 15, design.canvas.width() + dw, design.canvas.height() + dh);
    // HudColour, LookClassic and LookGame are placed from 8 pixels inside the frame's right edge
    // leftwards, 6 pixels apart, so from left to right they read LookGame, LookClassic, HudColour.
    int x = Frame3->width() - 8;
    for (QWidget *w : std::initializer_list<QWidget *>{HudColour, LookClassic, LookGame}) {
        x -= w->width();
        w->move(x, 0);
        x -= 6;
    }

    Frame1->setGeometry(design.frame1X + dw, 2, 285 + wider, design.frame3.height() + dh);
    GameFolder->move(Frame1->width() - GameFolder->width() - 8, 0);
    Combo1->resize(230 + wider, Combo1->height());
    Combo2->resize(231 + wider, Combo2->height());
    // Below the lists: the frame and sheet views over Frame2 with the item
    // buttons at its bottom, then the item's facts at the panel's bottom.
    const int grow = Frame1->height() - kNormalLayout.frame3.height();
    Frame2->setGeometry(7, 69, 271 + wider, 321 + grow);
    for (QPushButton *b : {Command9, Command7, Command4, Command3})
        b->move(b->x(), 274 + grow);
    for (QPushButton *b : {Command10, Command5, Command6})
        b->move(b->x(), 296 + grow);
    Frame4->setGeometry(7, 390 + grow, 271 + wider, Frame4->height());
    // The frame view follows the panel's move of dw but does not grow.
    Picture1->move(design.picture1X + dw, 83);
    placeSheetView();

    const int buttonsY = design.buttonsY + dh;
    Command12->move(4, buttonsY);
    Command13->move(118, buttonsY);
    Label8->move(236, buttonsY - 4);
    QPushButton *const bottomRight[4] = {Command8, Command2, Command1, Command11};
    for (int i = 0; i < 4; ++i)
        bottomRight[i]->move(design.bottomRightX[i] + dw + wider, buttonsY);
    Command14->move(Command8->x() - Command14->width() - 4, buttonsY); // "Load Zip" beside "Load Hud"
}

// Between the frame view and the item buttons, as large as that room allows.
void MainWindow::placeSheetView()
{
    if (!sheetView || !Picture1)
        return;
    // The room runs from 8 pixels under the frame view to 6 pixels above the first row of item
    // buttons. Command9's y is added through Frame2 and Frame1, because the button lies inside
    // both.
    const int top = Picture1->y() + Picture1->height() + 8;
    const int bottom = Frame1->y() + Frame2->y() + Command9->y() - 6;
    const int height = bottom - top;
    // With less than 24 pixels of room the sheet view is hidden rather than squeezed.
    if (height < 24) {
        sheetView->hide();
        return;
    }
    // In the normal layout the panel is 285 wide, so the view is 258 wide; its height is capped at
    // its width.
    const int width = Frame1->width() - 27;
    sheetView->setGeometry(Picture1->x(), top, width, std::min(height, width));
    sheetView->show();
    // Raised, like the frame view, above the panel's frames it overlaps.
    sheetView->raise();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first; the controls are then placed for the new size.
    QWidget::resizeEvent(event);
    placeControls();
}

// Keys for the main actions, each named in its button's tooltip.
void MainWindow::assignKeys()
{
    struct Key {
        QPushButton *button;
        QKeySequence keys;
        const char *does;
    };
    // Each shortcut is also written into its button's tooltip in the platform's own notation, for
    // example "Starts the game (F5)".
    const Key keys[] = {
        {Command8, QKeySequence(Qt::CTRL | Qt::Key_L), "Reads the HUD installed in the game folder"},
        {Command11, QKeySequence(Qt::CTRL | Qt::Key_B), "Builds the current item's sheet into the game"},
        {Command1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), "Builds every sheet into the game"},
        {Command3, QKeySequence(Qt::CTRL | Qt::Key_E), "Edits the current item's frame"},
        {Command4, QKeySequence(Qt::CTRL | Qt::Key_I), "Imports a picture as the current item's frame"},
        {Command6, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "Imports a picture as the whole sheet"},
        {Command7, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E), "Exports the current item's frame"},
        {Command5, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), "Exports sheets as pictures"},
        {Command12, QKeySequence(Qt::Key_F5), "Starts the game"},
        {Command13, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "Packs the installed HUD into a zip file"},
        {GameFolder, QKeySequence(Qt::CTRL | Qt::Key_G), "Chooses the game's folder"},
    };
    for (const Key &k : keys) {
        k.button->setShortcut(k.keys);
        k.button->setToolTip(QStringLiteral("%1 (%2)")
                                 .arg(QString::fromLatin1(k.does), k.keys.toString(QKeySequence::NativeText)));
    }
    // These three buttons get tooltips without shortcuts.
    Command9->setToolTip(QStringLiteral("Puts the current item's default picture back"));
    Command10->setToolTip(QStringLiteral("Puts the current item's whole default sheet back"));
    Command2->setToolTip(QStringLiteral("Puts every default sheet back"));
}

void MainWindow::showPreviewSettings()
{
    // Both radios follow the stored look. HudColour gets a 10x10 swatch of the colour and is
    // enabled only in the game look, the only look its tooltip names.
    LookGame->setChecked(m_previewSettings.look == PreviewLook::Game);
    LookClassic->setChecked(m_previewSettings.look == PreviewLook::Classic);
    const ColourValue c = m_previewSettings.hud_colour;
    QPixmap swatch(10, 10);
    swatch.fill(QColor(valueRed(c), valueGreen(c), valueBlue(c)));
    HudColour->setIcon(QIcon(swatch));
    HudColour->setEnabled(m_previewSettings.look == PreviewLook::Game);
}

void MainWindow::setPreviewSettings(const PreviewSettings &settings)
{
    // The preview is refreshed even when nothing changed, but only a real change is written. A
    // failed write is reported, and the new settings stay in use for this run.
    const bool changed = !(settings == m_previewSettings);
    m_previewSettings = settings;
    m_preview->setLook(settings.look);
    m_preview->setHudColour(settings.hud_colour);
    showPreviewSettings();
    repaintPreview();
    if (!changed)
        return;
    QString error;
    if (!write_preview_settings(m_settings.user_dir(), settings, &error))
        dialogs().message(this, QStringLiteral("The preview settings could not be remembered:\n") + error);
}

void MainWindow::fillGroups()
{
    Combo1->clear();
    for (int g = 0; g < kGroupCount; ++g)
        Combo1->addItem(group_name(g));
}

void MainWindow::fillItems(int group)
{
    Combo2->clear();
    // Bounded by both the model's count and kItemCount. Items are added in catalogue order, which
    // selectCatalogueItem relies on to find a row.
    for (int i = 0; i < m_hud.item_count && i < kItemCount; ++i) {
        if (m_hud.items[i].group == group)
            Combo2->addItem(m_hud.items[i].name);
    }
}

void MainWindow::chooseGroup()
{
    fillItems(Combo1->currentIndex());
    // Row 0 is the group's first item. In an empty group the index becomes -1, and showItem does
    // nothing.
    Combo2->setCurrentIndex(0);
    showItem();
}

void MainWindow::selectCatalogueItem(int index)
{
    // An index outside the catalogue, like -1 from a miss, changes nothing.
    if (index < 0 || index >= kItemCount)
        return;
    const HudItem &item = m_hud.items[static_cast<size_t>(index)];
    // The list is refilled only when the group changes, since fillItems clears it.
    if (Combo1->currentIndex() != item.group) {
        Combo1->setCurrentIndex(item.group);
        fillItems(item.group);
    }
    // The item list holds the group's entries in catalogue order.
    int row = 0;
    // Counting earlier items of the same group gives the row: if items 2, 5 and 9 are in the
    // group, item 9 is row 2.
    for (int i = 0; i < index; ++i)
        row += m_hud.items[static_cast<size_t>(i)].group == item.group;
    Combo2->setCurrentIndex(row);
    showItem();
}

int MainWindow::selectedItem() const
{
    // Returns -1 before the combos exist or when the item list is empty; otherwise the item is
    // looked up by group and name.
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
    // Additive items are described as greyscale plus red and green, all others as 256 colours.
    Label6[1]->setText(item.isAdditive() ? QStringLiteral("8bpp (Greyscale + Red + Green)")
                                         : QStringLiteral("8bpp (256 Color)"));
    Label6[2]->setText(item.pattern_file);
    Label6[3]->setText(item.draw_style);
    // The item is drawn into m_frameView, the same surface repaintPreview passes to the composer,
    // so the frame view and the preview show one drawing.
    m_hud.draw_item(index, m_frameView, -1, -1);
    Picture1->showSurface(m_frameView);
    repaintPreview();
}

void MainWindow::paintFrameView(const QImage &picture)
{
    // Updates the frame view only; the preview is repainted separately.
    m_frameView.PaintPicture(picture, 0, 0);
    Picture1->showSurface(m_frameView);
}

void MainWindow::repaintPreview()
{
    // Guards calls made before makeControls has created the canvas.
    if (!previewCanvas)
        return;
    // The composer gets the group and item name from the combos plus the frame surface. The canvas
    // then gets the canvas surface and the composition it scales in a larger window.
    m_preview->repaintPreview(m_hud, Combo1->currentIndex(), Combo2->currentText(), m_frameView);
    previewCanvas->setPicture(m_preview->surfaces[PreviewComposer::kCanvas].Image(), m_preview->composed().Image());
    // Every change that repaints the preview (a choice, an edit's Ok, an
    // import, a Default) may change the sheet too.
    placeSheetView();
    sheetView->showSheet(m_hud, selectedItem());
}

void MainWindow::setGameFolder(const QString &folder)
{
    m_gameFolder = folder;
    useGameDefaults();
}

void MainWindow::useGameDefaults()
{
    if (m_gameFolder.isEmpty())
        return;
    // showItem runs only once the window has finished loading.
    use_game_defaults(m_hud, m_gameFolder);
    if (m_loaded)
        showItem();
}

namespace {

// "3 sheets (640hud1.spr, 640hud2.spr, radar640.spr)".
QString sheetsNamed(const QList<int> &slot_list)
{
    // One sheet reads "1 sheet (640hud1.spr)"; any other count uses the plural form.
    if (slot_list.size() == 1)
        return QStringLiteral("1 sheet (%1)").arg(slot_file_names(slot_list));
    return QStringLiteral("%1 sheets (%2)").arg(slot_list.size()).arg(slot_file_names(slot_list));
}

} // namespace

void MainWindow::load_current()
{
    ProgressWindow progress;
    progress.show();
    // Declared after the progress window, so the main window is enabled again before the progress
    // window is destroyed.
    DisabledWhile disabled(this);
    const LoadReport report = plexory::load_current(m_hud, m_gameFolder, progress);
    // The main window is disabled meanwhile, so messages belong to the
    // progress window.
    if (report.rejected.size() == 1) {
        dialogs().message(&progress, report.rejected.first());
    } else if (report.rejected.size() > 1) {
        QStringList lines;
        for (qsizetype i = 0; i < report.rejected.size(); ++i) {
            const QString &path = report.rejected_paths[i];
            // A message that already contains its path is shown as it is; otherwise the path is
            // put in front, as in "path: reason".
            lines << (report.rejected[i].contains(path) ? report.rejected[i] : path + QStringLiteral(": ") + report.rejected[i]);
        }
        dialogs().details(&progress,
                          QStringLiteral("%1 sheets could not be loaded and keep what they showed:")
                              .arg(report.rejected.size()),
                          lines);
    }
    progress.close();
}

bool MainWindow::confirmReplacingUnbuilt(const QString &action, const QString &replacement, const QString &ask)
{
    // With no unbuilt sheet nothing is asked. Otherwise the question reads, for example, "Load Hud
    // replaces the changes not built yet to 2 sheets (…) with the installed sheets. Load anyway?".
    const QList<int> unbuilt = unbuilt_slots(m_hud);
    return unbuilt.isEmpty() ||
           dialogs().question(this, QStringLiteral("%1 replaces the changes not built yet to %2 with %3.\n%4")
                                        .arg(action, sheetsNamed(unbuilt), replacement, ask));
}

void MainWindow::loadHudClicked()
{
    if (!confirmReplacingUnbuilt(QStringLiteral("Load Hud"), QStringLiteral("the installed sheets"),
                                 QStringLiteral("Load anyway?")))
        return;
    load_current();
    // The current item is redrawn from whatever the load put into the model.
    showItem();
}

void MainWindow::loadZipClicked()
{
    // The dialog opens at the last zip chosen. A different choice is saved after the load, even
    // when the load reported an error.
    Places places = read_places(user_places_dir());
    const QString path = dialogs().openFileAt(this, QStringLiteral("Load Zip..."),
                                              QStringLiteral("Zip File(*.zip)|*.zip"), places.zip_file);
    if (path.isEmpty())
        return;
    // The file is chosen before the question, so cancelling the dialog asks nothing.
    if (!confirmReplacingUnbuilt(QStringLiteral("Load Zip"), QStringLiteral("the sheets of the archive"),
                                 QStringLiteral("Load anyway?")))
        return;
    // Declared outside the block so it outlives the progress window and the disabled state. Both
    // end at the block's close, before any error is shown on this window.
    PackLoadReport report;
    {
        ProgressWindow progress;
        progress.show();
        DisabledWhile disabled(this);
        // Messages raised during the load go to the progress window, because this one is disabled.
        report = load_zip(m_hud, path, progress,
                          [&progress](const QString &message) { dialogs().message(&progress, message); });
        progress.close();
    }
    if (!report.error.isEmpty())
        dialogs().message(this, report.error);
    showItem();
    if (places.zip_file != path) {
        places.zip_file = path;
        QString error;
        if (!write_places(user_places_dir(), places, &error))
            dialogs().message(this, error);
    }
}

void MainWindow::pictureDropped(const QString &path)
{
    if (!isEnabled())
        return; // another window is open over this one
    // When openFor gives no window, the dropped path goes unused.
    if (ImportFrameWindow *window = ImportFrameWindow::openFor(*this))
        window->selectFile(path);
}

void MainWindow::buildCurrentClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    BuildReport report;
    {
        ProgressWindow progress;
        // A single sheet is built, so the window is shown without a bar.
        progress.setBarVisible(false);
        progress.show();
        DisabledWhile disabled(this);
        report = build_current(m_hud, index, m_gameFolder, progress);
        progress.close();
    }
    if (report.ok())
        dialogs().message(this, build_current_message(m_hud, index));
    else
        showFailures(this, QStringLiteral("Hud Not Built:"), report.problems());
}

void MainWindow::buildAllClicked()
{
    // Sheets that are installed in the game but that this session neither loaded nor changed would
    // be replaced, so the user confirms that first.
    const QList<int> untouched = unloaded_installed_slots(m_hud, m_gameFolder);
    if (!untouched.isEmpty() &&
        !dialogs().question(this, QStringLiteral("Build All replaces %1 installed in the game that were neither "
                                                 "loaded nor changed.\nReplace them?")
                                      .arg(sheetsNamed(untouched))))
        return;
    buildAll();
}

bool MainWindow::buildAll()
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
        showFailures(this, QStringLiteral("Huds Not Built:"), report.problems());
    // closeEvent uses this result to decide whether the window may close.
    return report.ok();
}

void MainWindow::restoreDefaultClicked()
{
    if (!dialogs().question(this, QStringLiteral("Restore Default replaces what all 30 sheets show with their "
                                                 "defaults (the game's own sheets where they were kept).\n"
                                                 "Restore them?")))
        return;
    restore_default(m_hud);
    showItem();
}

void MainWindow::defaultClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    // The item's default goes back into the model, and showItem redraws it.
    default_item(m_hud, index, m_buffer1);
    showItem();
}

void MainWindow::defaultPatternClicked()
{
    const int index = selectedItem();
    if (index < 0)
        return;
    // The question names the item's pattern file, because the whole sheet is replaced.
    if (!dialogs().question(this, QStringLiteral("Default Pattern replaces what %1 shows with its default.\n"
                                                 "Restore it?")
                                      .arg(m_hud.items[index].pattern_file)))
        return;
    default_pattern(m_hud, index);
    showItem();
}

void MainWindow::runCsClicked()
{
    // The dialog starts with the default parameters. An empty entry still starts the game, since
    // only Cancel gives no value.
    const std::optional<QString> entered = dialogs().inputText(
        this, QStringLiteral("Extra Parameters"), QString(), QString::fromLatin1(kDefaultRunParameters));
    if (!entered)
        return; // Cancel starts nothing
    const LaunchCommand launch = launch_command(m_gameFolder, *entered);
    QString error;
    // A failed start is reported with the platform's error text.
    if (!platform().startProcess(launch.program, launch.arguments, launch.working_dir, &error))
        dialogs().message(this, QStringLiteral("The game could not be started:\n") + error);
}

void MainWindow::zipFilesClicked()
{
    const QString path = dialogs().saveFile(this, QStringLiteral("Zip Files..."), QStringLiteral("Zip File(*.zip)|*.zip"));
    if (path.isEmpty())
        return;
    const ZipReport report = zip_hud(m_gameFolder, path);
    // Success needs both the report's ok and a regular file at the reported path. A failure adds
    // the report's error when it has one.
    if (report.ok && regular_file_exists(report.path))
        dialogs().message(this, zip_success_message());
    else if (report.error.isEmpty())
        dialogs().message(this, zip_failure_message());
    else
        dialogs().message(this, zip_failure_message() + QLatin1Char('\n') + report.error);
}

void MainWindow::locateGame()
{
    // Runs only when no search is under way, the program is not ending and no folder is known yet.
    if (m_locating || m_ending || !m_gameFolder.isEmpty())
        return;
    // A folder stored by an earlier run is used without asking.
    m_gameFolder = m_settings.read_config();
    if (!m_gameFolder.isEmpty()) {
        useGameDefaults();
        return;
    }

    // The dialog and the messages below activate this window again when
    // they close; the flag keeps those activations from asking twice.
    m_locating = true;
    // A Steam install of the game is offered before asking.
    for (const QString &found : find_steam_games(m_steamRoots)) {
        // Each install found is offered in native separators, and the first one accepted ends the
        // offers.
        const QString folder = QDir::toNativeSeparators(found);
        if (dialogs().question(this, QStringLiteral("Counter-Strike found in %1. Use it?").arg(folder))) {
            // Accepting an install ends the search either way. m_locating stays true only when the
            // folder failed, and useGameFolder has then already ended the program.
            if (useGameFolder(folder + QDir::separator(), true))
                m_locating = false;
            return;
        }
    }
    const QString chosen = dialogs().openFile(
        this, kLocateTitle, kLocateFilter);
    // Cancelling the file dialog ends the program after a message.
    if (chosen.isEmpty()) {
        dialogs().message(this, QStringLiteral("Unable to locate hl.exe"));
        endProgram();
        return;
    }
    // The folder is taken from the chosen program's path, and a failure ends the program.
    if (useGameFolder(game_folder_from_program(chosen), true))
        m_locating = false;
}

void MainWindow::chooseGameFolder()
{
    // Unlike locateGame, a folder that fails here leaves the one in use, and the program goes on.
    const QString chosen = dialogs().openFile(
        this, kLocateTitle, kLocateFilter);
    if (chosen.isEmpty())
        return;
    // The question comes after the file is chosen, so cancelling the dialog asks nothing.
    if (!confirmReplacingUnbuilt(QStringLiteral("Game Folder..."), QStringLiteral("the sheets of the new folder"),
                                 QStringLiteral("Change anyway?")))
        return;
    useGameFolder(game_folder_from_program(chosen), false);
}

// The checks of the first start on `folder`; when it holds cstrike it
// becomes the game folder and is stored. A folder without cstrike is not
// stored (the next start asks again): at the first start the program ends,
// later the folder in use stays.
bool MainWindow::useGameFolder(const QString &folder, bool endOnFailure)
{
    const FolderCheck check = check_game_folders(folder);
    if (check.outcome == FolderCheck::NoCstrike) {
        dialogs().message(this, check.message);
        if (endOnFailure)
            endProgram();
        return false;
    }
    // A failed creation is reported, but the folder is still taken.
    if (check.outcome == FolderCheck::CreateFailed)
        dialogs().message(this, check.message);
    m_gameFolder = folder;
    QString error;
    // A failed write is reported, and the folder stays in use for this run only.
    if (!m_settings.write_config(m_gameFolder, &error))
        dialogs().message(this, QStringLiteral("The game folder could not be remembered:\n") + error);
    useGameDefaults();
    return true;
}

void MainWindow::endProgram()
{
    // Set before quitting, so closeEvent lets the window close without questions or the splash.
    m_ending = true;
    platform().quit();
}

bool MainWindow::event(QEvent *event)
{
    // Each activation of a loaded window with no folder schedules locateGame. The zero-delay timer
    // lets the activation finish first, and m_locating keeps a dialog's return activation from
    // starting a second search.
    if (event->type() == QEvent::WindowActivate && m_loaded && m_locateOnActivate && !m_locating && !m_ending && m_gameFolder.isEmpty())
        QTimer::singleShot(0, this, &MainWindow::locateGame);
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An ending or unloaded window closes at once, without the unbuilt question or the splash.
    if (m_ending || !m_loaded) {
        event->accept();
        return;
    }
    const QList<int> unbuilt = unbuilt_slots(m_hud);
    if (!unbuilt.isEmpty()) {
        // The enum values are the indexes of the three buttons passed to choice.
        enum { kBuildAll, kDiscard, kCancel };
        const QString text = (unbuilt.size() == 1 ? QStringLiteral("%1 has changes not built yet.")
                                                  : QStringLiteral("%1 have changes not built yet."))
                                 .arg(sheetsNamed(unbuilt));
        const int chosen = dialogs().choice(
            this, text, {QStringLiteral("Build All"), QStringLiteral("Discard"), QStringLiteral("Cancel")}, kCancel,
            kCancel);
        // Cancel, or a Build All that failed, keeps the window open; Discard closes without
        // building.
        if (chosen == kCancel || (chosen == kBuildAll && !buildAll())) {
            event->ignore();
            return;
        }
    }
    // The splash is made once and kept. Because quitting on the last window is off, the splash's
    // end, not this close, quits the program.
    if (!m_splash)
        m_splash = std::make_unique<ClosingSplash>();
    m_splash->setEnabled(true);
    m_splash->start();
    event->accept();
}

void MainWindow::measureFirstPaint(QElapsedTimer timer, std::function<void(qint64)> report)
{
    // The connection sits in a shared pointer that the lambda captures, so the lambda can
    // disconnect itself on the first painted signal and report only once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(previewCanvas, &PreviewCanvas::painted, this, [timer, report, connection] {
        QObject::disconnect(*connection);
        report(timer.elapsed());
    });
}

} // namespace plexory
