/*
 * Checks what hitTest reports for a pointer position over a layout: the mode, the hit entry and
 * the cursors for canvas and frame. Most tests turn a few rows into a model with modelOf and run a
 * table of points through expectHovers; the drawing tool test calls hitTest directly. The tables
 * fix the precedence between overlapping targets as much as the targets themselves, so the order
 * of rows in a model matters. Date fields also need the part widths that FakeDates supplies.
 */
#include "designer/hit_test.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;

namespace {

// One pointer position and the result expected there; the text only labels a failure.
struct Hover {
    const char *what;
    int x, y;
    QString mode;
    // An expected 7 means the incoming index came back untouched, as in the Split and Locked
    // cases; -1 means nothing was hit.
    int hitIndex;
    int canvas;
    // Differs from the canvas cursor over the body of a box, date or rectangle, where the canvas
    // shows Move and this stays Arrow. A line's body expects Move in both.
    int frame;
};

// Runs the hovers over one canvas, starting each from mode "Arrow" and
// HitIndex 7 (so that a kept index shows).
void expectHovers(const LayoutModel &m, const FakeDates &dates, std::initializer_list<Hover> hovers)
{
    for (const Hover &h : hovers) {
        // The result is not fed into the next call, so the hovers of a table are independent and
        // can be reordered. EXPECT lets the remaining hovers run after a mismatch.
        const HitResult r = hitTest(m, mode::Arrow, 7, h.x, h.y, dates);
        EXPECT_EQ(r.pointerMode, h.mode) << h.what;
        EXPECT_EQ(r.hitIndex, h.hitIndex) << h.what;
        EXPECT_EQ(r.canvasCursor, h.canvas) << h.what;
        EXPECT_EQ(r.framePointer, h.frame) << h.what;
    }
}

// The selection holds row indexes and has to be set after rebuild, which creates the entries
// unselected. Callers often pass temporary rows that are gone before the hit test runs, so the
// model must stand on its own entries.
LayoutModel modelOf(const std::vector<tw::templates::FieldRecord> &rows, std::vector<int> selected = {})
{
    LayoutModel m;
    m.rebuild(rows);
    m.setSelection(selected);
    return m;
}

} // namespace

// The point 10,10 lies inside a selected field, yet Cross mode stays. The incoming index 0 is
// replaced by -1 and the frame pointer is left without a value.
TEST(HitTest, DrawingToolIgnoresTheFields)
{
    const LayoutModel m = modelOf({row("t", kText, 0, 0, 50, 50)}, {0});
    const HitResult r = hitTest(m, mode::Cross, 0, 10, 10, FakeDates());
    EXPECT_EQ(r, (HitResult{mode::Cross, pointer::Cross, std::nullopt, -1}));
}

