// Broken and hostile input through plexory-cli, end to end: sprite files cut
// short at every field or declaring impossible sizes, BMPs with every header
// defect, files of the wrong kind, empty files and folders. A command either
// does its work (exit 0, a readable result) or fails cleanly: exit 1, one
// line on stderr, and nothing written.

#include "sprite/hlspr.h"
#include "support/cli_runner.h"
#include "support/files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace plexory;
using plexory::testing::runCli;
using plexory::testing::writeFile;
using Result = plexory::testing::CliRun;

namespace {

// A clean failure: one line on stderr that names the command.
::testing::AssertionResult failedCleanly(const Result &r, const char *command)
{
    // A clean failure needs exit code exactly 1 and stderr of a single line: it starts
    // "plexory-cli <command>: " and its only newline is the last character.
    const QString prefix = QStringLiteral("plexory-cli %1: ").arg(QLatin1String(command));
    if (r.code != 1)
        return ::testing::AssertionFailure() << "exit " << r.code << ", stderr: " << r.err.toStdString();
    if (!r.err.startsWith(prefix) || !r.err.endsWith(QLatin1Char('\n')) || r.err.count(QLatin1Char('\n')) != 1)
        return ::testing::AssertionFailure() << "not one line: " << r.err.toStdString();
    return ::testing::AssertionSuccess();
}

// Writes v little-endian over the four bytes at `at`; the caller must keep at + 4 within b.
void put32(QByteArray &b, qsizetype at, std::int32_t v)
{
    qToLittleEndian<std::int32_t>(v, b.data() + at);
}

// Like put32, over two bytes.
void put16(QByteArray &b, qsizetype at, std::int16_t v)
{
    qToLittleEndian<std::int16_t>(v, b.data() + at);
}

// A valid one-frame sprite of a 4 by 3 picture of three colours.
QByteArray validSprite()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    picture.setPixel(1, 1, qRgb(10, 220, 30));
    picture.setPixel(3, 2, qRgb(255, 255, 255));
    Sprite s;
    // The sprite gets one frame of 4 by 3 pixels; the byte offsets used by the tests below assume
    // exactly this layout.
    encode_picture(s, picture, 22.0f, VP_PARALLEL, ADDITIVE, 0, 0, 0);
    return serialize_sprite(s);
}

// The same picture as one group frame of two pictures.
QByteArray groupSprite()
{
    Sprite s;
    QString error;
    // The parse result is not checked; the first frame's single picture is used twice in one group
    // frame.
    parse_sprite(s, validSprite(), QString(), &error);
    SpriteFrame group;
    group.type = SPR_GROUP;
    // There are two intervals, one for each of the two pictures.
    group.intervals = {0.1f, 0.2f};
    group.pictures = {s.frames[0].pictures[0], s.frames[0].pictures[0]};
    s.frames = {group};
    return serialize_sprite(s);
}

// Offsets in a one-frame sprite file.
constexpr int kFrames = 28, kPaletteCount = 40, kFrame = 810;

// A valid 24-bit BMP of `width` by `height`.
QByteArray validBmp(int width, int height)
{
    // Each pixel's colour depends on its position, so the pixels are not all the same. RGB888
    // gives a 24-bit BMP with 3 bytes per pixel.
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 8, 100));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(picture);
    return bytes;
}

class BadInput : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(BadInput, SpriteFiles)
{
    const QByteArray valid = validSprite();
    // The frame starts at 810, which is 42 plus 256 palette entries of 3 bytes (42 + 768). It has
    // 20 bytes of frame header, then 4 × 3 = 12 one-byte pixels.
    ASSERT_EQ(valid.size(), 810 + 20 + 12);
    // Each edit works on its own copy of the valid sprite.
    const auto edit = [&valid](const std::function<void(QByteArray &)> &change) {
        QByteArray b = valid;
        change(b);
        return b;
    };

