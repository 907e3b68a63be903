/*
 * Edits one HUD item's frame in its own top-level window, and defines PictureBox, a bordered box
 * that paints a colour and an optional image and reports mouse positions in the image's own
 * pixels. openFor opens the editor over the host and disables the host's widget until closeEvent
 * enables it again. The constructor opens the CanvasModel on the item, builds every control at a
 * fixed place, and lays the controls out around a grey panel that grows with the window. Each
 * action (tool buttons, mouse on the canvas or swatches, keys, the pan pad) calls the model, and
 * apply turns the returned Changes into widget updates. Ok passes the canvas to commit_edit with a
 * progress window, then repaints the host.
 */
#include "editor/editor_window.h"

#include "widgets/hud_window_host.h"
#include "widgets/progress_window.h"
#include "widgets/reduction_controls.h"
#include "editor/commit_edit.h"
#include "editor/swatches.h"
#include "editor/zoom.h"
#include "editor/zoom_canvas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace plexory {

namespace {

// Opaque colours: the canvas panel's and pan pad's backgrounds, and the label text for a feature
// that is on or off, as showMagnifierCaption uses them.
constexpr QRgb kPanelGrey = 0xFF808080u;
constexpr QRgb kPadGrey = 0xFF404040u;
constexpr QRgb kOnGreen = 0xFF00FF00u;
constexpr QRgb kOffOrange = 0xFFFF8000u;

// Fixed places of the left column and the parts around the canvas panel.
constexpr int kColumnLeft = 6;
// The tool column starts at 6 and is 84 wide, so it ends at 90; the panel at 96 leaves the same
// 6-pixel gap.
constexpr int kPanelLeft = 96;
constexpr int kPanelTop = 6;
constexpr int kPanelMinWidth = 392;
constexpr int kPanelMinHeight = 355;
constexpr int kCanvasMargin = 8;
// layOut widens this right column when the 1:1 view needs more room: the column is max(148, frame
// width + 2 + 8).
constexpr int kMagnifierColumn = 148; // magnifier and its margin
constexpr int kSwatchWidth = 290;
constexpr int kSwatchHeight = 40;
constexpr int kCountHeight = 15;      // the colour line under the swatches
constexpr int kViewMinSize = 160;     // the canvas view at its smallest
// Below the panel: colours and swatches, the colour line, the button bar.
constexpr int kBelowPanel = 8 + kSwatchHeight + kCountHeight + 8 + 23 + 6;
// The window's largest size when it opens; it takes less of a smaller
// screen's available area.
constexpr QSize kOpeningSize(1200, 900);

// Gives the widget its object name and geometry and returns the same pointer, so a widget can be
// created, named and placed in one expression.
template <typename T>
T *named(T *widget, const QString &name, QRect geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// With autoDefault off, a focused button does not become the default button. Tab-only focus means
// a click does not move keyboard focus to it.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *button = named(new QPushButton(caption, parent), QLatin1String(name), geometry);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    return named(new QLabel(text, parent), QLatin1String(name), geometry);
}

// Without autoFillBackground the palette's Window colour would not be painted, and the panel would
// show its parent's background.
QWidget *makePanel(QWidget *parent, const char *name, QRgb colour)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    panel->setPalette(palette);
    return panel;
}

// Sets the colour through the palette, so the label keeps its font and text.
void setTextColour(QLabel *label, QRgb colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    label->setPalette(palette);
}

// The progress window of "Ok": shown at the first step, whose text is its
// caption.
class CaptionProgress final : public Progress {
public:
    // Holds a reference, so the ProgressWindow must outlive this object. okClicked keeps both in
    // one scope.
    explicit CaptionProgress(ProgressWindow &window) : m_window(window) {}
    void setTask(const QString &text) override
    {
        // The window is shown only when the first step arrives. processEvents lets it paint during
        // the long commit while user input is held back.
        m_window.setWindowTitle(text);
        if (!m_window.isVisible()) {
            m_window.setEnabled(true);
            m_window.show();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setBarVisible(bool visible) override { m_window.setBarVisible(visible); }

private:
    ProgressWindow &m_window;
};

} // namespace

// paintEvent fills the whole rectangle, so Qt need not clear the background first.
PictureBox::PictureBox(QWidget *parent, int border) : QWidget(parent), m_border(border)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The widget is sized to the image plus the border on each side. A 100×50 image with a border of 1
// makes the box 102×52.
void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    setFixedSize(image.width() + 2 * m_border, image.height() + 2 * m_border);
    update();
}

void PictureBox::setColour(ColourValue colour)
{
    m_colour = colour;
    update();
}

// Paints the black frame only when there is a border. The colour then fills the inside and the
// image is drawn over it, so any transparent parts of the image show the colour.
void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(m_border, m_border, -m_border, -m_border);
    if (m_border > 0)
        painter.fillRect(rect(), Qt::black);
    painter.fillRect(inside, QColor::fromRgb(toQRgb(m_colour)));
    if (!m_image.isNull())
        painter.drawImage(inside.topLeft(), m_image);
}

