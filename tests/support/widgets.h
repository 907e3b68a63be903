#pragma once
// For window tests: the one QApplication of the test program, finding the
// windows the program opened, and disposing of closed ones.

#include <QApplication>
#include <QString>
#include <QWidget>

#include <ostream>

// Readable failure output for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace plexory::testing {

// Made on first use (before any widget) and kept for the whole run.
inline QApplication &app()
{
    static int argc = 1;
    static char name[] = "plexory_test";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = new QApplication(argc, argv);
    return *instance;
}

// The visible top-level window of type T, or nullptr.
template <typename T>
T *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Deletes the windows that closed with WA_DeleteOnClose.
inline void dropClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace plexory::testing
