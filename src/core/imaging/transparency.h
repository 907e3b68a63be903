#pragma once
// Transparency at the edges where pictures come in and go out. Sheets have no
// alpha: an alphatest sheet draws one colour (its see-through colour, palette
// entry 255) as nothing, an additive sheet adds its colours to the screen so
// black adds nothing. These helpers turn a picture's alpha channel into those
// terms on import, and an alphatest sheet's see-through colour back into
// alpha on export.

#include "imaging/colour.h"

#include <QImage>

namespace plexory {

// Whether any pixel of the picture is less than fully opaque.
bool has_transparency(const QImage &picture);

// An RGB32 picture for an alphatest sheet: pixels with alpha below 128 take
// `see_through`, the rest keep their colour, fully opaque.
QImage alpha_to_see_through(const QImage &picture, ColourValue see_through);

// An RGB32 picture for an additive sheet: each colour multiplied by its
// alpha over black (rounded), so see-through pixels add nothing.
QImage alpha_over_black(const QImage &picture);

// An RGB32 copy (alpha dropped) in which every pixel of colour `from` takes
// `see_through`.
QImage colour_to_see_through(const QImage &picture, ColourValue from, ColourValue see_through);

// An ARGB32 copy in which pixels of colour `see_through` have alpha 0 (their
// colour kept) and every other pixel is opaque.
QImage see_through_as_alpha(const QImage &picture, ColourValue see_through);

// An RGB32 copy for showing: pixels of colour `see_through` replaced by a
// grey checkerboard of `cell` x `cell` squares, as painting programs show
// transparency.
QImage checker_see_through(const QImage &picture, ColourValue see_through, int cell = 4);

} // namespace plexory
