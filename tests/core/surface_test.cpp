/*
 * Tests Surface, a drawing layer with a stored picture and a background colour behind it. Cls
 * restores the picture over the background, and Point reports kNoColour outside the layer. The
 * tests cover the colour packing helpers, resizing, stretched and mirrored picture painting,
 * lines, boxes and filled circles, and BMP save and load. They also check a deferred picture made
 * only on first pixel access, and an indexed layer converted to RGB32 on first use.
 */
#include "imaging/surface.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexory;

TEST(Colour, ValueAndQRgbRoundTrip)
{
    // rgbValue puts red in the low byte: (1,2,3) gives 0x030201. toQRgb reverses the order and
    // sets alpha to 0xFF, and fromQRgb ignores the alpha byte 0x12.
    EXPECT_EQ(rgbValue(1, 2, 3), 0x030201u);
    EXPECT_EQ(toQRgb(rgbValue(1, 2, 3)), 0xFF010203u);
    EXPECT_EQ(fromQRgb(0x12345678u), rgbValue(0x34, 0x56, 0x78));
}

TEST(Surface, ClsShowsStoredPictureOverBackground)
{
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(qRgb(10, 20, 30));
    // The picture starts as the layer and the background is red. Only drawing changes the layer,
    // not the stored picture.
    Surface s(pic, rgbValue(255, 0, 0));
    s.PSet(0, 0, rgbValue(1, 1, 1));
    // Widening from 2 to 3 keeps existing pixels and fills the new column with the background.
    s.setSize(3, 2);
    EXPECT_EQ(s.Point(0, 0), rgbValue(1, 1, 1)); // kept
    EXPECT_EQ(s.Point(2, 1), rgbValue(255, 0, 0)); // new area: background
    s.Cls();
    EXPECT_EQ(s.Point(0, 0), rgbValue(10, 20, 30));
    EXPECT_EQ(s.Point(2, 0), rgbValue(255, 0, 0));
    // x=3 is one past the last column of a 3-wide surface.
    EXPECT_EQ(s.Point(3, 0), Surface::kNoColour);
    EXPECT_EQ(s.Point(-1, 0), Surface::kNoColour);
}

TEST(Surface, PaintPictureStretchesNearestNeighbourAndClips)
{
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 0, 0));
    src.setPixel(1, 0, qRgb(0, 0, 255));
    Surface s(4, 2);
    // A 2x1 source stretched to 4x2 gives each source pixel a 2x2 block; nearest neighbour means
    // no blended colours.
    s.PaintPicture(src, 0, 0, 4, 2);
    const ColourValue red = rgbValue(255, 0, 0), blue = rgbValue(0, 0, 255);
    const ColourValue expected[2][4] = {{red, red, blue, blue}, {red, red, blue, blue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(s.Point(x, y), expected[y][x]) << x << "," << y;

    Surface m(2, 1);
    // A negative width starting at x=2 draws right to left, so source pixel 0 lands in column 1
    // and pixel 1 in column 0.
    m.PaintPicture(src, 2, 0, -2, 1); // mirrored
    EXPECT_EQ(m.Point(0, 0), blue);
    EXPECT_EQ(m.Point(1, 0), red);

    Surface c(2, 2);
    // Without a size the source keeps its 2x1 size. At (1,1) its second pixel would fall at x=2,
    // outside the surface, and is clipped.
    c.PaintPicture(src, 1, 1); // only the first source pixel lands
    EXPECT_EQ(c.Point(1, 1), red);
    // Pixels a new surface never drew on hold colour 0.
    EXPECT_EQ(c.Point(0, 0), 0u);
}

TEST(Surface, LinesBoxesAndCircles)
{
    Surface s(5, 5);
    s.Line(0, 0, 4, 4, rgbValue(9, 9, 9));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.Point(i, i), rgbValue(9, 9, 9));
    s.Cls();
    // Box draws only the outline, so the centre stays 0.
    s.Line(1, 1, 3, 3, rgbValue(7, 0, 0), Surface::LineKind::Box);
    EXPECT_EQ(s.Point(1, 1), rgbValue(7, 0, 0));
    EXPECT_EQ(s.Point(3, 3), rgbValue(7, 0, 0));
    EXPECT_EQ(s.Point(2, 2), 0u);
    // Corners given in reverse order still fill the same 1..3 square; (4,4) lies outside it.
    s.Line(3, 3, 1, 1, rgbValue(7, 0, 0), Surface::LineKind::FilledBox);
    EXPECT_EQ(s.Point(2, 2), rgbValue(7, 0, 0));
    EXPECT_EQ(s.Point(4, 4), 0u);
    s.Cls();
    // With a solid fill style the inside takes fillColor while the rim takes the colour passed to
    // Circle. The corner (0,0) lies outside the radius-2 circle and stays 0.
    s.fillStyle = Surface::kFillSolid;
    s.fillColor = rgbValue(0, 5, 0);
    s.Circle(2, 2, 2, rgbValue(0, 0, 8));
    EXPECT_EQ(s.Point(2, 2), rgbValue(0, 5, 0));
    EXPECT_EQ(s.Point(2, 0), rgbValue(0, 0, 8));
    EXPECT_EQ(s.Point(0, 0), 0u);
}

