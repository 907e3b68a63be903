/*
 * Tests the BMP readers. check_bmp_header is checked for its verdict and size outputs on
 * well-formed, altered and non-BMP headers. bmp_pixel_rows_complete is checked for whether the
 * stored rows fit in the file. The run-length decoder behind readPictureFile is checked for the
 * pixels it produces and the reasons it gives for refusing a file. The helpers build a minimal BMP
 * with a 40-byte info header and then patch single little-endian fields, so each case differs from
 * a valid file in one place.
 */
#include "imaging/bmp_check.h"
#include "imaging/bmp_run_length.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace plexory;

namespace {

// Writes v little-endian at byte offset at, in place; the array must already reach that far, as
// bmp() makes sure.
void put32(QByteArray &b, int at, std::int32_t v) { qToLittleEndian(v, b.data() + at); }
void put16(QByteArray &b, int at, std::int16_t v) { qToLittleEndian(v, b.data() + at); }

// A plausible BMP of w x h pixels at `bpp` bits (8 with a 256-entry palette).
QByteArray bmp(int w, int h, int bpp)
{
    // An 8-bit picture needs 256 palette entries of 4 bytes each, 1024 bytes; other depths get no
    // palette.
    const int palette = bpp == 8 ? 256 * 4 : 0;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes, rounded up to
    // 12.
    const int row = ((w * bpp / 8) + 3) & ~3;
    const int image = row * h;
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The fields written below
    // follow that layout: file size at 2, pixel offset at 10, info header size at 14, width at 18,
    // height at 22, planes at 26, bits per pixel at 28 and image size at 34. Compression at 30
    // stays 0, meaning uncompressed.
    QByteArray b(54 + palette + image, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, b.size());
    put32(b, 10, 54 + palette);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, static_cast<std::int16_t>(bpp));
    put32(b, 34, image);
    return b;
}

// Takes the array by value, so each case patches its own copy and the source stays as it was.
QByteArray with(QByteArray b, const std::function<void(QByteArray &)> &change)
{
    change(b);
    return b;
}

} // namespace

TEST(BmpCheck, HeadersOfSmallFiles)
{
    // A file written by Qt's own BMP writer gives a real-world case; its bit depth is read back
    // from offset 28 rather than assumed.
    QImage qtPicture(7, 5, QImage::Format_RGB32);
    qtPicture.fill(Qt::red);
    QByteArray qtBmp, png;
    {
        QBuffer buf(&qtBmp);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(qtPicture.save(&buf, "BMP"));
        QBuffer pngBuf(&png);
        pngBuf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(qtPicture.save(&pngBuf, "PNG"));
    }

    struct Case {
        const char *name;
        QByteArray bytes;
        // result is the expected return code. It is 0 for accepted headers, 1 where the file does
        // not start like a BMP (empty, PNG, text), and 2 where it starts with BM but a field is
        // refused. The four numbers after it are the expected outputs, all -1 on refusal.
        int result, width, height, bpp, compression;
    };
    // Refused examples are a negative height (top-down rows), a 12-byte OS/2 info header, zero
    // width, two planes and pixel data starting at 53, inside the 54 header bytes. An image size
    // as large as the whole file and a compression value above 16 bits are also refused. A stated
    // image size of 0 is accepted.
    const std::vector<Case> cases = {
        {"24-bit", bmp(3, 2, 24), 0, 3, 2, 24, 0},
        {"8-bit with palette", bmp(16, 9, 8), 0, 16, 9, 8, 0},
        {"written by Qt", qtBmp, 0, 7, 5, qFromLittleEndian<std::int16_t>(qtBmp.constData() + 28), 0},
        {"run-length 8-bit", with(bmp(4, 4, 8), [](QByteArray &b) { put32(b, 30, 1); }), 0, 4, 4, 8, 1},
        {"image size 0", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 34, 0); }), 0, 3, 2, 24, 0},
        {"top-down", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 22, -2); }), 2, -1, -1, -1, -1},
        {"OS/2 header", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 14, 12); }), 2, -1, -1, -1, -1},
        {"width 0", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 18, 0); }), 2, -1, -1, -1, -1},
        {"two planes", with(bmp(3, 2, 24), [](QByteArray &b) { put16(b, 26, 2); }), 2, -1, -1, -1, -1},
        {"pixels inside the headers", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 10, 53); }), 2, -1, -1, -1, -1},
        {"image size = file size", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 34, b.size()); }), 2, -1, -1, -1, -1},
        {"compression beyond 16 bits", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 30, 70000); }), 2, -1, -1, -1, -1},
        // Missing bytes read as zeros: compression and image size become 0.
        {"cut after bits per pixel", bmp(3, 2, 24).left(30), 0, 3, 2, 24, 0},
        {"BM alone", "BM", 2, -1, -1, -1, -1},
        {"empty file", "", 1, -1, -1, -1, -1},
        {"PNG", png, 1, -1, -1, -1, -1},
        {"text", "Hello, this is not a picture.\n", 1, -1, -1, -1, -1},
    };

    QTemporaryDir dir;
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::number(n++) + ".bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();

        // Pre-setting every output to 99 shows whether the call wrote it; each case expects either
        // the real values or -1.
        std::int32_t w = 99, h = 99;
        std::int16_t bpp = 99, compression = 99;
        QString error;
        EXPECT_EQ(check_bmp_header(path, w, h, bpp, compression, &error), c.result) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        EXPECT_EQ(bpp, c.bpp) << c.name;
        EXPECT_EQ(compression, c.compression) << c.name;
        // In all these cases the error text stays empty, refused files included; only a file that
        // cannot be read fills it, as the next test shows.
        EXPECT_TRUE(error.isEmpty()) << c.name;
    }
}

