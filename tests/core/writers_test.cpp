/*
 * Tests the TGA and PCX writers in layers. First the run-length packers packTgaRle and packPcxRle
 * are checked against hand-built packets. Then SaveTGA::encode and SavePCX::encode are checked for
 * their headers and pixel layouts. Last, files are written and read back with ImageMagick's
 * convert and Python's Pillow. Helpers in the anonymous namespace turn integer ids into three-byte
 * pixels, assemble the expected TGA packets, and unpack packed data, so random inputs can be
 * compared as a round trip. The ImageMagick-only test skips when convert is absent; the Pillow
 * test fails instead.
 */
#include "hud/catalogue.h"
#include "imaging/surface.h"
#include "support/files.h"
#include "writers/save_pcx.h"
#include "writers/save_tga.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Pixel number k as three distinct bytes, so that up to 65536 pixels differ.
QByteArray pixel(int k)
{
    // Only the low 16 bits of k reach the first two bytes and the third is always 0x5A, so k = 258
    // gives 02 01 5A and k = 65794 gives the same pixel again.
    QByteArray p(3, '\0');
    p[0] = static_cast<char>(k & 0xFF);
    p[1] = static_cast<char>((k >> 8) & 0xFF);
    p[2] = static_cast<char>(0x5A);
    return p;
}

// The result is 3 bytes per id, in order, with no header or padding.
QByteArray pixels(const std::vector<int> &ids)
{
    QByteArray out;
    for (int k : ids)
        out += pixel(k);
    return out;
}

std::vector<int> repeat(int id, int count) { return std::vector<int>(count, id); }

// counting(0, 3) gives {0, 1, 2}: neighbours never repeat, so the packer must emit raw packets for
// them.
std::vector<int> counting(int from, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(from + i);
    return v;
}

// Concatenates the parts in list order, so join({counting(0, 128), repeat(A, 2)}) is 130 ids.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto &p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// header is the packet's first byte. With bit 7 set (128 and above) the packet is a run that
// repeats one pixel (header & 0x7F) + 1 times. Below 128 it is a raw packet of header + 1 listed
// pixels. So 130 is a run of 3, and 3 is four raw pixels.
struct TgaPacket {
    int header;
    std::vector<int> ids;
};

// Each header byte is followed by its pixels; for a run, ids holds only the one repeated pixel.
QByteArray packets(const std::vector<TgaPacket> &list)
{
    QByteArray out;
    for (const TgaPacket &p : list) {
        out.append(static_cast<char>(p.header));
        out += pixels(p.ids);
    }
    return out;
}

// Each int is narrowed to a char, so values are meant to lie in 0..255.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// Unpacks TGA packets line by line, failing when a packet crosses a line,
// a raw packet holds two equal neighbours (it should have ended before a
// run), or the data ends inside a packet.
QByteArray unpackTga(const QByteArray &packed, int width, int lines)
{
    QByteArray out;
    qsizetype at = 0;
    for (int line = 0; line < lines; ++line) {
        int done = 0;
        while (done < width) {
            if (at >= packed.size()) {
                ADD_FAILURE() << "data ends inside line " << line;
                return out;
            }
            // The header is read as unsigned so that bit 7 separates runs from raw packets. n is
            // then 1..128: a header of 0 is one pixel, 255 a run of 128.
            const int h = static_cast<uchar>(packed[at++]);
            const int n = (h & 0x7F) + 1;
            if (done + n > width) {
                ADD_FAILURE() << "packet crosses the end of line " << line;
                return out;
            }
            // A run stores its pixel once, so only 3 bytes are consumed whatever n is.
            if (h & 0x80) {
                for (int i = 0; i < n; ++i)
                    out += packed.mid(at, 3);
                at += 3;
            } else {
                // mid stops at the end of the data, so a short raw packet yields fewer bytes. The
                // loss shows up as a mismatch against the expected pixels rather than as a read
                // past the end.
                const QByteArray raw = packed.mid(at, qsizetype(n) * 3);
                for (int i = 0; i + 1 < n; ++i)
                    EXPECT_NE(raw.mid(i * 3, 3), raw.mid((i + 1) * 3, 3)) << "raw packet holds a run";
                out += raw;
                at += qsizetype(n) * 3;
            }
            done += n;
        }
    }
    // Every byte must be consumed by exactly width × lines pixels; anything left over fails.
    EXPECT_EQ(at, packed.size()) << "bytes after the last line";
    return out;
}

