/*
 * Tests how PreviewComposer builds a preview picture from a HudModel's slot patterns and its
 * background surfaces. The PreviewTest fixture blanks each slot to its transparent colour and
 * gives surfaces 1 to 3 distinct gradients. Each test then lights chosen items with a flat colour
 * and a centre marker, composes a group and a selected name, and compares pixels with the
 * background or with a local model of additive blending. Other tests cover the in-game additive
 * look scaled by a HUD colour, the scope and icon scenes, the nearest-neighbour copy into the
 * canvas and the composer's defaults.
 */
#include "preview/preview.h"
#include "support/gui_application.h"

#include <gtest/gtest.h>

#include <QRect>
#include <cmath>
#include <vector>

using namespace plexory;

namespace {

// Exact colours the death-notice scene is expected to use for the victim's and the killer's names;
// leftmostOf searches for them pixel by pixel.
constexpr ColourValue kText = rgbValue(153, 204, 255);
constexpr ColourValue kKiller = rgbValue(255, 63, 63);

// The tint of additive items: R and G up 50, B up 50 or 0 for greys.
ColourValue tint(ColourValue c)
{
    // For example a grey (100, 100, 100) becomes (150, 150, 0), while (210, 20, 30) becomes (255,
    // 70, 80).
    const int r = valueRed(c), g = valueGreen(c), b = valueBlue(c);
    const bool grey = r == g && r == b;
    return rgbValue(std::min(r + 50, 255), std::min(g + 50, 255), grey ? 0 : std::min(b + 50, 255));
}

// An additive frame pixel over a background pixel, as the game shows it.
ColourValue additive(ColourValue frame, ColourValue back)
{
    // A black frame pixel tints to (50, 50, 0), which is taken as adding nothing, so the
    // background shows through untouched.
    const ColourValue t = tint(frame);
    if (t == rgbValue(50, 50, 0))
        return back;
    // The weights 120 and 135 sum to 255; a tinted 150 over a background 10 gives lround((150*120
    // + 10*135) / 255) = lround(75.88) = 76.
    auto mix = [](int s, int d) { return static_cast<int>(std::lround((s * 120 + d * 135) / 255.0)); };
    return rgbValue(mix(valueRed(t), valueRed(back)), mix(valueGreen(t), valueGreen(back)),
                    mix(valueBlue(t), valueBlue(back)));
}

// 800x600, no two neighbours alike: a misplaced pixel shows.
QImage gradient(int seed)
{
    // Red steps by 1 along x and green by 3 along y, both mod 256, so horizontal and vertical
    // neighbours always differ; the seed shifts red and green so the three backgrounds differ from
    // one another.
    QImage img(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            img.setPixel(x, y, toQRgb(rgbValue((x + seed) % 256, (y * 3 + seed) % 256, (x + 2 * y) % 256)));
    return img;
}

// An item named by group and catalogue name, with the top-left where a test expects it;
// expectDrawn reads -1 as the item's own preview_x or preview_y, and lightAll ignores x and y.
struct Place {
    int group;
    const char *name;
    int x, y;
};

// Every slot empty (black, or the transparent colour of alphatest slots) and
// gradient backgrounds, so that a composition shows only what a test lights.
// Additive items are drawn the classic way unless a test says otherwise.
class PreviewTest : public ::testing::Test {
protected:
    PreviewTest()
    {
        // The classic look gives the tint-and-mix rule that additive() models; tests that need the
        // in-game rule switch to it.
        composer.setLook(PreviewLook::Classic);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const SlotInfo &info = slot_info(slot);
            hud.patterns[static_cast<size_t>(slot)].layer().fill(
                toQRgb(rgbValue(info.transparent_red, info.transparent_green, info.transparent_blue)));
        }
        // Surfaces 1 to 3 get seeds 40, 80 and 120; surface 0 is left alone, and the defaults test
        // shows it is the 640x480 canvas.
        for (int i = 1; i <= 3; ++i)
            composer.surfaces[static_cast<size_t>(i)].setPicture(gradient(i * 40));
    }

    const HudItem &item(int group, const char *name) const
    {
        // A failed lookup still records a test failure, and index 0 is used instead of -1 so the
        // vector is never indexed out of range.
        const int index = hud.find_item(group, QString::fromLatin1(name));
        EXPECT_GE(index, 0) << name;
        return hud.items[static_cast<size_t>(std::max(index, 0))];
    }

    // Fills an item's rectangle in its slot with one colour, its centre
    // pixel with the marker of that colour, so that a placement one pixel off
    // shows.
    void light(int group, const char *name, ColourValue colour)
    {
        const HudItem &it = item(group, name);
        Surface &slot = hud.patterns[static_cast<size_t>(it.slot)];
        // The filled box covers the item's rectangle with both corners inclusive, i.e. width by
        // height pixels.
        slot.Line(it.x, it.y, it.x + it.width - 1, it.y + it.height - 1, colour, Surface::LineKind::FilledBox);
        // Colour 0 only blacks the box without a marker; tests call it this way to take a lit
        // weapon out again.
        if (colour != 0)
            slot.PSet(it.x + it.width / 2, it.y + it.height / 2, marker(colour));
    }
    static ColourValue marker(ColourValue c)
    {
        // The green channel (g + 100) % 200 can never equal g, so a marker always differs from its
        // colour: (60, 40, 30) gives (60, 140, 185).
        return rgbValue(valueRed(c), (valueGreen(c) + 100) % 200, 200 - valueBlue(c) / 2);
    }

    // A colour of its own for each catalogue entry.
    ColourValue colourOf(int group, const char *name) const
    {
        const int i = hud.find_item(group, QString::fromLatin1(name));
        // Channels stay within 60..199, 40..189 and 30..189; for catalogue index 2 this gives
        // (106, 122, 164).
        return rgbValue(60 + (i * 23) % 140, 40 + (i * 41) % 150, 30 + (i * 67) % 160);
    }
    void lightAll(const std::vector<Place> &places)
    {
        for (const Place &p : places)
            light(p.group, p.name, colourOf(p.group, p.name));
    }

    // Reads the picture the surface was given rather than its drawn image, so it returns the pixel
    // as it was before any item was composed on it.
    ColourValue background(int x, int y, int which = PreviewComposer::kHudBackground) const
    {
        return fromQRgb(composer.surfaces[static_cast<size_t>(which)].Picture().pixel(x, y));
    }
    ColourValue shown(int x, int y) const { return composer.composed().Point(x, y); }

    // `p`'s item, drawn at (p.x, p.y) (its preview place for -1), shows its
    // marker at its centre and its colour around, over the background, and
    // nothing else there.
    void expectDrawn(const Place &p, const QString &context)
    {
        const HudItem &it = item(p.group, p.name);
        // The centre is offset by half the width and height, as in light(), so it lands on the
        // marker pixel when the item is drawn at the expected place.
        const int x = (p.x < 0 ? it.preview_x : p.x) + it.width / 2;
        const int y = (p.y < 0 ? it.preview_y : p.y) + it.height / 2;
        const ColourValue colour = colourOf(p.group, p.name);
        // Expected values go through additive(), so this check holds only for the classic look
        // that the fixture sets.
        EXPECT_EQ(shown(x, y), additive(marker(colour), background(x, y)))
            << qPrintable(context) << ": " << p.name << " at centre (" << x << ", " << y << ")";
        // Three neighbours of the centre must show the plain colour, so a marker found one pixel
        // off its place fails here.
        for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}, {0, 1}})
            EXPECT_EQ(shown(x + dx, y + dy), additive(colour, background(x + dx, y + dy)))
                << qPrintable(context) << ": " << p.name << " next to centre (" << x << ", " << y << ")";
    }

    // The leftmost column in `area` holding a pixel of exactly `colour`, or -1.
    int leftmostOf(ColourValue colour, const QRect &area) const
    {
        // Columns are scanned left to right and each column top to bottom, so the first hit is the
        // leftmost column, whichever row it is in.
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (shown(x, y) == colour)
                    return x;
        return -1;
    }

    HudModel hud;
    PreviewComposer composer;
};