    struct Row {
        const char *name;
        QByteArray bytes;
        int code; // of both info and decode
    };
    std::vector<Row> rows = {
        {"empty", QByteArray(), 1},
        {"trailing bytes", valid + QByteArray(100, 'x'), 0},
        {"frame count 0", edit([](QByteArray &b) { put32(b, kFrames, 0); }), 1},
        {"frame count -1", edit([](QByteArray &b) { put32(b, kFrames, -1); }), 1},
        {"frame count huge", edit([](QByteArray &b) { put32(b, kFrames, 0x7FFFFFFF); }), 1},
        {"two frames, one present", edit([](QByteArray &b) { put32(b, kFrames, 2); }), 1},
        {"palette count 255", edit([](QByteArray &b) { put16(b, kPaletteCount, 255); }), 1},
        {"palette count -1", edit([](QByteArray &b) { put16(b, kPaletteCount, -1); }), 1},
        {"sprite width huge", edit([](QByteArray &b) { put32(b, 20, 0x7FFFFFFF); }), 1},
        {"sprite height negative", edit([](QByteArray &b) { put32(b, 24, -3); }), 1},
        {"sprite 65536 by 65536", edit([](QByteArray &b) { put32(b, 20, 65536); put32(b, 24, 65536); }), 1},
        {"frame width huge", edit([](QByteArray &b) { put32(b, kFrame + 12, 0x7FFFFFFF); }), 1},
        {"frame height negative", edit([](QByteArray &b) { put32(b, kFrame + 16, -1); }), 1},
        {"frame area overflows 32 bits",
         edit([](QByteArray &b) { put32(b, kFrame + 12, 0x10000); put32(b, kFrame + 16, 0x10000); }), 1},
        {"frame larger than its pixels", edit([](QByteArray &b) { put32(b, kFrame + 16, 4); }), 1},
        // A frame of no pixels is a valid file: it decodes to black.
        {"frame of 0 by 0", edit([](QByteArray &b) {
             put32(b, kFrame + 12, 0);
             put32(b, kFrame + 16, 0);
         }), 0},
        {"unknown frame type", edit([](QByteArray &b) { put32(b, kFrame, 7); }), 1},
        {"group", groupSprite(), 0},
        {"group of 0 pictures", edit([](QByteArray &b) { put32(b, kFrame, SPR_GROUP); put32(b, kFrame + 4, 0); }), 1},
        {"group of huge count",
         edit([](QByteArray &b) { put32(b, kFrame, SPR_GROUP); put32(b, kFrame + 4, 0x7FFFFFFF); }), 1},
        {"group cut in its intervals", groupSprite().left(kFrame + 8 + 6), 1},
        {"group cut in its second picture", groupSprite().left(groupSprite().size() - 5), 1},
    };
    // Cut short inside or right after every field: ident, the nine header
    // numbers, the palette count, the palette, the frame header, the pixels.
    for (int cut : {2, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 41, 42, 400, 810, 814, 818, 822, 826, 830, 835})
        rows.push_back({"cut", valid.left(cut), 1});

    // Every row runs both info and decode, and they must agree: both succeed or both fail cleanly.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(row.bytes.size()) + " bytes");
        const QString file = path(QStringLiteral("in.spr")), picture = path(QStringLiteral("out.png"));
        writeFile(file, row.bytes);
        // The old output is removed so the existence check below reflects this row alone.
        QFile::remove(picture);

        const Result info = runCli({"info", file});
        const Result decode = runCli({"decode", file, picture});
        if (row.code == 0) {
            EXPECT_EQ(info.code, 0) << info.err.toStdString();
            EXPECT_EQ(decode.code, 0) << decode.err.toStdString();
            // Every passing row must decode to 4 by 3, including the 0 by 0 frame and the group.
            EXPECT_EQ(QImage(picture).size(), QSize(4, 3));
        } else {
            EXPECT_TRUE(failedCleanly(info, "info"));
            // A failed info writes nothing to stdout.
            EXPECT_TRUE(info.out.isEmpty());
            EXPECT_TRUE(failedCleanly(decode, "decode"));
            EXPECT_FALSE(QFileInfo::exists(picture));
        }
    }
}

