/*
 * Tests of DibSection, a bitmap with pixel memory and, at 8 bits or fewer, a colour table. They
 * cover creating one from sizes, Surfaces, QImages or other bitmaps, the bottom-up BGR row layout,
 * palette reads and writes, saving as BMP, best-fit sizing, stretching, resizing, block copies and
 * clearing. The helpers read the raw memory back: indexAt flips y to reach a row, palette builds
 * colour-table bytes, and le32 and le16 decode file header fields. Each test makes its own bitmaps
 * and calls Create or a copy method before touching lpBits.
 */
#include "imaging/dib_section.h"
#include "imaging/surface.h"
#include "support/surfaces.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Wraps the QImage from Image() in a Surface so bitmaps and Surface pictures compare through the
// same row helper.
PixelRows pixelsOf(const QImage &image) { return plexory::testing::pixelsOf(Surface(image)); }

// Index of pixel (x, y), y counted from the top, of an 8-bit bitmap.
int indexAt(const DibSection &d, int x, int y)
{
    // Rows sit bottom-up, so row y from the top is memory row Height() - 1 - y; with height 2, y =
    // 0 starts at one BytesPerScanline. One byte per pixel, so this only suits 8-bit bitmaps. The
    // cast does the offset arithmetic in ptrdiff_t.
    return d.lpBits()[static_cast<std::ptrdiff_t>(d.Height() - 1 - y) * d.BytesPerScanline() + x];
}

// Four bytes per entry in blue, green, red, zero order, the layout GetPalette returns; kRed
// becomes 0, 0, 255, 0.
QByteArray palette(const std::vector<ColourValue> &colours)
{
    QByteArray bytes;
    for (ColourValue c : colours) {
        bytes.append(static_cast<char>(valueBlue(c)));
        bytes.append(static_cast<char>(valueGreen(c)));
        bytes.append(static_cast<char>(valueRed(c)));
        bytes.append('\0');
    }
    return bytes;
}

quint32 le32(const QByteArray &b, int at)
{
    // The top byte is widened to quint32 before the 24-bit shift, so a byte of 128 or more is not
    // shifted into an int's sign bit.
    return static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8) |
           (static_cast<quint8>(b[at + 2]) << 16) | (static_cast<quint32>(static_cast<quint8>(b[at + 3])) << 24);
}

quint16 le16(const QByteArray &b, int at)
{
    return static_cast<quint16>(static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8));
}

// kGrey has three different channels, so the memory checks show their byte order: it is stored as
// 30, 20, 10.
constexpr ColourValue kRed = rgbValue(255, 0, 0), kGreen = rgbValue(0, 255, 0), kBlue = rgbValue(0, 0, 255),
                      kWhite = rgbValue(255, 255, 255), kBlack = 0, kGrey = rgbValue(10, 20, 30);

} // namespace

