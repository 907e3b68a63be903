#pragma once
// Surfaces written and read as plain colour values, for comparing pixels.

#include "imaging/surface.h"

#include <vector>

namespace plexory::testing {

using PixelRows = std::vector<std::vector<ColourValue>>;

// A surface from rows of colour values, top row first.
inline Surface grid(const PixelRows &rows)
{
    Surface s(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            s.PSet(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return s;
}

// The surface's pixels as rows, top row first.
inline PixelRows pixelsOf(const Surface &s)
{
    PixelRows rows(static_cast<size_t>(s.Height()));
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            rows[static_cast<size_t>(y)].push_back(s.Point(x, y));
    return rows;
}

// The surface's pixels in scan order.
inline std::vector<ColourValue> pixels(const Surface &s)
{
    std::vector<ColourValue> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            out.push_back(s.Point(x, y));
    return out;
}

} // namespace plexory::testing
