/*
 * Specialises ImportWindow for replacing a whole pattern slot. A row with Combo1 and the < and >
 * arrows is added above the shared controls, and the chosen slot is Combo1's index. Choosing a
 * slot shows that pattern in the Current view and analyses a selected file again against it.
 * Import calls import_pattern for that slot and leaves the window open; Close calls finish.
 */
#include "transfer/import_pattern_window.h"

#include "widgets/dialogs.h"
#include "widgets/hud_window_host.h"
#include "hud/catalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace plexory {

ImportPatternWindow::ImportPatternWindow(HudModel &hud, int slot, QWidget *caller, std::function<void()> refresh)
    : ImportWindow(hud, caller, std::move(refresh)), m_startSlot(slot >= 0 && slot < kSlotCount ? slot : 0)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Import Pattern"));

    auto *patternRow = new QWidget(this);
    auto *row = new QHBoxLayout(patternRow);
    row->setContentsMargins(0, 0, 0, 0);
    Label7 = new QLabel(QStringLiteral("Pattern:"), patternRow);
    Label7->setObjectName(QStringLiteral("Label7"));
    Combo1 = new QComboBox(patternRow);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    // Every slot fits in the drop-down without scrolling.
    Combo1->setMaxVisibleItems(kSlotCount);
    for (int s = 0; s < kSlotCount; ++s)
        Combo1->addItem(slot_info(s).file);
    Command3 = new QPushButton(QStringLiteral("<"), patternRow);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command4 = new QPushButton(QStringLiteral(">"), patternRow);
    Command4->setObjectName(QStringLiteral("Command4"));
    for (QPushButton *arrow : {Command3, Command4})
        arrow->setFixedWidth(28);
    row->addWidget(Label7);
    row->addWidget(Combo1);
    row->addWidget(Command3);
    row->addWidget(Command4);

    buildControls(QStringLiteral("Palette:"), patternRow);
    Command2->setText(QStringLiteral("Close"));

    connect(Combo1, &QComboBox::currentIndexChanged, this, &ImportPatternWindow::patternChosen);
    connect(Command3, &QPushButton::clicked, this, [this] { step(-1); });
    connect(Command4, &QPushButton::clicked, this, [this] { step(+1); });
    connect(Command1, &QPushButton::clicked, this, &ImportPatternWindow::importClicked);
    connect(Command2, &QPushButton::clicked, this, [this] { finish(); });
}

void ImportPatternWindow::open()
{
    {
        // Blocking signals keeps setCurrentIndex from running patternChosen here. The explicit
        // call below runs it exactly once, even when the index was already m_startSlot and no
        // signal would have fired.
        const QSignalBlocker block(Combo1);
        Combo1->setCurrentIndex(m_startSlot);
    }
    patternChosen();
    showOverCaller();
}

ImportPatternWindow *ImportPatternWindow::openFor(HudWindowHost &main)
{
    const int index = main.selectedItem();
    // A selected index outside 0..kItemCount-1 starts on slot 0.
    const int slot = index >= 0 && index < kItemCount ? main.hud().items[index].slot : 0;
    auto *window = new ImportPatternWindow(main.hud(), slot, main.hostWidget(), [&main] { main.showItem(); });
    window->open();
    return window;
}

int ImportPatternWindow::chosenSlot() const
{
    return Combo1->currentIndex();
}

bool ImportPatternWindow::chosenIs640hud() const
{
    return is_640hud(Combo1->currentText());
}

void ImportPatternWindow::patternChosen()
{
    const int slot = chosenSlot();
    if (slot < 0 || slot >= kSlotCount)
        return;
    const Surface &pattern = m_hud.patterns[slot];
    setViewSize(pattern.Width(), pattern.Height());
    showInCurrentView(pattern.Image());
    const QListWidgetItem *file = File1->currentItem();
    // A file that is current but not selected is not analysed.
    if (file && file->isSelected())
        analyseSelectedFile();
}

void ImportPatternWindow::step(int delta)
{
    const int next = Combo1->currentIndex() + delta;
    // At slot 0, "<" does nothing; at the last slot, ">" does nothing.
    if (next < 0 || next >= Combo1->count())
        return; // the list does not wrap
    // Changing the index emits currentIndexChanged, which runs patternChosen.
    Combo1->setCurrentIndex(next);
}

void ImportPatternWindow::importClicked()
{
    QString error;
    const int slot = chosenSlot();
    // On failure only the message is shown.
    if (!m_import.import_pattern(m_hud, slot, &error)) {
        dialogs().message(this, error);
        return;
    }
    showAnalysis();
    showInCurrentView(m_import.resultView().Image());
    // Unlike the frame window there is no finish here, so another slot can be imported in the same
    // visit.
    dialogs().message(this, QStringLiteral("Pattern Successfully Imported."));
}

} // namespace plexory
