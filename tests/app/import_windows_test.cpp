// The import windows on the offscreen platform, driven through their
// controls, with the user played by the fakes.

#include "app/fakes.h"
#include "app/main_window.h"
#include "hud/catalogue.h"
#include "hud/reduction_choice.h"
#include "support/pictures.h"
#include "support/widgets.h"
#include "transfer/import_frame_window.h"
#include "transfer/import_pattern_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Each pixel's colour comes from its position: red is x*8, green is y*8 and blue is (x+y)*4, each
// wrapped to 0 to 255. For example, (1, 2) gives (8, 16, 12). Red and green each run through 32
// values, so the picture has more than 256 colours.
QImage manyColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 8) & 0xFF, (y * 8) & 0xFF, ((x + y) * 4) & 0xFF));
    return img;
}

// The verdict labels show their colour through the WindowText role of their palette.
QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

// Each test owns a fresh HudModel, so a pattern changed by one import cannot leak into another
// test. Tests compare it with a separately built model.
class ImportWindows : public ::testing::Test {
protected:
    // Closes any window still open and runs the deferred deletes, so the window goes before m_hud
    // and m_caller are destroyed.
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    QString write(const char *name, const QImage &img, const char *format = "BMP")
    {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // A click on the named file in File1.
    void choose(ImportWindow &w, const char *name)
    {
        // An ASSERT here only leaves this helper, so the test goes on with nothing chosen.
        ASSERT_TRUE(w.openFolder(m_dir.path()));
        const auto found = w.File1->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        // Making the item current stands in for the click. The labels update from this alone.
        w.File1->setCurrentItem(found.first());
    }
    ImportFrameWindow *openFrame(const char *group, const char *item)
    {
        // An unknown group name gives -1, and the EXPECT flags an item that was not found.
        const int index = m_hud.find_item(group_index(group), QString::fromLatin1(item));
        EXPECT_GE(index, 0);
        // The callback only counts calls. expectClosed needs exactly one.
        auto *w = new ImportFrameWindow(m_hud, index, &m_caller, [this] { ++m_refreshed; });
        // Kept as a QPointer, so TearDown and expectClosed can tell whether the window has been
        // deleted.
        m_window = w;
        w->open();
        return w;
    }
    ImportPatternWindow *openPattern(int slot)
    {
        auto *w = new ImportPatternWindow(m_hud, slot, &m_caller, [this] { ++m_refreshed; });
        m_window = w;
        w->open();
        return w;
    }
    // A linear search of the group names that returns -1 when none matches.
    static int group_index(const char *text)
    {
        for (int g = 0; g < kGroupCount; ++g)
            if (group_name(g) == QString::fromLatin1(text))
                return g;
        return -1;
    }
    // The refresh count must be 1 whether the window closed by Cancel or after an import. The
    // PatternImportStaysOpenForTheNext test shows that it stays 0 until the window closes.
    void expectClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_window.isNull());
        EXPECT_TRUE(m_caller.isEnabled());
        EXPECT_EQ(m_refreshed, 1);
    }

    QApplication &m_app = app();
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    HudModel m_hud;
    QWidget m_caller;
    int m_refreshed = 0;
    QPointer<QWidget> m_window;
};

} // namespace

