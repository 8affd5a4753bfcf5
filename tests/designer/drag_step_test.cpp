/*
 * Checks how pointer steps reshape the selected fields and what the release writes back. Each case
 * builds a DragCanvas, opens a session with beginDrag, feeds it steps and looks at entries,
 * controls, outlines and pushes. The session carries the mode and outlines from step to step; in
 * the model the entries follow the pointer while controls may lag behind. finishDrag then brings
 * entries, controls and rows into agreement.
 */
#include "designer/date_controls.h"
#include "designer/drag_step.h"
#include "fields/sdatebox.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;
using Rows = std::vector<tw::templates::FieldRecord>;

namespace {

// The model is rebuilt from the rows before the selection is set, because the selected numbers are
// positions among its entries.
struct DragCanvas {
    Rows rows;
    LayoutModel model;
    FakeDates dates;

    explicit DragCanvas(Rows r, std::vector<int> selected) : rows(std::move(r))
    {
        model.rebuild(rows);
        model.setSelection(selected);
    }
    DragStepResult step(DragSession &s, int dx, int dy, int toX = 0)
    {
        DragStepResult r = dragStep(model, s, dx, dy, toX, dates);
        // The next step computes from the split the date has now, so it must be stored here:
        // 60,60,60 dragged by 5 twice reaches 70,50,60 only that way.
        dates.apply(model, r.splits);
        return r;
    }
    DragCommit finish(DragSession &s)
    {
        DragCommit c = finishDrag(model, s, rows, dates);
        dates.apply(model, c.splits);
        return c;
    }
};

} // namespace

// With dx 5 and dy 3 a top handle takes from the height what it adds to the top (20 to 23, 50 to
// 47), so the bottom edge stays at 70. Begin moves an area whole but only the first end of a line;
// End grows an area and moves only the line's second end.
TEST(DragStep, EachPointerModeChangesAreasAndLinesItsOwnWay)
{
    using G = std::vector<int>;
    struct Case {
        QString mode;
        G box;  // from 10, 20, 100, 50
        G line; // from (10, 20) to (110, 70)
    } cases[] = {
        {mode::Drag, {15, 23, 100, 50}, {15, 23, 115, 73}},
        {mode::Begin, {15, 23, 100, 50}, {15, 23, 110, 70}},
        {mode::End, {10, 20, 105, 53}, {10, 20, 115, 73}},
        {mode::SizeTop, {10, 23, 100, 47}, {10, 20, 110, 70}},
        {mode::SizeBottom, {10, 20, 100, 53}, {10, 20, 110, 70}},
        {mode::SizeLeft, {15, 20, 95, 50}, {10, 20, 110, 70}},
        {mode::SizeRight, {10, 20, 105, 50}, {10, 20, 110, 70}},
        {mode::SizeTopLeft, {15, 23, 95, 47}, {10, 20, 110, 70}},
        {mode::SizeTopRight, {10, 23, 105, 47}, {10, 20, 110, 70}},
        {mode::SizeBottomLeft, {15, 20, 95, 53}, {10, 20, 110, 70}},
        {mode::SizeBottomRight, {10, 20, 105, 53}, {10, 20, 110, 70}},
        {mode::Split, {10, 20, 100, 50}, {10, 20, 110, 70}},
        {mode::Locked, {10, 20, 100, 50}, {10, 20, 110, 70}},
    };
    for (const Case &c : cases) {
        DragCanvas cv({row("box", kText, 10, 20, 100, 50), row("ln", kLine, 10, 20, 110, 70)}, {0, 1});
        DragSession s = beginDrag(c.mode);
        const DragStepResult r = cv.step(s, 5, 3);
        EXPECT_EQ(geo(cv.model.entry(0)), c.box) << c.mode.toStdString();
        EXPECT_EQ(geo(cv.model.entry(1)), c.line) << c.mode.toStdString();
        EXPECT_TRUE(r.modified) << c.mode.toStdString();
        // The area field is outlined where its entry now is (not while splitting).
        const std::vector<Outline> expected =
            c.mode == mode::Split ? std::vector<Outline>{} : std::vector<Outline>{outlineOf(cv.model.entry(0))};
        EXPECT_EQ(s.outlines.shown(), expected) << c.mode.toStdString();
        // The line's control follows at once, except for a handle resize, which leaves it alone.
        const bool pushed = !isResizeMode(c.mode);
        EXPECT_EQ(r.linePushes == std::vector<int>{1}, pushed) << c.mode.toStdString();
        // True for the resize modes too, since there neither the line's entry nor its control has
        // moved.
        EXPECT_EQ(cv.model.control(1), cv.model.entry(1).geometry()) << c.mode.toStdString();
    }
}

