// The export windows and the folder chooser on the offscreen platform,
// driven through their controls, with the user played by the fakes.

#include "app/fakes.h"
#include "app/main_window.h"
#include "hud/catalogue.h"
#include "support/files.h"
#include "support/widgets.h"
#include "transfer/export_pattern_window.h"
#include "transfer/export_frame_window.h"
#include "transfer/folder_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Built once, on the first call, as a function-local static, and shared by every test in this
// file. It is const, so the export windows here can only read it. The import tests instead give
// each test its own model.
const HudModel &hud()
{
    static const HudModel model;
    return model;
}

// Each test gets a fresh temporary folder, a shown caller window that the export windows disable
// while they are up, and one ExportFolders that carries remembered folders from one window to the
// next within the test.
class ExportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path in the tests is built from m_dir, so the test stops here if the folder could
        // not be made.
        ASSERT_TRUE(m_dir.isValid());
        // FakeDialogs records a message's window as the objectName of its parent's top-level
        // window, so anything shown under the caller is recorded as "Caller".
        m_caller.setObjectName("Caller");
        // Shown so that the caller is a live top-level window whose enabled state the tests can
        // check while an export window is open.
        m_caller.show();
    }
    void TearDown() override
    {
        // A test that stops early can leave a window open. This closes every other top-level
        // window that deletes itself on close, so none of them reaches the next test. The caller
        // is left for the fixture to destroy.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &m_caller && w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        // Tests rely on this call, after a close, to delete the closed windows (a QPointer to one
        // reads null afterwards). Here it removes them before the caller and the folders are
        // destroyed.
        dropClosedWindows();
    }

    // Looks the named item up in group 0 and opens the pattern window on it. The window is created
    // with new and is deleted only after it has been closed and dropClosedWindows has run.
    ExportPatternWindow *openPatternWindow(const QString &group0Item = "Knife")
    {
        // m_folders is passed in so that a folder chosen in one window is what the next window
        // starts from.
        auto *window = new ExportPatternWindow(hud(), hud().find_item(0, group0Item), &m_caller, m_folders);
        window->open();
        return window;
    }
    // Draws the Knife item into a Surface and hands its picture and name to the frame window. For
    // Knife this gives the 170 x 45 picture checked in FramePcxOfKnifeAskedNoThenYes.
    ExportFrameWindow *openFrameWindow()
    {
        const int knife = hud().find_item(0, "Knife");
        Surface frame;
        hud().draw_item(knife, frame, -1, -1);
        auto *window = new ExportFrameWindow(frame.Image(), hud().items[knife].name, &m_caller, m_folders);
        window->open();
        return window;
    }

    // Members are built in declaration order, so this member must stay above m_caller, the first
    // widget.
    QApplication &m_app = app(); // before any widget
    // Declared before the caller, so the fake dialogs are installed before any window can show
    // one. Members are destroyed in reverse order, so the fakes are uninstalled only after the
    // caller is gone.
    FakeDesktop m_desktop;
    // QTemporaryDir deletes the folder and everything the exports wrote into it when the fixture
    // is destroyed.
    QTemporaryDir m_dir;
    QWidget m_caller;
    // A folder picked with the chooser's Ok is stored here (pattern or frame), and the next window
    // of that kind reads it back into Text1.
    ExportFolders m_folders;
};

} // namespace

TEST_F(ExportWindows, PatternWindowOpensOnTheCurrentItemsPattern)
{
    // A QPointer, so the end of the test can check that the window was really deleted.
    QPointer<ExportPatternWindow> window = openPatternWindow("Knife"); // 640hud10.spr, slot 9
    EXPECT_EQ(window->windowTitle(), "Export Pattern");
    // The caller stays disabled for as long as the window is open.
    EXPECT_FALSE(m_caller.isEnabled());
    // The list follows slot order: row 0 is 640hud1.spr and row 29 is voiceicon.spr.
    ASSERT_EQ(window->List1->count(), kSlotCount);
    EXPECT_EQ(window->List1->item(0)->text(), "640hud1.spr");
    EXPECT_EQ(window->List1->item(29)->text(), "voiceicon.spr");
    // The window preselects only the slot of the item it was opened on. For Knife that is row 9,
    // and selectedSlots() returns just {9}.
    EXPECT_EQ(window->List1->currentRow(), 9);
    EXPECT_EQ(window->selectedSlots(), QList<int>({9}));
    // Converting to RGB32 keeps the comparison from depending on the pixel format of the preview's
    // pixmap.
    EXPECT_EQ(window->Picture1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              hud().patterns[9].Image());
    // Text1 starts empty because nothing is remembered in m_folders.pattern yet.
    EXPECT_TRUE(window->Text1->text().isEmpty());
    EXPECT_TRUE(window->Option3[1]->isChecked()); // "Ask"
    EXPECT_FALSE(window->Check1->isChecked());

    // Clicking another entry previews that pattern.
    window->List1->setCurrentRow(24);
    EXPECT_EQ(window->Picture1->pixmap().size(), QSize(32, 32));

    // Command3 closes the window and re-enables the caller, and the deferred delete then clears
    // the QPointer.
    window->Command3->click();
    EXPECT_TRUE(m_caller.isEnabled());
    dropClosedWindows();
    EXPECT_TRUE(window.isNull());
}

