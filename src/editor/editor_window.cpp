#include "editor/editor_window.h"

#include "widgets/hud_window_host.h"
#include "widgets/progress_window.h"
#include "editor/commit_edit.h"
#include "editor/swatches.h"

#include <QButtonGroup>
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

constexpr QRgb kPanelGrey = 0xFF808080u;
constexpr QRgb kPadGrey = 0xFF404040u;
constexpr QRgb kOnGreen = 0xFF00FF00u;
constexpr QRgb kOffOrange = 0xFFFF8000u;

// Fixed places of the left column and the parts around the canvas panel.
constexpr int kColumnLeft = 6;
constexpr int kPanelLeft = 96;
constexpr int kPanelTop = 6;
constexpr int kPanelMinWidth = 392;
constexpr int kPanelMinHeight = 355;
constexpr int kCanvasMargin = 8;
constexpr int kMagnifierColumn = 148; // magnifier and its margin
constexpr int kSwatchWidth = 290;
constexpr int kSwatchHeight = 40;

int buttonValue(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return CanvasModel::kLeft;
    case Qt::RightButton: return CanvasModel::kRight;
    case Qt::MiddleButton: return CanvasModel::kMiddle;
    default: return 0;
    }
}

int buttonsValue(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? CanvasModel::kLeft : 0) |
           (buttons & Qt::RightButton ? CanvasModel::kRight : 0) |
           (buttons & Qt::MiddleButton ? CanvasModel::kMiddle : 0);
}

// The drawing mode's tool button.
int toolOf(DrawMode mode)
{
    switch (mode) {
    case DrawMode::Pencil: return 0;
    case DrawMode::Eraser: return 1;
    case DrawMode::Brush: return 2;
    case DrawMode::Fill: return 3;
    case DrawMode::Pick: return 4;
    case DrawMode::Line: return 5;
    case DrawMode::Rectangle:
    case DrawMode::RectangleFilled:
    case DrawMode::RectangleFilledBordered: return 6;
    default: return 7;
    }
}

