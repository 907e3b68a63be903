/*
 * Tests the sprite code. encode_picture turns an image into a one-frame Sprite with a 256-entry
 * palette and index pixels. serialize_sprite and write_sprite produce the file bytes, parse_sprite
 * and read_sprite rebuild a Sprite from them, and decode_frame paints one frame into a Surface.
 * The Bytes builder writes expected files field by field in little-endian order, so both writer
 * and reader are checked against a layout built apart from them. Rejected reads and writes must
 * leave the target Sprite or file as it was, which the tests compare through serialised bytes.
 */
#include "sprite/hlspr.h"

#include "imaging/surface.h"
#include "support/pictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Builds sprite file bytes field by field, independently of the writer.
class Bytes {
public:
    // Appends the low byte first, so 1 becomes 01 00 00 00. The cast to uint32_t writes negative
    // values as their two's complement bytes, so -4 becomes FC FF FF FF.
    Bytes &i32(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data.append(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes the float's bit pattern as a 32-bit word, so a value such as 90.0f is compared
    // exactly and not through a decimal form.
    Bytes &f32(float v) { return i32(std::bit_cast<std::int32_t>(v)); }
    Bytes &i16(std::int16_t v)
    {
        // Writes the low byte and then the high byte. The cast to uint16_t stops the shift from
        // copying the sign bit, so -256 gives 00 FF.
        m_data.append(char(v & 0xFF)).append(char((std::uint16_t(v) >> 8) & 0xFF));
        return *this;
    }
    Bytes &raw(const QByteArray &b)
    {
        m_data.append(b);
        return *this;
    }
    // Header with the given fields; the rest as the program writes them.
    Bytes &header(int width, int height, int frames, int type = 2, int format = 1, float radius = 181.0f)
    {
        // The fields after the ident follow the order of the parameters, between fixed values that
        // these tests never vary.
        raw("IDSP").i32(2).i32(type).i32(format).f32(radius).i32(width).i32(height).i32(frames).f32(0.0f).i32(1);
        return *this;
    }
    // Palette: entry i is (i, 255 - i, i / 2).
    Bytes &palette(std::int16_t count = 256)
    {
        // The count is written as given, but 256 entries always follow. A wrong count therefore
        // leaves the frame bytes where a reader expects them, and only the count itself is at
        // fault.
        i16(count);
        for (int i = 0; i < 256; ++i)
            m_data.append(char(i)).append(char(255 - i)).append(char(i / 2));
        return *this;
    }
    Bytes &picture(int ox, int oy, int w, int h, const QByteArray &pixels)
    {
        // A picture is its origin, its size and then w * h index bytes, row after row, with no
        // padding between rows.
        return i32(ox).i32(oy).i32(w).i32(h).raw(pixels);
    }
    // A single frame is a type word of 0 followed by one picture. Its origin uses integer
    // division, so a 4 by 3 picture sits at (-2, 1).
    Bytes &single(int w, int h, const QByteArray &pixels) { return i32(0).picture(-w / 2, h / 2, w, h, pixels); }
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

// The colour decode_frame should give for index i when the palette comes from Bytes::palette.
QRgb paletteRgb(int i) { return qRgb(i, 255 - i, i / 2); }

// w * h indexes counting up from `first`.
QByteArray ramp(int w, int h, int first = 0)
{
    // The mask wraps indexes past 255, so ramp(6, 1, 253) gives 253, 254, 255, 0, 1, 2.
    QByteArray b(w * h, '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((first + i) & 0xFF);
    return b;
}

QImage imageOf(int w, int h, const std::vector<ColourValue> &pixels)
{
    // Rows run top to bottom, and pixel (x, y) is taken from pixels[y * w + x].
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, toQRgb(pixels[size_t(y * w + x)]));
    return img;
}

SpriteColour sc(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)}; }

// A state that a rejected read must leave alone.
Sprite knownState()
{
    Sprite s;
    // A 3 by 2 picture of one colour with a radius of 22. Its serialised bytes are the reference
    // for "unchanged" in the tests of rejected reads and writes.
    encode_picture(s, filled(3, 2, qRgb(1, 2, 3)), 22.0f, 2, 1, 0, 0, 0);
    return s;
}

QImage decoded(const Sprite &s, int frame = 0)
{
    Surface out;
    // A failed decode is recorded as a test failure, but an image is still returned so the caller
    // can go on.
    EXPECT_TRUE(decode_frame(s, frame, out));
    return out.Image();
}

constexpr ColourValue W = rgbValue(255, 255, 255);
constexpr ColourValue K = rgbValue(0, 0, 0);
constexpr ColourValue M = rgbValue(255, 0, 255);
constexpr ColourValue R = rgbValue(255, 0, 0);

} // namespace

