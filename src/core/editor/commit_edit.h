#pragma once
// Writing an edited frame back into its pattern: the frame editor's "Ok"
// without its window.

#include "hud/catalogue.h"
#include "imaging/colour.h"
#include "util/progress.h"

#include <QImage>

namespace plexory {

struct EditCommit {
    bool written = false;  // the canvas was painted into the item's slot
    bool analysed = false; // the frame's colours were counted (not for 640hud patterns)
    bool reduced = false;  // the frame held more than 256 colours: the pattern was dithered
};

// Paints `canvas` into the slot of catalogue entry `index` at the item's
// rectangle, unscaled; only the item's rectangle (and only the part of it
// the canvas covers) changes. Unless the item's pattern is a 640hud one,
// reports "Analizing Palette..." through `progress` (bar hidden), counts the
// colours of the canvas alone and, when it holds more than 256, reports
// "Dithering..." and reduces the whole slot picture in place to at most 256
// colours; should the reduction fail, the slot keeps the frame as painted.
// For "Alphatest" items the item's transparent colour becomes `transparent`
// (0x00BBGGRR); other items keep theirs. An index outside the catalogue or
// an empty canvas changes nothing (written stays false).
EditCommit commit_edit(HudModel &hud, int index, const QImage &canvas, ColourValue transparent,
                       Progress &progress = noProgress());

} // namespace plexory
