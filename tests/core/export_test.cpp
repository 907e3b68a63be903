/*
 * Tests the export of HUD pattern slots to BMP, TGA and PCX. This covers the paths for whole and
 * split files, the folder checks and message texts, the progress reports, the rules for files that
 * already exist, name clashes between items, failures that do not stop the run, and reading the
 * files back with ImageMagick's convert. noisyHud fills every slot once with pixels that depend on
 * x, y and the slot, so a shifted rectangle, a flipped row or the wrong slot shows as a pixel
 * difference. pictureDifference compares only RGB and names the first pixel that differs.
 */
#include "hud/export.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace plexory;
using namespace plexory::testing;

namespace {

// The slot index is the pattern's number minus one, as these three constants show.
constexpr int kSlot640hud1 = 0;
constexpr int kSlot640hud10 = 9;
constexpr int kSlot640hud19 = 18;

// A HUD whose slots hold a picture where every pixel differs from its
// neighbours, so that a wrong rectangle or a flipped row shows.
HudModel &noisyHud()
{
    // A function-level static, built on the first call and shared by every test after that. The
    // tests take it as const and must not change it.
    static HudModel hud = [] {
        HudModel h;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            QImage &layer = h.patterns[slot].layer();
            for (int y = 0; y < layer.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
                for (int x = 0; x < layer.width(); ++x)
                    row[x] = qRgb((x * 7 + slot) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF);
            }
        }
        return h;
    }();
    return hud;
}

// Converting to RGB32 lets pictures of different stored formats, such as indexed or 24-bit, be
// compared pixel by pixel.
QImage rgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB32); }

QImage itemPicture(const HudModel &hud, const HudItem &item)
{
    return rgb(hud.patterns[item.slot].Image().copy(item.x, item.y, item.width, item.height));
}

// Empty when the pictures are equal, else where they first differ.
std::string pictureDifference(const QImage &a, const QImage &b)
{
    // A size mismatch is reported first, so a null picture from a failed read-back shows as a size
    // difference. Otherwise pixels are scanned row by row with alpha masked off, and the first
    // difference is printed as two 6-digit hex colours.
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("pixel %1,%2: %3 vs %4")
                    .arg(x).arg(y).arg(a.pixel(x, y) & 0xFFFFFF, 6, 16).arg(b.pixel(x, y) & 0xFFFFFF, 6, 16)
                    .toStdString();
    return {};
}

// Reads a picture with ImageMagick, independent of our writers.
QImage readWithConvert(const QString &path, const QString &scratch)
{
    const QString png = scratch + QStringLiteral("/readback.png");
    // The old read-back file is removed first, so a failed convert cannot leave an earlier result
    // to be mistaken for this one.
    QFile::remove(png);
    QProcess convert;
    // ImageMagick keeps a bottom-up TGA as stored and marks it so.
    convert.start(QStringLiteral("/usr/bin/convert"), {path, QStringLiteral("-auto-orient"), png});
    // A conversion that times out after 30 seconds or exits non-zero gives a null image, and the
    // comparison then fails with "sizes differ".
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return QImage();
    return rgb(QImage(png));
}

// Items of a pattern in catalogue order, and their names once each.
QList<const HudItem *> itemsOf(const HudModel &hud, const QString &pattern)
{
    // Matching pattern_file is case-sensitive here. The split test uses the count as the number of
    // files expected in each folder.
    QList<const HudItem *> items;
    for (int i = 0; i < hud.item_count; ++i)
        if (hud.items[i].pattern_file == pattern)
            items << &hud.items[i];
    return items;
}

// Keeps only the last task, every step text in order, and the maximum and last value. Every
// setValue is checked against the maximum set before it.
class RecordingProgress : public Progress {
public:
    void setTask(const QString &text) override { task = text; }
    void setStep(const QString &text) override { steps << text; }
    void setMaximum(int m) override { maximum = m; }
    void setValue(int v) override
    {
        EXPECT_LE(v, maximum);
        value = v;
    }
    QString task;
    QStringList steps;
    int maximum = -1;
    int value = -1;
};

} // namespace