TEST(BmpCheck, FilesThatCannotBeOpenedAreReported)
{
    QTemporaryDir dir;
    // Neither a missing file nor a directory can be read as a file. Each gives kBmpUnreadable, an
    // error text that begins with the path and a colon, and -1 in every output.
    for (const QString &path : {dir.filePath("missing.bmp"), dir.path()}) {
        std::int32_t w = 99, h = 99;
        std::int16_t bpp = 99, compression = 99;
        QString error;
        EXPECT_EQ(check_bmp_header(path, w, h, bpp, compression, &error), kBmpUnreadable);
        EXPECT_TRUE(error.startsWith(path + ": ")) << error.toStdString();
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(bpp, -1);
        EXPECT_EQ(compression, -1);
    }
}

TEST(BmpCheck, PixelRowsMustLieInsideTheFile)
{
    // An OS/2 BMP: 12-byte info header with 16-bit sizes, 24-bit rows.
    QByteArray os2(26 + 2 * 12, '\0');
    os2[0] = 'B';
    os2[1] = 'M';
    // The 26 header bytes (14 + 12) are followed by 2 rows of 12 bytes, since 3 pixels at 24 bits
    // are 9 bytes padded to 12. In this header, width and height are 16-bit values at 18 and 20,
    // with planes at 22 and bits per pixel at 24.
    put32(os2, 10, 26);
    put32(os2, 14, 12);
    put16(os2, 18, 3);
    put16(os2, 20, 2);
    put16(os2, 22, 1);
    put16(os2, 24, 24);
    // 32-bit bit fields: three masks after the 40-byte header.
    QByteArray masks = bmp(2, 2, 32);
    // Twelve bytes of masks go between the info header and the pixels. This moves the pixel offset
    // from 54 to 66, and compression 3 marks bit fields. The 16 pixel bytes stay at the end: 2
    // rows of 2 pixels at 4 bytes.
    masks.insert(54, QByteArray(12, '\xff'));
    put32(masks, 10, 66);
    put32(masks, 30, 3);

    struct Case {
        const char *name;
        QByteArray bytes;
        // complete is true when every stored row lies inside the file, and also for inputs the
        // check does not judge.
        bool complete;
    };
    // Each one-byte-short case loses the last byte of the final row. A top-down height of -3 asks
    // for 3 rows of 12 bytes where only 2 are stored. With pixel offset 0, the rows are sought
    // right after the palette, at 54 + 1024. Very large offsets and heights count as incomplete.
    const std::vector<Case> cases = {
        {"24-bit", bmp(3, 2, 24), true},
        {"24-bit one byte short", bmp(3, 2, 24).chopped(1), false},
        {"top-down one row short", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 22, -3); }), false},
        {"8-bit", bmp(16, 9, 8), true},
        {"8-bit without pixel offset (rows after the palette)",
         with(bmp(16, 9, 8), [](QByteArray &b) { put32(b, 10, 0); }), true},
        {"8-bit cut inside the palette", bmp(16, 9, 8).left(300), false},
        {"pixel offset past the end", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 10, 0x7FFFFFF0); }), false},
        {"huge height", with(bmp(3, 2, 24), [](QByteArray &b) { put32(b, 22, 0x7FFFFFFF); }), false},
        {"OS/2", os2, true},
        {"OS/2 one byte short", os2.chopped(1), false},
        {"bit fields", masks, true},
        {"bit fields one byte short", masks.chopped(1), false},
        // Left to the picture reader, which fills what a packed file lacks.
        {"run-length cut short", with(bmp(4, 4, 8), [](QByteArray &b) { put32(b, 30, 1); }).left(1100), true},
        {"not a BMP", "Hello", true},
        {"empty", "", true},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // One path is truncated and rewritten for every case.
        const QString path = dir.filePath("rows.bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(bmp_pixel_rows_complete(path), c.complete) << c.name;
    }
    // A missing file counts as complete: this check does not itself report unreadable files.
    EXPECT_TRUE(bmp_pixel_rows_complete(dir.filePath("missing.bmp")));
}