TEST_F(ExportWindows, FormatChoiceShowsBitDepthOrCompress)
{
    ExportPatternWindow *window = openPatternWindow();
    FormatControls &f = window->formats;
    // Both hidden and enabled are checked. A box that is shown but greyed out does not count as
    // offered.
    auto compressOffered = [&] { return !f.Check3->isHidden() && f.Check3->isEnabled(); };

    // Bmp (Option1[0]) is the default, showing the bit-depth group with Option2[1] checked and no
    // Compress box.
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_FALSE(f.BitDepth->isHidden());
    EXPECT_TRUE(f.Option2[0]->isEnabled()); // 8 bits keeping the sheet's palette
    EXPECT_TRUE(f.Option2[1]->isChecked());
    EXPECT_FALSE(compressOffered());

    // Picking Pcx swaps the bit-depth group for the Compress box.
    f.Option1[2]->click(); // Pcx
    EXPECT_TRUE(f.BitDepth->isHidden());
    EXPECT_TRUE(compressOffered());
    f.Check3->setChecked(true);
    // format() and compress() are read from the controls, so they follow the clicks above.
    EXPECT_EQ(f.format(), ExportFormat::Pcx);
    EXPECT_TRUE(f.compress());

    // Compress was checked under Pcx but comes back unchecked after the switch to Tga.
    f.Option1[1]->click(); // Tga: Compress offered again, unchecked
    EXPECT_TRUE(compressOffered());
    EXPECT_FALSE(f.Check3->isChecked());

    // Checked again before switching to Bmp. This shows that compress() is false for Bmp even
    // though the box was last left checked.
    f.Check3->setChecked(true);
    f.Option1[0]->click(); // Bmp
    EXPECT_FALSE(f.BitDepth->isHidden());
    // The bit-depth choice made before Pcx and Tga is still there when Bmp returns.
    EXPECT_TRUE(f.Option2[1]->isChecked());
    EXPECT_FALSE(compressOffered());
    EXPECT_FALSE(f.compress());
}

TEST_F(ExportWindows, RefusedExportsAndTheFolderChooser)
{
    // Each case gives the text typed into Text1, whether the preselected row stays selected, the
    // one message expected, and whether the folder chooser opens after that message.
    struct Case {
        QString text;
        bool select;
        QString message;
        bool chooserOpens;
    };
    // The two folder refusals open the chooser. The third case has a valid folder but no pattern
    // selected, so only its message is shown.
    const Case cases[] = {
        {"", true, "Select Output Folder First !", true},
        {m_dir.filePath("missing"), true, "Output Folder Doesn't Exist !", true},
        {m_dir.path(), false, "Select Pattern/s To Export !", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // FakeDialogs keeps appending, so the messages are cleared on each pass and the check sees
        // only this case's message.
        m_desktop.dialogs.messages.clear();
        ExportPatternWindow *window = openPatternWindow();
        window->Text1->setText(c.text);
        if (!c.select)
            window->List1->clearSelection();
        window->Command2->click();
        EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList({c.message}));
        EXPECT_EQ(window->folderChooser() != nullptr, c.chooserOpens);
        if (FolderChooser *chooser = window->folderChooser()) {
            EXPECT_EQ(chooser->windowTitle(), "Select Output Folder");
            // The pattern window's chooser carries "0" in its hidden Label1, while the frame
            // window's chooser carries "1".
            EXPECT_EQ(chooser->Label1->text(), "0");
            EXPECT_TRUE(chooser->Label1->isHidden());
            // While the chooser is up the export window is disabled. Cancel re-enables it and
            // leaves whatever was typed in Text1.
            EXPECT_FALSE(window->isEnabled());
            chooser->Command2->click(); // Cancel
            EXPECT_TRUE(window->isEnabled());
            EXPECT_EQ(window->Text1->text(), c.text);
        }
        // None of the refused exports wrote anything into the temporary folder.
        EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
        window->close();
        dropClosedWindows();
    }
    // Neither a refusal nor a Cancel stores a pattern folder.
    EXPECT_TRUE(m_folders.pattern.isEmpty());
}

