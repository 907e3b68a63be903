#pragma once
// hlspr: Half-Life sprite files (.spr, "IDSP" version 2). A file is a 40-byte
// header, a 770-byte palette block (a 16-bit entry count, then 256 entries
// of red, green, blue) and the frames; everything little-endian, unpadded.
// A frame is either a single picture (type 0: origin x, origin y, width,
// height, then width * height palette indexes, rows from the top) or a group
// (a 32-bit picture count, that many float intervals, then that many
// pictures, each with its 16-byte origin/size header and its indexes).
//
// The program keeps one sprite in memory; `Sprite` is that state as a value
// the caller owns. Reading and encoding replace it, decoding and writing
// only look at it.

#include "imaging/colour.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace plexory {

class Surface;

// Header field "type".
enum SpriteType : std::int32_t {
    VP_PARALLEL_UPRIGHT = 0,
    FACING_UPRIGHT = 1,
    VP_PARALLEL = 2,
    ORIENTED = 3,
    VP_PARALLEL_ORIENTED = 4,
};

// Header field "texture format". With ALPHATEST, palette entry 255 is the
// see-through colour.
enum SpriteTextureFormat : std::int32_t {
    NORMAL = 0,
    ADDITIVE = 1,
    INDEXALPHA = 2,
    ALPHATEST = 3,
};

// Frame types. An angled frame is laid out like a group.
enum SpriteFrameType : std::int32_t {
    SPR_SINGLE = 0,
    SPR_GROUP = 1,
    SPR_ANGLED = 2,
};

// Sizes of the fixed parts of a file, in bytes.
constexpr int kSpriteHeaderSize = 40;
constexpr int kSpritePaletteBlockSize = 770;
constexpr int kSpriteFrameHeaderSize = 20;
constexpr int kSpritePictureHeaderSize = 16;

// Largest sprite or frame side, and largest pixel count, that reading
// accepts and writing produces.
constexpr int kSpriteMaxSide = 8192;
constexpr std::int64_t kSpriteMaxPixels = 4096 * 4096;

struct SpriteHeader {
    std::array<char, 4> ident{'I', 'D', 'S', 'P'};
    std::int32_t version = 2;
    std::int32_t type = VP_PARALLEL;
    std::int32_t texture_format = ADDITIVE;
    float bounding_radius = 0.0f;
    std::int32_t width = 0;  // pixels; the size a decoded frame gets
    std::int32_t height = 0;
    std::int32_t num_frames = 0;
    float beam_length = 0.0f;
    std::int32_t sync_type = 1;
};

struct SpriteColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const SpriteColour &, const SpriteColour &) = default;
};

struct SpritePalette {
    std::int16_t count = 256;
    std::array<SpriteColour, 256> entries{};
};

