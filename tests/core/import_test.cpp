/*
 * Tests of importing a picture file into one HUD frame or a whole sheet through PictureImport.
 * setViewSize fixes the size of the result view. analyse reads the file, stretches it to the view,
 * and fills in the size and colour texts, their verdicts, and the resize and dither states.
 * import_frame or import_pattern then writes the view into the model, reducing colours where
 * needed, while setTarget and setSeeThrough decide how transparent pixels become a sheet's
 * see-through colour. Two tests call /usr/bin/convert to produce GIF and TGA files.
 */
#include "hud/catalogue.h"
#include "hud/export.h"
#include "hud/hud_io.h"
#include "hud/import.h"
#include "sprite/hlspr.h"
#include "support/pictures.h"
#include "writers/save_tga.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Builds an opaque RGB32 picture of w x h by asking `colour` for every pixel.
QImage picture(int w, int h, const std::function<QRgb(int, int)> &colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, colour(x, y));
    return img;
}

// 1024 distinct colours on 32 x 32.
QRgb gradient(int x, int y) { return qRgb((x * 8) & 0xFF, (y * 8) & 0xFF, ((x + y) * 4) & 0xFF); }
// 64 colours, different for neighbouring cells.
QRgb fewColours(int x, int y) { return qRgb((x % 8) * 32, (y % 8) * 32, 40); }

// The part of a surface's layer at (x, y, w, h).
QImage part(const Surface &s, int x, int y, int w, int h) { return s.Image().copy(x, y, w, h); }

