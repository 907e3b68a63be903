/*
 * Builds a row with a method combo box and a dither spin box, and fills both from the choice
 * loaded from the configuration folder. After each edit it reads both controls back, saves the
 * choice and emits it. The stored dither is a fraction; the spin box shows it in percent.
 */
#include "widgets/reduction_controls.h"

#include "hud/reduction_choice.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace plexory {

ReductionControls::ReductionControls(QWidget *parent, const QString &folder)
    : QWidget(parent)
    , m_folder(folder.isEmpty() ? userConfigFolder() : folder)
    , m_options(loadReductionChoice(m_folder))
{
    setObjectName(QStringLiteral("ReductionControls"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("Reduce:"), this);
    methodChoice = new QComboBox(this);
    methodChoice->setObjectName(QStringLiteral("ReductionMethod"));
    methodChoice->addItem(QStringLiteral("Best"));
    methodChoice->addItem(QStringLiteral("Fast"));
    methodChoice->setToolTip(QStringLiteral("How a picture of more than 256 colours is brought down to 256: "
                                               "Best (palette from every pixel, error diffusion) or Fast "
                                               "(ordered dither)"));
    ditherChoice = new QSpinBox(this);
    ditherChoice->setObjectName(QStringLiteral("DitherStrength"));
    ditherChoice->setRange(0, 100);
    ditherChoice->setSuffix(QStringLiteral(" %"));
    ditherChoice->setPrefix(QStringLiteral("Dither "));
    ditherChoice->setToolTip(QStringLiteral("How much of each pixel's error Best passes on: 0 % none (flat "
                                              "areas, may band), 100 % all (smooth gradients, more grain)"));
    layout->addWidget(label);
    layout->addWidget(methodChoice);
    layout->addWidget(ditherChoice);

    // The controls are filled before the connections below are made, so loading neither saves the
    // choice again nor emits changed.
    methodChoice->setCurrentIndex(m_options.method == ReductionMethod::Fast ? 1 : 0);
    // The fraction becomes a whole percent, rounded to nearest: a dither of 0.375 shows as
    // lround(37.5) = 38 %.
    ditherChoice->setValue(static_cast<int>(std::lround(m_options.dither * 100.0f)));
    ditherChoice->setEnabled(m_options.method == ReductionMethod::Best);
    connect(methodChoice, &QComboBox::currentIndexChanged, this, [this] { takeControls(); });
    connect(ditherChoice, &QSpinBox::valueChanged, this, [this] { takeControls(); });
}

void ReductionControls::takeControls()
{
    // Index 1 is Fast; every other index, -1 included, reads as Best.
    m_options.method = methodChoice->currentIndex() == 1 ? ReductionMethod::Fast : ReductionMethod::Best;
    m_options.dither = static_cast<float>(ditherChoice->value()) / 100.0f;
    ditherChoice->setEnabled(m_options.method == ReductionMethod::Best);
    QString error;
    // A failed save only logs a warning; the new options are still kept and emitted.
    if (!saveReductionChoice(m_options, m_folder, &error))
        qWarning().noquote() << "The reduction choice is not remembered:" << error;
    emit changed(m_options);
}

} // namespace plexory
