// plexory-cli info / decode / encode: one sprite file at a time.

#include "cli/cli.h"
#include "cli/hud_args.h"
#include "cli/picture_files.h"
#include "imaging/bmp_check.h"
#include "imaging/surface.h"
#include "sprite/hlspr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace plexory::cli {

namespace {

// A float as JSON shows it: the shortest decimal that reads back to the
// same float (0.1, not 0.100000001490116).
QJsonValue floatValue(float f)
{
    if (!std::isfinite(f))
        return QJsonValue(); // JSON has no NaN or infinity
    char buffer[64];
    // With no format given, to_chars writes the shortest text that reads back as the same float,
    // such as "0.1" for 0.1f. It adds no terminator, so the next line writes one.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    *result.ptr = '\0';
    // Parsing that text as a double yields the double nearest 0.1, which Qt then prints as 0.1.
    // Widening the float directly would carry its binary error into the output.
    return QJsonValue(std::strtod(buffer, nullptr));
}

// Holds the four fields shared by a single frame's picture and each picture of any other frame
// type.
QJsonObject pictureObject(const SpritePicture &p)
{
    return QJsonObject{{"origin_x", p.origin_x}, {"origin_y", p.origin_y}, {"width", p.width}, {"height", p.height}};
}

// Builds the JSON that info prints: header fields, palette count and a frames array. A single
// frame is flattened into one object holding its type and its first picture's fields. Any other
// frame becomes an object with its type, picture count, intervals and a pictures array.
QJsonObject spriteObject(const Sprite &s)
{
    const SpriteHeader &h = s.header;
    QJsonArray frames;
    for (const SpriteFrame &f : s.frames) {
        if (f.type == SPR_SINGLE) {
            QJsonObject o = pictureObject(f.pictures.front());
            o.insert("type", f.type);
            frames.append(o);
            continue;
        }
        // Intervals and pictures keep their stored order; count comes from the pictures, not the
        // intervals.
        QJsonArray intervals, pictures;
        for (float interval : f.intervals)
            intervals.append(floatValue(interval));
        for (const SpritePicture &p : f.pictures)
            pictures.append(pictureObject(p));
        frames.append(QJsonObject{{"type", f.type},
                                  {"count", static_cast<int>(f.pictures.size())},
                                  {"intervals", intervals},
                                  {"pictures", pictures}});
    }
    // The ident is the header's four bytes read as Latin-1, so each byte maps to exactly one
    // character.
    return QJsonObject{
        {"ident", QString::fromLatin1(h.ident.data(), 4)},
        {"version", h.version},
        {"type", h.type},
        {"texture_format", h.texture_format},
        {"bounding_radius", floatValue(h.bounding_radius)},
        {"width", h.width},
        {"height", h.height},
        {"num_frames", h.num_frames},
        {"beam_length", floatValue(h.beam_length)},
        {"sync_type", h.sync_type},
        {"palette_count", s.palette.count},
        {"frames", frames},
    };
}

// Reads one sprite file and prints its JSON indented; on a read failure it prints read_sprite's
// error instead.
int infoCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "info";
    Args args(argv, {}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (args.positional().size() != 1)
        return usageError(err, name, QStringLiteral("expected one sprite file"));

    Sprite sprite;
    QString error;
    if (!read_sprite(sprite, args.positional().first(), &error))
        return failure(err, name, error);
    out << QJsonDocument(spriteObject(sprite)).toJson(QJsonDocument::Indented);
    return kOk;
}

// Writes one frame of a sprite as a picture. The output extension is checked before the sprite is
// read.
int decodeCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "decode";
    Args args(argv, {"frame"}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (args.positional().size() != 2)
        return usageError(err, name, QStringLiteral("expected a sprite file and an output picture"));
    const QString in = args.positional()[0], outPath = args.positional()[1];

    // Only the lower bound is checked here. A number past the end makes decode_frame return false:
    // for example, --frame 5 on a file of 3 frames reports no frame 5 and a count of 3.
    int frame = 0;
    if (args.has("frame")) {
        bool ok = false;
        frame = args.value("frame").toInt(&ok);
        if (!ok || frame < 0)
            return usageError(err, name, QStringLiteral("--frame takes a frame number from 0"));
    }
    if (outputPictureFormat(outPath) == PictureFormat::Other)
        return usageError(err, name, QStringLiteral("the output must be a .bmp or .png file"));

    Sprite sprite;
    QString error;
    if (!read_sprite(sprite, in, &error))
        return failure(err, name, error);
    Surface picture;
    if (!decode_frame(sprite, frame, picture))
        return failure(err, name, QStringLiteral("%1: there is no frame %2 (the file holds %3)")
                                      .arg(in).arg(frame).arg(sprite.frames.size()));
    if (!writeOutputPicture(picture.Image(), outPath, &error))
        return failure(err, name, error);
    return kOk;
}

// Makes a one-frame sprite from a picture. All options are checked before the picture is read, and
// its size is checked before anything is written.
int encodeCommand(const QStringList &argv, QTextStream &out, QTextStream &err)
{
    const char *name = "encode";
    Args args(argv, {"texture", "transparent", "radius", "type"}, {});
    if (args.help())
        return printHelp(out, name);
    if (!args.ok())
        return usageError(err, name, args.error());
    if (args.positional().size() != 2)
        return usageError(err, name, QStringLiteral("expected an input picture and an output sprite file"));
    const QString in = args.positional()[0], outPath = args.positional()[1];

    const QString texture = args.value("texture", QStringLiteral("additive"));
    int format = ADDITIVE;
    if (texture == QLatin1String("additive"))
        format = ADDITIVE;
    else if (texture == QLatin1String("alphatest"))
        format = ALPHATEST;
    else
        return usageError(err, name, QStringLiteral("--texture is additive or alphatest"));

    // The default colour is 255,0,255. It is passed to encode_picture together with whichever
    // texture format was chosen.
    std::uint8_t rgb[3] = {255, 0, 255};
    if (args.has("transparent") && !parseRgb(args.value("transparent"), rgb))
        return usageError(err, name, QStringLiteral("--transparent takes R,G,B, each 0 to 255"));

    float radius = 181.0f;
    if (args.has("radius")) {
        bool ok = false;
        radius = args.value("radius").toFloat(&ok);
        // The isfinite check refuses an infinite or NaN value even when toFloat accepted the text.
        if (!ok || !std::isfinite(radius))
            return usageError(err, name, QStringLiteral("--radius takes a number"));
    }

    int type = VP_PARALLEL;
    if (args.has("type")) {
        bool ok = false;
        type = args.value("type").toInt(&ok);
        // The type must lie between VP_PARALLEL_UPRIGHT and VP_PARALLEL_ORIENTED inclusive;
        // VP_PARALLEL is the default.
        if (!ok || type < VP_PARALLEL_UPRIGHT || type > VP_PARALLEL_ORIENTED)
            return usageError(err, name, QStringLiteral("--type takes a sprite type from 0 to 4"));
    }

    QString error;
    const QImage picture = readPictureFile(in, &error);
    if (picture.isNull())
        return failure(err, name, in + QStringLiteral(": ") + error);
    // A picture that sprite_size_ok refuses is reported with its width and height.
    if (!sprite_size_ok(picture.width(), picture.height()))
        return failure(err, name, QStringLiteral("%1: a picture of %2 by %3 pixels is too large for a sprite")
                                      .arg(in).arg(picture.width()).arg(picture.height()));

    Sprite sprite;
    encode_picture(sprite, picture, radius, type, format, rgb[0], rgb[1], rgb[2]);
    if (!write_sprite(sprite, outPath, &error))
        return failure(err, name, error);
    return kOk;
}

} // namespace

PLEXORY_CLI_COMMAND("info", "info FILE.spr",
                    "Prints a sprite file's header, palette count and frames as JSON.", infoCommand);
PLEXORY_CLI_COMMAND("decode", "decode FILE.spr OUT [--frame N]",
                    "Writes frame 0 (or frame N) of a sprite file as a .bmp (24-bit) or .png picture.",
                    decodeCommand);
PLEXORY_CLI_COMMAND("encode",
                    "encode IN OUT.spr [--texture additive|alphatest] [--transparent R,G,B] [--radius F] [--type N]",
                    "Makes a one-frame sprite file of a picture (defaults: additive, radius 181, type 2, "
                    "transparent 255,0,255 for alphatest).",
                    encodeCommand);

} // namespace plexory::cli