class Import : public ::testing::Test {
protected:
    // Saves with Qt's image writer in the given format, BMP by default. The format comes from the
    // argument, not the file name, so a PNG can be saved under a .bmp name.
    QString save(const char *name, const QImage &img, const char *format = "BMP")
    {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // Writes raw bytes, for files Qt would not write itself, such as damaged or altered pictures.
    QString saveBytes(const char *name, const QByteArray &bytes)
    {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Looks an item up by group and name. A missing item fails the test, but its negative index is
    // still returned.
    int item(int group, const char *name) const
    {
        const int index = m_hud.find_item(group, QString::fromLatin1(name));
        EXPECT_GE(index, 0) << name;
        return index;
    }
    // An import window opened on a frame: the view at the frame's size.
    void openOnItem(PictureImport &imp, int index) const
    {
        imp.setViewSize(m_hud.items[index].width, m_hud.items[index].height);
    }

    QTemporaryDir m_dir;
    HudModel m_hud;
};

} // namespace

TEST(ImportCaptions, StatesAsShown)
{
    struct Row { ImportState state; const char *resize, *dither; };
    // Each state has its own resize and dither caption; only Done ends with a full stop.
    const Row rows[] = {
        {ImportState::Unknown, "-> Resize = ?", "-> Dither = ?"},
        {ImportState::Yes, "-> Resize = Yes", "-> Dither = Yes"},
        {ImportState::No, "-> Resize = No", "-> Dither = No"},
        {ImportState::Done, "-> Resize = Done.", "-> Dither = Done."},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(resize_caption(r.state), QString::fromLatin1(r.resize));
        EXPECT_EQ(dither_caption(r.state), QString::fromLatin1(r.dither));
    }
    // The verdict colours are a green of 192 and pure red.
    EXPECT_EQ(kVerdictGreen, rgbValue(0, 192, 0));
    EXPECT_EQ(kVerdictRed, rgbValue(255, 0, 0));
}

TEST_F(Import, ExactSizeFewColoursIsCopiedPixelForPixel)
{
    const int index = item(10, "Player"); // iplayer.spr, 32 x 32 at (0, 0)
    const HudItem &it = m_hud.items[index];
    // 64 colours at 32 x 32, which is the frame's own size and within 256 colours, so nothing
    // needs changing.
    const QImage img = picture(32, 32, fewColours);
    PictureImport imp;
    openOnItem(imp, index);
    ASSERT_TRUE(imp.analyse(save("few.bmp", img), false));

    const PictureAnalysis &a = imp.analysis();
    EXPECT_EQ(a.size_text, "32 x 32");
    EXPECT_EQ(a.size_verdict.text, "( Size Ok )");
    EXPECT_EQ(a.size_verdict.colour, kVerdictGreen);
    EXPECT_EQ(a.colour_text, "256 color");
    EXPECT_EQ(a.colour_verdict.text, "( Palette Ok )");
    EXPECT_EQ(a.colour_verdict.colour, kVerdictGreen);
    // Nothing needs resizing or dithering. After the import both states stay No rather than
    // becoming Done, since no work was done.
    EXPECT_EQ(a.resize, ImportState::No);
    EXPECT_EQ(a.dither, ImportState::No);

    HudModel untouched;
    ASSERT_TRUE(imp.import_frame(m_hud, index));
    EXPECT_EQ(part(m_hud.patterns[it.slot], it.x, it.y, 32, 32), img);
    EXPECT_EQ(imp.analysis().resize, ImportState::No);
    EXPECT_EQ(imp.analysis().dither, ImportState::No);
    // Every slot except the item's own must match a fresh model.
    for (int s = 0; s < kSlotCount; ++s) {
        if (s == it.slot)
            continue;
        EXPECT_EQ(m_hud.patterns[s].Image(), untouched.patterns[s].Image()) << s;
    }
}

TEST_F(Import, TooManyColoursReducesTheWholePatternTo256)
{
    const int index = item(10, "Player");
    const HudItem &it = m_hud.items[index];
    PictureImport imp;
    openOnItem(imp, index);
    // 1024 colours exceed the 256 a sheet can hold, so dithering is planned.
    ASSERT_TRUE(imp.analyse(save("many.bmp", picture(32, 32, gradient)), false));
    EXPECT_EQ(imp.analysis().colour_text, "24 bit color");
    EXPECT_EQ(imp.analysis().colour_verdict.text, "( Wrong Palette )");
    EXPECT_EQ(imp.analysis().colour_verdict.colour, kVerdictRed);
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    ASSERT_TRUE(imp.import_frame(m_hud, index));
    EXPECT_EQ(imp.analysis().dither, ImportState::Done);
    // The colour count covers the whole slot, not only the imported frame.
    EXPECT_LE(colourCount(m_hud.patterns[it.slot].Image()), 256);
    EXPECT_GT(colourCount(m_hud.patterns[it.slot].Image()), 16); // reduced, not flattened
    // The view shows what was written.
    EXPECT_EQ(imp.resultView().Image(), part(m_hud.patterns[it.slot], it.x, it.y, it.width, it.height));
}

TEST_F(Import, PatternWithTooManyColoursLeavesOtherSlotsAlone)
{
    const int slot = slot_of_file(QStringLiteral("radar640.spr"));
    ASSERT_GE(slot, 0);
    PictureImport imp;
    // The view takes the slot's full size, so the 128 x 128 picture needs no resizing and only its
    // colours must be reduced.
    imp.setViewSize(m_hud.patterns[slot].Width(), m_hud.patterns[slot].Height());
    ASSERT_TRUE(imp.analyse(save("radar.bmp", picture(128, 128, gradient)), false));
    EXPECT_EQ(imp.analysis().size_verdict.text, "( Size Ok )");
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    HudModel untouched;
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    EXPECT_LE(colourCount(m_hud.patterns[slot].Image()), 256);
    // After the import the slot equals the view, showing that the reduced picture is what was
    // written.
    EXPECT_EQ(m_hud.patterns[slot].Image(), imp.resultView().Image());
    for (int s = 0; s < kSlotCount; ++s) {
        if (s == slot)
            continue;
        EXPECT_EQ(m_hud.patterns[s].Image(), untouched.patterns[s].Image()) << s;
    }
}

// An alphatest sheet's see-through colour survives the reduction of an
// import exactly, in thin lines too, and no opaque colour turns into it:
// built, exactly the line pixels take palette entry 255.
TEST_F(Import, ReductionKeepsTheSeeThroughColourOfAnAlphatestSheet)
{
    const int slot = slot_of_file(QStringLiteral("ch_sniper.spr"));
    ASSERT_GE(slot, 0);
    // slot_transparent_item finds the item whose see-through colour this sheet uses.
    const int owner = slot_transparent_item(m_hud, slot);
    ASSERT_GE(owner, 0);
    const QRgb seeThrough = qRgb(0, 216, 255); // as a loaded sheet may have it
    m_hud.items[owner].transparent_red = 0;
    m_hud.items[owner].transparent_green = 216;
    m_hud.items[owner].transparent_blue = 255;
    // A column at x 128 and a row at y 100 in the see-through colour, a row just below in a colour
    // one step away, and a background with far more than 256 colours.
    const QImage lines = picture(256, 256, [&](int x, int y) {
        if (x == 128 || y == 100)
            return seeThrough;
        if (y == 101)
            return qRgb(0, 216, 254); // one unit away, opaque
        return qRgb(x, y, (x * y) & 0xFF);
    });
    for (ReductionMethod method : {ReductionMethod::Best, ReductionMethod::Fast}) {
        // Each method starts from a copy of the model, so the first run cannot affect the second.
        HudModel hud = m_hud;
        PictureImport imp;
        ReductionOptions options;
        options.method = method;
        imp.setReduction(options);
        imp.setViewSize(256, 256);
        ASSERT_TRUE(imp.analyse(save("lines.bmp", lines), false));
        ASSERT_EQ(imp.analysis().dither, ImportState::Yes);
        ASSERT_TRUE(imp.import_pattern(hud, slot));

        const QImage result = hud.patterns[slot].Image();
        int wrong = 0;
        // Counts each pixel where being see-through and being on a line disagree. A lost line
        // pixel and an opaque pixel turned see-through each add one.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += (rgbOnly(result.pixel(x, y)) == rgbOnly(seeThrough)) != (x == 128 || y == 100) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << reductionMethodName(method).toStdString();

        Sprite sprite;
        // Encoded as alphatest with the same see-through colour, entry 255 must be used by exactly
        // the line pixels. That is 256 in the column plus 256 in the row, less the one pixel they
        // share, so 511.
        encode_picture(sprite, result, 181.0f, VP_PARALLEL, ALPHATEST, 0, 216, 255);
        const QByteArray &indexes = sprite.frames.at(0).pictures.at(0).pixels;
        EXPECT_EQ(indexes.count(char(255)), 256 + 255) << reductionMethodName(method).toStdString();
    }
}

TEST_F(Import, HudPatternAcceptsGreysRedGreenAndGreysTheRest)
{
    const int index = item(0, "Usp"); // 640hud1.spr, 170 x 45 at (0, 90)
    const HudItem &it = m_hud.items[index];
    // Usp's frame lies in a 640hud sheet, and the true passed to analyse applies that sheet kind's
    // colour rule.
    ASSERT_TRUE(is_640hud(it.pattern_file));
    // Greys everywhere, plus one pure red and one pure green pixel: the colours the test expects a
    // 640hud sheet to accept.
    auto allowed = [](int x, int y) {
        if (x == 3 && y == 4)
            return qRgb(255, 0, 0);
        if (x == 5 && y == 6)
            return qRgb(0, 255, 0);
        return qRgb(x, x, x);
    };
    PictureImport imp;
    openOnItem(imp, index);
    ASSERT_TRUE(imp.analyse(save("grey.bmp", picture(170, 45, allowed)), true));
    EXPECT_EQ(imp.analysis().colour_text, "greyscale + PR + PG");
    EXPECT_EQ(imp.analysis().colour_verdict.text, "( Palette Ok )");
    EXPECT_EQ(imp.analysis().dither, ImportState::No);

    // A single blue pixel makes the analysis call the picture colour and plan a dither.
    auto withBlue = [&](int x, int y) { return x == 7 && y == 8 ? qRgb(0, 0, 255) : allowed(x, y); };
    ASSERT_TRUE(imp.analyse(save("blue.bmp", picture(170, 45, withBlue)), true));
    EXPECT_EQ(imp.analysis().colour_text, "color");
    EXPECT_EQ(imp.analysis().colour_verdict.text, "( Wrong Palette )");
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    ASSERT_TRUE(imp.import_frame(m_hud, index));
    const Surface &slot = m_hud.patterns[it.slot];
    // On import the blue pixel becomes grey 18, while pure red, pure green and the greys keep
    // their values; dither then reads Done.
    EXPECT_EQ(slot.Point(it.x + 7, it.y + 8), rgbValue(18, 18, 18));
    EXPECT_EQ(slot.Point(it.x + 3, it.y + 4), rgbValue(255, 0, 0));
    EXPECT_EQ(slot.Point(it.x + 5, it.y + 6), rgbValue(0, 255, 0));
    EXPECT_EQ(slot.Point(it.x + 100, it.y + 10), rgbValue(100, 100, 100));
    EXPECT_EQ(imp.analysis().dither, ImportState::Done);
}

TEST_F(Import, OtherSizesAreStretchedToTheFrame)
{
    const int index = item(10, "Player"); // 32 x 32
    const HudItem &it = m_hud.items[index];
    struct Row {
        const char *name;
        int w, h;
        std::function<QRgb(int, int)> source;   // the file's pixels
        std::function<QRgb(int, int)> expected; // the frame's pixels after "Import"
    };
    // "larger" keeps the pixel at (2x, 2y), and "smaller" repeats each source pixel as a 2 x 2
    // block. For "one wider", x * 33 / 32 equals x for every x below 32, so the first 32 columns
    // are kept and the last is dropped.
    const Row rows[] = {
        {"larger", 64, 64, [](int x, int y) { return fewColours(x / 2, y / 2); }, fewColours},
        {"smaller", 16, 16, fewColours, [](int x, int y) { return fewColours(x / 2, y / 2); }},
        {"one wider", 33, 32, fewColours, [](int x, int y) { return fewColours(x * 33 / 32, y); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        HudModel hud;
        PictureImport imp;
        openOnItem(imp, index);
        ASSERT_TRUE(imp.analyse(save("stretch.bmp", picture(r.w, r.h, r.source)), false));
        // The size text gives the file's own size, not the view's.
        EXPECT_EQ(imp.analysis().size_text, QStringLiteral("%1 x %2").arg(r.w).arg(r.h));
        EXPECT_EQ(imp.analysis().size_verdict.text, "( Wrong Size )");
        EXPECT_EQ(imp.analysis().size_verdict.colour, kVerdictRed);
        EXPECT_EQ(imp.analysis().resize, ImportState::Yes);
        // The Result view shows the stretched picture before "Import".
        EXPECT_EQ(imp.resultView().Image(), picture(32, 32, r.expected));
        ASSERT_TRUE(imp.import_frame(hud, index));
        // After the import resize reads Done, and the frame holds the stretched picture.
        EXPECT_EQ(imp.analysis().resize, ImportState::Done);
        EXPECT_EQ(part(hud.patterns[it.slot], it.x, it.y, 32, 32), picture(32, 32, r.expected));
    }
}

TEST_F(Import, TheColoursOfTheStretchedViewAreExamined)
{
    const int index = item(10, "Player"); // 32 x 32
    // Stretched to half its size the picture keeps only its even pixels,
    // 64 colours; its top-left corner holds hundreds.
    auto img = picture(64, 64, [](int x, int y) {
        return x % 2 == 0 && y % 2 == 0 ? fewColours(x / 2, y / 2) : gradient(x, y);
    });
    PictureImport imp;
    openOnItem(imp, index);
    ASSERT_TRUE(imp.analyse(save("big.bmp", img), false));
    // The colour count is taken from the stretched view: its 64 colours fit in 256, although the
    // file holds hundreds.
    EXPECT_EQ(imp.resultView().Image(), picture(32, 32, fewColours));
    EXPECT_EQ(imp.analysis().colour_text, "256 color");
    EXPECT_EQ(imp.analysis().dither, ImportState::No);
}

TEST_F(Import, SizeComesFromThePictureInEveryFormat)
{
    const QImage img = picture(32, 32, fewColours);
    QByteArray topDown;
    {
        const QString path = save("plain.bmp", img);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        topDown = f.readAll();
        // Byte 22 is the height field of the BMP info header, and a negative height marks rows
        // stored top row first.
        qToLittleEndian<qint32>(-32, topDown.data() + 22); // rows from the top: the header check refuses it
    }
    const QString png = save("a.png", img, "PNG");
    const QString gif = QDir(m_dir.path()).filePath("a.gif"), tga = QDir(m_dir.path()).filePath("a.tga");
    // convert must exist at that path and succeed, otherwise the test stops.
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {png, gif}), 0);
    ASSERT_TRUE(SaveTGA().SaveTGAinFile(tga, img, true));
    // The top-down file keeps the bottom-up rows: it shows the picture upside down.
    struct Row { const char *name; QString path; bool exact; bool upsideDown = false; };
    // exact marks lossless files whose colours can be compared, while the JPG row checks only the
    // size. The PNG saved as .bmp shows that the format is found from the content, not the name.
    const Row rows[] = {
        {"png", png, true},
        {"bmp", save("a.bmp", img), true},
        {"gif", gif, true},
        {"tga", tga, true},
        {"jpg", save("a.jpg", img, "JPG"), false},
        {"png named .bmp", save("png.bmp", img, "PNG"), true},
        {"top-down bmp", saveBytes("topdown.bmp", topDown), true, true},
    };
    const int index = item(10, "Player");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each file goes into a fitting 32 x 32 view and into a 40 x 20 view that needs
        // stretching. The size text gives the file's 32 x 32 either way.
        for (const QSize view : {QSize(32, 32), QSize(40, 20)}) {
            PictureImport imp;
            imp.setViewSize(view.width(), view.height());
            QString error;
            ASSERT_TRUE(imp.analyse(r.path, false, noProgress(), &error)) << error.toStdString();
            EXPECT_EQ(imp.analysis().size_text, "32 x 32");
            const bool fits = view == QSize(32, 32);
            EXPECT_EQ(imp.analysis().size_verdict.text, fits ? "( Size Ok )" : "( Wrong Size )");
            EXPECT_EQ(imp.analysis().resize, fits ? ImportState::No : ImportState::Yes);
            if (!r.exact)
                continue;
            EXPECT_EQ(imp.analysis().colour_text, "256 color");
            HudModel hud;
            ASSERT_TRUE(imp.import_frame(hud, index));
            const QImage result = imp.resultView().Image();
            // Only the fitting view can be compared pixel for pixel with the source.
            if (fits) {
                EXPECT_EQ(result, r.upsideDown ? img.mirrored() : img) << "every colour arrives exactly";
            }
            // The result and the source are painted side by side on a background of an existing
            // colour. Blended neighbours would add new colours and raise the count above the
            // source's own.
            QImage both(result.width() + img.width(), 32, QImage::Format_RGB32);
            both.fill(img.pixel(0, 0));
            QPainter(&both).drawImage(0, 0, result);
            QPainter(&both).drawImage(result.width(), 0, img);
            EXPECT_EQ(colourCount(both), colourCount(img)) << "stretched, not blended";
        }
    }
}