// The elements the scene draws with nothing selected, as the Minus test composes them; the same
// digit frame appears at several places, so Number 0 recurs with different coordinates.
const std::vector<Place> kStandingPlaces = {
    {8, "Cross", -1, -1},         {5, "Armour Empty", -1, -1}, {8, "Clock", -1, -1},
    {8, "Dollar", -1, -1},        {1, "Number 1", 35, 563},    {1, "Number 0", 55, 563},
    {1, "Number 0", 75, 563},     {1, "Number 7", 225, 563},   {1, "Number 3", 381, 563},
    {1, "Number 5", 407, 563},    {1, "Number 6", 427, 563},   {1, "Number 2", 637, 563},
    {1, "Number 0", 657, 563},    {8, "Divider", 686, 563},    {1, "Number 4", 718, 563},
    {1, "Number 0", 738, 563},    {1, "Number 9", 705, 525},   {1, "Number 8", 725, 525},
    {1, "Number 0", 745, 525},    {1, "Number 0", 765, 525},   {2, "9mm", -1, -1},
};

TEST_F(PreviewTest, HudShowsTheStandingElementsColonAndCrosshair)
{
    lightAll(kStandingPlaces);
    // "Minus" is chosen in group 8; the pixel checks expect only the standing elements, the colon
    // and the crosshair, so it adds nothing of its own to them.
    ASSERT_TRUE(composer.compose(hud, 8, QStringLiteral("Minus")));
    for (const Place &p : kStandingPlaces)
        expectDrawn(p, QStringLiteral("standing"));

    // Colon and crosshair pixels come out in fixed colours even though every slot is blank, so
    // they are expected from the scene itself rather than from a pattern.
    const ColourValue colon = rgbValue(144, 102, 33), cross = rgbValue(100, 255, 93);
    for (auto [x, y] : {std::pair{403, 572}, {403, 579}})
        EXPECT_EQ(shown(x, y), colon) << x << "," << y;
    for (auto [x, y] : {std::pair{388, 300}, {393, 300}, {408, 300}, {413, 300}, {400, 287}, {400, 292},
                        {400, 307}, {400, 312}})
        EXPECT_EQ(shown(x, y), cross) << x << "," << y;
    // The crosshair's centre, the gap beside it and the top edge of the screen must keep the
    // background.
    for (auto [x, y] : {std::pair{400, 300}, {398, 300}, {400, 295}, {400, 0}})
        EXPECT_EQ(shown(x, y), background(x, y)) << x << "," << y;
}

