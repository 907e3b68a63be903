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

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
qint64 ceilDiv(qint64 a, qint64 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

QRect itemRect(const HudItem &item) { return QRect(item.x, item.y, item.width, item.height); }

// The rectangle QPainter strokes (one pixel wider and higher than it is
// given) so that the line lies on the border pixels of `pixels`.
QRect outline(const QRect &pixels) { return pixels.adjusted(0, 0, -1, -1); }

} // namespace

FitPlacement fit_picture(QSize picture, QSize area, bool wholeFactors)
{
    FitPlacement fit;
    if (picture.isEmpty() || area.isEmpty())
        return fit;
    const double scale = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    QSize size;
    if (wholeFactors && scale >= 1.0) {
        const int factor = static_cast<int>(std::floor(scale));
        size = picture * factor;
    } else {
        size = picture.scaled(area, Qt::KeepAspectRatio);
    }
    size = size.expandedTo(QSize(1, 1)).boundedTo(area);
    fit.rect = QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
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
        return static_cast<int>(ceilDiv(2 * s * areaSize - sheetSize, 2 * sheetSize));
    };
    const int left = first(onSheet.left(), sheet.width(), r.width());
    const int top = first(onSheet.top(), sheet.height(), r.height());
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
    if (placement.slot < 0 || placement.slot >= kSlotCount)
        return SheetPlacement();
    placement.sheet = hud.elHUD[static_cast<size_t>(placement.slot)].size();
    placement.fit = fit_picture(placement.sheet, area, true);
    return placement;
}

void draw_sheet_view(const HudModel &hud, int current, QImage &target)
{
    if (target.isNull())
        return;
    QPainter painter(&target);
    painter.fillRect(target.rect(), kBackdrop);
    const SheetPlacement placement = place_sheet(hud, current, target.size());
    if (placement.slot < 0 || placement.fit.rect.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, placement.fit.smooth);
    painter.drawImage(placement.fit.rect, hud.elHUD[static_cast<size_t>(placement.slot)].Image());

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kOutline, 1));
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &item = hud.items[static_cast<size_t>(i)];
        if (item.slot == placement.slot && i != current)
            painter.drawRect(outline(placement.toArea(itemRect(item))));
    }
    // The current item: filled lightly, and a double line, on its border
    // pixels and just outside them.
    const QRect highlighted = placement.toArea(itemRect(hud.items[static_cast<size_t>(current)]));
    painter.fillRect(highlighted, kCurrentFill);
    painter.setPen(QPen(kCurrent, 1));
    painter.drawRect(outline(highlighted));
    painter.drawRect(outline(highlighted.adjusted(-1, -1, 1, 1)));
}

int sheet_item_at(const HudModel &hud, int current, QSize area, QPoint point)
{
    const SheetPlacement placement = place_sheet(hud, current, area);
    if (placement.slot < 0 || !placement.fit.rect.contains(point))
        return -1;
    const QPoint onSheet = placement.toSheet(point);
    if (itemRect(hud.items[static_cast<size_t>(current)]).contains(onSheet))
        return current;
    int found = -1;
    qint64 foundArea = 0;
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &item = hud.items[static_cast<size_t>(i)];
        if (item.slot != placement.slot || !itemRect(item).contains(onSheet))
            continue;
        const qint64 itemArea = static_cast<qint64>(item.width) * item.height;
        if (found < 0 || itemArea < foundArea) {
            found = i;
            foundArea = itemArea;
        }
    }
    return found;
}

} // namespace plexory