// Only z-order 1 sends a field to the back; z-order 0 leaves it in normal order. At 30,30 all
// three fields overlap and entry 1 wins over the later entry 2. At 50,50 only entries 0 and 2
// remain, and entry 0 wins.
TEST(HitTest, LaterEntriesWinUnlessSentToTheBack)
{
    auto back = row("back", kText, 20, 20, 40, 40);
    back.zOrder = 1;
    auto front = row("front", kText, 0, 0, 40, 40);
    front.zOrder = 0;
    // entries: 0 under, 1 over (z-order 0), 2 over all but sent to the back
    const LayoutModel m = modelOf({row("under", kText, 0, 0, 100, 100), front, back});
    expectHovers(m, FakeDates(),
                 {
                     {"front over under", 10, 10, mode::Drag, 1, pointer::Move, pointer::Arrow},
                     {"back gives way to front", 30, 30, mode::Drag, 1, pointer::Move, pointer::Arrow},
                     {"back gives way to under", 50, 50, mode::Drag, 0, pointer::Move, pointer::Arrow},
                     {"nothing", 150, 150, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                 });
    // Being sent to the back only makes a field yield to others; with no other field under the
    // pointer it is still the hit.
    const LayoutModel alone = modelOf({back});
    expectHovers(alone, FakeDates(), {{"back stays the hit", 30, 30, mode::Drag, 0, pointer::Move, pointer::Arrow}});
}

// Near an end, the exact position decides between body and end. For the vertical line, 10,12 is on
// its column and drags, while 11,12 is one pixel off and takes the start. The sloped line climbs
// 40 rows over 10 columns, so column 101 is hit at row 4 and column 102 at row 8, with no
// tolerance: 101,5 misses.
TEST(HitTest, LineBodiesAndEnds)
{
    const LayoutModel m = modelOf({
        row("vertical", kLine, 10, 10, 10, 50),
        row("sloped", kLine, 100, 0, 110, 40),
        row("short", kLine, 200, 200, 202, 202),
        row("backwards", kLine, 340, 340, 300, 300),
    });
    expectHovers(m, FakeDates(),
                 {
                     {"vertical body near its start", 10, 12, mode::Drag, 0, pointer::Move, pointer::Move},
                     {"vertical, off the column", 11, 12, mode::Begin, 0, pointer::Cross, pointer::Cross},
                     {"vertical, on the start row", 10, 10, mode::Begin, 0, pointer::Cross, pointer::Cross},
                     {"vertical, end square", 13, 53, mode::End, 0, pointer::Cross, pointer::Cross},
                     {"vertical, outside the squares", 14, 30, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"sloped row of column 1", 101, 4, mode::Drag, 1, pointer::Move, pointer::Move},
                     {"sloped row of column 2", 102, 8, mode::Drag, 1, pointer::Move, pointer::Move},
                     {"sloped, one row below", 101, 5, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"overlapping squares: start wins", 201, 201, mode::Begin, 2, pointer::Cross, pointer::Cross},
                     {"backwards line: upper end is its end", 310, 310, mode::Drag, 3, pointer::Move, pointer::Move},
                     {"backwards line off the row", 310, 311, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                 });
}

// The frame spans 100 to 200 both ways and comes after the inner field, so it would win at 150,150
// if its interior counted. Points 3 and 5 pixels inside an edge still hit it; 120,180 is 20 from
// the nearest edge and hits nothing.
TEST(HitTest, RectangleIsHitOnlyNearItsBorder)
{
    const LayoutModel m = modelOf({row("inner", kText, 140, 140, 20, 20), row("frame", kRect, 100, 100, 100, 100)});
    expectHovers(m, FakeDates(),
                 {
                     {"3 inside the left edge", 103, 180, mode::Drag, 1, pointer::Move, pointer::Arrow},
                     {"5 inside the bottom edge", 180, 195, mode::Drag, 1, pointer::Move, pointer::Arrow},
                     {"interior falls through to a field", 150, 150, mode::Drag, 0, pointer::Move, pointer::Arrow},
                     {"interior over nothing", 120, 180, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                 });
}

// Splitters exist only on a selected date field, and a splitter hit returns the incoming index
// instead of the date's own. A selected, locked date reports Locked at the same offset where the
// unlocked one reports Split.
TEST(HitTest, DateSplittersOfASelectedDateField)
{
    FakeDates dates;
    // The key is the entry name, which is the field name with _Name appended.
    dates.parts["d_Name"] = {};
    auto lockedDate = row("ld", kDate, 100, 100, 300, 30);
    lockedDate.locked = true;
    const LayoutModel m = modelOf({row("d", kDate, 100, 0, 300, 30), lockedDate}, {0, 1});
    expectHovers(m, dates,
                 {
                     {"first splitter", 170, 10, mode::Split, 7, pointer::SizeWE, pointer::Arrow},
                     {"first splitter's left bound is strict", 162, 10, mode::Drag, 0, pointer::Move, pointer::Arrow},
                     {"second splitter", 250, 10, mode::Split, 7, pointer::SizeWE, pointer::Arrow},
                     {"third splitter, left of Right - LabelWidth", 341, 10, mode::Split, 7, pointer::SizeWE, pointer::Arrow},
                     {"inside a part", 200, 10, mode::Drag, 0, pointer::Move, pointer::Arrow},
                     {"locked date", 170, 110, mode::Locked, 7, pointer::Arrow, pointer::Arrow},
                 });
    // The same point as the first splitter above, but without the selection it is plain body.
    const LayoutModel unselected = modelOf({row("d", kDate, 100, 0, 300, 30)});
    expectHovers(unselected, dates, {{"unselected date", 170, 10, mode::Drag, 0, pointer::Move, pointer::Arrow}});

    // The splitter keeps the HitIndex of a field sent to the back met before it.
    auto back = row("b", kText, 150, 0, 50, 30);
    back.zOrder = 1;
    // The back field is entry 1 and covers 170,10 too. It is met before the date at entry 0 and
    // leaves its index behind, so Split comes with 1 here rather than the 7 passed in.
    const LayoutModel layered = modelOf({row("d", kDate, 100, 0, 300, 30), back}, {0});
    expectHovers(layered, dates, {{"split under a back field", 170, 10, mode::Split, 1, pointer::SizeWE, pointer::Arrow}});

    // A two-part date: the splitter after the last part lies beyond Right - LabelWidth.
    dates.parts["d_Name"] = {"140,140", 20, "＿年＿月"};
    // The field runs from 100 to 400, so 390 is still inside it and falls through to the body. The
    // first part ends at 100 + 140 = 240, just left of the splitter hit at 250.
    expectHovers(modelOf({row("d", kDate, 100, 0, 300, 30)}, {0}), dates,
                 {
                     {"two parts, first splitter", 250, 10, mode::Split, 7, pointer::SizeWE, pointer::Arrow},
                     {"two parts, no last splitter", 390, 10, mode::Drag, 0, pointer::Move, pointer::Arrow},
                 });
}

// Handles reach 4 pixels outside the box: row 96 is the top handle and row 95 is nothing. A corner
// needs the pointer outside both edges, so 200,154 is still the bottom and 201,150 still the right
// side. Locking does not remove the handles. Lines have none, selected or not, but their ends can
// be hit in both states.
TEST(HitTest, HandlesOfSelectedAreaFields)
{
    auto lockedBox = row("locked", kText, 300, 100, 100, 50);
    lockedBox.locked = true;
    const LayoutModel m = modelOf({row("box", kText, 100, 100, 100, 50), lockedBox, row("ln", kLine, 100, 300, 200, 300),
                                   row("off", kText, 100, 400, 50, 50), row("free", kLine, 500, 500, 600, 500)},
                                  {0, 1, 2});
    // box: Left 100, Top 100, Right 200, Bottom 150
    expectHovers(m, FakeDates(),
                 {
                     {"top right", 202, 97, mode::SizeTopRight, 0, pointer::SizeNESW, pointer::SizeNESW},
                     {"bottom left", 98, 152, mode::SizeBottomLeft, 0, pointer::SizeNESW, pointer::SizeNESW},
                     {"top", 150, 96, mode::SizeTop, 0, pointer::SizeNS, pointer::SizeNS},
                     {"bottom", 200, 154, mode::SizeBottom, 0, pointer::SizeNS, pointer::SizeNS},
                     {"top left", 96, 99, mode::SizeTopLeft, 0, pointer::SizeNWSE, pointer::SizeNWSE},
                     {"bottom right", 204, 151, mode::SizeBottomRight, 0, pointer::SizeNWSE, pointer::SizeNWSE},
                     {"left", 99, 100, mode::SizeLeft, 0, pointer::SizeWE, pointer::SizeWE},
                     {"right", 201, 150, mode::SizeRight, 0, pointer::SizeWE, pointer::SizeWE},
                     {"row Top - 5 is outside", 150, 95, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"column Right + 5 is outside", 205, 120, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"on the edge is the body", 200, 150, mode::Drag, 0, pointer::Move, pointer::Arrow},
                     {"locked field: body", 350, 120, mode::Drag, 1, pointer::Move, pointer::Arrow},
                     {"locked field: handles too", 402, 120, mode::SizeRight, 1, pointer::SizeWE, pointer::SizeWE},
                     {"no handles on a selected line", 150, 302, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"no handles on an unselected field", 98, 420, mode::Arrow, -1, pointer::Arrow, pointer::Arrow},
                     {"selected line's start", 101, 299, mode::Begin, 2, pointer::Cross, pointer::Cross},
                     {"unselected line's start", 500, 501, mode::Begin, 4, pointer::Cross, pointer::Cross},
                 });
}

// Here a selected field beats later entries, against the usual order. The point 202,97 lies inside
// the field above, which spans 150 to 250 by 60 to 100, but it is also within the handle reach of
// entry 0. Without this precedence a field with close neighbours could not be resized on the
// shared edges.
TEST(HitTest, TheSelectedFieldsHandlesComeBeforeANeighbourOnTheirEdge)
{
    // sel: Left 100, Top 100, Right 200, Bottom 150; drawn before its
    // neighbours, which touch its top and right edges.
    const LayoutModel m = modelOf({row("sel", kText, 100, 100, 100, 50), row("above", kText, 150, 60, 100, 40),
                                   row("right", kText, 201, 100, 60, 50)},
                                  {0});
    // The last hover shows that the precedence ends with the handles: 230,70 is far from the
    // selected field, so the neighbour is hit as usual.
    expectHovers(m, FakeDates(),
                 {
                     {"top right inside the field above", 202, 97, mode::SizeTopRight, 0, pointer::SizeNESW,
                      pointer::SizeNESW},
                     {"top inside the field above", 170, 97, mode::SizeTop, 0, pointer::SizeNS, pointer::SizeNS},
                     {"right inside the field at the right", 203, 120, mode::SizeRight, 0, pointer::SizeWE,
                      pointer::SizeWE},
                     {"the neighbour away from the handles", 230, 70, mode::Drag, 1, pointer::Move, pointer::Arrow},
                 });
}
