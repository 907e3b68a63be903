/*
 * Reads, builds and writes sprite files that start with "IDSP": a 40-byte header, a 256-colour RGB
 * palette, then frames of 8-bit palette indexes. parse_sprite reads through the bounds-checked
 * Cursor into a local Sprite and moves it into the caller's state only on full success.
 * write_sprite refuses what parse_sprite would refuse, and serialize_sprite then writes the fields
 * in the same order through Writer. encode_picture gathers a palette from an image's colours,
 * while encode_with_palette maps onto a given palette; both look colours up in ColourIndexMap.
 * decode_frame and sprite_indexed_picture turn stored indexes back into images.
 */
#include "sprite/hlspr.h"

#include "imaging/surface.h"
#include "util/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace plexory {

namespace {

// Files larger than this are not sprites: refuse before reading them whole.
constexpr qint64 kMaxSpriteFileSize = 256ll * 1024 * 1024;

// Reads little-endian fields from a byte array without ever passing its end.
class Cursor {
public:
    // Only a pointer into `data` is kept, so the byte array must outlive the Cursor.
    explicit Cursor(const QByteArray &data)
        : m_data(reinterpret_cast<const unsigned char *>(data.constData())), m_size(data.size())
    {
    }

    qint64 remaining() const { return m_size - m_pos; }