// Positions are made relative to the picture's top-left pixel. With a border of 1, a press at (1,
// 1) in the widget is (0, 0) in the picture.
QPointF PictureBox::inPicture(const QMouseEvent *event) const
{
    return event->position() - QPointF(m_border, m_border);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    emit pressed(inPicture(event), buttonValue(event->button()));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(inPicture(event), buttonsValue(event->buttons()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(inPicture(event), buttonValue(event->button()));
}

// Returns null and opens nothing when the host has no item selected. The host's widget is disabled
// for as long as the editor is open.
EditorWindow *EditorWindow::openFor(HudWindowHost &main)
{
    const int index = main.selectedItem();
    if (index < 0)
        return nullptr;
    // The editor has no parent, so disabling the host's widget does not disable it.
    // setEnabled(true) states this explicitly.
    auto *editor = new EditorWindow(main, index);
    main.hostWidget()->setEnabled(false);
    editor->setEnabled(true);
    editor->show();
    // Keys go to the editor from the start, whatever the window manager does.
    editor->activateWindow();
    editor->setFocus(Qt::ActiveWindowFocusReason);
    return editor;
}

// Order matters: the model must be open before makeControls and layOut read its size, and layOut
// must have placed the canvas view before fitToView measures it.
EditorWindow::EditorWindow(HudWindowHost &main, int item)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_main(&main), m_mainWidget(main.hostWidget()), m_item(item), m_colours(main.hud(), item)
{
    setObjectName(QStringLiteral("form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    setWindowTitle(m_model.caption());

    // The item index comes from the host's selection, which openFor has checked to be
    // non-negative.
    const HudItem &entry = main.hud().items[static_cast<size_t>(item)];
    m_model.open(main.frameView().Image(), entry.name, entry.pattern_file, entry.draw_style,
                 entry.transparentColour());
    makeControls();
    Picture8->setPicture(&m_model.canvas().Image());
    ActualSize->setPicture(&m_model.canvas().Image());
    // The opening size is 1200×900 at most, shrunk to the primary screen's available area less
    // 24×48 for the window frame.
    QSize opening = kOpeningSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        opening = opening.boundedTo(screen->availableGeometry().size() - QSize(24, 48));
    resize(opening.expandedTo(minimumSize()));
    layOut();
    fitToView(); // the largest zoom at which the whole frame shows

    // The swatch surface is 288×38, two pixels smaller each way than the 290×40 PSwatches box,
    // because that box has a 1-pixel border on each side.
    m_swatches = Surface(kSwatchWidth - 2, kSwatchHeight - 2, CanvasModel::kWhite);
    if (m_model.swatchLayout() == CanvasModel::SwatchLayout::Grey)
        paint_grey_swatches(m_swatches);
    else
        paint_color_swatches(m_swatches);
    PSwatches->setImage(m_swatches.Image());
    Command12->setEnabled(m_model.blueEnabled());
    thepicker->setEnabled(m_model.pickerEnabled());
    // The title is set again now that the model has opened the item, since the caption may depend
    // on it.
    setWindowTitle(m_model.caption());

    // An apply with every flag set and the whole image as the changed area brings every control in
    // line with the freshly opened model.
    CanvasModel::Changes all;
    all.canvas = all.colours = all.picker = all.magnifier = all.undo = all.tools = true;
    all.area = m_model.canvas().Image().rect();
    apply(all);

    // If the host's widget is destroyed, the editor closes instead of staying open over nothing.
    connect(main.hostWidget(), &QObject::destroyed, this, &QWidget::close);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Creates all controls as direct children at their design places. Widgets placed with an empty
// QRect get their geometry from layOut. Only this function connects the controls' signals to the
// model.
void EditorWindow::makeControls()
{
    Label1 = makeLabel(this, "Label1", QStringLiteral("Tools"), QRect(kColumnLeft, 4, 84, 15));
    static const char *const kIcons[8] = {"tool_pencil", "tool_eraser", "tool_pincel", "tool_fill",
                                          "tool_pick",   "tool_line",   "tool_rectangle", "tool_circle"};
    static const char *const kTips[8] = {"Pencil (P)", "Eraser (E)", "Brush (B)", "Fill (F)", "Pick a colour (I)",
                                         "Line (L, Shift: at 45 degrees)",
                                         "Rectangle (R, Shift+R filled; Shift while drawing: square)",
                                         "Circle (C, Shift+C filled)"};
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    // The tools fill two columns, 44 apart and 29 apart in rows. Tool 5 (line) sits at x = 6 + 44
    // = 50, y = 20 + 2 × 29 = 78. Each button's id is its index, the same number keyPressEvent
    // passes to chooseTool.
    for (int i = 0; i < 8; ++i) {
        auto *button = named(new QToolButton(this), QStringLiteral("Option2_%1").arg(i),
                             QRect(kColumnLeft + (i % 2) * 44, 20 + (i / 2) * 29, 40, 28));
        button->setCheckable(true);
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(kIcons[i]))));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(QLatin1String(kTips[i]));
        m_tools->addButton(button, i);
        Option2[static_cast<size_t>(i)] = button;
    }
    connect(m_tools, &QButtonGroup::idClicked, this, [this](int id) { apply(m_model.selectTool(id)); });

    Label2 = makeLabel(this, "Label2", QStringLiteral("options"), QRect(kColumnLeft, 138, 84, 14));
    Label4 = makeLabel(this, "Label4", QStringLiteral("Brush Size"), QRect(kColumnLeft, 152, 84, 14));
    Slider1 = named(new QSlider(Qt::Horizontal, this), QStringLiteral("Slider1"), QRect(kColumnLeft, 166, 84, 18));
    // A page step of 1 lets a click on the slider's groove change the brush size by one.
    Slider1->setRange(CanvasModel::kMinBrush, CanvasModel::kMaxBrush);
    Slider1->setPageStep(1);
    connect(Slider1, &QSlider::valueChanged, this, [this](int value) { apply(m_model.setBrushSize(value)); });
    Command8 = makeButton(this, "Command8", QStringLiteral("Normal"), QRect(kColumnLeft, 186, 84, 19));
    Command1 = makeButton(this, "Command1", QStringLiteral("Filled"), QRect(kColumnLeft, 206, 84, 19));
    Command7 = makeButton(this, "Command7", QStringLiteral("Border"), QRect(kColumnLeft, 226, 84, 19));
    connect(Command8, &QPushButton::clicked, this,
            [this] { apply(m_model.chooseShapeStyle(CanvasModel::ShapeStyle::Normal)); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { apply(m_model.chooseShapeStyle(CanvasModel::ShapeStyle::Filled)); });
    connect(Command7, &QPushButton::clicked, this,
            [this] { apply(m_model.chooseShapeStyle(CanvasModel::ShapeStyle::Border)); });

    Label3 = makeLabel(this, "Label3", QStringLiteral("Image"), QRect(kColumnLeft, 248, 84, 14));
    // A table of buttons: each row names the member pointer the new button is stored in, so the
    // loop fills Command21 … Command14 and connects each to its ImageOp.
    struct ImageButton {
        const char *name;
        const char *caption;
        CanvasModel::ImageOp op;
        QPushButton *EditorWindow::*member;
    };
    using Op = CanvasModel::ImageOp;
    static const ImageButton kImageButtons[] = {
        {"Command21", "Original", Op::Original, &EditorWindow::Command21}, {"Command2", "Clear", Op::Clear, &EditorWindow::Command2},
        {"Command3", "Invert", Op::Invert, &EditorWindow::Command3},       {"Command9", "Grey", Op::Grey, &EditorWindow::Command9},
        {"Command10", "Red", Op::Red, &EditorWindow::Command10},           {"Command11", "Green", Op::Green, &EditorWindow::Command11},
        {"Command12", "Blue", Op::Blue, &EditorWindow::Command12},         {"Command13", "Bright", Op::Bright, &EditorWindow::Command13},
        {"Command14", "Dark", Op::Dark, &EditorWindow::Command14},
    };
    // The nine buttons run from y = 263 in steps of 20, the last starting at 423. layOut's minimum
    // height of 263 + 9 × 20 + 6 keeps them all inside the window.
    int y = 263;
    for (const ImageButton &b : kImageButtons) {
        QPushButton *button =
            makeButton(this, b.name, QLatin1String(b.caption), QRect(kColumnLeft, y, 84, 19));
        this->*b.member = button;
        const Op op = b.op;
        connect(button, &QPushButton::clicked, this, [this, op] { apply(m_model.imageOperation(op)); });
        y += 20;
    }

    Picture7 = makePanel(this, "Picture7", kPanelGrey);
    CanvasView = new QScrollArea(Picture7);
    CanvasView->setObjectName(QStringLiteral("CanvasView"));
    CanvasView->setAlignment(Qt::AlignCenter);
    CanvasView->setFrameShape(QFrame::NoFrame);
    CanvasView->setFocusPolicy(Qt::NoFocus);
    CanvasView->setBackgroundRole(QPalette::Window); // the panel's grey shows around the canvas
    Picture8 = new ZoomCanvas;
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Picture8->setCursor(Qt::CrossCursor);
    Picture8->setMouseTracking(true);
    // The scroll area takes Picture8 as its widget and centres it while it is smaller than the
    // viewport.
    CanvasView->setWidget(Picture8);
    // Press and move pass settled = false, so no colour count is made during a stroke. The release
    // settles it.
    connect(Picture8, &ZoomCanvas::pressed, this,
            [this](QPointF p, int button, bool shift) { apply(m_model.press(p.x(), p.y(), button, shift), false); });
    connect(Picture8, &ZoomCanvas::moved, this,
            [this](QPointF p, int buttons, bool shift) { apply(m_model.move(p.x(), p.y(), buttons, shift), false); });
    connect(Picture8, &ZoomCanvas::released, this,
            [this](QPointF p, int button, bool shift) { apply(m_model.release(p.x(), p.y(), button, shift)); });
    // The delta is subtracted, so dragging the picture right moves the scroll bars left and the
    // picture follows the pointer.
    connect(Picture8, &ZoomCanvas::panBy, this, [this](QPoint delta) {
        CanvasView->horizontalScrollBar()->setValue(CanvasView->horizontalScrollBar()->value() - delta.x());
        CanvasView->verticalScrollBar()->setValue(CanvasView->verticalScrollBar()->value() - delta.y());
    });
    // The canvas gives the zoom point in its own coordinates; it is mapped into the viewport so
    // setZoom can keep that point under the pointer.
    connect(Picture8, &ZoomCanvas::zoomRequested, this, [this](int steps, QPointF at) {
        setZoom(stepZoom(zoom(), steps), Picture8->mapTo(CanvasView->viewport(), at.toPoint()));
    });

    // A second, non-interactive ZoomCanvas with no grid shows the frame unscaled. It draws the
    // same canvas image as Picture8.
    ActualSizeLabel = makeLabel(Picture7, "ActualSizeLabel", QStringLiteral("1:1"), QRect(0, 0, 40, 15));
    setTextColour(ActualSizeLabel, kOnGreen);
    ActualSize = new ZoomCanvas(Picture7);
    ActualSize->setObjectName(QStringLiteral("ActualSize"));
    ActualSize->setInteractive(false);
    ActualSize->setGridShown(false);

    Label6 = makeLabel(Picture7, "Label6", QStringLiteral("Zoom:"), QRect(0, 6, 36, 15));
    Label7 = makeLabel(Picture7, "Label7", QStringLiteral("%1x").arg(CanvasModel::kMagnifierZoom),
                       QRect(0, 6, 24, 15));
    Label8 = makeLabel(Picture7, "Label8", QStringLiteral("On"), QRect(0, 6, 30, 15));
    for (QLabel *label : {Label6, Label7, Label8})
        setTextColour(label, kOnGreen);
    Label8->setCursor(Qt::PointingHandCursor);
    // Label8 is a caption, not a button; the event filter turns a left-button release on it into a
    // magnifier toggle.
    Label8->installEventFilter(this);
    Picture4 = new PictureBox(Picture7);
    Picture4->setObjectName(QStringLiteral("Picture4"));

    // The pan pad, 90×72: up and down are centred at x = 33, left at x = 2, right at x = 64. The
    // two mirror buttons fill the middle from x = 29 to 61.
    Picture5 = makePanel(Picture7, "Picture5", kPadGrey);
    Picture5->resize(90, 72);
    struct PanButton {
        const char *name;
        const char *webdings; // the caption the design gives it
        const char *icon;
        QChar arrow;          // shown when the icon is missing
        QRect place;
        QPushButton *EditorWindow::*member;
    };
    static const PanButton kPanButtons[] = {
        {"Command15", "5", "arrow_up", QChar(0x25B2), QRect(33, 2, 24, 22), &EditorWindow::Command15},
        {"Command16", "6", "arrow_down", QChar(0x25BC), QRect(33, 48, 24, 22), &EditorWindow::Command16},
        {"Command17", "3", "arrow_left", QChar(0x25C0), QRect(2, 25, 24, 22), &EditorWindow::Command17},
        {"Command18", "4", "arrow_right", QChar(0x25B6), QRect(64, 25, 24, 22), &EditorWindow::Command18},
    };
    for (const PanButton &b : kPanButtons) {
        const QPixmap icon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(b.icon)));
        // When the icon resource cannot be loaded, the button shows a Unicode arrow as its caption
        // instead.
        QPushButton *button = makeButton(Picture5, b.name, icon.isNull() ? QString(b.arrow) : QString(), b.place);
        if (!icon.isNull())
            button->setIcon(QIcon(icon));
        button->setProperty("webdings", QLatin1String(b.webdings));
        // The filter makes the pad pan on the mouse press rather than on the click signal, which
        // comes only on release.
        button->installEventFilter(this);
        this->*b.member = button;
    }
    Command20 = makeButton(Picture5, "Command20", QString(), QRect(29, 25, 16, 22));
    Command19 = makeButton(Picture5, "Command19", QString(), QRect(45, 25, 16, 22));
    Command20->setIcon(QIcon(QStringLiteral(":/icons/flip_horizontal.png")));
    Command19->setIcon(QIcon(QStringLiteral(":/icons/flip_vertical.png")));
    Command20->setIconSize(QSize(12, 12));
    Command19->setIconSize(QSize(12, 12));
    Command20->setToolTip(QStringLiteral("Mirror left to right"));
    Command19->setToolTip(QStringLiteral("Mirror top to bottom"));
    connect(Command20, &QPushButton::clicked, this, [this] { apply(m_model.flipHorizontal()); });
    connect(Command19, &QPushButton::clicked, this, [this] { apply(m_model.flipVertical()); });

    BackColor1 = new PictureBox(this, 1);
    BackColor1->setObjectName(QStringLiteral("BackColor1"));
    FrontColor = new PictureBox(this, 1);
    FrontColor->setObjectName(QStringLiteral("FrontColor"));
    PSwatches = new PictureBox(this, 1);
    PSwatches->setObjectName(QStringLiteral("PSwatches"));
    PSwatches->setCursor(Qt::CrossCursor);
    PSwatches->setMouseTracking(true);
    // Swatch positions are turned into colours through the swatch surface. A position for which
    // the surface gives Surface::kNoColour is ignored for both press and hover.
    connect(PSwatches, &PictureBox::pressed, this, [this](QPointF p, int button) {
        const ColourValue colour = swatchColour(p);
        if (colour != Surface::kNoColour)
            apply(m_model.swatchPress(colour, button));
    });
    connect(PSwatches, &PictureBox::moved, this, [this](QPointF p, int) {
        const ColourValue colour = swatchColour(p);
        if (colour != Surface::kNoColour)
            apply(m_model.swatchHover(colour));
    });
    Label5 = makeLabel(this, "Label5", QStringLiteral("Transparent"), QRect());
    Picture9 = new PictureBox(this, 1);
    Picture9->setObjectName(QStringLiteral("Picture9"));
    connect(Picture9, &PictureBox::pressed, this,
            [this](QPointF, int button) { apply(m_model.transparentBoxPress(button)); });
    thepicker = new QToolButton(this);
    thepicker->setObjectName(QStringLiteral("thepicker"));
    thepicker->setCheckable(true);
    thepicker->setIcon(QIcon(QStringLiteral(":/icons/picker.png")));
    thepicker->setIconSize(QSize(20, 20));
    thepicker->setToolTip(QStringLiteral("Pick the transparent colour"));
    // The button's state is put back to what the model reports, so the picker stays unchecked if
    // the model does not arm it.
    connect(thepicker, &QToolButton::clicked, this, [this](bool checked) {
        apply(m_model.setPickerArmed(checked));
        thepicker->setChecked(m_model.pickerArmed());
    });

    // Hidden, yet apply keeps its text set to the model's draw-mode name.
    DrawType = makeLabel(this, "DrawType", QString(), QRect());
    DrawType->hide();

    ColourCount = makeLabel(this, "ColourCount", QString(), QRect());

    Command4 = makeButton(this, "Command4", QStringLiteral("Undo"), QRect());
    Redo = makeButton(this, "Redo", QStringLiteral("Redo"), QRect());
    Command4->setToolTip(QStringLiteral("Undo (Ctrl+Z)"));
    Redo->setToolTip(QStringLiteral("Redo (Ctrl+Shift+Z, Ctrl+Y)"));
    GridCheck = named(new QCheckBox(QStringLiteral("Grid"), this), QStringLiteral("GridCheck"), QRect());
    GridCheck->setChecked(true);
    GridCheck->setFocusPolicy(Qt::NoFocus);
    GridCheck->setToolTip(QStringLiteral("Pixel grid from %1x (G)").arg(kGridZoom));
    ZoomLevel = makeLabel(this, "ZoomLevel", QString(), QRect());
    ZoomLevel->setToolTip(QStringLiteral("Ctrl+wheel, + and - zoom; 0 fits the frame, 1 shows it 1:1"));
    Reduction = new ReductionControls(this);
    // The reduction controls are shown only when is_640hud is false for the item's pattern file.
    Reduction->setVisible(!is_640hud(m_main->hud().items[static_cast<size_t>(m_item)].pattern_file));
    Command6 = makeButton(this, "Command6", QStringLiteral("Cancel"), QRect());
    Command5 = makeButton(this, "Command5", QStringLiteral("Ok"), QRect());
    Command6->setToolTip(QStringLiteral("Cancel (Esc)"));
    Command5->setToolTip(QStringLiteral("Ok (Ctrl+Enter)"));
    connect(Command4, &QPushButton::clicked, this, [this] { apply(m_model.undo()); });
    connect(Redo, &QPushButton::clicked, this, [this] { apply(m_model.redo()); });
    connect(GridCheck, &QCheckBox::toggled, this, [this](bool on) { Picture8->setGridShown(on); });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    connect(Command5, &QPushButton::clicked, this, &EditorWindow::okClicked);

    // Keys reach the window whatever was clicked last.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton *>(child))
            child->setFocusPolicy(Qt::NoFocus);
    // Only the window itself and the push buttons keep keyboard focus, so keys reach keyPressEvent
    // after any other control is clicked.
    setFocusPolicy(Qt::StrongFocus);
}

// Derives the minimum window size from the frame size and the fixed rows, then places every
// control. The canvas view takes all the space that is left.
void EditorWindow::layOut()
{
    // The grey panel takes what the left column and the rows below leave;
    // in it the canvas view takes what the right column (magnifier, 1:1 view,
    // pan pad) leaves.
    const int frameW = m_model.width() + 2, frameH = m_model.height() + 2;
    // A 200-pixel-wide frame gives frameW = 202 and a right column of max(148, 210) = 210.
    const int column = std::max(kMagnifierColumn, frameW + 8);
    const int columnHeight = 24 + CanvasModel::kMagnifierSize + 8 + 16 + frameH + 10 + Picture5->height() + 6;
    // The panel fits at least a 160-pixel view, its margins and the right column. For a 300-wide
    // frame that is 8 + 160 + 10 + 310 = 488, more than the fixed 392.
    const int panelMinWidth = std::max(kPanelMinWidth, kCanvasMargin + kViewMinSize + 10 + column);
    const int panelMinHeight = std::max({kPanelMinHeight, columnHeight, kCanvasMargin * 2 + kViewMinSize});
    // The transparent-colour box goes right of the swatches: 96 + 42 + 290 + 6 = 434.
    const int boxLeft = kPanelLeft + 42 + kSwatchWidth + 6;
    const int labelWidth = Label5->fontMetrics().horizontalAdvance(Label5->text()) + 4;
    // The bottom row must fit the transparent label and picker, and also the reduction controls
    // with Cancel and Ok (158 pixels) to their right.
    const int bottomRowRight = std::max({boxLeft + labelWidth, boxLeft + 28 + 28,
                                         kPanelLeft + 296 + Reduction->sizeHint().width() + 4 + 158});
    setMinimumSize(std::max(kPanelLeft + panelMinWidth, bottomRowRight) + 6,
                   std::max(kPanelTop + panelMinHeight + kBelowPanel, 263 + 9 * 20 + 6));

    // The panel takes what the window leaves, but never less than its minimum. A window resized
    // below that minimum would clip rather than shrink the panel.
    const int panelWidth = std::max(panelMinWidth, width() - kPanelLeft - 6);
    const int panelHeight = std::max(panelMinHeight, height() - kPanelTop - kBelowPanel);
    Picture7->setGeometry(kPanelLeft, kPanelTop, panelWidth, panelHeight);
    // The right column starts this far into the panel. The canvas view ends 10 pixels before it.
    const int right = panelWidth - column;
    CanvasView->setGeometry(kCanvasMargin, kCanvasMargin, right - 10 - kCanvasMargin, panelHeight - 2 * kCanvasMargin);
    Label6->move(right, 6);
    Label7->move(right + 38, 6);
    Label8->move(right + 66, 6);
    Picture4->setGeometry(right, 24, CanvasModel::kMagnifierSize, CanvasModel::kMagnifierSize);
    const int actualTop = 24 + CanvasModel::kMagnifierSize + 8;
    ActualSizeLabel->move(right, actualTop);
    ActualSize->move(right, actualTop + 16);
    // The 90-wide pan pad is centred under the magnifier and placed 10 pixels below the 1:1 view,
    // whose height is frameH.
    Picture5->move(right + (CanvasModel::kMagnifierSize - Picture5->width()) / 2, actualTop + 16 + frameH + 10);

    const int bottom = kPanelTop + panelHeight + 8;
    BackColor1->setGeometry(kPanelLeft + 12, bottom + 14, 22, 22);
    FrontColor->setGeometry(kPanelLeft, bottom, 22, 22);
    // The front colour box overlaps the back one, which is offset by 12 and 14. raise keeps the
    // front box on top.
    FrontColor->raise();
    PSwatches->setGeometry(kPanelLeft + 42, bottom, kSwatchWidth, kSwatchHeight);
    // The colour line is at least as wide as the swatches and grows with the panel.
    ColourCount->setGeometry(kPanelLeft + 42, bottom + kSwatchHeight + 1, std::max(kSwatchWidth, panelWidth - 42), kCountHeight);
    Label5->setGeometry(boxLeft, bottom - 2, labelWidth, 15);
    Picture9->setGeometry(boxLeft, bottom + 16, 22, 22);
    thepicker->setGeometry(boxLeft + 28, bottom + 13, 28, 28);

    const int barTop = bottom + kSwatchHeight + kCountHeight + 8;
    const int rightEdge = kPanelLeft + panelWidth;
    Command4->setGeometry(kPanelLeft, barTop, 75, 23);
    Redo->setGeometry(kPanelLeft + 80, barTop, 75, 23);
    GridCheck->setGeometry(kPanelLeft + 166, barTop + 3, 52, 17);
    ZoomLevel->setGeometry(kPanelLeft + 222, barTop + 4, 70, 15);
    Reduction->setGeometry(kPanelLeft + 296, barTop, Reduction->sizeHint().width(), 23);
    // Cancel and Ok keep to the panel's right edge: Ok ends 2 pixels before it, and Cancel sits 83
    // pixels further left.
    Command6->setGeometry(rightEdge - 158, barTop, 75, 23);
    Command5->setGeometry(rightEdge - 77, barTop, 75, 23);
}

// The layout is redone on every resize, so the panel and canvas view follow the window size.
void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

int EditorWindow::zoom() const { return Picture8->zoom(); }

// The zoom is clamped first. If that leaves it unchanged, neither the scroll position nor the
// label is touched.
void EditorWindow::setZoom(int zoom, QPoint anchor)
{
    zoom = clampZoom(zoom);
    const int old = Picture8->zoom();
    if (zoom == old)
        return;
    // The canvas widget's position in the viewport stands for the scroll
    // offset (it is centred while it is smaller than the viewport, at minus
    // the scroll offset once larger); the new offset puts the frame point
    // under `anchor` back under it. The scroll bars clamp it.
    const QPoint next = scrollForZoom(-Picture8->pos(), anchor, old, zoom, ZoomCanvas::origin());
    Picture8->setZoom(zoom);
    CanvasView->horizontalScrollBar()->setValue(next.x());
    CanvasView->verticalScrollBar()->setValue(next.y());
    // The zoom label changes only when the zoom actually changes.
    showZoom();
}

// The fit leaves a 2-pixel margin inside the largest viewport and zooms about the viewport's
// centre.
void EditorWindow::fitToView()
{
    const QSize room = CanvasView->maximumViewportSize() - QSize(2, 2);
    const int zoom = plexory::fitZoom(m_model.canvas().Image().size(), room);
    setZoom(zoom, QPoint(CanvasView->viewport()->width() / 2, CanvasView->viewport()->height() / 2));
    // setZoom returns early when the zoom is unchanged, so the label is set here as well, which
    // fills it on the first fit.
    showZoom();
}

// Keyboard zoom is anchored at the mouse pointer when it is over the viewport, and at the
// viewport's centre otherwise.
void EditorWindow::zoomAtPointer(int steps)
{
    QPoint at = CanvasView->viewport()->mapFromGlobal(QCursor::pos());
    if (!CanvasView->viewport()->rect().contains(at))
        at = CanvasView->viewport()->rect().center();
    setZoom(stepZoom(zoom(), steps), at);
}

void EditorWindow::showZoom() { ZoomLevel->setText(QStringLiteral("Zoom %1x").arg(zoom())); }

// Counts the canvas's colours through CommitColours and clears the stale flag that apply sets
// after pixels change.
void EditorWindow::showColourCount()
{
    ColourCount->setText(CommitColours::text(m_colours.count(m_model.canvas().Image())));
    m_countStale = false;
}

// click() runs the same handlers as a mouse click would: idClicked selects the tool, and "Filled"
// then sets the shape style after it.
void EditorWindow::chooseTool(int tool, bool filled)
{
    Option2[static_cast<size_t>(tool)]->click();
    if (filled)
        Command1->click(); // "Filled"
}

// Only Ctrl, Shift, Alt and Meta are considered. Any key with Alt or Meta goes to the base class,
// so those combinations are left to the window system.
void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const int key = event->key();
    if (mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl+Z undoes, and Ctrl+Shift+Z or Ctrl+Y redoes. Ctrl+Return or Ctrl+Enter presses Ok.
    // Other Ctrl keys go to the base class.
    if (ctrl) {
        if (key == Qt::Key_Z && !shift)
            apply(m_model.undo());
        else if ((key == Qt::Key_Z && shift) || (key == Qt::Key_Y && !shift))
            apply(m_model.redo());
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            Command5->click();
        else
            QWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Escape: Command6->click(); return;
    // Both + and = zoom in, so the key works with or without Shift. The same holds for - and _
    // when zooming out.
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAtPointer(1); return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: zoomAtPointer(-1); return;
    case Qt::Key_0: fitToView(); return;
    // 1 shows the frame at 1:1, anchored at the viewport's centre.
    case Qt::Key_1: setZoom(1, CanvasView->viewport()->rect().center()); return;
    case Qt::Key_G: GridCheck->toggle(); return;
    case Qt::Key_X: apply(m_model.swapColours()); return;
    case Qt::Key_BracketLeft:
        // The bracket keys change the brush size only while the current tool shows a brush size.
        if (m_model.brushSizeShown())
            apply(m_model.setBrushSize(m_model.brushSize() - 1));
        return;
    case Qt::Key_BracketRight:
        if (m_model.brushSizeShown())
            apply(m_model.setBrushSize(m_model.brushSize() + 1));
        return;
    // Auto-repeat is ignored, so holding Space turns on pan mode once. keyReleaseEvent turns it
    // off on the real release.
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            Picture8->setSpacePan(true);
        return;
    case Qt::Key_P: chooseTool(0, false); return;
    case Qt::Key_E: chooseTool(1, false); return;
    case Qt::Key_B: chooseTool(2, false); return;
    case Qt::Key_F: chooseTool(3, false); return;
    case Qt::Key_I: chooseTool(4, false); return;
    case Qt::Key_L: chooseTool(5, false); return;
    // Shift+R and Shift+C pick the shape tool and then the filled style.
    case Qt::Key_R: chooseTool(6, shift); return;
    case Qt::Key_C: chooseTool(7, shift); return;
    default: QWidget::keyPressEvent(event); return;
    }
}

// Auto-repeated releases of Space are ignored, so pan mode stays on while the key is held.
void EditorWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Picture8->setSpacePan(false);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Updates only the parts that Changes flags. settled is false while a stroke is under way: the
// colour count, which reads the whole canvas, is then deferred, and m_countStale carries the need
// to the next settled call.
void EditorWindow::apply(const CanvasModel::Changes &changes, bool settled)
{
    if (changes.canvas) {
        // Only the frame pixels that changed are repainted, in both views.
        Picture8->pixelsChanged(changes.area);
        ActualSize->pixelsChanged(changes.area);
        m_countStale = true;
    }
    if (changes.colours) {
        FrontColor->setColour(m_model.frontColour());
        BackColor1->setColour(m_model.backColour());
        Picture9->setColour(m_model.transparentColour());
    }
    if (changes.picker)
        thepicker->setChecked(m_model.pickerArmed());
    if (changes.magnifier)
        Picture4->setImage(m_model.magnifier());
    if (changes.undo) {
        Command4->setEnabled(m_model.canUndo());
        Redo->setEnabled(m_model.canRedo());
    }
    if (changes.tools) {
        const bool sized = m_model.brushSizeShown();
        Label4->setVisible(sized);
        Slider1->setVisible(sized);
        Slider1->setEnabled(sized);
        {
            // The blocker stops valueChanged from calling setBrushSize while the slider is only
            // being shown the model's value.
            const QSignalBlocker block(Slider1);
            Slider1->setValue(m_model.brushSize());
        }
        for (QPushButton *style : {Command8, Command1, Command7})
            style->setVisible(m_model.shapeStylesShown());
        // The tool button is checked from the model's draw mode, so changes made by keys or by the
        // model also show in the button group.
        Option2[static_cast<size_t>(CanvasModel::toolOf(m_model.drawMode()))]->setChecked(true);
        DrawType->setText(m_model.drawModeName());
        showMagnifierCaption();
    }
    if (m_countStale && settled)
        showColourCount();
}

void EditorWindow::showMagnifierCaption()
{
    Label8->setText(m_model.magnifierCaption());
    setTextColour(Label8, m_model.magnifierOn() ? kOnGreen : kOffOrange);
}

// floor, not truncation, so a position of -0.5 in the border becomes -1 instead of landing on
// column 0.
ColourValue EditorWindow::swatchColour(QPointF position) const
{
    return m_swatches.Point(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

// The commit and repaint happen only while m_mainWidget is non-null. Either way the editor closes.
void EditorWindow::okClicked()
{
    HudWindowHost *main = m_mainWidget ? m_main : nullptr;
    if (main) {
        const QImage canvas = m_model.canvas().Image();
        {
            // The progress window exists only in this scope and is closed before the frame view is
            // repainted. The editor is disabled so that no input reaches it during the commit.
            ProgressWindow window;
            CaptionProgress progress(window);
            setEnabled(false);
            commit_edit(main->hud(), m_item, canvas, m_model.transparentColour(), progress, Reduction->options());
            window.close();
        }
        // The frame view shows the canvas as painted, before any reduction.
        main->paintFrameView(canvas);
    }
    // close() runs closeEvent, which enables the host before its preview is repainted. main is a
    // local copy, so it stays usable after the close.
    close(); // enables the main window
    if (main)
        main->repaintPreview();
}

// Both Ok and Cancel go through close(), so this is the one place the host is enabled again.
void EditorWindow::closeEvent(QCloseEvent *event)
{
    // However the window goes ("Ok", "Cancel" or the window manager), the
    // main window is usable again.
    if (m_mainWidget)
        m_mainWidget->setEnabled(true);
    QWidget::closeEvent(event);
}

// Pan buttons pan on the press of any mouse button. Label8 toggles the magnifier only on a left
// release that ends inside it. The event is still passed on, so the buttons go on to handle it.
bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The pan buttons act on the press, with any button.
        if (watched == Command15)
            apply(m_model.pan(CanvasModel::Pan::Up));
        else if (watched == Command16)
            apply(m_model.pan(CanvasModel::Pan::Down));
        else if (watched == Command17)
            apply(m_model.pan(CanvasModel::Pan::Left));
        else if (watched == Command18)
            apply(m_model.pan(CanvasModel::Pan::Right));
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Label8) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && Label8->rect().contains(mouse->position().toPoint()))
            apply(m_model.toggleMagnifier());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace plexory