TEST_F(PreviewTest, WeaponBarPlacesTheBucketsAroundTheSelectedWeapon)
{
    struct Row {
        const char *weapon;
        // For each weapon, the x of the four empty buckets (Slot 0 at y 30) and of the four bucket
        // numbers (Slot 2 to Slot 5 at y 10); which positions move depends on the selected weapon.
        std::vector<int> empty, numbers;
    };
    const Row rows[] = {
        {"Knife", {138, 163, 363, 388}, {163, 188, 363, 388}},
        {"Usp Selected", {138, 338, 363, 388}, {163, 338, 363, 388}},
        {"M3", {313, 338, 363, 388}, {313, 338, 363, 388}},
        {"M249 Selected", {313, 338, 363, 388}, {313, 338, 363, 388}},
        {"Shield", {313, 338, 363, 388}, {313, 338, 363, 388}},
        {"C4 Selected", {138, 163, 188, 213}, {163, 188, 213, 238}},
        {"SG Grenade", {138, 163, 188, 388}, {163, 188, 213, 388}},
    };
    const char *const numbers[] = {"Slot 2", "Slot 3", "Slot 4", "Slot 5"};
    // Only the x and y given to expectDrawn matter; these zeros are unused by lightAll.
    lightAll({{8, "Slot 0", 0, 0}, {8, "Slot 1", 0, 0}, {8, "Slot 2", 0, 0}, {8, "Slot 3", 0, 0},
              {8, "Slot 4", 0, 0}, {8, "Slot 5", 0, 0}, {0, "Selection", 0, 0}});
    for (const Row &row : rows) {
        // The weapon under the selection frame, which is drawn after it.
        light(0, row.weapon, colourOf(0, row.weapon));
        ASSERT_TRUE(composer.compose(hud, 0, QString::fromLatin1(row.weapon)));
        const QString context = QString::fromLatin1(row.weapon);
        const HudItem &weapon = item(0, row.weapon);
        // The selection frame is expected to be centred 85 right and 22 down from the weapon's
        // preview place.
        const int cx = weapon.preview_x + 85, cy = weapon.preview_y + 22; // the frame's centre
        // If the weapon's half height is 22, the pixel under the frame's centre is taken as the
        // weapon's marker, otherwise as its plain colour.
        const ColourValue under = weapon.height / 2 == 22 ? marker(colourOf(0, row.weapon)) : colourOf(0, row.weapon);
        // The weapon is blended onto the background first and the selection frame's marker onto
        // that result, matching the stated drawing order.
        EXPECT_EQ(shown(cx, cy), additive(marker(colourOf(0, "Selection")), additive(under, background(cx, cy))))
            << row.weapon;
        // Slot 1 is expected at (138, 10) whichever weapon is selected.
        expectDrawn({8, "Slot 1", 138, 10}, context);
        for (int i = 0; i < 4; ++i) {
            expectDrawn({8, "Slot 0", row.empty[static_cast<size_t>(i)], 30}, context);
            expectDrawn({8, numbers[i], row.numbers[static_cast<size_t>(i)], 10}, context);
        }
        // Unlighting the weapon keeps the next row from seeing this row's weapon in its slot.
        light(0, row.weapon, 0);
    }

    // "Selection" itself draws no weapon bar (it is drawn alone, beside
    // these buckets).
    ASSERT_TRUE(composer.compose(hud, 0, QStringLiteral("Selection")));
    // Points where the bucket numbers and empty buckets would be must show only the background
    // when Selection itself is chosen.
    for (auto [x, y] : {std::pair{148, 20}, {173, 20}, {198, 20}, {323, 20}, {398, 20}, {323, 40}, {398, 40}})
        EXPECT_EQ(shown(x, y), background(x, y)) << x << "," << y;
}

