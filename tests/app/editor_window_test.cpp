// The frame editor window on the offscreen platform, opened from the main
// window's "Edit" and driven through its controls and QTest mouse events.

#include "app/fakes.h"
#include "app/main_window.h"
#include "editor/editor_window.h"
#include "editor/swatches.h"
#include "editor/zoom.h"
#include "editor/zoom_canvas.h"
#include "support/pictures.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Records the captions the progress window takes.
class ProgressCaptions final : public QObject {
public:
    // Every title the progress window took while the filter was installed, in order; a caption
    // taken twice is recorded twice.
    QStringList captions;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Form2 is the object name ProgressWindow gives itself, so title changes of other windows
        // are ignored. Returning false leaves each event to its normal handling.
        if (event->type() == QEvent::WindowTitleChange && watched->objectName() == QLatin1String("Form2"))
            captions << static_cast<QWidget *>(watched)->windowTitle();
        return false;
    }
};

// The first visible editor among the top-level windows, or null. An editor that was closed but not
// yet deleted is hidden, so it is not found.
EditorWindow *openEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *editor = qobject_cast<EditorWindow *>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

// The middle of a canvas pixel as a position in the canvas widget, at the
// canvas's zoom, inside its border.
QPoint at(const EditorWindow *editor, int x, int y)
{
    const int z = editor->zoom();
    // The 1 skips the canvas's one-pixel border (the canvas is frame × zoom plus 2). At zoom 4,
    // pixel (3, 10) maps to (1 + 12 + 2, 1 + 40 + 2) = (15, 43).
    return QPoint(1 + x * z + z / 2, 1 + y * z + z / 2);
}

// Clicks the swatch of the colour layout's last row at `column` with the
// left button: column 14 is pure red, 42 black.
void chooseFront(EditorWindow *editor, int column)
{
    const QRect cell = colorSwatchCells()[4 * kSwatchColumns + column].rect;
    QTest::mouseClick(editor->PSwatches, Qt::LeftButton, {}, cell.center() + QPoint(1, 1));
}

// Each test gets a fresh main window over its own program and user folders inside a temporary
// directory, so settings written by one test never reach another.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_form = std::make_unique<MainWindow>(Settings(m_dir.filePath("program"), m_dir.filePath("user")));
        m_form->setLocateOnActivate(false);
    }
    void TearDown() override
    {
        // Closes each window that deletes itself on close, so an editor left open by a failed
        // assertion does not linger among the top-level windows the next test looks through.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        dropClosedWindows();
    }

    // Chooses the item in the lists as the user does.
    int select(int group, const QString &name)
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices. The
        // test therefore emits it itself, so the main window reacts as it would to a click in the
        // list.
        m_form->Combo1->setCurrentIndex(group);
        emit m_form->Combo1->activated(group);
        // A name missing from the group fails the expectation and leaves row -1, which then clears
        // the second list's selection.
        const int row = m_form->Combo2->findText(name);
        EXPECT_GE(row, 0) << name.toStdString();
        m_form->Combo2->setCurrentIndex(row);
        emit m_form->Combo2->activated(row);
        return m_form->selectedItem();
    }
    EditorWindow *edit(int group, const QString &name)
    {
        select(group, name);
        m_form->Command3->click();
        return openEditor();
    }
    // item and slotFrame read the main window's model directly. slotFrame copies the item's
    // rectangle out of its pattern slot, the part Ok must change and Cancel must leave alone.
    const HudItem &item(int index) const { return m_form->hud().items[index]; }
    QImage slotFrame(int index) const
    {
        const HudItem &i = item(index);
        return m_form->hud().patterns[i.slot].Image().copy(i.x, i.y, i.width, i.height);
    }

    // Members are built in this order and destroyed in reverse, so the main window goes before the
    // temporary directory that holds its folders.
    QApplication &m_app = app();
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_form;
};

