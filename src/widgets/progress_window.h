#pragma once
// ProgressWindow, the progress window "Current Task": the task, the file or step, and
// a bar. Made afresh for every long operation and closed at its end. Each
// update repaints it at once, so long operations call it between files or
// rows and the window stays current without an event loop of its own.

#include "util/progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace plexory {

class ProgressWindow final : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setTask(const QString &text) override;
    void setStep(const QString &text) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setBarVisible(bool visible) override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pump();
};

} // namespace plexory