// One frame header as it stands before a single frame's pixels.
struct SpriteFrameHeader {
    std::int32_t frame_type = SPR_SINGLE;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One picture: its origin, its size and width * height palette indexes.
struct SpritePicture {
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    QByteArray pixels;
};

// One frame of the file: a single picture (type SPR_SINGLE, no intervals)
// or a group (one interval per picture, at least one picture).
struct SpriteFrame {
    std::int32_t type = SPR_SINGLE;
    std::vector<float> intervals;
    std::vector<SpritePicture> pictures;
};

struct Sprite {
    SpriteHeader header;
    SpritePalette palette;
    // The last frame header read, or the one the encoder made.
    SpriteFrameHeader frame_header;
    std::vector<SpriteFrame> frames;
};

// Parses the bytes of a sprite file into `state`. Everything is validated
// before it is trusted (ident, frame count, palette count, every size
// against the bytes present and the bounds above); a rejected file leaves
// `state` untouched, returns false and sets *error to the message:
// "Not A Half-Life Sprite " + path, "No Sprites In File", "Not 8bpp sprite",
// or "<path>: <reason>" for any other fault. Bytes after the last frame are
// ignored. `path` is used only in messages.
bool parse_sprite(Sprite &state, const QByteArray &data, const QString &path, QString *error);

// Reads the file at `path` with parse_sprite; a file that cannot be read is
// rejected the same way ("<path>: <reason>").
bool read_sprite(Sprite &state, const QString &path, QString *error);

// The bytes of the file at `path`, refused as read_sprite refuses a file it
// cannot read (too large to be a sprite, not a file, unreadable).
bool read_sprite_bytes(const QString &path, QByteArray *data, QString *error);

// Only the 40-byte header at the start of `data`, so that its sizes can be
// judged before the rest is parsed; false with parse_sprite's message when
// `data` does not start with "IDSP" or ends inside the header.
bool parse_sprite_header(SpriteHeader &header, const QByteArray &data, const QString &path, QString *error);

// Paints frame `frame` into `picture`, sized to the header's width and
// height. A group gives its first picture. Each pixel (x, y) that lies in
// the frame's own pixels takes its palette entry's colour; the rest of the
// picture is black. Returns false (picture unchanged) when the frame does
// not exist or the header's size is out of bounds.
bool decode_frame(const Sprite &state, int frame, Surface &picture);

// Replaces `state` with a one-frame sprite of `picture` (any format; alpha
// is ignored): header from the arguments, palette from collect_palette,
// origin (-(W / 2), H / 2) rounded half to even, one index per pixel. With
// texture format ALPHATEST, pixels of colour (r, g, b) are left out of the
// palette, which then gets (r, g, b) at entry 255, and every pixel of that
// colour (black included) takes index 255 while no other pixel does. A
// colour that finds no palette entry takes its nearest palette colour (on an
// alphatest sheet, among entries 0 to 254).
void encode_picture(Sprite &state, const QImage &picture, float radius, int type, int texture_format,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The file bytes of `state`: header (with the frame count of `frames`),
// palette block, then every frame with its own header(s). Pixel arrays are
// padded with 0 or cut to their picture's size.
QByteArray serialize_sprite(const Sprite &state);

// Writes serialize_sprite(state) to `path` through a temporary file, so a
// failure leaves any old file as it was. Refuses (false, *error set) a state
// without frames or with sizes out of bounds, which could not be read back.
bool write_sprite(const Sprite &state, const QString &path, QString *error);

// All 256 entries to (0, 0, 0).
void clear_palette(SpritePalette &palette);

// Fills entries from 0 with the picture's colours in the order a scan (rows
// from the top, left to right) first meets them, until 256 are taken. Black
// never takes an entry: it is always found in the first unassigned one,
// which still holds black. When `skip` is given, pixels of that colour are
// passed over. Expects a cleared palette; returns the number of entries
// taken.
int collect_palette(SpritePalette &palette, const QImage &picture, const ColourValue *skip = nullptr);

// Whether any entry from 0 to n inclusive (n at most 255) holds `colour`.
bool palette_has_colour(const SpritePalette &palette, ColourValue colour, int n);

// The lowest entry holding `colour`; when none does, the lowest entry of the
// nearest colour (Euclidean distance in RGB).
int palette_index_of(const SpritePalette &palette, ColourValue colour);

// origin x and y of a W by H picture: -(W / 2) and H / 2, halves to even.
int sprite_origin_x(int width);
int sprite_origin_y(int height);

// Whether a sprite or frame of this size is within the bounds above.
bool sprite_size_ok(std::int64_t width, std::int64_t height);

// Replaces `state` like encode_picture, but with `palette` kept as it is:
// each pixel takes the lowest entry holding its colour. On an alphatest
// sheet entry 255 must be (r, g, b); pixels of that colour take 255 and no
// other colour does. Returns false, `state` untouched, when a colour has no
// entry (or entry 255 is not the see-through colour).
bool encode_with_palette(Sprite &state, const QImage &picture, const SpritePalette &palette, float radius,
                         int type, int texture_format, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The first picture of the first frame as an 8-bit picture: its indexes
// unchanged and the 256 palette entries as the colour table (all opaque).
// A null image when the sprite has no picture.
QImage sprite_indexed_picture(const Sprite &state);

} // namespace plexory
