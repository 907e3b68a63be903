#pragma once
// Everything a window asks of the user or the desktop goes through these two
// interfaces. The program installs the Qt implementations; tests install
// fakes that record what was shown and answer from a queue.

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace plexory {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with one OK button.
    virtual void message(QWidget *parent, const QString &text, const QString &title = QString()) = 0;
    // A Yes/No question with No as the default button; true for Yes.
    virtual bool question(QWidget *parent, const QString &text, const QString &title = QString()) = 0;
    // A question with the given buttons, `defaultButton` preselected.
    // Returns the index of the button chosen, or `escape` when the box is
    // closed without one.
    virtual int choice(QWidget *parent, const QString &text, const QStringList &buttons, int defaultButton,
                       int escape, const QString &title = QString()) = 0;
    // A message of many lines: one summary line above a scrollable area
    // holding the lines, with one OK button. Never taller than the screen.
    virtual void details(QWidget *parent, const QString &summary, const QStringList &lines,
                         const QString &title = QString()) = 0;
    // File dialogs; the filter is written as "Text|pattern|Text|pattern".
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget *parent, const QString &title, const QString &filter) = 0;
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &filter) = 0;
    // openFile starting at `start` (a folder, or a file to show selected);
    // implementations that have no use for the start ask openFile.
    virtual QString openFileAt(QWidget *parent, const QString &title, const QString &filter, const QString &start)
    {
        (void)start;
        return openFile(parent, title, filter);
    }
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                             const QString &defaultText) = 0;
    // A colour chooser opened on `initial`; nullopt when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *parent, const QString &title, const QColor &initial) = 0;
};

// The screen the program opens on.
struct ScreenSize {
    QSize available; // the area windows may take, in the units Qt lays windows out in
    QSize pixels;    // the whole screen in device pixels (larger when the desktop is scaled)
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual ScreenSize screenSize() const = 0;
    // Starts a program without waiting for it. False with a reason on failure.
    virtual bool startProcess(const QString &program, const QStringList &arguments, const QString &workingDir,
                              QString *error) = 0;
    // Ends the program at once (no closing splash).
    virtual void quit() = 0;
};

// The installed implementations (Qt ones unless a test installed others).
Dialogs &dialogs();
Platform &platform();
// Installs replacements; pass nullptr to go back to the Qt implementations.
void setDialogs(Dialogs *dialogs);
void setPlatform(Platform *platform);

// Shows a list of failures under `heading` ("Huds Not Built:"): one failure
// in a message box as "<heading>\n<failure>", several as the summary line
// "<heading> N failed, listed below." over the scrollable list. Nothing for
// none.
void showFailures(QWidget *parent, const QString &heading, const QStringList &failures);

// "Zip File(*.zip)|*.zip" -> "Zip File (*.zip)": a two-part filter in the
// form the Qt file dialog reads.
QString qtFileFilter(const QString &filter);

} // namespace plexory
