#pragma once
// What the two import windows (ImportFrameWindow Import Frame, ImportPatternWindow Import Pattern)
// share: the file browser (drive choice where the platform has drives, a
// path field, a folder list that can show hidden folders, a list of the
// folder's pictures; it starts where it was left last time), the Current
// and Result views, the see-through choice for see-through sheets, the
// analysis labels with their verdict colours, dropping a picture file on
// the window, and the way the window acts as a modal dialog over the window
// that opened it.

#include "hud/import.h"
#include "imaging/surface.h"

#include <QImage>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QPushButton;

namespace plexory {

class HudModel;
class ReductionControls;

// Dir1: the open folder with its ancestors above it and its sub-folders
// below it, as a folder list shows them. Clicking a folder opens it.
class FolderList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    // The open folder, absolute, with '/' separators.
    const QString &path() const { return m_path; }
    // Opens `folder` (refused, with false, when it is not a readable folder)
    // and emits pathChanged.
    bool setPath(const QString &folder);
    // Whether hidden folders are listed; the open folder is listed again.
    void setShowHidden(bool show);
    bool showHidden() const { return m_showHidden; }

signals:
    void pathChanged(const QString &path);

private:
    QString m_path;
    bool m_showHidden = false;
};

// A picture view: up to 256 by 256 pixels of a picture at its top-left
// corner, black where the picture does not cover the view.
class PictureView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 256;
    explicit PictureView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

signals:
    // A press with the left button at pixel `at` of the picture.
    void pixelClicked(QPoint at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

// The common body of ImportFrameWindow and ImportPatternWindow. The window is a top-level window of
// its own (fixed border, no minimise, maximise or close box) that disables
// the caller while it is open and deletes itself when closed.
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    // `hud` is the model whose slots the window imports into; `caller` is
    // disabled while the window is open and enabled when it closes, and
    // `refresh` (the caller's showItem) then runs.
    ImportWindow(HudModel &hud, QWidget *caller, std::function<void()> refresh);
    ~ImportWindow() override;

    // The file browser.
    QComboBox *Drive1 = nullptr; // hidden where the platform has no drives
    QLineEdit *Text1 = nullptr;  // the open folder; Enter opens a typed one
    QCheckBox *Check1 = nullptr; // "Show hidden folders"
    FolderList *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    // Where see-through pixels come from (see-through sheets only): the
    // picture's alpha, a colour clicked in the Result view, or none.
    QGroupBox *Frame3 = nullptr; // "See-through"
    QRadioButton *Option1_0 = nullptr; // "Alpha"
    QRadioButton *Option1_1 = nullptr; // "Click a colour in Result"
    QRadioButton *Option1_2 = nullptr; // "None"
    // The views and their frames.
    QGroupBox *Frame1 = nullptr; // "Current"
    QGroupBox *Frame2 = nullptr; // "Result"
    PictureView *Picture1 = nullptr;
    PictureView *Picture2 = nullptr;
    // The analysis.
    QLabel *Label1 = nullptr; // "Size:"
    QLabel *Label2 = nullptr; // "Bitdepth:" or "Palette:"
    QLabel *Label3 = nullptr; // the picture's size
    QLabel *Label4 = nullptr; // the colour description
    QLabel *Label5 = nullptr; // the size verdict
    QLabel *Label6 = nullptr; // the colour verdict
    QLabel *Label8 = nullptr; // the resize state
    QLabel *Label9 = nullptr; // the dither state
    QPushButton *Command1 = nullptr; // "Import"
    ReductionControls *Reduction = nullptr; // Best/Fast and the dither strength, remembered
    QPushButton *Command2 = nullptr; // "Cancel" or "Close"

    // Opens `folder` in the browser (the file list follows).
    bool openFolder(const QString &folder);
    // Opens the file's folder and selects the file, which analyses it (what
    // dropping the file on the window does). False when it is no picture
    // file of a listed type.
    bool selectFile(const QString &path);
    // Sets the see-through choice, as the radio buttons and a click in the
    // Result view do, and analyses the chosen file again.
    void chooseSeeThrough(const SeeThroughChoice &choice);

    // The picture surface behind the Current view.
    const Surface &currentView() const { return m_current; }
    const PictureImport &pictureImport() const { return m_import; }

protected:
    // Lays the controls out; `extra` is placed above the views (ImportPatternWindow's
    // pattern list), `colourHeading` is Label2's caption.
    void buildControls(const QString &colourHeading, QWidget *extra);
    // Sizes both views to width x height.
    void setViewSize(int width, int height);
    // Clears the Current view and paints `picture` into it at (0, 0).
    void showInCurrentView(const QImage &picture);
    // Whether the chosen pattern is a 640hud pattern.
    virtual bool chosenIs640hud() const = 0;
    // The slot the picture goes into.
    virtual int targetSlot() const = 0;
    // Runs the picture analysis for the file selected in File1, when one is.
    void analyseSelectedFile();
    // Shows the Result view and the analysis in the labels.
    void showAnalysis();
    // Closes the window: the caller is enabled again and its refresh runs.
    void finish();
    // Disables the caller and enables this window, then centres and shows it.
    void showOverCaller();
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    HudModel &m_hud;
    PictureImport m_import;
    Surface m_current;

private:
    void fillFileList(const QString &folder);
    void showSeeThroughChoice();
    void resultClicked(QPoint at);

    QPointer<QWidget> m_caller;
    std::function<void()> m_refresh;
    bool m_finished = false;
    bool m_rowJustChanged = false;
};

// Window flags of a fixed dialog without minimise, maximise or close box.
Qt::WindowFlags importWindowFlags();

} // namespace plexory
