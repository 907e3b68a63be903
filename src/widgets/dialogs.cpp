#include "widgets/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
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
        return QMessageBox::question(parent, title.isEmpty() ? QApplication::applicationName() : title,
                                     displayText(text), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    QString openFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, QString(), qtFileFilter(filter));
    }
    QString saveFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, QString(), qtFileFilter(filter));
    }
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
        const QColor colour = QColorDialog::getColor(initial, parent, title);
        if (!colour.isValid())
            return std::nullopt;
        return colour;
    }
};

class QtPlatform final : public Platform {
public:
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

Dialogs *g_dialogs = nullptr;
Platform *g_platform = nullptr;

} // namespace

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

void setDialogs(Dialogs *d) { g_dialogs = d; }
void setPlatform(Platform *p) { g_platform = p; }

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
