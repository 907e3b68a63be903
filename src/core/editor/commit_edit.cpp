/*
 * Writes an edited frame back into its item's pattern slot, and counts the colours that write
 * would leave, for the editor's colour line. commit_edit paints the canvas unscaled at the item's
 * rectangle and marks the slot changed. It gives "Alphatest" items the transparent colour and,
 * outside 640hud patterns, reduces the whole slot once the painted part alone holds more than 256
 * colours. CommitColours gathers the colours outside the rectangle and the pixels under it once;
 * count adds each canvas to them. Both counts use CappedColourSet, an open-addressed hash set
 * whose picture scans stop once it holds 257 colours.
 */
#include "editor/commit_edit.h"

#include "hud/hud_io.h"
#include "imaging/pixel_transforms.h"
#include "imaging/surface.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plexory {

namespace {

// A set of RGB values that stops counting at 257: enough to tell whether a
// picture fits a 256-colour palette.
class CappedColourSet {
public:
    static constexpr int kCap = 257;
    CappedColourSet() { m_slots.fill(kEmpty); }
    bool full() const { return size() >= kCap; }
    int size() const { return static_cast<int>(m_members.size()); }
    const std::vector<QRgb> &members() const { return m_members; }
    void insert(QRgb rgb)
    {
        // Alpha is dropped so pixels that differ only in alpha count once, and so no masked key
        // can equal kEmpty.
        rgb &= 0x00FFFFFFu;
        // Multiplicative hash: the product wraps at 32 bits and its top kBits bits pick a slot
        // from 0 to 1023.
        std::uint32_t i = (rgb * 2654435761u) >> (32 - kBits);
        // Linear probing: an equal key already present ends the loop with nothing added, and an
        // empty slot takes the key.
        while (m_slots[i] != rgb) {
            if (m_slots[i] == kEmpty) {
                m_slots[i] = rgb;
                m_members.push_back(rgb);
                return;
            }
            i = (i + 1) & (kSlots - 1);
        }
    }
    // Adds the pixels of `rect` (clipped to `image`), stopping once full.
    void insert(const QImage &image, QRect rect)
    {
        rect &= image.rect();
        if (rect.isEmpty())
            return;
        // Fullness is checked only before each row, so a row can take the size past kCap; count
        // clamps what it reports.
        for (int y = rect.top(); y <= rect.bottom() && !full(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            // Starting from the first pixel's complement makes that pixel always inserted; after
            // it, runs of one colour skip the hash lookup.
            QRgb last = ~row[rect.left()];
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (row[x] == last)
                    continue;
                last = row[x];
                insert(last);
            }
        }
    }

private:
    static constexpr int kBits = 10; // 1024 slots for at most 257 keys
    static constexpr std::uint32_t kSlots = 1u << kBits;
    static constexpr QRgb kEmpty = 0xFFFFFFFFu; // never an RGB value
    std::array<QRgb, kSlots> m_slots;
    std::vector<QRgb> m_members;
};

} // namespace

EditCommit commit_edit(HudModel &hud, int index, const QImage &canvas, ColourValue transparent,
                       Progress &progress, const ReductionOptions &reduction)
{
    EditCommit result;
    // The index must lie within both the catalogue's used items and the fixed item array; any
    // failure returns with written false.
    if (index < 0 || index >= hud.item_count || index >= kItemCount || canvas.isNull())
        return result;
    HudItem &item = hud.items[static_cast<size_t>(index)];
    if (item.slot < 0 || item.slot >= kSlotCount)
        return result;
    Surface &slot = hud.patterns[static_cast<size_t>(item.slot)];

    // Unscaled: the destination takes exactly the part of the canvas that
    // lies within the item's rectangle.
    const int w = std::min<int>(canvas.width(), item.width);
    const int h = std::min<int>(canvas.height(), item.height);
    // Example: a 40x30 canvas on a 32x32 item paints 32x30 pixels, and the item's last two rows
    // keep the slot's old pixels.
    if (w <= 0 || h <= 0)
        return result;
    slot.PaintPicture(canvas, item.x, item.y, w, h, 0, 0, w, h);
    result.written = true;
    hud.changed[static_cast<size_t>(item.slot)] = true;

    // Only an exact "Alphatest" style takes the transparent colour, split into the item's separate
    // red, green and blue.
    if (item.draw_style == QLatin1String("Alphatest")) {
        item.transparent_red = static_cast<quint8>(valueRed(transparent));
        item.transparent_green = static_cast<quint8>(valueGreen(transparent));
        item.transparent_blue = static_cast<quint8>(valueBlue(transparent));
    }

    if (!is_640hud(item.pattern_file)) {
        progress.setBarVisible(false);
        progress.setTask(QStringLiteral("Analysing Palette..."));
        result.analysed = true;
        // Only the painted part is analysed: a larger canvas is cropped to w by h first, while one
        // that fits is used as it is.
        const Surface frame(w == canvas.width() && h == canvas.height() ? canvas : canvas.copy(0, 0, w, h));
        PixelTransforms analysis;
        if (analysis.is_more_than_256(frame)) {
            progress.setTask(QStringLiteral("Dithering..."));
            ReductionOptions options = reduction;
            // Taken here, after the item's transparent colour was set above, so the reduction
            // keeps the colour the build will write.
            options.seeThrough = slot_see_through(hud, item.slot);
            // The whole slot picture is reduced, not only the item's rectangle; written stays true
            // whatever the reduction returns.
            result.reduced = reduceSurface(slot, options);
        }
    }

    return result;
}