TEST_F(ImportWindows, FrameOpensOnTheItemAndCancelChangesNothing)
{
    // Built before the window opens, so it can show that Cancel left every pattern unchanged.
    const HudModel untouched;
    ImportFrameWindow *w = openFrame("Hud (Weapons)", "Usp");
    EXPECT_EQ(w->windowTitle(), "Import Frame Usp");
    EXPECT_FALSE(m_caller.isEnabled());
    EXPECT_TRUE(w->isEnabled());
    // Each listed control must exist under that object name.
    for (const char *name : {"Drive1", "Dir1", "File1", "Picture1", "Picture2", "Label1", "Label2", "Label3",
                             "Label4", "Label5", "Label6", "Label8", "Label9", "Command1", "Command2"})
        EXPECT_TRUE(w->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(w->Label2->text(), "Bitdepth:");
    EXPECT_EQ(w->Label3->text(), "?");
    EXPECT_EQ(w->Label8->text(), "-> Resize = ?");
    EXPECT_EQ(w->Label9->text(), "-> Dither = ?");
    EXPECT_EQ(w->Command2->text(), "Cancel");
    const HudItem &usp = m_hud.items[w->itemIndex()];
    // The view starts as the Usp rectangle cut from its slot's pattern.
    EXPECT_EQ(w->currentView().Image(), m_hud.patterns[usp.slot].Image().copy(usp.x, usp.y, usp.width, usp.height));

    write("wide.bmp", manyColours(171, 45));
    write("listed.png", filled(4, 4, qRgb(1, 2, 3)), "PNG");
    // This file holds a valid PNG but is named .txt. File1 lists only two files, so the listing
    // goes by file extension.
    write("ignored.txt", filled(4, 4, qRgb(1, 2, 3)), "PNG");
    choose(*w, "wide.bmp");
    EXPECT_EQ(w->File1->count(), 2); // pictures only
    EXPECT_EQ(w->Label3->text(), "171 x 45");
    EXPECT_EQ(w->Label5->text(), "( Wrong Size )");
    // Wrong verdicts are shown in red, and passing ones in (0, 192, 0).
    EXPECT_EQ(textColour(w->Label5), QColor(255, 0, 0));
    EXPECT_EQ(w->Label4->text(), "color");
    EXPECT_EQ(w->Label6->text(), "( Wrong Palette )");
    EXPECT_EQ(w->Label8->text(), "-> Resize = Yes");
    EXPECT_EQ(w->Label9->text(), "-> Dither = Yes");

    w->Command2->click();
    expectClosed();
    // Cancel changed no slot.
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(m_hud.patterns[s].Image(), untouched.patterns[s].Image()) << s;
}

TEST_F(ImportWindows, EscIsCancel)
{
    ImportFrameWindow *w = openFrame("Hud (Weapons)", "Usp");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->File1, &escape); // from a control that leaves Esc alone
    expectClosed();
}

TEST_F(ImportWindows, FrameImportWritesTheSlotAndCloses)
{
    ImportFrameWindow *w = openFrame("Icons", "Player"); // 32 x 32, any 256 colours
    const HudItem item = m_hud.items[w->itemIndex()];
    write("player.bmp", filled(32, 32, qRgb(10, 200, 30)));
    choose(*w, "player.bmp");
    EXPECT_EQ(w->Label5->text(), "( Size Ok )");
    EXPECT_EQ(textColour(w->Label5), QColor(0, 192, 0));
    EXPECT_EQ(w->Label4->text(), "256 color");
    EXPECT_EQ(w->Label6->text(), "( Palette Ok )");
    EXPECT_EQ(textColour(w->Label6), QColor(0, 192, 0));

    w->Command1->click();
    EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList{"Frame Successfully Imported."});
    // A point inside the item now shows the imported colour.
    EXPECT_EQ(m_hud.patterns[item.slot].Point(item.x + 5, item.y + 5), rgbValue(10, 200, 30));
    expectClosed();
}

