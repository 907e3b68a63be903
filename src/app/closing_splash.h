#pragma once
// ClosingSplash, the closing splash: our picture, ending the program after 5000 ms
// or on a click, whichever comes first.

#include <QWidget>

class QTimer;

namespace plexory {

class ClosingSplash final : public QWidget {
    Q_OBJECT
public:
    explicit ClosingSplash(QWidget *parent = nullptr);
    // Shows the splash and starts the timer.
    void start();

    QTimer *Timer1 = nullptr;

signals:
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void end();
    QPixmap m_picture;
    bool m_ended = false;
};

} // namespace plexory
