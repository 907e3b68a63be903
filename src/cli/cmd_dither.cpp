// plexory-cli dither: a picture reduced to at most 256 colours.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/picture_files.h"
#include "cli/reduction_args.h"
#include "imaging/bmp_check.h"
#include "imaging/dib_section.h"

namespace plexory::cli {

namespace {

int ditherCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "dither";
    // --transparent is added to the shared reduction options; no flags are accepted.
    Args args(argv, kReductionOptions + QStringList{QStringLiteral("transparent")}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (args.positional().size() != 2)
        return usageError(err, name, QStringLiteral("expected an input picture and an output picture"));
    const QString in = args.positional()[0], outPath = args.positional()[1];
    // The output type comes from the output path alone and is checked before the input is read, so
    // a wrong extension is wrong usage with exit 2 rather than a failure.
    const PictureFormat format = outputPictureFormat(outPath);
    if (format == PictureFormat::Other)
        return usageError(err, name, QStringLiteral("the output must be a .bmp or .png file"));
    ReductionOptions options;
    QString problem;
    if (!readReductionOptions(args, options, &problem))
        return usageError(err, name, problem);
    // Without --transparent, seeThrough keeps whatever readReductionOptions left in it.
    if (args.has(QStringLiteral("transparent"))) {
        std::uint8_t rgb[3];
        if (!parseRgb(args.value(QStringLiteral("transparent")), rgb))
            return usageError(err, name, QStringLiteral("--transparent takes R,G,B, each 0 to 255"));
        options.seeThrough = qRgb(rgb[0], rgb[1], rgb[2]);
    }

    QString error;
    const QImage picture = readPictureFile(in, &error);
    if (picture.isNull())
        return failure(err, name, in + QStringLiteral(": ") + error);

    // A null result means the reduction failed; the input picture itself was already checked to be
    // non-null.
    const QImage indexed = reduceToIndexed(picture, options);
    if (indexed.isNull())
        return failure(err, name, QStringLiteral("%1: the picture could not be reduced").arg(in));

    bool ok;
    if (format == PictureFormat::Bmp) {
        // BMP output goes through DibSection so the file is 8-bit with the palette as colour
        // table; PNG output uses writeOutputPicture.
        DibSection bitmap; // an 8-bit BMP with the palette as its colour table
        ok = bitmap.CreateFromImage(indexed, false) != 0 && bitmap.Save(outPath, &error);
        // When the DibSection holds no bitmap afterwards, the error reported is out of memory,
        // replacing any message from Save.
        if (!bitmap.hDIB())
            error = outPath + QStringLiteral(": out of memory");
    } else {
        ok = writeOutputPicture(indexed, outPath, &error);
    }
    if (!ok)
        return failure(err, name, error);
    return kOk;
}

} // namespace

// The usage line here is the one usageError and --help show.
PLEXORY_CLI_COMMAND("dither", "dither IN OUT [--method best|fast] [--dither 0..1] [--transparent R,G,B]",
                    "Reduces a picture to at most 256 colours and writes it as an 8-bit .bmp or .png. A picture of "
                    "256 colours or fewer keeps them exactly. Best (the default) builds the palette from every "
                    "pixel and diffuses the error with the given strength (0.5 unless given); Fast builds it from a "
                    "thumbnail with a 4x4 ordered dither. --transparent keeps that see-through colour exact and "
                    "out of the palette search, as for an alphatest sheet.",
                    ditherCommand);

} // namespace plexory::cli