TEST_F(PreviewTest, SelectedItemsReplaceOrJoinTheStandingSigns)
{
    struct Row {
        int group;
        const char *selected;
        std::vector<Place> drawn; // each alone at its centre
        std::vector<QPoint> untouched;
    };
    const Row rows[] = {
        {5, "Armour Empty", {{5, "Armour Empty", -1, -1}}, {}}, // drawn once, not over itself
        {5, "Armour Full", {{5, "Armour Full", -1, -1}}, {}},
        {5, "Armour+Helmet Full", {{5, "Armour+Helmet Full", -1, -1}}, {}},
        {5, "C4", {{5, "Armour Empty", -1, -1}, {5, "C4", -1, -1}}, {}},
        {5, "FlashLight Beam", {{5, "FlashLight Full", -1, -1}, {5, "FlashLight Beam", -1, -1}}, {}},
        {5, "FlashLight Empty", {{5, "FlashLight Empty", -1, -1}, {5, "Armour Empty", -1, -1}}, {{790, 33}}},
        {5, "Hostage 3 left", {{5, "Hostage 3 left", -1, -1}, {5, "Armour Empty", -1, -1}}, {}},
        {2, ".45", {{2, ".45", -1, -1}}, {}},
        {2, "5.7", {{2, "5.7", -1, -1}}, {}},
        {2, "C4", {{2, "9mm", -1, -1}, {2, "C4", -1, -1}}, {}},
        {4, "Heat", {{4, "Heat", -1, -1}}, {}},
        {6, "Vip", {{6, "Vip", -1, -1}}, {}},
    };
    lightAll({{5, "Armour Empty", 0, 0}, {5, "Armour Full", 0, 0}, {5, "Armour+Helmet Full", 0, 0},
              {5, "C4", 0, 0}, {5, "FlashLight Empty", 0, 0}, {5, "FlashLight Full", 0, 0},
              {5, "FlashLight Beam", 0, 0}, {5, "Hostage 3 left", 0, 0}, {2, "9mm", 0, 0}, {2, ".45", 0, 0},
              {2, "5.7", 0, 0}, {2, "C4", 0, 0}, {4, "Heat", 0, 0}, {6, "Vip", 0, 0}});
    // One composer for all rows: each repaint starts from a clean background.
    for (const Row &row : rows) {
        const QString context = QStringLiteral("%1 selected").arg(QString::fromLatin1(row.selected));
        // Each row composes again on the same composer; expectDrawn compares with the untouched
        // picture, so nothing drawn by an earlier row may remain.
        ASSERT_TRUE(composer.compose(hud, row.group, QString::fromLatin1(row.selected))) << qPrintable(context);
        for (const Place &p : row.drawn)
            expectDrawn(p, context);
        for (const QPoint &pt : row.untouched)
            EXPECT_EQ(shown(pt.x(), pt.y()), background(pt.x(), pt.y())) << qPrintable(context);
    }
}

TEST_F(PreviewTest, ItemsNoSceneDrawsAreDrawnAloneOverTheScene)
{
    // Each is drawn once, by itself, where the game shows it; the scene
    // around it is the plain one.
    const Place alone[] = {
        {0, "Selection", 138, 30},         {5, "Hostage", 12, 303},      {5, "Hostage 2 following", 12, 303},
        {8, "Slot 0", 138, 30},            {8, "Slot 1", 138, 10},       {8, "Slot 5", 238, 10},
        {8, "Minus", 650, 497},            {8, "Plus", 648, 497},        {8, "Small Skull", 16, 140},
        {8, "Small Vip", 16, 140},
    };
    // The standing elements are lit too, so the snapshot below already contains them and each
    // alone-item compose can differ from it only inside that item's own rectangle.
    lightAll(kStandingPlaces);
    for (const Place &p : alone)
        light(p.group, p.name, colourOf(p.group, p.name));
    // Number 3 belongs to the standing scene, so composing it yields the plain scene used as the
    // reference.
    ASSERT_TRUE(composer.compose(hud, 1, QStringLiteral("Number 3"))); // drawn by the scene: nothing added
    // A deep copy is needed because later compositions repaint the same composed surface.
    const QImage standing = composer.composed().Image().copy();
    for (const Place &p : alone) {
        const QString context = QString::fromLatin1(p.name);
        ASSERT_TRUE(composer.compose(hud, p.group, context));
        expectDrawn(p, context);
        const HudItem &it = item(p.group, p.name);
        const QRect drawn(p.x, p.y, it.width, it.height);
        const QImage &img = composer.composed().Image();
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (!drawn.contains(x, y)) {
                    // Any pixel outside the item's rectangle that differs from the plain scene
                    // means the item was drawn elsewhere or the scene changed.
                    ASSERT_EQ(img.pixel(x, y), standing.pixel(x, y)) << qPrintable(context) << " " << x << "," << y;
                }
            }
        }
    }

    // A name the group does not hold: the plain scene, and false.
    EXPECT_FALSE(composer.compose(hud, 0, QStringLiteral("knife")));
    // The lowercase "knife" does not match, so compose reports false yet still leaves the plain
    // scene.
    EXPECT_TRUE(composer.composed().Image() == standing);
    // Group numbers outside the catalogue, 11 and -1, are rejected as well.
    EXPECT_FALSE(composer.compose(hud, 11, QStringLiteral("Knife")));
    EXPECT_FALSE(composer.compose(hud, -1, QStringLiteral("Knife")));
}

