#include "hud/catalogue.h"
#include "hud/hud_io.h"
#include "hud/import.h"
#include "sprite/hlspr.h"
#include "support/pictures.h"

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
    QString save(const char *name, const QImage &img, const char *format = "BMP")
    {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    QString saveBytes(const char *name, const QByteArray &bytes)
    {
        const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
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
    EXPECT_EQ(kVerdictGreen, rgbValue(0, 192, 0));
    EXPECT_EQ(kVerdictRed, rgbValue(255, 0, 0));
}

TEST_F(Import, ExactSizeFewColoursIsCopiedPixelForPixel)
{
    const int index = item(10, "Player"); // iplayer.spr, 32 x 32 at (0, 0)
    const HudItem &it = m_hud.items[index];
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
    EXPECT_EQ(a.resize, ImportState::No);
    EXPECT_EQ(a.dither, ImportState::No);

    HudModel untouched;
    ASSERT_TRUE(imp.import_frame(m_hud, index));
    EXPECT_EQ(part(m_hud.patterns[it.slot], it.x, it.y, 32, 32), img);
    EXPECT_EQ(imp.analysis().resize, ImportState::No);
    EXPECT_EQ(imp.analysis().dither, ImportState::No);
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
    ASSERT_TRUE(imp.analyse(save("many.bmp", picture(32, 32, gradient)), false));
    EXPECT_EQ(imp.analysis().colour_text, "24 bit color");
    EXPECT_EQ(imp.analysis().colour_verdict.text, "( Wrong Palette )");
    EXPECT_EQ(imp.analysis().colour_verdict.colour, kVerdictRed);
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    ASSERT_TRUE(imp.import_frame(m_hud, index));
    EXPECT_EQ(imp.analysis().dither, ImportState::Done);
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
    imp.setViewSize(m_hud.patterns[slot].Width(), m_hud.patterns[slot].Height());
    ASSERT_TRUE(imp.analyse(save("radar.bmp", picture(128, 128, gradient)), false));
    EXPECT_EQ(imp.analysis().size_verdict.text, "( Size Ok )");
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    HudModel untouched;
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    EXPECT_LE(colourCount(m_hud.patterns[slot].Image()), 256);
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
    const int owner = slot_transparent_item(m_hud, slot);
    ASSERT_GE(owner, 0);
    const QRgb seeThrough = qRgb(0, 216, 255); // as a loaded sheet may have it
    m_hud.items[owner].transparent_red = 0;
    m_hud.items[owner].transparent_green = 216;
    m_hud.items[owner].transparent_blue = 255;
    const QImage lines = picture(256, 256, [&](int x, int y) {
        if (x == 128 || y == 100)
            return seeThrough;
        if (y == 101)
            return qRgb(0, 216, 254); // one unit away, opaque
        return qRgb(x, y, (x * y) & 0xFF);
    });
    for (ReductionMethod method : {ReductionMethod::Best, ReductionMethod::Fast}) {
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
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += (rgbOnly(result.pixel(x, y)) == rgbOnly(seeThrough)) != (x == 128 || y == 100) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << reductionMethodName(method).toStdString();

        Sprite sprite;
        encode_picture(sprite, result, 181.0f, VP_PARALLEL, ALPHATEST, 0, 216, 255);
        const QByteArray &indexes = sprite.frames.at(0).pictures.at(0).pixels;
        EXPECT_EQ(indexes.count(char(255)), 256 + 255) << reductionMethodName(method).toStdString();
    }
}

TEST_F(Import, HudPatternAcceptsGreysRedGreenAndGreysTheRest)
{
    const int index = item(0, "Usp"); // 640hud1.spr, 170 x 45 at (0, 90)
    const HudItem &it = m_hud.items[index];
    ASSERT_TRUE(is_640hud(it.pattern_file));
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

    auto withBlue = [&](int x, int y) { return x == 7 && y == 8 ? qRgb(0, 0, 255) : allowed(x, y); };
    ASSERT_TRUE(imp.analyse(save("blue.bmp", picture(170, 45, withBlue)), true));
    EXPECT_EQ(imp.analysis().colour_text, "color");
    EXPECT_EQ(imp.analysis().colour_verdict.text, "( Wrong Palette )");
    EXPECT_EQ(imp.analysis().dither, ImportState::Yes);

    ASSERT_TRUE(imp.import_frame(m_hud, index));
    const Surface &slot = m_hud.patterns[it.slot];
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
        EXPECT_EQ(imp.analysis().size_text, QStringLiteral("%1 x %2").arg(r.w).arg(r.h));
        EXPECT_EQ(imp.analysis().size_verdict.text, "( Wrong Size )");
        EXPECT_EQ(imp.analysis().size_verdict.colour, kVerdictRed);
        EXPECT_EQ(imp.analysis().resize, ImportState::Yes);
        // The Result view shows the stretched picture before "Import".
        EXPECT_EQ(imp.resultView().Image(), picture(32, 32, r.expected));
        ASSERT_TRUE(imp.import_frame(hud, index));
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
        qToLittleEndian<qint32>(-32, topDown.data() + 22); // rows from the top: the header check refuses it
    }
    const QString png = save("a.png", img, "PNG");
    const QString gif = QDir(m_dir.path()).filePath("a.gif");
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {png, gif}), 0);
    struct Row { const char *name; QString path; bool exact; };
    const Row rows[] = {
        {"png", png, true},
        {"bmp", save("a.bmp", img), true},
        {"gif", gif, true},
        {"jpg", save("a.jpg", img, "JPG"), false},
        {"png named .bmp", save("png.bmp", img, "PNG"), true},
        {"top-down bmp", saveBytes("topdown.bmp", topDown), true},
    };
    const int index = item(10, "Player");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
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
            if (fits)
                EXPECT_EQ(result, img) << "every colour arrives exactly";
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

    QByteArray bmpGarbage("BM");
    bmpGarbage.append(QByteArray(200, '\x7f'));
    const QString bad[] = {
        saveBytes("garbage.bmp", bmpGarbage),
        saveBytes("text.bmp", "hello, not a picture\n"),
        saveBytes("empty.bmp", QByteArray()),
        QDir(m_dir.path()).filePath(QStringLiteral("missing.bmp")),
    };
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
    ASSERT_TRUE(QFile::remove(path));

    const QImage shown = imp.resultView().Image();
    QString error;
    ASSERT_TRUE(imp.import_frame(m_hud, index, &error)) << error.toStdString();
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
    EXPECT_EQ(m_hud.patterns[slot].Image(), picture(32, 32, [](int x, int y) { return fewColours(x / 4, y / 4); }));
    EXPECT_EQ(imp.analysis().resize, ImportState::Done);

    // Again without a new analysis: the view as it is, not read afresh.
    m_hud.patterns[slot].Cls();
    ASSERT_TRUE(imp.import_pattern(m_hud, slot));
    EXPECT_EQ(m_hud.patterns[slot].Image(), imp.resultView().Image());
}