// The whole path is folder, then the pattern's name without .spr, then the format's extension. The
// split path puts the item's name, unchanged, in a sub-folder named after the pattern. Names with
// spaces or a leading dot, such as ".50", are kept as they are.
TEST(ExportNames, WholeAndSplitPaths)
{
    const QString f = QStringLiteral("/out");
    const QString sep = QDir::separator();
    struct Row {
        QString pattern, item;
        ExportFormat format;
        QString whole, split;
    };
    const Row rows[] = {
        {"640hud1.spr", "Glock18", ExportFormat::Bmp, "/out" + sep + "640hud1.bmp",
         "/out" + sep + "640hud1" + sep + "Glock18.bmp"},
        {"640hud10.spr", "Knife", ExportFormat::Tga, "/out" + sep + "640hud10.tga",
         "/out" + sep + "640hud10" + sep + "Knife.tga"},
        {"640hud7.spr", ".50", ExportFormat::Pcx, "/out" + sep + "640hud7.pcx",
         "/out" + sep + "640hud7" + sep + ".50.pcx"},
        {"640hud1.spr", "HE Grenade", ExportFormat::Bmp, "/out" + sep + "640hud1.bmp",
         "/out" + sep + "640hud1" + sep + "HE Grenade.bmp"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.pattern.toStdString() + " " + r.item.toStdString());
        EXPECT_EQ(pattern_output_path(f, r.pattern, r.format), r.whole);
        EXPECT_EQ(split_output_path(f, r.pattern, r.item, r.format), r.split);
    }
    // A folder that already ends with a separator gets no second one.
    EXPECT_EQ(pattern_output_path("/out/", "640hud1.spr", ExportFormat::Bmp), "/out/640hud1.bmp");
    EXPECT_EQ(pattern_base("640hud10.spr"), "640hud10");
}

TEST(ExportNames, OutputFolderProblems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("plain"), "x");
    // A missing path and a path to a plain file get the same message, and an existing folder gives
    // an empty string.
    EXPECT_EQ(output_folder_problem(""), "Select Output Folder First !");
    EXPECT_EQ(output_folder_problem(dir.filePath("missing")), "Output Folder Doesn't Exist !");
    EXPECT_EQ(output_folder_problem(dir.filePath("plain")), "Output Folder Doesn't Exist !");
    EXPECT_EQ(output_folder_problem(dir.path()), "");
    EXPECT_EQ(overwrite_question("Knife.pcx"), "Overwrite Knife.pcx ?");
}

TEST(ExportPatterns, WholePatternAsBmpWithProgress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HudModel &hud = noisyHud();
    RecordingProgress progress;
    PatternExportOptions options;
    // The slots are requested as 640hud10 and then 640hud1, but the files are written, reported
    // and stepped through with 640hud1 first.
    const ExportReport report =
        export_patterns(hud, {kSlot640hud10, kSlot640hud1}, dir.path(), options, progress);

    ASSERT_TRUE(report.ok()) << report.failures.join("\n").toStdString();
    const QString path = dir.filePath("640hud1.bmp");
    EXPECT_EQ(report.written, QStringList({path, dir.filePath("640hud10.bmp")}));
    EXPECT_EQ(progress.task, "Exporting Pattern/s...");
    EXPECT_EQ(progress.steps, QStringList({"640hud1.bmp", "640hud10.bmp"}));
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.value, 2);

    const QByteArray bytes = readFile(path);
    ASSERT_GE(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), "BM");
    // Byte 28 of a BMP header holds the bits per pixel, and 24 means the pattern is stored as true
    // colour without alpha.
    EXPECT_EQ(quint8(bytes[28]), 24); // bits per pixel
    EXPECT_EQ(pictureDifference(QImage(path), hud.patterns[kSlot640hud1].Image()), "");
}

TEST(ExportPatterns, SplitWritesOnePicturePerItemUnderItsOwnName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HudModel &hud = noisyHud();
    PatternExportOptions options;
    options.split = true;
    options.if_exists = IfExists::Skip;
    const ExportReport report =
        export_patterns(hud, {kSlot640hud1, kSlot640hud10, slot_of_file("640hud7.spr")}, dir.path(), options);
    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(report.skipped.isEmpty());
    // One sub-folder is created for each of the three exported patterns.
    EXPECT_EQ(report.created_folders.size(), 3);

    // Items of one pattern that share a name: the first keeps it, the later
    // one is named after its group.
    const QDir hud1(dir.filePath("640hud1"));
    const QDir hud7(dir.filePath("640hud7"));
    const struct {
        const QDir &folder;
        const char *file;
        int group;
        const char *item;
    } clashes[] = {
        {hud1, "Glock18.bmp", 0, "Glock18"}, {hud1, "Glock18 (Killed).bmp", 3, "Glock18"},
        {hud1, "Mp5Navy.bmp", 0, "Mp5Navy"}, {hud1, "Mp5Navy (Killed).bmp", 3, "Mp5Navy"},
        {hud7, "C4.bmp", 2, "C4"},           {hud7, "C4 (Items).bmp", 5, "C4"},
    };
    for (const auto &c : clashes) {
        const QString path = c.folder.filePath(c.file);
        const int index = hud.find_item(c.group, c.item);
        ASSERT_GE(index, 0);
        EXPECT_EQ(pictureDifference(QImage(path), itemPicture(hud, hud.items[index])), "") << path.toStdString();
    }
    // Each folder must hold exactly as many files as its pattern has items, so no clash may
    // overwrite one item with another.
    for (const QString &pattern : {QStringLiteral("640hud1.spr"), QStringLiteral("640hud10.spr"),
                                   QStringLiteral("640hud7.spr")}) {
        const QDir sub(dir.filePath(pattern_base(pattern)));
        EXPECT_EQ(sub.entryList(QDir::Files | QDir::Hidden).size(), itemsOf(hud, pattern).size()) << pattern.toStdString();
    }
}

