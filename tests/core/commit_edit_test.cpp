// Writing an edited frame back into its pattern slot: the rectangle alone,
// the colour count of the frame, the reduction of the whole pattern and the
// transparent colour of alphatest items.

#include "editor/commit_edit.h"
#include "hud/catalogue.h"
#include "support/pictures.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

using namespace plexory;
using namespace plexory::testing;

namespace {

// Tests commit_edit, which writes an edited canvas into an item's rectangle of its pattern slot,
// reduces the pattern to at most 256 colours only when the edited frame calls for it, reports its
// steps through a Progress object and stores the transparent colour for alphatest items. They also
// test CommitColours, which predicts the pattern's colour count and whether Ok would reduce it,
// before anything is written. Each test builds a fresh HudModel, finds an item by group and name,
// paints a canvas made by manyColours and compares the slot's pixels inside and outside the
// rectangle against a copy taken before the commit. RecordingProgress keeps the task texts and the
// last visibility of the bar, so that the tests can check the order of the steps.
class RecordingProgress final : public Progress {
public:
    // Each setTask text is appended in call order, so a whole list can be compared with the
    // expected sequence, such as {"Analysing Palette...", "Dithering..."}.
    QStringList tasks;
    bool barHidden = false;
    void setTask(const QString &text) override { tasks << text; }
    // This holds the last call only: it is true when the final setBarVisible passed false. The
    // parameterised test expects that exactly when the commit analysed the palette.
    void setBarVisible(bool visible) override { barHidden = !visible; }
};

// The slot picture with the item's rectangle blanked, to compare what lies
// outside it.
QImage outsideOf(const QImage &slot, const HudItem &item)
{
    // Works on a copy and paints the columns item.x to item.x+width-1 and the rows item.y to
    // item.y+height-1 opaque black. Two slots give equal results only when they match everywhere
    // outside the rectangle. For example, an item at 40,50 of size 20 blanks columns 40 to 59 and
    // rows 50 to 69.
    QImage result = slot.copy();
    for (int y = item.y; y < item.y + item.height; ++y)
        for (int x = item.x; x < item.x + item.width; ++x)
            result.setPixel(x, y, 0xFF000000u);
    return result;
}

// Holds one row per parameterised run. The label names the generated test, and analysed and
// reduced are the flags that commit_edit must report for that item and canvas.
struct CommitCase {
    const char *label;
    int group;
    const char *item;
    int colours;        // distinct colours painted into the canvas
    bool analysed;
    bool reduced;
};

class CommitEdit : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitEdit, PaintsTheRectangleAndReducesOnlyWhenTheFrameNeedsIt)
{
    const CommitCase &c = GetParam();
    HudModel hud;
    // A negative index means the catalogue has no such item. The ASSERT stops the run before
    // items[index] is read.
    const int index = hud.find_item(c.group, QString::fromLatin1(c.item));
    ASSERT_GE(index, 0);
    const HudItem &item = hud.items[index];
    // The copy is taken before the commit because commit_edit changes the slot image in place, and
    // the outside check needs the old pixels.
    const QImage before = hud.patterns[item.slot].Image().copy();
    const QImage canvas = manyColours(item.width, item.height, c.colours);

    RecordingProgress progress;
    // The transparent colour rgbValue(1, 2, 3) is passed but not checked here. The
    // transparent-colour test covers it.
    const EditCommit done = commit_edit(hud, index, canvas, rgbValue(1, 2, 3), progress);

    EXPECT_TRUE(done.written);
    EXPECT_EQ(done.analysed, c.analysed);
    EXPECT_EQ(done.reduced, c.reduced);
    const QImage &slot = hud.patterns[item.slot].Image();
    const QImage frame = slot.copy(item.x, item.y, item.width, item.height);
    // After a reduction the frame can no longer equal the canvas pixel for pixel, so only the
    // 256-colour cap and both progress tasks are checked. Without a reduction, the frame must
    // equal the canvas exactly and everything outside must be unchanged.
    if (c.reduced) {
        EXPECT_LE(colourCount(slot), 256);
        EXPECT_EQ(progress.tasks, QStringList({"Analysing Palette...", "Dithering..."}));
    } else {
        EXPECT_EQ(frame, canvas);
        EXPECT_EQ(outsideOf(slot, item), outsideOf(before, item));
        EXPECT_EQ(progress.tasks,
                  c.analysed ? QStringList({"Analysing Palette..."}) : QStringList());
    }
    // The bar is expected to be hidden when analysis ran and left alone otherwise, including the
    // 640hud case, which never analyses.
    EXPECT_EQ(progress.barHidden, c.analysed);
}

