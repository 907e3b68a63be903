/*
 * Draws the pattern sheet of the current catalogue item into an RGB32 image and maps points of
 * that image back to items. place_sheet picks the current item's slot and fits that sheet's size
 * with whole factors. draw_sheet_view and sheet_item_at both call it with the same area, so what
 * is drawn and what is hit agree. toArea and toSheet share one centre-sampling rule, so an outline
 * from toArea covers the area pixels that toSheet maps into the item. Pixels are written straight
 * into scan lines, and QPainter is used only for smoothed or fallback drawing.
 */
#include "preview/sheet_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace plexory {

namespace {

const QColor kBackdrop(40, 40, 44);
const QColor kOutline(0, 190, 255, 150);
const QColor kCurrent(255, 220, 0);
const QColor kCurrentFill(255, 220, 0, 60);

bool validItem(int index) { return index >= 0 && index < kItemCount; }

// These are integer divisions rounding toward minus and plus infinity for a positive b, where C++
// truncates toward zero: -3 / 2 gives -1, but floorDiv(-3, 2) gives -2. They are needed because
// points left of or above the placement give negative offsets.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
qint64 ceilDiv(qint64 a, qint64 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

QRect itemRect(const HudItem &item) { return QRect(item.x, item.y, item.width, item.height); }

// `colour` laid over the pixels of `area` (clipped to the picture, an RGB32
// one) at its own alpha.
void blend(QImage &picture, const QRect &area, const QColor &colour)
{
    const QRect r = area.intersected(picture.rect());
    if (r.isEmpty())
        return;
    // Integer compositing that rounds to nearest: (d·(255−a) + c·a + 127) / 255. For example, a
    // backdrop red of 40 under the outline (red 0, alpha 150) gives (40·105 + 127) / 255 = 16.
    const int a = colour.alpha(), keep = 255 - a;
    const int cr = colour.red() * a, cg = colour.green() * a, cb = colour.blue() * a;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *p = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb d = p[x];
            p[x] = qRgb((qRed(d) * keep + cr + 127) / 255, (qGreen(d) * keep + cg + 127) / 255,
                        (qBlue(d) * keep + cb + 127) / 255);
        }
    }
}

// A one-pixel line in `colour` on the border pixels of `area`.
void outline(QImage &picture, const QRect &area, const QColor &colour)
{
    if (area.isEmpty())
        return;
    // The bottom row is drawn only when it differs from the top row, and the side columns cover
    // only the rows between them. Each border pixel is therefore blended exactly once, so corners
    // do not come out darker.
    blend(picture, QRect(area.left(), area.top(), area.width(), 1), colour);
    if (area.height() > 1)
        blend(picture, QRect(area.left(), area.bottom(), area.width(), 1), colour);
    if (area.height() > 2) {
        blend(picture, QRect(area.left(), area.top() + 1, 1, area.height() - 2), colour);
        if (area.width() > 1)
            blend(picture, QRect(area.right(), area.top() + 1, 1, area.height() - 2), colour);
    }
}

// `sheet` enlarged by a whole factor into `where` of `target`, pixel by
// pixel (QPainter's scaled drawing is several times slower).
void blitWhole(const QImage &sheet, QImage &target, const QRect &where)
{
    // The factor is taken from the widths alone. The fast path assumes `where` is the source times
    // that factor, as fit_picture gives when smooth is false. It writes without bounds checks,
    // which is why a target that is not RGB32 or does not contain `where` goes to QPainter
    // instead.
    const QImage source = sheet.format() == QImage::Format_RGB32 ? sheet : sheet.convertToFormat(QImage::Format_RGB32);
    const int factor = where.width() / source.width();
    if (factor < 1 || target.format() != QImage::Format_RGB32 || !target.rect().contains(where)) {
        QPainter(&target).drawImage(where, source);
        return;
    }
    const int width = source.width(), height = source.height(), rowWidth = where.width();
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride) + where.x(); };
    for (int sy = 0; sy < height; ++sy) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        QRgb *first = row(where.y() + sy * factor);
        QRgb *to = first;
        for (int sx = 0; sx < width; ++sx)
            for (int k = 0; k < factor; ++k)
                *to++ = from[sx];
        // Each source row is expanded once into the first target row, and that row is then copied
        // to the factor − 1 rows below it.
        for (int k = 1; k < factor; ++k)
            std::copy(first, first + rowWidth, row(where.y() + sy * factor + k));
    }
}

} // namespace

FitPlacement fit_picture(QSize picture, QSize area, bool wholeFactors)
{
    FitPlacement fit;
    if (picture.isEmpty() || area.isEmpty())
        return fit;
    // The smaller ratio lets the whole picture fit. For example, 256x128 in 600x300 gives 2.34.
    // With whole factors that becomes 2x, so 512x256 at (44, 22) with smooth false. Without whole
    // factors it becomes 600x300 with smooth true, since 600 % 256 ≠ 0.
    const double scale = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    QSize size;
    if (wholeFactors && scale >= 1.0) {
        const int factor = static_cast<int>(std::floor(scale));
        size = picture * factor;
    } else {
        size = picture.scaled(area, Qt::KeepAspectRatio);
    }
    // The size is at least one pixel, so a tiny area still shows something, and never larger than
    // the area.
    size = size.expandedTo(QSize(1, 1)).boundedTo(area);
    fit.rect = QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
    // Any exact multiple, 1x included, is drawn nearest-neighbour. Anything else is drawn
    // smoothed.
    fit.smooth = size.width() % picture.width() != 0 || size.height() % picture.height() != 0;
    return fit;
}