TEST_F(ExportWindows, ChosenPatternFolderIsRememberedWhileItExists)
{
    const QString folder = m_dir.filePath("chosen");
    // The chooser is given a folder that really exists, because a missing folder is dropped when
    // the next window opens.
    ASSERT_TRUE(QDir().mkpath(folder));

    ExportPatternWindow *window = openPatternWindow();
    // The "..." button opens the chooser directly, without a refusal message first.
    window->Command1->click(); // "..."
    FolderChooser *chooser = window->folderChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->setPath(folder);
    chooser->Command1->click(); // Ok
    // Comparing QDir values keeps differences in how the path is written, such as separators, from
    // failing the check.
    EXPECT_EQ(QDir(window->Text1->text()), QDir(folder));
    EXPECT_EQ(QDir(m_folders.pattern), QDir(folder));
    EXPECT_TRUE(window->isEnabled());
    window->close();
    dropClosedWindows();

    // The new window reads m_folders.pattern into Text1.
    window = openPatternWindow();
    EXPECT_EQ(QDir(window->Text1->text()), QDir(folder));
    // The chooser opens on the folder in Text1.
    window->Command1->click();
    EXPECT_EQ(QDir(window->folderChooser()->path()), QDir(folder));
    window->close();
    dropClosedWindows();

    // Once the folder is removed, the next window leaves Text1 empty even though m_folders.pattern
    // still holds the path.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    window = openPatternWindow();
    EXPECT_TRUE(window->Text1->text().isEmpty());
}

TEST_F(ExportWindows, PatternExportAsksAndEndsWithItsMessage)
{
    // An existing 640hud10.bmp makes the export ask before writing it. 640hud1.bmp does not exist,
    // so no question is asked for it.
    writeFile(m_dir.filePath("640hud10.bmp"), "old");
    ExportPatternWindow *window = openPatternWindow("Knife");
    window->Text1->setText(m_dir.path());
    // Row 0 is added to the preselected row 9, so two slots are exported.
    window->List1->item(0)->setSelected(true); // 640hud1.spr and 640hud10.spr
    // The single queued answer is No, for 640hud10.bmp. An empty queue would also answer No.
    m_desktop.dialogs.answers.enqueue(false);
    window->Command2->click();

    // Only the file that already existed was asked about.
    EXPECT_EQ(m_desktop.dialogs.questions, QStringList({"Overwrite 640hud10.bmp ?"}));
    // The declined file keeps its old content, while 640hud1.bmp is written as a full 256 x 256
    // picture.
    EXPECT_EQ(readFile(m_dir.filePath("640hud10.bmp")), "old");
    EXPECT_EQ(QImage(m_dir.filePath("640hud1.bmp")).size(), QSize(256, 256));
    EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList({"Pattern/s Successfully Exported !"}));
    // Unlike the frame window, the pattern window stays open after success and the caller stays
    // disabled.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(m_caller.isEnabled());

    // Split into frames, with a folder standing where one picture goes: the
    // failure is reported with its path instead of the success message.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("640hud10/Knife.bmp")));
    m_desktop.dialogs.messages.clear();
    // Check1 makes each pattern be written as separate pictures in a folder named after its sheet,
    // such as 640hud10/Deagle.bmp.
    window->Check1->setChecked(true);
    // Option3[2] replaces the default Ask (Option3[1]), so the existing entry is not skipped by a
    // question.
    window->Option3[2]->click(); // Overwrite
    window->Command2->click();
    // There is exactly one message, and it is the failure, not the success text.
    ASSERT_EQ(m_desktop.dialogs.messages.size(), 1);
    const QString text = m_desktop.dialogs.messages[0].text;
    EXPECT_NE(text, "Pattern/s Successfully Exported !");
    // The expected path is joined with QDir::separator() so that it matches the native separators
    // in the message.
    EXPECT_TRUE(text.contains(QDir(m_dir.path()).filePath("640hud10") + QDir::separator() + "Knife.bmp"))
        << text.toStdString();
    // One failed picture does not stop the others: frames in both 640hud10 and 640hud1 are still
    // written.
    EXPECT_TRUE(QFileInfo(m_dir.filePath("640hud10/Deagle.bmp")).isFile());
    EXPECT_TRUE(QFileInfo(m_dir.filePath("640hud1/Glock18.bmp")).isFile());
}