TEST_F(PreviewTest, AdditiveItemsAsInGameOnlyBrighten)
{
    // One flat background colour and one flat frame colour per case.
    struct Case {
        const char *what;
        ColourValue back, frame, hudColour, want;
    };
    const ColourValue amber = rgbValue(255, 160, 0), white = rgbValue(255, 255, 255);
    // In the game look each frame channel, scaled by the HUD colour's channel / 255 and rounded,
    // is added to the background and capped at 255; mid grey 128 over (10, 20, 30) in amber gives
    // 10 + 128 = 138, 20 + (128*160 + 127) / 255 = 20 + 80 = 100, and 30 + 0 = 30.
    const Case cases[] = {
        {"dark grey on the floor", rgbValue(157, 136, 101), rgbValue(2, 2, 2), amber, rgbValue(159, 137, 101)},
        {"black adds nothing", rgbValue(157, 136, 101), 0, amber, rgbValue(157, 136, 101)},
        {"mid grey, amber", rgbValue(10, 20, 30), rgbValue(128, 128, 128), amber, rgbValue(138, 100, 30)},
        {"white caps at 255", rgbValue(200, 136, 101), white, amber, rgbValue(255, 255, 101)},
        {"white HUD colour adds the frame", rgbValue(0, 100, 250), rgbValue(100, 100, 100), white,
         rgbValue(100, 200, 255)},
        {"pure red stays red", rgbValue(10, 20, 30), rgbValue(255, 0, 0), amber, rgbValue(255, 20, 30)},
        {"black HUD colour adds nothing", rgbValue(10, 20, 30), white, 0, rgbValue(10, 20, 30)},
    };
    composer.setLook(PreviewLook::Game);
    Surface &back = composer.surfaces[PreviewComposer::kHudBackground];
    // Slot 20 holds the Radar Transparent frame; its 128x128 pattern is repainted with flat
    // colours below.
    Surface &radar = hud.patterns[20]; // additive, 128x128
    for (const Case &c : cases) {
        QImage flat(800, 600, QImage::Format_RGB32);
        flat.fill(toQRgb(c.back));
        back.setPicture(flat);
        radar.layer().fill(toQRgb(c.frame));
        composer.setHudColour(c.hudColour);
        // Half off the top-left corner: clipped, not wrapped.
        composer.draw_hud_item(hud, 7, QStringLiteral("Radar Transparent"), -64, -64, -1);
        // Only frame pixels 64..127 land, on 0..63, so (64, 64) and the far corner keep the flat
        // colour, showing no wrap to the other edges.
        EXPECT_EQ(back.Point(0, 0), c.want) << c.what;
        EXPECT_EQ(back.Point(63, 63), c.want) << c.what;
        EXPECT_EQ(back.Point(64, 64), c.back) << c.what;
        EXPECT_EQ(back.Point(799, 599), c.back) << c.what;
    }

    // Whatever the frame and the background: never darker, channel by channel.
    back.setPicture(gradient(3));
    // A varied pattern of channels over the whole frame, so the never-darker rule is tested
    // against many colour pairs.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            radar.PSet(x, y, rgbValue((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    composer.setHudColour(amber);
    // Cls is called before drawing, and each pixel is then compared with the picture the surface
    // was given.
    back.Cls();
    composer.draw_hud_item(hud, 7, QStringLiteral("Radar Transparent"), 300, 200, -1);
    for (int y = 200; y < 328; ++y)
        for (int x = 300; x < 428; ++x) {
            const ColourValue was = background(x, y), now = back.Point(x, y);
            ASSERT_GE(valueRed(now), valueRed(was)) << x << "," << y;
            ASSERT_GE(valueGreen(now), valueGreen(was)) << x << "," << y;
            // Amber's blue channel is 0, so every frame pixel adds nothing to blue.
            ASSERT_EQ(valueBlue(now), valueBlue(was)) << "amber has no blue: " << x << "," << y;
        }

    // A new composer draws as in game, in amber.
    PreviewComposer fresh;
    // Only the background is set, so the look and HUD colour are the composer's own defaults.
    fresh.surfaces[PreviewComposer::kHudBackground].setPicture(gradient(5));
    fresh.draw_hud_item(hud, 7, QStringLiteral("Radar Transparent"), 300, 200, -1);
    const QImage made = fresh.surfaces[PreviewComposer::kHudBackground].Image();
    // The expected pixel recomputes the game rule for amber: red adds fully, green adds 160/255 of
    // the frame rounded, blue stays.
    const ColourValue b = fromQRgb(gradient(5).pixel(310, 205)), f = radar.Point(10, 5);
    EXPECT_EQ(fromQRgb(made.pixel(310, 205)),
              rgbValue(std::min(255, valueRed(b) + valueRed(f)),
                       std::min(255, valueGreen(b) + (valueGreen(f) * 160 + 127) / 255), valueBlue(b)));
}