TEST(DibSection, RowSizesAndFailedCreates)
{
    struct Case { int width, height, bpp, scanline; };
    // Rows are padded to a multiple of four bytes. For example, 33 pixels at 1 bit are 33 bits, or
    // 5 bytes, padded to 8; 9 pixels at 4 bits are 36 bits, also 8; and 3 pixels at 24 bits are 9
    // bytes, padded to 12.
    const Case sizes[] = {
        {3, 2, 24, 12}, {1, 1, 8, 4}, {5, 3, 8, 8}, {1, 1, 1, 4}, {33, 2, 1, 8},
        {9, 1, 4, 8},   {2, 2, 32, 8}, {4, 1, 24, 12},
    };
    for (const Case &c : sizes) {
        DibSection d;
        ASSERT_TRUE(d.Create(c.width, c.height, c.bpp)) << c.width << "x" << c.height << "@" << c.bpp;
        EXPECT_EQ(d.BytesPerScanline(), c.scanline) << c.width << "@" << c.bpp;
        EXPECT_EQ(d.Size(), c.scanline * c.height);
        EXPECT_EQ(d.colourTableEntries(), c.bpp <= 8 ? 1 << c.bpp : 0);
        EXPECT_EQ(d.header().biSize, 40);
        EXPECT_EQ(d.header().biHeight, c.height);
        EXPECT_EQ(d.header().biPlanes, 1);
        EXPECT_EQ(d.header().biBitCount, c.bpp);
        // A new bitmap's pixel memory must start out all zero.
        const std::vector<std::uint8_t> bits(d.lpBits(), d.lpBits() + d.Size());
        EXPECT_EQ(bits, std::vector<std::uint8_t>(static_cast<size_t>(d.Size()), 0));
    }

    struct Bad { int width, height, bpp; };
    // Zero or negative sizes, depths of 16 and 0, and a bitmap too large to allocate must all
    // fail.
    const Bad bad[] = {{0, 4, 32}, {4, 0, 8}, {-3, 4, 24}, {4, 4, 16}, {4, 4, 0}, {70000, 70000, 32}};
    for (const Bad &b : bad) {
        DibSection d;
        // A valid bitmap is made first so the check shows that a failed Create also clears what
        // was there.
        ASSERT_TRUE(d.Create(2, 2, 32));
        EXPECT_FALSE(d.Create(b.width, b.height, b.bpp)) << b.width << "x" << b.height << "@" << b.bpp;
        EXPECT_EQ(d.hDIB(), 0u);
        EXPECT_EQ(d.lpBits(), nullptr);
        // The OR is zero only if every one of the five fields is zero.
        EXPECT_EQ(d.Width() | d.Height() | d.BPP() | d.BytesPerScanline() | d.Size(), 0);
    }
}