// Checks the editor's state on opening for three kinds of item, then that Cancel closes it and
// enables the main window again.
TEST_F(EditorWindowTest, OpensOnTheSelectedItemAfterItsPattern)
{
    struct Case {
        int group;
        const char *name;
        bool greySwatches;
        bool pickerEnabled;
        ColourValue transparent;
    };
    // Only the alphatest item enables the transparent-colour picker and shows magenta as its
    // transparent colour. Only the 640hud item gets the grey swatch layout.
    const Case cases[] = {
        {0, "Knife", true, false, 0},                   // 640hud, additive
        {10, "Player", false, true, rgbValue(255, 0, 255)}, // alphatest
        {10, "Voice Icon", false, false, 0},            // additive, not 640hud
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow *editor = edit(c.group, QString::fromLatin1(c.name));
        ASSERT_NE(editor, nullptr);
        const int index = editor->item();
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Editing ") + c.name);
        EXPECT_FALSE(m_form->isEnabled());
        EXPECT_TRUE(editor->windowFlags() & Qt::WindowCloseButtonHint); // closing is Cancel

        // The canvas starts as an exact copy of the item's frame in its slot.
        EXPECT_EQ(editor->Picture8->image(), slotFrame(index));
        // Opens at the largest zoom at which the whole frame shows.
        const QSize frame(item(index).width, item(index).height);
        const int zoom = editor->zoom();
        // The 2 pixels taken off the viewport are the canvas border, one on each side.
        EXPECT_EQ(zoom, fitZoom(frame, editor->CanvasView->maximumViewportSize() - QSize(2, 2)));
        EXPECT_GT(zoom, 1);
        EXPECT_EQ(editor->Picture8->size(), frame * zoom + QSize(2, 2));
        EXPECT_EQ(editor->ZoomLevel->text(), QStringLiteral("Zoom %1x").arg(zoom));
        EXPECT_EQ(editor->ActualSize->size(), frame + QSize(2, 2)); // the 1:1 view
        EXPECT_EQ(editor->Label7->text(), "14x");                  // the magnifier's real factor
        EXPECT_EQ(editor->DrawType->text(), "Pencil");
        EXPECT_TRUE(editor->Option2[0]->isChecked());
        EXPECT_FALSE(editor->Command4->isEnabled());
        EXPECT_EQ(editor->Label8->text(), "On");

        // Cell 253 of the grey layout is pure red; in the colour layout that
        // place (row 5) lies below the cells and shows white.
        const QRect cell = greySwatchCells()[253].rect;
        const QRgb shown = editor->PSwatches->image().pixel(cell.center());
        // Masking off the alpha byte compares only the pixel's RGB.
        EXPECT_EQ(shown & 0xFFFFFFu, c.greySwatches ? 0xFF0000u : 0xFFFFFFu);
        EXPECT_EQ(editor->Command12->isEnabled(), !c.greySwatches); // "Blue"
        EXPECT_TRUE(editor->Command10->isEnabled());                // "Red"
        EXPECT_TRUE(editor->Command11->isEnabled());                // "Green"

        EXPECT_EQ(editor->thepicker->isEnabled(), c.pickerEnabled);
        EXPECT_EQ(editor->Picture9->colour(), c.transparent);
        EXPECT_EQ(editor->FrontColor->colour(), CanvasModel::kWhite);
        EXPECT_EQ(editor->BackColor1->colour(), CanvasModel::kWhite);

        // Cancel must re-enable the main window and leave no visible editor, checked in each case
        // before the next one opens.
        editor->Command6->click(); // "Cancel"
        EXPECT_TRUE(m_form->isEnabled());
        dropClosedWindows();
        EXPECT_EQ(openEditor(), nullptr);
    }
}