TEST_F(PreviewTest, AdditiveAndAlphatestFramesOverTheBackground)
{
    // Empty frames (all black; all transparent colour) change nothing.
    Surface &back = composer.surfaces[PreviewComposer::kHudBackground];
    // With the fixture's blank slots, drawing both radars and Ak47 must leave the image equal to
    // its picture.
    back.Cls();
    for (const char *name : {"Radar Transparent", "Radar Opaque"})
        composer.draw_hud_item(hud, 7, QString::fromLatin1(name), 300, 200, -1);
    composer.draw_hud_item(hud, 0, QStringLiteral("Ak47"), -1, -1, -1);
    EXPECT_TRUE(back.Image() == back.Picture());

    // Every pixel of an additive frame: greys turn yellow, colours brighten,
    // black stays background; laid over at 120/255.
    Surface &radar = hud.patterns[20];
    // Samples tile the radar in 8-pixel cells along diagonals, mixing a grey, a colour, black,
    // white and pure green.
    const ColourValue samples[] = {rgbValue(100, 100, 100), rgbValue(210, 20, 30), 0, rgbValue(255, 255, 255),
                                   rgbValue(0, 255, 0)};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            radar.PSet(x, y, samples[static_cast<size_t>((x / 8 + y / 8) % 5)]);
    // An alphatest frame: its transparent colour (white) left out.
    Surface &opaque = hud.patterns[21];
    // A black box in an alphatest frame is not its transparent colour, so it must be copied as
    // black rather than left out.
    opaque.Line(10, 20, 29, 39, rgbValue(0, 0, 0), Surface::LineKind::FilledBox);
    opaque.Line(30, 20, 49, 39, rgbValue(12, 34, 56), Surface::LineKind::FilledBox);

    back.Cls();
    composer.draw_hud_item(hud, 7, QStringLiteral("Radar Transparent"), 300, 200, -1);
    composer.draw_hud_item(hud, 7, QStringLiteral("Radar Opaque"), 500, 100, -1);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const ColourValue b = background(x, y);
            ColourValue want = b;
            // Inside the additive rectangle the expected value follows the classic model; inside
            // the alphatest one, only pixels other than exactly white replace the background.
            if (QRect(300, 200, 128, 128).contains(x, y))
                want = additive(radar.Point(x - 300, y - 200), b);
            else if (QRect(500, 100, 128, 128).contains(x, y) && opaque.Point(x - 500, y - 100) != 0xFFFFFFu)
                want = opaque.Point(x - 500, y - 100);
            // The check runs over the whole 800x600 surface, so a change outside either rectangle
            // also fails.
            ASSERT_EQ(back.Point(x, y), want) << x << "," << y;
        }
}

TEST_F(PreviewTest, DeathNoticeNamesKillerAndVictim)
{
    struct Row {
        const char *icon;
        int victimX; // -1: no victim's name
    };
    // victimX is where the victim's name is expected to start, given per icon; Skull and
    // TrackTrain rows expect no victim's name.
    const Row rows[] = {{"Knife", 605}, {"Elites", 600}, {"Glock18", 620}, {"Headshot", 590}, {"Skull", -1},
                        {"TrackTrain", -1}};
    lightAll({{3, "Usp", 0, 0}, {3, "Headshot", 0, 0}, {3, "Knife", 0, 0}, {3, "Skull", 0, 0}});
    // A band at the top right where both names are looked for.
    const QRect names(560, 30, 240, 30);
    for (const Row &row : rows) {
        const QString context = QString::fromLatin1(row.icon);
        ASSERT_TRUE(composer.compose(hud, 3, context));
        // Killer's name at (720, 39), its first letter's stem a pixel or two in.
        const int killer = leftmostOf(kKiller, names);
        EXPECT_GE(killer, 720) << row.icon;
        EXPECT_LE(killer, 723) << row.icon;
        // No killer-coloured pixel may appear above row 39 in that band, which shows the name is
        // not drawn higher.
        EXPECT_EQ(leftmostOf(kKiller, QRect(720, 0, 80, 39)), -1) << "text starts at y 39: " << row.icon;
        const int victim = leftmostOf(kText, names);
        if (row.victimX < 0) {
            EXPECT_EQ(victim, -1) << row.icon;
        } else {
            // The victim's name may likewise start up to 3 pixels after its x.
            EXPECT_GE(victim, row.victimX) << row.icon;
            EXPECT_LE(victim, row.victimX + 3) << row.icon;
        }
    }
    ASSERT_TRUE(composer.compose(hud, 3, QStringLiteral("Headshot")));
    expectDrawn({3, "Headshot", -1, -1}, QStringLiteral("Headshot"));
    // With the headshot icon, the Usp icon is expected at (650, 41) as well.
    expectDrawn({3, "Usp", 650, 41}, QStringLiteral("Headshot"));
    ASSERT_TRUE(composer.compose(hud, 3, QStringLiteral("Skull")));
    expectDrawn({3, "Skull", -1, -1}, QStringLiteral("Skull"));
}

