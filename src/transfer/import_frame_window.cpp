/*
 * Specialises ImportWindow for replacing one catalogue item's frame. It keeps the item index,
 * shows the item's present frame by painting its rectangle out of the item's pattern slot, and on
 * Import calls import_frame, then shows the result and finishes. Every use of the index checks it
 * against both item_count and kItemCount.
 */
#include "transfer/import_frame_window.h"

#include "widgets/dialogs.h"
#include "widgets/hud_window_host.h"
#include "hud/catalogue.h"

#include <QPushButton>

namespace plexory {

ImportFrameWindow::ImportFrameWindow(HudModel &hud, int index, QWidget *caller, std::function<void()> refresh)
    : ImportWindow(hud, caller, std::move(refresh)), m_index(index)
{
    setObjectName(QStringLiteral("Form4"));
    // Nothing is added above the shared controls for this window.
    buildControls(QStringLiteral("Bitdepth:"), nullptr);
    Command2->setText(QStringLiteral("Cancel"));
    connect(Command1, &QPushButton::clicked, this, &ImportFrameWindow::importClicked);
    connect(Command2, &QPushButton::clicked, this, [this] { finish(); });
}

void ImportFrameWindow::open()
{
    // An unknown index gives a default HudItem, so the title and view size come from its defaults
    // and nothing is painted.
    const bool known = m_index >= 0 && m_index < m_hud.item_count && m_index < kItemCount;
    const HudItem item = known ? m_hud.items[m_index] : HudItem{};
    setWindowTitle(QStringLiteral("Import Frame ") + item.name);
    setViewSize(item.width, item.height);
    // Paints the item's width-by-height rectangle from its pattern slot into m_current, which the
    // Current view then shows.
    if (known && item.slot >= 0 && item.slot < kSlotCount)
        m_current.PaintPicture(m_hud.patterns[item.slot], 0, 0, item.width, item.height, item.x, item.y, item.width,
                               item.height);
    Picture1->setImage(m_current.Image());
    showOverCaller();
}

ImportFrameWindow *ImportFrameWindow::openFor(HudWindowHost &main)
{
    // The refresh lambda captures main by reference, so the host has to outlive the window.
    auto *window = new ImportFrameWindow(main.hud(), main.selectedItem(), main.hostWidget(), [&main] { main.showItem(); });
    window->open();
    return window;
}

bool ImportFrameWindow::chosenIs640hud() const
{
    if (m_index < 0 || m_index >= m_hud.item_count || m_index >= kItemCount)
        return false;
    return is_640hud(m_hud.items[m_index].pattern_file);
}

int ImportFrameWindow::targetSlot() const
{
    // -1 marks that there is no target slot when the index lies outside the catalogue.
    if (m_index < 0 || m_index >= m_hud.item_count || m_index >= kItemCount)
        return -1;
    return m_hud.items[m_index].slot;
}

void ImportFrameWindow::importClicked()
{
    QString error;
    // On failure the message is shown and the window stays open.
    if (!m_import.import_frame(m_hud, m_index, &error)) {
        dialogs().message(this, error);
        return;
    }
    showAnalysis();
    showInCurrentView(m_import.resultView().Image());
    dialogs().message(this, QStringLiteral("Frame Successfully Imported."));
    finish();
}

} // namespace plexory