TEST_F(BadInput, SpriteFileWithTrailingBytesDecodesAsWithout)
{
    writeFile(path("plain.spr"), validSprite());
    // After a whole valid sprite, "IDSP" and a second sprite are appended. The output must match
    // the plain file's, so nothing past the first sprite is read.
    writeFile(path("tail.spr"), validSprite() + "IDSP" + validSprite());
    ASSERT_EQ(runCli({"decode", path("plain.spr"), path("plain.png")}).code, 0);
    ASSERT_EQ(runCli({"decode", path("tail.spr"), path("tail.png")}).code, 0);
    EXPECT_EQ(QImage(path("plain.png")), QImage(path("tail.png")));
    EXPECT_EQ(runCli({"info", path("plain.spr")}).out, runCli({"info", path("tail.spr")}).out);
}

// Pictures given to import-frame, encode and dither. A BMP whose header the
// check rejects is still imported when its pixels can be read (it is
// stretched to the frame); one whose pixels cannot all be read is refused,
// and nothing is written.
TEST_F(BadInput, Pictures)
{
    const QByteArray bmp = validBmp(12, 6);
    // Rows of 12 × 3 = 36 bytes need no padding, so the size is the 54 header bytes plus 6 rows of
    // 36, which is 270.
    ASSERT_EQ(bmp.size(), 54 + 6 * 36);
    const auto edit = [&bmp](const std::function<void(QByteArray &)> &change) {
        QByteArray b = bmp;
        change(b);
        return b;
    };
    // The same pixels as PNG bytes, later written under a .bmp name.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(QImage::fromData(bmp, "BMP"));
    }

    struct Row {
        const char *name;
        QByteArray bytes;
        int code;
    };
    // The edit offsets are BMP header fields: 10 pixel offset, 14 info header size, 18 width, 22
    // height, 26 planes, 28 bits per pixel, 30 compression, 34 image size.
    const Row rows[] = {
        {"valid", bmp, 0},
        {"empty", QByteArray(), 1},
        {"not BM", edit([](QByteArray &b) { b[0] = 'X'; }), 1},
        {"only BM", bmp.left(2), 1},
        {"file header only", bmp.left(14), 1},
        {"cut in the info header", bmp.left(30), 1},
        {"no pixels", bmp.left(54), 1},
        {"half the pixels", bmp.left(54 + 3 * 36), 1},
        {"last row one byte short", bmp.chopped(1), 1},
        {"pixel offset 10", edit([](QByteArray &b) { put32(b, 10, 10); }), 0},
        {"pixel offset past the end", edit([](QByteArray &b) { put32(b, 10, 0x7FFFFFF0); }), 1},
        {"info header size 12", edit([](QByteArray &b) { put32(b, 14, 12); }), 1},
        {"info header size huge", edit([](QByteArray &b) { put32(b, 14, 0x7FFFFFFF); }), 1},
        {"width 0", edit([](QByteArray &b) { put32(b, 18, 0); }), 1},
        {"width negative", edit([](QByteArray &b) { put32(b, 18, -12); }), 1},
        {"width huge", edit([](QByteArray &b) { put32(b, 18, 0x7FFFFFFF); }), 1},
        {"height 0", edit([](QByteArray &b) { put32(b, 22, 0); }), 1},
        {"height huge", edit([](QByteArray &b) { put32(b, 22, 0x40000000); }), 1},
        {"top-down (negative height)", edit([](QByteArray &b) { put32(b, 22, -6); }), 0},
        {"planes 0", edit([](QByteArray &b) { put16(b, 26, 0); }), 1},
        {"bits per pixel 0", edit([](QByteArray &b) { put16(b, 28, 0); }), 1},
        {"bits per pixel 13", edit([](QByteArray &b) { put16(b, 28, 13); }), 1},
        {"compression 99", edit([](QByteArray &b) { put32(b, 30, 99); }), 1},
        {"image size field above the file size", edit([](QByteArray &b) { put32(b, 34, 0x7FFFFFFF); }), 0},
        {"a PNG named .bmp", png, 0},
        {"text", QByteArray("just some text\n"), 1},
    };

    const QString game = path(QStringLiteral("game"));
    const QString file = path(QStringLiteral("in.bmp"));
    const QString sprite = path(QStringLiteral("out.spr")), reduced = path(QStringLiteral("out.png"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The game folder is rebuilt for each row, so the sprites folder lists only what this
        // row's import wrote.
        QDir(game).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(game + QStringLiteral("/cstrike")));
        QFile::remove(sprite);
        QFile::remove(reduced);
        writeFile(file, row.bytes);

        // The same input file goes to all three commands, and the row's code must hold for each.
        const Result import = runCli({"import-frame", "--game", game, "--group", "0", "--item", "Knife", file});
        const Result encode = runCli({"encode", file, sprite});
        const Result dither = runCli({"dither", file, reduced});
        const QStringList built = QDir(game + QStringLiteral("/cstrike/sprites")).entryList(QDir::Files);
        if (row.code == 0) {
            EXPECT_EQ(import.code, 0) << import.err.toStdString();
            EXPECT_EQ(encode.code, 0) << encode.err.toStdString();
            EXPECT_EQ(dither.code, 0) << dither.err.toStdString();
            // A successful import writes exactly one sprite, and both it and the encoded sprite
            // must read back without error.
            ASSERT_EQ(built.size(), 1);
            Sprite s;
            QString error;
            EXPECT_TRUE(read_sprite(s, game + QStringLiteral("/cstrike/sprites/") + built.first(), &error))
                << error.toStdString();
            EXPECT_TRUE(read_sprite(s, sprite, &error)) << error.toStdString();
            EXPECT_FALSE(QImage(reduced).isNull());
        } else {
            EXPECT_TRUE(failedCleanly(import, "import-frame"));
            EXPECT_TRUE(failedCleanly(encode, "encode"));
            EXPECT_TRUE(failedCleanly(dither, "dither"));
            // On failure, no command may leave a file behind in the game folder or at either
            // output path.
            EXPECT_TRUE(built.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(sprite));
            EXPECT_FALSE(QFileInfo::exists(reduced));
        }
    }
}

