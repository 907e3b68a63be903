/*
 * Installs an event filter, parented to the window and deleted with it, that turns an Esc press
 * without modifiers reaching the window into a click of the given button, but only while that
 * button exists and is enabled.
 */
#include "widgets/escape_cancels.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace plexory {

namespace {

// Sees the key presses the window's controls leave to it.
class EscapeFilter final : public QObject {
public:
    EscapeFilter(QWidget *window, QAbstractButton *cancel) : QObject(window), m_cancel(cancel) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !m_cancel ||
            !m_cancel->isEnabled())
            return false;
        m_cancel->click();
        return true;
    }

private:
    // Becomes null if the button is destroyed first; Esc then passes on untouched.
    QPointer<QAbstractButton> m_cancel;
};

} // namespace

void escapeClicks(QWidget *window, QAbstractButton *cancel)
{
    window->installEventFilter(new EscapeFilter(window, cancel));
}

} // namespace plexory
