#include "editor/commit_edit.h"

#include "imaging/mdither8bpp.h"
#include "imaging/process_picture1.h"
#include "imaging/surface.h"

#include <algorithm>

namespace plexory {

EditCommit commit_edit(HudModel &hud, int index, const QImage &canvas, ColourValue transparent,
                       Progress &progress)
{
    EditCommit result;
    if (index < 0 || index >= hud.item_count || index >= kItemCount || canvas.isNull())
        return result;
    HudItem &item = hud.items[static_cast<size_t>(index)];
    if (item.slot < 0 || item.slot >= kSlotCount)
        return result;
    Surface &slot = hud.elHUD[static_cast<size_t>(item.slot)];

    // Unscaled: the destination takes exactly the part of the canvas that
    // lies within the item's rectangle.
    const int w = std::min<int>(canvas.width(), item.width);
    const int h = std::min<int>(canvas.height(), item.height);
    if (w <= 0 || h <= 0)
        return result;
    slot.PaintPicture(canvas, item.x, item.y, w, h, 0, 0, w, h);
    result.written = true;

    if (!is_640hud(item.pattern_file)) {
        progress.setBarVisible(false);
        progress.setTask(QStringLiteral("Analizing Palette..."));
        result.analysed = true;
        const Surface frame(w == canvas.width() && h == canvas.height() ? canvas : canvas.copy(0, 0, w, h));
        ProcessPicture1 analysis;
        if (analysis.is_more_than_256(frame)) {
            progress.setTask(QStringLiteral("Dithering..."));
            mDither8bpp dither;
            result.reduced = dither.transform_to_8bit(slot, slot);
        }
    }

    if (item.draw_style == QLatin1String("Alphatest")) {
        item.transparent_red = static_cast<quint8>(valueRed(transparent));
        item.transparent_green = static_cast<quint8>(valueGreen(transparent));
        item.transparent_blue = static_cast<quint8>(valueBlue(transparent));
    }
    return result;
}

} // namespace plexory
