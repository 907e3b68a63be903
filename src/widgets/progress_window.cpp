#include "widgets/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace plexory {

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Current Task"));
    setFixedSize(312, 70);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(2);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
}

void ProgressWindow::pump()
{
    // Lets the window paint itself; every other window is disabled while a
    // task runs, so no input can start a second command meanwhile.
    if (isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::setTask(const QString &text)
{
    Label1->setText(text);
    pump();
}

void ProgressWindow::setStep(const QString &text)
{
    Label2->setText(text);
    pump();
}

void ProgressWindow::setMaximum(int maximum)
{
    ProgressBar1->setMaximum(maximum);
}

void ProgressWindow::setValue(int value)
{
    ProgressBar1->setValue(value);
    pump();
}

void ProgressWindow::setBarVisible(bool visible)
{
    ProgressBar1->setVisible(visible);
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // The user cannot close the window; the task closes it when done.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    event->ignore(); // no Escape to close it
}

} // namespace plexory
