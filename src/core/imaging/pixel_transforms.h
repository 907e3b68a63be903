#pragma once
// PixelTransforms: pixel analysis and in-place transforms of a Surface's
// working layer.
//
// Every pixel operation follows one protocol: prepare_bits (make the buffers
// for the layer's size, or refuse the surface), read_bits (the whole layer
// into the source buffer), compute the destination buffer, write_bits (the
// destination buffer back into the layer). Buffers and the size they were
// made for persist between calls, so repeated work on pictures of one size
// allocates once.
//
// Results: the transforms and the other integer-valued operations return
// kRan (-1) when they ran and kRefused (0) when the surface was refused and
// left unchanged. The questions return bool and answer false for a refused
// surface. A surface is refused when its working layer is empty or holds
// fewer than 24 bits per pixel.
//
// The scans work on whole rows and never pump window events.

#include "imaging/surface.h"

#include <QRgb>
#include <array>
#include <vector>

namespace plexory {

class PixelTransforms {
public:
    static constexpr int kRan = -1;
    static constexpr int kRefused = 0;

    using Palette = std::array<ColourValue, 256>;

    // True when the picture holds more than 256 distinct colours (exactly
    // when a 257th distinct colour exists; the scan stops there). The palette
    // receives the first distinct colours in scan order (rows from the top,
    // each row from the left), up to 256 entries; later entries keep their
    // values.
    bool is_more_than_256(const Surface &picture);
    // True when every pixel has R = G = B.
    bool is_greyscale(const Surface &picture);
    // True when every pixel is grey, pure red (255, 0, 0) or pure green
    // (0, 255, 0).
    bool is_greyscale_and_PRGB(const Surface &picture);

    // The palette receives the picture's first distinct colours in scan
    // order, at most 256; entries beyond them keep their values.
    int collectPalette(const Surface &picture);
    // True when `colour` equals one of palette entries 0 to upto - 1
    // (upto is taken within 0 to 256; 0 or less gives false).
    bool paletteContains(ColourValue colour, int upto) const;

    void get_palette(Palette &target) const { target = m_palette; }
    void set_palette(const Palette &target) { m_palette = target; }
    void init_pal(ColourValue colour) { m_palette.fill(colour); }
    // Entry column + 16 * row as a filled square from (10 * column, 10 * row)
    // to (10 * column + 9, 10 * row + 9), for the whole 16 x 16 grid.
    void drawPalette(Surface &target) const;

    // Copies the pixels of Picture1 into Picture2. kRefused, with nothing
    // changed, when the two differ in size or Picture1 is refused.
    int copyPicture(const Surface &Picture1, Surface &Picture2);
    // Frees both buffers; the next operation makes them anew.
    void releaseBuffers();

    // Pixel (x, y) takes the pixel (x, height - 1 - y).
    int flipVertical(Surface &picture);
    // Pixel (x, y) takes the pixel (width - 1 - x, y).
    int flipHorizontal(Surface &picture);
    // R = G = B = greyValue(R, G, B).
    int makeGreyscale(Surface &picture);
    // As makeGreyscale, except that pure red, pure green and pure
    // blue pixels stay as they are when the matching flag is set.
    int makeGreyscaleKeepingPure(Surface &picture, bool withRed, bool withGreen,
                                       bool withBlue);
    // (255 - R, 255 - G, 255 - B).
    int makeNegative(Surface &picture);

    // Channel swaps, named after the new order: the new red, green and blue
    // take the old channels in the order the name gives.
    int Change_RGB_to_BGR(Surface &picture);
    int Change_RGB_to_BRG(Surface &picture);
    int Change_RGB_to_GBR(Surface &picture);
    int Change_RGB_to_GRB(Surface &picture);
    int Change_RGB_to_RBG(Surface &picture);

    // Each channel plus its shift, limited to 0 ... 255.
    int shiftChannels(Surface &picture, int Rval, int Gval, int Bval);
    // As shiftChannels, except that pixels of colour value `change_from`
    // become `change_to` unshifted (only its low 24 bits count).
    int shiftChannelsExcept(Surface &picture, int Rval, int Gval, int Bval,
                               ColourValue change_from, ColourValue change_to);
    // The brightening of "Additive" items: R and G plus 50 (at most 255);
    // B becomes 0 for grey pixels and B + 50 (at most 255) for others. Black
    // becomes (50, 50, 0), colour value 0x003232.
    int tintForAdditivePreview(Surface &picture);

    // R * 0.222 + G * 0.707 + B * 0.071 in double precision, rounded to the
    // nearest integer with halves to even.
    static int greyValue(int r, int g, int b);

private:
    bool prepare_bits(const Surface &picture);
    void read_bits(const Surface &picture);
    void write_bits(Surface &picture);

    // prepare_bits and read_bits; false when the surface is refused.
    bool load(const Surface &picture);
    // Runs `perPixel` (QRgb -> QRgb) over the whole picture in place.
    template <typename F>
    int mapPixels(Surface &picture, F perPixel);

    int m_width = -1;
    int m_height = -1;
    // One QRgb per pixel, rows from the top, no padding: in memory the bytes
    // blue, green, red and a fourth byte that is ignored (0xFF on writing,
    // as the pixel format wants it).
    std::vector<QRgb> m_source;
    std::vector<QRgb> m_dest;
    Palette m_palette{};
};

} // namespace plexory
