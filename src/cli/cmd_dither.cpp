// plexory-cli dither: a picture reduced to at most 256 colours.

#include "cli/cli.h"
#include "cli/picture_files.h"
#include "imaging/bmp_check.h"
#include "imaging/dib_section.h"
#include "imaging/colour_reduction.h"

#include <cstring>

namespace plexory::cli {

namespace {

// The 8-bit result as an indexed picture, top row first.
QImage indexedImage(const DibSection &dib)
{
    QImage image(dib.Width(), dib.Height(), QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    QList<QRgb> colours;
    const std::vector<std::uint8_t> &table = dib.colourTable();
    for (size_t i = 0; i + 3 < table.size(); i += 4)
        colours.append(qRgb(table[i + 2], table[i + 1], table[i]));
    image.setColorTable(colours);
    for (int y = 0; y < dib.Height(); ++y)
        std::memcpy(image.scanLine(y),
                    dib.lpBits() + static_cast<std::ptrdiff_t>(dib.Height() - 1 - y) * dib.BytesPerScanline(),
                    static_cast<size_t>(dib.Width()));
    return image;
}

int ditherCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "dither";
    Args args(argv, {}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (args.positional().size() != 2)
        return usageError(err, name, QStringLiteral("expected an input picture and an output picture"));
    const QString in = args.positional()[0], outPath = args.positional()[1];
    const PictureFormat format = outputPictureFormat(outPath);
    if (format == PictureFormat::Other)
        return usageError(err, name, QStringLiteral("the output must be a .bmp or .png file"));

    QString error;
    const QImage picture = readPictureFile(in, &error);
    if (picture.isNull())
        return failure(err, name, in + QStringLiteral(": ") + error);

    DibSection result;
    ColourReducer dither;
    if (!dither.reduce_to_8bit(picture, result))
        return failure(err, name, QStringLiteral("%1: the picture could not be reduced").arg(in));

    bool ok;
    if (format == PictureFormat::Bmp) {
        ok = result.Save(outPath, &error);
    } else {
        const QImage indexed = indexedImage(result);
        ok = !indexed.isNull() && writeOutputPicture(indexed, outPath, &error);
        if (indexed.isNull())
            error = outPath + QStringLiteral(": out of memory");
    }
    if (!ok)
        return failure(err, name, error);
    return kOk;
}

} // namespace

PLEXORY_CLI_COMMAND("dither", "dither IN OUT",
                    "Reduces a picture to at most 256 colours (optimal palette, ordered dither) and writes it "
                    "as an 8-bit .bmp or .png.",
                    ditherCommand);

} // namespace plexory::cli
