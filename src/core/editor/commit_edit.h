#pragma once
// Writing an edited frame back into its pattern: the frame editor's "Ok"
// without its window.

#include "hud/catalogue.h"
#include "imaging/colour.h"
#include "imaging/reduce_colours.h"
#include "util/progress.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace plexory {

struct EditCommit {
    bool written = false;  // the canvas was painted into the item's slot
    bool analysed = false; // the frame's colours were counted (not for 640hud patterns)
    bool reduced = false;  // the frame held more than 256 colours: the pattern was dithered
};

// Paints `canvas` into the slot of catalogue entry `index` at the item's
// rectangle, unscaled; only the item's rectangle (and only the part of it
// the canvas covers) changes. Unless the item's pattern is a 640hud one,
// reports "Analysing Palette..." through `progress` (bar hidden), counts the
// colours of the canvas alone and, when it holds more than 256, reports
// "Dithering..." and reduces the whole slot picture in place to at most 256
// colours by `reduction` (an alphatest slot keeps its see-through colour
// exact: the colour its build writes, taken after the transparent colour
// below is set); should the reduction fail, the slot keeps the frame as
// painted. For "Alphatest" items the item's transparent colour becomes
// `transparent` (0x00BBGGRR); other items keep theirs. An index outside the
// catalogue or an empty canvas changes nothing (written stays false). A
// written frame marks its slot changed.
EditCommit commit_edit(HudModel &hud, int index, const QImage &canvas, ColourValue transparent,
                       Progress &progress = noProgress(), const ReductionOptions &reduction = {});

// The colours of an item's pattern as "Ok" would commit an edit of it, for
// the editor's colour line. The pattern outside the item's rectangle is
// counted once; each count adds the canvas to it.
class CommitColours {
public:
    struct Count {
        int colours = 0;      // distinct colours, exact up to 256; 257 means more
        bool reduces = false; // "Ok" will reduce the pattern (as commit_edit does)
        bool moreThan256() const { return colours > 256; }
    };

    // Nothing to count (every count is 0) for an index outside the catalogue.
    CommitColours(const HudModel &hud, int index);

    // The pattern with `canvas` painted at the item's rectangle, as
    // commit_edit paints it.
    Count count(const QImage &canvas) const;

    // "243 of 256 colours"; beyond 256, that "Ok" will reduce them, or, on
    // a pattern that "Ok" does not reduce, what building does instead.
    static QString text(const Count &count);

private:
    QRect m_rect;                 // the item's rectangle in its pattern
    std::vector<QRgb> m_outside;  // the colours outside it, at most 257
    QImage m_under;               // the pattern's pixels inside it
    bool m_reducible = false;     // not a 640hud pattern
};

} // namespace plexory
