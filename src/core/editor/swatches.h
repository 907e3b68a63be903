#pragma once
// The frame editor's colour swatches: grids of square cells 5 points on a
// side, 43 columns wide, from the top-left corner of the swatch area. A
// press on the area picks whatever colour it shows under the pointer; the
// area's background (outside the cells) is white.

#include "imaging/colour.h"
#include "imaging/surface.h"

#include <QRect>
#include <vector>

namespace plexory {

struct SwatchCell {
    QRect rect;          // in pixels of the swatch area
    ColourValue colour;
};

constexpr int kSwatchColumns = 43;
constexpr double kSwatchCellPoints = 5.0;

// Pixel position of a length in points at `dpi` dots per inch, rounded to
// the nearest pixel (halves to even).
int swatchPointsToPixels(double points, double dpi);

// Five rows: greys 6c, reds 6c, greens 6c, blues 6c (c = column) and the 43
// fixed colours of the last row.
std::vector<SwatchCell> colorSwatchCells(double dpi = 96.0);
// Six rows of cells numbered n = 43 * row + column: grey n, except red at
// 253, green at 254 and white from 255 on.
std::vector<SwatchCell> greySwatchCells(double dpi = 96.0);

// Paint the layout into the swatch area: the whole area white, then the
// cells. The surface keeps its size.
void paint_color_swatches(Surface &area, double dpi = 96.0);
void paint_grey_swatches(Surface &area, double dpi = 96.0);

} // namespace plexory