// Steps add up: a's left goes 10, 15, 20. An outline is the entry's rectangle shifted by one
// pixel, so left 15 with width 40 gives 16 and 56. The second set replaces the first, and the
// locked field gets none.
TEST(DragStep, MoveShowsOneSetOfOutlinesAndTheReleaseWritesEverySelectedRow)
{
    auto locked = row("locked", kText, 200, 10, 40, 20);
    locked.locked = true;
    DragCanvas cv({row("a", kText, 10, 10, 40, 20), row("b", kText, 100, 10, 40, 20), locked, row("other", kText, 0, 90, 9, 9)},
              {0, 1, 2});
    DragSession s = beginDrag(mode::Drag);
    cv.step(s, 5, 0);
    EXPECT_EQ(s.outlines.shown(), (std::vector<Outline>{{16, 11, 56, 31}, {106, 11, 146, 31}}));
    const DragStepResult second = cv.step(s, 5, 2);
    EXPECT_EQ(second.changed, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.outlines.shown(), (std::vector<Outline>{{21, 13, 61, 33}, {111, 13, 151, 33}}));
    EXPECT_EQ(geo(cv.model.entry(2)), (std::vector<int>{200, 10, 40, 20}));
    EXPECT_EQ(cv.model.control(0), (ControlGeometry{10, 10, 40, 20})); // controls wait for the release

    cv.rows[2].left = 999; // a locked row is written from its control too
    const DragCommit c = cv.finish(s);
    EXPECT_TRUE(s.outlines.empty());
    // The locked field is written but not moved; the unselected row 3 is in neither list.
    EXPECT_EQ(c.moved, (std::vector<int>{0, 1}));
    EXPECT_EQ(c.rowsWritten, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cv.model.control(1), (ControlGeometry{110, 12, 40, 20}));
    EXPECT_EQ(geo(cv.rows[0]), (std::vector<int>{20, 12, 40, 20}));
    EXPECT_EQ(cv.rows[2].left, 200);
}

// The width runs 20, 25, 1, -4. Each step adds to the raw value in the entry, but under 2 pixels
// it reports no change. The control still has 20, and the release takes the entry back to it.
TEST(DragStep, BelowTwoPixelsNoOutlineNoChangeAndTheReleaseRestores)
{
    DragCanvas cv({row("box", kText, 10, 10, 20, 20), row("ln", kLine, 10, 10, 50, 50)}, {0});
    DragSession s = beginDrag(mode::SizeRight);
    EXPECT_TRUE(cv.step(s, 5, 0).modified);
    DragStepResult r = cv.step(s, -24, 0); // width 1
    EXPECT_EQ(cv.model.entry(0).width, 1);
    EXPECT_FALSE(r.modified);
    EXPECT_TRUE(s.outlines.empty()); // the previous outline is gone, no new one
    r = cv.step(s, -5, 0);           // width -4: keeps following the pointer
    EXPECT_EQ(cv.model.entry(0).width, -4);
    EXPECT_FALSE(r.modified);
    const DragCommit c = cv.finish(s);
    EXPECT_TRUE(c.moved.empty());
    EXPECT_TRUE(s.outlines.empty());
    EXPECT_EQ(geo(cv.model.entry(0)), (std::vector<int>{10, 10, 20, 20}));
    EXPECT_EQ(cv.model.control(0), (ControlGeometry{10, 10, 20, 20}));
    EXPECT_EQ(geo(cv.rows[0]), (std::vector<int>{10, 10, 20, 20}));

    // A line end taken below x 2 is not drawn during the drag; the release
    // hands the line its ends so that entry, line and row agree.
    cv.model.selectOnly(1);
    DragSession end = beginDrag(mode::End);
    // The second end goes from x 50 to x 1, just under the limit.
    r = cv.step(end, -49, 0);
    EXPECT_TRUE(r.linePushes.empty());
    EXPECT_FALSE(r.modified);
    const DragCommit lc = cv.finish(end);
    EXPECT_EQ(lc.linePushes, std::vector<int>{1});
    EXPECT_EQ(geo(cv.rows[1]), (std::vector<int>{10, 10, 1, 50}));
}

// The box is outlined where it stands, from 10 + 1 = 11 to 10 + 40 + 1 = 51. The locked date gets
// no outline.
TEST(DragStep, LockedModeOutlinesTheOthersInPlaceAndCountsAsAChange)
{
    auto date = row("d", kDate, 100, 100, 300, 30);
    date.locked = true;
    DragCanvas cv({row("box", kText, 10, 10, 40, 20), date}, {0, 1});
    DragSession s = beginDrag(mode::Locked);
    const DragStepResult r = cv.step(s, 5, 5);
    EXPECT_TRUE(r.changed.empty());
    EXPECT_TRUE(r.modified);
    EXPECT_EQ(s.outlines.shown(), (std::vector<Outline>{{11, 11, 51, 31}}));
    EXPECT_EQ(geo(cv.model.entry(0)), (std::vector<int>{10, 10, 40, 20}));
}