TEST_F(Import, UnreadableFileChangesNothing)
{
    const int index = item(10, "Player");
    PictureImport imp;
    openOnItem(imp, index);
    const QString good = save("good.bmp", picture(32, 32, fewColours));
    ASSERT_TRUE(imp.analyse(good, false));
    const QImage viewBefore = imp.resultView().Image();

    // "BM" opens a BMP, so this file claims the format but carries no valid header.
    QByteArray bmpGarbage("BM");
    bmpGarbage.append(QByteArray(200, '\x7f'));
    const QString bad[] = {
        saveBytes("garbage.bmp", bmpGarbage),
        saveBytes("text.bmp", "hello, not a picture\n"),
        saveBytes("empty.bmp", QByteArray()),
        QDir(m_dir.path()).filePath(QStringLiteral("missing.bmp")),
    };
    // Each failed analysis names the path in its error. The chosen file, the analysis and the view
    // from the good file all stay as they were.
    for (const QString &path : bad) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(imp.analyse(path, false, noProgress(), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to read ") + path)) << error.toStdString();
        EXPECT_EQ(imp.chosenFile(), good);
        EXPECT_EQ(imp.analysis().size_verdict.text, "( Size Ok )");
        EXPECT_EQ(imp.analysis().resize, ImportState::No);
        EXPECT_EQ(imp.resultView().Image(), viewBefore);
    }
}

TEST_F(Import, FileGoneAfterTheAnalysisImportsWhatTheViewShows)
{
    const int index = item(10, "Player");
    const HudItem &it = m_hud.items[index];
    PictureImport imp;
    openOnItem(imp, index);
    const QString path = save("gone.bmp", picture(16, 16, fewColours));
    ASSERT_TRUE(imp.analyse(path, false));
    // Once the file is gone, the import can only use the view held in memory.
    ASSERT_TRUE(QFile::remove(path));

    const QImage shown = imp.resultView().Image();
    QString error;
    ASSERT_TRUE(imp.import_frame(m_hud, index, &error)) << error.toStdString();
    // The 16 x 16 picture was stretched to the 32 x 32 frame, so resize reads Done.
    EXPECT_EQ(part(m_hud.patterns[it.slot], it.x, it.y, 32, 32), shown);
    EXPECT_EQ(imp.analysis().resize, ImportState::Done);
}

TEST_F(Import, PatternImportStretchesAndRepeatsWithoutConverting)
{
    const int slot = slot_of_file(QStringLiteral("voiceicon.spr")); // 32 x 32
    PictureImport imp;
    imp.setViewSize(32, 32);

    // Without any analysis the bare black view is written.
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    EXPECT_EQ(colourCount(m_hud.patterns[slot].Image()), 1);
    EXPECT_EQ(m_hud.patterns[slot].Point(5, 5), rgbValue(0, 0, 0));

    // A smaller picture fills the whole pattern.
    ASSERT_TRUE(imp.analyse(save("small.bmp", picture(8, 8, fewColours)), false));
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    // 8 x 8 into 32 x 32: each source pixel covers a 4 x 4 block.
    EXPECT_EQ(m_hud.patterns[slot].Image(), picture(32, 32, [](int x, int y) { return fewColours(x / 4, y / 4); }));
    EXPECT_EQ(imp.analysis().resize, ImportState::Done);

    // Again without a new analysis: the view as it is, not read afresh.
    m_hud.patterns[slot].Cls();
    // Clearing the slot first shows that the written picture comes from the view.
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    EXPECT_EQ(m_hud.patterns[slot].Image(), imp.resultView().Image());
}

namespace {

// 32 x 32: the left half fully transparent green, the right half opaque
// orange, and on the top row two pixels just either side of half alpha.
QImage halfTransparent()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, x < 16 ? qRgba(10, 200, 30, 0) : qRgba(200, 100, 50, 255));
    img.setPixel(20, 0, qRgba(200, 100, 50, 127));
    img.setPixel(21, 0, qRgba(200, 100, 50, 128));
    return img;
}

} // namespace