// Bytes 192..255 are counters: the next byte is repeated b - 192 times (0..63). Lower bytes stand
// for themselves. A single byte of 192 or above must therefore be written as the counter 193
// followed by it.
QByteArray unpackPcx(const QByteArray &packed)
{
    QByteArray out;
    for (qsizetype i = 0; i < packed.size(); ++i) {
        const auto b = static_cast<uchar>(packed[i]);
        if (b >= 192) {
            EXPECT_LT(i + 1, packed.size());
            out += QByteArray(b - 192, packed.at(i + 1));
            ++i;
        } else {
            out += char(b);
        }
    }
    return out;
}

// The picture as red, green, blue bytes, rows from the top.
QByteArray rgbBytes(const QImage &img)
{
    QByteArray out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            out += bytes({qRed(c), qGreen(c), qBlue(c)});
        }
    return out;
}

// Little-endian 16-bit value at offset at, as TGA header fields are stored.
int u16(const QByteArray &b, int at) { return static_cast<uchar>(b[at]) | (static_cast<uchar>(b[at + 1]) << 8); }

// Fills row by row from colours, which must hold at least w × h entries.
QImage picture(int w, int h, std::initializer_list<QRgb> colours)
{
    QImage img(w, h, QImage::Format_RGB32);
    auto it = colours.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, *it++);
    return img;
}

// A picture with runs, single pixels and bytes of 192 and above, so that
// every kind of packet and escape appears.
QImage mixedPicture(int w, int h, quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (x % 17 < 9)
                line[x] = qRgb(200, 10 * (y % 3), 250);
            else
                line[x] = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
        }
    }
    return img;
}

} // namespace

TEST(TgaPacking, PacketsFollowRunsAndLines)
{
    struct Case {
        const char *name;
        int width;
        std::vector<int> ids;
        std::vector<TgaPacket> expected;
    };
    const int A = 1, B = 2, C = 3, D = 4;
    // A run packet holds at most 128 pixels. 200 equal pixels become 255 (128) and 128 + 71 (72).
    // 129 equal pixels become a run of 128 plus a single pixel, which is written as a raw packet
    // with header 0. Raw packets end before two equal neighbours, as A B | C C | D shows. Packets
    // never span a line end: with width 2, the B B across the line break stays in two raw packets.
    const std::vector<Case> cases = {
        {"run then single", 4, {A, A, A, B}, {{130, {A}}, {0, {B}}}},
        {"all different", 4, {A, B, C, D}, {{3, {A, B, C, D}}}},
        {"raw stops before a run", 5, {A, B, C, C, D}, {{1, {A, B}}, {129, {C}}, {0, {D}}}},
        {"200 equal", 200, repeat(A, 200), {{255, {A}}, {128 + 71, {A}}}},
        {"129 equal", 129, repeat(A, 129), {{255, {A}}, {0, {A}}}},
        {"256 different", 256, counting(0, 256), {{127, counting(0, 128)}, {127, counting(128, 128)}}},
        {"129 different", 129, counting(0, 129), {{127, counting(0, 128)}, {0, {128}}}},
        {"one pixel wide", 1, {A, A, B}, {{0, {A}}, {0, {A}}, {0, {B}}}},
        {"equal ends of two lines", 2, {A, B, B, C}, {{1, {A, B}}, {1, {B, C}}}},
        {"runs do not cross lines", 2, {A, A, A, A}, {{129, {A}}, {129, {A}}}},
        {"odd width", 3, {A, A, B, C, C, C}, {{129, {A}}, {0, {B}}, {130, {C}}}},
        {"run after a full raw packet", 130, join({counting(0, 128), repeat(A, 2)}),
         {{127, counting(0, 128)}, {129, {A}}}},
    };
    for (const Case &c : cases) {
        const QByteArray packed = packTgaRle(pixels(c.ids), c.width);
        EXPECT_EQ(packed.toHex(' '), packets(c.expected).toHex(' ')) << c.name;
    }
    // A width of 0 gives no output at all, even with pixels supplied.
    EXPECT_TRUE(packTgaRle(pixels({A, B}), 0).isEmpty());
}