TEST(DibSection, PixelMemoryIsBottomUpBgr)
{
    const Surface picture = grid({{kRed, kGreen, kBlue}, {kWhite, kGrey, kBlack}});
    DibSection d;
    ASSERT_TRUE(d.CreateCopy(picture, 3, 2));
    ASSERT_EQ(d.BPP(), 32);
    const std::uint8_t *bits = d.lpBits();
    // First row in memory is the bottom row: white, grey, black.
    const std::vector<std::uint8_t> bottom(bits, bits + 12), top(bits + 12, bits + 24);
    // The fourth byte of each 32-bit pixel is zero.
    EXPECT_EQ(bottom, (std::vector<std::uint8_t>{255, 255, 255, 0, 30, 20, 10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(top, (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(pixelsOf(d.Image()), pixelsOf(picture));

    // Larger than the source: the rest stays black.
    ASSERT_TRUE(d.CreateCopy(picture, 4, 3));
    EXPECT_EQ(pixelsOf(d.Image()), (std::vector<std::vector<ColourValue>>{
                                       {kRed, kGreen, kBlue, kBlack},
                                       {kWhite, kGrey, kBlack, kBlack},
                                       {kBlack, kBlack, kBlack, kBlack}}));

    // 24 bits: three bytes a pixel, rows padded with zeros.
    DibSection d24;
    // At 24 bits three pixels fill 9 bytes and the row pads to 12; only the first row in memory,
    // the bottom one, is checked.
    QImage rgb888 = picture.Image().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(d24.CreateFromImage(rgb888, false), 24);
    ASSERT_EQ(d24.BPP(), 24);
    const std::vector<std::uint8_t> row24(d24.lpBits(), d24.lpBits() + 12);
    EXPECT_EQ(row24, (std::vector<std::uint8_t>{255, 255, 255, 30, 20, 10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pixelsOf(d24.Image()), pixelsOf(picture));
}

TEST(DibSection, CreateFromStdPictureDepths)
{
    QImage indexed(3, 2, QImage::Format_Indexed8);
    // Entries 0 and 2 are both red, so a matching index shows that indices are copied, not looked
    // up again by colour.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)});
    const uchar rows[2][3] = {{0, 1, 2}, {2, 2, 1}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(indexed.scanLine(y), rows[y], 3);

    DibSection d8;
    EXPECT_EQ(d8.CreateFromImage(indexed, false), 8);
    ASSERT_EQ(d8.BPP(), 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(indexAt(d8, x, y), rows[y][x]) << x << "," << y;
    QByteArray table;
    d8.GetPalette(table);
    // The table always holds 256 entries of four bytes, even though the picture uses only three.
    ASSERT_EQ(table.size(), 1024);
    EXPECT_EQ(table.left(12), palette({kRed, kBlue, kRed}));

    DibSection d32;
    // With the second argument true the bitmap is made at 32 bits, but the return value is still
    // the source depth.
    EXPECT_EQ(d32.CreateFromImage(indexed, true), 8); // the picture's own depth
    EXPECT_EQ(d32.BPP(), 32);
    EXPECT_EQ(pixelsOf(d32.Image()), (std::vector<std::vector<ColourValue>>{{kRed, kBlue, kRed}, {kRed, kRed, kBlue}}));

    // Only the last of ten 1-bit pixels is set, so a mistake in bit order within the byte would
    // show at pixel 8 or 9.
    QImage mono(10, 1, QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(9, 0, 1);
    DibSection d1;
    EXPECT_EQ(d1.CreateFromImage(mono, false), 1);
    ASSERT_EQ(d1.BPP(), 1);
    EXPECT_EQ(d1.Image().pixel(9, 0), qRgb(255, 255, 255));
    EXPECT_EQ(d1.Image().pixel(8, 0), qRgb(0, 0, 0));

    DibSection none;
    EXPECT_EQ(none.CreateFromImage(QImage(), true), 0);
    EXPECT_EQ(none.hDIB(), 0u);
}

TEST(DibSection, BestFit)
{
    struct Case { int w, h, dstW, dstH; bool stretch; int bfx, bfy, bfW, bfH; };
    // The source is scaled to fit while keeping its shape, and centred. For example, 300x200 into
    // 150x150 scales by 0.5 to 150x100, giving y = (150 - 100) / 2 = 25. Without stretch a smaller
    // source is not enlarged. 800x600 gives 112.5 rows, kept as 112, so y = 19.
    const Case cases[] = {
        {300, 200, 150, 150, false, 0, 25, 150, 100},
        {100, 100, 150, 150, false, 25, 25, 100, 100},
        {100, 100, 150, 150, true, 0, 0, 150, 150},
        {200, 300, 150, 150, false, 25, 0, 100, 150},
        {800, 600, 150, 150, false, 0, 19, 150, 112}, // 112.5 rounds to even
        {300, 100, 150, 150, false, 0, 50, 150, 50},
        {151, 10, 150, 150, false, 0, 70, 150, 10},   // 9.93 rounds up
        {10, 10, 150, 100, true, 25, 0, 100, 100},
    };
    for (const Case &c : cases) {
        DibSection d;
        ASSERT_TRUE(d.Create(c.w, c.h, 32));
        int bfx = -1, bfy = -1, bfW = -1, bfH = -1;
        d.GetBestFitInfo(c.dstW, c.dstH, bfx, bfy, bfW, bfH, c.stretch);
        EXPECT_EQ((std::vector<int>{bfx, bfy, bfW, bfH}), (std::vector<int>{c.bfx, c.bfy, c.bfW, c.bfH}))
            << c.w << "x" << c.h << " into " << c.dstW << "x" << c.dstH << (c.stretch ? " stretched" : "");
    }
    DibSection empty;
    int bfx = 7, bfy = 7, bfW = 7, bfH = 7;
    empty.GetBestFitInfo(150, 150, bfx, bfy, bfW, bfH, true);
    // An empty bitmap leaves all four outputs at their starting 7s.
    EXPECT_EQ(bfx + bfy + bfW + bfH, 28);
}

TEST(DibSection, PaletteInAndOut)
{
    DibSection d;
    ASSERT_TRUE(d.Create(1, 1, 8));
    QByteArray full(1024, '\0');
    // Every fourth byte, the reserved one, is zero, and the other bytes vary so each entry is
    // distinct.
    for (int i = 0; i < 1024; ++i)
        full[i] = static_cast<char>(i % 4 == 3 ? 0 : (i * 7) & 0xFF);
    d.SetPalette(full);
    QByteArray out;
    d.GetPalette(out);
    EXPECT_EQ(out, full);

    // Ten bytes hold two whole entries; the third keeps its value.
    d.SetPalette(palette({kRed, kBlue}) + QByteArray(2, '\x11'));
    d.GetPalette(out);
    EXPECT_EQ(out.left(8), palette({kRed, kBlue}));
    EXPECT_EQ(out.mid(8), full.mid(8));

    DibSection four;
    ASSERT_TRUE(four.Create(1, 1, 4));
    // A 4-bit bitmap takes the first 64 bytes of the table and ignores the rest.
    four.SetPalette(full); // only 16 entries fit
    four.GetPalette(out);
    EXPECT_EQ(out, full.left(64));

    DibSection deep;
    ASSERT_TRUE(deep.Create(1, 1, 32));
    out = "unchanged";
    deep.SetPalette(full);
    deep.GetPalette(out);
    // A 32-bit bitmap has no table, so GetPalette leaves its argument as it was.
    EXPECT_EQ(out, QByteArray("unchanged"));
}

TEST(DibSection, SaveWritesTheBmpLayout)
{
    QTemporaryDir dir;
    struct Case { int width, height, bpp, fileSize, offset; };
    const Case cases[] = {
        {2, 2, 32, 70, 54},
        {2, 2, 8, 14 + 40 + 1024 + 8, 1078},
        {3, 1, 24, 54 + 12, 54},
        {5, 2, 1, 54 + 8 + 8, 62},
        {3, 3, 4, 54 + 64 + 12, 118},
    };
    for (const Case &c : cases) {
        DibSection d;
        ASSERT_TRUE(d.Create(c.width, c.height, c.bpp));
        for (int i = 0; i < d.Size(); ++i)
            d.lpBits()[i] = static_cast<std::uint8_t>(i * 37 + 1);
        if (c.bpp <= 8) {
            QByteArray table(4 << c.bpp, '\0');
            for (int i = 0; i < table.size(); ++i)
                table[i] = static_cast<char>(i % 4 == 3 ? 0 : i + 5);
            d.SetPalette(table);
        }
        const QString path = dir.filePath(QStringLiteral("out%1.bmp").arg(c.bpp));
        QString error;
        ASSERT_TRUE(d.Save(path, &error)) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        ASSERT_EQ(b.size(), c.fileSize) << c.bpp;
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(le32(b, 2), static_cast<quint32>(c.fileSize));
        EXPECT_EQ(le32(b, 6), 0u);
        EXPECT_EQ(le32(b, 10), static_cast<quint32>(c.offset));
        EXPECT_EQ(le32(b, 14), 40u);
        EXPECT_EQ(le32(b, 18), static_cast<quint32>(c.width));
        EXPECT_EQ(le32(b, 22), static_cast<quint32>(c.height));
        EXPECT_EQ(le16(b, 26), 1);
        EXPECT_EQ(le16(b, 28), c.bpp);
        // The remaining info-header fields, from compression through colours important, must all
        // be written as zero.
        for (int at = 30; at < 54; at += 4)
            EXPECT_EQ(le32(b, at), 0u) << "header field at " << at;
        if (c.bpp <= 8) {
            QByteArray table;
            d.GetPalette(table);
            EXPECT_EQ(b.mid(54, c.offset - 54), table);
        }
        EXPECT_EQ(b.mid(c.offset), QByteArray(reinterpret_cast<const char *>(d.lpBits()), d.Size()));
    }

    DibSection empty;
    QString error;
    EXPECT_FALSE(empty.Save(dir.filePath("empty.bmp"), &error));
    // A failed save leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));
    DibSection d;
    ASSERT_TRUE(d.Create(1, 1, 32));
    EXPECT_FALSE(d.Save(dir.filePath("no/such/folder/x.bmp"), &error));
    // The error text names the file that could not be written.
    EXPECT_TRUE(error.contains("x.bmp"));
}

// ImageMagick must read our files as the pictures they hold.
TEST(DibSection, SavedFilesReadBackElsewhere)
{
    const QString identify = QStringLiteral("/usr/bin/identify"), convert = QStringLiteral("/usr/bin/convert");
    if (!QFile::exists(identify) || !QFile::exists(convert))
        GTEST_SKIP() << "ImageMagick (/usr/bin/identify, /usr/bin/convert) is not installed";
    QTemporaryDir dir;
    const Surface picture = grid({{kRed, kGreen, kBlue}, {kWhite, kGrey, kBlack}});

    DibSection d32;
    ASSERT_TRUE(d32.CreateCopy(picture, 3, 2));
    DibSection d8;
    ASSERT_TRUE(d8.Create(3, 2, 8));
    d8.SetPalette(palette({kRed, kGreen, kBlue, kWhite, kGrey, kBlack}));
    // The first memory row is the bottom one, so white, grey and black come first.
    const std::uint8_t indices[2][3] = {{3, 4, 5}, {0, 1, 2}}; // bottom row first
    for (int row = 0; row < 2; ++row)
        std::memcpy(d8.lpBits() + row * d8.BytesPerScanline(), indices[row], 3);

    // 18 bytes, three per pixel of the 3x2 grid, top row first; both bitmaps must decode to the
    // same bytes.
    const QByteArray rgb("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\x0A\x14\x1E\x00\x00\x00", 18);
    struct Case { const DibSection *dib; const char *kind; };
    for (const Case &c : {Case{&d32, "DirectClass"}, Case{&d8, "PseudoClass"}}) {
        const QString path = dir.filePath(QStringLiteral("pic%1.bmp").arg(c.dib->BPP()));
        ASSERT_TRUE(c.dib->Save(path));
        QProcess info;
        // With %r, ImageMagick reports the class and colourspace: DirectClass for the 32-bit file
        // and PseudoClass for the paletted one.
        info.start(identify, {"-format", "%w %h %r", path});
        ASSERT_TRUE(info.waitForFinished(30000));
        EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromLatin1(info.readAllStandardOutput()).trimmed(),
                  QStringLiteral("3 2 %1 sRGB").arg(c.kind));
        QProcess pixels;
        pixels.start(convert, {path, "-depth", "8", "rgb:-"});
        ASSERT_TRUE(pixels.waitForFinished(30000));
        EXPECT_EQ(pixels.readAllStandardOutput(), rgb) << c.dib->BPP();
    }
}

TEST(DibSection, StretchIsNearestNeighbour)
{
    DibSection d;
    ASSERT_TRUE(d.CreateCopy(grid({{kRed, kBlue}, {kGreen, kWhite}}), 2, 2));

    Surface big(4, 4);
    // Doubling in each direction gives each source pixel a 2x2 block.
    ASSERT_TRUE(d.Stretch(big, 0, 0, 4, 4));
    EXPECT_EQ(pixelsOf(big), (std::vector<std::vector<ColourValue>>{{kRed, kRed, kBlue, kBlue},
                                                                    {kRed, kRed, kBlue, kBlue},
                                                                    {kGreen, kGreen, kWhite, kWhite},
                                                                    {kGreen, kGreen, kWhite, kWhite}}));

    // The bottom row mirrored onto columns -1 and 0: only column 0 (taking
    // the row's first pixel) lies inside.
    Surface small(3, 1, kGrey);
    ASSERT_TRUE(d.Stretch(small, 1, 0, -2, 1, 0, 1, 2, 1));
    EXPECT_EQ(pixelsOf(small), (std::vector<std::vector<ColourValue>>{{kGreen, kGrey, kGrey}}));

    // Raster operations combine with what is there.
    Surface and_(2, 1, rgbValue(0x0F, 0xF0, 0xFF));
    // SRCAND ANDs source with destination: red AND (0x0F, 0xF0, 0xFF) gives (0x0F, 0, 0), and blue
    // gives (0, 0, 0xFF).
    ASSERT_TRUE(d.Stretch(and_, 0, 0, 2, 1, 0, 0, 2, 1, DibSection::SRCAND));
    EXPECT_EQ(and_.Point(0, 0), rgbValue(0x0F, 0, 0));
    EXPECT_EQ(and_.Point(1, 0), rgbValue(0, 0, 0xFF));
    Surface or_(2, 1, rgbValue(0, 0x10, 0));
    // SRCPAINT ORs them. The bottom row's green and white already cover 0x10 in green, so they
    // come through unchanged.
    ASSERT_TRUE(d.Stretch(or_, 0, 0, 2, 1, 0, 1, 2, 1, DibSection::SRCPAINT));
    EXPECT_EQ(or_.Point(0, 0), kGreen);
    EXPECT_EQ(or_.Point(1, 0), kWhite);

    // An unknown raster operation makes Stretch return false.
    EXPECT_FALSE(d.Stretch(big, 0, 0, 4, 4, 0, 0, 2, 2, 0x00550009)); // a raster operation we do not know
    DibSection empty;
    EXPECT_FALSE(empty.Stretch(big, 0, 0, 4, 4));
}

TEST(DibSection, ResizeKeepsDepthAndIndices)
{
    // Entries 0 and 1 are the same colour: indices must survive as indices.
    DibSection d;
    ASSERT_TRUE(d.Create(2, 1, 8));
    d.SetPalette(palette({kRed, kRed, kBlue}));
    d.lpBits()[0] = 1;
    d.lpBits()[1] = 2;
    // Stretching doubles each pixel across and down; each pixel keeps its index, 1 or 2, even
    // though entry 0 is the same colour.
    ASSERT_TRUE(d.Resize(4, 2, true));
    ASSERT_EQ(d.BPP(), 8);
    ASSERT_EQ(d.Width(), 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(indexAt(d, x, y), x < 2 ? 1 : 2) << x << "," << y;
    QByteArray table;
    d.GetPalette(table);
    EXPECT_EQ(table.left(12), palette({kRed, kRed, kBlue}));

    // Without stretching: anchored at the top-left corner, cut or padded.
    DibSection p;
    ASSERT_TRUE(p.CreateCopy(grid({{kRed, kGreen, kBlue}, {kWhite, kGrey, kRed}}), 3, 2));
    ASSERT_TRUE(p.Resize(4, 3, false));
    EXPECT_EQ(pixelsOf(p.Image()), (std::vector<std::vector<ColourValue>>{{kRed, kGreen, kBlue, kBlack},
                                                                          {kWhite, kGrey, kRed, kBlack},
                                                                          {kBlack, kBlack, kBlack, kBlack}}));
    ASSERT_TRUE(p.Resize(2, 1, false));
    EXPECT_EQ(pixelsOf(p.Image()), (std::vector<std::vector<ColourValue>>{{kRed, kGreen}}));

    // A size that cannot be made leaves the bitmap as it was.
    EXPECT_FALSE(p.Resize(0, 5, true));
    EXPECT_EQ(pixelsOf(p.Image()), (std::vector<std::vector<ColourValue>>{{kRed, kGreen}}));
}

TEST(DibSection, CopiesBetweenBitmaps)
{
    DibSection d8;
    ASSERT_TRUE(d8.Create(3, 2, 8));
    d8.SetPalette(palette({kBlack, kRed, kGreen, kBlue}));
    const std::uint8_t indices[6] = {1, 2, 3, 0, 0, 0}; // bottom row: red green blue
    std::memcpy(d8.lpBits(), indices, 3);
    // The second row starts at byte 4 because 3-byte rows pad to four.
    std::memcpy(d8.lpBits() + 4, indices + 3, 3);

    DibSection copy;
    ASSERT_TRUE(d8.CloneTo(copy));
    EXPECT_EQ(copy.BPP(), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(copy.lpBits()), copy.Size()),
              QByteArray(reinterpret_cast<const char *>(d8.lpBits()), d8.Size()));
    // The clone carries the colour table as well as the pixel bytes.
    EXPECT_EQ(copy.colourTable(), d8.colourTable());

    DibSection from8;
    // The 2x2 copy keeps the source indices and table; its bottom row holds indices 1 and 2, red
    // and green.
    ASSERT_TRUE(from8.CreateCopy8bpp(d8, 2, 2));
    EXPECT_EQ(from8.colourTable(), d8.colourTable());
    EXPECT_EQ(indexAt(from8, 0, 1), 1);
    EXPECT_EQ(indexAt(from8, 1, 1), 2);

    DibSection d32;
    ASSERT_TRUE(d32.CreateCopy(d8, 3, 2));
    EXPECT_EQ(pixelsOf(d32.Image()),
              (std::vector<std::vector<ColourValue>>{{kBlack, kBlack, kBlack}, {kRed, kGreen, kBlue}}));
    // An 8-bit copy of a 32-bit bitmap has no colour table to take.
    EXPECT_FALSE(from8.CreateCopy8bpp(d32, 2, 2));
    EXPECT_EQ(from8.hDIB(), 0u);

    // RGB into a palette bitmap takes the closest entry.
    ASSERT_TRUE(d8.LoadBlt(grid({{rgbValue(200, 30, 30), rgbValue(10, 10, 10), rgbValue(20, 20, 240)}}), 0, 0, 3, 1));
    EXPECT_EQ(indexAt(d8, 0, 0), 1);
    EXPECT_EQ(indexAt(d8, 1, 0), 0);
    EXPECT_EQ(indexAt(d8, 2, 0), 3);

    // LoadBlt copies to the same place; sizes of 0 mean the whole bitmap.
    DibSection target;
    ASSERT_TRUE(target.Create(3, 2, 32));
    // The one pixel at (1, 1), the green one, lands at (1, 1) in the target; everything else stays
    // black.
    ASSERT_TRUE(target.LoadBlt(d32, 1, 1, 1, 1));
    EXPECT_EQ(pixelsOf(target.Image()),
              (std::vector<std::vector<ColourValue>>{{kBlack, kBlack, kBlack}, {kBlack, kGreen, kBlack}}));
    ASSERT_TRUE(target.LoadBlt(d32, 0, 0));
    EXPECT_EQ(pixelsOf(target.Image()), pixelsOf(d32.Image()));
}

TEST(DibSection, ClsFillsWithTheColour)
{
    DibSection d;
    ASSERT_TRUE(d.Create(3, 2, 32));
    d.Cls(rgbValue(1, 2, 3));
    EXPECT_EQ(pixelsOf(d.Image()), (std::vector<std::vector<ColourValue>>(2, std::vector<ColourValue>(3, rgbValue(1, 2, 3)))));
    EXPECT_EQ(d.lpBits()[3], 0); // the fourth byte stays 0

    d.Cls(0x80000005u); // the window background of the desktop scheme
    EXPECT_EQ(d.Image().pixel(0, 0), qRgb(255, 255, 255));

    DibSection p;
    ASSERT_TRUE(p.Create(5, 1, 4));
    p.SetPalette(palette({kBlack, kWhite, kRed}));
    // The 4-bit bitmap has no exact (250, 10, 10), so every pixel takes the nearest entry, pure
    // red.
    p.Cls(rgbValue(250, 10, 10));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(p.Image().pixel(x, 0), qRgb(255, 0, 0)) << x;
}