TEST_F(Import, TransparencyFollowsTheSheetKind)
{
    const QImage img = halfTransparent();
    const QString png = save("alpha.png", img, "PNG");
    const QString gif = QDir(m_dir.path()).filePath("alpha.gif"), tga = QDir(m_dir.path()).filePath("alpha.tga");
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {png, gif}), 0);
    // The TGA is asked for with a top-left origin.
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {png, "-orient", "TopLeft", tga}), 0);
    // GIF knows only see-through or not: its half-alpha pixels are left out.
    struct Format { const char *name; QString path; bool halfAlpha; };
    // halfAlpha false skips the two pixels near half alpha, which GIF cannot keep.
    const Format formats[] = {{"png", png, true}, {"gif", gif, false}, {"tga", tga, true}};
    struct Kind { const char *item; int group; };
    const Kind kinds[] = {{"Player", 10}, {"Voice Icon", 10}}; // alphatest (255, 0, 255); additive
    for (const Format &f : formats) {
        for (const Kind &k : kinds) {
            SCOPED_TRACE(std::string(f.name) + " into " + k.item);
            const int index = item(k.group, k.item);
            const int slot = m_hud.items[index].slot;
            // import_target tells whether the slot is alphatest and gives its see-through colour.
            const ImportTarget target = import_target(m_hud, slot);
            PictureImport imp;
            imp.setTarget(target);
            openOnItem(imp, index);
            ASSERT_TRUE(imp.analyse(f.path, false));
            // Each of the three formats must be recognised as carrying alpha.
            EXPECT_TRUE(imp.pictureHasAlpha());
            const Surface &view = imp.resultView();
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    if (y == 0 && (x == 20 || x == 21) && !f.halfAlpha)
                        continue;
                    const QRgb c = img.pixel(x, y);
                    const int a = qAlpha(c);
                    ColourValue expected;
                    // For alphatest, alpha below 128 gives the see-through colour, so (20, 0) at
                    // 127 becomes see-through and (21, 0) at 128 keeps its colour. For additive,
                    // the colour is multiplied by alpha with rounding: red 200 at alpha 128 gives
                    // (200 * 128 + 127) / 255 = 100, and alpha 0 gives black.
                    if (target.alphatest)
                        expected = a < 128 ? target.see_through : fromQRgb(c);
                    else
                        expected = rgbValue((qRed(c) * a + 127) / 255, (qGreen(c) * a + 127) / 255,
                                            (qBlue(c) * a + 127) / 255);
                    ASSERT_EQ(view.Point(x, y), expected) << x << "," << y;
                }
            ASSERT_TRUE(imp.import_frame(m_hud, index));
            // The written slot equals the view that was checked.
            EXPECT_EQ(m_hud.patterns[slot].Image(), view.Image());
        }
    }
    EXPECT_EQ(import_target(m_hud, slot_of_file("iplayer.spr")).see_through, rgbValue(255, 0, 255));
    EXPECT_FALSE(import_target(m_hud, slot_of_file("voiceicon.spr")).alphatest);
}