TEST(ExportPatterns, AskAnsweredNoYesYes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"640hud1.tga", "640hud2.tga", "640hud3.tga"})
        writeFile(dir.filePath(name), "old picture");

    // The answers are used in order, and front() on an empty deque would be undefined. So exactly
    // three questions are expected, one for each existing file.
    std::deque<bool> answers{false, true, true};
    QStringList asked;
    PatternExportOptions options;
    options.format = ExportFormat::Tga;
    options.if_exists = IfExists::Ask;
    const ExportReport report =
        export_patterns(noisyHud(), {0, 1, 2}, dir.path(), options, noProgress(), [&](const QString &file) {
            asked << file;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        });

    EXPECT_EQ(asked, QStringList({"640hud1.tga", "640hud2.tga", "640hud3.tga"}));
    EXPECT_EQ(report.skipped, QStringList({dir.filePath("640hud1.tga")}));
    EXPECT_EQ(readFile(dir.filePath("640hud1.tga")), "old picture");
    for (const char *name : {"640hud2.tga", "640hud3.tga"}) {
        const QByteArray bytes = readFile(dir.filePath(name));
        ASSERT_GT(bytes.size(), 18);
        // Byte 2 of a TGA header is the image type, and 2 means uncompressed true colour.
        EXPECT_EQ(quint8(bytes[2]), 2) << name; // uncompressed true-colour
    }
}

TEST(ExportPatterns, ExistingFileRules)
{
    struct Row {
        IfExists rule;
        bool replaced;
    };
    // Only Overwrite replaces 640hud2.pcx. Skip, and Ask without a callback, both leave it as it
    // was.
    for (const Row r : {Row{IfExists::Skip, false}, Row{IfExists::Overwrite, true}, Row{IfExists::Ask, false}}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("640hud2.pcx"), "keep me");
        PatternExportOptions options;
        options.format = ExportFormat::Pcx;
        options.if_exists = r.rule;
        // Ask without anyone to answer leaves the file alone.
        const ExportReport report = export_patterns(noisyHud(), {0, 1}, dir.path(), options);
        EXPECT_TRUE(report.ok());
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("640hud1.pcx"))); // the next file is still written
        EXPECT_EQ(readFile(dir.filePath("640hud2.pcx")) != "keep me", r.replaced) << int(r.rule);
    }
}

TEST(ExportPatterns, PatternWithoutItemsCreatesOnlyItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PatternExportOptions options;
    options.split = true;
    // 640hud19 has no items, so a split export creates its folder and writes nothing, and the
    // folder stays empty.
    const ExportReport report = export_patterns(noisyHud(), {kSlot640hud19}, dir.path(), options);
    EXPECT_TRUE(report.ok());
    EXPECT_TRUE(report.written.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("640hud19")).isDir());
    EXPECT_TRUE(QDir(dir.filePath("640hud19")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"640hud19"}));
}

TEST(ExportPatterns, FailuresNamePathAndReasonAndTheRestGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where the sub-folder should be, and a folder where a picture
    // should be written.
    writeFile(dir.filePath("640hud1"), "not a folder");
    ASSERT_TRUE(QDir(dir.path()).mkpath("640hud10/Knife.bmp"));

    PatternExportOptions options;
    options.split = true;
    options.if_exists = IfExists::Overwrite;
    const ExportReport report = export_patterns(noisyHud(), {kSlot640hud1, kSlot640hud10}, dir.path(), options);

    EXPECT_FALSE(report.ok());
    // Each failure starts with the path it concerns followed by ": ", and the report lists them in
    // export order. The rest of 640hud10, such as Deagle.bmp, is still written.
    ASSERT_EQ(report.failures.size(), 2) << report.failures.join("\n").toStdString();
    EXPECT_TRUE(report.failures[0].startsWith(dir.filePath("640hud1") + ": ")) << report.failures[0].toStdString();
    EXPECT_TRUE(report.failures[1].startsWith(split_output_path(dir.path(), "640hud10.spr", "Knife", ExportFormat::Bmp) + ": "))
        << report.failures[1].toStdString();
    EXPECT_EQ(readFile(dir.filePath("640hud1")), "not a folder");
    EXPECT_TRUE(QFileInfo(dir.filePath("640hud10/Deagle.bmp")).isFile());
}