TEST(TgaPacking, RandomLinesUnpackToTheSamePixels)
{
    // The fixed seed keeps the random lines the same on every run.
    QRandomGenerator rng(7);
    for (int width : {1, 2, 3, 127, 128, 129, 300}) {
        const int lines = 4;
        std::vector<int> ids;
        while (static_cast<int>(ids.size()) < width * lines) {
            const int id = static_cast<int>(rng.bounded(4)); // few values: many runs
            // One draw in three starts a run of 1..299 equal pixels, so runs reach past the
            // 128-pixel packet limit and across line ends.
            const int n = rng.bounded(3) == 0 ? static_cast<int>(rng.bounded(1, 300)) : 1;
            for (int i = 0; i < n; ++i)
                ids.push_back(id);
        }
        // The last run usually overshoots, so it is cut to exactly width × lines pixels.
        ids.resize(static_cast<std::size_t>(width) * lines);
        const QByteArray raw = pixels(ids);
        EXPECT_EQ(unpackTga(packTgaRle(raw, width), width, lines), raw) << "width " << width;
    }
}

// The packer scans RGB32 and 8-bit lines several pixels at a time; each
// must pack exactly as the pixel-by-pixel packing of the same pixels as
// bytes does, whatever the width and wherever runs start and end. An 8-bit
// picture's colour table holds one colour twice (and one more with another
// alpha), RGB32 pixels carry stray top bytes: only the colour counts.
TEST(SaveTGA, ColourAndIndexedLinesPackAsTheirBytesDo)
{
    // Index 3 repeats index 0's colour and index 4 differs from index 1 only in alpha. Pixels with
    // different indexes must still join one run when their colours agree.
    const QList<QRgb> table = {qRgb(0, 0, 0), qRgb(250, 1, 2), qRgb(3, 200, 4), qRgb(0, 0, 0),
                               qRgba(250, 1, 2, 0), qRgb(5, 6, 255)};
    QRandomGenerator rng(23);
    // The widths sit on both sides of 16, 32 and the 128-pixel packet limit, so runs start and end
    // at every offset of a scan block.
    for (int width : {1, 2, 3, 4, 5, 15, 16, 17, 18, 31, 33, 127, 128, 129, 130, 300}) {
        const int lines = 5;
        QImage indexed(width, lines, QImage::Format_Indexed8);
        indexed.setColorTable(table);
        QImage colour(width, lines, QImage::Format_RGB32);
        int left = 0, index = 0;
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < width; ++x) {
                // left counts the pixels still to come in the current run. When it reaches 0 a new
                // index and length are drawn, so runs carry on from one line into the next.
                if (left-- == 0) { // runs of 1 to 300 over few colours
                    index = static_cast<int>(rng.bounded(int(table.size())));
                    left = rng.bounded(3) == 0 ? static_cast<int>(rng.bounded(1, 300)) : 0;
                }
                indexed.scanLine(y)[x] = static_cast<uchar>(index);
                // The top byte is randomly 0 or 0xFF on each pixel. Only the low 24 bits follow
                // the table, so only the colour can make neighbours equal.
                const QRgb top = rng.bounded(2) ? 0xFF000000u : 0u;
                reinterpret_cast<QRgb *>(colour.scanLine(y))[x] = (table[index] & 0x00FFFFFFu) | top;
            }
        }
        // The first three bytes of each 32-bit pixel are taken as B, G, R, which is their
        // in-memory order on a little-endian machine.
        QByteArray bgr; // bottom row first, as the file stores them
        for (int y = lines - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                bgr.append(reinterpret_cast<const char *>(colour.constScanLine(y)) + x * 4, 3); // B, G, R
        const QByteArray packed = packTgaRle(bgr, width);
        for (const QImage &image : {colour, indexed}) {
            SCOPED_TRACE((image.format() == QImage::Format_Indexed8 ? "8-bit, width " : "RGB32, width ") +
                         std::to_string(width));
            // mid(18) drops the 18-byte TGA header. Both images must pack to the same bytes, and
            // unpacked must give bgr exactly.
            EXPECT_EQ(SaveTGA::encode(image, true).mid(18).toHex(' '), packed.toHex(' '));
            EXPECT_EQ(SaveTGA::encode(image, false).mid(18).toHex(' '), bgr.toHex(' '));
        }
        EXPECT_EQ(unpackTga(packed, width, lines), bgr);
    }
}

