#pragma once
// Bringing a picture down to at most 256 colours: the one entry point the
// import, the editor's Ok and plexory-cli dither go through.
//
// Rules that hold for either method:
// - a picture of at most 256 distinct colours (255 besides the see-through
//   colour on an alphatest sheet) keeps exactly its colours, undithered;
// - with a see-through colour, every pixel of that colour keeps it, no
//   other pixel is given it, and it takes no part in choosing the palette.

#include "imaging/colour.h"

#include <QImage>
#include <QString>

#include <optional>

namespace plexory {

class Surface;

enum class ReductionMethod {
    Best, // a palette from every pixel, nearest colours, error diffusion
    Fast, // a palette from a thumbnail, 4x4 ordered dither
};

// The dither strength Best uses unless told otherwise.
inline constexpr float kDefaultDitherStrength = 0.5f;

struct ReductionOptions {
    ReductionMethod method = ReductionMethod::Best;
    // Best only: share of the error diffused, 0 (none) to 1.
    float dither = kDefaultDitherStrength;
    // The see-through colour of an alphatest sheet (alpha ignored).
    std::optional<QRgb> seeThrough;
};

// "best" / "fast".
QString reductionMethodName(ReductionMethod method);
// The method a name gives (case aside), or nothing for another name.
std::optional<ReductionMethod> parseReductionMethod(const QString &name);

// The picture as an 8-bit indexed picture of its size whose colour table
// holds only the colours in use. Null for a null or empty picture, or when
// memory runs out.
QImage reduceToIndexed(const QImage &picture, const ReductionOptions &options);

// Reduces the surface's working layer in place. False, with the surface
// unchanged, when it is empty or memory runs out.
bool reduceSurface(Surface &surface, const ReductionOptions &options);

} // namespace plexory