TEST(ExportPatterns, TgaAndPcxReadBackByImageMagick)
{
    if (!QFileInfo::exists("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HudModel &hud = noisyHud();
    const HudItem &knife = hud.items[hud.find_item(0, "Knife")];
    ASSERT_EQ(knife.pattern_file, "640hud10.spr");

    struct Row {
        ExportFormat format;
        bool compress;
        int tgaType; // byte 2 of a TGA header; PCX: byte 2 is the encoding
    };
    // For TGA, type 10 is run-length encoded true colour and 2 is uncompressed. For PCX, byte 2 is
    // the encoding, where 1 is run-length and 0 is none.
    for (const Row r : {Row{ExportFormat::Tga, true, 10}, Row{ExportFormat::Tga, false, 2},
                        Row{ExportFormat::Pcx, true, 1}, Row{ExportFormat::Pcx, false, 0}}) {
        SCOPED_TRACE(export_extension(r.format).toStdString() + (r.compress ? " packed" : " plain"));
        PatternExportOptions options;
        options.format = r.format;
        options.compress = r.compress;
        options.split = true;
        options.if_exists = IfExists::Overwrite;
        ASSERT_TRUE(export_patterns(hud, {kSlot640hud10}, dir.path(), options).ok());
        const QString path = split_output_path(dir.path(), "640hud10.spr", "Knife", r.format);
        const QByteArray bytes = readFile(path);
        ASSERT_GT(bytes.size(), 18);
        EXPECT_EQ(quint8(bytes[2]), r.tgaType);
        EXPECT_EQ(pictureDifference(readWithConvert(path, dir.path()), itemPicture(hud, knife)), "");
    }
}

// A sheet read from the game is held as its indexes, which the TGA export
// reads as they are: the files must still show the sheet's colours, and a
// frame reaching past the sheet black there, though entry 0 is not black.
TEST(ExportPatterns, TgaOfASheetHeldAsIndexes)
{
    if (!QFileInfo::exists("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HudModel hud;
    const SlotInfo &info = slot_info(kSlot640hud10);
    QImage indexed(info.width, info.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Entry 0 is made magenta, not black, so black in the output can only come from the area past
    // the sheet.
    for (int i = 0; i < 256; ++i)
        table << qRgb(i == 0 ? 255 : i, (i * 3) & 0xFF, 255 - i);
    indexed.setColorTable(table);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.scanLine(y)[x] = static_cast<uchar>(x < 40 ? 0 : (x * 7 + y) & 0xFF);
    hud.patterns[kSlot640hud10].setImageKeepingFormat(indexed);
    HudItem &knife = hud.items[hud.find_item(0, "Knife")];
    // The frame starts half its width before the sheet's right edge, so its right half lies past
    // the sheet.
    knife.x = info.width - knife.width / 2;
    const QImage colour = rgb(indexed);
    // The expected knife picture is all black except its left half, which is copied from the
    // sheet's colours at the frame's position.
    QImage knifeExpected(knife.width, knife.height, QImage::Format_RGB32);
    knifeExpected.fill(qRgb(0, 0, 0));
    for (int y = 0; y < knife.height; ++y)
        for (int x = 0; x < knife.width / 2; ++x)
            knifeExpected.setPixel(x, y, colour.pixel(knife.x + x, knife.y + y));

    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "whole");
        PatternExportOptions options;
        options.format = ExportFormat::Tga;
        options.compress = true;
        options.split = split;
        options.if_exists = IfExists::Overwrite;
        ASSERT_TRUE(export_patterns(hud, {kSlot640hud10}, dir.path(), options).ok());
        // The whole export is compared with the entire sheet in colour, and the split export with
        // the half-covered knife.
        const QString path = split ? split_output_path(dir.path(), info.file, "Knife", ExportFormat::Tga)
                                   : pattern_output_path(dir.path(), info.file, ExportFormat::Tga);
        EXPECT_EQ(pictureDifference(readWithConvert(path, dir.path()), split ? knifeExpected : colour), "");
    }
}