// The Voice Icon row with 256 colours and the Player row with 257 colours sit on either side of
// the reduction limit, so an off-by-one in the comparison fails one of them. The lambda turns each
// label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Items, CommitEdit,
    ::testing::Values(
        // 640hud patterns keep whatever was painted, however many colours.
        CommitCase{"Hud640ManyColours", 0, "Knife", 7000, false, false},
        CommitCase{"VoiceIconFewColours", 10, "Voice Icon", 256, true, false},
        CommitCase{"PlayerManyColours", 10, "Player", 257, true, true},
        CommitCase{"RadarOpaqueManyColours", 7, "Radar Opaque", 16384, true, true}),
    [](const auto &info) { return std::string(info.param.label); });

// Shows that only the edited frame decides whether to reduce. A 40-colour frame inside a pattern
// of far more than 256 colours is written as is. A 257-colour frame then triggers a reduction of
// the whole pattern.
TEST(CommitEditPattern, TheFrameAloneDecidesButTheWholePatternIsReduced)
{
    HudModel hud;
    const int index = hud.find_item(7, "Radar Opaque");
    ASSERT_GE(index, 0);
    // The rectangle is moved and resized in place to a 20x20 frame at 40,50. The outside
    // comparisons later rely on this new rectangle.
    HudItem &item = hud.items[index];
    // A 20x20 frame in the middle of a pattern that already holds many colours.
    item.x = 40;
    item.y = 50;
    item.width = 20;
    item.height = 20;
    Surface &slot = hud.patterns[item.slot];
    slot.setImage(manyColours(128, 128, 16384));

    const QImage fewColours = manyColours(20, 20, 40);
    const QImage before = slot.Image().copy();
    // This call omits progress and options, so it runs on their defaults.
    EditCommit done = commit_edit(hud, index, fewColours, 0);
    EXPECT_FALSE(done.reduced);
    // The pattern still holds more than 256 colours, which shows that the decision came from the
    // frame's 40 colours and not from the whole image.
    EXPECT_GT(colourCount(slot.Image()), 256);
    EXPECT_EQ(slot.Image().copy(40, 50, 20, 20), fewColours);
    EXPECT_EQ(outsideOf(slot.Image(), item), outsideOf(before, item));

    // 256 + 1 is the smallest frame colour count that the first part of the test shows leading to
    // a reduction.
    done = commit_edit(hud, index, manyColours(20, 20, 256 + 1), 0);
    EXPECT_TRUE(done.reduced);
    EXPECT_LE(colourCount(slot.Image()), 256);
    // The reduction changes pixels outside the rectangle as well, because the whole pattern is
    // remapped and not just the frame.
    EXPECT_NE(outsideOf(slot.Image(), item), outsideOf(before, item));
}

// Ok on an alphatest item whose frame needs reducing: the see-through
// colour just chosen stays exact where it was painted and nowhere else.
TEST(CommitEditPattern, ReductionKeepsTheChosenSeeThroughColour)
{
    const QRgb seeThrough = qRgb(0, 0, 0); // black, as many of the game's own sheets
    QImage canvas = manyColours(128, 128, 16384);
    // Row 5 is pure black, the see-through colour. Row 6 is qRgb(1, 0, 0), the nearest possible
    // neighbour, which a careless palette could merge into black. With 16384 other colours the
    // frame must be reduced.
    for (int i = 0; i < 128; ++i) {
        canvas.setPixel(i, 5, seeThrough);
        canvas.setPixel(i, 6, qRgb(1, 0, 0));
    }
    // Both reduction methods must keep the chosen colour, and each one runs on a fresh model.
    for (const ReductionMethod method : {ReductionMethod::Best, ReductionMethod::Fast}) {
        HudModel hud;
        const int index = hud.find_item(7, "Radar Opaque");
        ASSERT_GE(index, 0);
        ReductionOptions options;
        options.method = method;
        const EditCommit done = commit_edit(hud, index, canvas, fromQRgb(seeThrough), noProgress(), options);
        ASSERT_TRUE(done.reduced);
        const QImage slot = hud.patterns[hud.items[index].slot].Image();
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                wrong += (rgbOnly(slot.pixel(x, y)) == 0) != (y == 5) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << reductionMethodName(method).toStdString();
    }
}