// The brush size shows for Eraser, Pincel, Line, Rectangle and Circle; the three fill-style
// buttons show only for Rectangle and Circle.
TEST_F(EditorWindowTest, ToolButtonsShowTheirOptions)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    struct Case {
        int tool;
        const char *mode;
        bool brush;
        bool styles;
    };
    const Case cases[] = {
        {0, "Pencil", false, false}, {1, "Eraser", true, false}, {2, "Pincel", true, false},
        {3, "Fill", false, false},   {4, "Pick", false, false},  {5, "Line", true, false},
        {6, "Rectangle", true, true}, {7, "Circle", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        editor->Option2[c.tool]->click();
        EXPECT_EQ(editor->DrawType->text(), c.mode);
        EXPECT_EQ(editor->Slider1->isVisible(), c.brush);
        EXPECT_EQ(editor->Label4->isVisible(), c.brush);
        for (QPushButton *style : {editor->Command8, editor->Command1, editor->Command7})
            EXPECT_EQ(style->isVisible(), c.styles);
    }
    // A style button changes the mode text of the current shape without leaving its tool.
    editor->Command7->click(); // "Border" of the circle
    EXPECT_EQ(editor->DrawType->text(), "Circle Filled Bordered");
    EXPECT_TRUE(editor->Option2[7]->isChecked());
    // Setting the slider alone must change the model's brush size.
    editor->Slider1->setValue(7);
    EXPECT_EQ(editor->model().brushSize(), 7);

    // Label8 works as a toggle: a click turns it Off, shown in orange (255, 128, 0), and another
    // click turns it back On.
    QTest::mouseClick(editor->Label8, Qt::LeftButton);
    EXPECT_EQ(editor->Label8->text(), "Off");
    EXPECT_EQ(editor->Label8->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    QTest::mouseClick(editor->Label8, Qt::LeftButton);
    EXPECT_EQ(editor->Label8->text(), "On");
}

// A red stroke changes only the editor's canvas until Ok copies it into the slot and into the main
// window's frame view.
TEST_F(EditorWindowTest, MouseStrokeReachesTheSlotOnOk)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    const int index = editor->item();
    const QImage before = slotFrame(index);

    // Front colour from the swatches: cell (row 4, column 14) is pure red.
    chooseFront(editor, 14);
    EXPECT_EQ(editor->FrontColor->colour(), rgbValue(255, 0, 0));

    // The stroke passes through only three mouse positions, yet every pixel from x 3 to 20 must
    // turn red, so the editor must join successive points.
    QTest::mousePress(editor->Picture8, Qt::LeftButton, {}, at(editor, 3, 10));
    QTest::mouseMove(editor->Picture8, at(editor, 12, 10));
    QTest::mouseMove(editor->Picture8, at(editor, 20, 10));
    QTest::mouseRelease(editor->Picture8, Qt::LeftButton, {}, at(editor, 20, 10));
    // Command4 is Undo; it becomes enabled only once the press has stored a snapshot.
    EXPECT_TRUE(editor->Command4->isEnabled()); // the press took a snapshot
    for (int x = 3; x <= 20; ++x)
        EXPECT_EQ(editor->Picture8->image().pixel(x, 10) & 0xFFFFFFu, 0xFF0000u) << x;
    EXPECT_EQ(slotFrame(index), before); // nothing written yet

    // The filter is installed only around the Ok click, so only the captions of that commit are
    // recorded.
    ProgressCaptions progress;
    m_app.installEventFilter(&progress);
    const QImage painted = editor->model().canvas().Image();
    editor->Command5->click(); // "Ok"
    m_app.removeEventFilter(&progress);

    EXPECT_EQ(slotFrame(index), painted);
    EXPECT_EQ(m_form->frameView().Image(), painted);
    EXPECT_TRUE(m_form->isEnabled());
    // Ok analyses the palette but, unlike the many-colour case below, does not dither.
    EXPECT_TRUE(progress.captions.contains("Analysing Palette..."));
    EXPECT_FALSE(progress.captions.contains("Dithering..."));
    dropClosedWindows();
    EXPECT_EQ(openEditor(), nullptr);
}

