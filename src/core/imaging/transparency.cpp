/*
 * Turns a picture's alpha into the two ways sheets show transparency (a see-through colour, or
 * black under additive drawing) and turns a see-through colour back into alpha or a checkerboard
 * for display. has_transparency only inspects the picture. The four mapping helpers go through
 * mapPixels, which returns a new picture and gives a null picture for a null input.
 */
#include "imaging/transparency.h"

#include "imaging/surface.h"

namespace plexory {

namespace {

// Runs `f(QRgb in) -> QRgb` over every pixel of `picture` converted to
// `source_format`, into a new picture of `target_format`.
template <typename F>
QImage mapPixels(const QImage &picture, QImage::Format source_format, QImage::Format target_format, F f)
{
    if (picture.isNull())
        return {};
    // Converting only when the format differs lets every row be read as QRgb words. The output is
    // left uninitialised because the loop writes every pixel.
    const QImage source = picture.format() == source_format ? picture : picture.convertToFormat(source_format);
    QImage out(source.size(), target_format);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = f(in[x]);
    }
    return out;
}

} // namespace

bool has_transparency(const QImage &picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return false;
    // For Indexed8, a translucent colour-table entry that no pixel uses does not count. Indexes
    // past the end of the table are skipped.
    if (picture.format() == QImage::Format_Indexed8) {
        // Only the entries the pixels use count.
        QList<bool> used(picture.colorCount(), false);
        for (int y = 0; y < picture.height(); ++y) {
            const uchar *row = picture.constScanLine(y);
            for (int x = 0; x < picture.width(); ++x)
                if (row[x] < used.size())
                    used[row[x]] = true;
        }
        for (int i = 0; i < picture.colorCount(); ++i)
            if (used[i] && qAlpha(picture.color(i)) < 255)
                return true;
        return false;
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) < 255)
                return true;
    }
    return false;
}

QImage alpha_to_see_through(const QImage &picture, ColourValue see_through)
{
    const QRgb clear = toQRgb(see_through);
    return mapPixels(picture, QImage::Format_ARGB32, QImage::Format_RGB32,
                     [clear](QRgb c) { return qAlpha(c) < 128 ? clear : (c | 0xFF000000u); });
}

QImage alpha_over_black(const QImage &picture)
{
    return mapPixels(picture, QImage::Format_ARGB32, QImage::Format_RGB32, [](QRgb c) {
        const int a = qAlpha(c);
        // The `+ 127` rounds to the nearest value: v 200 at alpha 128 gives 25727/255 = 100. Alpha
        // 255 keeps v exactly and alpha 0 gives black.
        const auto times = [a](int v) { return (v * a + 127) / 255; };
        return qRgb(times(qRed(c)), times(qGreen(c)), times(qBlue(c)));
    });
}

QImage colour_to_see_through(const QImage &picture, ColourValue from, ColourValue see_through)
{
    // Only RGB is compared, and the source's own alpha is dropped by the RGB32 conversion.
    const QRgb match = rgbOnly(toQRgb(from));
    const QRgb clear = toQRgb(see_through);
    return mapPixels(picture, QImage::Format_RGB32, QImage::Format_RGB32,
                     [match, clear](QRgb c) { return rgbOnly(c) == match ? clear : (c | 0xFF000000u); });
}

QImage see_through_as_alpha(const QImage &picture, ColourValue see_through)
{
    const QRgb match = rgbOnly(toQRgb(see_through));
    return mapPixels(picture, QImage::Format_RGB32, QImage::Format_ARGB32,
                     [match](QRgb c) { return rgbOnly(c) == match ? rgbOnly(c) : (c | 0xFF000000u); });
}

QImage checker_see_through(const QImage &picture, ColourValue see_through, int cell)
{
    const QImage source = toSurfaceFormat(picture);
    if (source.isNull())
        return {};
    const QRgb match = rgbOnly(toQRgb(see_through));
    // Clamping to 1 keeps the divisions below from dividing by zero.
    cell = std::max(cell, 1);
    QImage out = source.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (rgbOnly(row[x]) == match)
                row[x] = ((x / cell + y / cell) % 2) ? qRgb(204, 204, 204) : qRgb(255, 255, 255);
    }
    return out;
}

} // namespace plexory
