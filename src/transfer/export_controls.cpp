/*
 * The last export folder is kept in a process-wide pair that is read once from the user's places
 * file; it is written back only when it changes. FormatControls builds the format radio buttons, a
 * bit-depth row and two check boxes into a caller's layout. A click on a format goes through
 * formatClicked, which shows or hides the other controls, and pictureOptions and compress read the
 * final choices. The caller helpers disable and re-enable the window that opened a dialog, and
 * centre a fixed-size window on the primary screen.
 */
#include "transfer/export_controls.h"

#include "hud/places.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

namespace plexory {

ExportFolders &exportFolders()
{
    // The lambda runs on the first call only, and both members start as the saved folder.
    static ExportFolders folders = [] {
        const QString last = read_places(user_places_dir()).export_folder;
        return ExportFolders{last, last};
    }();
    return folders;
}

bool rememberExportFolder(const QString &folder, QString *error)
{
    Places places = read_places(user_places_dir());
    // An unchanged folder counts as success and writes nothing.
    if (places.export_folder == folder)
        return true;
    places.export_folder = folder;
    // Returns what write_places returns, and `error` is passed straight to it.
    return write_places(user_places_dir(), places, error);
}

void FormatControls::build(QWidget *parent, QBoxLayout *layout)
{
    Label3 = named(new QLabel(QStringLiteral("Format:"), parent), "Label3");
    layout->addWidget(Label3);

    auto *formats = new QHBoxLayout;
    auto *formatGroup = new QButtonGroup(parent);
    const char *formatNames[] = {"Option1_0", "Option1_1", "Option1_2", "Option1_3"};
    const QString formatCaptions[] = {QStringLiteral("Bmp"), QStringLiteral("Tga"), QStringLiteral("Pcx"),
                                      QStringLiteral("Png")};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = named(new QRadioButton(formatCaptions[i], parent), formatNames[i]);
        // Each button's id equals its index, and the group keeps the four exclusive.
        formatGroup->addButton(Option1[i], i);
        formats->addWidget(Option1[i]);
        // clicked fires only on user clicks, not on setChecked, so build sets the starting state
        // below by hand.
        QObject::connect(Option1[i], &QRadioButton::clicked, parent, [this] { formatClicked(); });
    }
    formats->addStretch();
    layout->addLayout(formats);

    BitDepth = named(new QWidget(parent), "BitDepth");
    // Both depth buttons have BitDepth as their parent, so Qt's auto-exclusive radio buttons make
    // them a pair without a group.
    auto *depth = new QHBoxLayout(BitDepth);
    depth->setContentsMargins(0, 0, 0, 0);
    Label4 = named(new QLabel(QStringLiteral("BitDepth:"), BitDepth), "Label4");
    Option2[0] = named(new QRadioButton(QStringLiteral("8bit"), BitDepth), "Option2_0");
    Option2[1] = named(new QRadioButton(QStringLiteral("24bit"), BitDepth), "Option2_1");
    depth->addWidget(Label4);
    depth->addWidget(Option2[0]);
    depth->addWidget(Option2[1]);
    depth->addStretch();
    layout->addWidget(BitDepth);

    Check3 = named(new QCheckBox(QStringLiteral("Compress"), parent), "Check3");
    layout->addWidget(Check3);
    Check4 = named(new QCheckBox(QStringLiteral("Keep see-through as transparency"), parent), "Check4");
    layout->addWidget(Check4);

    // These lines match what formatClicked does for Bmp: 24bit, bit depth shown, and both check
    // boxes hidden.
    Option1[0]->setChecked(true);
    Option2[1]->setChecked(true);
    Check3->setChecked(false);
    Check3->setEnabled(false);
    Check3->setVisible(false);
    Check4->setChecked(true);
    Check4->setVisible(false);
}

void FormatControls::formatClicked()
{
    const bool png = Option1[3]->isChecked();
    // The see-through box is ticked again on every format click, whatever was ticked before.
    Check4->setChecked(true);
    Check4->setVisible(png);
    // Bmp and Png show the bit depth and reset it to 24bit. Tga and Pcx hide it and offer
    // Compress, unticked.
    if (Option1[0]->isChecked() || png) {
        Option2[1]->setChecked(true);
        BitDepth->setVisible(true);
        BitDepth->setEnabled(true);
        Check3->setEnabled(false);
        Check3->setVisible(false);
    } else {
        BitDepth->setVisible(false);
        BitDepth->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(true);
        Check3->setVisible(true);
    }
}

ExportFormat FormatControls::format() const
{
    if (Option1[1]->isChecked())
        return ExportFormat::Tga;
    if (Option1[2]->isChecked())
        return ExportFormat::Pcx;
    if (Option1[3]->isChecked())
        return ExportFormat::Png;
    // Bmp is the result whenever none of the other three buttons is checked.
    return ExportFormat::Bmp;
}

PictureExportOptions FormatControls::pictureOptions() const
{
    PictureExportOptions options;
    options.format = format();
    // The 8bit button counts only when format_takes_indexed accepts the format.
    options.indexed = format_takes_indexed(options.format) && Option2[0]->isChecked();
    options.see_through_alpha = options.format == ExportFormat::Png && Check4->isChecked();
    return options;
}

bool FormatControls::compress() const
{
    // Compress counts only for Tga and Pcx, so a ticked box is ignored for other formats.
    return (format() == ExportFormat::Tga || format() == ExportFormat::Pcx) && Check3->isChecked();
}

void disableCaller(const QPointer<QWidget> &caller)
{
    // The QPointer is null once the caller has been destroyed, and then nothing is done.
    if (caller)
        caller->setEnabled(false);
}

void enableCaller(const QPointer<QWidget> &caller)
{
    if (caller)
        caller->setEnabled(true);
}

void centreOnScreen(QWidget *window)
{
    window->adjustSize();
    // Fixing the size at the adjusted size stops the window from being resized.
    window->setFixedSize(window->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

Qt::WindowFlags fixedDialogFlags()
{
    // CustomizeWindowHint with a title hint alone leaves out the close, minimise and maximise
    // buttons.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
}

} // namespace plexory
