/*
 * Tests the HUD sprite catalogue: the item table that HudModel builds, the per-slot file table
 * (slot_info, slot_of_file), name lookup, drawing an item into a Surface, the built-in default
 * pictures and the CLI's catalogue command. An item's slot and draw style follow from its pattern
 * file, and draw_item copies that item's rectangle out of the slot's pattern Surface. Read-only
 * tests share one model from model(). Tests that edit patterns or counts build their own HudModel
 * so the edits cannot reach other tests.
 */
#include "cli/cli.h"
#include "hud/catalogue.h"

#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

using namespace plexory;

namespace {

// A function-local static is built once, on the first call, and then shared. Returning it const
// keeps the read-only tests from changing it.
const HudModel &model()
{
    static const HudModel hud;
    return hud;
}

// Red is x and green is y, so in a 256x256 sheet every pixel is unique. A sampled target pixel
// therefore names the sheet coordinate it came from.
QImage checker(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, (x + y) & 0xFF));
    return img;
}

} // namespace

TEST(Catalogue, BuildsAllRowsInOrder)
{
    const HudModel &hud = model();
    ASSERT_EQ(hud.item_count, kItemCount);

    // px/py are the expected preview_x/preview_y; several rows expect -1 there.
    struct Row {
        int index, group;
        const char *name, *file;
        int x, y, w, h, px, py;
    };
    // A few rows of every group, the shared and odd rectangles among them.
    const Row rows[] = {
        {0, 0, "Selection", "640hud3.spr", 0, 180, 170, 45, -1, -1},
        {1, 0, "Knife", "640hud10.spr", 0, 135, 170, 45, 188, 30},
        {28, 0, "Ump45 Selected", "640hud16.spr", 0, 0, 170, 45, 138, 30},
        {60, 0, "Shield Selected", "640hud18.spr", 0, 176, 170, 48, 138, 30},
        {61, 1, "Number 0", "640hud7.spr", 0, 0, 20, 25, -1, -1},
        {70, 1, "Number 9", "640hud7.spr", 216, 0, 20, 25, -1, -1},
        {72, 2, ".50", "640hud7.spr", 24, 72, 24, 24, 760, 560},
        {80, 2, "C4", "640hud7.spr", 96, 96, 24, 24, 760, 484},
        {84, 3, "Knife", "640hud1.spr", 192, 0, 48, 16, 665, 41},
        {90, 3, "Elites", "640hud1.spr", 52, 240, 57, 16, 660, 41},
        {112, 3, "TrackTrain", "640hud1.spr", 192, 240, 32, 16, 680, 41},
        {113, 4, "Poison", "640hud8.spr", 128, 0, 64, 64, 8, 472},
        {120, 4, "Radiological", "640hud9.spr", 192, 0, 64, 64, 8, 472},
        {130, 5, "FlashLight Beam", "640hud7.spr", 144, 25, 16, 32, 782, 17},
        {139, 5, "Hostage 4 following", "640hud7.spr", 32, 180, 32, 32, -1, -1},
        {143, 6, "Vip", "640hud7.spr", 160, 148, 32, 32, 12, 263},
        {145, 7, "Radar Opaque", "radaropaque640.spr", 0, 0, 128, 128, 0, 0},
        {152, 8, "Divider", "640hud7.spr", 240, 0, 2, 25, 0, 0},
        {160, 8, "Small Vip", "640hud7.spr", 96, 25, 12, 12, -1, -1},
        {162, 9, "CH Sniper", "ch_sniper.spr", 0, 0, 256, 256, 0, 0},
        {168, 10, "Voice Icon", "voiceicon.spr", 0, 0, 32, 32, 0, 0},
    };
    for (const Row &r : rows) {
        const HudItem &it = hud.items[static_cast<size_t>(r.index)];
        // Tags any failure in this iteration with the row's index.
        SCOPED_TRACE(r.index);
        EXPECT_EQ(it.group, r.group);
        EXPECT_EQ(it.name, QLatin1String(r.name));
        EXPECT_EQ(it.pattern_file, QLatin1String(r.file));
        EXPECT_EQ(QRect(it.x, it.y, it.width, it.height), QRect(r.x, r.y, r.w, r.h));
        EXPECT_EQ(it.preview_x, r.px);
        EXPECT_EQ(it.preview_y, r.py);
    }

    // Group sizes, and each group's entries stand together in group order.
    const int sizes[kGroupCount] = {61, 10, 13, 29, 9, 18, 4, 2, 15, 2, 6};
    // index runs on across groups, so each group must start where the one before it ends: group 3
    // starts at 61+10+13 = 84, the Knife row above. The sizes sum to 169, so the walk covers
    // indices 0 through 168.
    int index = 0;
    for (int g = 0; g < kGroupCount; ++g)
        for (int k = 0; k < sizes[g]; ++k, ++index)
            EXPECT_EQ(hud.items[static_cast<size_t>(index)].group, g) << index;
    EXPECT_EQ(group_name(0), "Hud (Weapons)");
    EXPECT_EQ(group_name(9), "Sniper Scopes");
    EXPECT_EQ(group_name(10), "Icons");
    // Group numbers past the last group, and negative ones, give an empty name.
    EXPECT_TRUE(group_name(11).isEmpty());
    EXPECT_TRUE(group_name(-1).isEmpty());
}

