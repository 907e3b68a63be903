#pragma once
// DibSection: an off-screen device-independent bitmap whose pixel memory callers
// read and write directly. It is the working buffer of the reduction to 256
// colours: a 32-bit copy of a picture, its thumbnail and the 8-bit result.
//
// Layout of the pixel memory (lpBits, Size bytes, zero when created): rows
// bottom-up (the first row in memory is the bottom row of the picture), each
// BytesPerScanline = ((Width * BPP + 31) / 32) * 4 bytes, padded to a
// multiple of 4. A 32-bit pixel is B, G, R and a fourth byte the copies keep
// at 0; a 24-bit pixel is B, G, R; at 8 bits and below a pixel is an index
// into the colour table (2^BPP entries of B, G, R, 0). Palettes cross this
// interface as byte arrays of 4 bytes per entry in that order.
//
// Positions and sizes of the copy operations are pixels with (0, 0) at the
// top-left corner of the picture, as on a Surface. Copies between bitmaps of
// the same depth (8 bits or less) and the same colour table copy indices;
// any other copy goes through RGB, and a palette bitmap receiving RGB takes
// the closest colour-table entry (Euclidean RGB, lowest index on ties).
//
// The pixel memory belongs to the object; there is no platform handle.

#include "imaging/colour.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace plexory {

class Surface;

// The 40-byte BITMAPINFOHEADER as Create fills it (little-endian on disk).
struct BitmapInfoHeader {
    std::int32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: rows bottom-up
    std::int16_t biPlanes = 0;
    std::int16_t biBitCount = 0;
    std::int32_t biCompression = 0;
    std::int32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::int32_t biClrUsed = 0;
    std::int32_t biClrImportant = 0;
};

class DibSection {
public:
    // Raster operations understood by LoadBlt and Stretch.
    static constexpr std::uint32_t SRCCOPY = 0xCC0020;
    static constexpr std::uint32_t SRCAND = 0x8800C6;
    static constexpr std::uint32_t SRCPAINT = 0xEE0086;

    DibSection() = default;
    DibSection(const DibSection &) = delete;
    DibSection &operator=(const DibSection &) = delete;
    DibSection(DibSection &&) = default;
    DibSection &operator=(DibSection &&) = default;

    // Destroys the current bitmap, then makes a zeroed NewWidth x NewHeight
    // bitmap of Newbpp bits per pixel (1, 4, 8, 24 or 32) with an all-black
    // colour table (2, 16 or 256 entries at 1, 4 or 8 bits). False, and the
    // object empty, for a size of 0 or less, another depth, or pixel memory
    // beyond 2 GiB or not to be had.
    bool Create(int NewWidth, int NewHeight, int Newbpp);

    // A copy of `Image`: at 32 bits when Force32bpp; otherwise at the
    // picture's depth when that is 1 (Format_Mono, Format_MonoLSB), 8
    // (Format_Indexed8, its colour table copied) or 24 (Format_RGB888,
    // Format_BGR888), and at 32 for any other format. Returns the picture's
    // own bits per pixel (QImage::depth()), 0 for a null picture or when the
    // bitmap cannot be made.
    std::uint8_t CreateFromImage(const QImage &Image, bool Force32bpp);

    // A 32-bit nWidth x nHeight bitmap holding the source's pixels from its
    // top-left corner (what lies beyond the source stays black). True when
    // created.
    bool CreateCopy(const Surface &from, int nWidth, int nHeight);
    bool CreateCopy(const DibSection &from, int nWidth, int nHeight);

    // An 8-bit nWidth x nHeight bitmap with the source's 256-entry colour
    // table and its indices from the top-left corner. False, and the object
    // empty, when the source is not an 8-bit bitmap.
    bool CreateCopy8bpp(const DibSection &from, int nWidth, int nHeight);

    // Re-creates oDIB at this size and depth with this colour table and pixel
    // memory. False (oDIB untouched) when this holds no bitmap.
    bool CloneTo(DibSection &oDIB) const;

    // Frees the bitmap; every size field becomes 0. The header keeps its
    // last values.
    void Destroy();

    // Copies the source rectangle (x, y, nWidth, nHeight) to the same place in
    // this bitmap; nWidth or nHeight <= 0 stands for Width or Height.
    // Clipped to both pictures. False without a bitmap or for an unknown
    // raster operation.
    bool LoadBlt(const Surface &from, int x, int y, int nWidth = 0, int nHeight = 0);
    bool LoadBlt(const DibSection &from, int x, int y, int nWidth = 0, int nHeight = 0);

