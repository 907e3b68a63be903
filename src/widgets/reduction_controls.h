#pragma once
// The choice of how a window brings pictures down to 256 colours: Best or
// Fast, and Best's dither strength in percent. It starts from the choice
// remembered for the user and remembers every change.

#include "imaging/reduce_colours.h"

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace plexory {

class ReductionControls final : public QWidget {
    Q_OBJECT
public:
    // `folder` holds the remembered choice (the per-user configuration
    // folder unless given).
    explicit ReductionControls(QWidget *parent = nullptr, const QString &folder = QString());

    ReductionOptions options() const { return m_options; }

    QComboBox *methodChoice = nullptr;   // "Best", "Fast"
    QSpinBox *ditherChoice = nullptr;  // 0 to 100 %, Best only

signals:
    void changed(const plexory::ReductionOptions &options);

private:
    void takeControls();

    QString m_folder;
    ReductionOptions m_options;
};

} // namespace plexory