// Folders, missing files and files of the wrong kind where a command expects
// a file.
TEST_F(BadInput, WrongKindsOfFile)
{
    // Folders get picture and sprite names, so a check by name alone would take them for files.
    ASSERT_TRUE(QDir().mkpath(path("folder.spr")));
    ASSERT_TRUE(QDir().mkpath(path("folder.bmp")));
    ASSERT_TRUE(QDir().mkpath(path("game/cstrike")));
    writeFile(path("empty.bmp"), QByteArray());
    writeFile(path("picture.spr"), validBmp(4, 3));
    writeFile(path("ok.spr"), validSprite());
    // A named pipe with no writer; reading it must not hang the command.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.spr")).constData(), 0600), 0);
    const QString game = path("game");

    struct Row {
        const char *command;
        QStringList args;
    };
    // Each row must fail cleanly with its command named in the one stderr line.
    const Row rows[] = {
        {"info", {"info", path("folder.spr")}},
        {"info", {"info", path("missing.spr")}},
        {"info", {"info", path("picture.spr")}},
        // Neither may block or read without end.
        {"info", {"info", path("pipe.spr")}},
        {"info", {"info", "/dev/zero"}},
        {"decode", {"decode", path("folder.spr"), path("out.png")}},
        {"decode", {"decode", path("ok.spr"), path("folder.bmp")}},
        {"encode", {"encode", path("folder.bmp"), path("out.spr")}},
        {"encode", {"encode", path("empty.bmp"), path("out.spr")}},
        {"encode", {"encode", path("ok.spr"), path("out.spr")}},
        {"encode", {"encode", path("picture.spr"), path("folder.spr")}},
        {"import-frame", {"import-frame", "--game", game, "--group", "0", "--item", "Knife", path("folder.bmp")}},
        {"import-frame", {"import-frame", "--game", game, "--group", "0", "--item", "Knife", path("empty.bmp")}},
        {"import-frame", {"import-frame", "--game", path("ok.spr"), "--group", "0", "--item", "Knife",
                          path("picture.spr")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const Result r = runCli(row.args);
        EXPECT_TRUE(failedCleanly(r, row.command));
    }
    // After all rows, none of the named outputs exist and the folders used as outputs are still
    // folders.
    EXPECT_FALSE(QFileInfo::exists(path("out.png")));
    EXPECT_FALSE(QFileInfo::exists(path("out.spr")));
    EXPECT_TRUE(QFileInfo(path("folder.spr")).isDir());
    EXPECT_TRUE(QFileInfo(path("folder.bmp")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("game/cstrike/sprites/640hud10.spr")));
}
