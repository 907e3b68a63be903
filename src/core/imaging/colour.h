#pragma once
// Colour values as the HUD tools speak of them: 0x00BBGGRR, red in the low
// byte (red + 256 * green + 65536 * blue). Pictures in memory are
// QImage::Format_RGB32 (QRgb 0xAARRGGBB). These are the only conversions
// between the two; use them everywhere.

#include <QRgb>
#include <cstdint>

namespace plexory {

using ColourValue = std::uint32_t;

constexpr ColourValue rgbValue(int r, int g, int b)
{
    return static_cast<ColourValue>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int valueRed(ColourValue c) { return static_cast<int>(c & 0xFF); }
constexpr int valueGreen(ColourValue c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int valueBlue(ColourValue c) { return static_cast<int>((c >> 16) & 0xFF); }

// Colour value -> opaque QRgb.
constexpr QRgb toQRgb(ColourValue c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// QRgb -> colour value; alpha is dropped.
constexpr ColourValue fromQRgb(QRgb c)
{
    return ((c >> 16) & 0xFFu) | (c & 0xFF00u) | ((c & 0xFFu) << 16);
}

// The RGB part of a QRgb, for comparing pixels regardless of the alpha byte.
constexpr QRgb rgbOnly(QRgb c) { return c & 0x00FFFFFFu; }

} // namespace plexory
