#pragma once
// What the two export windows share: the format choice with its bit-depth
// group and "Compress" box, the remembered output folders, and how an
// export window acts as a modal dialog over the window that opened it.

#include "hud/export.h"

#include <QPointer>
#include <QString>
#include <array>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace plexory {

// The output folders: both start at the folder of the last export (kept in
// the user's places), and the folder chooser sets them for the run.
ExportFolders &exportFolders();
// Keeps `folder` as the last export folder in the user's places. False with
// the reason in *error when they cannot be written.
bool rememberExportFolder(const QString &folder, QString *error);

// The format controls "Format:" Bmp/Tga/Pcx/Png, the bit-depth group
// ("BitDepth:", "8bit" = 8 bits keeping the sheet's palette, "24bit")
// shown for Bmp and Png with 24bit chosen, "Compress" offered, unchecked,
// only for Tga and Pcx, and "Keep see-through as transparency", checked,
// only for Png. Object names are the control names (Option1_0 ..
// Option1_3, Option2_0, Option2_1, Check3, Check4).
class FormatControls {
public:
    // Makes the controls as children of `parent`, added to `layout`, in the
    // state of a freshly opened window (Bmp, 24bit, Compress hidden).
    void build(QWidget *parent, QBoxLayout *layout);

    ExportFormat format() const;
    bool compress() const;
    // Format, 8 bits keeping the palette, see-through as transparency.
    PictureExportOptions pictureOptions() const;

    QLabel *Label3 = nullptr;
    std::array<QRadioButton *, 4> Option1{};
    QWidget *BitDepth = nullptr; // the group holding Label4 and Option2
    QLabel *Label4 = nullptr;
    std::array<QRadioButton *, 2> Option2{};
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check4 = nullptr; // "Keep see-through as transparency"

private:
    void formatClicked();
};

// A window acting as modal over `caller`: the caller is disabled while the
// window lives and enabled again when it closes.
void disableCaller(const QPointer<QWidget> &caller);
void enableCaller(const QPointer<QWidget> &caller);

// Puts a fixed-size window in the middle of the screen.
void centreOnScreen(QWidget *window);

// Window flags of a fixed dialog without minimise, maximise or close box.
Qt::WindowFlags fixedDialogFlags();

// `widget` with its object name set to its control name.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace plexory