TEST_F(ImportWindows, UnreadablePictureIsReportedAndTheVerdictsStay)
{
    ImportFrameWindow *w = openFrame("Icons", "Player");
    write("good.bmp", filled(32, 32, qRgb(1, 1, 1)));
    {
        QFile bad(QDir(m_dir.path()).filePath(QStringLiteral("bad.bmp")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // The file begins with "BM" but is not a readable bitmap.
        bad.write("BM this is not a picture");
    }
    choose(*w, "good.bmp");
    // The bad file is reported by name, and the verdicts from good.bmp stay on screen.
    choose(*w, "bad.bmp");
    ASSERT_EQ(m_desktop.dialogs.messages.size(), 1);
    EXPECT_TRUE(m_desktop.dialogs.messages[0].text.contains(QStringLiteral("bad.bmp")));
    EXPECT_EQ(w->Label5->text(), "( Size Ok )");
    EXPECT_EQ(w->Label8->text(), "-> Resize = No");
    EXPECT_TRUE(w->isEnabled());
    // Import waits for a readable picture.
    EXPECT_FALSE(w->Command1->isEnabled());
    choose(*w, "good.bmp");
    EXPECT_TRUE(w->Command1->isEnabled());
    // Import with the bad file current adds only the second refusal message.
    choose(*w, "bad.bmp");
    w->Command1->click();
    EXPECT_EQ(m_desktop.dialogs.messages.size(), 2); // the two refusals, no import
    EXPECT_FALSE(m_desktop.dialogs.messageTexts().contains("Frame Successfully Imported."));
}

TEST_F(ImportWindows, PatternListStopsAtBothEnds)
{
    const HudModel untouched;
    const int hud8 = slot_of_file(QStringLiteral("640hud8.spr"));
    ImportPatternWindow *w = openPattern(hud8);
    EXPECT_EQ(w->windowTitle(), "Import Pattern");
    EXPECT_EQ(w->Label2->text(), "Palette:");
    EXPECT_EQ(w->Command2->text(), "Close");
    EXPECT_EQ(w->Combo1->count(), kSlotCount);
    // The combo follows slot order, so 640hud8.spr sits at index 7.
    EXPECT_EQ(w->Combo1->currentIndex(), 7);
    EXPECT_EQ(w->Combo1->currentText(), "640hud8.spr");
    EXPECT_EQ(w->currentView().size(), m_hud.patterns[hud8].size());
    EXPECT_EQ(w->currentView().Image(), m_hud.patterns[hud8].Image());

    // A pointer-to-member lets one table drive both the "<" and ">" buttons.
    struct Row { int start; QPushButton *ImportPatternWindow::*button; int expected; };
    // At either end the button leaves the index where it is. From 7 it moves one step each way.
    const Row rows[] = {
        {0, &ImportPatternWindow::Command3, 0},   // "<" at "640hud1.spr"
        {29, &ImportPatternWindow::Command4, 29}, // ">" at "voiceicon.spr"
        {7, &ImportPatternWindow::Command3, 6},
        {7, &ImportPatternWindow::Command4, 8},
    };
    for (const Row &r : rows) {
        w->Combo1->setCurrentIndex(r.start);
        (w->*r.button)->click();
        EXPECT_EQ(w->Combo1->currentIndex(), r.expected) << r.start;
        // The view follows the combo to the new slot's pattern.
        EXPECT_EQ(w->currentView().Image(), m_hud.patterns[r.expected].Image()) << r.start;
    }
    EXPECT_EQ(w->Combo1->itemText(0), "640hud1.spr");
    EXPECT_EQ(w->Combo1->itemText(29), "voiceicon.spr");

    w->Command2->click();
    expectClosed();
    for (int s = 0; s < kSlotCount; ++s)
        EXPECT_EQ(m_hud.patterns[s].Image(), untouched.patterns[s].Image()) << s;
}

TEST_F(ImportWindows, PatternChangeReanalysesTheSelectedFile)
{
    const int radar = slot_of_file(QStringLiteral("radar640.spr"));
    const int hud1 = slot_of_file(QStringLiteral("640hud1.spr"));
    ImportPatternWindow *w = openPattern(radar);
    const QSize radarSize = m_hud.patterns[radar].size();
    write("radar.bmp", filled(radarSize.width(), radarSize.height(), qRgb(0, 0, 255)));
    choose(*w, "radar.bmp");
    EXPECT_EQ(w->Label5->text(), "( Size Ok )");
    EXPECT_EQ(w->Label4->text(), "256 color");
    // A single-colour picture of the radar's size needs no resize and no dither.
    EXPECT_EQ(w->Label9->text(), "-> Dither = No");

    // Changing the slot analyses the same file again against the new pattern.
    w->Combo1->setCurrentIndex(hud1);
    EXPECT_EQ(w->currentView().size(), m_hud.patterns[hud1].size());
    EXPECT_EQ(w->Label5->text(), "( Wrong Size )");
    EXPECT_EQ(w->Label4->text(), "color"); // now the grey, red and green test
    EXPECT_EQ(w->Label9->text(), "-> Dither = Yes");
}

TEST_F(ImportWindows, PatternImportStaysOpenForTheNext)
{
    const int voice = slot_of_file(QStringLiteral("voiceicon.spr"));
    ImportPatternWindow *w = openPattern(voice);
    write("small.bmp", filled(8, 8, qRgb(200, 100, 50)));
    choose(*w, "small.bmp");
    // The 8 x 8 picture does not match the pattern's size, so it must be resized.
    EXPECT_EQ(w->Label8->text(), "-> Resize = Yes");

    w->Command1->click();
    EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList{"Pattern Successfully Imported."});
    EXPECT_EQ(w->Label8->text(), "-> Resize = Done.");
    // The whole pattern ends up as the one colour, stretched to the pattern's size.
    EXPECT_EQ(m_hud.patterns[voice].Image(), filled(m_hud.patterns[voice].Width(), m_hud.patterns[voice].Height(),
                                                  qRgb(200, 100, 50)));
    EXPECT_EQ(w->currentView().Image(), m_hud.patterns[voice].Image());
    // The pattern window stays open after an import. The caller stays disabled and the refresh
    // waits until the window closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_window.isNull());
    EXPECT_FALSE(m_caller.isEnabled());
    EXPECT_EQ(m_refreshed, 0);

    w->Command2->click();
    expectClosed();
}

TEST_F(ImportWindows, MainWindowButtonsOpenTheImportWindows)
{
    MainWindow form(Settings(m_dir.filePath(QStringLiteral("program")), m_dir.filePath(QStringLiteral("user"))));
    const int row = form.Combo2->findText(QStringLiteral("Usp")); // group 0, 640hud1.spr
    ASSERT_GE(row, 0);
    form.Combo2->setCurrentIndex(row);
    emit form.Combo2->activated(row);
    // Read from the main window's own model, not from m_hud.
    const HudItem usp = form.hud().items[form.selectedItem()];

    form.Command4->click(); // "Import"
    ImportFrameWindow *frameWindow = openWindow<ImportFrameWindow>();
    ASSERT_NE(frameWindow, nullptr);
    EXPECT_EQ(frameWindow->windowTitle(), "Import Frame Usp");
    EXPECT_FALSE(form.isEnabled());
    // Made at Usp's exact size, so the import needs no resize.
    write("grey.bmp", filled(usp.width, usp.height, qRgb(77, 77, 77)));
    choose(*frameWindow, "grey.bmp");
    frameWindow->Command1->click(); // "Import"
    // A successful frame import closes the window and re-enables the main window.
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.hud().patterns[usp.slot].Point(usp.x, usp.y), rgbValue(77, 77, 77));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openWindow<ImportFrameWindow>(), nullptr);

    form.Command6->click(); // "Import Pattern"
    ImportPatternWindow *patternWindow = openWindow<ImportPatternWindow>();
    ASSERT_NE(patternWindow, nullptr);
    // The pattern window opens on the slot of the selected item.
    EXPECT_EQ(patternWindow->chosenSlot(), usp.slot);
    EXPECT_FALSE(form.isEnabled());
    patternWindow->Command2->click(); // "Close"
    EXPECT_TRUE(form.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The reduction chosen in the window is the one "Import" uses, and the
// next window starts from it.
TEST_F(ImportWindows, ReductionChoiceReachesTheImportAndIsRemembered)
{
    QStandardPaths::setTestModeEnabled(true); // the choice goes to a test folder, not the user's
    // Removing a saved choice makes the window start from the default, Best.
    QFile::remove(QDir(userConfigFolder()).filePath(QStringLiteral("reduction.conf")));
    ImportPatternWindow *w = openPattern(slot_of_file(QStringLiteral("radar640.spr")));
    auto *method = w->findChild<QComboBox *>(QStringLiteral("ReductionMethod"));
    auto *strength = w->findChild<QSpinBox *>(QStringLiteral("DitherStrength"));
    ASSERT_TRUE(method && strength);
    EXPECT_EQ(w->pictureImport().reduction().method, ReductionMethod::Best);
    // The spin box shows the strength as a percentage, so 30 becomes a dither of 0.3.
    EXPECT_EQ(strength->value(), static_cast<int>(kDefaultDitherStrength * 100));
    strength->setValue(30);
    method->setCurrentIndex(method->findText(QStringLiteral("Fast")));
    EXPECT_EQ(w->pictureImport().reduction().method, ReductionMethod::Fast);
    EXPECT_FLOAT_EQ(w->pictureImport().reduction().dither, 0.3f);
    EXPECT_FALSE(strength->isEnabled()); // Fast has no strength
    w->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A frame window, not another pattern window, reads back the choice saved by the pattern
    // window.
    ImportFrameWindow *again = openFrame("Icons", "Player");
    EXPECT_EQ(again->pictureImport().reduction().method, ReductionMethod::Fast);
    EXPECT_FLOAT_EQ(again->pictureImport().reduction().dither, 0.3f);
    // The saved choice is removed and test mode is turned off, so later tests start from the
    // defaults.
    QFile::remove(QDir(userConfigFolder()).filePath(QStringLiteral("reduction.conf")));
    QStandardPaths::setTestModeEnabled(false);
}
