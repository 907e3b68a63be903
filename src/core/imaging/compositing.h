#pragma once
// Compositor: placing one Surface onto another. A plain copy, a copy
// that leaves out a key colour, a masked copy and a constant-opacity blend.
// Positions are pixels in the destination; every operation clips at the
// destination's edges (negative positions included). The class holds no
// state between calls.

#include "imaging/surface.h"

namespace plexory {

class Compositor {
public:
    // Blends a whole source surface into the rectangle (x, y, Width, Height)
    // of a destination: new = source * value / 255 + destination *
    // (1 - value / 255) per channel, rounded to the nearest integer; scaled
    // nearest-neighbour when the rectangle differs from the source's size.
    //
    // Source and destination: when pictureDest is Picture1, Picture2 is drawn
    // onto Picture1; when it is Picture2, Picture1 onto Picture2. For a third
    // surface the names decide: the same name as Picture1 draws Picture2 onto
    // Picture1, any other name Picture1 onto Picture2.
    //
    // A Width or Height of 0 or less becomes the source's own width or height
    // and is handed back through the reference.
    //
    // Returns false, drawing nothing and leaving Width and Height alone, when
    // `value` lies outside 0 to 255; true otherwise.
    bool blend(Surface &Picture1, Surface &Picture2, Surface &pictureDest, int value, int x, int y,
               int &Width, int &Height);

    // The whole source with its top-left corner at (x, y).
    void copyPicture(const Surface &Source, Surface &Dest, int x, int y);

    // The whole source at (x, y), unscaled, leaving out every source pixel
    // whose colour is `transcolor` (only its low 24 bits count); the
    // destination keeps its pixel there.
    void copyWithoutKey(const Surface &Source, Surface &Dest, ColourValue transcolor, int x, int y);

    // Destination AND mask, then OR source, both at (x, y), byte by byte.
    // Does nothing when the mask's size differs from the source's.
    void copyMasked(const Surface &Source, const Surface &mask, Surface &Dest, int x, int y);
};

} // namespace plexory
