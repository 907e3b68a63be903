/*
 * A frameless 598x255 splash window that paints the splash resource, or black when that resource
 * does not load. It is centred on the primary screen when start shows it. A single-shot 5000 ms
 * timer and any mouse press both call end, which acts only once: it stops the timer, hides the
 * window, emits finished and quits through the platform.
 */
#include "app/form9.h"

#include "app/dialogs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace plexory {

Form9::Form9(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("Form9"));
    setFixedSize(598, 255);
    m_picture = QPixmap(QStringLiteral(":/splash.png"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Form9::end);
}

void Form9::start()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    show();
    raise();
    Timer1->start();
}

void Form9::mousePressEvent(QMouseEvent *)
{
    end();
}

void Form9::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(0, 0, m_picture);
    else
        p.fillRect(rect(), Qt::black);
}

void Form9::end()
{
    if (m_ended)
        return;
    m_ended = true;
    Timer1->stop();
    hide();
    emit finished();
    platform().quit();
}

} // namespace plexory