TEST_F(Import, SeeThroughChoiceOnAlphatestSheets)
{
    // Opaque picture: blue background, a white square; plus one pixel of the
    // sheet's own see-through colour.
    QImage img = picture(32, 32, [](int x, int y) {
        return x >= 8 && x < 24 && y >= 8 && y < 24 ? qRgb(255, 255, 255) : qRgb(0, 0, 255);
    });
    // A magenta pixel, the Player sheet's see-through colour, placed in an otherwise opaque
    // picture.
    img.setPixel(0, 0, qRgb(255, 0, 255));
    const QString path = save("opaque.png", img, "PNG");
    const QString alpha = save("alpha.png", halfTransparent(), "PNG");
    const ColourValue magenta = rgbValue(255, 0, 255), blue = rgbValue(0, 0, 255);

    struct Case { const char *name; SeeThroughChoice choice; QString file; int expectedSeeThrough; };
    // With blue picked, the 767 blue pixels become see-through and the magenta corner already is,
    // 32 * 32 - 16 * 16 = 768 in all. Alpha on an opaque picture, and None, leave only the corner.
    // None on the transparent picture keeps its green and orange, so no pixel is magenta.
    const Case cases[] = {
        {"colour picked", {SeeThroughSource::Colour, blue}, path, 32 * 32 - 16 * 16},
        {"alpha, picture has none", {SeeThroughSource::Alpha, 0}, path, 1},
        {"none", {SeeThroughSource::None, 0}, path, 1},
        {"none keeps transparent pixels' colours", {SeeThroughSource::None, 0}, alpha, 0},
    };
    const int index = item(10, "Player");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureImport imp;
        imp.setTarget(import_target(m_hud, m_hud.items[index].slot));
        imp.setSeeThrough(c.choice);
        openOnItem(imp, index);
        ASSERT_TRUE(imp.analyse(c.file, false));
        // resultDisplay is the view as drawn on screen, where see-through pixels are not shown as
        // magenta.
        const QImage shown = imp.resultDisplay();
        int seeThrough = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (imp.resultView().Point(x, y) != magenta)
                    continue;
                ++seeThrough;
                EXPECT_NE(fromQRgb(shown.pixel(x, y)), magenta) << "see-through shows as a checkerboard";
            }
        EXPECT_EQ(seeThrough, c.expectedSeeThrough);
        // The centre pixel is white in the opaque picture and orange in the transparent one,
        // unchanged in both the view and the display.
        const ColourValue centre = c.file == path ? rgbValue(255, 255, 255) : rgbValue(200, 100, 50);
        EXPECT_EQ(imp.resultView().Point(16, 16), centre);
        EXPECT_EQ(fromQRgb(shown.pixel(16, 16)), centre) << "other pixels show as they are";
    }
}