    // Draws this bitmap's rectangle (xSrc, ySrc, nSrcWidth, nSrcHeight) into
    // the destination rectangle (x, y, nWidth, nHeight), nearest neighbour
    // without averaging (whole rows and columns dropped or repeated); a
    // negative size mirrors. nSrcWidth or nSrcHeight <= 0 stands for Width or
    // Height. lROP is SRCCOPY, SRCAND or SRCPAINT. Clipped to both pictures.
    // False without a bitmap (here or in a DibSection destination) or for another
    // raster operation.
    bool Stretch(Surface &hDstDC, int x, int y, int nWidth, int nHeight, int xSrc = 0, int ySrc = 0,
                 int nSrcWidth = 0, int nSrcHeight = 0, std::uint32_t lROP = SRCCOPY) const;
    bool Stretch(DibSection &hDstDC, int x, int y, int nWidth, int nHeight, int xSrc = 0, int ySrc = 0,
                 int nSrcWidth = 0, int nSrcHeight = 0, std::uint32_t lROP = SRCCOPY) const;

    // Fills the whole bitmap with the colour (a colour value 0x00BBGGRR, or a
    // system colour code 0x800000nn, taken from the classic desktop scheme).
    // At 8 bits and below the pixels take the closest colour-table entry.
    void Cls(ColourValue BackColor);

    // Sets the first (Palette.size() / 4) colour-table entries (at most the
    // table's length) from B, G, R, 0 quadruples. Nothing when BPP > 8.
    void SetPalette(const QByteArray &Palette);
    // Replaces Palette with the whole colour table (4 * 2^BPP bytes). Nothing
    // when BPP > 8.
    void GetPalette(QByteArray &Palette) const;

    // Gives the bitmap the new size at the same depth and colour table:
    // stretched onto it when StretchDIB, else kept at its own size from the
    // top-left corner (cut off beyond the new size, black where it is
    // larger). False, with the bitmap unchanged, without a bitmap or for a
    // new size that cannot be made.
    bool Resize(int NewWidth, int NewHeight, bool StretchDIB);

    // The rectangle (bfx, bfy, bfW, bfH) that fits the bitmap into DstW x DstH
    // keeping its proportions and centred: shrunk when larger than the box
    // (or stretched to the box when StretchFit), else at its own size.
    // Nothing without a bitmap or for a box of 0 or less in either direction
    // (the out values then stay as they were).
    void GetBestFitInfo(int DstW, int DstH, int &bfx, int &bfy, int &bfW, int &bfH, bool StretchFit) const;

    // Writes the bitmap as a BMP file: file header, the 40-byte header, the
    // colour table (at 8 bits and below), the pixel memory as it lies. Written
    // to a temporary file and renamed over FileName. False with *error set
    // when there is no bitmap or the file cannot be written.
    bool Save(const QString &FileName, QString *error = nullptr) const;

    // The whole bitmap as a top-down Format_RGB32 picture; null without a
    // bitmap.
    QImage Image() const;

    // Non-zero while a bitmap exists.
    std::uintptr_t hDIB() const { return m_bits.empty() ? 0 : reinterpret_cast<std::uintptr_t>(m_bits.data()); }
    std::uint8_t *lpBits() { return m_bits.empty() ? nullptr : reinterpret_cast<std::uint8_t *>(m_bits.data()); }
    const std::uint8_t *lpBits() const
    {
        return m_bits.empty() ? nullptr : reinterpret_cast<const std::uint8_t *>(m_bits.data());
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BPP() const { return m_bpp; }
    int BytesPerScanline() const { return m_bytesPerScanline; }
    int Size() const { return m_size; }
    const BitmapInfoHeader &header() const { return m_header; }
    // Number of colour-table entries (2^BPP at 8 bits and below, else 0).
    int colourTableEntries() const { return static_cast<int>(m_colourTable.size() / 4); }
    // The colour table as B, G, R, 0 quadruples.
    const std::vector<std::uint8_t> &colourTable() const { return m_colourTable; }

    // Bytes per padded row for a width and depth, or -1 when it exceeds the
    // 32-bit range.
    static long long bytesPerScanline(long long width, int bpp);

private:
    std::vector<std::uint32_t> m_bits; // Size bytes (rows are whole 32-bit words)
    std::vector<std::uint8_t> m_colourTable;
    BitmapInfoHeader m_header;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_bytesPerScanline = 0;
    int m_size = 0;
};

} // namespace plexory
