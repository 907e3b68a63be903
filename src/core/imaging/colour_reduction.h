#pragma once
// ColourReducer: reduction of a picture to at most 256 colours. An optimal
// palette is computed from a thumbnail of the picture (fitted into 150 x 150)
// and every pixel takes a palette colour through a 4 x 4 ordered dither on 16
// levels per component.

#include "imaging/dib_section.h"

#include <QString>
#include <array>
#include <cstdint>

namespace plexory {

class Surface;

class ColourReducer {
public:
    ColourReducer();

    // Reduces the pixels of source (its whole Width x Height) and draws
    // the result onto target at (0, 0), clipped to target; the
    // callers pass the same surface twice. Afterwards the drawn area holds at
    // most 256 colours, all of them palette colours. False, with nothing
    // drawn, when the picture is empty.
    bool transform_to_8bit(const Surface &source, Surface &target);

    // The reduction itself: Result becomes an 8-bit bitmap of the picture's
    // size whose 256-entry colour table is the optimal palette (entries
    // beyond the palette black). False, with Result empty, when the picture
    // is empty.
    bool reduce_to_8bit(const Surface &picture, DibSection &Result);
    // The same for a picture held outside a surface (any QImage format; the
    // alpha channel is ignored).
    bool reduce_to_8bit(const QImage &picture, DibSection &Result);

    // Writes a 32-bit BMP file of the picture (DibSection::Save). False with *error
    // set when the picture is empty or the file cannot be written.
    bool save_bmp(const QString &FileName, const Surface &picture, QString *error = nullptr);

    // The threshold (1 to 16) at column x, row y (rows counted in the bitmap's
    // memory order, bottom row first).
    int threshold(int x, int row) const { return m_matrix[static_cast<size_t>(row & 3)][static_cast<size_t>(x & 3)]; }
    // The dither level (0 to 15) of j = c + 8 - threshold, for j in -8 to 262.
    int level(int j) const { return m_levels[static_cast<size_t>(j + 8)]; }

private:
    // Reduces a 32-bit copy of the picture into Result.
    bool reduceCopy(const DibSection &copy, DibSection &Result);

    std::array<std::array<int, 4>, 4> m_matrix{};
    std::array<std::uint8_t, 271> m_levels{};
};

} // namespace plexory