TEST(PcxPacking, RunsEscapesAndLineEnds)
{
    struct Case {
        const char *name;
        QByteArray input;
        qsizetype line;
        QByteArray expected;
    };
    // A counter holds at most 63 bytes, so 100 sevens become 255 7 (63) then 229 7 (37). Ten bytes
    // on lines of 4 become runs of 4, 4 and 2, because runs stop at each line end. With lines of
    // 3, the 9 9 across the line end stay literal, while the 5 5 inside the second line become 194
    // 5. 64 bytes of 230 end with a single escaped 193 230.
    const std::vector<Case> cases = {
        {"100 equal bytes", QByteArray(100, 7), 100, bytes({255, 7, 229, 7})},
        {"single 200", bytes({200}), 2, bytes({193, 200})},
        {"single 191", bytes({191}), 2, bytes({191})},
        {"single 192", bytes({192}), 2, bytes({193, 192})},
        {"64 equal high bytes", QByteArray(64, char(230)), 64, bytes({255, 230, 193, 230})},
        {"pair", bytes({9, 9, 1}), 4, bytes({194, 9, 1})},
        {"empty", QByteArray(), 4, QByteArray()},
        {"a run ends with its line", QByteArray(10, 7), 4, bytes({196, 7, 196, 7, 194, 7})},
        {"equal bytes either side of a line end", bytes({1, 2, 9, 9, 5, 5}), 3, bytes({1, 2, 9, 9, 194, 5})},
        {"high bytes either side of a line end", bytes({200, 200}), 1, bytes({193, 200, 193, 200})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(packPcxRle(c.input, c.line).toHex(' '), c.expected.toHex(' ')) << c.name;

    QRandomGenerator rng(11);
    QByteArray data;
    while (data.size() < 5000)
        data += QByteArray(rng.bounded(1, 90), static_cast<char>(rng.bounded(185, 256)));
    EXPECT_EQ(unpackPcx(packPcxRle(data, 200)), data);
}

TEST(SaveTGA, HeaderAndBottomUpBgrPixels)
{
    // A 2 × 2 picture, small enough for its whole encoding to be written out by hand.
    const QImage img = picture(2, 2, {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12)});
    const QByteArray plain = SaveTGA::encode(img, false);
    // Byte 2 is the image type (2 for uncompressed truecolour). Bytes 12..15 hold width and height
    // little-endian. Byte 16 is 24 bits per pixel, and descriptor byte 17 is 0, which is a
    // bottom-left origin.
    const QByteArray header = bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0});
    // The bottom row comes first, each pixel as B, G, R: 7,8,9 becomes 9 8 7.
    EXPECT_EQ(plain.toHex(' '), (header + bytes({9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4})).toHex(' '));

    // An all-black 80 × 20 picture lets the compressed size be computed exactly.
    QImage wide(80, 20, QImage::Format_RGB32);
    wide.fill(qRgb(0, 0, 0));
    for (bool compress : {false, true}) {
        const QByteArray f = SaveTGA::encode(wide, compress);
        // The type is 10 when compressed, which is the run-length truecolour type.
        EXPECT_EQ(f[2], compress ? 10 : 2);
        EXPECT_EQ(u16(f, 12), 80);
        EXPECT_EQ(u16(f, 14), 20);
        EXPECT_EQ(f[16], 24);
        EXPECT_EQ(f[17], 0);
        // Compressed, each black line is one run packet of four bytes.
        EXPECT_EQ(f.size(), compress ? 18 + 20 * 4 : 18 + 80 * 20 * 3);
    }

    QString error;
    // 70000 does not fit the 16-bit width field, so nothing is encoded and the error names the
    // size.
    EXPECT_TRUE(SaveTGA::encode(QImage(70000, 1, QImage::Format_RGB32), false, &error).isEmpty());
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
}