// For each item the whole pattern slot is replaced by manyColours(..., 4000) and shown before
// Edit, so the editor opens on it. Ok is then clicked without any painting.
TEST_F(EditorWindowTest, OkReducesTheWholePatternWhenTheFrameHasTooManyColours)
{
    // Radar Opaque covers its whole pattern; the Knife (640hud) never reduces.
    struct Case {
        int group;
        const char *name;
        bool reduces;
    };
    for (const Case &c : {Case{7, "Radar Opaque", true}, Case{0, "Knife", false}}) {
        SCOPED_TRACE(c.name);
        const int index = select(c.group, QString::fromLatin1(c.name));
        Surface &slot = m_form->hud().patterns[item(index).slot];
        slot.setImage(manyColours(slot.Width(), slot.Height(), 4000));
        m_form->showItem();
        const QImage fullColours = slotFrame(index);

        m_form->Command3->click();
        EditorWindow *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        ProgressCaptions progress;
        m_app.installEventFilter(&progress);
        editor->Command5->click();
        m_app.removeEventFilter(&progress);

        // Only the reducing item shows a Dithering caption and ends with at most 256 colours in
        // the whole slot; the Knife's frame stays exactly as it was.
        EXPECT_EQ(progress.captions.contains("Dithering..."), c.reduces);
        if (c.reduces)
            EXPECT_LE(colourCount(slot.Image()), 256);
        else
            EXPECT_EQ(slotFrame(index), fullColours);
        // The frame view keeps the frame as painted.
        EXPECT_EQ(m_form->frameView().Image(), fullColours);
        EXPECT_TRUE(m_form->isEnabled());
        dropClosedWindows();
    }
}

// Runs the same edit twice, Cancel first and then Ok, each time in a newly opened editor.
TEST_F(EditorWindowTest, PickedTransparentColourIsKeptByOkAndDroppedByCancel)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "Ok" : "Cancel");
        EditorWindow *editor = edit(10, "Player");
        ASSERT_NE(editor, nullptr);
        const int index = editor->item();
        const ColourValue stored = item(index).transparentColour();
        const QImage frame = slotFrame(index);
        // The colour under pixel (16, 16) must differ from the stored transparent colour;
        // otherwise Ok and Cancel would leave the same value.
        const ColourValue under = fromQRgb(frame.pixel(16, 16));
        ASSERT_NE(under, stored);

        // The picker is a checkable button. The click checks it, and the first press on the canvas
        // unchecks it again and sets the transparent colour shown in Picture9.
        QTest::mouseClick(editor->thepicker, Qt::LeftButton);
        EXPECT_TRUE(editor->thepicker->isChecked());
        QTest::mousePress(editor->Picture8, Qt::LeftButton, {}, at(editor, 16, 16));
        EXPECT_FALSE(editor->thepicker->isChecked());
        EXPECT_EQ(editor->Picture9->colour(), under);
        EXPECT_FALSE(editor->Command4->isEnabled()); // a picker press takes no snapshot

        // A stroke in the transparent colour, then the pad pans it with the
        // right button (the pan buttons act on any button's press).
        QTest::mouseRelease(editor->Picture8, Qt::LeftButton, {}, at(editor, 16, 16));
        editor->Option2[1]->click(); // "Eraser"
        QTest::mouseClick(editor->Picture8, Qt::LeftButton, {}, at(editor, 2, 2));
        QTest::mousePress(editor->Command18, Qt::RightButton);
        QTest::mouseRelease(editor->Command18, Qt::RightButton);
        EXPECT_EQ(editor->Picture8->image().pixel(3, 2), toQRgb(under));
        EXPECT_EQ(editor->Picture8->image().pixel(0, 0), toQRgb(under));

        (ok ? editor->Command5 : editor->Command6)->click();
        // Ok stores the picked colour in the item and changes the slot frame; Cancel leaves both
        // as they were.
        EXPECT_EQ(item(index).transparentColour(), ok ? under : stored);
        if (!ok) {
            EXPECT_EQ(slotFrame(index), frame);
        } else {
            EXPECT_NE(slotFrame(index), frame);
        }
        EXPECT_TRUE(m_form->isEnabled());
        dropClosedWindows();
    }
}