TEST(Catalogue, SlotStyleAndColourFollowThePatternFile)
{
    struct Case {
        const char *file;
        int slot;
        const char *style;
        QRgb colour; // transparent colour
        const char *subfolder;
        QSize size;
        int texture;
        float radius;
    };
    // Black is the transparent colour of every additive slot in this table.
    const QRgb none = qRgb(0, 0, 0), white = qRgb(255, 255, 255), magenta = qRgb(255, 0, 255);
    const char *cs = "cstrike\\sprites", *valve = "valve\\sprites";
    // The cases cover a subset of the slots; the loop after them checks the file round trip for
    // every slot. Numbered 640hud files go to slot N-1, for example 640hud7 to 6 and 640hud20 to
    // 19.
    const Case cases[] = {
        {"640hud1.spr", 0, "Additive", none, cs, {256, 256}, 1, 181.0f},
        {"640hud7.spr", 6, "Additive", none, cs, {256, 256}, 1, 181.0f},
        {"640hud8.spr", 7, "Additive", none, valve, {256, 64}, 1, 181.0f},
        {"640hud9.spr", 8, "Additive", none, valve, {256, 64}, 1, 181.0f},
        {"640hud10.spr", 9, "Additive", none, cs, {256, 256}, 1, 181.0f},
        {"640hud20.spr", 19, "Additive", none, cs, {256, 256}, 1, 181.0f},
        {"radar640.spr", 20, "Additive", none, cs, {128, 128}, 1, 90.0f},
        {"radaropaque640.spr", 21, "Alphatest", white, cs, {128, 128}, 3, 90.0f},
        {"sniper_scope.spr", 22, "Alphatest", white, cs, {256, 256}, 3, 181.0f},
        {"ch_sniper.spr", 23, "Alphatest", qRgb(0, 204, 255), cs, {256, 256}, 3, 181.0f},
        {"iplayer.spr", 24, "Alphatest", magenta, valve, {32, 32}, 3, 22.0f},
        {"iplayerblue.spr", 25, "Alphatest", magenta, valve, {32, 32}, 3, 22.0f},
        {"iplayerred.spr", 26, "Alphatest", magenta, valve, {32, 32}, 3, 22.0f},
        {"iplayerdead.spr", 27, "Alphatest", magenta, valve, {32, 32}, 3, 22.0f},
        {"iunknown.spr", 28, "Alphatest", magenta, valve, {32, 32}, 3, 22.0f},
        {"voiceicon.spr", 29, "Additive", none, valve, {32, 32}, 1, 22.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const SlotInfo &info = slot_info(c.slot);
        EXPECT_EQ(info.file, QLatin1String(c.file));
        EXPECT_EQ(info.subfolder, QLatin1String(c.subfolder));
        EXPECT_EQ(QSize(info.width, info.height), c.size);
        EXPECT_EQ(info.draw_style, QLatin1String(c.style));
        EXPECT_EQ(qRgb(info.transparent_red, info.transparent_green, info.transparent_blue), c.colour);
        EXPECT_EQ(info.texture_format, c.texture);
        EXPECT_EQ(info.bounding_radius, c.radius);
        EXPECT_EQ(slot_of_file(QLatin1String(c.file)), c.slot);

        // add_item derives the same values from the file name.
        HudModel hud;
        // With the count one below capacity, add_item writes into the last stored entry. That lets
        // the test probe how values are derived without building a catalogue of its own.
        hud.item_count = kItemCount - 1;
        hud.add_item("probe", 0, QLatin1String(c.file), 0, 0, 1, 1, -1, -1);
        const HudItem &it = hud.items[kItemCount - 1];
        EXPECT_EQ(it.slot, c.slot);
        EXPECT_EQ(it.draw_style, QLatin1String(c.style));
        EXPECT_EQ(toQRgb(it.transparentColour()), c.colour);
        EXPECT_EQ(it.isAdditive(), QLatin1String(c.style) == QLatin1String("Additive"));
    }
    // Every slot's file maps back to the slot.
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(slot_of_file(slot_info(slot).file), slot);

    // A file outside the table: slot 0, no draw style; the match is exact.
    HudModel hud;
    // A fresh model has a full catalogue, so this again targets the last entry. The upper-case
    // name fails the exact match, so the item falls back to slot 0 with an empty draw style.
    hud.item_count = kItemCount - 1;
    hud.add_item("probe", 0, "640HUD1.spr", 0, 0, 1, 1, -1, -1);
    EXPECT_EQ(hud.items[kItemCount - 1].slot, 0);
    EXPECT_TRUE(hud.items[kItemCount - 1].draw_style.isEmpty());
    // For an unknown name slot_of_file returns -1, while add_item stores slot 0 for the same case.
    // 640hud0 and 640hud21 lie just outside the numbered range.
    EXPECT_EQ(slot_of_file("640hud21.spr"), -1);
    EXPECT_EQ(slot_of_file("640hud0.spr"), -1);
    // An out-of-range slot gives an entry whose file is empty.
    EXPECT_TRUE(slot_info(30).file.isEmpty());
    EXPECT_TRUE(slot_info(-1).file.isEmpty());
}

// Only the start of the name is compared, ignoring case: "640Hud" with no number or extension
// passes, and a leading "x" fails.
TEST(Catalogue, Is640HudIgnoresCase)
{
    EXPECT_TRUE(is_640hud("640hud7.spr"));
    EXPECT_TRUE(is_640hud("640HUD19.spr"));
    EXPECT_TRUE(is_640hud("640Hud"));
    EXPECT_FALSE(is_640hud("radar640.spr"));
    EXPECT_FALSE(is_640hud("x640hud1.spr"));
    EXPECT_FALSE(is_640hud(""));
}

TEST(Catalogue, FindItem)
{
    const HudModel &hud = model();
    struct Case {
        int group;
        const char *name;
        int index;
    };
    // Lookup is exact and case-sensitive within one group. The same name has different indices in
    // different groups, a trailing space fails, and out-of-range groups or an empty name give -1.
    // Group 3 holds "UMP45" where group 0 spells it "Ump45 Selected". Both spellings of HE Grenade
    // resolve to 53.
    const Case cases[] = {
        {0, "Knife", 1},   {3, "Knife", 84},       {0, "knife", -1},          {2, "Knife", -1},
        {2, "C4", 80},     {5, "C4", 122},          {0, "C4", 51},             {4, "Biological", 114},
        {10, "Voice Icon", 168}, {0, "Selection", 0}, {3, "UMP45", 97},       {3, "Ump45", -1},
        {0, "Knife ", -1}, {11, "Knife", -1},       {-1, "Knife", -1},         {0, "", -1},
        // Names once spelt "Granade" are still found by that spelling.
        {0, "HE Grenade", 53}, {0, "HE Granade", 53}, {0, "SG Granade Selected", 58}, {3, "HE Granade", 109},
        {0, "he granade", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hud.find_item(c.group, QLatin1String(c.name)), c.index) << c.group << " " << c.name;
}

TEST(Catalogue, AddItemBeyondTheLastIsIgnored)
{
    HudModel hud;
    const HudItem before = hud.items[kItemCount - 1];
    // A fresh model already holds kItemCount items, so both calls fall past the end of the fixed
    // array.
    hud.add_item("Extra", 3, "640hud1.spr", 1, 2, 3, 4, 5, 6);
    hud.add_item("Extra", 3, "640hud1.spr", 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(hud.item_count, kItemCount + 2); // counted, not stored
    EXPECT_EQ(hud.items[kItemCount - 1].name, before.name);
    EXPECT_EQ(hud.find_item(3, "Extra"), -1);

    hud.item_count = -5; // a negative count stores nothing either
    hud.add_item("Extra", 3, "640hud1.spr", 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(hud.find_item(3, "Extra"), -1);
}

TEST(Catalogue, DrawItemScalesTheFrameOrTakesItsOwnSize)
{
    HudModel hud;
    const int scope = hud.find_item(9, "Sniper Scope");
    ASSERT_GE(scope, 0);
    const QImage sheet = checker(256, 256);
    hud.patterns[22].setImage(sheet);

    // The target starts at 5x5; draw_item resizes it to whatever size is asked for.
    Surface target(5, 5);
    // This back colour is checked again below, when an invalid index clears the target.
    target.setBackColor(rgbValue(9, 9, 9));
    hud.draw_item(scope, target, 32, 32);
    ASSERT_EQ(target.size(), QSize(32, 32));
    // The 256x256 scope frame is scaled to 32x32 by plain nearest sampling with no blending:
    // target (x, y) equals sheet (8x, 8y). For example, (3, 5) reads (24, 40).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(target.Point(x, y), fromQRgb(sheet.pixel(x * 8, y * 8))) << x << "," << y;

    // -1/-1: the frame's own size, unscaled, taken from its rectangle.
    const int usp = hud.find_item(3, "Usp"); // 640hud1 at (192, 32), 32x16
    // Usp comes from 640hud1.spr, which is slot 0.
    hud.patterns[0].setImage(sheet);
    hud.draw_item(usp, target, -1, -1);
    ASSERT_EQ(target.size(), QSize(32, 16));
    EXPECT_EQ(target.Point(0, 0), fromQRgb(sheet.pixel(192, 32)));
    // The far corner maps to (192+31, 32+15) = (223, 47).
    EXPECT_EQ(target.Point(31, 15), fromQRgb(sheet.pixel(223, 47)));

    // One side given, the other the frame's own.
    hud.draw_item(usp, target, 64, -1);
    EXPECT_EQ(target.size(), QSize(64, 16));
    // Width 16... the frame's 32 columns are stretched to 64, so each source column is used twice:
    // target x 63 reads 192 + 63/2 = 223, while the height stays the frame's own 16.
    EXPECT_EQ(target.Point(63, 0), fromQRgb(sheet.pixel(223, 32)));

    // An index outside the catalogue draws nothing: a cleared target.
    hud.draw_item(-1, target, 4, 3);
    // The requested size is still applied, and the target is filled with its back colour.
    EXPECT_EQ(target.size(), QSize(4, 3));
    EXPECT_EQ(target.Point(0, 0), rgbValue(9, 9, 9));
    // Asking for -1/-1 when there is no frame leaves nothing to take a size from, so the target
    // ends up 0x0.
    hud.draw_item(kItemCount, target, -1, -1);
    EXPECT_EQ(target.size(), QSize(0, 0));
}

TEST(Catalogue, SharedRectanglesShowTheSamePixels)
{
    HudModel hud;
    const int poison = hud.find_item(4, "Poison"), bio = hud.find_item(4, "Biological");
    // Slot 7 is 640hud8.spr, where Poison sits at (128, 0). The sheet pixel (130, 5) is therefore
    // item-local (2, 5), and it must show through both names.
    hud.patterns[7].PSet(130, 5, rgbValue(200, 0, 0)); // an edit through one name
    Surface a, b;
    hud.draw_item(poison, a, -1, -1);
    hud.draw_item(bio, b, -1, -1);
    EXPECT_EQ(a.Point(2, 5), rgbValue(200, 0, 0));
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(Catalogue, DefaultPicturesFitTheSlotTable)
{
    const HudModel &hud = model();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotInfo &info = slot_info(slot);
        SCOPED_TRACE(info.file.toStdString());
        const QImage picture = default_pattern(slot);
        ASSERT_EQ(picture.size(), QSize(info.width, info.height));
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        // A fresh model's patterns start as exactly the default pictures.
        EXPECT_EQ(hud.patterns[static_cast<size_t>(slot)].Image(), picture);

        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(rgbOnly(line[x]));
        }
        // No default picture uses more than 256 distinct colours.
        EXPECT_LE(colours.size(), 256);
        if (is_640hud(info.file)) { // greys, pure red and pure green only
            for (QRgb c : colours) {
                EXPECT_TRUE((qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) || c == 0xFF0000u || c == 0x00FF00u)
                    << std::hex << c;
            }
        }
        // Built-in art, not a stand-in: more than one colour where items are drawn.
        if (slot != 18 && slot != 19) {
            // Slots 18 and 19 are exempt. The empty-colour test below requires them to be entirely
            // the empty colour.
            EXPECT_GT(colours.size(), 1);
        }
    }
    // Out-of-range slots give a null image.
    EXPECT_TRUE(default_pattern(30).isNull());
    EXPECT_TRUE(default_pattern(-1).isNull());
}

TEST(Catalogue, ItemRectanglesLieInsideTheirSlots)
{
    const HudModel &hud = model();
    for (int i = 0; i < kItemCount; ++i) {
        const HudItem &it = hud.items[static_cast<size_t>(i)];
        const SlotInfo &info = slot_info(it.slot);
        EXPECT_TRUE(QRect(0, 0, info.width, info.height).contains(QRect(it.x, it.y, it.width, it.height)))
            << i << " " << it.name.toStdString();
        // add_item leaves the draw style empty only for files missing from the slot table, so this
        // also shows that every catalogue file is listed there.
        EXPECT_FALSE(it.draw_style.isEmpty()) << i;
    }
}

TEST(Catalogue, PixelsOutsideItemsShowTheEmptyColour)
{
    // The built-in sheets keep everything outside the catalogue's rectangles
    // black (additive) or transparent (alphatest), so nothing stray shows.
    const HudModel &hud = model();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const SlotInfo &info = slot_info(slot);
        // One bit per pixel; a set bit marks a pixel covered by some item of this slot.
        QImage mask(info.width, info.height, QImage::Format_Mono);
        mask.fill(0);
        bool any = false;
        for (const HudItem &it : hud.items)
            if (it.slot == slot) {
                any = true;
                for (int y = it.y; y < it.y + it.height; ++y)
                    for (int x = it.x; x < it.x + it.width; ++x)
                        mask.setPixel(x, y, 1);
            }
        // Slots with no items are skipped, except 18 and 19. For those the empty mask makes every
        // pixel have to match the empty colour.
        if (!any && slot != 18 && slot != 19)
            continue;
        const QImage picture = default_pattern(slot);
        // The empty colour is the slot's transparent colour, which is black for additive slots.
        const QRgb empty = qRgb(info.transparent_red, info.transparent_green, info.transparent_blue);
        int stray = 0;
        for (int y = 0; y < info.height; ++y)
            for (int x = 0; x < info.width; ++x)
                if (!mask.pixelIndex(x, y) && rgbOnly(picture.pixel(x, y)) != rgbOnly(empty))
                    ++stray;
        EXPECT_EQ(stray, 0) << info.file.toStdString();
    }
}

TEST(Catalogue, ResetSlotBringsBackTheDefault)
{
    HudModel hud;
    Surface &slot = hud.patterns[6];
    slot.setImage(checker(64, 32)); // a loaded file of another size
    // The loaded image is also installed as the stored picture, so reset_slot must replace the
    // picture as well as the working layer.
    slot.setPicture(slot.Image());  // even with the stored picture replaced
    hud.reset_slot(6);
    // The slot returns to the default 256x256, not the loaded 64x32.
    EXPECT_EQ(slot.size(), QSize(256, 256));
    EXPECT_EQ(slot.Image(), default_pattern(6));
    slot.PSet(0, 0, rgbValue(1, 2, 3));
    // Cls shows the default again, so reset_slot installed it as the picture beneath the working
    // layer.
    slot.Cls(); // clearing the working layer shows the default again
    EXPECT_EQ(slot.Image(), default_pattern(6));
    // Out-of-range slots must be ignored without any effect.
    hud.reset_slot(-1); // ignored
    hud.reset_slot(kSlotCount);
}

TEST(Catalogue, DrawingIntoASlotLeavesTheDefaultsAlone)
{
    // copy() takes a separate snapshot, so the later comparisons see the default as it was before
    // any drawing.
    const QImage pristine = default_pattern(6).copy();
    HudModel a, b;
    a.patterns[6].PSet(0, 0, rgbValue(1, 2, 3));
    // Three ways of writing are tried: PSet, a QPainter on layer(), and raw scan-line bytes. None
    // of them may reach default_pattern or another model's slot 6.
    QPainter(&a.patterns[6].layer()).fillRect(10, 10, 5, 5, Qt::red);
    a.patterns[6].layer().scanLine(40)[0] = 7;
    EXPECT_EQ(default_pattern(6), pristine);
    EXPECT_EQ(b.patterns[6].Image(), pristine);
    a.patterns[6].Cls();
    EXPECT_EQ(a.patterns[6].Image(), pristine);
}

TEST(CatalogueCli, ListsEveryItemTabSeparated)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(cli::run({"catalogue"}, out, err), cli::kOk);
    out.flush();
    // SkipEmptyParts drops the empty piece after the final newline, so one line is counted per
    // item.
    const QStringList lines = outText.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kItemCount);
    // The fields are index, group, name, file, slot, draw style, x, y, width, height, preview x
    // and preview y, separated by 11 tabs.
    EXPECT_EQ(lines[0], "0\t0\tSelection\t640hud3.spr\t2\tAdditive\t0\t180\t170\t45\t-1\t-1");
    EXPECT_EQ(lines[145], "145\t7\tRadar Opaque\tradaropaque640.spr\t21\tAlphatest\t0\t0\t128\t128\t0\t0");
    EXPECT_EQ(lines[168], "168\t10\tVoice Icon\tvoiceicon.spr\t29\tAdditive\t0\t0\t32\t32\t0\t0");
    for (const QString &line : lines)
        EXPECT_EQ(line.count('\t'), 11) << line.toStdString();

    // Any argument after "catalogue", flag or not, is a usage error.
    EXPECT_EQ(cli::run({"catalogue", "extra"}, out, err), cli::kUsage);
    EXPECT_EQ(cli::run({"catalogue", "--nope"}, out, err), cli::kUsage);
}
