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

// The output folders remembered for the rest of the run.
ExportFolders &exportFolders();

// The format controls "Format:" Bmp/Tga/Pcx, the bit-depth group
// ("BitDepth:", "8bit" always disabled, "24bit") shown only for Bmp, and
// "Compress" offered, unchecked, only for Tga and Pcx. Object names are the
// control names (Option1_0 .. Option1_2, Option2_0, Option2_1, Check3).
class FormatControls {
public:
    // Makes the controls as children of `parent`, added to `layout`, in the
    // state of a freshly opened window (Bmp, 24bit, Compress hidden).
    void build(QWidget *parent, QBoxLayout *layout);

    ExportFormat format() const;
    bool compress() const;

    QLabel *Label3 = nullptr;
    std::array<QRadioButton *, 3> Option1{};
    QWidget *BitDepth = nullptr; // the group holding Label4 and Option2
    QLabel *Label4 = nullptr;
    std::array<QRadioButton *, 2> Option2{};
    QCheckBox *Check3 = nullptr;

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