    bool i32(std::int32_t &v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool f32(float &v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool i16(std::int16_t &v)
    {
        if (remaining() < 2)
            return false;
        const unsigned char *p = m_data + m_pos;
        // Little-endian. The cast gives the signed value, so bytes FF FF read as −1.
        v = static_cast<std::int16_t>(p[0] | (p[1] << 8));
        m_pos += 2;
        return true;
    }
    bool bytes(void *dest, qint64 n)
    {
        // A failed read leaves the position unchanged, as u32 does, so a later message still
        // refers to the same spot.
        if (n < 0 || remaining() < n)
            return false;
        if (n > 0)
            std::memcpy(dest, m_data + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return true;
    }

private:
    bool u32(std::uint32_t &v)
    {
        if (remaining() < 4)
            return false;
        const unsigned char *p = m_data + m_pos;
        v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
            (std::uint32_t(p[3]) << 24);
        m_pos += 4;
        return true;
    }

    const unsigned char *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

// Writes the same little-endian layout that Cursor reads, so what serialize_sprite produces parses
// back field for field.
class Writer {
public:
    explicit Writer(qsizetype reserve) { m_out.reserve(reserve); }
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
        m_out.append(b, 4);
    }
    void f32(float v) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    void i16(std::int16_t v)
    {
        const auto u = static_cast<std::uint16_t>(v);
        const char b[2] = {char(u & 0xFF), char(u >> 8)};
        m_out.append(b, 2);
    }
    void raw(const char *p, qsizetype n) { m_out.append(p, n); }
    // Moves the buffer out, which leaves the Writer empty.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

QString fault(const QString &path, const QString &reason)
{
    return path + QStringLiteral(": ") + reason;
}

// Reads one picture's origin/size header and pixels. `what` names the
// picture in messages ("frame 3", "frame 3, picture 2").
bool readPicture(Cursor &in, SpritePicture &pic, const QString &path, const QString &what, QString *error)
{
    // `error` is dereferenced without a check; parse_sprite always passes its own message. The
    // size is checked before the remaining bytes, so width × height is known to fit before it is
    // used.
    if (!in.i32(pic.origin_x) || !in.i32(pic.origin_y) || !in.i32(pic.width) || !in.i32(pic.height)) {
        *error = fault(path, QStringLiteral("%1 ends inside its header").arg(what));
        return false;
    }
    if (!sprite_size_ok(pic.width, pic.height)) {
        *error = fault(path, QStringLiteral("%1 has an impossible size of %2 by %3 pixels")
                                 .arg(what).arg(pic.width).arg(pic.height));
        return false;
    }
    const qint64 n = qint64(pic.width) * pic.height;
    if (in.remaining() < n) {
        *error = fault(path, QStringLiteral("%1 (%2 by %3 pixels) runs past the end of the file")
                                 .arg(what).arg(pic.width).arg(pic.height));
        return false;
    }
    pic.pixels.resize(static_cast<qsizetype>(n));
    // This cannot fail, because the remaining byte count was checked above.
    in.bytes(pic.pixels.data(), n);
    return true;
}

// The 40-byte header, read from the start of the file.
bool readHeader(Cursor &in, SpriteHeader &h, const QString &path, QString &message)
{
    if (!in.bytes(h.ident.data(), 4) || std::memcmp(h.ident.data(), "IDSP", 4) != 0) {
        message = QStringLiteral("Not A Half-Life Sprite ") + path;
        return false;
    }
    // The nine fields are read in file order, and reading stops at the first one the data cannot
    // hold.
    if (!in.i32(h.version) || !in.i32(h.type) || !in.i32(h.texture_format) || !in.f32(h.bounding_radius) ||
        !in.i32(h.width) || !in.i32(h.height) || !in.i32(h.num_frames) || !in.f32(h.beam_length) ||
        !in.i32(h.sync_type)) {
        message = fault(path, QStringLiteral("the file ends inside the sprite header"));
        return false;
    }
    return true;
}

QRgb entryRgb(const SpriteColour &c)
{
    return qRgb(c.r, c.g, c.b);
}

// Colour -> palette index, open addressing on the 24-bit colour. Slots hold
// colour + 1 so that 0 marks an empty slot. Grows to stay at most half full.
class ColourIndexMap {
public:
    // Starts with 2^10 = 1024 slots.
    ColourIndexMap() { rehash(10); }

    // The index stored for `rgb`, or -1.
    int find(std::uint32_t rgb) const
    {
        const std::uint32_t key = rgb + 1;
        // Probes linearly from the hashed slot. The loop always ends, because the table is kept at
        // most half full and so always has an empty slot.
        for (std::uint32_t i = slot(rgb);; i = (i + 1) & m_mask) {
            const std::uint32_t k = m_keys[i];
            if (k == key)
                return m_values[i];
            if (k == 0)
                return -1;
        }
    }

    // Stores `index` for `rgb` unless the colour is present already.
    void insert(std::uint32_t rgb, int index)
    {
        // The table grows before it would pass half full. With 512 entries in 1024 slots, 513 × 2
        // > 1024, so the next insert doubles it to 2048.
        if ((m_count + 1) * 2 > m_keys.size())
            rehash(m_bits + 1);
        const std::uint32_t key = rgb + 1;
        for (std::uint32_t i = slot(rgb);; i = (i + 1) & m_mask) {
            if (m_keys[i] == key)
                return;
            if (m_keys[i] == 0) {
                m_keys[i] = key;
                // Values are stored in 8 bits, so the index must lie between 0 and 255; every
                // caller passes a palette entry.
                m_values[i] = static_cast<std::uint8_t>(index);
                ++m_count;
                return;
            }
        }
    }

private:
    // Multiplicative hashing: the top m_bits bits of the 32-bit product pick the slot.
    std::uint32_t slot(std::uint32_t rgb) const { return (rgb * 2654435761u) >> (32 - m_bits); }

    // The old arrays are swapped out, the count is reset and every occupied slot is inserted
    // again. Those re-inserts fill at most a quarter of the doubled table, so they never trigger
    // another rehash.
    void rehash(int bits)
    {
        std::vector<std::uint32_t> keys(size_t(1) << bits, 0);
        std::vector<std::uint8_t> values(size_t(1) << bits, 0);
        std::swap(keys, m_keys);
        std::swap(values, m_values);
        m_bits = bits;
        m_mask = (std::uint32_t(1) << bits) - 1;
        m_count = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0)
                insert(keys[i] - 1, values[i]);
    }

    std::vector<std::uint32_t> m_keys;
    std::vector<std::uint8_t> m_values;
    int m_bits = 0;
    std::uint32_t m_mask = 0;
    size_t m_count = 0;
};

std::uint32_t entryKey(const SpriteColour &c)
{
    return rgbOnly(entryRgb(c));
}

// Lowest entry of the colour nearest to `rgb` (Euclidean RGB distance)
// among entries 0 to entries - 1.
int nearestEntry(const SpritePalette &palette, std::uint32_t rgb, int entries = 256)
{
    const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // Squared distance avoids a square root. The strict < keeps the lowest entry on ties: for
    // (10,10,10), entries (0,0,0) and (20,20,20) both give 300, and entry 0 wins. The search stops
    // at an exact match.
    for (int i = 0; i < entries; ++i) {
        const SpriteColour &e = palette.entries[static_cast<size_t>(i)];
        const int dr = e.r - r, dg = e.g - g, db = e.b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

// v / 2 rounded to the nearest whole number, halves to the even neighbour.
int halfToEven(int v)
{
    // For example, 6 gives 3, 5 gives 2 (2.5 to even) and 7 gives 4 (3.5 to even). So
    // sprite_origin_x(5) is −2 and sprite_origin_y(7) is 4.
    const int q = v >> 1; // floor
    if ((v & 1) == 0)
        return q;
    return (q & 1) == 0 ? q : q + 1;
}

} // namespace

bool sprite_size_ok(std::int64_t width, std::int64_t height)
{
    // The product is taken in 64 bits, so large sides cannot overflow before being compared.
    return width >= 0 && height >= 0 && width <= kSpriteMaxSide && height <= kSpriteMaxSide &&
           width * height <= kSpriteMaxPixels;
}

int sprite_origin_x(int width)
{
    return -halfToEven(width);
}

int sprite_origin_y(int height)
{
    return halfToEven(height);
}

bool parse_sprite(Sprite &state, const QByteArray &data, const QString &path, QString *error)
{
    // `error` is optional, so messages go to a local string when it is null. Everything is built
    // in `s`, which means `state` keeps its old value on any failure.
    QString ignored;
    QString &message = error ? *error : ignored;
    Cursor in(data);
    Sprite s;

    if (!readHeader(in, s.header, path, message))
        return false;
    const SpriteHeader &h = s.header;
    if (h.num_frames <= 0) {
        message = QStringLiteral("No Sprites In File");
        return false;
    }
    // The palette count is a 16-bit field, and only 256 is accepted.
    if (!in.i16(s.palette.count)) {
        message = fault(path, QStringLiteral("the file ends inside the palette"));
        return false;
    }
    if (s.palette.count != 256) {
        message = QStringLiteral("Not 8bpp sprite");
        return false;
    }
    for (SpriteColour &c : s.palette.entries) {
        // Each palette entry is three single bytes, in the order r, g, b.
        if (!in.bytes(&c.r, 1) || !in.bytes(&c.g, 1) || !in.bytes(&c.b, 1)) {
            message = fault(path, QStringLiteral("the file ends inside the palette"));
            return false;
        }
    }
    if (!sprite_size_ok(h.width, h.height)) {
        message = fault(path, QStringLiteral("the sprite size of %1 by %2 pixels is out of range")
                                  .arg(h.width).arg(h.height));
        return false;
    }

    // Every frame takes at least 20 bytes: the count cannot promise more.
    if (qint64(h.num_frames) > in.remaining() / kSpriteFrameHeaderSize) {
        message = fault(path, QStringLiteral("the file is too short for its %1 frames").arg(h.num_frames));
        return false;
    }
    s.frames.resize(static_cast<size_t>(h.num_frames));
    for (int i = 0; i < h.num_frames; ++i) {
        SpriteFrame &frame = s.frames[static_cast<size_t>(i)];
        const QString what = QStringLiteral("frame %1").arg(i);
        if (!in.i32(frame.type)) {
            message = fault(path, QStringLiteral("%1 ends inside its header").arg(what));
            return false;
        }
        if (frame.type == SPR_SINGLE) {
            frame.pictures.resize(1);
            if (!readPicture(in, frame.pictures[0], path, what, &message))
                return false;
        } else if (frame.type == SPR_GROUP || frame.type == SPR_ANGLED) {
            std::int32_t count = 0;
            if (!in.i32(count)) {
                message = fault(path, QStringLiteral("%1 ends inside its group header").arg(what));
                return false;
            }
            // Each picture takes 4 bytes of interval and a 16-byte header.
            if (count <= 0 || qint64(count) > in.remaining() / (4 + kSpritePictureHeaderSize)) {
                message = fault(path, QStringLiteral("%1 is a group of %2 pictures, which the file cannot hold")
                                          .arg(what).arg(count));
                return false;
            }
            frame.intervals.resize(static_cast<size_t>(count));
            for (float &interval : frame.intervals)
                in.f32(interval); // room checked above
            frame.pictures.resize(static_cast<size_t>(count));
            for (int p = 0; p < count; ++p) {
                const QString pictureName = QStringLiteral("%1, picture %2").arg(what).arg(p);
                if (!readPicture(in, frame.pictures[static_cast<size_t>(p)], path, pictureName, &message))
                    return false;
            }
        } else {
            message = fault(path, QStringLiteral("%1 has an unknown frame type %2").arg(what).arg(frame.type));
            return false;
        }
        // Both branches leave at least one picture. frame_header is overwritten for each frame, so
        // it ends up describing the last picture of the last frame.
        const SpritePicture &last = frame.pictures.back();
        s.frame_header = {frame.type, last.origin_x, last.origin_y, last.width, last.height};
    }

    state = std::move(s);
    return true;
}

bool read_sprite_bytes(const QString &path, QByteArray *data, QString *error)
{
    QString ignored;
    QString &message = error ? *error : ignored;
    const QFileInfo info(path);
    // Only an existing regular file is size-checked here; every other case is left to
    // readWholeFile.
    if (info.isFile() && info.size() > kMaxSpriteFileSize) {
        message = fault(path, QStringLiteral("the file is too large to be a sprite"));
        return false;
    }
    return readWholeFile(path, data, &message);
}

bool read_sprite(Sprite &state, const QString &path, QString *error)
{
    QByteArray data;
    return read_sprite_bytes(path, &data, error) && parse_sprite(state, data, path, error);
}

bool parse_sprite_header(SpriteHeader &header, const QByteArray &data, const QString &path, QString *error)
{
    QString ignored;
    Cursor in(data);
    SpriteHeader h;
    // Only the header is read and checked; the palette and frames are not examined.
    if (!readHeader(in, h, path, error ? *error : ignored))
        return false;
    header = h;
    return true;
}

namespace {

// A picture of the sprite as it is stored: its indexes with the palette as
// the colour table. The caller has checked that the pixels are all there.
QImage indexedPicture(const SpritePicture &p, const SpritePalette &palette)
{
    // A failed allocation gives a null image, which is returned as it is.
    QImage image(p.width, p.height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = entryRgb(palette.entries[static_cast<size_t>(i)]);
    image.setColorTable(table);
    // The copy goes row by row because QImage pads each scan line to a multiple of 4 bytes, while
    // the pixels are packed width bytes per row. A width of 5 is stored in 8-byte lines.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(image.scanLine(y), p.pixels.constData() + qsizetype(y) * p.width, size_t(p.width));
    return image;
}

bool holdsAllPixels(const SpritePicture &p)
{
    return sprite_size_ok(p.width, p.height) && p.pixels.size() >= qsizetype(p.width) * p.height;
}

} // namespace

bool decode_frame(const Sprite &state, int frame, Surface &picture)
{
    // Only the first picture of a group frame is decoded.
    if (frame < 0 || static_cast<size_t>(frame) >= state.frames.size())
        return false;
    const SpriteFrame &f = state.frames[static_cast<size_t>(frame)];
    if (f.pictures.empty())
        return false;
    const int width = state.header.width, height = state.header.height;
    if (!sprite_size_ok(width, height))
        return false;
    const SpritePicture &pic = f.pictures.front();

    // The usual case, a frame of the sprite's size with all its pixels: kept
    // as indexes and palette, converted only when its pixels are needed in
    // colour (an export to TGA reads the indexes as they are).
    if (pic.width == width && pic.height == height && holdsAllPixels(pic)) {
        QImage indexed = indexedPicture(pic, state.palette);
        if (indexed.isNull())
            return false;
        picture.setImageKeepingFormat(std::move(indexed));
        return true;
    }

    // The frame's pixel (x, y) lands on the picture's (x, y); only indexes
    // that the frame's array really holds are read.
    const int stride = std::max(pic.width, 0);
    const qint64 held = std::min<qint64>(pic.pixels.size(), qint64(stride) * std::max(pic.height, 0));

    QRgb colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = entryRgb(state.palette.entries[static_cast<size_t>(i)]);

    // Every pixel of the layer is written below, so the surface's stored
    // picture is neither needed nor made here.
    QImage layer(width, height, QImage::Format_RGB32);
    if (layer.isNull())
        return false;
    const QRgb black = qRgb(0, 0, 0);
    const auto *indexes = reinterpret_cast<const unsigned char *>(pic.pixels.constData());
    for (int y = 0; y < height; ++y) {
        QRgb *d = reinterpret_cast<QRgb *>(layer.scanLine(y));
        const qint64 rowStart = qint64(y) * stride;
        // cols is how many held bytes this row can give, capped at min(width, stride) and zero
        // past the end. For example, a 4x2 header, a 3x2 picture and 4 bytes give 3 columns in row
        // 0 and 1 in row 1, with the rest of each row black.
        const int cols = static_cast<int>(std::clamp<qint64>(held - rowStart, 0, std::min(width, stride)));
        // When a row holds nothing, `s` stays at the start and is not read, so no pointer past the
        // array is formed.
        const unsigned char *s = indexes + (cols > 0 ? rowStart : 0);
        int x = 0;
        for (; x < cols; ++x)
            d[x] = colours[s[x]];
        std::fill(d + x, d + width, black);
    }
    picture.setImage(std::move(layer));
    return true;
}

void clear_palette(SpritePalette &palette)
{
    palette.entries.fill(SpriteColour{});
}

// Scans row by row and gives each new colour the next entry in the order it is first seen, up to
// 256. Black, the optional skip colour and colours already taken are passed over. Entries from the
// returned count onward are not written.
int collect_palette(SpritePalette &palette, const QImage &pictureIn, const ColourValue *skip)
{
    const QImage picture = toSurfaceFormat(pictureIn);
    const std::uint32_t skipKey = skip ? rgbOnly(toQRgb(*skip)) : 0;
    ColourIndexMap taken;
    int n = 0;
    // Black is never taken: entry n still holds it when the test is made.
    std::uint32_t previous = 0;
    const int width = picture.width(), height = picture.height();
    for (int y = 0; y < height && n < 256; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgbOnly(row[x]);
            // Within a run of one colour, the lookup is done once. `previous` is updated even for
            // a colour that is then skipped.
            if (c == previous)
                continue;
            previous = c;
            if (c == 0 || (skip && c == skipKey) || taken.find(c) >= 0)
                continue;
            taken.insert(c, n);
            palette.entries[static_cast<size_t>(n)] = {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)),
                                                       std::uint8_t(qBlue(c))};
            if (++n == 256)
                break;
        }
    }
    return n;
}

bool palette_has_colour(const SpritePalette &palette, ColourValue colour, int n)
{
    const SpriteColour want{std::uint8_t(valueRed(colour)), std::uint8_t(valueGreen(colour)),
                            std::uint8_t(valueBlue(colour))};
    // Searches entries 0 to n inclusive, so n = 3 looks at four entries and n = 255 or more looks
    // at all 256.
    const int last = std::min(n, 255);
    for (int i = 0; i <= last; ++i)
        if (palette.entries[static_cast<size_t>(i)] == want)
            return true;
    return false;
}

int palette_index_of(const SpritePalette &palette, ColourValue colour)
{
    const SpriteColour want{std::uint8_t(valueRed(colour)), std::uint8_t(valueGreen(colour)),
                            std::uint8_t(valueBlue(colour))};
    // An exact match returns its lowest entry; otherwise the result is the nearest of all 256
    // entries.
    for (int i = 0; i < 256; ++i)
        if (palette.entries[static_cast<size_t>(i)] == want)
            return i;
    return nearestEntry(palette, rgbOnly(toQRgb(colour)));
}

void encode_picture(Sprite &state, const QImage &pictureIn, float radius, int type, int texture_format,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const QImage picture = toSurfaceFormat(pictureIn);
    const int width = picture.width(), height = picture.height();

    Sprite s;
    s.header.type = type;
    s.header.texture_format = texture_format;
    s.header.bounding_radius = radius;
    s.header.width = width;
    s.header.height = height;
    s.header.num_frames = 1;
    s.frame_header = {SPR_SINGLE, sprite_origin_x(width), sprite_origin_y(height), width, height};

    s.palette.count = 256;
    clear_palette(s.palette);
    const ColourValue transparent = rgbValue(r, g, b);
    const bool alphatest = texture_format == ALPHATEST;
    // On an alphatest sheet, the see-through colour is kept out of collection so it takes no low
    // entry. It is then written to entry 255. If the image has 256 other colours, the last one
    // collected is replaced here, and its pixels map to the nearest of entries 0 to 254.
    collect_palette(s.palette, picture, alphatest ? &transparent : nullptr);
    if (alphatest)
        s.palette.entries[255] = {r, g, b};

    // Lowest entry per colour; colours met that have no entry are added with
    // their nearest entry as they come. On an alphatest sheet the see-through
    // colour is entry 255 and nothing else is: it is placed first, so that it
    // wins over an unassigned black entry when it is black, and opaque
    // colours search only entries 0 to 254.
    ColourIndexMap index;
    const int opaqueEntries = alphatest ? 255 : 256;
    if (alphatest)
        index.insert(entryKey(s.palette.entries[255]), 255);
    for (int i = 0; i < opaqueEntries; ++i)
        index.insert(entryKey(s.palette.entries[static_cast<size_t>(i)]), i);

    SpritePicture out;
    out.width = width;
    out.height = height;
    out.origin_x = s.frame_header.origin_x;
    out.origin_y = s.frame_header.origin_y;
    out.pixels.resize(qsizetype(width) * height);
    auto *dest = reinterpret_cast<unsigned char *>(out.pixels.data());
    // `previous` and `previousIndex` remember the last colour's entry, so a run of one colour
    // costs one lookup.
    std::uint32_t previous = 0xFFFFFFFFu;
    unsigned char previousIndex = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        unsigned char *d = dest + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgbOnly(row[x]);
            if (c != previous) {
                int i = index.find(c);
                if (i < 0) {
                    i = nearestEntry(s.palette, c, opaqueEntries);
                    // The nearest entry is cached, so each colour that is not in the palette
                    // searches it only once.
                    index.insert(c, i);
                }
                previous = c;
                previousIndex = static_cast<unsigned char>(i);
            }
            d[x] = previousIndex;
        }
    }