TEST(SavePCX, HeaderPlaneLinesAndOddWidth)
{
    const QImage img = picture(3, 2, {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), //
                                      qRgb(10, 11, 12), qRgb(13, 14, 15), qRgb(16, 17, 18)});
    const QByteArray f = SavePCX::encode(img, false);
    // 128 header bytes plus 2 rows × 3 plane lines × 4 bytes.
    ASSERT_EQ(f.size(), 128 + 24);
    // Manufacturer 10 and version 5 come first. Byte 2 is the encoding (0 here, 1 packed) and byte
    // 3 is 8 bits per plane. The window fields at 4..11 run from 1,1 to 3,2, and both resolutions
    // are 96. There are 3 planes, and each plane line is 4 bytes: width 3 rounded up to even.
    QByteArray header(128, '\0');
    header[0] = 10;
    header[1] = 5;
    header[3] = 8;
    header[4] = 1;
    header[6] = 1;
    header[8] = 3;
    header[10] = 2;
    header[12] = 96;
    header[14] = 96;
    header[65] = 3;
    header[66] = 4;
    EXPECT_EQ(f.left(128).toHex(' '), header.toHex(' '));
    // Each row is stored as its red, green and blue plane lines in turn, each padded with one zero
    // byte.
    const QByteArray data = bytes({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, //
                                   10, 13, 16, 0, 11, 14, 17, 0, 12, 15, 18, 0});
    EXPECT_EQ(f.mid(128).toHex(' '), data.toHex(' '));

    const QByteArray packed = SavePCX::encode(img, true);
    EXPECT_EQ(packed[2], 1);
    // The packed file differs from the plain one only in the encoding byte and the data.
    EXPECT_EQ(packed.left(2), f.left(2));
    EXPECT_EQ(packed.mid(3, 125), f.mid(3, 125));
    // Packing with line length 4 keeps every run inside one plane line.
    EXPECT_EQ(packed.mid(128), packPcxRle(data, 4));

    QString error;
    // Width 65535 rounds up to an even 65536 bytes per plane line, one more than a 16-bit field
    // holds, so the encode is refused.
    EXPECT_TRUE(SavePCX::encode(QImage(65535, 1, QImage::Format_RGB32), false, &error).isEmpty());
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
}

TEST(Writers, ReplaceLongerFilesAndReportUnwritablePaths)
{
    QTemporaryDir dir;
    const QImage one = picture(1, 1, {qRgb(1, 2, 3)});
    const QString tga = dir.filePath("x.tga");
    const QString pcx = dir.filePath("x.pcx");
    // Both files start out 5000 bytes long, so any old bytes not cut off on writing would make
    // them differ from the encoding.
    for (const QString &path : {tga, pcx}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'z'));
    }
    SaveTGA tgaWriter;
    SavePCX pcxWriter;
    QString error;
    ASSERT_TRUE(tgaWriter.SaveTGAinFile(tga, Surface(one), false, &error)) << error.toStdString();
    ASSERT_TRUE(pcxWriter.SavePCXinFile(pcx, Surface(one), true, &error)) << error.toStdString();
    EXPECT_EQ(readFile(tga), SaveTGA::encode(one, false));
    EXPECT_EQ(readFile(pcx), SavePCX::encode(one, true));

    // The folder does not exist, so the write fails, the error begins with the path, and no file
    // appears.
    const QString missing = dir.filePath("no/such/folder/x.tga");
    EXPECT_FALSE(tgaWriter.SaveTGAinFile(missing, one, true, &error));
    EXPECT_TRUE(error.startsWith(missing)) << error.toStdString();
    error.clear();
    // The path is the temporary folder itself, which cannot be opened as a file.
    EXPECT_FALSE(pcxWriter.SavePCXinFile(dir.path(), one, false, &error)); // a folder
    EXPECT_TRUE(error.startsWith(dir.path())) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Writers, ImageMagickReadsBackTheSamePixels)
{
    const QString convert = QStringLiteral("/usr/bin/convert");
    // Without convert the whole test is skipped rather than failed.
    if (!QFileInfo(convert).isExecutable())
        GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed";
    QTemporaryDir dir;
    struct Size { int w, h; };
    const Size sizes[] = {{5, 3}, {1, 4}, {130, 2}, {64, 17}};
    int n = 0;
    for (const Size &s : sizes) {
        // Each size gets its own seed, so every picture differs but is the same on each run.
        const QImage img = mixedPicture(s.w, s.h, static_cast<quint32>(s.w * 100 + s.h));
        const QByteArray expected = rgbBytes(img);
        for (const char *format : {"tga", "pcx"})
            for (bool compress : {false, true}) {
                // n numbers the files so that every format, compression and size pair has its own
                // path.
                const QString path = dir.filePath(QStringLiteral("p%1.%2").arg(n++).arg(format));
                QString error;
                const bool ok = QByteArray(format) == "tga" ? SaveTGA().SaveTGAinFile(path, img, compress, &error)
                                                             : SavePCX().SavePCXinFile(path, img, compress, &error);
                ASSERT_TRUE(ok) << error.toStdString();
                // ImageMagick 6 keeps a TGA's rows as stored and only notes
                // their bottom-left origin; -auto-orient applies it.
                QProcess p;
                // rgb:- writes raw 8-bit RGB to standard output, rows from the top, which is the
                // layout rgbBytes builds.
                p.start(convert, {path, "-auto-orient", "-depth", "8", "rgb:-"});
                ASSERT_TRUE(p.waitForFinished(30000));
                const QString what = QStringLiteral("%1 %2x%3 compress=%4").arg(format).arg(s.w).arg(s.h).arg(compress);
                EXPECT_EQ(p.exitCode(), 0) << what.toStdString() << p.readAllStandardError().toStdString();
                EXPECT_EQ(p.readAllStandardOutput().toHex(), expected.toHex()) << what.toStdString();
            }
    }
}

