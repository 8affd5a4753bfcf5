/*
 * Checks how LayoutModel turns field rows into entries and keeps the fractional control geometry,
 * the selection and the selection marks beside them. Each model test calls rebuild first, since
 * selection and controls refer to entries by index, and then reads the state back. The number test
 * covers the rounding helpers on their own.
 */
#include "designer/layout_model.h"
#include "designerfixture.h"

#include <gtest/gtest.h>

using namespace tw::designer;
using namespace designertest;

// Entry values round ties to even and stop at the 16-bit limits, so 2.5 gives 2, 3.5 gives 4 and
// 40000 gives 32767. The half is not held to those limits: 40000 gives 20000. Half of 5 is 2.5 and
// becomes 2.
TEST(DesignerNumbers, EntryValuesAndWholeHalvesRoundHalfToEven)
{
    struct Case {
        double v;
        int entry;
        int half;
    } cases[] = {
        {2.5, 2, 1},   {3.5, 4, 2},    {-2.5, -2, -1}, {4.5, 4, 2},  {5.5, 6, 3},
        {5, 5, 2},     {-5, -5, -2},   {20.333, 20, 10}, {40.667, 41, 20},
        {40000, 32767, 20000}, {-1e9, -32768, -500000000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(entryValue(c.v), c.entry) << c.v;
        EXPECT_EQ(wholeHalf(c.v), c.half) << c.v;
    }
}

TEST(LayoutModel, RebuildMakesOneUnselectedEntryPerRowInRowOrder)
{
    auto locked = row("locked", kText, 1, 2, 3, 4);
    locked.locked = true;
    locked.zOrder = 1;
    // Both coordinates lie beyond the 16-bit range, so the entry holds the nearest limits while
    // the size stays 10 by 10.
    auto far = row("far", kRect, 40000, -40000, 10, 10);
    std::vector<tw::templates::FieldRecord> rows{row("line", kLine, 50, 40, 10, 90), locked, far};

    LayoutModel m;
    m.rebuild(rows);
    ASSERT_EQ(m.entryCount(), 3);
    const LayoutEntry &line = m.entry(0);
    EXPECT_EQ(line.name, "line_Name");
    EXPECT_EQ(line.fieldName(), "line");
    EXPECT_EQ(line.kind, kLine);
    EXPECT_EQ(line.lineFlag, -1);
    EXPECT_EQ(geo(line), (std::vector<int>{50, 40, 10, 90})); // ends as stored, not reordered
    // Flags in an entry are -1 for true and 0 for false, unlike the bool in the row.
    EXPECT_EQ(m.entry(1).locked, -1);
    EXPECT_EQ(m.entry(1).zOrder, 1);
    EXPECT_EQ(m.entry(1).lineFlag, 0);
    EXPECT_EQ(geo(m.entry(2)), (std::vector<int>{32767, -32768, 10, 10}));
    for (const LayoutEntry &e : m.entries())
        EXPECT_EQ(e.state, kNotSelected);
    // The lookup wants the entry name with its _Name suffix; the bare field name finds nothing and
    // gives -1.
    EXPECT_EQ(m.indexOf("locked_Name"), 1);
    EXPECT_EQ(m.indexOf("locked"), -1);
}

TEST(LayoutModel, ControlsKeepTheirFractionOnlyWhileTheRowStillAgrees)
{
    std::vector<tw::templates::FieldRecord> rows{row("a", kText, 10, 10, 20, 20), row("b", kText, 50, 50, 20, 20)};
    LayoutModel m;
    m.rebuild(rows);
    // 10.4 and 9.6 both round to the row's 10, so the second rebuild keeps the fractions.
    m.setControl(0, {10.4, 9.6, 20, 20});
    // 50.4 agrees with the row's 50 for now, but the row moves to 70 before the rebuild, which
    // then drops the fraction and takes the row's value.
    m.setControl(1, {50.4, 50, 20, 20});
    rows[1].left = 70; // written elsewhere since
    m.rebuild(rows);
    EXPECT_EQ(m.control(0), (ControlGeometry{10.4, 9.6, 20, 20}));
    EXPECT_EQ(m.control(1), (ControlGeometry{70, 50, 20, 20}));
    EXPECT_EQ(m.controlPixels(0), QRect(10, 10, 20, 20));
}

TEST(LayoutModel, SelectionKeepsOneAnchor)
{
    std::vector<tw::templates::FieldRecord> rows{row("a", kText, 0, 0, 5, 5), row("b", kText, 0, 0, 5, 5),
                                                 row("c", kText, 0, 0, 5, 5)};
    LayoutModel m;
    m.rebuild(rows);
    m.setSelection({2, 1});
    EXPECT_EQ(m.entry(1).state, kAnchor); // first in entry order, not in the list
    EXPECT_EQ(m.entry(2).state, kSelected);
    // Moving the anchor demotes the old one to selected instead of dropping it from the selection.
    m.setAnchor(2);
    EXPECT_EQ(m.entry(1).state, kSelected);
    EXPECT_EQ(m.anchorIndex(), 2);
    m.selectOnly(0);
    EXPECT_EQ(m.selectedCount(), 1);
    EXPECT_EQ(m.anchorIndex(), 0);
    m.clearSelection();
    EXPECT_EQ(m.selectedCount(), 0);
    EXPECT_EQ(m.anchorIndex(), -1);
}

// The panel is shown for two selected fields, but not for one or none. The name list shows a field
// only when it is the sole selection, and by its field name, not its entry name.
TEST(LayoutModel, RefreshSelectionTellsPanelAndNameListBySelectionCount)
{
    auto locked = row("box", kText, 5, 6, 7, 8);
    locked.locked = true;
    std::vector<tw::templates::FieldRecord> rows{row("ln", kLine, 30, 40, 10, 20), locked, row("t", kText, 1, 1, 1, 1)};
    LayoutModel m;
    m.rebuild(rows);

    struct Case {
        std::vector<int> selected;
        int count;
        bool panel;
        QString list;
    } cases[] = {
        {{}, 0, false, kNoField},
        {{1}, 1, false, "box"},
        {{0, 1}, 2, true, kNoField},
    };
    for (const Case &c : cases) {
        m.setSelection(c.selected);
        const SelectionSync s = m.refreshSelection();
        EXPECT_EQ(s.selectedCount, c.count);
        EXPECT_EQ(s.panelShown, c.panel);
        EXPECT_EQ(s.listText, c.list);
        // An assert, because the marks are indexed by entry further down.
        ASSERT_EQ(s.marks.size(), 3u); // every entry, selected or not
    }

    // The marks of the last case: line ends as stored with the line flag,
    // the locked flag passed on, unselected entries with style -1.
    const auto marks = m.marks();
    // The loop left entries 0 and 1 selected, so the first of them is the anchor. Reordering the
    // cases would change what is checked here.
    EXPECT_EQ(marks[0].frameStyle, kAnchor);
    EXPECT_NE(marks[0].lineStyle, 0);
    EXPECT_EQ((std::vector<int>{marks[0].left, marks[0].top, marks[0].width, marks[0].height}),
              (std::vector<int>{30, 40, 10, 20}));
    EXPECT_EQ(marks[1].frameStyle, kSelected);
    EXPECT_EQ(marks[1].locked, -1);
    EXPECT_EQ(marks[1].lineStyle, 0);
    EXPECT_EQ(marks[2].frameStyle, kNotSelected);

    // With no entries at all, a refresh must still give a usable result: no marks, no panel and
    // the no-field text.
    LayoutModel empty;
    empty.rebuild({});
    const SelectionSync s = empty.refreshSelection();
    EXPECT_TRUE(s.marks.empty());
    EXPECT_FALSE(s.panelShown);
    EXPECT_EQ(s.listText, kNoField);
}