// Index -1 clears the item list's selection, so Edit must open no editor and must not disable the
// main window.
TEST_F(EditorWindowTest, EditWithoutASelectedItemOpensNothing)
{
    m_form->Combo2->setCurrentIndex(-1);
    m_form->Command3->click();
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_TRUE(m_form->isEnabled());
}

// Each key must select its tool's button and mode text, and that button's tooltip must name the
// key. Shift with R or C selects the filled variant on the same button.
TEST_F(EditorWindowTest, KeysChooseToolsAndTheirTooltipsSaySo)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *mode;
        int button;
        const char *tip;
    };
    const Case cases[] = {
        {Qt::Key_E, {}, "Eraser", 1, "(E"},
        {Qt::Key_B, {}, "Pincel", 2, "(B"},
        {Qt::Key_F, {}, "Fill", 3, "(F"},
        {Qt::Key_I, {}, "Pick", 4, "(I"},
        {Qt::Key_L, {}, "Line", 5, "(L"},
        {Qt::Key_R, {}, "Rectangle", 6, "(R"},
        {Qt::Key_R, Qt::ShiftModifier, "Rectangle Filled", 6, "Shift+R"},
        {Qt::Key_C, {}, "Circle", 7, "(C"},
        {Qt::Key_C, Qt::ShiftModifier, "Circle Filled", 7, "Shift+C"},
        {Qt::Key_P, {}, "Pencil", 0, "(P"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QTest::keyClick(editor, c.key, c.mods);
        EXPECT_EQ(editor->DrawType->text(), c.mode);
        EXPECT_TRUE(editor->Option2[c.button]->isChecked());
        EXPECT_TRUE(editor->Option2[c.button]->toolTip().contains(c.tip)) << editor->Option2[c.button]->toolTip().toStdString();
    }

    // X swaps the colours; [ and ] change the brush size of a sized tool.
    chooseFront(editor, 14);
    // With red in front and white behind, X must leave red behind and white in front.
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(editor->BackColor1->colour(), rgbValue(255, 0, 0));
    EXPECT_EQ(editor->FrontColor->colour(), CanvasModel::kWhite);
    QTest::keyClick(editor, Qt::Key_B);
    // Two presses of ] must give 3 and one [ then 2, so each press steps the brush size by one.
    QTest::keyClick(editor, Qt::Key_BracketRight);
    QTest::keyClick(editor, Qt::Key_BracketRight);
    EXPECT_EQ(editor->Slider1->value(), 3);
    QTest::keyClick(editor, Qt::Key_BracketLeft);
    EXPECT_EQ(editor->model().brushSize(), 2);
}