TEST_F(ExportWindows, FrameWindowFolderMessagesAndChooser)
{
    struct Case {
        QString text;
        QString message;
    };
    // In the frame window both folder refusals open the chooser. There is no selection case here.
    for (const Case &c : {Case{"", "Select Output Folder First !"},
                          Case{m_dir.filePath("missing"), "Output Folder Doesn't Exist !"}}) {
        SCOPED_TRACE(c.message.toStdString());
        m_desktop.dialogs.messages.clear();
        QPointer<ExportFrameWindow> window = openFrameWindow();
        window->Text1->setText(c.text);
        window->Command2->click();
        EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList({c.message}));
        FolderChooser *chooser = window->folderChooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->Label1->text(), "1");
        EXPECT_FALSE(window->isEnabled());
        // Ok copies the folder into Text1 and stores it in m_folders.frame.
        chooser->setPath(m_dir.path());
        chooser->Command1->click(); // Ok
        EXPECT_EQ(QDir(window->Text1->text()), QDir(m_dir.path()));
        EXPECT_EQ(QDir(m_folders.frame), QDir(m_dir.path()));
        EXPECT_TRUE(window->isEnabled());
        // After the chooser the window stays open, so the user can export again.
        EXPECT_TRUE(window->isVisible());
        window->close();
        dropClosedWindows();
    }
    // Choosing a frame folder never touches the remembered pattern folder.
    EXPECT_TRUE(m_folders.pattern.isEmpty());

    // A folder only typed into Text1 is not remembered.
    const QString typed = m_dir.filePath("typed");
    ASSERT_TRUE(QDir().mkpath(typed));
    ExportFrameWindow *window = openFrameWindow();
    // The new window starts on the folder remembered from the loop above.
    EXPECT_EQ(QDir(window->Text1->text()), QDir(m_dir.path()));
    window->Text1->setText(typed);
    // The export succeeds into the typed folder, and the deferred delete then removes the closed
    // window.
    window->Command2->click();
    dropClosedWindows();
    EXPECT_TRUE(QFileInfo(typed + "/Knife.bmp").isFile());
    // Only a folder chosen with the chooser's Ok is stored, so m_folders.frame keeps m_dir.
    EXPECT_EQ(QDir(m_folders.frame), QDir(m_dir.path()));
}

TEST_F(ExportWindows, FramePcxOfKnifeAskedNoThenYes)
{
    const QString path = m_dir.filePath("Knife.pcx");
    QPointer<ExportFrameWindow> window = openFrameWindow();
    EXPECT_EQ(window->windowTitle(), "Export Frame Knife");
    EXPECT_EQ(window->Label2->text(), "Knife");
    EXPECT_TRUE(window->Label2->isHidden());
    // The picture area is sized to the Knife frame, 170 x 45.
    EXPECT_EQ(window->Picture1->size(), QSize(170, 45));
    EXPECT_FALSE(m_caller.isEnabled());

    window->Text1->setText(m_dir.path());
    window->formats.Option1[2]->click(); // Pcx
    window->Command2->click();
    // Knife.pcx did not exist yet, so no overwrite question was asked.
    EXPECT_TRUE(m_desktop.dialogs.questions.isEmpty());
    EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList({"Frame Exported Successfully !"}));
    // A successful frame export closes the window and re-enables the caller.
    EXPECT_TRUE(m_caller.isEnabled());
    dropClosedWindows();
    EXPECT_TRUE(window.isNull());

    // A PCX of the item's size: x and y run from 1 to the width and height.
    const QByteArray pcx = readFile(path);
    // The file is PCX (byte 0 is 10), with a 128-byte header ahead of the data. Bytes 8 to 11 hold
    // the end coordinates as little-endian 16-bit values. For example, bytes 8 and 9 are 0xAA and
    // 0x00, which gives 170.
    ASSERT_GT(pcx.size(), 128);
    EXPECT_EQ(quint8(pcx[0]), 10);
    EXPECT_EQ(quint8(pcx[8]) | quint8(pcx[9]) << 8, 170);
    EXPECT_EQ(quint8(pcx[10]) | quint8(pcx[11]) << 8, 45);
    // The file is overwritten with text, so the next check can show that a No leaves it alone.
    writeFile(path, "older");

    m_desktop.dialogs.messages.clear();
    window = openFrameWindow();
    window->Text1->setText(m_dir.path());
    window->formats.Option1[2]->click();
    // Two answers are queued: No for this click and Yes for the next one.
    m_desktop.dialogs.answers << false << true;
    window->Command2->click(); // No: nothing written, the window stays
    EXPECT_EQ(m_desktop.dialogs.questions, QStringList({"Overwrite Knife.pcx ?"}));
    EXPECT_EQ(readFile(path), "older");
    // A declined overwrite shows no message and keeps the window open.
    EXPECT_TRUE(m_desktop.dialogs.messages.isEmpty());
    dropClosedWindows();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(m_caller.isEnabled());

    window->Command2->click(); // Yes: replaced, and the window closes
    // One question is asked for each click, so two in all.
    EXPECT_EQ(m_desktop.dialogs.questions.size(), 2);
    // The first byte is the PCX marker 10 again, which shows the text file was replaced.
    EXPECT_EQ(readFile(path).left(1), QByteArray(1, 10));
    EXPECT_EQ(m_desktop.dialogs.messageTexts(), QStringList({"Frame Exported Successfully !"}));
    dropClosedWindows();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(m_caller.isEnabled());
}