TEST_F(PreviewTest, ScopeShowsTheFrameViewAndTheLinesOnlyForTheSniperScope)
{
    const int scope = PreviewComposer::kScopeBackground;
    // Points expected to be on the scope lines, both along x 400 and along y 300.
    const QPoint onLines[] = {{400, 50}, {400, 172}, {400, 550}, {0, 300}, {200, 300}, {600, 300}, {799, 300}};
    for (const char *name : {"Sniper Scope", "CH Sniper"}) {
        const HudItem &it = item(9, name);
        // A 256x256 frame view built with the item's transparent colour and cleared with Cls; only
        // the red box inside it is expected to show.
        Surface frame(256, 256, it.transparentColour());
        frame.Cls();
        frame.Line(10, 20, 19, 29, rgbValue(200, 10, 10), Surface::LineKind::FilledBox);
        // The scope scene is composed on the scope background surface, which the next line
        // confirms is what composed() returns.
        ASSERT_TRUE(composer.compose(hud, 9, QString::fromLatin1(name), frame));
        EXPECT_EQ(&composer.composed(), &composer.surfaces[scope]);
        // The frame view is placed with its top-left at (273, 171), so the box's corners land at
        // (283, 191) and (292, 200).
        for (auto [x, y] : {std::pair{273 + 10, 171 + 20}, {273 + 19, 171 + 29}})
            EXPECT_EQ(shown(x, y), rgbValue(200, 10, 10)) << name << " " << x << "," << y;
        // One pixel beyond each box corner, and the frame's last pixel at (528, 426), must keep
        // the scope background.
        for (auto [x, y] : {std::pair{273 + 9, 171 + 20}, {273 + 10, 171 + 19}, {273 + 20, 171 + 29},
                            {273 + 19, 171 + 30}, {273 + 255, 171 + 255}})
            EXPECT_EQ(shown(x, y), background(x, y, scope)) << name << " " << x << "," << y;
        const bool lines = QString::fromLatin1(name) == QLatin1String("Sniper Scope");
        for (const QPoint &p : onLines)
            EXPECT_EQ(shown(p.x(), p.y()), lines ? 0u : background(p.x(), p.y(), scope))
                << name << " " << p.x() << "," << p.y();
    }

    // What a smaller frame view leaves uncovered is not drawn.
    Surface small(100, 100, rgbValue(200, 10, 10));
    small.Cls();
    ASSERT_TRUE(composer.compose(hud, 9, QStringLiteral("Sniper Scope"), small));
    EXPECT_EQ(shown(273 + 99, 171 + 99), rgbValue(200, 10, 10));
    for (auto [x, y] : {std::pair{273 + 100, 171 + 50}, {273 + 50, 171 + 100}, {273 + 200, 171 + 200}})
        EXPECT_EQ(shown(x, y), background(x, y, scope)) << x << "," << y;
}

