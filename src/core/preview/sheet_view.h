#pragma once
// The sheet view: the whole pattern sheet the current item lies on, scaled
// to fit an area, every catalogue item of that sheet outlined and the
// current one highlighted, and the way back from a point of the area to the
// item under it. Also the rule by which pictures are scaled to the space
// they have.

#include "hud/catalogue.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace plexory {

// Where a picture lands when scaled to fit an area.
struct FitPlacement {
    QRect rect;          // in the area; empty when nothing fits
    bool smooth = false; // the scale is not a whole factor: draw smoothed, else nearest neighbour
};

// `picture` scaled to fit `area` keeping its proportions, centred. With
// `wholeFactors`, a picture that fits at least once grows only by whole
// factors (1x, 2x, ...), so that its pixels stay square and sharp; below
// 1x, and without `wholeFactors`, it takes all the room there is.
FitPlacement fit_picture(QSize picture, QSize area, bool wholeFactors);

// The sheet of catalogue entry `current` as the sheet view places it in
// `area` (whole factors): slot -1 and an empty rectangle for an index
// outside the catalogue.
struct SheetPlacement {
    int slot = -1;
    QSize sheet;
    FitPlacement fit;
    // The area's rectangle that shows the sheet's rectangle `onSheet`.
    QRect toArea(const QRect &onSheet) const;
    // The sheet's pixel shown at `inArea`; outside the sheet when the point
    // lies outside fit.rect.
    QPoint toSheet(const QPoint &inArea) const;
};
SheetPlacement place_sheet(const HudModel &hud, int current, QSize area);

// Draws the sheet view into the whole of `target`: a dark backdrop, the
// sheet as placed, every catalogue item of the sheet outlined and the
// current item highlighted. A target without pixels is left alone.
void draw_sheet_view(const HudModel &hud, int current, QImage &target);

// The catalogue entry under `point` of a sheet view of `area`: the current
// item when its rectangle holds the point, else the smallest item
// rectangle that does (the first in catalogue order among equal ones); -1
// outside every rectangle.
int sheet_item_at(const HudModel &hud, int current, QSize area, QPoint point);

} // namespace plexory
