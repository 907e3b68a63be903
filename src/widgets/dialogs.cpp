/*
 * Supplies the Qt implementations of the Dialogs and Platform interfaces, together with accessors
 * that return either them or an installed replacement. Message texts have their line breaks turned
 * into line feeds before they are shown, and an empty title falls back to the application name.
 * The file also converts pipe-separated file filters to Qt's format and reports failure lists
 * either as one message or as a scrolling details box.
 */
#include "widgets/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

namespace plexory {

namespace {

// Texts may break lines with a lone carriage return, as the program's
// messages do; the message box only breaks at line feeds.
QString displayText(QString text)
{
    // Pairs are replaced first; replacing lone carriage returns first would turn each "\r\n" into
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class QtDialogs final : public Dialogs {
public:
    void message(QWidget *parent, const QString &text, const QString &title) override
    {
        QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? QApplication::applicationName() : title,
                        displayText(text), QMessageBox::Ok, parent);
        box.exec();
    }
    bool question(QWidget *parent, const QString &text, const QString &title) override
    {
        // No is the default button, so any answer other than Yes returns false.
        return QMessageBox::question(parent, title.isEmpty() ? QApplication::applicationName() : title,
                                     displayText(text), QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    // Buttons are added in order, and the one at index escape takes RejectRole and the Escape key.
    // The clicked button's index is returned, or escape when no button of the list was clicked:
    // with {"Save","Discard","Cancel"} and escape 2, closing the box returns 2.
    int choice(QWidget *parent, const QString &text, const QStringList &buttons, int defaultButton, int escape,
               const QString &title) override
    {
        QMessageBox box(QMessageBox::Question, title.isEmpty() ? QApplication::applicationName() : title,
                        displayText(text), QMessageBox::NoButton, parent);
        QList<QAbstractButton *> made;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QPushButton *button = box.addButton(buttons[i], i == escape ? QMessageBox::RejectRole
                                                                        : QMessageBox::AcceptRole);
            made << button;
            if (i == defaultButton)
                box.setDefaultButton(button);
            if (i == escape)
                box.setEscapeButton(button);
        }
        box.exec();
        const qsizetype chosen = made.indexOf(box.clickedButton());
        return chosen >= 0 ? int(chosen) : escape;
    }
    void details(QWidget *parent, const QString &summary, const QStringList &lines, const QString &title) override
    {
        QDialog box(parent);
        box.setObjectName(QStringLiteral("DetailsBox"));
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        auto *layout = new QVBoxLayout(&box);
        auto *label = new QLabel(displayText(summary), &box);
        label->setObjectName(QStringLiteral("Summary"));
        layout->addWidget(label);
        auto *list = new QPlainTextEdit(&box);
        list->setObjectName(QStringLiteral("Details"));
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setPlainText(lines.join(QLatin1Char('\n')));
        layout->addWidget(list);
        auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        QObject::connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        layout->addWidget(ok);
        // The list scrolls; the box keeps to the screen it opens on.
        const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int lineHeight = list->fontMetrics().lineSpacing();
        list->setMinimumHeight(lineHeight * std::min<int>(int(lines.size()), 4) + 12);
        box.setMaximumHeight(available.height() * 3 / 4);
        box.resize(std::min(available.width() * 3 / 4, 640),
                   std::min(available.height() * 3 / 4, lineHeight * (int(lines.size()) + 6) + 60));
        box.exec();
    }
    // The filter is converted by qtFileFilter; an empty start folder leaves the choice of folder
    // to QFileDialog.
    QString openFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), qtFileFilter(filter));
    }
    QString openFileAt(QWidget *parent, const QString &title, const QString &filter, const QString &start) override
    {
        return QFileDialog::getOpenFileName(parent, title, start, qtFileFilter(filter));
    }
    QString saveFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, QString(), qtFileFilter(filter));
    }
    // Cancelling gives nullopt, while an accepted empty text gives an empty string.
    std::optional<QString> inputText(QWidget *parent, const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title.isEmpty() ? QApplication::applicationName() : title,
                                                   prompt, QLineEdit::Normal, defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }
    std::optional<QColor> chooseColour(QWidget *parent, const QString &title, const QColor &initial) override
    {
        // QColorDialog returns an invalid colour on cancel, which becomes nullopt.
        const QColor colour = QColorDialog::getColor(initial, parent, title);
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    }
};

class QtPlatform final : public Platform {
public:
    // The first size is the available area in logical pixels; the second is the full screen in
    // device pixels, so 1920 by 1080 at a ratio of 1.5 gives 2880 by 1620.
    ScreenSize screenSize() const override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return {QSize(1024, 768), QSize(1024, 768)};
        const qreal ratio = screen->devicePixelRatio();
        const QSize logical = screen->size();
        return {screen->availableGeometry().size(),
                QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio))};
    }
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingDir,
                      QString *error) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingDir);
        // The program is started detached and is not waited for; on failure the error, prefixed
        // with the program name, is written only when a pointer was given.
        if (process.startDetached())
            return true;
        if (error)
            *error = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    void quit() override
    {
        QApplication::exit(0);
    }
};

// When set, these replace the Qt implementations; null means the Qt ones are used.
Dialogs *g_dialogs = nullptr;
Platform *g_platform = nullptr;

} // namespace

// The Qt implementation is a function-local static that is built on first use.
Dialogs &dialogs()
{
    static QtDialogs qt;
    return g_dialogs ? *g_dialogs : qt;
}

Platform &platform()
{
    static QtPlatform qt;
    return g_platform ? *g_platform : qt;
}

// Only the pointer is stored, so the object must stay alive while it is set; passing nullptr
// restores the Qt implementation.
void setDialogs(Dialogs *d) { g_dialogs = d; }
void setPlatform(Platform *p) { g_platform = p; }

// No failures shows nothing, and one shows the heading and the failure in a single message. More
// than one shows the count in the heading, as in "heading 3 failed, listed below.", with one
// failure per line.
void showFailures(QWidget *parent, const QString &heading, const QStringList &failures)
{
    if (failures.isEmpty())
        return;
    if (failures.size() == 1) {
        dialogs().message(parent, heading + QLatin1Char('\n') + failures.first());
        return;
    }
    dialogs().details(parent, heading + QStringLiteral(" %1 failed, listed below.").arg(failures.size()), failures);
}

// Parts are read as text and pattern pairs, and a trailing unpaired part is ignored. Any
// parenthesised part of the text is dropped and the semicolons become spaces: "Pictures
// (*.png)|*.png;*.bmp|All|*.*" gives "Pictures (*.png *.bmp);;All (*.*)".
QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const int paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0)
            text = text.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << text + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace plexory