TEST(SeeThroughOption, Parsing)
{
    // The keywords ignore letter case. A colour is three values separated by commas, with spaces
    // allowed.
    EXPECT_EQ(parse_see_through("alpha"), (SeeThroughChoice{SeeThroughSource::Alpha, 0}));
    EXPECT_EQ(parse_see_through("None"), (SeeThroughChoice{SeeThroughSource::None, 0}));
    EXPECT_EQ(parse_see_through("0, 204,255"), (SeeThroughChoice{SeeThroughSource::Colour, rgbValue(0, 204, 255)}));
    // An empty text, a value over 255, too few or too many parts, a negative value and a colour
    // name are all refused.
    for (const char *bad : {"", "256,0,0", "1,2", "1,2,3,4", "-1,0,0", "red"})
        EXPECT_FALSE(parse_see_through(bad)) << bad;
}

TEST_F(Import, IndexedPictureWithTheSheetsPaletteKeepsItsIndexes)
{
    // The sheet as an 8-bit picture, as "8-bit, keep palette" exports it;
    // a painting program then moves a later colour into the first pixel, which
    // would reorder a palette made afresh from the pixels.
    for (const char *pattern : {"iplayer.spr", "640hud7.spr"}) {
        SCOPED_TRACE(pattern);
        HudModel hud;
        const int slot = slot_of_file(pattern);
        // Exports the default sheet as an 8-bit indexed PNG that carries the sheet's palette.
        const QImage sheet = export_image(hud, slot, hud.patterns[slot].Image().rect(),
                                          {ExportFormat::Png, true, false});
        ASSERT_EQ(sheet.format(), QImage::Format_Indexed8);
        QImage edited = sheet;
        // Copies the index of the last pixel into the first pixel, so the first pixel now uses a
        // later palette entry.
        const uchar last = edited.constScanLine(edited.height() - 1)[edited.width() - 1];
        edited.scanLine(0)[0] = last;
        const QString path = save("edited.png", edited, "PNG");

        PictureImport imp;
        imp.setTarget(import_target(hud, slot));
        imp.setViewSize(sheet.width(), sheet.height());
        // is_640hud selects the 640hud rules for that sheet.
        ASSERT_TRUE(imp.analyse(path, is_640hud(pattern)));
        ASSERT_TRUE(imp.import_pattern(hud, slot));
        // The model keeps the file's palette for the slot. The built sprite uses that palette and,
        // row for row, the edited picture's indexes.
        EXPECT_EQ(hud.kept_palettes[slot], sheet.colorTable());
        const QImage built = sprite_indexed_picture(encode_slot(hud, slot));
        EXPECT_EQ(built.colorTable(), sheet.colorTable());
        for (int y = 0; y < built.height(); ++y)
            ASSERT_EQ(QByteArrayView(built.constScanLine(y), built.width()),
                      QByteArrayView(edited.constScanLine(y), edited.width()))
                << "row " << y;

        // A colour the palette lacks: the palette is made afresh again.
        hud.patterns[slot].PSet(1, 1, rgbValue(1, 2, 3));
        const Sprite fresh = encode_slot(hud, slot);
        // A colour outside the kept palette makes the encoder build a new palette that holds that
        // colour.
        EXPECT_TRUE(palette_has_colour(fresh.palette, rgbValue(1, 2, 3), 255));
    }
}
