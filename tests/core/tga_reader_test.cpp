/*
 * Checks readPictureFile and decode_tga against TGA files from ImageMagick's convert and from the
 * project's SaveTGA writer, both plain and RLE-packed. It also checks that alpha is read only when
 * the header declares alpha bits, and that malformed bytes are refused with a reason. The
 * ImageMagick tests run /usr/bin/convert and need it installed there.
 */
#include "imaging/bmp_check.h"
#include "imaging/tga_reader.h"
#include "support/files.h"
#include "writers/save_tga.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// 35 colours far enough apart that ImageMagick's palette keeps each.
QImage sample()
{
    // Red steps by 40 across columns and green by 60 down rows, so every pixel differs.
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.setPixel(x, y, qRgb(x * 40, y * 60, 77));
    // A lone red corner makes a flipped or mirrored read visible.
    img.setPixel(0, 0, qRgb(255, 0, 0)); // marks the top-left corner
    return img;
}

} // namespace

// Files from our own writer and from ImageMagick, in the layouts they
// write, read back to the same pixels.
TEST(TgaReader, ReadsWhatWritersWrite)
{
    QTemporaryDir dir;
    const QImage img = sample();
    const QString png = dir.filePath("a.png");
    ASSERT_TRUE(img.save(png));
    struct Row { const char *name; QStringList convert; };
    // ImageMagick keeps the row order of a TGA as a note on the picture
    // rather than turning it, so its files are written top-down here; our
    // own writer's files are bottom-up.
    const Row rows[] = {
        {"true colour", {png, "-type", "TrueColor", "-compress", "none", "-orient", "TopLeft", "%1"}},
        {"true colour, packed", {png, "-type", "TrueColor", "-compress", "RLE", "-orient", "TopLeft", "%1"}},
        {"colour-mapped", {png, "-type", "Palette", "-compress", "none", "-orient", "TopLeft", "%1"}},
        {"colour-mapped, packed", {png, "-type", "Palette", "-compress", "RLE", "-orient", "TopLeft", "%1"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The file name comes from the case name, with spaces turned into underscores and commas
        // dropped.
        const QString tga = dir.filePath(QString(r.name).replace(' ', '_').replace(',', "") + ".tga");
        QStringList args = r.convert;
        // The last argument is a slot for the output. The TGA: prefix makes convert write TGA
        // whatever the file name says.
        args.last() = "TGA:" + tga;
        // execute returns convert's exit code, and 0 means it wrote the file.
        ASSERT_EQ(QProcess::execute("/usr/bin/convert", args), 0);
        QString reason;
        const QImage read = readPictureFile(tga, &reason);
        ASSERT_FALSE(read.isNull()) << reason.toStdString();
        // The read image is compared as RGB32 because colour-mapped files come back as Indexed8.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), img);
        if (QString(r.name).startsWith("colour-mapped")) {
            EXPECT_EQ(read.format(), QImage::Format_Indexed8);
        }
    }
    for (bool compress : {false, true}) {
        const QString ours = dir.filePath(compress ? "ours_rle.tga" : "ours.tga");
        // The writer's output is checked both uncompressed and RLE-packed.
        ASSERT_TRUE(SaveTGA().SaveTGAinFile(ours, img, compress));
        QString reason;
        EXPECT_EQ(readPictureFile(ours, &reason).convertToFormat(QImage::Format_RGB32), img) << reason.toStdString();
    }
}

TEST(TgaReader, AlphaOnlyWhenTheHeaderDeclaresIt)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(10, 20, 30, 0));
    img.setPixel(1, 0, qRgba(40, 50, 60, 200));
    QTemporaryDir dir;
    const QString png = dir.filePath("a.png"), tga = dir.filePath("a.tga");
    ASSERT_TRUE(img.save(png));
    // A PNG with alpha converted to TGA keeps the alpha channel, which the next lines rely on.
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {png, tga}), 0);
    QByteArray bytes = readFile(tga);
    QImage read = decode_tga(bytes, nullptr);
    ASSERT_EQ(read.format(), QImage::Format_ARGB32);
    EXPECT_EQ(read.pixel(0, 0), qRgba(10, 20, 30, 0));
    EXPECT_EQ(read.pixel(1, 0), qRgba(40, 50, 60, 200));
    // Clearing the low four bits of header byte 17, the descriptor's alpha bit count, must make
    // the reader ignore stored alpha. The first pixel then reads fully opaque.
    bytes[17] = char(bytes[17] & 0xF0); // no alpha bits declared
    read = decode_tga(bytes, nullptr);
    EXPECT_EQ(read.pixel(0, 0), qRgb(10, 20, 30));
}

TEST(TgaReader, MalformedFilesAreRefused)
{
    // encode builds the file bytes in memory, so each bad case is one byte changed in a good file.
    const QByteArray good = SaveTGA::encode(sample(), false);
    const QByteArray packed = SaveTGA::encode(sample(), true);
    auto with = [](QByteArray b, int at, int value) {
        b[at] = char(value);
        return b;
    };
    struct Case { const char *name; QByteArray data; const char *reason; };
    // The header offsets used are 0 for ID length, 2 for image type, 12 and 13 for width and 16
    // for pixel depth. Type 1 claims a colour map the sample lacks, and an ID length of 255 pushes
    // the pixels past the end of the data.
    const Case cases[] = {
        {"empty", {}, "header is cut short"},
        {"cut short", good.left(good.size() - 1), "ends before its last pixel"},
        {"packed, cut short", packed.left(packed.size() - 2), "ends before its last pixel"},
        {"unknown type", with(good, 2, 5), "not a TGA picture"},
        {"no width", with(with(good, 12, 0), 13, 0), "size is out of bounds"},
        {"odd depth", with(good, 16, 12), "colour depth"},
        {"map without map", with(good, 2, 1), "not a TGA picture"},
        {"id past the end", with(good, 0, 255), "ends before its last pixel"},
    };
    for (const Case &c : cases) {
        QString reason;
        EXPECT_TRUE(decode_tga(c.data, &reason).isNull()) << c.name;
        // Only a key phrase is matched, so the rest of each reason may be worded freely.
        EXPECT_TRUE(reason.contains(c.reason)) << c.name << ": " << reason.toStdString();
    }
}
