#pragma once
// MainWindow, the main window: the preview on the left, the group and item lists
// with the selected frame and its facts on the right, and the commands that
// work on the whole HUD along the bottom. It owns the HUD model (catalogue
// and the 30 pattern slots) and the game folder, and maps its controls to
// the core; every message and question goes through dialogs().

#include "hud/catalogue.h"
#include "hud/game_folder.h"
#include "imaging/surface.h"
#include "preview/preview_settings.h"
#include "widgets/hud_window_host.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace plexory {

class ClosingSplash;
class PreviewComposer;

// The preview canvas (objectName "fondo0"): white until the first
// composition. At the canvas picture's own size it shows that picture 1:1;
// at any other size it shows the composition scaled to fit, keeping its
// proportions (nearest neighbour at whole factors, smoothed between).
class PreviewCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget *parent = nullptr);
    // `picture`: the canvas picture (640x480 or 800x600); `composition`:
    // the 800x600 picture it was scaled from.
    void setPicture(const QImage &picture, const QImage &composition = QImage());
    const QImage &picture() const { return m_picture; }
    // Where the picture shows in the widget, and whether it is smoothed.
    QRect shownRect() const;
    bool smoothed() const;

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QImage m_composition;
};

// The sheet view (objectName "SheetView"): the current item's whole sheet
// scaled to fit, every item of the sheet outlined, the current one
// highlighted. A click inside an item's rectangle reports that item; the
// tooltip names the item under the mouse.
class SheetView final : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(QWidget *parent = nullptr);
    // Draws the sheet of catalogue entry `current` of `hud` again.
    void showSheet(const HudModel &hud, int current);
    const QImage &picture() const { return m_picture; }
    // The catalogue entry under `point` of the view, or -1.
    int itemAt(const QPoint &point) const;

signals:
    void itemClicked(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    const HudModel *m_hud = nullptr;
    int m_current = -1;
    QImage m_picture;
};

// The frame view Picture1: the selected item's frame at its own size.
class FrameView final : public QWidget {
    Q_OBJECT
public:
    explicit FrameView(QWidget *parent = nullptr);
    // Resizes the view to the surface and shows its layer.
    void showSurface(const Surface &surface);

signals:
    // A picture file of a type the import windows list was dropped here.
    void pictureDropped(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QImage m_picture;
};

class MainWindow final : public QWidget, public HudWindowHost {
    Q_OBJECT
public:
    // Loads the window: checks the desktop size (too low: the "Error"
    // message, platform().quit() and loaded() is false, nothing else is
    // made usable), chooses the layout, builds the catalogue and shows the
    // first item of the first group. `settings` says where config.dat lives.
    explicit MainWindow(Settings settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // False when loading ended the program (desktop below 1024 by 768).
    bool loaded() const { return m_loaded; }
    // Whether the large layout (desktop at least 1280 by 1024) is in use.
    bool largeLayout() const { return m_large; }

    // The game folder: empty until the first activation found it.
    const QString &gameFolder() const { return m_gameFolder; }
    // Uses `folder` as the game folder for this run (config.dat untouched).
    // The slots start from the folder's own sheets (see use_game_defaults).
    void setGameFolder(const QString &folder);

    // Locating the game on activation: reads config.dat, otherwise asks for
    // the game program, stores its folder and checks the game's folders.
    // Does nothing once the game folder is known.
    void locateGame();
    // Whether activation runs locateGame (on by default).
    void setLocateOnActivate(bool on) { m_locateOnActivate = on; }
    // The Steam folders locateGame searches for an install of the game
    // before it asks (steam_roots of the user's home unless set).
    void setSteamRoots(const QStringList &roots) { m_steamRoots = roots; }
    // "Game Folder...": asks for the game program again; its folder becomes
    // the game folder, and is stored, only when it holds cstrike.
    void chooseGameFolder();

    // Selects catalogue entry `index` in the group and item lists and shows
    // it, as choosing it there does.
    void selectCatalogueItem(int index);

    // The preview's look and HUD colour (from preview.ini at start); setting
    // them repaints the preview and remembers them.
    const PreviewSettings &previewSettings() const { return m_previewSettings; }
    void setPreviewSettings(const PreviewSettings &settings);

    // The steps of choosing an item for the current selection of the lists:
    // info labels, frame view and preview.
    void showItem() override;
    // Composes the preview for the current selection into the preview canvas.
    void repaintPreview() override;
    // Reads the installed HUD into the slots with the progress window;
    // rejected files' messages are shown one by one.
    void load_current();

    // The catalogue entry of the current selection, or -1.
    int selectedItem() const override;

    HudModel &hud() override { return m_hud; }
    const HudModel &hud() const { return m_hud; }

    // The frame view's picture (what Picture1 shows): the selected item's
    // frame at its own size.
    const Surface &frameView() const override { return m_frameView; }
    // Paints `picture` into the frame view at (0, 0), unscaled, and shows it.
    void paintFrameView(const QImage &picture) override;
    QWidget *hostWidget() override { return this; }

    // Reports the elapsed time of `timer` once, at the first paint of the
    // preview canvas, through `report`.
    void measureFirstPaint(QElapsedTimer timer, std::function<void(qint64)> report);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    PreviewCanvas *previewCanvas = nullptr;
    FrameView *Picture1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    std::array<QLabel *, 4> Label6{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command12 = nullptr;
    QPushButton *Command13 = nullptr;
    QPushButton *GameFolder = nullptr;
    QRadioButton *LookGame = nullptr;
    QRadioButton *LookClassic = nullptr;
    QPushButton *HudColour = nullptr;
    SheetView *sheetView = nullptr;
    QPushButton *Command14 = nullptr; // "Load Zip"

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeControls();
    void applyLargeLayout();
    void fillGroups();
    void fillItems(int group);
    void chooseGroup();
    void assignKeys();
    void placeControls();
    void placeSheetView();
    void showPreviewSettings();
    bool useGameFolder(const QString &folder, bool endOnFailure);

    // True when no slot has changes not built yet, or the user agrees that
    // `action` replaces them with `replacement` (Yes/No, No the default).
    bool confirmReplacingUnbuilt(const QString &action, const QString &replacement, const QString &ask);
    void loadHudClicked();
    void loadZipClicked();
    void pictureDropped(const QString &path);
    void buildCurrentClicked();
    void buildAllClicked();
    // Builds all slots and shows the outcome; true when every sheet was built.
    bool buildAll();
    // Takes the game folder's own sheets as the slots' defaults.
    void useGameDefaults();
    void restoreDefaultClicked();
    void defaultClicked();
    void defaultPatternClicked();
    void runCsClicked();
    void zipFilesClicked();
    void endProgram();

    Settings m_settings;
    HudModel m_hud;
    std::unique_ptr<PreviewComposer> m_preview;
    Surface m_frameView; // what Picture1 shows
    Surface m_buffer1;
    QString m_gameFolder;
    bool m_loaded = false;
    bool m_large = false;
    bool m_locateOnActivate = true;
    bool m_locating = false;
    bool m_ending = false;
    QStringList m_steamRoots;
    PreviewSettings m_previewSettings;
    std::unique_ptr<ClosingSplash> m_splash;
};

} // namespace plexory