template <typename T>
T *named(T *widget, const QString &name, QRect geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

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
    explicit CaptionProgress(ProgressWindow &window) : m_window(window) {}
    void setTask(const QString &text) override
    {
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

PictureBox::PictureBox(QWidget *parent, int border) : QWidget(parent), m_border(border)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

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

EditorWindow *EditorWindow::openFor(HudWindowHost &main)
{
    const int index = main.selectedItem();
    if (index < 0)
        return nullptr;
    auto *editor = new EditorWindow(main, index);
    main.hostWidget()->setEnabled(false);
    editor->setEnabled(true);
    editor->show();
    return editor;
}

EditorWindow::EditorWindow(HudWindowHost &main, int item)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_main(&main), m_mainWidget(main.hostWidget()), m_item(item)
{
    setObjectName(QStringLiteral("form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    setWindowTitle(m_model.caption());

    const HudItem &entry = main.hud().items[static_cast<size_t>(item)];
    m_model.open(main.frameView().Image(), entry.name, entry.pattern_file, entry.draw_style,
                 entry.transparentColour());
    makeControls();
    layOut();

    m_swatches = Surface(kSwatchWidth - 2, kSwatchHeight - 2, CanvasModel::kWhite);
    if (m_model.swatchLayout() == CanvasModel::SwatchLayout::Grey)
        paint_grey_swatches(m_swatches);
    else
        paint_color_swatches(m_swatches);
    PSwatches->setImage(m_swatches.Image());
    Command12->setEnabled(m_model.blueEnabled());
    thepicker->setEnabled(m_model.pickerEnabled());
    setWindowTitle(m_model.caption());

    CanvasModel::Changes all;
    all.canvas = all.colours = all.picker = all.magnifier = all.undo = all.tools = true;
    apply(all);

    connect(main.hostWidget(), &QObject::destroyed, this, &QWidget::close);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void EditorWindow::makeControls()
{
    Label1 = makeLabel(this, "Label1", QStringLiteral("Tools"), QRect(kColumnLeft, 4, 84, 15));
    static const char *const kIcons[8] = {"tool_pencil", "tool_eraser", "tool_pincel", "tool_fill",
                                          "tool_pick",   "tool_line",   "tool_rectangle", "tool_circle"};
    static const char *const kTips[8] = {"Pencil", "Eraser", "Pincel", "Fill", "Pick", "Line", "Rectangle", "Circle"};
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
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
    Picture8 = new PictureBox(Picture7, 1);
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Picture8->setCursor(Qt::CrossCursor);
    Picture8->setMouseTracking(true);
    connect(Picture8, &PictureBox::pressed, this,
            [this](QPointF p, int button) { apply(m_model.press(p.x(), p.y(), button)); });
    connect(Picture8, &PictureBox::moved, this,
            [this](QPointF p, int buttons) { apply(m_model.move(p.x(), p.y(), buttons)); });
    connect(Picture8, &PictureBox::released, this,
            [this](QPointF p, int button) { apply(m_model.release(p.x(), p.y(), button)); });

    Label6 = makeLabel(Picture7, "Label6", QStringLiteral("Zoom:"), QRect(0, 6, 36, 15));
    Label7 = makeLabel(Picture7, "Label7", QStringLiteral("2x"), QRect(0, 6, 20, 15));
    Label8 = makeLabel(Picture7, "Label8", QStringLiteral("On"), QRect(0, 6, 30, 15));
    for (QLabel *label : {Label6, Label7, Label8})
        setTextColour(label, kOnGreen);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->installEventFilter(this);
    Picture4 = new PictureBox(Picture7);
    Picture4->setObjectName(QStringLiteral("Picture4"));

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
        QPushButton *button = makeButton(Picture5, b.name, icon.isNull() ? QString(b.arrow) : QString(), b.place);
        if (!icon.isNull())
            button->setIcon(QIcon(icon));
        button->setProperty("webdings", QLatin1String(b.webdings));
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
    connect(thepicker, &QToolButton::clicked, this, [this](bool checked) {
        apply(m_model.setPickerArmed(checked));
        thepicker->setChecked(m_model.pickerArmed());
    });

    DrawType = makeLabel(this, "DrawType", QString(), QRect());
    DrawType->hide();

    Command4 = makeButton(this, "Command4", QStringLiteral("Undo"), QRect());
    Command6 = makeButton(this, "Command6", QStringLiteral("Cancel"), QRect());
    Command5 = makeButton(this, "Command5", QStringLiteral("Ok"), QRect());
    connect(Command4, &QPushButton::clicked, this, [this] { apply(m_model.undo()); });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    connect(Command5, &QPushButton::clicked, this, &EditorWindow::okClicked);
}

void EditorWindow::layOut()
{
    // The panel holds the canvas at its top left and the magnifier column at
    // its right; it grows with frames too large for the design size.
    const int w = m_model.width() + 2;
    const int h = m_model.height() + 2;
    const int panelWidth = std::max(kPanelMinWidth, kCanvasMargin + w + 10 + kMagnifierColumn);
    const int panelHeight = std::max(kPanelMinHeight, kCanvasMargin + h + kCanvasMargin);
    Picture7->setGeometry(kPanelLeft, kPanelTop, panelWidth, panelHeight);
    Picture8->move(kCanvasMargin, kCanvasMargin);
    const int right = panelWidth - kMagnifierColumn;
    Label6->move(right, 6);
    Label7->move(right + 38, 6);
    Label8->move(right + 62, 6);
    Picture4->setGeometry(right, 24, CanvasModel::kMagnifierSize, CanvasModel::kMagnifierSize);
    Picture5->move(right + (CanvasModel::kMagnifierSize - Picture5->width()) / 2, 24 + CanvasModel::kMagnifierSize + 10);

    const int bottom = kPanelTop + panelHeight + 8;
    BackColor1->setGeometry(kPanelLeft + 12, bottom + 14, 22, 22);
    FrontColor->setGeometry(kPanelLeft, bottom, 22, 22);
    FrontColor->raise();
    PSwatches->setGeometry(kPanelLeft + 42, bottom, kSwatchWidth, kSwatchHeight);
    const int boxLeft = kPanelLeft + 42 + kSwatchWidth + 6;
    const int labelWidth = Label5->fontMetrics().horizontalAdvance(Label5->text()) + 4;
    Label5->setGeometry(boxLeft, bottom - 2, labelWidth, 15);
    Picture9->setGeometry(boxLeft, bottom + 16, 22, 22);
    thepicker->setGeometry(boxLeft + 28, bottom + 13, 28, 28);

    const int barTop = bottom + 50;
    const int rightEdge = kPanelLeft + panelWidth;
    Command4->setGeometry(kPanelLeft, barTop, 75, 23);
    Command6->setGeometry(rightEdge - 158, barTop, 75, 23);
    Command5->setGeometry(rightEdge - 77, barTop, 75, 23);
    setFixedSize(std::max({rightEdge, boxLeft + labelWidth, thepicker->geometry().right() + 1}) + 6,
                 barTop + 23 + 6);
}

void EditorWindow::apply(const CanvasModel::Changes &changes)
{
    if (changes.canvas)
        Picture8->setImage(m_model.canvas().Image());
    if (changes.colours) {
        FrontColor->setColour(m_model.frontColour());
        BackColor1->setColour(m_model.backColour());
        Picture9->setColour(m_model.transparentColour());
    }
    if (changes.picker)
        thepicker->setChecked(m_model.pickerArmed());
    if (changes.magnifier)
        Picture4->setImage(m_model.magnifier());
    if (changes.undo)
        Command4->setEnabled(m_model.canUndo());
    if (changes.tools) {
        const bool sized = m_model.brushSizeShown();
        Label4->setVisible(sized);
        Slider1->setVisible(sized);
        Slider1->setEnabled(sized);
        {
            const QSignalBlocker block(Slider1);
            Slider1->setValue(m_model.brushSize());
        }
        for (QPushButton *style : {Command8, Command1, Command7})
            style->setVisible(m_model.shapeStylesShown());
        Option2[static_cast<size_t>(toolOf(m_model.drawMode()))]->setChecked(true);
        DrawType->setText(m_model.drawModeName());
        showMagnifierCaption();
    }
}

void EditorWindow::showMagnifierCaption()
{
    Label8->setText(m_model.magnifierCaption());
    setTextColour(Label8, m_model.magnifierOn() ? kOnGreen : kOffOrange);
}

ColourValue EditorWindow::swatchColour(QPointF position) const
{
    return m_swatches.Point(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

void EditorWindow::okClicked()
{
    HudWindowHost *main = m_mainWidget ? m_main : nullptr;
    if (main) {
        const QImage canvas = m_model.canvas().Image();
        {
            ProgressWindow window;
            CaptionProgress progress(window);
            setEnabled(false);
            commit_edit(main->hud(), m_item, canvas, m_model.transparentColour(), progress);
            window.close();
        }
        // The frame view shows the canvas as painted, before any reduction.
        main->paintFrameView(canvas);
    }
    close(); // enables the main window
    if (main)
        main->repaintPreview();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // However the window goes ("Ok", "Cancel" or the window manager), the
    // main window is usable again.
    if (m_mainWidget)
        m_mainWidget->setEnabled(true);
    QWidget::closeEvent(event);
}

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