namespace {

// A run-length packed BMP of w x h pixels (rows stored from the bottom up),
// with the palette Z, R, G, B below and `stream` as its pixel data.
QByteArray rleBmp(int w, int h, int bpp, const QByteArray &stream)
{
    // Four 4-byte palette entries, which is why the colours-used field below is set to 4.
    const QByteArray palette("\x1e\x14\x0a\x00" "\x00\x00\xc8\x00" "\x00\xc8\x00\x00" "\xc8\x00\x00\x00", 16);
    // Starts from a 24-bit header and overwrites what differs. The pixel offset becomes 54 + 16 =
    // 70, compression is 1 for 8-bit packing and 2 for 4-bit, and the image size equals the stream
    // length. The file size, bit depth and 4 colours used at offset 46 are also set.
    QByteArray b = bmp(w, h, 24).left(54) + palette + stream;
    put32(b, 2, b.size());
    put32(b, 10, 54 + palette.size());
    put16(b, 28, static_cast<std::int16_t>(bpp));
    put32(b, 30, bpp == 8 ? 1 : 2);
    put32(b, 34, stream.size());
    put32(b, 46, 4);
    return b;
}

// A picture as rows of letters from the top: Z, R, G, B for the palette's
// colours (Z is entry 0), K for black.
QString letters(const QImage &picture)
{
    // Converted first so pixel() yields plain RGB whatever format the decoder returned. Any colour
    // outside the five gives '?', and rows are joined by '/'.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QString s;
    for (int y = 0; y < rgb.height(); ++y) {
        if (y > 0)
            s += QLatin1Char('/');
        for (int x = 0; x < rgb.width(); ++x) {
            switch (rgb.pixel(x, y) & 0xFFFFFF) {
            case 0x0a141e: s += QLatin1Char('Z'); break;
            case 0xc80000: s += QLatin1Char('R'); break;
            case 0x00c800: s += QLatin1Char('G'); break;
            case 0x0000c8: s += QLatin1Char('B'); break;
            case 0x000000: s += QLatin1Char('K'); break;
            default: s += QLatin1Char('?');
            }
        }
    }
    return s;
}

// Builds a byte string from small integers, so each stream reads as the codes it holds.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

TEST(RunLengthBmp, PixelsTheFileSkipsTakePaletteEntry0AndRunsStopAtTheEdges)
{
    struct Case { const char *name; int w, h, bpp; QByteArray stream; const char *picture; };
    // First stream, read from the bottom row up. 3,1 paints three pixels of entry 1 (R), and
    // 0,2,1,1 moves one right and one up, to x 4 of the middle row, where 1,2 paints one G. 0,0
    // ends the line. 0,3 is an absolute run of three indices 3,1,2 with a pad byte to an even
    // length, then 0,0 and 0,1 end the line and the picture. Untouched pixels take entry 0 (Z).
    const Case cases[] = {
        {"runs, a delta, an absolute run and end of line", 5, 3, 8,
         bytes({3, 1, 0, 2, 1, 1, 1, 2, 0, 0, 0, 3, 3, 1, 2, 0, 0, 1}), "BRGZZ/ZZZZG/RRRZZ"},
        {"end of picture after the first row", 5, 3, 8, bytes({5, 2, 0, 1}), "ZZZZZ/ZZZZZ/GGGGG"},
        {"end of line early on every row", 4, 3, 8, bytes({1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0, 0, 1}),
         "BBBZ/GGZZ/RZZZ"},
        {"a delta to the last pixel", 3, 2, 8, bytes({0, 2, 2, 1, 1, 3, 0, 1}), "ZZB/ZZZ"},
        {"no end mark after the last pixel", 2, 2, 8, bytes({2, 1, 0, 0, 2, 2}), "GG/RR"},
        {"runs past the row and the picture", 3, 2, 8, bytes({9, 1, 0, 0, 200, 2, 7, 3, 0, 0, 5, 3, 0, 1}),
         "GGG/RRR"},
        {"deltas past the picture", 3, 2, 8, bytes({1, 2, 0, 2, 255, 255, 4, 3, 0, 1}), "ZZZ/GZZ"},
        {"an absolute run past the row", 2, 1, 8, bytes({0, 4, 1, 2, 3, 1, 0, 1}), "RG"},
        {"an index beyond the palette", 2, 1, 8, bytes({1, 9, 1, 3, 0, 1}), "KB"},
        {"4 bits: alternating runs and an odd absolute run", 5, 2, 4,
         bytes({5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}), "BRGZZ/RGRGR"},
        {"4 bits: a delta and end of picture", 4, 2, 4, bytes({0, 2, 1, 1, 2, 0x33, 0, 1}), "ZBBZ/ZZZZ"},
    };
    // Across the other cases, runs longer than a row stop at its edge, and nothing is painted
    // after a delta past the picture. An index beyond the 4-entry palette gives black. A 4-bit run
    // alternates its two nibbles, so 5, 0x12 paints R G R G R.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("rle.bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rleBmp(c.w, c.h, c.bpp, c.stream));
        f.close();
        QString reason;
        const QImage picture = readPictureFile(path, &reason);
        // A null picture fails the case and prints the decoder's reason.
        ASSERT_FALSE(picture.isNull()) << reason.toStdString();
        EXPECT_EQ(letters(picture).toStdString(), c.picture);
    }
}