TEST(Surface, SaveWritesBmpThatLoadsBack)
{
    QTemporaryDir dir;
    Surface s(3, 2, rgbValue(1, 2, 3));
    s.PSet(2, 1, rgbValue(200, 100, 50));
    const QString path = dir.filePath("a.bmp");
    QString error;
    ASSERT_TRUE(s.save(path, &error)) << error.toStdString();
    Surface t;
    ASSERT_TRUE(t.load(path, &error));
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.Point(2, 1), rgbValue(200, 100, 50));
    EXPECT_EQ(t.Point(0, 0), rgbValue(1, 2, 3));
    // A failed load reports through the error string, and the message names the missing file.
    EXPECT_FALSE(t.load(dir.filePath("missing.bmp"), &error));
    EXPECT_TRUE(error.contains("missing.bmp"));
    // Saving into a folder that does not exist fails rather than creating it.
    EXPECT_FALSE(s.save(dir.filePath("no/such/folder/a.bmp"), &error));
}

// A deferred stored picture is made once, and only by what needs its pixels;
// until then the surface behaves as if it had been set with setPicture.
TEST(Surface, DeferredPictureIsMadeOnceWhenItsPixelsAreNeeded)
{
    int made = 0;
    // Each surface gets a generator that counts its calls in made. The size announced is always
    // 3x2, while made_size sets what the generator really returns.
    const auto deferred = [&made](QSize made_size) {
        Surface s(1, 1, rgbValue(255, 0, 0));
        s.setDeferredPicture(QSize(3, 2), [&made, made_size] {
            ++made;
            QImage pic(made_size, QImage::Format_RGB32);
            pic.fill(qRgb(10, 20, 30));
            return pic;
        });
        return s;
    };

    Surface s = deferred(QSize(3, 2));
    EXPECT_EQ(s.size(), QSize(3, 2));
    // Replacing the layer and then calling Cls shows the picture again without making it yet.
    s.setImage(QImage(3, 2, QImage::Format_RGB32)); // a loaded frame replaces the layer
    s.Cls();                                        // back to the picture, still unmade
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(s.pictureDeferred());
    // Reading a pixel is what forces the picture to be made.
    EXPECT_EQ(s.Point(2, 1), rgbValue(10, 20, 30));
    EXPECT_EQ(made, 1);
    s.PSet(0, 0, rgbValue(1, 1, 1));
    s.Cls();
    // A second Cls reuses the made picture, so the count stays at 1.
    EXPECT_EQ(s.Point(0, 0), rgbValue(10, 20, 30));
    EXPECT_EQ(made, 1);

    Surface replaced = deferred(QSize(3, 2));
    QImage other(2, 2, QImage::Format_RGB32);
    other.fill(qRgb(5, 5, 5));
    // setPicture discards the generator unrun. The 3x2 layer's column 2 lies beyond the 2x2
    // picture and shows the red background.
    replaced.setPicture(other);
    EXPECT_EQ(replaced.Point(0, 0), rgbValue(5, 5, 5));
    EXPECT_EQ(replaced.Point(2, 0), rgbValue(255, 0, 0)); // the layer keeps its size
    EXPECT_EQ(made, 1);

    // A picture smaller than announced lies over the background colour.
    Surface small = deferred(QSize(2, 2));
    // Image() reports the announced 3x2 and forces the 2x2 picture to be made, so column 2 shows
    // the background.
    EXPECT_EQ(small.Image().size(), QSize(3, 2));
    EXPECT_EQ(small.Point(1, 1), rgbValue(10, 20, 30));
    EXPECT_EQ(small.Point(2, 1), rgbValue(255, 0, 0));
    EXPECT_EQ(made, 2);
}