// 1 sets 1x, + and = step up, - steps down, and 0 returns to the zoom the editor opened at. Each
// step must resize the canvas to frame × zoom plus the border.
TEST_F(EditorWindowTest, ZoomKeysWheelAndGrid)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    const QSize frame = editor->model().canvas().Image().size();
    const int opened = editor->zoom();
    auto canvasSizeIs = [&](int zoom) {
        EXPECT_EQ(editor->zoom(), zoom);
        EXPECT_EQ(editor->Picture8->size(), frame * zoom + QSize(2, 2));
    };
    QTest::keyClick(editor, Qt::Key_1);
    canvasSizeIs(1);
    QTest::keyClick(editor, Qt::Key_Plus);
    canvasSizeIs(2);
    QTest::keyClick(editor, Qt::Key_Equal);
    canvasSizeIs(3);
    QTest::keyClick(editor, Qt::Key_Minus);
    canvasSizeIs(2);
    QTest::keyClick(editor, Qt::Key_0);
    canvasSizeIs(opened);

    // Ctrl+wheel zooms; a plain wheel does not.
    QWheelEvent up(QPointF(10, 10), editor->Picture8->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // The event carries one notch upward (120 in angleDelta). With Ctrl it must give
    // stepZoom(opened, 1), because 0 has just restored the opening zoom.
    QApplication::sendEvent(editor->Picture8, &up);
    canvasSizeIs(stepZoom(opened, 1));
    QWheelEvent plain(QPointF(10, 10), editor->Picture8->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->Picture8, &plain);
    canvasSizeIs(stepZoom(opened, 1));

    // At 32x the frame is larger than the view: scroll bars appear, and a
    // stroke still lands on the frame pixels under the pointer.
    editor->setZoom(32, QPoint(0, 0));
    canvasSizeIs(32);
    EXPECT_GT(editor->CanvasView->horizontalScrollBar()->maximum(), 0);
    chooseFront(editor, 14);
    QTest::mouseClick(editor->Picture8, Qt::LeftButton, {}, at(editor, 5, 7));
    const QImage &canvas = editor->model().canvas().Image();
    EXPECT_EQ(canvas.pixel(5, 7) & 0xFFFFFFu, 0xFF0000u);
    // The neighbours to the left and below stay unpainted, so the click lands on exactly one
    // pixel.
    EXPECT_NE(canvas.pixel(4, 7) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_NE(canvas.pixel(5, 8) & 0xFFFFFFu, 0xFF0000u);

    // G and the check box toggle the grid together.
    EXPECT_TRUE(editor->Picture8->gridShown());
    // The grid starts shown. G clears both the check box and the canvas grid, and clicking the box
    // shows the grid again.
    QTest::keyClick(editor, Qt::Key_G);
    EXPECT_FALSE(editor->GridCheck->isChecked());
    EXPECT_FALSE(editor->Picture8->gridShown());
    editor->GridCheck->click();
    EXPECT_TRUE(editor->Picture8->gridShown());

    // The window can grow, and the canvas view with it.
    const QSize view = editor->CanvasView->size();
    // Growing the window by (100, 80) must grow the canvas view by exactly as much.
    editor->resize(editor->size() + QSize(100, 80));
    EXPECT_EQ(editor->CanvasView->size(), view + QSize(100, 80));
}

TEST_F(EditorWindowTest, ShiftWithTheMouseKeepsALineAt45Degrees)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    chooseFront(editor, 42); // black
    QTest::keyClick(editor, Qt::Key_L);
    // From (2, 2) towards (12, 9): with Shift the line goes down the
    // diagonal to (12, 12).
    QTest::mousePress(editor->Picture8, Qt::LeftButton, Qt::ShiftModifier, at(editor, 2, 2));
    // The end (12, 9) lies off the diagonal. The loop below requires all eleven pixels (i, i) from
    // 2 to 12 to be black.
    QTest::mouseMove(editor->Picture8, at(editor, 12, 9));
    QTest::mouseRelease(editor->Picture8, Qt::LeftButton, Qt::ShiftModifier, at(editor, 12, 9));
    const QImage &canvas = editor->model().canvas().Image();
    for (int i = 2; i <= 12; ++i)
        EXPECT_EQ(canvas.pixel(i, i) & 0xFFFFFFu, 0u) << i;
}