TEST(Writers, PillowAndImageMagickReadEveryPackedBuiltInSheet)
{
    // Pillow holds each run to its plane line: a run that crosses into the
    // next one makes it stop with "image file is truncated" or misread.
    const QString python = QStringLiteral("/usr/bin/python3"), convert = QStringLiteral("/usr/bin/convert");
    // Unlike the test above, missing tools fail this test instead of skipping it.
    ASSERT_EQ(QProcess::execute(python, {"-c", "import PIL"}), 0) << "Pillow is missing (Debian package python3-pil)";
    ASSERT_TRUE(QFileInfo(convert).isExecutable()) << "ImageMagick is missing (Debian package imagemagick)";
    QTemporaryDir dir;
    QStringList files;
    // One packed PCX is written per built-in slot, from default_pattern, named by slot number.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString path = dir.filePath(QStringLiteral("%1.pcx").arg(slot));
        QString error;
        ASSERT_TRUE(SavePCX().SavePCXinFile(path, default_pattern(slot), true, &error)) << error.toStdString();
        files << path;
    }
    // Each file read on its own, so that one refusal does not hide the rest.
    const char *readAll = "import sys\n"
                          "from PIL import Image\n"
                          "for path in sys.argv[1:]:\n"
                          "    try:\n"
                          "        with Image.open(path) as im:\n"
                          "            open(path + '.pillow', 'wb').write(im.convert('RGB').tobytes())\n"
                          "    except Exception as e:\n"
                          "        print(path, e, file=sys.stderr)\n";
    QProcess pillow;
    // All files go to one Python run. Each decoded picture is written beside its file with the
    // suffix .pillow, and each refusal is printed to stderr, which must stay empty.
    pillow.start(python, QStringList{"-c", readAll} + files);
    ASSERT_TRUE(pillow.waitForFinished(120000));
    EXPECT_EQ(pillow.exitCode(), 0);
    EXPECT_EQ(pillow.readAllStandardError().toStdString(), "");

    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot_info(slot).file.toStdString());
        const QByteArray expected = rgbBytes(default_pattern(slot));
        // A file Pillow refused has no .pillow output, so it fails here as well as in the stderr
        // check.
        EXPECT_EQ(readFile(files[slot] + ".pillow").toHex(), expected.toHex());
        QProcess magick;
        // Each slot is also decoded by convert and must give the same RGB bytes.
        magick.start(convert, {files[slot], "-depth", "8", "rgb:-"});
        ASSERT_TRUE(magick.waitForFinished(30000));
        EXPECT_EQ(magick.exitCode(), 0) << magick.readAllStandardError().toStdString();
        EXPECT_EQ(magick.readAllStandardOutput().toHex(), expected.toHex());
    }
}