TEST(Surface, LayerHeldAsIndexesIsConvertedOnFirstUse)
{
    // The layer is a 3x2 indexed image whose pixels all use table entry 1 except (0,0). The stored
    // picture is a smaller 2x1 black image over a white background.
    const auto held = [] {
        QImage indexed(3, 2, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(10, 0, 0), qRgb(0, 20, 0)});
        indexed.fill(1);
        indexed.scanLine(0)[0] = 0;
        Surface s(1, 1, rgbValue(255, 255, 255));
        QImage picture(2, 1, QImage::Format_RGB32); // smaller than the layer
        picture.fill(qRgb(0, 0, 0));
        s.setPicture(picture);
        s.setImageKeepingFormat(indexed);
        return s;
    };

    Surface s = held();
    EXPECT_EQ(s.size(), QSize(3, 2));
    // The layer stays indexed until something reads a pixel.
    EXPECT_EQ(s.ImageAsHeld().format(), QImage::Format_Indexed8);
    EXPECT_EQ(s.Point(0, 0), rgbValue(10, 0, 0));
    EXPECT_EQ(s.Point(2, 1), rgbValue(0, 20, 0));
    EXPECT_EQ(s.ImageAsHeld().format(), QImage::Format_RGB32); // converted once, then as any layer
    EXPECT_EQ(s.Image().format(), QImage::Format_RGB32);

    // Drawing, clearing and replacing work on the held layer as on any.
    Surface drawn = held();
    drawn.PSet(1, 0, rgbValue(1, 2, 3));
    EXPECT_EQ(drawn.Point(1, 0), rgbValue(1, 2, 3));
    EXPECT_EQ(drawn.Point(0, 0), rgbValue(10, 0, 0));

    Surface cleared = held();
    cleared.Cls(); // the stored picture over the background
    // Cls covers the layer with the 2x1 black picture; (2,1) lies outside it and shows the white
    // background.
    EXPECT_EQ(cleared.Point(1, 0), rgbValue(0, 0, 0));
    EXPECT_EQ(cleared.Point(2, 1), rgbValue(255, 255, 255));

    Surface resized = held();
    resized.setSize(4, 2);
    // Resizing keeps the converted pixels, and the new column 3 takes the background.
    EXPECT_EQ(resized.Point(2, 1), rgbValue(0, 20, 0));
    EXPECT_EQ(resized.Point(3, 1), rgbValue(255, 255, 255));

    Surface replaced = held();
    QImage other(1, 1, QImage::Format_RGB32);
    other.fill(qRgb(7, 7, 7));
    // setImage replaces the indexed layer outright, size included.
    replaced.setImage(other);
    EXPECT_EQ(replaced.size(), QSize(1, 1));
    EXPECT_EQ(replaced.Point(0, 0), rgbValue(7, 7, 7));
}