// An area pixel shows the sheet pixel under its centre: area pixel a
// (from the placement's corner) shows sheet pixel floor((2a + 1) S / 2R),
// S the sheet's and R the placement's width (or height).
QRect SheetPlacement::toArea(const QRect &onSheet) const
{
    if (sheet.isEmpty() || fit.rect.isEmpty())
        return QRect();
    const QRect &r = fit.rect;
    // The first area pixel that shows sheet pixel s or one after it.
    auto first = [](qint64 s, qint64 sheetSize, qint64 areaSize) {
        // Gives the smallest a with floor((2a+1)S / 2R) ≥ s. For example, with S=128, R=256 and
        // s=10: ceil((5120−128)/256) = 20. An edge at s=20 gives ceil(39.5) − 1 = 39, so sheet
        // pixels 10 to 19 cover area pixels 20 to 39.
        return static_cast<int>(ceilDiv(2 * s * areaSize - sheetSize, 2 * sheetSize));
    };
    const int left = first(onSheet.left(), sheet.width(), r.width());
    const int top = first(onSheet.top(), sheet.height(), r.height());
    // The right and bottom edges are the first area pixel of the sheet pixel just past the
    // rectangle, minus one. The sum is taken in qint64 so that left + width cannot overflow.
    const int right = first(static_cast<qint64>(onSheet.left()) + onSheet.width(), sheet.width(), r.width()) - 1;
    const int bottom = first(static_cast<qint64>(onSheet.top()) + onSheet.height(), sheet.height(), r.height()) - 1;
    return QRect(QPoint(r.x() + left, r.y() + top), QPoint(r.x() + right, r.y() + bottom));
}

QPoint SheetPlacement::toSheet(const QPoint &inArea) const
{
    if (sheet.isEmpty() || fit.rect.isEmpty())
        return QPoint(-1, -1);
    const QRect &r = fit.rect;
    const QPoint d = inArea - r.topLeft();
    auto under = [](qint64 a, qint64 sheetSize, qint64 areaSize) {
        // floorDiv keeps offsets left of or above the placement negative, so those points map
        // outside the sheet instead of onto pixel 0.
        return static_cast<int>(floorDiv((2 * a + 1) * sheetSize, 2 * areaSize));
    };
    return QPoint(under(d.x(), sheet.width(), r.width()), under(d.y(), sheet.height(), r.height()));
}

SheetPlacement place_sheet(const HudModel &hud, int current, QSize area)
{
    SheetPlacement placement;
    if (!validItem(current))
        return placement;
    placement.slot = hud.items[static_cast<size_t>(current)].slot;
    // A catalogue item whose slot is out of range gets the default placement, with slot −1 and an
    // empty rectangle.
    if (placement.slot < 0 || placement.slot >= kSlotCount)
        return SheetPlacement();
    // Only the sheet's size is needed here; draw_sheet_view reads the pixels itself.
    placement.sheet = hud.patterns[static_cast<size_t>(placement.slot)].size();
    placement.fit = fit_picture(placement.sheet, area, true);
    return placement;
}

void draw_sheet_view(const HudModel &hud, int current, QImage &target)
{
    if (target.isNull())
        return;
    // blend and blitWhole write QRgb values directly, so they need RGB32.
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    // Row by row, and no QPainter but for a smoothed shrink: QImage::fill
    // and QPainter's outlines hand the work to a thread pool, which costs
    // more than it saves on pictures of this size.
    const QRgb backdrop = kBackdrop.rgb();
    for (int y = 0; y < target.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        std::fill(line, line + target.width(), backdrop);
    }
    const SheetPlacement placement = place_sheet(hud, current, target.size());
    // Without a valid placement, only the backdrop remains.
    if (placement.slot < 0 || placement.fit.rect.isEmpty())
        return;
    const QImage &sheet = hud.patterns[static_cast<size_t>(placement.slot)].Image();
    // With whole factors, fit_picture sets smooth only when the sheet has to shrink below 1x.
    if (placement.fit.smooth) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(placement.fit.rect, sheet);
    } else {
        blitWhole(sheet, target, placement.fit.rect);
    }

    // The other items of the same sheet are outlined first, so the current item's highlight ends
    // up on top of any overlap.
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &item = hud.items[static_cast<size_t>(i)];
        if (item.slot == placement.slot && i != current)
            outline(target, placement.toArea(itemRect(item)), kOutline);
    }
    // The current item: lightly filled, and a double line on its border
    // pixels and just outside them.
    const QRect highlighted = placement.toArea(itemRect(hud.items[static_cast<size_t>(current)]));
    blend(target, highlighted, kCurrentFill);
    outline(target, highlighted, kCurrent);
    // This second line, one pixel outside the first, makes the double border.
    outline(target, highlighted.adjusted(-1, -1, 1, 1), kCurrent);
}

int sheet_item_at(const HudModel &hud, int current, QSize area, QPoint point)
{
    const SheetPlacement placement = place_sheet(hud, current, area);
    // A point inside the area but outside the placed sheet hits nothing.
    if (placement.slot < 0 || !placement.fit.rect.contains(point))
        return -1;
    const QPoint onSheet = placement.toSheet(point);
    // The current item wins even where a smaller item overlaps it, so a second click on the
    // highlight keeps the selection.
    if (itemRect(hud.items[static_cast<size_t>(current)]).contains(onSheet))
        return current;
    int found = -1;
    qint64 foundArea = 0;
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &item = hud.items[static_cast<size_t>(i)];
        if (item.slot != placement.slot || !itemRect(item).contains(onSheet))
            continue;
        const qint64 itemArea = static_cast<qint64>(item.width) * item.height;
        // The smallest area wins, so items nested inside larger ones can still be picked. The
        // strict < keeps the earliest item among equal areas.
        if (found < 0 || itemArea < foundArea) {
            found = i;
            foundArea = itemArea;
        }
    }
    return found;
}

} // namespace plexory