TEST_F(EditorWindowTest, MiddleDragPansAndAMiddleClickStaysTheToolsClick)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    editor->setZoom(32, QPoint(0, 0));
    QScrollBar *h = editor->CanvasView->horizontalScrollBar();
    QScrollBar *v = editor->CanvasView->verticalScrollBar();
    // Scrolling to the middle leaves room for the pan to move both scroll bars back.
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const QPoint scrolled(h->value(), v->value());
    const QImage before = editor->model().canvas().Image().copy();

    // Pencil: a middle drag would paint the back colour; it pans instead.
    const QPoint start = at(editor, 10, 10);
    QTest::mousePress(editor->Picture8, Qt::MiddleButton, {}, start);
    // The move is built by hand so that it can report the middle button as held during the drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(start + QPoint(40, 30)),
                     editor->Picture8->mapToGlobal(QPointF(start + QPoint(40, 30))), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(editor->Picture8, &drag);
    QTest::mouseRelease(editor->Picture8, Qt::MiddleButton, {}, start + QPoint(40, 30));
    // Dragging by (40, 30) must move both scroll bars back by that amount, while the canvas stays
    // unchanged and no undo snapshot is taken.
    EXPECT_EQ(QPoint(h->value(), v->value()), scrolled - QPoint(40, 30));
    EXPECT_EQ(editor->model().canvas().Image(), before);
    EXPECT_FALSE(editor->Command4->isEnabled());

    // A middle click in "Fill" still fills with the fill colour (black).
    editor->Option2[3]->click();
    // A middle click without movement stays the tool's click, so Fill must still paint pixel (0,
    // 0) black.
    QTest::mouseClick(editor->Picture8, Qt::MiddleButton, {}, at(editor, 0, 0));
    EXPECT_EQ(editor->model().canvas().Image().pixel(0, 0) & 0xFFFFFFu, 0u);
}

TEST_F(EditorWindowTest, UndoRedoButtonsAndKeys)
{
    EditorWindow *editor = edit(10, "Player");
    ASSERT_NE(editor, nullptr);
    const QImage opened = editor->model().canvas().Image().copy();
    // Undo (Command4) and Redo both start disabled, since nothing has been edited yet.
    EXPECT_FALSE(editor->Command4->isEnabled());
    EXPECT_FALSE(editor->Redo->isEnabled());

    chooseFront(editor, 42);
    QTest::mouseClick(editor->Picture8, Qt::LeftButton, {}, at(editor, 4, 4));
    const QImage stroked = editor->model().canvas().Image().copy();
    ASSERT_NE(stroked, opened);
    EXPECT_TRUE(editor->Command4->isEnabled());

    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo. Once a redo leaves nothing more to redo, Redo
    // is disabled again.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->model().canvas().Image(), opened);
    EXPECT_FALSE(editor->Command4->isEnabled());
    EXPECT_TRUE(editor->Redo->isEnabled());
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->model().canvas().Image(), stroked);
    editor->Command4->click();
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->model().canvas().Image(), stroked);
    EXPECT_FALSE(editor->Redo->isEnabled());

    // The colour line counts the pattern as Ok would leave it.
    const CommitColours colours(m_form->hud(), editor->item());
    EXPECT_EQ(editor->ColourCount->text(), CommitColours::text(colours.count(stroked)));
}

TEST_F(EditorWindowTest, EscCancelsAndCtrlEnterIsOk)
{
    // The window's close box is Cancel too.
    for (const char *how : {"Esc", "close box", "Ctrl+Enter"}) {
        SCOPED_TRACE(how);
        // Of the three ways of leaving the window, only Ctrl+Enter may write the filled frame into
        // the slot.
        const bool ok = QByteArray(how) == "Ctrl+Enter";
        EditorWindow *editor = edit(10, "Player");
        ASSERT_NE(editor, nullptr);
        const int index = editor->item();
        const QImage before = slotFrame(index);
        // A red fill at (0, 0) gives a canvas that differs from the slot, so the slot afterwards
        // shows which way the window closed.
        editor->Option2[3]->click(); // "Fill" with the front colour
        chooseFront(editor, 14);
        QTest::mouseClick(editor->Picture8, Qt::LeftButton, {}, at(editor, 0, 0));
        const QImage painted = editor->model().canvas().Image().copy();
        ASSERT_NE(painted, before);

        if (ok)
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        else if (QByteArray(how) == "Esc")
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            editor->close();
        EXPECT_EQ(slotFrame(index), ok ? painted : before);
        EXPECT_TRUE(m_form->isEnabled());
        dropClosedWindows();
        EXPECT_EQ(openEditor(), nullptr);
    }
}

} // namespace
