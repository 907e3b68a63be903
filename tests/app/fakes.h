#pragma once
// Scripted stand-ins for the user and the desktop in window tests: they
// record every message, question, choice, list of details, file dialog and
// input box the windows show, answer from queues filled by the test, and
// record the processes started and the requests to end the program. A FakeDesktop installs both
// for its lifetime.

#include "widgets/dialogs.h"

#include <QApplication>
#include <QList>
#include <QQueue>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace plexory::testing {

struct ShownMessage {
    QString text;
    QString title;
    QString window; // objectName of the parent window, empty without one
};

struct FileDialogCall {
    bool save = false;
    QString title;
    QString filter;
};

struct InputCall {
    QString prompt;
    QString title;
    QString defaultText;
};

struct ChoiceCall {
    QString text;
    QStringList buttons;
    int defaultButton = -1;
    int escape = -1;
};

struct DetailsCall {
    QString summary;
    QStringList lines;
};

class FakeDialogs final : public Dialogs {
public:
    QList<ShownMessage> messages;
    QStringList questions;
    QList<ChoiceCall> choices;
    QList<DetailsCall> detailed;
    QList<FileDialogCall> fileDialogs;
    QList<InputCall> inputs;

    // Answers, taken in order. An empty queue answers No, a cancelled file
    // dialog and a cancelled input box.
    QQueue<bool> answers;
    QQueue<int> choiceAnswers; // an empty queue answers the escape button
    QQueue<QString> files;
    QQueue<std::optional<QString>> inputAnswers;
    // Colour choosers: the initial colours offered, and the answers (an
    // empty queue cancels).
    QList<QColor> colourDialogs;
    QQueue<QColor> colours;

    // Runs after each message is recorded (e.g. to look at the windows
    // while the message would be up).
    std::function<void(const ShownMessage &)> onMessage;

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const ShownMessage &m : messages)
            texts << m.text;
        return texts;
    }

    void message(QWidget *parent, const QString &text, const QString &title) override
    {
        messages.append({text, title, parent ? parent->window()->objectName() : QString()});
        if (onMessage)
            onMessage(messages.back());
    }
    bool question(QWidget *, const QString &text, const QString &) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    int choice(QWidget *, const QString &text, const QStringList &buttons, int defaultButton, int escape,
               const QString &) override
    {
        choices.append({text, buttons, defaultButton, escape});
        return choiceAnswers.isEmpty() ? escape : choiceAnswers.dequeue();
    }
    void details(QWidget *, const QString &summary, const QStringList &lines, const QString &) override
    {
        detailed.append({summary, lines});
    }
    QString openFile(QWidget *, const QString &title, const QString &filter) override
    {
        fileDialogs.append({false, title, filter});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(QWidget *, const QString &title, const QString &filter) override
    {
        fileDialogs.append({true, title, filter});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    std::optional<QString> inputText(QWidget *, const QString &prompt, const QString &title,
                                     const QString &defaultText) override
    {
        inputs.append({prompt, title, defaultText});
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
    }
    std::optional<QColor> chooseColour(QWidget *, const QString &, const QColor &initial) override
    {
        colourDialogs.append(initial);
        if (colours.isEmpty())
            return std::nullopt;
        return colours.dequeue();
    }
};

struct StartedProcess {
    QString program;
    QStringList arguments;
    QString workingDir;
};

class FakePlatform final : public Platform {
public:
    QSize desktop{1280, 1024};
    QSize pixels;
    QList<StartedProcess> started;
    int quitCalls = 0;
    // When set, starting a process fails with this reason.
    QString startError;

    // `desktop` is the available area; the screen's pixels are `pixels`, or
    // the same when it is not set.
    ScreenSize screenSize() const override { return {desktop, pixels.isEmpty() ? desktop : pixels}; }
    bool startProcess(const QString &program, const QStringList &arguments, const QString &workingDir,
                      QString *error) override
    {
        started.append({program, arguments, workingDir});
        if (startError.isEmpty())
            return true;
        if (error)
            *error = startError;
        return false;
    }
    void quit() override { ++quitCalls; }
};

// Installs a FakeDialogs and a FakePlatform for its lifetime.
class FakeDesktop {
public:
    FakeDialogs dialogs;
    FakePlatform platform;

    FakeDesktop()
    {
        setDialogs(&dialogs);
        setPlatform(&platform);
    }
    ~FakeDesktop()
    {
        setDialogs(nullptr);
        setPlatform(nullptr);
    }
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;
};

} // namespace plexory::testing