CommitColours::CommitColours(const HudModel &hud, int index)
{
    if (index < 0 || index >= hud.item_count || index >= kItemCount)
        return;
    const HudItem &item = hud.items[static_cast<size_t>(index)];
    if (item.slot < 0 || item.slot >= kSlotCount)
        return;
    const QImage pattern = toSurfaceFormat(hud.patterns[static_cast<size_t>(item.slot)].Image());
    // Clipped to the pattern; an item wholly outside leaves it empty, and then every pattern pixel
    // counts as outside.
    m_rect = QRect(item.x, item.y, item.width, item.height) & pattern.rect();
    m_reducible = !is_640hud(item.pattern_file);
    CappedColourSet outside;
    // Rows above and below the rectangle, then the parts left and right of it.
    const QRect all = pattern.rect();
    if (m_rect.isEmpty()) {
        outside.insert(pattern, all);
    } else {
        // Four bands that never overlap: for a 100x50 pattern and a 20x10 rectangle at (10,5),
        // rows 0-4 and 15-49 in full, then columns 0-9 and 30-99 of rows 5-14. A band whose bottom
        // lies above its top is empty.
        outside.insert(pattern, QRect(QPoint(all.left(), all.top()), QPoint(all.right(), m_rect.top() - 1)));
        outside.insert(pattern, QRect(QPoint(all.left(), m_rect.bottom() + 1), all.bottomRight()));
        outside.insert(pattern, QRect(QPoint(all.left(), m_rect.top()), QPoint(m_rect.left() - 1, m_rect.bottom())));
        outside.insert(pattern, QRect(QPoint(m_rect.right() + 1, m_rect.top()), QPoint(all.right(), m_rect.bottom())));
    }
    m_outside = outside.members();
    m_under = pattern.copy(m_rect);
}

CommitColours::Count CommitColours::count(const QImage &canvas) const
{
    Count result;
    CappedColourSet pattern, frame;
    // Each count starts afresh from the outside colours, so one CommitColours serves any number of
    // canvases.
    for (const QRgb rgb : m_outside)
        pattern.insert(rgb);
    if (!canvas.isNull() && !m_rect.isEmpty()) {
        // What commit_edit paints: the canvas's top-left part that fits the
        // rectangle; the rest of the rectangle keeps the pattern's pixels.
        const QImage rgb = toSurfaceFormat(canvas);
        const QRect painted(0, 0, std::min(rgb.width(), m_rect.width()), std::min(rgb.height(), m_rect.height()));
        pattern.insert(rgb, painted);
        // frame sees only the painted part, as commit_edit's analysis does, so reduces matches
        // what "Ok" will do; pattern sees the whole resulting picture.
        frame.insert(rgb, painted);
        // The rectangle's uncovered parts come from m_under: beside the painted rows, then every
        // row below them. A 32x32 rectangle with a 40x30 canvas gives nothing beside and rows
        // 30-31 across all 32 columns below.
        pattern.insert(m_under, QRect(QPoint(painted.right() + 1, 0), QPoint(m_under.width() - 1, painted.bottom())));
        pattern.insert(m_under, QRect(QPoint(0, painted.bottom() + 1), QPoint(m_under.width() - 1, m_under.height() - 1)));
    }
    result.colours = std::min(pattern.size(), CappedColourSet::kCap);
    // frame.full() means at least 257 canvas colours, that is more than 256.
    result.reduces = m_reducible && frame.full();
    return result;
}

QString CommitColours::text(const Count &count)
{
    if (!count.moreThan256())
        return QStringLiteral("%1 of 256 colours").arg(count.colours);
    if (count.reduces)
        return QStringLiteral("More than 256 colours: Ok will reduce them to 256");
    return QStringLiteral("More than 256 colours: building gives the others their nearest colour");
}

} // namespace plexory
