// The main window on the offscreen platform, driven through its controls,
// with the user and the desktop played by the fakes.

#include "app/fakes.h"
#include "app/main_window.h"
#include "app/closing_splash.h"
#include "hud/hud_io.h"
#include "sprite/hlspr.h"
#include "support/files.h"
#include "support/game_folder.h"
#include "support/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <iostream>

using namespace plexory;
using namespace plexory::testing;

namespace {

// The title of the file dialog that asks for the game's launcher.
#ifdef Q_OS_WIN
const QString kLocateTitle = QStringLiteral("Locate hl.exe (Usually in c:\\program files\\valve)");
#else
// Each test compares the title of the launcher file dialog against this string, so it must match
// what the window passes to the fake dialog word for word.
const QString kLocateTitle =
    QStringLiteral("Locate hl_linux or hl.sh (Usually in ~/.steam/steam/steamapps/common/Half-Life)");
#endif

// A game folder on disk, with the program's config folders beside it.
struct GameFixture {
    // Every path of the fixture lies under this temporary folder, so each test starts from empty
    // folders that QTemporaryDir removes when the fixture is destroyed.
    QTemporaryDir root;
    // The trailing slash is kept because the tests compare this string with form.gameFolder() and
    // with the config.dat contents, and path() appends relatives directly, so a relative must not
    // begin with a slash.
    QString game() const { return root.filePath(QStringLiteral("game")) + QLatin1Char('/'); }
    QString programDir() const { return root.filePath(QStringLiteral("program")); }
    QString userDir() const { return root.filePath(QStringLiteral("user")); }
    // A new Settings value is built on each call from the same two folders, so two windows made
    // from one fixture share one config.dat and a later window sees what an earlier one stored.
    Settings settings() const { return Settings(programDir(), userDir()); }
    QString configPath() const { return QDir(programDir()).filePath(QStringLiteral("config.dat")); }