    SpriteFrame frame;
    frame.type = SPR_SINGLE;
    frame.pictures.push_back(std::move(out));
    s.frames.push_back(std::move(frame));
    state = std::move(s);
}

QByteArray serialize_sprite(const Sprite &state)
{
    // This is only a capacity estimate for the buffer. It counts 8 bytes per frame, although a
    // single frame writes only its 4-byte type before the picture.
    qsizetype size = kSpriteHeaderSize + kSpritePaletteBlockSize;
    for (const SpriteFrame &f : state.frames) {
        size += 8 + qsizetype(f.intervals.size()) * 4;
        for (const SpritePicture &p : f.pictures)
            size += kSpritePictureHeaderSize + qsizetype(std::max(p.width, 0)) * std::max(p.height, 0);
    }
    Writer out(size);

    const SpriteHeader &h = state.header;
    out.raw(h.ident.data(), 4);
    out.i32(h.version);
    out.i32(h.type);
    out.i32(h.texture_format);
    out.f32(h.bounding_radius);
    out.i32(h.width);
    out.i32(h.height);
    // The frame count is taken from the frames actually written, not from the header, so the two
    // cannot disagree.
    out.i32(static_cast<std::int32_t>(state.frames.size()));
    out.f32(h.beam_length);
    out.i32(h.sync_type);

    out.i16(state.palette.count);
    for (const SpriteColour &c : state.palette.entries) {
        const char rgb[3] = {char(c.r), char(c.g), char(c.b)};
        out.raw(rgb, 3);
    }

    const auto writePicture = [&out](const SpritePicture &p) {
        // Negative sizes are written as 0. Missing pixel bytes are padded with zeros, so each
        // picture always holds w × h bytes as its header says.
        const int w = std::max(p.width, 0), hgt = std::max(p.height, 0);
        out.i32(p.origin_x);
        out.i32(p.origin_y);
        out.i32(w);
        out.i32(hgt);
        const qsizetype n = qsizetype(w) * hgt;
        const qsizetype have = std::min(n, p.pixels.size());
        out.raw(p.pixels.constData(), have);
        if (have < n)
            out.raw(QByteArray(n - have, '\0').constData(), n - have);
    };
    for (const SpriteFrame &f : state.frames) {
        const bool group = f.type != SPR_SINGLE;
        out.i32(f.type);
        if (!group) {
            // A single frame without pictures is written as an empty 0x0 picture.
            writePicture(f.pictures.empty() ? SpritePicture{} : f.pictures.front());
            continue;
        }
        out.i32(static_cast<std::int32_t>(f.pictures.size()));
        for (size_t i = 0; i < f.pictures.size(); ++i)
            out.f32(i < f.intervals.size() ? f.intervals[i] : 0.1f);
        for (const SpritePicture &p : f.pictures)
            writePicture(p);
    }
    return out.take();
}

bool write_sprite(const Sprite &state, const QString &path, QString *error)
{
    QString ignored;
    QString &message = error ? *error : ignored;
    if (state.frames.empty()) {
        message = fault(path, QStringLiteral("there is no sprite to write"));
        return false;
    }
    // Nothing is written that reading would refuse.
    if (!sprite_size_ok(state.header.width, state.header.height)) {
        message = fault(path, QStringLiteral("a sprite of %1 by %2 pixels cannot be written (at most %3 by %3)")
                                  .arg(state.header.width).arg(state.header.height).arg(kSpriteMaxSide));
        return false;
    }
    // Each frame must be a single with exactly one picture, or a group or angled frame with at
    // least one. Every picture must also pass the same size check that reading applies.
    for (size_t i = 0; i < state.frames.size(); ++i) {
        const SpriteFrame &f = state.frames[i];
        bool ok = (f.type == SPR_SINGLE && f.pictures.size() == 1) ||
                  ((f.type == SPR_GROUP || f.type == SPR_ANGLED) && !f.pictures.empty());
        for (const SpritePicture &p : f.pictures)
            ok = ok && sprite_size_ok(p.width, p.height);
        if (!ok) {
            message = fault(path, QStringLiteral("frame %1 of the sprite cannot be written").arg(i));
            return false;
        }
    }
    return writeFileAtomic(path, serialize_sprite(state), &message);
}

bool encode_with_palette(Sprite &state, const QImage &pictureIn, const SpritePalette &palette, float radius,
                         int type, int texture_format, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const bool alphatest = texture_format == ALPHATEST;
    const SpriteColour clear{r, g, b};
    // An alphatest sheet needs entry 255 to already be the see-through colour. Otherwise nothing
    // is encoded and `state` is unchanged.
    if (alphatest && !(palette.entries[255] == clear))
        return false;
    const QImage picture = toSurfaceFormat(pictureIn);
    const int width = picture.width(), height = picture.height();

    // Lowest entry per colour; on an alphatest sheet entry 255 is the
    // see-through colour's alone and other colours look in 0 to 254.
    ColourIndexMap index;
    const int searched = alphatest ? 255 : 256;
    for (int i = 0; i < searched; ++i)
        index.insert(entryKey(palette.entries[static_cast<size_t>(i)]), i);
    const std::uint32_t clearKey = entryKey(clear);

    SpritePicture out;
    out.width = width;
    out.height = height;
    out.origin_x = sprite_origin_x(width);
    out.origin_y = sprite_origin_y(height);
    out.pixels.resize(qsizetype(width) * height);
    auto *dest = reinterpret_cast<unsigned char *>(out.pixels.data());
    std::uint32_t previous = 0xFFFFFFFFu;
    int previousIndex = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        unsigned char *d = dest + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgbOnly(row[x]);
            if (c != previous) {
                // The see-through colour goes straight to entry 255. Any other colour missing from
                // the searched entries fails the whole encode; `state` is assigned only after the
                // loop, so it is left unchanged.
                previousIndex = alphatest && c == clearKey ? 255 : index.find(c);
                if (previousIndex < 0)
                    return false;
                previous = c;
            }
            d[x] = static_cast<unsigned char>(previousIndex);
        }
    }

    Sprite s;
    s.header.type = type;
    s.header.texture_format = texture_format;
    s.header.bounding_radius = radius;
    s.header.width = width;
    s.header.height = height;
    s.header.num_frames = 1;
    s.frame_header = {SPR_SINGLE, out.origin_x, out.origin_y, width, height};
    s.palette = palette;
    // The palette is copied from the caller, but its count is always written as 256.
    s.palette.count = 256;
    SpriteFrame frame;
    frame.type = SPR_SINGLE;
    frame.pictures.push_back(std::move(out));
    s.frames.push_back(std::move(frame));
    state = std::move(s);
    return true;
}

QImage sprite_indexed_picture(const Sprite &state)
{
    // Returns a null image when there is no first picture, or when that picture is missing pixels.
    if (state.frames.empty() || state.frames.front().pictures.empty())
        return {};
    const SpritePicture &p = state.frames.front().pictures.front();
    if (!holdsAllPixels(p))
        return {};
    return indexedPicture(p, state.palette);
}

} // namespace plexory
