// Pictures in and out through the windows: the import browser (picture
// types, path field, hidden folders, remembered folder, dropped files), the
// see-through choice, the export format controls, and "Load Zip".

#include "app/fakes.h"
#include "app/main_window.h"
#include "hud/archive.h"
#include "hud/hud_io.h"
#include "hud/places.h"
#include "support/game_folder.h"
#include "support/widgets.h"
#include "support/zips.h"
#include "transfer/export_controls.h"
#include "transfer/export_pattern_window.h"
#include "transfer/import_frame_window.h"
#include "transfer/import_pattern_window.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Drops `path` (a local file) on `target` at its centre.
bool dropFile(QWidget *target, const QString &path)
{
    // The drag-enter is sent first and the drop only if the enter was accepted, so a widget that
    // refuses the file type makes this return false without ever seeing a drop.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at = QRectF(target->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Only a press is sent, with no release. The global position is mapped from the widget-local
// point, so a handler reading either coordinate sees the same spot.
void clickAt(QWidget *widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Texts come back in list order, so comparing against a QStringList checks the order as well as
// the entries.
QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Each test gets a fresh temporary folder, a default HudModel and a parent widget that every
// window under test is opened against.
class PictureTransferWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true); // places.ini under the test's own config folder
        // Removing places.ini here and again in TearDown keeps a folder or zip remembered by one
        // test from reaching the next.
        QFile::remove(places_path(user_places_dir()));
    }
    void TearDown() override
    {
        // m_caller is skipped because it is a fixture member and is destroyed with the fixture;
        // every other visible window is closed before dropClosedWindows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &m_caller)
                w->close();
        dropClosedWindows();
        QFile::remove(places_path(user_places_dir()));
    }
    // A failed save is reported as a test failure, but the path is still returned so the test can
    // go on.
    QString write(const QString &name, const QImage &img, const char *format)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(img.save(path, format)) << name.toStdString();
        return path;
    }
    // The item index comes from find_item with 10 as its first argument and the item's name; the
    // window is opened at once with a do-nothing callback.
    ImportFrameWindow *openFrame(const char *item)
    {
        const int index = m_hud.find_item(10, QString::fromLatin1(item));
        auto *w = new ImportFrameWindow(m_hud, index, &m_caller, [] {});
        w->open();
        return w;
    }

    // Members are initialised in declaration order, so app() runs before m_caller, which needs an
    // existing QApplication to be built.
    QApplication &m_app = app();
    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    HudModel m_hud;
    QWidget m_caller;
};

} // namespace

TEST_F(PictureTransferWindows, BrowserListsPicturesFindsHiddenFoldersAndRemembersWhereItWas)
{
    const QImage img(8, 8, QImage::Format_RGB32);
    // The files are empty, so the listing can only go by extension. The upper-case b.BMP must be
    // listed, while .txt and .spr must not.
    for (const char *name : {"a.png", "b.BMP", "c.jpg", "d.jpeg", "e.gif", "f.tga", "notes.txt", "g.spr"})
        QFile(m_dir.filePath(name)).open(QIODevice::WriteOnly);
    QDir(m_dir.path()).mkdir(".steam");

    ImportFrameWindow *w = openFrame("Player");
    ASSERT_TRUE(w->openFolder(m_dir.path()));
    // The expected list is in alphabetical order and holds six of the eight files.
    EXPECT_EQ(listed(w->File1), QStringList({"a.png", "b.BMP", "c.jpg", "d.jpeg", "e.gif", "f.tga"}));
    // Canonical paths are compared because the temporary folder may be reached through a symlink.
    EXPECT_EQ(QDir::fromNativeSeparators(w->Text1->text()), QDir(m_dir.path()).canonicalPath());

    // Hidden folders appear on request; a typed path opens that folder.
    auto folderNames = [w] {
        QStringList names;
        for (QTreeWidgetItemIterator it(w->Dir1); *it; ++it)
            names << (*it)->text(0);
        return names;
    };
    // Check1 switches hidden folders on; the folder tree is rebuilt, so the same lambda sees
    // .steam only after the check.
    EXPECT_FALSE(folderNames().contains(".steam"));
    w->Check1->setChecked(true);
    EXPECT_TRUE(folderNames().contains(".steam"));
    w->Text1->setText(m_dir.filePath(".steam"));
    // The signal is emitted directly because setText alone does not open the typed folder.
    emit w->Text1->returnPressed();
    EXPECT_EQ(w->Dir1->path(), QDir(m_dir.filePath(".steam")).canonicalPath());
    w->Text1->setText(m_dir.filePath("nowhere"));
    emit w->Text1->returnPressed();
    // The fake desktop records message boxes rather than showing them, so the text of the last one
    // can be checked.
    EXPECT_TRUE(m_desktop.dialogs.messageTexts().last().endsWith("no folder that can be opened"));

    // The next import window starts in the folder this one was left in.
    w->close();
    dropClosedWindows();
    ImportPatternWindow *next = new ImportPatternWindow(m_hud, 0, &m_caller, [] {});
    next->open();
    EXPECT_EQ(next->Dir1->path(), QDir(m_dir.filePath(".steam")).canonicalPath());
}

