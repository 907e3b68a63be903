#pragma once
// The "Best" reduction of a picture to a palette of at most 256 colours.
//
// The palette comes from every pixel of the picture: Wu's variance-based
// splitting of the colour cube gives the first palette, a few k-means
// passes over the picture's distinct colours refine it. Pixels then take
// their nearest palette colour (Euclidean distance in RGB), with
// serpentine Floyd-Steinberg error diffusion scaled by a strength from 0
// (none: every pixel its nearest colour) to 1 (the full error passed on).

#include <QImage>
#include <QRgb>

#include <optional>

namespace plexory {

struct BestReductionSettings {
    // Palette entries to use, 1 to 256; with a reserved colour, the reserved
    // colour takes one more entry on top (so at most 255 here then).
    int colours = 256;
    // Share of the error passed on to the neighbours, 0 to 1 (values outside
    // are taken as the nearest end).
    float dither = 0.0f;
    // The see-through colour of an alphatest sheet: pixels of exactly this
    // colour (alpha aside) keep it, and take no part in the palette search
    // or the error diffusion; no other pixel is given this colour.
    std::optional<QRgb> reserved;
};

// Reduces `picture` (any format; alpha is ignored) to a Format_Indexed8
// picture of the same size whose colour table holds the palette: at most
// `colours` entries, plus the reserved colour when a pixel has it. A null
// or empty picture gives a null image.
QImage reduceBest(const QImage &picture, const BestReductionSettings &settings);

} // namespace plexory