// The pointer's position picks the splitter and dx moves it, giving one part what the other loses.
// With the date at 100, parts of 60 and labels of 20, the first label spans 162 to 182. Arriving
// at 175 is on it, so 60,60,60 becomes 65,55,60; arriving at 190 is past it, so the second
// splitter moves and gives 60,80,40. A step that would bring w2 to 0 or w3 below 0 is dropped
// whole.
TEST(DragStep, DatePartSplitters)
{
    struct Step {
        int fromX, toX;
        QString before;
        QString after;
    };
    struct Case {
        const char *what;
        QString dateType;
        std::vector<Step> steps;
    } cases[] = {
        {"first splitter", "＿年＿月＿日", {{170, 175, "60,60,60", "65,55,60"}}},
        {"second splitter", "＿年＿月＿日", {{250, 255, "60,60,60", "60,65,55"}}},
        {"a fast step moves the second", "＿年＿月＿日", {{170, 190, "60,60,60", "60,80,40"}}},
        {"first then first again", "＿年＿月＿日", {{170, 175, "60,60,60", "65,55,60"}, {175, 180, "65,55,60", "70,50,60"}}},
        {"w2 would reach 0", "＿年＿月＿日", {{170, 180, "60,10,60", "60,10,60"}}},
        {"w3 would go below 0", "＿年＿月＿日", {{250, 320, "60,60,60", "60,60,60"}}},
        {"two parts: either label moves the first", "＿年＿月", {{380, 385, "140,140", "145,135"}}},
        {"one part never changes", "＿日", {{170, 175, "60", "60"}}},
    };
    for (const Case &c : cases) {
        DragCanvas cv({row("d", kDate, 100, 0, 300, 30), row("box", kText, 0, 50, 10, 10)}, {0, 1});
        cv.dates.parts["d_Name"] = {c.steps.front().before, 20, c.dateType};
        DragSession s = beginDrag(mode::Split);
        for (const Step &st : c.steps) {
            ASSERT_EQ(cv.dates.ctlSplit("d_Name"), st.before) << c.what;
            // The position handed over is where the step ends, not where it starts.
            const DragStepResult r = cv.step(s, st.toX - st.fromX, 0, st.toX);
            EXPECT_EQ(cv.dates.ctlSplit("d_Name"), st.after) << c.what;
            EXPECT_EQ(r.refresh, std::vector<int>{0}) << c.what; // repainted whether changed or not
            EXPECT_TRUE(r.modified) << c.what;
        }
        EXPECT_TRUE(s.outlines.empty()) << c.what;
        EXPECT_EQ(geo(cv.model.entry(1)), (std::vector<int>{0, 50, 10, 10})) << c.what;
    }
}

// The part at the dragged side takes the whole change: +10 at the right makes the last part 70,
// -10 at the left moves the left edge to 90 and makes the first part 70. Plain moving leaves the
// split alone.
TEST(DragStep, ResizingADateAtASideHandleGivesTheChangeToTheOuterPart)
{
    struct Case {
        QString mode;
        int dx;
        QString split;
        std::vector<int> geometry;
    } cases[] = {
        {mode::SizeRight, 10, "60,60,70", {100, 0, 310, 30}},
        {mode::SizeBottomRight, 10, "60,60,70", {100, 0, 310, 30}},
        {mode::SizeLeft, -10, "70,60,60", {90, 0, 310, 30}},
        {mode::SizeTopLeft, -10, "70,60,60", {90, 0, 310, 30}},
        {mode::Drag, 10, "60,60,60", {110, 0, 300, 30}},
    };
    for (const Case &c : cases) {
        DragCanvas cv({row("d", kDate, 100, 0, 300, 30)}, {0});
        cv.dates.parts["d_Name"] = {};
        DragSession s = beginDrag(c.mode);
        cv.step(s, c.dx, 0);
        cv.finish(s);
        EXPECT_EQ(cv.dates.ctlSplit("d_Name"), c.split) << c.mode.toStdString();
        EXPECT_EQ(geo(cv.rows[0]), c.geometry) << c.mode.toStdString();
    }
}

TEST(DragStep, SplittersReadTheCanvasDateControls)
{
    tw::fields::SDateBox box;
    box.setCtlSplit(QStringLiteral("50,70,60"));
    // The lookup captures box by reference, so box has to outlive parts. It returns null for other
    // names, which read as an empty split.
    const SDateBoxParts parts([&](const QString &name) { return name == "d_Name" ? &box : nullptr; });
    DragCanvas cv({row("d", kDate, 100, 0, 300, 30)}, {0});
    DragSession s = beginDrag(mode::Split);
    // Called directly because DragCanvas::step would pass its own FakeDates. The pointer at 160 is
    // on the first label, so 5 pixels pass from the second part to the first.
    const DragStepResult r = dragStep(cv.model, s, 5, 0, 160, parts); // first label: 152 .. 172
    ASSERT_EQ(r.splits.size(), 1u);
    EXPECT_EQ(r.splits[0].ctlSplit, "55,65,60");
    EXPECT_EQ(parts.ctlSplit("other_Name"), QString());
}