// The item's pattern_file is rewritten with capital letters. The commit must still recognise a
// 640hud pattern: it skips analysis and writes all 1000 colours unchanged.
TEST(CommitEditPattern, PatternNamesAreComparedWithoutCase)
{
    HudModel hud;
    const int index = hud.find_item(10, "Voice Icon");
    ASSERT_GE(index, 0);
    hud.items[index].pattern_file = QStringLiteral("640HUD1.spr"); // same slot, capital name
    const QImage canvas = manyColours(32, 32, 1000);
    const EditCommit done = commit_edit(hud, index, canvas, 0);
    EXPECT_FALSE(done.analysed);
    // Compares the top-left 32x32 block of the slot, where this Voice Icon's frame is expected to
    // lie, with the canvas.
    EXPECT_EQ(hud.patterns[hud.items[index].slot].Image().copy(0, 0, 32, 32), canvas);
}

// Runs one alphatest item and two others through the same commit. Only Player takes the chosen
// colour, and the other two keep their previous transparent colour in every channel checked.
TEST(CommitEditPattern, TransparentColourIsStoredForAlphatestItemsOnly)
{
    HudModel hud;
    const ColourValue chosen = rgbValue(12, 34, 56);
    for (const auto &[group, name, stored] :
         {std::tuple{10, "Player", true}, std::tuple{10, "Voice Icon", false}, std::tuple{0, "Knife", false}}) {
        const int index = hud.find_item(group, QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        const ColourValue old = hud.items[index].transparentColour();
        const HudItem &item = hud.items[index];
        // The canvas is the frame's own current pixels, so the commit changes nothing visible.
        // Only the handling of the transparent colour is under test.
        commit_edit(hud, index, hud.patterns[item.slot].Image().copy(item.x, item.y, item.width, item.height), chosen);
        EXPECT_EQ(hud.items[index].transparentColour(), stored ? chosen : old) << name;
        EXPECT_EQ(hud.items[index].transparent_red, stored ? 12 : valueRed(old)) << name;
        EXPECT_EQ(hud.items[index].transparent_blue, stored ? 56 : valueBlue(old)) << name;
    }
}

// Covers an index of -1, an index of kItemCount (one past the last item) and a null QImage for a
// valid item. None of them may write pixels or change the transparent colour.
TEST(CommitEditPattern, NoItemOrNoPictureChangesNothing)
{
    HudModel hud;
    const int player = hud.find_item(10, "Player");
    const HudItem item = hud.items[player];
    const QImage before = hud.patterns[item.slot].Image().copy();
    for (const auto &[index, canvas] : {std::pair{-1, manyColours(4, 4, 4)}, std::pair{kItemCount, manyColours(4, 4, 4)},
                                        std::pair{player, QImage()}}) {
        const EditCommit done = commit_edit(hud, index, canvas, rgbValue(9, 9, 9));
        EXPECT_FALSE(done.written);
    }
    // Both checks run after all three calls, so a change made by any one of them fails here.
    EXPECT_EQ(hud.patterns[item.slot].Image(), before);
    EXPECT_EQ(hud.items[player].transparentColour(), item.transparentColour());
}

// The canvas is 30 pixels wider and taller than the frame and is all red. Only its top-left width
// x height block may reach the slot, and the slot is expected to be clipped to the item's
// rectangle.
TEST(CommitEditPattern, ASmallerCanvasPaintsOnlyWhatItCovers)
{
    HudModel hud;
    const int knife = hud.find_item(0, "Knife");
    const HudItem &item = hud.items[knife];
    const QImage before = hud.patterns[item.slot].Image().copy();
    QImage larger(item.width + 30, item.height + 30, QImage::Format_RGB32);
    larger.fill(qRgb(255, 0, 0));
    commit_edit(hud, knife, larger, 0);
    // Nothing beyond the item's rectangle, although the canvas reaches further.
    EXPECT_EQ(outsideOf(hud.patterns[item.slot].Image(), item), outsideOf(before, item));
    EXPECT_EQ(hud.patterns[item.slot].Image().copy(item.x, item.y, item.width, item.height),
              larger.copy(0, 0, item.width, item.height));
}

// For each case, CommitColours counts the canvas against the unedited pattern, and then
// commit_edit runs on the same canvas. The count must match a pattern pasted by hand, and the
// predicted reduction must match what the commit does.
TEST(CommitColoursLine, CountsThePatternAsOkWouldLeaveIt)
{
    // Each canvas is counted, then committed: the count must be the
    // pattern's colours after "Ok" (capped at 257) and say whether "Ok"
    // reduces.
    struct Case {
        const char *label;
        int group;
        const char *item;
        int canvasColours;
        bool reduces;
    };
    const Case cases[] = {
        {"few colours", 10, "Voice Icon", 3, false},
        {"exactly 256 in the frame", 10, "Voice Icon", 256, false},
        {"more than 256 in the frame", 10, "Player", 300, true},
        {"640hud: never reduced", 0, "Knife", 7000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        HudModel hud;
        const int index = hud.find_item(c.group, QString::fromLatin1(c.item));
        ASSERT_GE(index, 0);
        const HudItem &item = hud.items[index];
        const QImage canvas = manyColours(item.width, item.height, c.canvasColours);
        // The counter is built before the commit, so it sees the pattern as it was when the edit
        // began.
        const CommitColours colours(hud, index);
        const CommitColours::Count counted = colours.count(canvas);

        // Builds the expected pattern by pasting the canvas pixel by pixel into a copy,
        // independently of commit_edit.
        QImage expected = hud.patterns[item.slot].Image().copy();
        for (int y = 0; y < item.height; ++y)
            for (int x = 0; x < item.width; ++x)
                expected.setPixel(item.x + x, item.y + y, canvas.pixel(x, y));
        // Counts above 256 are reported as 257, so comparing against min(real count, 257) accepts
        // any pattern of 257 colours or more.
        EXPECT_EQ(counted.colours, std::min(colourCount(expected), 257));
        EXPECT_EQ(counted.reduces, c.reduces);
        EXPECT_EQ(commit_edit(hud, index, canvas, 0).reduced, c.reduces);
    }
}

// The pattern is 32x32 with an 8x8 frame at 20,20 that holds 64 colours qRgb(1, y, x). A canvas
// that covers the whole frame replaces those 64 colours, so the count depends only on the 240
// outside colours plus what the canvas adds.
TEST(CommitColoursLine, CountsAPatternOutsideAndInsideTheFrame)
{
    HudModel hud;
    const int index = hud.find_item(7, "Radar Opaque");
    ASSERT_GE(index, 0);
    HudItem &item = hud.items[index];
    item.x = 20;
    item.y = 20;
    item.width = 8;
    item.height = 8;
    // Outside the frame: 240 colours. Inside, before the edit, 64 others
    // that a canvas of the frame's size covers and so must not count.
    QImage pattern = manyColours(32, 32, 240);
    for (int y = 20; y < 28; ++y)
        for (int x = 20; x < 28; ++x)
            pattern.setPixel(x, y, qRgb(1, y, x));
    hud.patterns[item.slot].setImage(pattern);
    const CommitColours colours(hud, index);

    // The last case shows the arithmetic. A 4x8 canvas covers columns 20 to 23, which leaves the
    // 32 colours of columns 24 to 27 in place: 240 + 32 = 272, reported as 257. The frame itself
    // then holds only 33 colours, so there is no reduction and the text uses the building wording.
    const struct {
        QImage canvas;
        int count;
        QString text;
    } cases[] = {
        {filled(8, 8, qRgb(0, 0, 77)), 240, "240 of 256 colours"}, // a colour already outside
        {manyColours(8, 8, 16).transformed(QTransform().rotate(180)).copy(), 240, "240 of 256 colours"},
        {filled(8, 8, qRgb(9, 9, 9)), 241, "241 of 256 colours"},
        // A smaller canvas leaves part of the frame as it was.
        {filled(4, 8, qRgb(0, 0, 77)), 240 + 32, "More than 256 colours: building gives the others their nearest colour"},
    };
    for (const auto &c : cases) {
        const CommitColours::Count n = colours.count(c.canvas);
        // n.colours is compared with min(count, 257), so the 272 of the last case is expected as
        // 257.
        EXPECT_EQ(n.colours, std::min(c.count, 257)) << c.text.toStdString();
        EXPECT_EQ(CommitColours::text(n), c.text);
    }
    // A Count built directly with reduces set gives the other over-limit wording, the one that
    // names Ok.
    const CommitColours::Count many{257, true};
    EXPECT_EQ(CommitColours::text(many), "More than 256 colours: Ok will reduce them to 256");
}

} // namespace