    // The three folders exist before any window is built; the game folder starts empty and each
    // test adds only the subfolders its case needs.
    GameFixture()
    {
        QDir().mkpath(programDir());
        QDir().mkpath(userDir());
        QDir().mkpath(game());
    }
    // mkpath creates every missing level, so "cstrike/sprites" makes both folders, and folders
    // that already exist are left as they are.
    void makeFolders(const QStringList &folders) const
    {
        for (const QString &f : folders)
            QDir().mkpath(game() + f);
    }
    QString path(const QString &relative) const { return game() + relative; }
};

// Writes a sprite file of `picture` (additive) at `path`.
void writeSprite(const QString &path, const QImage &picture)
{
    Sprite sprite;
    // Only a sprite file the loader accepts is needed here; the numeric arguments are passed as
    // they stand.
    encode_picture(sprite, picture, 181.0f, 2, 1, 0, 0, 0);
    QString error;
    // An ASSERT inside a void helper returns from the helper only, so the calling test records the
    // failure and keeps running.
    ASSERT_TRUE(write_sprite(sprite, path, &error)) << error.toStdString();
}

void chooseGroup(MainWindow &form, int group)
{
    // setCurrentIndex alone does not emit activated, which Qt emits only on a user's pick;
    // emitting it by hand makes the window react as if the user chose the group.
    form.Combo1->setCurrentIndex(group);
    emit form.Combo1->activated(group);
}

void chooseItem(MainWindow &form, const QString &name)
{
    // findText gives -1 for a name not in the list; the assertion then leaves the helper before an
    // invalid row is set.
    const int row = form.Combo2->findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    form.Combo2->setCurrentIndex(row);
    emit form.Combo2->activated(row);
}

QImage shown(QWidget *widget)
{
    // grab() renders the widget as it is painted, children included; the conversion to RGB32 gives
    // the same pixel layout as the RGB32 pictures the tests compare against.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList comboItems(const QComboBox *combo)
{
    // The texts are collected in combo order, so comparisons with a QStringList also check the
    // order of the items.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList infoLabels(const MainWindow &form)
{
    // The four labels are read in index order, which the expected lists give as size, bit depth,
    // file name and render mode, for example {"170x45", "8bpp (Greyscale + Red + Green)",
    // "640hud3.spr", "Additive"}.
    return {form.Label6[0]->text(), form.Label6[1]->text(), form.Label6[2]->text(), form.Label6[3]->text()};
}

QWidget *visibleWindow(const QString &name)
{
    // Hidden top-level widgets with the same name are skipped, so a progress or splash window that
    // was closed is reported as nullptr.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Writability is tested by creating a file rather than reading permission bits, because a user
// such as root can write into a folder whose bits deny it.
bool isWritableByUs(const QString &folder)
{
    QFile probe(QDir(folder).filePath(QStringLiteral(".probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    // The probe is removed again so it never counts among the files the build tests list in the
    // sprites folder.
    probe.remove();
    return true;
}

// SetUp calls app() so an application object exists before any widget is built; the members are
// constructed in declaration order, the fake desktop before the game folder.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    // The fake desktop records dialogs, messages, started programs and quit calls; tests that
    // build their own FakeDesktop inside a loop read that local one, so each round starts with
    // empty records.
    FakeDesktop desktop;
    GameFixture fixture;
};

TEST_F(MainWindowTest, LayoutFollowsTheDesktopSize)
{
    struct Case {
        QSize desktop;
        bool large;
        QSize client, preview;
        int picture1X, loadHudX, buttonsY;
    };
    // The large layout is chosen only when the available area holds its 1113x657 window: 1112x768
    // is one pixel too narrow and 1280x656 one pixel too low, so both keep the 954x537 layout,
    // while 1280x680 fits.
    const Case cases[] = {
        {{1024, 768}, false, {954, 537}, {640, 480}, 678, 474, 510},
        {{1112, 768}, false, {954, 537}, {640, 480}, 678, 474, 510},
        {{1280, 656}, false, {954, 537}, {640, 480}, 678, 474, 510},
        {{1280, 960}, true, {1113, 657}, {800, 600}, 838, 626, 630},
        {{1280, 680}, true, {1113, 657}, {800, 600}, 838, 626, 630}, // 1920x1080 at 150 %
        {{1280, 1024}, true, {1113, 657}, {800, 600}, 838, 626, 630},
        {{1920, 1080}, true, {1113, 657}, {800, 600}, 838, 626, 630},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.desktop.width()).arg(c.desktop.height()).toStdString());
        // The available area is set before the window is built because the window picks its layout
        // while it is constructed.
        desktop.platform.desktop = c.desktop;
        MainWindow form(fixture.settings());
        ASSERT_TRUE(form.loaded());
        EXPECT_EQ(form.largeLayout(), c.large);
        EXPECT_EQ(form.size(), c.client);
        EXPECT_EQ(form.previewCanvas->size(), c.preview);
        // Label8 is part of the normal layout only and is hidden in the large one.
        EXPECT_EQ(form.Label8->isVisibleTo(&form), !c.large);
        EXPECT_EQ(form.windowTitle(), "Plexory v1.0 - Vantrel Studio");
        EXPECT_EQ(form.Picture1->x(), c.picture1X);
        EXPECT_EQ(form.Command8->pos(), QPoint(c.loadHudX, c.buttonsY));
        EXPECT_EQ(form.Command12->pos(), QPoint(4, c.buttonsY));
        EXPECT_EQ(form.Command13->pos(), QPoint(118, c.buttonsY));
        EXPECT_EQ(form.Frame1->x(), c.large ? 824 : 665);
        // The canvas picture has the same size as the canvas itself in both layouts, 640x480 or
        // 800x600.
        EXPECT_EQ(form.previewCanvas->picture().size(), c.preview);
        // Every control stays inside the window.
        for (QWidget *w : form.findChildren<QWidget *>()) {
            // Only direct children are checked, because the geometry of a nested widget is
            // relative to its own parent, not to the window.
            if (w->isVisibleTo(&form) && w->parentWidget() == &form) {
                EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
        // A resolution that is high enough shows no message and never ends the program.
        EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
        EXPECT_EQ(desktop.platform.quitCalls, 0);
    }
}

TEST_F(MainWindowTest, TooLowResolutionEndsTheProgramBeforeTheWindowShows)
{
    // The available area is too small for the normal layout (954x537); the
    // message names the screen's pixels.
    struct Case { QSize available, pixels; };
    // Each case fails for its own reason: 953x768 is one pixel narrower than the 954-pixel normal
    // window, 1280x536 one pixel lower than its 537-pixel height, and 900x500 is the available
    // area of a scaled screen whose real pixels are 1350x750.
    const Case cases[] = {{{800, 600}, {800, 600}}, {{953, 768}, {953, 768}}, {{1280, 536}, {1280, 576}},
                          {{900, 500}, {1350, 750}}};
    for (const Case &c : cases) {
        // The expected text uses the screen's pixels, not the available area, so 1280x536 is
        // reported as 1280x576.
        const QSize size = c.pixels;
        desktop.platform.desktop = c.available;
        desktop.platform.pixels = c.pixels;
        desktop.dialogs.messages.clear();
        // The shared fake keeps counting quit calls across rounds, so each round expects exactly
        // one more call than before it started.
        const int quits = desktop.platform.quitCalls;
        MainWindow form(fixture.settings());
        EXPECT_FALSE(form.loaded());
        EXPECT_FALSE(form.isVisible());
        ASSERT_EQ(desktop.dialogs.messages.size(), 1);
        EXPECT_EQ(desktop.dialogs.messages[0].title, "Error");
        EXPECT_EQ(desktop.dialogs.messages[0].text,
                  QStringLiteral("Your Desktop Resolution Is Too Low (%1x%2).\rYou Must Have At Least (1024x768) "
                                 "To Use This Program.")
                      .arg(size.width())
                      .arg(size.height()));
        // The window asks the platform to quit instead of closing itself, and it never becomes
        // visible.
        EXPECT_EQ(desktop.platform.quitCalls, quits + 1);
    }
    // The program ends before it looks for the game, so no file dialog is ever opened.
    EXPECT_TRUE(desktop.dialogs.fileDialogs.isEmpty());
}

TEST_F(MainWindowTest, StartsOnTheFirstItemOfTheFirstGroup)
{
    MainWindow form(fixture.settings());
    // The first group holds 61 items and opens on "Selection", which lies on 640hud3.spr; no game
    // folder is set before locating.
    EXPECT_EQ(form.Combo1->count(), kGroupCount);
    EXPECT_EQ(form.Combo1->currentText(), "Hud (Weapons)");
    EXPECT_EQ(form.Combo2->currentText(), "Selection");
    EXPECT_EQ(form.Combo2->count(), 61);
    EXPECT_EQ(infoLabels(form),
              QStringList({"170x45", "8bpp (Greyscale + Red + Green)", "640hud3.spr", "Additive"}));
    EXPECT_EQ(form.Picture1->size(), QSize(170, 45));
    EXPECT_TRUE(form.gameFolder().isEmpty());
    EXPECT_EQ(form.Label3->text(), "Group:");
    EXPECT_EQ(form.Label1->text(), "Item:");
    EXPECT_EQ(form.Label4->text(), "Bit Depth:");
    EXPECT_EQ(form.Frame3->title(), "Preview");
    EXPECT_EQ(form.Frame1->title(), "Sprites");
    // Every control can be found by its name.
    for (const char *name : {"Frame1", "Frame2", "Frame3", "Frame4", "fondo0", "Picture1", "Combo1", "Combo2",
                             "Label1", "Label2", "Label3", "Label4", "Label5", "Label7", "Label8", "Label6_0",
                             "Label6_1", "Label6_2", "Label6_3", "Command1", "Command2", "Command3", "Command4",
                             "Command5", "Command6", "Command7", "Command8", "Command9", "Command10", "Command11",
                             "Command12", "Command13"})
        EXPECT_NE(form.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(MainWindowTest, ChoosingTheRadarGroupAndItsItems)
{
    MainWindow form(fixture.settings());
    // Group index 7 holds only the two radar items, and choosing the group selects its first item.
    chooseGroup(form, 7);
    EXPECT_EQ(comboItems(form.Combo2), QStringList({"Radar Transparent", "Radar Opaque"}));
    EXPECT_EQ(form.Combo2->currentText(), "Radar Transparent");
    EXPECT_EQ(infoLabels(form),
              QStringList({"128x128", "8bpp (Greyscale + Red + Green)", "radar640.spr", "Additive"}));
    EXPECT_EQ(form.Picture1->size(), QSize(128, 128));

    chooseItem(form, "Radar Opaque");
    EXPECT_EQ(infoLabels(form), QStringList({"128x128", "8bpp (256 Color)", "radaropaque640.spr", "Alphatest"}));
    // selectedItem() is the index that find_item gives for the group number and item name.
    EXPECT_EQ(form.selectedItem(), form.hud().find_item(7, "Radar Opaque"));

    chooseGroup(form, 0);
    // Knife lies on 640hud10.spr, a different sheet from Selection's 640hud3.spr in the same
    // group, so the file label follows the item rather than the group.
    chooseItem(form, "Knife");
    EXPECT_EQ(infoLabels(form),
              QStringList({"170x45", "8bpp (Greyscale + Red + Green)", "640hud10.spr", "Additive"}));
}

TEST_F(MainWindowTest, FirstActivationLocatesTheGame)
{
    const QString title = kLocateTitle;
    struct Case {
        const char *name;
        QStringList folders; // present before
        // An empty name means nothing is queued, which the fake dialog treats as a cancel.
        const char *chosen;  // file name picked in the dialog, "" for cancel
        const char *message; // shown, "" for none
        bool ends;
        bool storesConfig;
    };
    // A missing cstrike folder ends the program without storing the folder, so the next start asks
    // again; only the cases that go on store config.dat.
    const Case cases[] = {
        {"cancelled", {"cstrike"}, "", "Unable to locate hl.exe", true, false},
        {"no cstrike: not stored, so the next start asks again", {}, "hl.exe", "Can't Find cstrike Folder", true, false},
        {"cstrike only", {"cstrike"}, "hl.exe", "", false, true},
        {"linux launcher", {"cstrike/sprites", "valve"}, "hl_linux", "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture game;
        game.makeFolders(c.folders);
        FakeDesktop fakes;
        if (*c.chosen)
            fakes.dialogs.files.enqueue(game.path(QString::fromLatin1(c.chosen)));
        MainWindow form(game.settings());
        // An empty root list turns off the automatic search, so the dialog is the only way the
        // game folder gets chosen.
        form.setSteamRoots({});
        // locateGame() is called directly here; the window asks on its first activation, which
        // this call stands in for.
        form.locateGame();

        ASSERT_EQ(fakes.dialogs.fileDialogs.size(), 1);
        EXPECT_EQ(fakes.dialogs.fileDialogs[0].title, title);
        EXPECT_FALSE(fakes.dialogs.fileDialogs[0].save);
        EXPECT_TRUE(fakes.dialogs.fileDialogs[0].filter.startsWith("hl.exe (hl.exe)|hl.exe"));
        EXPECT_EQ(fakes.dialogs.messageTexts(), *c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(fakes.platform.quitCalls, c.ends ? 1 : 0);
        // The stored config is the game folder with its trailing slash, in local 8-bit encoding,
        // followed by "\r\n".
        EXPECT_EQ(readFile(game.configPath()),
                  c.storesConfig ? game.game().toLocal8Bit() + "\r\n" : QByteArray());
        // The sprite subfolders are created only when the program goes on; when it ends, none of
        // them is made.
        const bool checked = !c.ends;
        for (const char *sub : {"valve", "valve/sprites", "cstrike/sprites"})
            EXPECT_EQ(QFileInfo(game.path(sub)).isDir(), checked) << sub;

        // A second activation asks nothing more.
        form.locateGame();
        // Once a folder is set, or the program has been asked to end, a second activation opens no
        // dialog.
        EXPECT_EQ(fakes.dialogs.fileDialogs.size(), 1);
    }
}

TEST_F(MainWindowTest, ActivationReadsTheStoredFolderWithoutChecks)
{
    // A folder already stored in config.dat is used as it is when the window is activated.
    writeFile(fixture.configPath(), fixture.game().toLocal8Bit() + "\r\n");
    MainWindow form(fixture.settings());
    form.show();
    form.activateWindow();
    QElapsedTimer waited;
    waited.start();
    // The window is activated through the event loop, so events are processed for up to 500 ms
    // until the folder appears.
    while (form.gameFolder().isEmpty() && waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form.gameFolder(), fixture.game());
    EXPECT_TRUE(desktop.dialogs.fileDialogs.isEmpty());
    // No valve folder is created, which shows that a stored folder is read without the checks done
    // on first locating.
    EXPECT_FALSE(QFileInfo::exists(fixture.path("valve")));
    form.setLocateOnActivate(false);
}

TEST_F(MainWindowTest, LoadHudReadsTheGameAndReportsRejectedFiles)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(qRgb(200, 200, 200));
    // 640hud10.spr is the sheet of slot 9, that is patterns[9], and the loader is expected to take
    // it.
    writeSprite(fixture.path("cstrike/sprites/640hud10.spr"), picture);
    // This file is not a sprite, so it is rejected and named in the message, while patterns[0]
    // keeps its default picture.
    writeFile(fixture.path("cstrike/sprites/640hud1.spr"), "not a sprite at all");
    // Written under cstrike although its sheet is read from valve, so the loader ignores it and
    // patterns[8] keeps its default.
    writeSprite(fixture.path("cstrike/sprites/640hud9.spr"), picture); // 640hud9 lives under valve

    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());
    form.show();
    const QImage defaultHud9 = form.hud().patterns[8].Image();
    const QImage defaultHud1 = form.hud().patterns[0].Image();
    chooseItem(form, "Knife"); // slot 9, 640hud10.spr

    bool disabledMeanwhile = false;
    QString stepMeanwhile;
    // The callback runs while the message is up, so it records whether the window was disabled and
    // what the progress window named "Form2" showed at that moment.
    desktop.dialogs.onMessage = [&](const ShownMessage &) {
        disabledMeanwhile = !form.isEnabled();
        if (QWidget *progress = visibleWindow("Form2")) {
            stepMeanwhile = progress->findChild<QLabel *>("Label1")->text() + " " +
                            progress->findChild<QLabel *>("Label2")->text();
        }
    };
    form.Command8->click();

    ASSERT_EQ(desktop.dialogs.messages.size(), 1);
    EXPECT_TRUE(desktop.dialogs.messages[0].text.contains("640hud1.spr"));
    // The message is parented to the progress window, which is hidden again once loading ends and
    // the window is enabled.
    EXPECT_EQ(desktop.dialogs.messages[0].window, "Form2");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(stepMeanwhile.startsWith("Loading Hud... ")) << stepMeanwhile.toStdString();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(visibleWindow("Form2"), nullptr);

    // The point (0, 140) lies inside Knife's rectangle (0, 135, 170, 45) on the loaded sheet, so
    // it shows the grey of the written picture.
    EXPECT_EQ(form.hud().patterns[9].Image().pixel(0, 140), qRgb(200, 200, 200));
    EXPECT_EQ(form.hud().patterns[0].Image(), defaultHud1);
    EXPECT_EQ(form.hud().patterns[8].Image(), defaultHud9);
    // The frame view shows the loaded frame.
    EXPECT_EQ(shown(form.Picture1).pixel(5, 5), qRgb(200, 200, 200));
}

TEST_F(MainWindowTest, BuildsReportSuccessOnlyWhenEveryFileWasWritten)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());

    // Build Current writes only the sheet of the selected item and reports that sheet by name.
    form.Command11->click(); // "Selection" lies on 640hud3.spr
    EXPECT_EQ(desktop.dialogs.messageTexts(), QStringList{"Hud 640hud3.spr Successfully Built"});
    EXPECT_TRUE(QFileInfo(fixture.path("cstrike/sprites/640hud3.spr")).isFile());
    EXPECT_TRUE(form.isEnabled());

    desktop.dialogs.messages.clear();
    form.Command1->click();
    EXPECT_EQ(desktop.dialogs.messageTexts(), QStringList{"Huds Successfully Built"});
    // Build All writes 22 sheets under cstrike and 8 under valve, 30 in all, the number the
    // Restore Default question names.
    EXPECT_EQ(QDir(fixture.path("cstrike/sprites")).entryList(QDir::Files).size(), 22);
    EXPECT_EQ(QDir(fixture.path("valve/sprites")).entryList(QDir::Files).size(), 8);
}

TEST_F(MainWindowTest, BuildFailuresAreListedInsteadOfSuccess)
{
    struct Case {
        const char *name;
        // The lambda breaks the cstrike sprites folder and returns false when this user can write
        // anyway, in which case the case is skipped rather than failed.
        std::function<bool(const GameFixture &)> breakFolder; // false: cannot make it fail here
    };
    const Case cases[] = {
        {"sprites folder is a file",
         [](const GameFixture &g) {
             // A plain file stands where the sprites folder should be, so every write into it
             // fails.
             writeFile(g.path("cstrike/sprites"), "x");
             return true;
         }},
        {"read-only sprites folder",
         [](const GameFixture &g) {
             QDir().mkpath(g.path("cstrike/sprites"));
             // Owner read and execute without write; root ignores the bits, which isWritableByUs
             // detects.
             QFile::setPermissions(g.path("cstrike/sprites"), QFile::ReadOwner | QFile::ExeOwner);
             return !isWritableByUs(g.path("cstrike/sprites")); // root writes anyway
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture game;
        // The valve sprites folder stays writable, so the valve sheets of Build All are still
        // written.
        game.makeFolders({"cstrike", "valve/sprites"});
        if (!c.breakFolder(game)) {
            std::cout << "[ skipped  ] " << c.name << ": this user can write anyway\n";
            continue;
        }
        FakeDesktop fakes;
        MainWindow form(game.settings());
        form.setGameFolder(game.game());

        form.Command11->click();
        ASSERT_EQ(fakes.dialogs.messages.size(), 1);
        QString text = fakes.dialogs.messages[0].text;
        EXPECT_FALSE(text.contains("Successfully"));
        // A single failure is shown as one message that names the sheet and never reports success.
        EXPECT_TRUE(text.contains("640hud3.spr"));

        // Many failures: one summary line over the list.
        fakes.dialogs.messages.clear();
        form.Command1->click();
        EXPECT_TRUE(fakes.dialogs.messages.isEmpty());
        ASSERT_EQ(fakes.dialogs.detailed.size(), 1);
        // With many failures the summary gives the count, 22, the cstrike sheets, and each of them
        // gets a line of its own.
        EXPECT_EQ(fakes.dialogs.detailed[0].summary, "Huds Not Built: 22 failed, listed below.");
        text = fakes.dialogs.detailed[0].lines.join('\n');
        EXPECT_EQ(fakes.dialogs.detailed[0].lines.size(), 22);
        for (const char *file : {"640hud1.spr", "640hud20.spr", "radar640.spr", "ch_sniper.spr"})
            EXPECT_TRUE(text.contains(file)) << file;
        // The valve files were written and are not listed.
        EXPECT_FALSE(text.contains("640hud8.spr"));
        EXPECT_TRUE(QFileInfo(game.path("valve/sprites/640hud8.spr")).isFile());
        EXPECT_TRUE(form.isEnabled());
        // Write permission is given back so the temporary folder can be deleted when the fixture
        // ends.
        QFile::setPermissions(game.path("cstrike/sprites"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(MainWindowTest, ZipFilesPacksTheInstalledFilesAndReportsTheOutcome)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    writeSprite(fixture.path("cstrike/sprites/640hud1.spr"), QImage(16, 16, QImage::Format_RGB32));
    // This file is never packed, because 640hud8 is read from valve, not from cstrike.
    writeFile(fixture.path("cstrike/sprites/640hud8.spr"), "not looked at: 640hud8 lives under valve");
    struct Case {
        const char *name;
        QString chosen; // "" cancels
        QStringList messages;
    };
    const QString archive = fixture.root.filePath("hud.zip");
    // The cases run in order on one window: a cancel writes nothing, then the archive is written,
    // then written again over the existing file.
    const Case cases[] = {
        {"cancelled", QString(), {}},
        {"written", archive, {"Files Zipped Successfully !"}},
        {"replaced", archive, {"Files Zipped Successfully !"}},
    };
    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.dialogs.messages.clear();
        desktop.dialogs.fileDialogs.clear();
        // An empty path queued as the answer stands for the user cancelling the save dialog.
        desktop.dialogs.files.enqueue(c.chosen);
        form.Command13->click();
        ASSERT_EQ(desktop.dialogs.fileDialogs.size(), 1);
        EXPECT_TRUE(desktop.dialogs.fileDialogs[0].save);
        EXPECT_EQ(desktop.dialogs.fileDialogs[0].title, "Zip Files...");
        EXPECT_EQ(desktop.dialogs.fileDialogs[0].filter, "Zip File(*.zip)|*.zip");
        EXPECT_EQ(desktop.dialogs.messageTexts(), c.messages);
        EXPECT_EQ(QFileInfo::exists(archive), !c.chosen.isEmpty());
    }
    // One entry, under its bare name.
    const QByteArray zip = readFile(archive);
    // A zip names each entry twice, in its local header and in the central directory, so two
    // matches mean exactly one entry stored under its bare name.
    EXPECT_EQ(zip.count("640hud1.spr"), 2); // local header and central directory
    EXPECT_FALSE(zip.contains("640hud8.spr"));

    desktop.dialogs.messages.clear();
    // The folder of this path does not exist, so writing fails and an error message replaces the
    // success message.
    desktop.dialogs.files.enqueue(fixture.root.filePath("no such folder/hud.zip"));
    form.Command13->click();
    ASSERT_EQ(desktop.dialogs.messages.size(), 1);
    EXPECT_TRUE(desktop.dialogs.messages[0].text.startsWith("Error: Files Not Zipped Correctly."));
}

TEST_F(MainWindowTest, DefaultButtonsPutPicturesBack)
{
    MainWindow form(fixture.settings());
    HudModel &hud = form.hud();
    const int knife = hud.find_item(0, "Knife");
    // Knife lives on sheet slot 9, where it takes the rectangle (0, 135, 170, 45); Ak47's
    // rectangle (0, 0, 170, 45) lies on the same sheet.
    const int slot = hud.items[knife].slot;
    const QImage original = hud.patterns[slot].Image().copy();
    // Filling the layer paints the whole sheet white, standing in for an edit.
    auto paintSlot = [&](int s) { hud.patterns[s].layer().fill(qRgb(255, 255, 255)); };
    const QRect knifeRect(0, 135, 170, 45), ak47Rect(0, 0, 170, 45);

    chooseItem(form, "Knife");
    paintSlot(slot);
    paintSlot(0);
    // Default restores Knife's rectangle only; the rest of the sheet, Ak47 included, stays white.
    form.Command9->click(); // "Default": the knife's rectangle only
    EXPECT_EQ(hud.patterns[slot].Image().copy(knifeRect), original.copy(knifeRect));
    EXPECT_EQ(hud.patterns[slot].Image().pixel(ak47Rect.topLeft()), qRgb(255, 255, 255));
    EXPECT_EQ(shown(form.Picture1), original.copy(knifeRect));

    // "Default Pattern" and "Restore Default" ask first; No keeps everything.
    form.Command10->click();
    // No answers are queued, so both questions are answered No and nothing is restored.
    form.Command2->click();
    EXPECT_EQ(desktop.dialogs.questions,
              QStringList({"Default Pattern replaces what 640hud10.spr shows with its default.\nRestore it?",
                           "Restore Default replaces what all 30 sheets show with their defaults (the game's own "
                           "sheets where they were kept).\nRestore them?"}));
    EXPECT_EQ(hud.patterns[slot].Image().pixel(ak47Rect.topLeft()), qRgb(255, 255, 255));
    EXPECT_EQ(hud.patterns[0].Image().pixel(0, 0), qRgb(255, 255, 255));

    // Two Yes answers are queued, one for each of the next two questions, in the order they are
    // asked.
    desktop.dialogs.answers << true << true;
    form.Command10->click(); // "Default Pattern": the whole slot
    EXPECT_EQ(hud.patterns[slot].Image(), original);
    EXPECT_EQ(hud.patterns[0].Image().pixel(0, 0), qRgb(255, 255, 255));

    form.Command2->click(); // "Restore Default": every slot
    // Restore Default puts slot 0 back to default_pattern(0), since no game sheet was kept in this
    // test.
    EXPECT_EQ(hud.patterns[0].Image(), default_pattern(0));
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
}

TEST_F(MainWindowTest, TheGamesOwnSheetsAreTheDefaultsAndBuildAllAsksBeforeReplacingOthers)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    UserDataDir userData;
    QImage own(256, 256, QImage::Format_RGB32);
    own.fill(qRgb(120, 120, 120));
    const QString hud1 = fixture.path("cstrike/sprites/640hud1.spr");
    // The sheet installed in the game before the first start becomes the default the window shows
    // for slot 0.
    writeSprite(hud1, own);
    {
        MainWindow form(fixture.settings());
        form.setGameFolder(fixture.game());
        EXPECT_EQ(form.hud().patterns[0].Image(), own);
        // The installed sheet matches what the slot shows, so Build All rewrites it without
        // asking.
        form.Command1->click(); // nothing to confirm: the installed sheet is what the slot shows
        EXPECT_TRUE(desktop.dialogs.questions.isEmpty());
        EXPECT_EQ(desktop.dialogs.messageTexts(), QStringList{"Huds Successfully Built"});
    }
    // Another sheet installed by hand later: the default stays the kept
    // original, and Build All names what it would replace.
    QImage other(256, 256, QImage::Format_RGB32);
    other.fill(qRgb(30, 30, 30));
    // The installed sheet is replaced by hand, so the next window still shows the kept first sheet
    // while the game folder holds a different one.
    writeSprite(hud1, other);
    const QByteArray installed = readFile(hud1);
    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());
    EXPECT_EQ(form.hud().patterns[0].Image(), own);
    desktop.dialogs.messages.clear();
    // No answer is queued, so the question is answered No, nothing is built and the installed file
    // stays byte for byte the same.
    form.Command1->click();
    EXPECT_EQ(desktop.dialogs.questions,
              QStringList{"Build All replaces 1 sheet (640hud1.spr) installed in the game that were neither loaded "
                          "nor changed.\nReplace them?"});
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
    EXPECT_EQ(readFile(hud1), installed);

    // Load Hud over changes not built yet asks too.
    chooseItem(form, "Knife");
    // No answer is queued, so Restore Default is refused and no sheet is marked changed.
    form.Command2->click(); // Restore Default, answered No: nothing changed
    desktop.dialogs.answers << true;
    // The single queued Yes lets Default Pattern restore 640hud10.spr, which marks slot 9 as
    // changed.
    form.Command10->click(); // Default Pattern on 640hud10.spr: changed
    desktop.dialogs.questions.clear();
    // Load Hud would replace the unbuilt change to slot 9; answered No, nothing is loaded and the
    // mark stays.
    form.Command8->click();
    EXPECT_EQ(desktop.dialogs.questions,
              QStringList{"Load Hud replaces the changes not built yet to 1 sheet (640hud10.spr) with the installed "
                          "sheets.\nLoad anyway?"});
    EXPECT_TRUE(form.hud().changed[9]); // answered No

    // So does choosing another game folder.
    desktop.dialogs.questions.clear();
    // A launcher is queued only so the folder change could go on; the question comes first and its
    // No stops it.
    desktop.dialogs.files.enqueue(fixture.path("hl.sh"));
    form.GameFolder->click();
    EXPECT_EQ(desktop.dialogs.questions,
              QStringList{"Game Folder... replaces the changes not built yet to 1 sheet (640hud10.spr) with the "
                          "sheets of the new folder.\nChange anyway?"});
    EXPECT_TRUE(form.hud().changed[9]);

    // And loading a HUD pack: answered No, the archive is not even read.
    desktop.dialogs.questions.clear();
    desktop.dialogs.messages.clear();
    // The pack does not exist; because the question is answered No first, no read error message
    // appears.
    desktop.dialogs.files.enqueue(fixture.path("no-such-pack.zip"));
    form.Command14->click();
    EXPECT_EQ(desktop.dialogs.questions,
              QStringList{"Load Zip replaces the changes not built yet to 1 sheet (640hud10.spr) with the "
                          "sheets of the archive.\nLoad anyway?"});
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
    EXPECT_TRUE(form.hud().changed[9]);
}

TEST_F(MainWindowTest, ClosingWithChangesNotBuiltOffersBuildAllDiscardOrCancel)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    UserDataDir userData;
    enum { kBuildAll, kDiscard, kCancel };
    const struct {
        const char *name;
        int answer;
        bool closes;
        bool built;
    } cases[] = {
        {"cancel", kCancel, false, false},
        {"discard", kDiscard, true, false},
        {"build all", kBuildAll, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet is removed at the start of each round, so its presence afterwards shows
        // whether this round built it.
        QFile::remove(fixture.path("cstrike/sprites/640hud10.spr"));
        FakeDesktop fakes;
        MainWindow form(fixture.settings());
        form.setGameFolder(fixture.game());
        form.setLocateOnActivate(false);
        form.show();
        chooseItem(form, "Knife");
        // One changed pixel plus the changed mark on slot 9 give the window a change that has not
        // been built.
        form.hud().patterns[9].PSet(0, 0, rgbValue(255, 255, 255));
        form.hud().changed[9] = true;
        // The answer is the index of the button chosen, in the order Build All, Discard, Cancel.
        fakes.dialogs.choiceAnswers << c.answer;
        form.close();
        ASSERT_EQ(fakes.dialogs.choices.size(), 1);
        EXPECT_EQ(fakes.dialogs.choices[0].text, "1 sheet (640hud10.spr) has changes not built yet.");
        EXPECT_EQ(fakes.dialogs.choices[0].buttons, QStringList({"Build All", "Discard", "Cancel"}));
        // Both Enter and Escape choose Cancel, so the window stays open unless a button is chosen
        // on purpose.
        EXPECT_EQ(fakes.dialogs.choices[0].defaultButton, kCancel);
        EXPECT_EQ(fakes.dialogs.choices[0].escape, kCancel);
        EXPECT_EQ(form.isVisible(), !c.closes);
        EXPECT_EQ(QFileInfo::exists(fixture.path("cstrike/sprites/640hud10.spr")), c.built);
        // The splash that follows a real close is shut here so it does not stay open into the next
        // round.
        if (QWidget *splash = visibleWindow("Form9"))
            splash->close();
    }
}

TEST_F(MainWindowTest, ManySheetsThatCannotBeLoadedAreListedUnderOneSummary)
{
    fixture.makeFolders({"cstrike/sprites", "valve/sprites"});
    for (const char *file : {"640hud1.spr", "640hud2.spr", "640hud3.spr"})
        writeFile(fixture.path(QStringLiteral("cstrike/sprites/") + file), "not a sprite");
    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());
    form.Command8->click();
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
    ASSERT_EQ(desktop.dialogs.detailed.size(), 1);
    // Three failures are listed under one summary line instead of a single message.
    EXPECT_EQ(desktop.dialogs.detailed[0].summary, "3 sheets could not be loaded and keep what they showed:");
    ASSERT_EQ(desktop.dialogs.detailed[0].lines.size(), 3);
    // The lines follow the order of the sheets, so the third names 640hud3.spr by its full path.
    EXPECT_TRUE(desktop.dialogs.detailed[0].lines[2].contains(fixture.path("cstrike/sprites/640hud3.spr")));
}

TEST_F(MainWindowTest, RunCsStartsTheGameWithTheEnteredParameters)
{
    // The launcher must exist in the game folder so the window has a program to start.
    writeFile(fixture.path("hl.sh"), "#!/bin/sh\n");
    struct Case {
        const char *name;
        std::optional<QString> entered;
        QStringList arguments;
    };
    // The entered text is split like a shell command line, so the quoted "+map de dust" stays one
    // argument; an empty entry starts the launcher with no arguments, and nullopt stands for a
    // cancelled input.
    const Case cases[] = {
        {"default", QStringLiteral("-game cstrike"), {"-game", "cstrike"}},
        {"edited", QStringLiteral("-game cstrike -console \"+map de dust\""),
         {"-game", "cstrike", "-console", "+map de dust"}},
        {"empty", QString(), {}},
        {"cancelled: nothing starts", std::nullopt, {}},
    };
    MainWindow form(fixture.settings());
    form.setGameFolder(fixture.game());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.dialogs.inputs.clear();
        desktop.platform.started.clear();
        desktop.dialogs.inputAnswers.enqueue(c.entered);
        form.Command12->click();
        ASSERT_EQ(desktop.dialogs.inputs.size(), 1);
        EXPECT_EQ(desktop.dialogs.inputs[0].prompt, "Extra Parameters");
        EXPECT_EQ(desktop.dialogs.inputs[0].title, "");
        EXPECT_EQ(desktop.dialogs.inputs[0].defaultText, "-game cstrike");
        if (!c.entered) {
            EXPECT_TRUE(desktop.platform.started.isEmpty());
            continue;
        }
        ASSERT_EQ(desktop.platform.started.size(), 1);
        // Both paths are canonicalised because the window may spell the launcher's path
        // differently from the fixture.
        EXPECT_EQ(QFileInfo(desktop.platform.started[0].program).canonicalFilePath(),
                  QFileInfo(fixture.path("hl.sh")).canonicalFilePath());
        EXPECT_EQ(desktop.platform.started[0].arguments, c.arguments);
    }
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());

    // When starting fails, the fake's error text is carried into the message shown to the user.
    desktop.platform.startError = QStringLiteral("hl.sh: Permission denied");
    desktop.dialogs.inputAnswers.enqueue(QStringLiteral("-game cstrike"));
    form.Command12->click();
    ASSERT_EQ(desktop.dialogs.messages.size(), 1);
    EXPECT_TRUE(desktop.dialogs.messages[0].text.contains("hl.sh: Permission denied"));
}

TEST_F(MainWindowTest, ClosingShowsTheSplashWhichEndsTheProgram)
{
    MainWindow form(fixture.settings());
    // Activation would try to locate the game; it is turned off so showing the window opens no
    // dialog.
    form.setLocateOnActivate(false);
    form.show();
    form.close();
    EXPECT_FALSE(form.isVisible());
    auto *splash = qobject_cast<ClosingSplash *>(visibleWindow("Form9"));
    ASSERT_NE(splash, nullptr);
    // The splash ends the program through its timer after 5000 ms, or at once when clicked.
    EXPECT_TRUE(splash->Timer1->isActive());
    EXPECT_EQ(splash->Timer1->interval(), 5000);
    EXPECT_EQ(desktop.platform.quitCalls, 0);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), splash->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splash, &click);
    // The click ends the program at once, without waiting for the timer, and hides the splash.
    EXPECT_EQ(desktop.platform.quitCalls, 1);
    EXPECT_FALSE(splash->isVisible());
}

} // namespace

namespace {

// A Steam folder below `root` whose library list names a second library;
// the game (with cstrike) lies in the second.
QString makeSteam(const QString &root)
{
    // The library path contains a space, so reading the library list must keep quoted paths whole.
    const QString steam = root + "/Steam", library = root + "/Other Disk/SteamLibrary";
    QDir().mkpath(steam + "/steamapps");
    QDir().mkpath(library + "/steamapps/common/Half-Life/cstrike");
    // The list names the install itself as entry 0 and the second library as entry 1, where the
    // game and its cstrike folder lie.
    writeFile(steam + "/steamapps/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" + steam.toUtf8() + "\" } \"1\" { \"path\" \"" +
                  library.toUtf8() + "\" } }");
    // The folder is returned without a trailing slash, so the test adds one before comparing it
    // with gameFolder().
    return library + "/steamapps/common/Half-Life";
}

TEST_F(MainWindowTest, FirstStartOffersASteamInstallBeforeAsking)
{
    struct Case {
        const char *name;
        bool yes;
    };
    for (const Case &c : {Case{"taken", true}, Case{"declined: asks for hl.exe", false}}) {
        SCOPED_TRACE(c.name);
        GameFixture game;
        const QString found = makeSteam(game.root.filePath("steam"));
        FakeDesktop fakes;
        // The Yes or No answer is queued together with a launcher for the declined case; in the
        // taken case the launcher is never asked for.
        fakes.dialogs.answers.enqueue(c.yes);
        fakes.dialogs.files.enqueue(game.path("hl.exe"));
        game.makeFolders({"cstrike"});
        MainWindow form(game.settings());
        // The second root does not exist and is skipped, so only the first yields the install.
        form.setSteamRoots({game.root.filePath("steam/Steam"), game.root.filePath("nowhere")});
        form.locateGame();

        EXPECT_EQ(fakes.dialogs.questions,
                  QStringList{"Counter-Strike found in " + QDir::toNativeSeparators(found) + ". Use it?"});
        const QString folder = c.yes ? found + "/" : game.game();
        EXPECT_EQ(form.gameFolder(), folder);
        EXPECT_EQ(fakes.dialogs.fileDialogs.size(), c.yes ? 0 : 1);
        EXPECT_EQ(readFile(game.configPath()), folder.toLocal8Bit() + "\r\n");
        // The sprite subfolders are created in whichever folder was accepted.
        EXPECT_TRUE(QFileInfo(folder + "cstrike/sprites").isDir());
        EXPECT_TRUE(fakes.dialogs.messages.isEmpty());
        EXPECT_EQ(fakes.platform.quitCalls, 0);
    }
}

TEST_F(MainWindowTest, GameFolderIsChangedOnlyToAFolderWithCstrike)
{
    const QString title = kLocateTitle;
    struct Case {
        const char *name;
        QStringList folders; // in the newly chosen folder
        const char *chosen;  // "" for cancel
        const char *message;
        bool changes;
    };
    const Case cases[] = {
        {"cancelled", {"cstrike"}, "", "", false},
        {"no cstrike", {"valve"}, "hl.exe", "Can't Find cstrike Folder", false},
        {"with cstrike", {"cstrike"}, "hl_linux", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture old, chosen;
        old.makeFolders({"cstrike/sprites", "valve/sprites"});
        // The old folder is already stored, so locateGame() reads it without asking and the only
        // dialog comes from the button.
        writeFile(old.configPath(), old.game().toLocal8Bit() + "\r\n");
        chosen.makeFolders(c.folders);
        FakeDesktop fakes;
        if (*c.chosen)
            fakes.dialogs.files.enqueue(chosen.path(QString::fromLatin1(c.chosen)));
        MainWindow form(old.settings());
        form.locateGame();
        ASSERT_EQ(form.gameFolder(), old.game());

        form.GameFolder->click();
        ASSERT_EQ(fakes.dialogs.fileDialogs.size(), 1);
        EXPECT_EQ(fakes.dialogs.fileDialogs[0].title, title);
        EXPECT_EQ(fakes.dialogs.messageTexts(), *c.message ? QStringList{c.message} : QStringList{});
        // A wrong or cancelled choice keeps the old folder, and config.dat still holds it.
        const QString now = c.changes ? chosen.game() : old.game();
        EXPECT_EQ(form.gameFolder(), now);
        EXPECT_EQ(readFile(old.configPath()), now.toLocal8Bit() + "\r\n");
        // The sprite folders are created only when the new folder is accepted.
        EXPECT_EQ(QFileInfo(chosen.path("cstrike/sprites")).isDir(), c.changes);
        EXPECT_EQ(fakes.platform.quitCalls, 0) << "a wrong choice never ends the program";
    }
}

TEST_F(MainWindowTest, PreviewLookAndHudColourRepaintAndAreRemembered)
{
    QImage asInGame, classic, white;
    {
        MainWindow form(fixture.settings());
        chooseGroup(form, 0);
        chooseItem(form, "Ak47");
        EXPECT_TRUE(form.LookGame->isChecked());
        // copy() keeps an independent snapshot, so later repaints of the canvas cannot change it.
        asInGame = form.previewCanvas->picture().copy();

        form.LookClassic->click();
        classic = form.previewCanvas->picture().copy();
        EXPECT_NE(classic, asInGame);
        // The HUD colour button is disabled while the classic look is chosen.
        EXPECT_FALSE(form.HudColour->isEnabled()) << "the classic look has no HUD colour";

        form.LookGame->click();
        EXPECT_EQ(form.previewCanvas->picture(), asInGame);
        desktop.dialogs.colours.enqueue(QColor(255, 255, 255));
        form.HudColour->click();
        // The colour dialog opens with the current HUD colour, (255, 160, 0), before the queued
        // white is picked.
        ASSERT_EQ(desktop.dialogs.colourDialogs, QList<QColor>{QColor(255, 160, 0)});
        white = form.previewCanvas->picture().copy();
        EXPECT_NE(white, asInGame);
        // No colour is queued, so the dialog counts as cancelled and the picture stays white.
        form.HudColour->click(); // cancelled: nothing changes
        EXPECT_EQ(form.previewCanvas->picture(), white);
        // The look is left on classic before the window is destroyed, so the next window should
        // start from it.
        form.LookClassic->click();
    }
    // The next start shows what was chosen last.
    MainWindow again(fixture.settings());
    chooseGroup(again, 0);
    chooseItem(again, "Ak47");
    EXPECT_TRUE(again.LookClassic->isChecked());
    EXPECT_EQ(again.previewCanvas->picture(), classic);
    again.LookGame->click();
    EXPECT_EQ(again.previewCanvas->picture(), white);
    EXPECT_TRUE(desktop.dialogs.messages.isEmpty());
}

TEST_F(MainWindowTest, ClickingTheSheetViewChoosesTheItemUnderTheMouse)
{
    MainWindow form(fixture.settings());
    // Group 8 holds "Cross", whose sheet also holds "Number 3" of group 1, so a click can jump
    // across groups.
    chooseGroup(form, 8);
    chooseItem(form, "Cross");
    SheetView *view = form.sheetView;
    ASSERT_TRUE(view->isVisibleTo(&form));
    ASSERT_FALSE(view->picture().isNull());

    // Where "Number 3" lies on the same sheet, found through the view's
    // own hit test; clicking there chooses it, group and all.
    const int three = form.hud().find_item(1, "Number 3");
    QPoint onThree(-1, -1);
    // The first pixel the hit test maps to "Number 3" is searched; the outer condition ends the
    // scan once the inner loop has found it.
    for (int y = 0; y < view->height() && onThree.x() < 0; ++y)
        for (int x = 0; x < view->width(); ++x)
            if (view->itemAt({x, y}) == three) {
                // One pixel is added to each coordinate to step off the first hit edge and into
                // the item's rectangle.
                onThree = {x + 1, y + 1};
                break;
            }
    ASSERT_GE(onThree.x(), 0);
    const QImage before = view->picture().copy();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onThree), view->mapToGlobal(QPointF(onThree)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(form.Combo1->currentText(), "Hud (Numbers)");
    EXPECT_EQ(form.Combo2->currentText(), "Number 3");
    EXPECT_EQ(form.selectedItem(), three);
    EXPECT_EQ(infoLabels(form)[0], "20x25");
    EXPECT_NE(view->picture(), before) << "the highlight moved";

    // Outside every item: nothing changes.
    QMouseEvent corner(QEvent::MouseButtonPress, QPointF(0, 0), view->mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    // The corner hits no item, so the press changes neither the selection nor the group.
    QApplication::sendEvent(view, &corner);
    EXPECT_EQ(form.selectedItem(), three);

    // The view follows a change of the sheet (an edit's Ok repaints).
    const QImage shownBefore = view->picture().copy();
    form.hud().patterns[form.hud().items[three].slot].layer().fill(qRgb(250, 0, 250));
    // repaintPreview() redraws the sheet view from the changed sheet, as the Ok of an edit does.
    form.repaintPreview();
    EXPECT_NE(view->picture(), shownBefore);
}

TEST_F(MainWindowTest, TheWindowGrowsAndThePreviewScalesWithIt)
{
    struct Case {
        QSize window;
        QRect shown; // in the canvas
        bool smooth;
    };
    // Each case gives the window size, the rectangle the picture takes inside the canvas, and
    // whether it is smoothed; in the 1400x900 case 70 pixels stay free above and below a
    // 703-pixel-high picture, and in 1600x700 107 pixels stay free on each side.
    const Case cases[] = {
        {{954, 537}, {0, 0, 640, 480}, false},                // the design: 1:1
        {{954 + 960 + 258, 537 + 720}, {0, 0, 1600, 1200}, false}, // exactly 2x: nearest neighbour
        {{1400, 900}, {0, 70, 938, 703}, true},               // between: smoothed, centred
        {{1600, 700}, {107, 0, 857, 643}, true},              // wide: centred
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        // The normal layout is forced so every case starts from the 954x537 design size.
        desktop.platform.desktop = QSize(1024, 768); // the normal layout
        MainWindow form(fixture.settings());
        // The minimum size equals the normal layout, so the window can grow but never shrink below
        // its design.
        EXPECT_EQ(form.minimumSize(), QSize(954, 537));
        EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
        form.show();
        form.resize(c.window);
        // The resize is handled through events, so they are processed before any geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(form.size(), c.window);
        EXPECT_EQ(form.previewCanvas->shownRect(), c.shown);
        EXPECT_EQ(form.previewCanvas->smoothed(), c.smooth);
        // The bottom row keeps to the bottom, the panel to the right edge.
        EXPECT_EQ(form.Command8->y() + form.Command8->height(), c.window.height() - 4);
        EXPECT_EQ(form.Command11->x() + form.Command11->width(), c.window.width() - 4);
        EXPECT_EQ(form.Frame1->x() + form.Frame1->width(), c.window.width() - 4);
        for (QWidget *w : form.findChildren<QWidget *>()) {
            if (w->isVisibleTo(&form) && w->parentWidget() == &form) {
                EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
        EXPECT_TRUE(form.Frame1->rect().contains(form.Frame4->geometry()));
        EXPECT_GE(form.sheetView->y(), form.Picture1->y() + form.Picture1->height());
    }
}

TEST_F(MainWindowTest, MainActionsHaveKeysNamedInTheirTooltips)
{
    MainWindow form(fixture.settings());
    QMap<QString, QString> byKey;
    for (QPushButton *button : form.findChildren<QPushButton *>()) {
        // NativeText gives the key as the platform writes it, the same form a tooltip would show.
        const QString key = button->shortcut().toString(QKeySequence::NativeText);
        if (key.isEmpty())
            continue;
        // No two buttons may share a key, so each key names exactly one button.
        EXPECT_FALSE(byKey.contains(key)) << key.toStdString() << ": " << button->text().toStdString() << " and "
                                          << byKey.value(key).toStdString();
        byKey.insert(key, button->text());
        // Each tooltip must mention its button's key as the platform writes it.
        EXPECT_TRUE(button->toolTip().contains(key)) << button->toolTip().toStdString();
    }
    const std::pair<const char *, const char *> wanted[] = {
        {"Ctrl+L", "Load Hud"}, {"Ctrl+B", "Build Current"}, {"Ctrl+Shift+B", "Build All"}, {"Ctrl+E", "Edit"},
        {"Ctrl+I", "Import"},   {"Ctrl+Shift+I", "Import Pattern"}, {"F5", "Run Cs"},
    };
    // Each wanted key is turned into native text before lookup, so "Ctrl+Shift+B" matches whatever
    // the platform names it.
    for (auto [key, caption] : wanted)
        EXPECT_EQ(byKey.value(QKeySequence(QString::fromLatin1(key)).toString(QKeySequence::NativeText)), caption)
            << key;
}

} // namespace
