#pragma once
// Pictures made for tests, and counting their colours.

#include <QImage>
#include <QSet>

#include <algorithm>
#include <random>

namespace plexory::testing {

// A picture of one colour.
inline QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture with `colours` distinct colours (at most 65536), one per pixel
// in scan order, repeating the last where the picture is larger.
inline QImage manyColours(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = std::min(y * width + x, colours - 1);
            row[x] = qRgb(n & 0xFF, (n >> 8) & 0xFF, 77);
        }
    }
    return image;
}

// A picture whose every pixel is a colour of its own drawn from `rng`.
inline QImage randomColours(int width, int height, std::mt19937 &rng)
{
    std::uniform_int_distribution<QRgb> colour(0, 0xFFFFFF);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | colour(rng);
    }
    return image;
}

// How many distinct colours the picture holds, alpha aside.
inline int colourCount(const QImage &image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            seen.insert(row[x] & 0xFFFFFFu);
    }
    return static_cast<int>(seen.size());
}

} // namespace plexory::testing
