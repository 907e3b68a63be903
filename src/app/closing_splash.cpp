/*
 * Shows a fixed 598x255 splash picture, centred on the primary screen, and ends the program after
 * five seconds or on the first click, whichever comes first. The constructor wires a single-shot
 * timer to end, start shows the window and starts that timer, and end stops the timer, hides the
 * splash, emits finished and asks the platform to quit.
 */
#include "app/closing_splash.h"

#include "widgets/dialogs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace plexory {

ClosingSplash::ClosingSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form9"));
    setFixedSize(598, 255);
    m_picture = QPixmap(QStringLiteral(":/splash.png"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &ClosingSplash::end);
}

void ClosingSplash::start()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    show();
    raise();
    Timer1->start();
}

void ClosingSplash::mousePressEvent(QMouseEvent *)
{
    end();
}

void ClosingSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
    else
        p.fillRect(rect(), Qt::black);
}

void ClosingSplash::end()
{
    // Both the timer and a mouse press lead here, so the flag lets finished and the quit happen
    // once only.
    if (m_ended)
        return;
    m_ended = true;
    Timer1->stop();
    hide();
    emit finished();
    platform().quit();
}

} // namespace plexory
