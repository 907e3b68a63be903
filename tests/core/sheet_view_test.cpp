/*
 * Checks how a picture is fitted into a view area and how the HUD sheet view places a sheet, finds
 * the item under a point and paints the sheet. fit_picture gives a rectangle and a smoothing flag.
 * place_sheet builds on it for the sheet of one item and maps sheet coordinates into the area
 * through toArea. sheet_item_at and draw_sheet_view both take the index of the current item and
 * work from that placement, with -1 standing for no current item.
 */
#include "preview/sheet_view.h"

#include <gtest/gtest.h>

using namespace plexory;

namespace {

TEST(FitPicture, WholeFactorsWhenAskedSmoothOnlyBetween)
{
    struct Case {
        QSize picture, area;
        bool whole;
        QRect want;
        bool smooth;
    };
    // Worked numbers: 256 in 270 at 1x is centred at (270 - 256) / 2 = 7. 256 by 64 in 600 at 2x
    // is 512 by 128, at 44 and 236. 256 in 200 by 300 shrinks to 200 by 200 at y = 50. 800 by 600
    // in 1000 by 760 scales by 1.25 to 1000 by 750, at y = 5. An empty area or picture gives an
    // empty rectangle.
    const Case cases[] = {
        {{256, 256}, {270, 270}, true, {7, 7, 256, 256}, false},
        {{256, 64}, {600, 600}, true, {44, 236, 512, 128}, false},
        {{32, 32}, {270, 300}, true, {7, 22, 256, 256}, false},
        {{256, 256}, {200, 300}, true, {0, 50, 200, 200}, true},       // below 1x: all the room
        {{800, 600}, {1000, 760}, false, {0, 5, 1000, 750}, true},     // between 1x and 2x
        {{800, 600}, {1700, 1200}, false, {50, 0, 1600, 1200}, false}, // exactly 2x: nearest neighbour
        {{800, 600}, {800, 600}, false, {0, 0, 800, 600}, false},
        {{800, 600}, {640, 480}, false, {0, 0, 640, 480}, true},
        {{256, 256}, {0, 100}, true, {}, false},
        {{0, 0}, {100, 100}, true, {}, false},
    };
    for (const Case &c : cases) {
        const FitPlacement fit = fit_picture(c.picture, c.area, c.whole);
        EXPECT_EQ(fit.rect, c.want) << c.picture.width() << "x" << c.picture.height() << " in " << c.area.width()
                                    << "x" << c.area.height();
        // The smoothing flag is checked only where a rectangle is expected, since the empty cases
        // make no claim about it.
        if (!c.want.isEmpty()) {
            EXPECT_EQ(fit.smooth, c.smooth) << c.picture.width() << " in " << c.area.width();
        }
    }
}

TEST(SheetView, EveryItemIsFoundUnderItsOwnRectangle)
{
    const HudModel hud;
    // 1x, 3x and a smoothed shrink.
    for (QSize area : {QSize(260, 260), QSize(800, 790), QSize(130, 120)}) {
        for (int i = 0; i < kItemCount; ++i) {
            const HudItem &item = hud.items[static_cast<size_t>(i)];
            // The placement has to use the same sheet slot as the item, or its rectangle would be
            // mapped over another sheet.
            const SheetPlacement placement = place_sheet(hud, i, area);
            ASSERT_EQ(placement.slot, item.slot);
            const QRect shown = placement.toArea(QRect(item.x, item.y, item.width, item.height));
            if (shown.isEmpty()) // too small to keep a pixel of its own at this scale
                continue;
            // Testing the centre and both corners shows that the hit test includes the edges of
            // the mapped rectangle, not just its inside.
            for (QPoint p : {shown.center(), shown.topLeft(), shown.bottomRight()})
                ASSERT_EQ(sheet_item_at(hud, i, area, p), i)
                    << qPrintable(item.name) << " in " << area.width() << "x" << area.height();
        }
    }

    // Another item current: the smallest rectangle under the point, the
    // first of equal ones; nothing off the sheet or between items.
    const QSize area(520, 520); // 2x
    // The centre of Biological is expected to return Poison, so Poison's rectangle also covers
    // that point and is chosen by the rule stated above.
    const int chemical = hud.find_item(4, "Chemical"), poison = hud.find_item(4, "Poison");
    const SheetPlacement sheet8 = place_sheet(hud, chemical, area);
    const HudItem &biological = hud.items[static_cast<size_t>(hud.find_item(4, "Biological"))];
    const QPoint onBoth = sheet8.toArea(QRect(biological.x, biological.y, biological.width, biological.height)).center();
    EXPECT_EQ(sheet_item_at(hud, chemical, area, onBoth), poison);
    // The pixel one step up and left of the fitted sheet lies outside it, so no item is found.
    // With no current item (-1), even a point on an item finds nothing.
    EXPECT_EQ(sheet_item_at(hud, chemical, area, sheet8.fit.rect.topLeft() - QPoint(1, 1)), -1);
    EXPECT_EQ(sheet_item_at(hud, -1, area, onBoth), -1);

    const int cross = hud.find_item(8, "Cross");
    const SheetPlacement sheet7 = place_sheet(hud, cross, area);
    // 640hud7 leaves (250, 250) free.
    EXPECT_EQ(sheet_item_at(hud, cross, area, sheet7.toArea(QRect(250, 250, 1, 1)).center()), -1);
}

TEST(SheetView, DrawsTheSheetItsOutlinesAndTheCurrentItem)
{
    HudModel hud;
    const int current = hud.find_item(8, "Dollar"), other = hud.find_item(8, "Clock");
    const HudItem &dollar = hud.items[static_cast<size_t>(current)], &clock = hud.items[static_cast<size_t>(other)];
    Surface &sheet = hud.patterns[static_cast<size_t>(dollar.slot)];
    // Each sheet pixel gets colour (x, y, 77), so a view pixel's colour shows which sheet pixel it
    // came from.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.PSet(x, y, rgbValue(x, y, 77));

    // At 2x the 256 by 256 sheet becomes 512 by 512, centred at (600 - 512) / 2 = 44 and (530 -
    // 512) / 2 = 9.
    QImage view(600, 530, QImage::Format_RGB32); // 2x, centred: the sheet at (44, 9)
    draw_sheet_view(hud, current, view);
    const SheetPlacement placement = place_sheet(hud, current, view.size());
    ASSERT_EQ(placement.fit.rect, QRect(44, 9, 512, 512));
    // Maps a sheet pixel to the top-left view pixel of its 2 by 2 block.
    auto at = [&](int sx, int sy) { return view.pixel(44 + 2 * sx, 9 + 2 * sy); };

    EXPECT_EQ(view.pixel(10, 10), qRgb(40, 40, 44)) << "backdrop";
    EXPECT_EQ(at(250, 250), toQRgb(rgbValue(250, 250, 77))) << "the sheet, where no item lies";
    EXPECT_EQ(at(clock.x + 5, clock.y + 5), toQRgb(rgbValue(clock.x + 5, clock.y + 5, 77))) << "inside an item";
    EXPECT_NE(at(clock.x, clock.y + 5), toQRgb(rgbValue(clock.x, clock.y + 5, 77))) << "an item's outline";
    EXPECT_EQ(at(dollar.x, dollar.y + 5), qRgb(255, 220, 0)) << "the current item's outline";
    // The current item's outline reaches one view pixel left of the item's scaled left edge, so it
    // spills outside the item.
    EXPECT_EQ(view.pixel(44 + 2 * dollar.x - 1, 9 + 2 * dollar.y + 10), qRgb(255, 220, 0)) << "and just outside";

    QImage none;
    draw_sheet_view(hud, current, none); // no pixels: nothing to do, no crash
    QImage blank(50, 50, QImage::Format_RGB32);
    // With no current item, the view is still cleared to the backdrop colour.
    draw_sheet_view(hud, -1, blank);
    EXPECT_EQ(blank.pixel(25, 25), qRgb(40, 40, 44));
}

} // namespace