TEST_F(PictureTransferWindows, SeeThroughFromAlphaFromAClickOrNone)
{
    // Left half transparent, right half opaque blue.
    QImage img(32, 32, QImage::Format_ARGB32);
    // Transparent pixels are green (alpha 0) and opaque ones are blue, so each see-through mode
    // can be told apart by which half turns magenta.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, x < 16 ? qRgba(0, 255, 0, 0) : qRgba(0, 0, 255, 255));
    const QString path = write("icon.png", img, "PNG");
    const ColourValue magenta = rgbValue(255, 0, 255);

    ImportFrameWindow *w = openFrame("Player");
    ASSERT_TRUE(w->selectFile(path));
    EXPECT_TRUE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->Option1_0->isChecked());
    // With the default alpha choice, the transparent pixel at (0,0) becomes magenta in the result,
    // while the preview shows something else there.
    EXPECT_EQ(w->pictureImport().resultView().Point(0, 0), magenta);
    EXPECT_NE(fromQRgb(w->Picture2->image().pixel(0, 0)), magenta) << "see-through shows as a checkerboard";
    EXPECT_EQ(fromQRgb(w->Picture2->image().pixel(20, 0)), rgbValue(0, 0, 255));

    w->Option1_1->click();
    // (20,5) lies in the blue half, so the picked colour is 0,0,255, and the radio button's text
    // shows it.
    clickAt(w->Picture2, QPoint(20, 5)); // the blue half
    EXPECT_EQ(w->pictureImport().seeThrough(), (SeeThroughChoice{SeeThroughSource::Colour, rgbValue(0, 0, 255)}));
    EXPECT_EQ(w->Option1_1->text(), "Colour 0,0,255");
    EXPECT_EQ(w->pictureImport().resultView().Point(20, 5), magenta);
    // In colour mode alpha is ignored: the transparent left half keeps its green.
    EXPECT_EQ(w->pictureImport().resultView().Point(0, 0), rgbValue(0, 255, 0));

    w->Option1_2->click();
    // With no see-through, neither half is replaced.
    EXPECT_EQ(w->pictureImport().resultView().Point(0, 0), rgbValue(0, 255, 0));
    EXPECT_EQ(w->pictureImport().resultView().Point(20, 5), rgbValue(0, 0, 255));

    // Additive sheets take no see-through choice.
    w->close();
    dropClosedWindows();
    ImportFrameWindow *voice = openFrame("Voice Icon");
    ASSERT_TRUE(voice->selectFile(path));
    EXPECT_FALSE(voice->Frame3->isEnabled());
    // For the Voice Icon item the same transparent pixel comes out black, and the see-through
    // frame is disabled.
    EXPECT_EQ(voice->pictureImport().resultView().Point(0, 0), rgbValue(0, 0, 0));
}

TEST_F(PictureTransferWindows, DroppedPicturesAreChosen)
{
    const QImage img(32, 32, QImage::Format_RGB32);
    const QString png = write("drop.png", img, "PNG");
    const QString text = m_dir.filePath("drop.txt");
    QFile(text).open(QIODevice::WriteOnly);

    ImportPatternWindow *w = new ImportPatternWindow(m_hud, 24, &m_caller, [] {});
    w->open();
    // The text file must be refused, either at the drag-enter or at the drop.
    EXPECT_FALSE(dropFile(w, text));
    ASSERT_TRUE(dropFile(w, png));
    ASSERT_NE(w->File1->currentItem(), nullptr);
    EXPECT_EQ(w->File1->currentItem()->text(), "drop.png");
    EXPECT_EQ(w->pictureImport().chosenFile(), png);
    // A dropped picture is selected in the list, becomes the chosen file, and has its size shown
    // as "32 x 32".
    EXPECT_EQ(w->Label3->text(), "32 x 32");
}