TEST(SpriteEncode, PaletteAndIndexes)
{
    struct Case {
        const char *name;
        int w, h;
        std::vector<ColourValue> pixels;
        int format;
        ColourValue transparent;
        std::vector<SpriteColour> leading; // expected entries from 0
        SpriteColour rest;                 // every later entry but 255
        SpriteColour last;                 // entry 255
        std::vector<int> indexes;          // expected, or one value for all
    };
    const ColourValue green = rgbValue(10, 200, 30);
    // In these expected palettes black never takes an entry of its own. Its pixels point at the
    // first cleared entry after the collected colours: index 1 in the magenta case and index 2 in
    // the additive case. With ADDITIVE the transparent colour is collected like any other. With
    // ALPHATEST it goes to entry 255, and so do its pixels.
    const Case cases[] = {
        {"one colour", 32, 32, std::vector<ColourValue>(1024, green), ADDITIVE, K,
         {sc(10, 200, 30)}, sc(0, 0, 0), sc(0, 0, 0), {0}},
        {"all black", 32, 32, std::vector<ColourValue>(1024, K), ADDITIVE, K, {}, sc(0, 0, 0), sc(0, 0, 0), {0}},
        {"white and black on magenta", 4, 2, {W, K, M, W, M, K, W, K}, ALPHATEST, M,
         {sc(255, 255, 255)}, sc(0, 0, 0), sc(255, 0, 255), {0, 1, 255, 0, 255, 1, 0, 1}},
        {"black see-through", 4, 1, {W, K, R, K}, ALPHATEST, K,
         {sc(255, 255, 255), sc(255, 0, 0)}, sc(0, 0, 0), sc(0, 0, 0), {0, 255, 1, 255}},
        {"additive ignores the colour", 3, 1, {M, K, W}, ADDITIVE, M,
         {sc(255, 0, 255), sc(255, 255, 255)}, sc(0, 0, 0), sc(0, 0, 0), {0, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s;
        encode_picture(s, imageOf(c.w, c.h, c.pixels), 181.0f, 2, c.format, std::uint8_t(valueRed(c.transparent)),
                       std::uint8_t(valueGreen(c.transparent)), std::uint8_t(valueBlue(c.transparent)));
        // Worked size: 810 bytes of header, count and palette (40 + 2 + 768), then 20 bytes of
        // frame type and picture fields, then one byte per pixel. A 32 by 32 picture gives 1854
        // bytes.
        EXPECT_EQ(serialize_sprite(s).size(), 810 + 20 + c.w * c.h);
        ASSERT_EQ(s.frames.size(), 1u);
        // Entries 0 to 254 are compared with leading and then rest. Entry 255 is checked on its
        // own because ALPHATEST puts the see-through colour there.
        for (int i = 0; i < 255; ++i) {
            const SpriteColour want = size_t(i) < c.leading.size() ? c.leading[size_t(i)] : c.rest;
            EXPECT_EQ(s.palette.entries[size_t(i)], want) << "entry " << i;
        }
        EXPECT_EQ(s.palette.entries[255], c.last);
        const QByteArray &px = s.frames[0].pictures[0].pixels;
        ASSERT_EQ(px.size(), c.w * c.h);
        for (int i = 0; i < px.size(); ++i) {
            // A single expected index stands for every pixel.
            const int want = c.indexes.size() == 1 ? c.indexes[0] : c.indexes[size_t(i)];
            EXPECT_EQ(std::uint8_t(px[i]), want) << "pixel " << i;
        }
    }
}

TEST(SpriteEncode, WritesTheExactFileLayout)
{
    Sprite s;
    // The see-through colour passed here does not appear in the picture, yet the expected file
    // still carries it in the last palette entry. The origin (-2, 1) follows the rounding checked
    // in OriginsRoundHalvesToEven.
    encode_picture(s, imageOf(3, 2, {W, R, K, R, W, M}), 90.0f, 2, ALPHATEST, 0, 255, 0);
    QByteArray palette;
    palette.append("\xff\xff\xff\xff\x00\x00\xff\x00\xff", 9);
    palette.append(QByteArray(252 * 3, '\0'));
    palette.append("\x00\xff\x00", 3);
    const QByteArray expected = Bytes()
                                    .header(3, 2, 1, 2, ALPHATEST, 90.0f)
                                    .i16(256)
                                    .raw(palette)
                                    .i32(0)
                                    .picture(-2, 1, 3, 2, QByteArray("\x00\x01\x03\x01\x00\x02", 6))
                                    .data();
    // Comparing hex strings makes a failure print the differing bytes in readable form.
    EXPECT_EQ(serialize_sprite(s).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(SpriteEncode, OriginsRoundHalvesToEven)
{
    struct Case { int w, h, x, y; };
    // x is -w / 2 and y is h / 2, with halves rounded to even. So 57 gives -28.5, which becomes
    // -28, and 45 gives 22.5, which becomes 22. Likewise 3 gives -1.5 and then -2, 5 gives 2.5 and
    // then 2, 1 gives -0.5 and then 0, and 7 gives 3.5 and then 4.
    const Case cases[] = {{256, 256, -128, 128}, {170, 45, -85, 22}, {57, 16, -28, 8},
                          {1, 1, 0, 0},          {3, 5, -2, 2},      {0, 7, 0, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(sprite_origin_x(c.w), c.x) << c.w;
        EXPECT_EQ(sprite_origin_y(c.h), c.y) << c.h;
    }
    Sprite s;
    encode_picture(s, filled(57, 45, toQRgb(W)), 181.0f, 2, ADDITIVE, 0, 0, 0);
    // The same origin is stored both in frame_header and in the frame's only picture.
    EXPECT_EQ(s.frame_header.origin_x, -28);
    EXPECT_EQ(s.frame_header.origin_y, 22);
    EXPECT_EQ(s.frames[0].pictures[0].origin_x, -28);
    EXPECT_EQ(s.frames[0].pictures[0].origin_y, 22);
}

TEST(SpriteEncode, ColoursBeyondThePaletteTakeTheNearestEntry)
{
    // 256 colours fill the palette, 44 more follow, each 3 greens away from
    // one palette colour and further from all others.
    QImage img(300, 1, QImage::Format_RGB32);
    // These 256 distinct colours (k, 100, 0) fill every entry in the order they appear, so pixel k
    // maps to index k.
    for (int k = 0; k < 256; ++k)
        img.setPixel(k, 0, qRgb(k, 100, 0));
    // For example, k = 3 gives (15, 103, 0), whose nearest entry is (15, 100, 0) at index 15.
    for (int k = 0; k < 44; ++k)
        img.setPixel(256 + k, 0, qRgb(k * 5, 103, 0));
    Sprite s;
    encode_picture(s, img, 181.0f, 2, ADDITIVE, 0, 0, 0);
    const QByteArray &px = s.frames[0].pictures[0].pixels;
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(std::uint8_t(px[k]), k);
    for (int k = 0; k < 44; ++k)
        EXPECT_EQ(std::uint8_t(px[256 + k]), k * 5) << "colour " << k;
    // When no entry matches exactly, palette_index_of takes the nearest one: (250, 255, 0) is
    // closest to entry 250, which is (250, 100, 0).
    EXPECT_EQ(palette_index_of(s.palette, rgbValue(250, 255, 0)), 250);
}

TEST(SpriteEncode, AlphatestGivesEntry255ToTheSeeThroughColourOnly)
{
    // 300 opaque colours on a see-through background, then a patch one step
    // from the see-through colour: it finds no entry of its own, and its
    // nearest colour is the see-through one, which it must not take.
    struct Case { const char *name; QRgb seeThrough, nearIt; };
    const Case cases[] = {
        {"magenta", qRgb(255, 0, 255), qRgb(250, 0, 250)},
        {"black", qRgb(0, 0, 0), qRgb(0, 0, 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = filled(20, 20, c.seeThrough);
        for (int n = 0; n < 300; ++n)
            img.setPixel(n % 20, n / 20, qRgb(n & 0xFF, 100 + (n >> 8), 77));
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, 16, c.nearIt);
        Sprite s;
        encode_picture(s, img, 90.0f, 2, ALPHATEST, qRed(c.seeThrough), qGreen(c.seeThrough), qBlue(c.seeThrough));
        EXPECT_EQ(s.palette.entries[255], sc(qRed(c.seeThrough), qGreen(c.seeThrough), qBlue(c.seeThrough)));
        const QByteArray &px = s.frames[0].pictures[0].pixels;
        for (int i = 0; i < px.size(); ++i) {
            const bool seeThrough = img.pixel(i % 20, i / 20) == c.seeThrough;
            // A pixel gets index 255 exactly when it has the see-through colour, so neither the
            // near patch nor the overflowing opaque colours may land there.
            EXPECT_EQ(std::uint8_t(px[i]) == 255, seeThrough) << "pixel " << i;
        }
    }
}

TEST(SpritePalette, PresenceLooksUpToNInclusiveAndLookupTakesTheLowestEntry)
{
    // After clear_palette, entry 1 reads as black, as the lookups of K below show. Only entries 0,
    // 3 and 7 are then set.
    SpritePalette p;
    clear_palette(p);
    p.entries[0] = sc(9, 9, 9);
    p.entries[3] = sc(1, 2, 3);
    p.entries[7] = sc(1, 2, 3);
    // The last argument is the highest entry searched, inclusive. With 2, entry 3 is missed; with
    // 3, it is found. With 0 only entry 0, which is (9, 9, 9), is searched, so black is not found.
    EXPECT_FALSE(palette_has_colour(p, rgbValue(1, 2, 3), 2));
    EXPECT_TRUE(palette_has_colour(p, rgbValue(1, 2, 3), 3));
    EXPECT_TRUE(palette_has_colour(p, K, 1));
    EXPECT_FALSE(palette_has_colour(p, K, 0));
    EXPECT_TRUE(palette_has_colour(p, K, 1000)); // beyond 255 means all
    EXPECT_EQ(palette_index_of(p, rgbValue(1, 2, 3)), 3);
    EXPECT_EQ(palette_index_of(p, K), 1);
    // (8, 9, 10) has no exact match, and its nearest entry is entry 0, (9, 9, 9).
    EXPECT_EQ(palette_index_of(p, rgbValue(8, 9, 10)), 0);

    SpritePalette q;
    clear_palette(q);
    const ColourValue skip = M;
    // In this call neither black nor the skipped magenta is collected. Red and white are added
    // once each, in the order first seen, and the return value is their count, 2.
    EXPECT_EQ(collect_palette(q, imageOf(5, 1, {K, M, R, W, R}), &skip), 2);
    EXPECT_EQ(q.entries[0], sc(255, 0, 0));
    EXPECT_EQ(q.entries[1], sc(255, 255, 255));
}

TEST(SpriteRoundTrip, PicturesOfAtMost256ColoursComeBackExactly)
{
    struct Case { const char *name; int format; ColourValue transparent; int colours; };
    // `colours` non-black colours scattered over a 37 by 23 picture, plus black
    // and (for alphatest) the see-through colour.
    const Case cases[] = {
        {"additive, 255 colours and black", ADDITIVE, K, 255},
        {"additive, few colours", ADDITIVE, K, 3},
        {"alphatest, 254 colours, black, magenta", ALPHATEST, M, 254},
        {"alphatest with black see-through", ALPHATEST, K, 255},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 37, h = 23;
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // k cycles through colours + 2 values. Values below colours give distinct
                // non-black colours, colours gives black, and the last gives the see-through
                // colour. So every case needs at most 256 entries and should come back exactly.
                const int k = (x * 7 + y * 31) % (c.colours + 2);
                QRgb px = k < c.colours ? qRgb(k + 1, (k * 3) & 0xFF, 200) : k == c.colours ? qRgb(0, 0, 0)
                                                                                             : toQRgb(c.transparent);
                img.setPixel(x, y, px);
            }
        }
        Sprite s;
        encode_picture(s, img, 181.0f, 2, c.format, std::uint8_t(valueRed(c.transparent)),
                       std::uint8_t(valueGreen(c.transparent)), std::uint8_t(valueBlue(c.transparent)));
        const QString path = QDir(dir.path()).filePath("round.spr");
        QString error;
        ASSERT_TRUE(write_sprite(s, path, &error)) << error.toStdString();
        EXPECT_EQ(QFile(path).size(), 810 + 20 + w * h);
        // Reading into a Sprite that already holds a picture checks that the read replaces its
        // whole state and does not merge into it.
        Sprite back = knownState();
        ASSERT_TRUE(read_sprite(back, path, &error)) << error.toStdString();
        // Comparing serialised bytes covers every field the file stores, so this checks header,
        // palette and frame together.
        EXPECT_EQ(serialize_sprite(back), serialize_sprite(s));
        EXPECT_EQ(decoded(back), img);
    }
}

TEST(SpriteRead, RejectsMalformedFilesAndKeepsTheState)
{
    // A 4 by 3 sprite with two single frames. It is parsed once first, so that each failure below
    // comes from the change made in that case alone.
    const QByteArray good = Bytes().header(4, 3, 2).palette().single(4, 3, ramp(4, 3)).single(4, 3, ramp(4, 3, 9)).data();
    {
        Sprite s;
        ASSERT_TRUE(parse_sprite(s, good, "good.spr", nullptr));
    }
    const QString path = QStringLiteral("/hud/bad.spr");
    // Cases marked with own only need a message that starts with the path, a colon and a space,
    // followed by some detail. Exact messages are checked for the ident, frame count and palette
    // count.
    const QString own = path + ": ";
    struct Case { const char *name; QByteArray bytes; QString message; };
    // Several sizes sit on overflow edges. 65536 by 32768 is 2^31 pixels, one more than INT_MAX,
    // and 65536 by 65536 is 2^32. A group count of 0x40000000 with four-byte intervals needs 2^32
    // bytes. Frame type 7 is neither 0 nor 1.
    std::vector<Case> cases = {
        {"empty", {}, "Not A Half-Life Sprite " + path},
        {"wrong ident", QByteArray(good).replace(0, 4, "IDSQ"), "Not A Half-Life Sprite " + path},
        {"no frames", Bytes().header(4, 3, 0).palette().data(), "No Sprites In File"},
        {"negative frames", Bytes().header(4, 3, -5).palette().data(), "No Sprites In File"},
        {"palette of 255", Bytes().header(4, 3, 1).palette(255).single(4, 3, ramp(4, 3)).data(), "Not 8bpp sprite"},
        {"palette of -256", Bytes().header(4, 3, 1).palette(-256).single(4, 3, ramp(4, 3)).data(), "Not 8bpp sprite"},
        {"header 2^31 pixels", Bytes().header(65536, 32768, 1).palette().single(1, 1, "x").data(), own},
        {"header width negative", Bytes().header(-4, 3, 1).palette().single(4, 3, ramp(4, 3)).data(), own},
        {"header width huge", Bytes().header(0x7fffffff, 1, 1).palette().single(1, 1, "x").data(), own},
        {"frame width negative", Bytes().header(4, 3, 1).palette().single(-4, 3, ramp(4, 3)).data(), own},
        {"frame size overflows", Bytes().header(4, 3, 1).palette().single(65536, 65536, ramp(4, 3)).data(), own},
        {"frame past the end", Bytes().header(4, 3, 1).palette().single(4, 4, ramp(4, 3)).data(), own},
        {"frame count beyond the file", Bytes().header(4, 3, 0x7fffffff).palette().single(4, 3, ramp(4, 3)).data(), own},
        {"second frame missing", Bytes().header(4, 3, 2).palette().single(4, 3, ramp(4, 3)).data(), own},
        {"unknown frame type", Bytes().header(1, 1, 1).palette().i32(7).picture(0, 0, 1, 1, "x").data(), own},
        {"group of none", Bytes().header(1, 1, 1).palette().i32(1).i32(0).data(), own},
        {"group of -1", Bytes().header(1, 1, 1).palette().i32(1).i32(-1).f32(0.1f).picture(0, 0, 1, 1, "x").data(), own},
        {"group count huge", Bytes().header(1, 1, 1).palette().i32(1).i32(0x40000000).f32(0.1f).picture(0, 0, 1, 1, "x").data(), own},
        {"group picture past the end",
         Bytes().header(1, 1, 1).palette().i32(1).i32(2).f32(0.1f).f32(0.1f).picture(0, 0, 1, 1, "x").picture(0, 0, 2, 2, "xyz").data(), own},
    };
    // Every cut of a good file, which covers each field ending early.
    for (int cut = 0; cut < good.size(); ++cut)
        cases.push_back({"cut", good.left(cut), cut < 4 ? "Not A Half-Life Sprite " + path : own});

    // The reference is taken once. Each case then starts from a fresh copy of knownState, so one
    // case's damage cannot hide another's.
    const QByteArray before = serialize_sprite(knownState());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        Sprite s = knownState();
        QString error;
        EXPECT_FALSE(parse_sprite(s, c.bytes, path, &error));
        // Requiring more text than the prefix shows that the message names a reason and not just
        // the path.
        if (c.message == own)
            EXPECT_TRUE(error.startsWith(own) && error.size() > own.size()) << error.toStdString();
        else
            EXPECT_EQ(error, c.message);
        // A refused parse must leave s identical to knownState, byte for byte.
        EXPECT_EQ(serialize_sprite(s), before);
    }
}

TEST(SpriteRead, MissingOrUnreadableFileIsAnErrorNamingThePath)
{
    QTemporaryDir dir;
    Sprite s = knownState();
    QString error;
    const QString missing = QDir(dir.path()).filePath("none.spr");
    EXPECT_FALSE(read_sprite(s, missing, &error));
    // The error for a missing file begins with that file's path.
    EXPECT_TRUE(error.startsWith(missing)) << error.toStdString();
    // Passing the folder itself is a second way for the read to fail.
    EXPECT_FALSE(read_sprite(s, dir.path(), &error));
    // Neither failed read may change the state.
    EXPECT_EQ(serialize_sprite(s), serialize_sprite(knownState()));
}

TEST(SpriteRead, ReadsGroupsManyFramesAndTrailingBytes)
{
    // A group of three pictures first, then 39 single frames of varied sizes,
    // then bytes that belong to no frame.
    Bytes b;
    // Non-default type and texture format, a radius of 12.5 and 40 frames. The later checks show
    // that these values are kept as they stand.
    b.header(6, 5, 40, VP_PARALLEL_ORIENTED, INDEXALPHA, 12.5f).palette();
    // A group frame: type 1, a count of 3, and then the three intervals before any of its
    // pictures.
    b.i32(1).i32(3).f32(0.1f).f32(0.2f).f32(0.35f);
    b.picture(-1, 1, 2, 2, ramp(2, 2, 40)).picture(-3, 2, 6, 5, ramp(6, 5)).picture(0, 0, 1, 1, "\x07");
    for (int i = 1; i < 40; ++i)
        b.i32(0).picture(-i, i, 1 + i % 6, 1 + i % 5, ramp(1 + i % 6, 1 + i % 5, i));
    const QByteArray withoutTrailer = b.data();
    b.raw("trailing junk");

    Sprite s;
    QString error;
    // The trailing bytes after the last frame are accepted and ignored.
    ASSERT_TRUE(parse_sprite(s, b.data(), "wild.spr", &error)) << error.toStdString();
    EXPECT_EQ(s.header.type, VP_PARALLEL_ORIENTED);
    EXPECT_EQ(s.header.texture_format, INDEXALPHA);
    EXPECT_EQ(s.header.bounding_radius, 12.5f);
    ASSERT_EQ(s.frames.size(), 40u);
    const SpriteFrame &group = s.frames[0];
    EXPECT_EQ(group.type, SPR_GROUP);
    EXPECT_EQ(group.intervals, (std::vector<float>{0.1f, 0.2f, 0.35f}));
    ASSERT_EQ(group.pictures.size(), 3u);
    EXPECT_EQ(group.pictures[1].pixels, ramp(6, 5));
    EXPECT_EQ(group.pictures[2].pixels, QByteArray("\x07"));
    for (int i = 1; i < 40; ++i) {
        const SpritePicture &p = s.frames[size_t(i)].pictures.at(0);
        EXPECT_EQ(p.origin_x, -i);
        EXPECT_EQ(p.width, 1 + i % 6);
        EXPECT_EQ(p.pixels, ramp(1 + i % 6, 1 + i % 5, i)) << "frame " << i;
    }
    // frame_header keeps the fields of the last frame read. Frame 39 has origin y 39 and is 1 + 39
    // % 6 = 4 wide.
    EXPECT_EQ(s.frame_header.frame_type, SPR_SINGLE);
    EXPECT_EQ(s.frame_header.origin_y, 39);
    EXPECT_EQ(s.frame_header.width, 1 + 39 % 6);

    // Writing gives the file back without the trailer.
    EXPECT_EQ(serialize_sprite(s).toHex().toStdString(), withoutTrailer.toHex().toStdString());

    // Frame 0 is the group's first picture: 2 by 2 in the top-left corner of
    // the 6 by 5 sprite, black elsewhere.
    const QImage first = decoded(s, 0);
    // The decoded image always has the header's size, not the size of the picture.
    ASSERT_EQ(first.size(), QSize(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(first.pixel(x, y), x < 2 && y < 2 ? paletteRgb(40 + y * 2 + x) : qRgb(0, 0, 0)) << x << "," << y;
    Surface untouched(3, 3);
    // Frame 40 is one past the last and -1 is below the first. A refused decode leaves the surface
    // at 3 by 3.
    EXPECT_FALSE(decode_frame(s, 40, untouched));
    EXPECT_FALSE(decode_frame(s, -1, untouched));
    EXPECT_EQ(untouched.size(), QSize(3, 3));
}

TEST(SpriteRead, TakesEveryTypeAndTextureFormatAsItStands)
{
    // Types 0 to 4 and formats 0 to 3 are all read without being checked and are written back
    // unchanged.
    for (int type = 0; type <= 4; ++type) {
        for (int format = 0; format <= 3; ++format) {
            Sprite s;
            const QByteArray bytes = Bytes().header(2, 1, 1, type, format).palette().single(2, 1, "\x01\x02").data();
            ASSERT_TRUE(parse_sprite(s, bytes, "t.spr", nullptr));
            EXPECT_EQ(s.header.type, type);
            EXPECT_EQ(s.header.texture_format, format);
            EXPECT_EQ(serialize_sprite(s), bytes);
        }
    }
}

TEST(SpriteDecode, FramesOfAnotherSizeThanTheHeader)
{
    struct Case { const char *name; int hw, hh, fw, fh; };
    const Case cases[] = {
        {"smaller", 4, 4, 2, 3}, {"larger", 2, 2, 4, 4}, {"wider, shorter", 3, 4, 5, 1}, {"equal", 3, 2, 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s;
        ASSERT_TRUE(parse_sprite(s, Bytes().header(c.hw, c.hh, 1).palette().single(c.fw, c.fh, ramp(c.fw, c.fh, 1)).data(),
                                 "f.spr", nullptr));
        // The surface starts 9 by 9 in grey, so the checks show it is resized to the header's size
        // and cleared to black where the frame does not reach.
        Surface out(9, 9, rgbValue(9, 9, 9));
        ASSERT_TRUE(decode_frame(s, 0, out));
        ASSERT_EQ(out.size(), QSize(c.hw, c.hh));
        for (int y = 0; y < c.hh; ++y)
            for (int x = 0; x < c.hw; ++x)
                EXPECT_EQ(out.Image().pixel(x, y), x < c.fw && y < c.fh ? paletteRgb(1 + y * c.fw + x) : qRgb(0, 0, 0))
                    << x << "," << y;
    }

    // A state whose pixel array holds less than its size promises: what is
    // there is painted, the rest is black.
    Sprite s;
    ASSERT_TRUE(parse_sprite(s, Bytes().header(3, 3, 1).palette().single(3, 3, ramp(3, 3, 1)).data(), "f.spr", nullptr));
    // Only indexes 1 to 4 remain: the first row and pixel (0, 1). Every later pixel should come
    // out black.
    s.frames[0].pictures[0].pixels.truncate(4);
    const QImage img = decoded(s);
    EXPECT_EQ(img.pixel(2, 0), paletteRgb(3));
    EXPECT_EQ(img.pixel(0, 1), paletteRgb(4));
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(SpriteWrite, ReplacesTheFileAndReportsFailures)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("out.spr");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the sprite, so the content check shows that the file was
        // replaced and not partly overwritten.
        old.write(QByteArray(5000, 'z'));
    }
    Sprite s = knownState();
    QString error;
    ASSERT_TRUE(write_sprite(s, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), serialize_sprite(s));

    const QString nowhere = QDir(dir.path()).filePath("no/such/folder/out.spr");
    EXPECT_FALSE(write_sprite(s, nowhere, &error));
    // Failing to create the file in a missing folder gives an error that starts with the target
    // path.
    EXPECT_TRUE(error.startsWith(nowhere)) << error.toStdString();

    // What reading would refuse is not written.
    Sprite empty;
    // A Sprite with no frames is refused, since reading such a file would fail.
    EXPECT_FALSE(write_sprite(empty, path, &error));
    Sprite huge = s;
    huge.header.width = kSpriteMaxSide + 1;
    // A width beyond kSpriteMaxSide is refused as well.
    EXPECT_FALSE(write_sprite(huge, path, &error));
    // Neither refused write touched the file, which still holds knownState: 810 + 20 + 3 * 2
    // bytes.
    EXPECT_EQ(QFile(path).size(), 810 + 20 + 6);
}