TEST_F(ExportWindows, FrameWriteFailureKeepsTheWindowOpen)
{
    // A folder named Knife.tga stands where the picture should go, so writing it must fail.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Knife.tga")));
    QPointer<ExportFrameWindow> window = openFrameWindow();
    window->Text1->setText(m_dir.path());
    window->formats.Option1[1]->click(); // Tga
    // A Yes is queued in case an overwrite question is asked, so the write is still attempted.
    m_desktop.dialogs.answers << true;
    window->Command2->click();
    ASSERT_EQ(m_desktop.dialogs.messages.size(), 1);
    // The failure message names the path that could not be written.
    EXPECT_TRUE(m_desktop.dialogs.messages[0].text.contains(QDir(m_dir.path()).filePath("Knife.tga")));
    dropClosedWindows();
    // On failure the window stays open.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ExportWindows, MainWindowButtonsOpenTheExportWindows)
{
    // Both settings folders are inside the temporary folder, so the main window touches no real
    // settings.
    MainWindow form(Settings(m_dir.filePath("program"), m_dir.filePath("user")));
    const int row = form.Combo2->findText("Knife"); // group 0: the weapon picture of 640hud10.spr
    ASSERT_GE(row, 0);
    form.Combo2->setCurrentIndex(row);
    // setCurrentIndex does not emit activated, because Qt emits it only for a user's choice, so it
    // is emitted here by hand.
    emit form.Combo2->activated(row);

    form.Command7->click(); // "Export"
    ExportFrameWindow *frameWindow = openWindow<ExportFrameWindow>();
    ASSERT_NE(frameWindow, nullptr);
    EXPECT_EQ(frameWindow->windowTitle(), "Export Frame Knife");
    // The frame is the 170 x 45 region at x 0, y 135 of pattern 9.
    EXPECT_EQ(frameWindow->frame(), hud().patterns[9].Image().copy(0, 135, 170, 45));
    EXPECT_FALSE(form.isEnabled());
    frameWindow->Command3->click(); // "Cancel"
    EXPECT_TRUE(form.isEnabled());
    dropClosedWindows();

    form.Command5->click(); // "Export Pattern"
    ExportPatternWindow *patternWindow = openWindow<ExportPatternWindow>();
    ASSERT_NE(patternWindow, nullptr);
    EXPECT_EQ(patternWindow->selectedSlots(), QList<int>({9}));
    EXPECT_FALSE(form.isEnabled());
    patternWindow->Command3->click(); // "Close"
    EXPECT_TRUE(form.isEnabled());
    dropClosedWindows();
}

TEST_F(ExportWindows, EscIsCancelOrClose)
{
    MainWindow form(Settings(m_dir.filePath("program"), m_dir.filePath("user")));
    // One key event is reused for both windows. sendEvent delivers it synchronously, so the check
    // can follow straight after it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    form.Command7->click(); // "Export"
    ExportFrameWindow *frameWindow = openWindow<ExportFrameWindow>();
    ASSERT_NE(frameWindow, nullptr);
    QApplication::sendEvent(frameWindow, &escape);
    // The caller is re-enabled, which shows that Esc closed the frame window as its Cancel button
    // does.
    EXPECT_TRUE(form.isEnabled());
    dropClosedWindows();

    form.Command5->click(); // "Export Pattern"
    ExportPatternWindow *patternWindow = openWindow<ExportPatternWindow>();
    ASSERT_NE(patternWindow, nullptr);
    QApplication::sendEvent(patternWindow, &escape);
    EXPECT_TRUE(form.isEnabled());
    dropClosedWindows();
}