TEST_F(PictureTransferWindows, DropOnTheFrameViewOpensImportFrame)
{
    GameDir game;
    // The configuration is written to the game folder before MainWindow is built from the same
    // Settings.
    ASSERT_TRUE(Settings(game.path("prog"), game.path("user")).write_config(game.folder));
    QDir().mkpath(game.path("prog"));
    MainWindow main(Settings(game.path("prog"), game.path("user")));
    main.show();
    const QString png = write("frame.png", QImage(8, 8, QImage::Format_RGB32), "PNG");
    ASSERT_TRUE(dropFile(main.Picture1, png));
    // Dropping on the main window's frame view must itself open an import window, found here among
    // the open windows.
    auto *import = openWindow<ImportFrameWindow>();
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->pictureImport().chosenFile(), png);
    import->close();
    main.close();
}

TEST_F(PictureTransferWindows, ExportFormatControls)
{
    ExportFolders folders;
    auto *w = new ExportPatternWindow(m_hud, 0, &m_caller, folders);
    w->open();
    FormatControls &f = w->formats;
    // Each step clicks a format button by index and states which extra controls must then be
    // visible.
    struct Step { int format; bool bitDepth, compress, transparency; ExportFormat expected; };
    const Step steps[] = {
        {3, true, false, true, ExportFormat::Png},
        {1, false, true, false, ExportFormat::Tga},
        {0, true, false, false, ExportFormat::Bmp},
    };
    for (const Step &s : steps) {
        f.Option1[s.format]->click();
        EXPECT_EQ(f.format(), s.expected);
        EXPECT_EQ(f.BitDepth->isVisible(), s.bitDepth);
        EXPECT_EQ(f.Check3->isVisible(), s.compress);
        EXPECT_EQ(f.Check4->isVisible(), s.transparency);
        // Every format change resets the bit depth to 24, so indexed stays false after each click.
        EXPECT_FALSE(f.pictureOptions().indexed) << "24 bits after every format change";
    }
    // Option2[0] is enabled for the PNG format and picks indexed output. The see-through flag then
    // follows Check4.
    f.Option1[3]->click();
    EXPECT_TRUE(f.Option2[0]->isEnabled());
    f.Option2[0]->click();
    EXPECT_TRUE(f.pictureOptions().indexed);
    EXPECT_TRUE(f.pictureOptions().see_through_alpha);
    f.Check4->setChecked(false);
    EXPECT_FALSE(f.pictureOptions().see_through_alpha);
}

TEST_F(PictureTransferWindows, LoadZipLoadsTheSlotsAndRemembersTheFile)
{
    GameDir source;
    HudModel made;
    // The one green pixel makes the built sheet for 640hud7.spr differ from a default model's, so
    // a load can be seen.
    made.patterns[slot_of_file("640hud7.spr")].PSet(0, 0, rgbValue(0, 255, 0));
    ASSERT_TRUE(build_all(made, source.folder).ok());
    const QString pack = m_dir.filePath("pack.zip");
    ASSERT_TRUE(zip_hud(source.folder, pack).ok);
    const QString bad = m_dir.filePath("bad.zip");
    // The only entry's name climbs out of the target folder with "../".
    ASSERT_TRUE(writeZip(bad, {{"../640hud7.spr", "x"}}));

    GameDir game;
    QDir().mkpath(game.path("prog"));
    const Settings settings(game.path("prog"), game.path("user"));
    ASSERT_TRUE(settings.write_config(game.folder));
    MainWindow main(settings);
    main.show();
    QPushButton *loadZip = main.findChild<QPushButton *>("Command14");
    ASSERT_NE(loadZip, nullptr);
    EXPECT_EQ(loadZip->text(), "Load Zip");

    // The fake file dialog answers the next file request with the queued path.
    m_desktop.dialogs.files.enqueue(bad);
    loadZip->click();
    ASSERT_FALSE(m_desktop.dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(m_desktop.dialogs.messageTexts().last().contains("points outside")) ;
    // After the refused zip, the slot still equals a fresh model's, so nothing from bad.zip was
    // loaded.
    EXPECT_EQ(main.hud().patterns[slot_of_file("640hud7.spr")].Image(), HudModel().patterns[slot_of_file("640hud7.spr")].Image());

    m_desktop.dialogs.files.enqueue(pack);
    // Messages are counted before the click so that any new one after a clean load fails the
    // check.
    const qsizetype shown = m_desktop.dialogs.messages.size();
    loadZip->click();
    EXPECT_EQ(m_desktop.dialogs.messages.size(), shown) << "a clean pack loads without a word, as Load Hud does";
    EXPECT_EQ(main.hud().patterns[slot_of_file("640hud7.spr")].Image(), made.patterns[slot_of_file("640hud7.spr")].Image());
    // The loaded zip's path is saved in places.ini.
    EXPECT_EQ(read_places(user_places_dir()).zip_file, pack);
    main.close();
}