TEST(RunLengthBmp, FilesCutShortOrMalformedAreRefused)
{
    // A complete 5 by 3 picture. The cut cases drop bytes from its end, or cut it inside the
    // palette (60 < 70) or inside the info header (40 < 54), and each must give
    // kBmpCutShortReason.
    const QByteArray good = rleBmp(5, 3, 8, bytes({3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 5, 2, 0, 1}));
    const QString cut = QLatin1String(kBmpCutShortReason);
    struct Case { const char *name; QByteArray file; QString reason; };
    const Case cases[] = {
        {"no end mark, rows missing", rleBmp(5, 3, 8, bytes({3, 1, 0, 0})), cut},
        {"cut inside a run", good.left(good.size() - 7), cut},
        {"cut inside an absolute run", good.left(good.size() - 9), cut},
        {"cut inside a delta", rleBmp(5, 3, 8, bytes({0, 2, 1})), cut},
        {"cut inside the palette", good.left(60), cut},
        {"cut inside the info header", good.left(40), cut},
        {"pixel offset past the end", with(good, [](QByteArray &b) { put32(b, 10, 5000); }), cut},
        {"top-down", with(good, [](QByteArray &b) { put32(b, 22, -3); }),
         "a run-length packed BMP file cannot be stored top-down"},
        {"8-bit packing of 4-bit pixels", with(good, [](QByteArray &b) { put16(b, 28, 4); }),
         "the BMP file's run-length packing does not fit its 4 bits per pixel"},
        {"huge", with(good, [](QByteArray &b) { put32(b, 18, 30000); put32(b, 22, 30000); }),
         "the BMP file's size of 30000 by 30000 pixels is out of range"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("rle.bmp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        QString reason;
        EXPECT_TRUE(readPictureFile(path, &reason).isNull());
        EXPECT_EQ(reason, c.reason);
    }
    QString reason;
    // A plain 8-bit file with compression 0 is turned away by the decoder itself with an empty
    // image.
    EXPECT_EQ(decodeRunLengthBmp(bmp(3, 2, 8), &reason), QImage());
    EXPECT_EQ(reason, "not a run-length packed BMP file");
}
