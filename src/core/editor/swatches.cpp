/*
 * Builds the two swatch layouts as lists of cells and paints a list into a surface's layer. Each
 * cell pairs a colour with a pixel rectangle, found by scaling its grid position in points to the
 * given dpi. The layouts differ only in how a cell's colour follows from its row and column.
 * Painting builds a fresh layout on every call, fills the layer white, then fills each cell's box.
 */
#include "editor/swatches.h"

#include "editor/raster.h"

#include <array>
#include <cmath>

namespace plexory {

namespace {

// Background colour for the parts of the area that no cell covers.
constexpr ColourValue kWhite = 0xFFFFFFu;

// Colours of the last row of the colour layout, one per column; the array size ties their count to
// kSwatchColumns.
constexpr std::array<ColourValue, kSwatchColumns> kFixedColours{
    rgbValue(255, 192, 192), rgbValue(255, 224, 192), rgbValue(255, 255, 192), rgbValue(192, 255, 192),
    rgbValue(192, 255, 255), rgbValue(192, 192, 255), rgbValue(255, 192, 255), rgbValue(255, 128, 128),
    rgbValue(255, 192, 128), rgbValue(255, 255, 128), rgbValue(128, 255, 128), rgbValue(128, 255, 255),
    rgbValue(128, 128, 255), rgbValue(255, 128, 255), rgbValue(255, 0, 0),     rgbValue(255, 128, 0),
    rgbValue(255, 255, 0),   rgbValue(0, 255, 0),     rgbValue(0, 255, 255),   rgbValue(0, 0, 255),
    rgbValue(255, 0, 255),   rgbValue(192, 0, 0),     rgbValue(192, 64, 0),    rgbValue(192, 192, 0),
    rgbValue(0, 192, 0),     rgbValue(0, 192, 192),   rgbValue(0, 0, 192),     rgbValue(192, 0, 192),
    rgbValue(128, 0, 0),     rgbValue(128, 64, 0),    rgbValue(128, 128, 0),   rgbValue(0, 128, 0),
    rgbValue(0, 128, 128),   rgbValue(0, 0, 128),     rgbValue(128, 0, 128),   rgbValue(64, 0, 0),
    rgbValue(128, 64, 64),   rgbValue(64, 64, 0),     rgbValue(0, 64, 0),      rgbValue(0, 64, 64),
    rgbValue(0, 0, 64),      rgbValue(64, 0, 64),     rgbValue(0, 0, 0),
};

QRect cellRect(int row, int column, double dpi)
{
    // Each edge is rounded on its own from its absolute position, so neighbouring cells share
    // edges with no gap or overlap. At 120 dpi, column 0 spans 0 to 8 and column 1 spans 8 to 17,
    // so widths alternate between 8 and 9.
    const int left = swatchPointsToPixels(kSwatchCellPoints * column, dpi);
    const int right = swatchPointsToPixels(kSwatchCellPoints * (column + 1), dpi);
    const int top = swatchPointsToPixels(kSwatchCellPoints * row, dpi);
    const int bottom = swatchPointsToPixels(kSwatchCellPoints * (row + 1), dpi);
    return QRect(left, top, right - left, bottom - top);
}

void paintCells(Surface &area, const std::vector<SwatchCell> &cells)
{
    QImage &image = area.layer();
    if (image.isNull())
        return;
    // The white goes down first so that the cells cover it.
    image.fill(toQRgb(kWhite));
    for (const SwatchCell &cell : cells)
        fill_box(image, cell.rect.topLeft(), cell.rect.bottomRight(), toQRgb(cell.colour));
}

} // namespace

int swatchPointsToPixels(double points, double dpi)
{
    // Rounds in the current floating-point mode, which is to nearest by default; at 96 dpi, 5
    // points gives 6.67, which rounds to 7.
    return static_cast<int>(std::nearbyint(points * dpi / 72.0));
}

std::vector<SwatchCell> colorSwatchCells(double dpi)
{
    std::vector<SwatchCell> cells;
    cells.reserve(5 * kSwatchColumns);
    for (int row = 0; row < 5; ++row) {
        for (int c = 0; c < kSwatchColumns; ++c) {
            // Column 42 gives 252, so every value stays within 0 to 255.
            const int v = 6 * c;
            ColourValue colour = 0;
            switch (row) {
            case 0: colour = rgbValue(v, v, v); break;
            case 1: colour = rgbValue(v, 0, 0); break;
            case 2: colour = rgbValue(0, v, 0); break;
            case 3: colour = rgbValue(0, 0, v); break;
            default: colour = kFixedColours[static_cast<size_t>(c)]; break;
            }
            cells.push_back({cellRect(row, c, dpi), colour});
        }
    }
    return cells;
}

std::vector<SwatchCell> greySwatchCells(double dpi)
{
    std::vector<SwatchCell> cells;
    cells.reserve(6 * kSwatchColumns);
    for (int row = 0; row < 6; ++row) {
        for (int c = 0; c < kSwatchColumns; ++c) {
            const int n = kSwatchColumns * row + c;
            // Cells from n = 255 up to the last, n = 257, are capped at 255.
            ColourValue colour = rgbValue(std::min(n, 255), std::min(n, 255), std::min(n, 255));
            if (n == 253)
                colour = rgbValue(255, 0, 0);
            else if (n == 254)
                colour = rgbValue(0, 255, 0);
            cells.push_back({cellRect(row, c, dpi), colour});
        }
    }
    return cells;
}

void paint_color_swatches(Surface &area, double dpi) { paintCells(area, colorSwatchCells(dpi)); }

void paint_grey_swatches(Surface &area, double dpi) { paintCells(area, greySwatchCells(dpi)); }

} // namespace plexory
