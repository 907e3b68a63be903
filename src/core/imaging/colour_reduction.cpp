#include "imaging/colour_reduction.h"

#include "imaging/octree_palette.h"
#include "imaging/surface.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace plexory {

namespace {

constexpr int kThumbnailBox = 150;

} // namespace

ColourReducer::ColourReducer()
{
    m_matrix = {{{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}}};
    for (int j = -8; j <= 262; ++j) {
        const int v = static_cast<int>(std::nearbyint(j / 17.0));
        m_levels[static_cast<size_t>(j + 8)] = static_cast<std::uint8_t>(std::clamp(v, 0, 15));
    }
}

bool ColourReducer::reduce_to_8bit(const Surface &picture, DibSection &Result)
{
    DibSection copy;
    if (!copy.CreateCopy(picture, picture.Width(), picture.Height())) {
        Result.Destroy();
        return false;
    }
    return reduceCopy(copy, Result);
}

bool ColourReducer::reduce_to_8bit(const QImage &picture, DibSection &Result)
{
    DibSection copy;
    if (copy.CreateFromImage(picture, true) == 0) {
        Result.Destroy();
        return false;
    }
    return reduceCopy(copy, Result);
}

bool ColourReducer::reduceCopy(const DibSection &copy, DibSection &Result)
{
    const int width = copy.Width(), height = copy.Height();

    // The palette comes from a thumbnail fitted into the box. A picture that
    // fits is its own thumbnail; a larger one is stretched straight from the
    // copy, which gives the same pixels as resizing a clone of it.
    int bfx = 0, bfy = 0, bfW = width, bfH = height;
    copy.GetBestFitInfo(kThumbnailBox, kThumbnailBox, bfx, bfy, bfW, bfH, false);
    // A long thin picture would fit as a thumbnail 0 pixels high or wide,
    // which has no colours at all: keep at least one row and column.
    bfW = std::max(bfW, 1);
    bfH = std::max(bfH, 1);
    DibSection thumbnail;
    const DibSection *source = &copy;
    if (bfW != width || bfH != height) {
        if (!thumbnail.Create(bfW, bfH, 32)) {
            Result.Destroy();
            return false;
        }
        copy.Stretch(thumbnail, 0, 0, bfW, bfH, 0, 0, width, height, DibSection::SRCCOPY);
        source = &thumbnail;
    }
    OctreePalette palette;
    palette.CreateOptimal(*source, 256, 8, 1.0f, 1.0f, 1.0f);

    // Palette index of every colour of 16 levels per component, at
    // blue level * 256 + green level * 16 + red level: ClosestIndex of
    // (17 * red level, 17 * green level, 17 * blue level), searched for the
    // whole grid at once.
    std::array<std::uint8_t, 4096> lookup{};
    palette.ClosestIndexGrid(16, 17, lookup.data());

    if (!Result.Create(width, height, 8))
        return false; // Create leaves Result empty
    Result.SetPalette(QByteArray(reinterpret_cast<const char *>(palette.lpPalette()), 1024));

    // Level of every component value under each threshold, already shifted
    // to its place in the lookup index: red << 0, green << 4, blue << 8.
    struct Shifted {
        std::uint16_t red[256], green[256], blue[256];
    };
    std::array<Shifted, 17> levelFor{};
    for (int t = 1; t <= 16; ++t)
        for (int c = 0; c < 256; ++c) {
            const auto l = static_cast<std::uint16_t>(level(c + 8 - t));
            levelFor[static_cast<size_t>(t)].red[c] = l;
            levelFor[static_cast<size_t>(t)].green[c] = static_cast<std::uint16_t>(l << 4);
            levelFor[static_cast<size_t>(t)].blue[c] = static_cast<std::uint16_t>(l << 8);
        }

    const std::uint8_t *src = copy.lpBits();
    std::uint8_t *dst = Result.lpBits();
    const int srcStride = copy.BytesPerScanline(), dstStride = Result.BytesPerScanline();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t *s = src + static_cast<std::ptrdiff_t>(row) * srcStride;
        std::uint8_t *d = dst + static_cast<std::ptrdiff_t>(row) * dstStride;
        const Shifted *levels[4];
        for (int k = 0; k < 4; ++k)
            levels[k] = &levelFor[static_cast<size_t>(threshold(k, row))];
        const auto dither = [&](const Shifted &l, const std::uint8_t *p) {
            return lookup[static_cast<size_t>(l.blue[p[0]] | l.green[p[1]] | l.red[p[2]])];
        };
        int x = 0;
        for (; x + 4 <= width; x += 4, s += 16) {
            d[x] = dither(*levels[0], s);
            d[x + 1] = dither(*levels[1], s + 4);
            d[x + 2] = dither(*levels[2], s + 8);
            d[x + 3] = dither(*levels[3], s + 12);
        }
        for (; x < width; ++x, s += 4)
            d[x] = dither(*levels[x & 3], s);
    }
    return true;
}

bool ColourReducer::transform_to_8bit(const Surface &source, Surface &target)
{
    DibSection result;
    if (!reduce_to_8bit(source, result))
        return false;
    result.Stretch(target, 0, 0, source.ScaleWidth(), source.ScaleHeight(), 0, 0, result.Width(),
                   result.Height(), DibSection::SRCCOPY);
    return true;
}

bool ColourReducer::save_bmp(const QString &FileName, const Surface &picture, QString *error)
{
    DibSection copy;
    if (!copy.CreateCopy(picture, picture.Width(), picture.Height())) {
        if (error)
            *error = FileName + QStringLiteral(": there is no picture to save");
        return false;
    }
    return copy.Save(FileName, error);
}

} // namespace plexory