TEST_F(PreviewTest, IconsPreviewIsTheSameElevenIconsAndTheVoiceIconAloneWhenChosen)
{
    const int icons = PreviewComposer::kIconsBackground;
    const char *const names[] = {"Player", "Player Blue", "Player Red", "Player Dead", "Unknown", "Voice Icon"};
    // Each icon's slot is blanked to its transparent colour, then given a 16x16 box from 8 to 23
    // with its marker at (16, 16).
    for (const char *name : names) {
        const HudItem &it = item(10, name);
        Surface &slot = hud.patterns[static_cast<size_t>(it.slot)];
        slot.layer().fill(toQRgb(it.transparentColour()));
        slot.Line(8, 8, 23, 23, colourOf(10, name), Surface::LineKind::FilledBox);
        slot.PSet(16, 16, marker(colourOf(10, name)));
    }
    // Ten places where the icons scene is expected to draw the five icons, some more than once.
    const Place placed[] = {{10, "Player", 388, 116},     {10, "Player Blue", 378, 204}, {10, "Player Blue", 87, 497},
                            {10, "Player Red", 441, 307}, {10, "Player Red", 133, 208},  {10, "Player Red", 342, 169},
                            {10, "Player Red", 96, 96},   {10, "Player Dead", 561, 210}, {10, "Player Dead", 108, 474},
                            {10, "Unknown", 704, 390}};
    QImage first;
    for (const char *selected : names) {
        ASSERT_TRUE(composer.compose(hud, 10, QString::fromLatin1(selected)));
        EXPECT_EQ(&composer.composed(), &composer.surfaces[icons]);
        for (const Place &p : placed) {
            // Each icon is checked at its marker (+16), a plain pixel of its box (+15) and a blank
            // pixel outside the box (+2).
            EXPECT_EQ(shown(p.x + 16, p.y + 16), marker(colourOf(10, p.name))) << p.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(shown(p.x + 15, p.y + 15), colourOf(10, p.name)) << p.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(shown(p.x + 2, p.y + 2), background(p.x + 2, p.y + 2, icons)) << p.name;
        }
        // The first composition, made with Player selected, is the reference for the others.
        if (first.isNull())
            first = composer.composed().Image().copy();
        if (QLatin1String(selected) != QLatin1String("Voice Icon")) {
            // Every selection other than the voice icon must give exactly the same image.
            EXPECT_TRUE(composer.composed().Image() == first) << selected;
        }
    }
    // The scene leaves the voice icon out; chosen, it is drawn by itself
    // (additive) over the head of "Player", and nothing else changes.
    ASSERT_TRUE(composer.compose(hud, 10, QStringLiteral("Voice Icon")));
    // The 32x32 square directly above the Player icon at (388, 116).
    const QRect head(388, 84, 32, 32);
    const QImage &img = composer.composed().Image();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!head.contains(x, y)) {
                ASSERT_EQ(img.pixel(x, y), first.pixel(x, y)) << x << "," << y;
            }
        }
    }
    const ColourValue voice = colourOf(10, "Voice Icon");
    // The voice icon's marker lands at (388 + 16, 84 + 16) and is blended additively with the
    // classic rule.
    EXPECT_EQ(shown(404, 100), additive(marker(voice), background(404, 100, icons)));
    EXPECT_EQ(shown(403, 99), additive(voice, background(403, 99, icons)));
    // An offset of 2 lies outside the voice icon's box, in its blank area, which shows the
    // background.
    EXPECT_EQ(shown(390, 86), background(390, 86, icons));
}

TEST(PreviewCanvas, NearestNeighbourCopyIntoTheCanvas)
{
    Surface source(800, 600);
    source.setPicture(gradient(7));
    // Checked both for scaling down to 640x480 and for a same-size copy.
    for (QSize size : {QSize(640, 480), QSize(800, 600)}) {
        Surface canvas(size.width(), size.height());
        paint_preview_canvas(source, canvas);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(canvas.Point(x, y),
                          source.Point(x * 800 / size.width(), y * 600 / size.height()))
                    << x << "," << y;
    }
}

TEST(PreviewComposerDefaults, BuiltInBackgroundsAndCanvas)
{
    PreviewComposer composer;
    // Surface 0 is the canvas, 640x480 by default; surfaces 1 to 3 are the 800x600 backgrounds,
    // each with a picture of that size.
    EXPECT_EQ(composer.surfaces[0].size(), QSize(640, 480));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(composer.surfaces[static_cast<size_t>(i)].size(), QSize(800, 600)) << i;
        EXPECT_EQ(composer.surfaces[static_cast<size_t>(i)].Picture().size(), QSize(800, 600)) << i;
    }
    // The built-in patterns over the built-in scene: the composition is
    // copied into the canvas, and a weapon selection changes the picture.
    HudModel hud;
    // repaintPreview composes and then copies into the canvas; Selection gives the plain picture
    // used as the reference.
    ASSERT_TRUE(composer.repaintPreview(hud, 0, QStringLiteral("Selection")));
    const QImage plain = composer.composed().Image().copy();
    ASSERT_TRUE(composer.repaintPreview(hud, 0, QStringLiteral("Ak47")));
    EXPECT_FALSE(composer.composed().Image() == plain);
    // The canvas's last pixel (639, 479) samples composed (798, 598), since 479 * 600 / 480 = 598.
    EXPECT_EQ(composer.surfaces[0].Point(639, 479), composer.composed().Point(798, 598));
    // At the composition's own size, the canvas becomes an exact copy.
    composer.setCanvasSize(800, 600);
    ASSERT_TRUE(composer.repaintPreview(hud, 0, QStringLiteral("Ak47")));
    EXPECT_TRUE(composer.surfaces[0].Image() == composer.composed().Image());
}

} // namespace
