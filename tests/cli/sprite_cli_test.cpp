/*
 * Exercises the encode, info and decode commands on Half-Life sprite files. A 7 by 5 picture is
 * encoded under several options, the JSON from info is checked field by field, and the palette is
 * read back with read_sprite. Decoding back to BMP or PNG must then give the same picture. A
 * grouped sprite built in memory with serialize_sprite checks the JSON of group frames and
 * decoding a chosen frame. A last table checks exit code 2 for usage faults, code 1 for files that
 * fail, the messages, and that failing commands leave no output.
 */
#include "sprite/hlspr.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// A 7 by 5 picture of six colours, black and magenta among them.
QImage samplePicture()
{
    // The index (x + 2 * y) % 6 walks through the colours: row 0 reads 0,1,2,3,4,5,0 and row 1
    // starts at 2, so all six colours appear in the picture.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 255), qRgb(12, 34, 56), qRgb(255, 255, 255),
                            qRgb(200, 10, 10), qRgb(1, 1, 1)};
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.setPixel(x, y, colours[(x + 2 * y) % 6]);
    return img;
}

class SpriteCli : public ::testing::Test {
protected:
    // path joins a file name onto the fixture's temporary directory, which is new for each test.
    QString path(const char *name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SpriteCli, EncodeInfoDecodeRoundTrip)
{
    const QImage picture = samplePicture();
    ASSERT_TRUE(picture.save(path("in.png")));

    struct Case { QStringList options; int format; float radius; int type; QRgb entry255; };
    // The cases expect the default format ADDITIVE to leave palette entry 255 black. With
    // alphatest, entry 255 holds the transparent colour: magenta when none is given, or the
    // --transparent colour. Without options the radius is 181 and the type is 2.
    const Case cases[] = {
        {{}, ADDITIVE, 181.0f, 2, qRgb(0, 0, 0)},
        {{"--texture", "alphatest"}, ALPHATEST, 181.0f, 2, qRgb(255, 0, 255)},
        {{"--texture", "alphatest", "--transparent", "12,34,56", "--radius", "22.5", "--type", "4"},
         ALPHATEST, 22.5f, 4, qRgb(12, 34, 56)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliRun enc = runCli(QStringList{"encode", path("in.png"), path("out.spr")} + c.options);
        ASSERT_EQ(enc.code, 0) << enc.err.toStdString();
        // The 7 * 5 = 35 bytes are one palette index per pixel. 810 is the 40-byte header plus a
        // 2-byte colour count and 256 * 3 palette bytes, and 20 is the single frame's header.
        EXPECT_EQ(QFile(path("out.spr")).size(), 810 + 20 + 7 * 5);

        const CliRun info = runCli({"info", path("out.spr")});
        ASSERT_EQ(info.code, 0) << info.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(info.out.toUtf8()).object();
        EXPECT_EQ(o["ident"].toString(), "IDSP");
        EXPECT_EQ(o["version"].toInt(), 2);
        EXPECT_EQ(o["type"].toInt(), c.type);
        EXPECT_EQ(o["texture_format"].toInt(), c.format);
        // The radius is compared exactly; 181 and 22.5 are exact in float, so the double read from
        // the JSON equals the float.
        EXPECT_EQ(o["bounding_radius"].toDouble(), c.radius);
        EXPECT_EQ(o["width"].toInt(), 7);
        EXPECT_EQ(o["height"].toInt(), 5);
        EXPECT_EQ(o["palette_count"].toInt(), 256);
        const QJsonArray frames = o["frames"].toArray();
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].toObject(),
                  (QJsonObject{{"type", 0}, {"origin_x", -4}, {"origin_y", 2}, {"width", 7}, {"height", 5}}));

        Sprite s;
        ASSERT_TRUE(read_sprite(s, path("out.spr"), nullptr));
        const SpriteColour last = s.palette.entries[255];
        EXPECT_EQ(qRgb(last.r, last.g, last.b), c.entry255);

        // The upper-case "BACK.BMP" is accepted too, so the extension is matched regardless of
        // case.
        for (const char *out : {"back.bmp", "back.png", "BACK.BMP"}) {
            const CliRun dec = runCli({"decode", path("out.spr"), path(out)});
            ASSERT_EQ(dec.code, 0) << dec.err.toStdString();
            EXPECT_EQ(QImage(path(out)).convertToFormat(QImage::Format_RGB32), picture) << out;
        }
        QFile bmp(path("back.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        // Byte 28 of a BMP file is the bits-per-pixel field (a 14-byte file header plus 14 bytes
        // into the info header), so the value 24 means decode writes 24-bit BMPs with no alpha.
        EXPECT_EQ(bmp.read(30).at(28), char(24)); // bits per pixel
    }
}

TEST_F(SpriteCli, InfoAndDecodeOfAGroupFile)
{
    Sprite s;
    s.header.width = 2;
    s.header.height = 1;
    s.header.beam_length = 2.5f;
    s.header.sync_type = 0;
    s.palette.entries[5] = {10, 20, 30};
    SpriteFrame group;
    group.type = SPR_GROUP;
    group.intervals = {0.1f, 0.25f};
    // Each picture is given as origin x, origin y, width, height and its index bytes, in the same
    // order as the JSON fields below; every pixel uses index 5, except the second byte of the
    // first picture, which is index 0.
    group.pictures = {{-1, 0, 2, 1, QByteArray("\x05\x00", 2)}, {0, 1, 1, 1, QByteArray("\x05")}};
    SpriteFrame single;
    single.pictures = {{3, 4, 1, 1, QByteArray("\x05")}};
    s.frames = {group, single};
    QFile f(path("group.spr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes appended after the serialized sprite must not stop info or decode from reading the
    // file.
    f.write(serialize_sprite(s) + "trailing");
    f.close();

    const CliRun info = runCli({"info", path("group.spr")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(o["num_frames"].toInt(), 2);
    EXPECT_EQ(o["beam_length"].toDouble(), 2.5);
    // sync_type is compared as a JSON value, so it must be written as the integer 0.
    EXPECT_EQ(o["sync_type"], QJsonValue(0));
    const QJsonArray frames = o["frames"].toArray();
    ASSERT_EQ(frames.size(), 2);
    const QJsonObject expectedGroup{
        {"type", 1},
        {"count", 2},
        {"intervals", QJsonArray{0.1, 0.25}},
        {"pictures", QJsonArray{QJsonObject{{"origin_x", -1}, {"origin_y", 0}, {"width", 2}, {"height", 1}},
                                QJsonObject{{"origin_x", 0}, {"origin_y", 1}, {"width", 1}, {"height", 1}}}},
    };
    EXPECT_EQ(frames[0].toObject(), expectedGroup);
    EXPECT_EQ(frames[1].toObject(),
              (QJsonObject{{"type", 0}, {"origin_x", 3}, {"origin_y", 4}, {"width", 1}, {"height", 1}}));

    const CliRun dec = runCli({"decode", path("group.spr"), path("f1.png"), "--frame", "1"});
    ASSERT_EQ(dec.code, 0) << dec.err.toStdString();
    const QImage f1(path("f1.png"));
    EXPECT_EQ(f1.size(), QSize(2, 1));
    // Palette entry 5 was set to (10, 20, 30); entry 0 was left unset and comes out black.
    EXPECT_EQ(f1.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(f1.pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(SpriteCli, ExitCodes)
{
    ASSERT_TRUE(samplePicture().save(path("in.png")));
    ASSERT_EQ(runCli({"encode", path("in.png"), path("ok.spr")}).code, 0);
    QFile bad(path("bad.spr"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BMxx not a sprite at all");
    bad.close();

    struct Case { QStringList args; int code; QString errorHas; };
    // Usage faults, such as a missing argument, an extra argument, an unknown option, an
    // unsupported extension or a bad option value, exit 2 and name the option at fault. Files that
    // cannot be read or written exit 1 and name their path. The --frame value must be a whole
    // number of zero or more, and a frame past the last one fails with 1.
    const Case cases[] = {
        {{"info"}, 2, "usage"},
        {{"info", path("ok.spr"), "extra"}, 2, "usage"},
        {{"info", "--bogus", path("ok.spr")}, 2, "--bogus"},
        {{"decode", path("ok.spr"), path("out.gif")}, 2, ".bmp"},
        {{"decode", path("ok.spr"), path("out.png"), "--frame", "x"}, 2, "--frame"},
        {{"decode", path("ok.spr"), path("out.png"), "--frame", "-1"}, 2, "--frame"},
        {{"encode", path("in.png")}, 2, "usage"},
        {{"encode", path("in.png"), path("o.spr"), "--texture", "normal"}, 2, "--texture"},
        {{"encode", path("in.png"), path("o.spr"), "--transparent", "1,2"}, 2, "--transparent"},
        {{"encode", path("in.png"), path("o.spr"), "--transparent", "1,2,256"}, 2, "--transparent"},
        {{"encode", path("in.png"), path("o.spr"), "--type", "5"}, 2, "--type"},
        {{"encode", path("in.png"), path("o.spr"), "--radius", "wide"}, 2, "--radius"},
        {{"info", path("bad.spr")}, 1, "Not A Half-Life Sprite " + path("bad.spr")},
        {{"info", path("missing.spr")}, 1, path("missing.spr")},
        {{"decode", path("bad.spr"), path("out.png")}, 1, "Not A Half-Life Sprite " + path("bad.spr")},
        {{"decode", path("ok.spr"), path("out.png"), "--frame", "1"}, 1, "frame 1"},
        {{"decode", path("ok.spr"), path("no/dir/out.png")}, 1, path("no/dir/out.png")},
        {{"encode", path("bad.spr"), path("o.spr")}, 1, path("bad.spr")},
        {{"encode", path("in.png"), path("no/dir/o.spr")}, 1, path("no/dir/o.spr")},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.errorHas)) << r.err.toStdString();
    }
    // After every case, neither o.spr nor out.png exists, so no failing command leaves a partial
    // output.
    EXPECT_FALSE(QFile::exists(path("o.spr")));
    EXPECT_FALSE(QFile::exists(path("out.png")));
    // --help counts as success and prints the option list on stdout.
    const CliRun help = runCli({"encode", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--transparent"));
}
