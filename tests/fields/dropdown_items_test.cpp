/*
 * Checks the item list behind a drop-down field and the arithmetic that lays out, scrolls and
 * places its pop-up. Lists are built through one helper and compared by value, while the layout
 * and placement functions take plain numbers and rectangles and return structs, so no widget or
 * window is needed. Larger groups of inputs sit in tables that feed parameterised tests, and
 * single rules have short tests of their own. Most expected numbers follow from a row height of 18
 * pixels and a screen of 1024 by 768.
 */
#include "fields/dropdown_items.h"
#include "fields/dropdown_list_layout.h"
#include "fields/popup_placement.h"

#include <gtest/gtest.h>

using namespace tw::fields;

namespace {

// Adds the items one at a time in brace order, so an item's position in the braces is the index
// the tests expect. Each brace is text, ID, parent text; {} as the last part means no parent.
DropDownItemList listOf(std::initializer_list<DropDownItem> items)
{
    DropDownItemList l;
    for (const DropDownItem &i : items)
        l.add(i.text, i.id, i.parentText);
    return l;
}

// Keeps the texts alone, so a comparison through it says nothing about IDs or parents; tests that
// care check those separately.
QStringList textsOf(const DropDownItemList &l)
{
    QStringList t;
    for (const DropDownItem &i : l.items())
        t << i.text;
    return t;
}

// ---- find ----------------------------------------------------------------

struct FindCase {
    // Becomes the suffix of the test name, so it must be unique in its table and hold nothing but
    // letters, digits and underscores.
    const char *name;
    int start;
    const char *sought;
    // True compares the whole text, false accepts the sought text anywhere inside an item.
    bool exact;
    int expected;
};

class FindItemTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindItemTest, FindsFromTheStartIndex)
{
    // 0 "apple", 1 "Apple pie", 2 "pineapple", 3 "", 4 "apple"
    const DropDownItemList l = listOf({{"apple", 1, {}}, {"Apple pie", 2, {}}, {"pineapple", 3, {}}, {"", 4, {}},
                                       {"apple", 5, {}}});
    const FindCase &c = GetParam();
    EXPECT_EQ(l.find(c.start, QString::fromUtf8(c.sought), c.exact), c.expected);
}

// The start index itself is searched: an exact "apple" from 1 passes "Apple pie" and "pineapple"
// and lands on 4. Without exact, "apple" from 1 skips "Apple pie" for its capital and finds 2. An
// empty text is contained in any item, so it returns the start index, yet a start of 9 still gives
// -1 because no item is left to look at.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindItemTest,
    ::testing::Values(FindCase{"ExactFirst", 0, "apple", true, 0},
                      FindCase{"ExactFromStart", 1, "apple", true, 4},
                      FindCase{"ExactIsCaseSensitive", 0, "APPLE", true, -1},
                      FindCase{"ExactWholeTextOnly", 0, "Apple", true, -1},
                      FindCase{"ContainsInsideLongerText", 1, "apple", false, 2},
                      FindCase{"ContainsIsCaseSensitive", 0, "Pie", false, -1},
                      FindCase{"EmptyContainsAtStart", 2, "", false, 2},
                      FindCase{"EmptyExactFindsEmptyItem", 0, "", true, 3},
                      FindCase{"StartAtCount", 5, "apple", false, -1},
                      FindCase{"StartBeyondCount", 9, "", false, -1},
                      FindCase{"NegativeStartSearchesFromFirst", -3, "pie", false, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- remove, text, clear -----------------------------------------------------

TEST(DropDownItemListTest, RemoveMovesLaterItemsUpWithTheirIdsAndParents)
{
    // Removing the middle item shows a shift of whole entries: if only the texts moved up, "C"
    // would end with ID 2 and parent "y" and the comparison at index 1 would fail.
    DropDownItemList l = listOf({{"A", 1, "x"}, {"B", 2, "y"}, {"C", 3, "z"}});
    EXPECT_TRUE(l.remove(1));
    ASSERT_EQ(l.count(), 2);
    EXPECT_EQ(l.at(0), (DropDownItem{"A", 1, "x"}));
    EXPECT_EQ(l.at(1), (DropDownItem{"C", 3, "z"}));
}

TEST(DropDownItemListTest, IndexesThatNameNoItemAreRefused)
{
    DropDownItemList l = listOf({{"A", 1, {}}, {"B", 2, {}}});
    // One index below the range, one equal to the count and one well past it; 2 is the value an
    // off-by-one bound would let through.
    for (int bad : {-1, 2, 7}) {
        EXPECT_FALSE(l.remove(bad)) << bad;
        EXPECT_FALSE(l.setText(bad, "Z")) << bad;
        // QString compares null and empty as equal, so this accepts either for a refused index.
        EXPECT_EQ(l.text(bad), QString()) << bad;
    }
    EXPECT_EQ(textsOf(l), (QStringList{"A", "B"})) << "the last item is not dropped";
    DropDownItemList empty;
    // With no items even index 0 equals the count and is refused.
    EXPECT_FALSE(empty.remove(0));
    // A valid index on the same list shows that the refusals above come from the range check, and
    // that a new text leaves the ID alone.
    EXPECT_TRUE(l.setText(1, "Bee"));
    EXPECT_EQ(l.text(1), QStringLiteral("Bee"));
    EXPECT_EQ(l.at(1).id, 2);
}

// ---- fixed item list and sorting ---------------------------------------------

TEST(ItemDataTest, SplitsAtEveryLineBreakKeepingEmptyLines)
{
    // CR LF counts as one break, while a lone CR or LF is a break of its own. So "a\n\r\nb" has
    // two breaks and gives "a", "", "b". A break at the end leaves an empty last line, and empty
    // data gives one empty line, not an empty list.
    const struct {
        const char *data;
        QStringList lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\nc", {"a", "b", "c"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b", ""}},
        {"a\n\nb\n", {"a", "", "b", ""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"", {""}},
    };
    // Percent encoding makes the line breaks readable in a failure message, where raw CR and LF
    // would garble it.
    for (const auto &c : cases)
        EXPECT_EQ(splitItemData(QString::fromUtf8(c.data)), c.lines) << QByteArray(c.data).toPercentEncoding().constData();
}

struct LoadCase {
    const char *name;
    const char *itemData;
    // In the table, 0 keeps the stored order, 1 sorts ascending, 2 descending, and 3, as an
    // unknown mode, loads no lines.
    int sortMode;
    QStringList expected;
};

class LoadLinesTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadLinesTest, LoadsInSortModeOrderWithIdZero)
{
    const LoadCase &c = GetParam();
    // The old item has a non-zero ID and a parent, so the test fails if loading appends to the
    // list or keeps earlier data.
    DropDownItemList l = listOf({{"old", 9, "p"}});
    l.loadLines(QString::fromUtf8(c.itemData), c.sortMode);
    EXPECT_EQ(textsOf(l), c.expected);
    // For the unknown mode the list is empty and this loop checks nothing; the comparison of texts
    // above covers that case.
    for (const DropDownItem &i : l.items()) {
        EXPECT_EQ(i.id, 0);
        EXPECT_TRUE(i.parentText.isEmpty());
    }
}

// The Chinese names separate pinyin from code point order: bing, jia, yi puts 甲 before 乙, while
// code points would put 乙 first. "A" and "a" differ in case alone and come out in their stored
// order. The empty line made by a trailing break is a real item, so it moves to the front when
// sorted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadLinesTest,
    ::testing::Values(LoadCase{"StoredOrder", "pear\r\napple", 0, {"pear", "apple"}},
                      LoadCase{"Ascending", "pear\r\napple", 1, {"apple", "pear"}},
                      // descending reads the sorted list from its end
                      LoadCase{"Descending", "apple\r\npear", 2, {"pear", "apple"}},
                      LoadCase{"DescendingOfUnsorted", "pear\r\napple", 2, {"pear", "apple"}},
                      LoadCase{"AscendingIgnoresCase", "b\r\nA\r\nc\r\na", 1, {"A", "a", "b", "c"}},
                      LoadCase{"AscendingByPinyin", "乙公司\r\n甲公司\r\nB公司\r\n丙公司", 1,
                               {"B公司", "丙公司", "甲公司", "乙公司"}},
                      LoadCase{"TrailingCrLfAtEnd", "b\r\na\r\n", 0, {"b", "a", ""}},
                      LoadCase{"TrailingCrLfSortsFirst", "b\r\na\r\n", 1, {"", "a", "b"}},
                      LoadCase{"UnknownModeGivesNothing", "b\r\na", 3, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DropDownItemListTest, ReSortSortsTextsAndDropsIdsAndParents)
{
    // The mixed capitals matter: by character code, "Banana" and "Cherry" would come before
    // "apple".
    DropDownItemList l = listOf({{"Cherry", 3, "x"}, {"apple", 1, "y"}, {"Banana", 2, "z"}});
    l.reSort(0);
    EXPECT_EQ(textsOf(l), (QStringList{"Cherry", "apple", "Banana"})) << "mode 0 changes nothing";
    EXPECT_EQ(l.at(0).id, 3);
    // A real sort rebuilds the items from their texts, so IDs and parents are lost; callers that
    // need them must not re-sort with mode 1.
    l.reSort(1);
    EXPECT_EQ(textsOf(l), (QStringList{"apple", "Banana", "Cherry"}));
    for (const DropDownItem &i : l.items()) {
        EXPECT_EQ(i.id, 0);
        EXPECT_TRUE(i.parentText.isEmpty());
    }
    l.reSort(2);
    EXPECT_EQ(textsOf(l), (QStringList{"Cherry", "Banana", "apple"}));
}

// ---- tree groups ---------------------------------------------------------------

TEST(TreeGroupsTest, GroupsComeInTheOrderOfTheirFirstItems)
{
    // The numbers in a group are item indexes, not IDs: "x" holds 0 and 2, though those items have
    // IDs 1 and 3.
    const DropDownItemList l = listOf({{"A", 1, "x"}, {"B", 2, "y"}, {"C", 3, "x"}});
    EXPECT_EQ(groupByParent(l.items()),
              (QList<DropDownGroup>{{"x", {0, 2}}, {"y", {1}}}));
}

TEST(TreeGroupsTest, SharedIdsAndEmptyParentsStillGiveOneLeafPerItem)
{
    // a fixed item list: every item has ID 0 and no parent text
    const DropDownItemList l = listOf({{"a", 0, {}}, {"b", 0, {}}, {"c", 0, "g"}, {"d", 0, {}}});
    // Because leaves are indexes, three items with the same ID 0 stay distinct. "d" joins the
    // group that "a" opened, although "c" stands between them.
    EXPECT_EQ(groupByParent(l.items()), (QList<DropDownGroup>{{"", {0, 1, 3}}, {"g", {2}}}));
}

// ---- flat list layout -------------------------------------------------------------

struct FlatCase {
    const char *name;
    // A listIndex of -1 means no selection, and scroll is the position held before the list opens.
    int count, maxItems, listIndex, scroll;
    FlatListLayout expected;
};

class FlatListLayoutTest : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatListLayoutTest, OpensScrolledAndHighlighted)
{
    const FlatCase &c = GetParam();
    // With 18 pixels per row, the height is rows * 18 + 4, so 8 rows give 148 and an empty list 4.
    // The scroll end is count - maxItems: 20 - 8 = 12. Selection 15 is therefore clamped to scroll
    // 12 and highlighted in row 15 - 12 = 3. With a scroll bar, no selection highlights row 0 and
    // a stale one gives -1; without a scroll bar these two results are swapped.
    EXPECT_EQ(layoutFlatList(c.count, c.maxItems, 18, c.listIndex, c.scroll), c.expected);
}

// FlatListLayout: scrollBar, scrollMax, scroll, rows, highlight, height
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatListLayoutTest,
    ::testing::Values(FlatCase{"SelectionBelowEndScrollsToIt", 20, 8, 5, 0, {true, 12, 5, 8, 0, 148}},
                      FlatCase{"SelectionNearEndScrollsToEnd", 20, 8, 15, 0, {true, 12, 12, 8, 3, 148}},
                      FlatCase{"SelectionAtEndIsTopRow", 20, 8, 12, 0, {true, 12, 12, 8, 0, 148}},
                      FlatCase{"NoSelectionKeepsScroll", 20, 8, -1, 7, {true, 12, 7, 8, 0, 148}},
                      FlatCase{"NoSelectionScrollClampedToNewEnd", 10, 8, -1, 7, {true, 2, 2, 8, 0, 148}},
                      FlatCase{"StaleSelectionHighlightsNothing", 10, 8, 14, 0, {true, 2, 2, 8, -1, 148}},
                      FlatCase{"ShortListNoSelection", 3, 8, -1, 4, {false, 0, 0, 3, -1, 58}},
                      FlatCase{"ShortListSelection", 3, 8, 2, 0, {false, 0, 0, 3, 2, 58}},
                      FlatCase{"ShortListStaleSelectionIsTopRow", 3, 8, 5, 0, {false, 0, 0, 3, 0, 58}},
                      FlatCase{"ExactlyFullHasNoScrollBar", 8, 8, 0, 0, {false, 0, 0, 8, 0, 148}},
                      FlatCase{"EmptyList", 0, 8, 0, 0, {false, 0, 0, 0, -1, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

// This suite shares its name with the table above, but the table runs as
// "Cases/FlatListLayoutTest", so a test filter has to cover both names.
TEST(FlatListLayoutTest, RowUnderThePointer)
{
    const int h = 8 * 18 + 4; // 148
    EXPECT_EQ(flatRowAt(1.9, h, 18), -1) << "the border band";
    // Rows start below a 2 pixel border, so the row is (y - 2) / 18 rounded down: y 19.9 is still
    // row 0 and y 20 is row 1.
    EXPECT_EQ(flatRowAt(2, h, 18), 0);
    EXPECT_EQ(flatRowAt(19.9, h, 18), 0);
    EXPECT_EQ(flatRowAt(20, h, 18), 1);
    EXPECT_EQ(flatRowAt(144, h, 18), 7);
    EXPECT_EQ(flatRowAt(144.1, h, 18), -1) << "4 pixels from the bottom";
    // A row height of 0 must be caught before the division.
    EXPECT_EQ(flatRowAt(50, h, 0), -1);
}

TEST(FlatListLayoutTest, ArrowKeysScrollWithinRange)
{
    // Code 38 lowers the scroll by one and 40 raises it, each held within 0 and the maximum of 12;
    // another code such as 65 leaves it unchanged.
    EXPECT_EQ(scrolledByKey(0, 12, 38), 0);
    EXPECT_EQ(scrolledByKey(3, 12, 38), 2);
    EXPECT_EQ(scrolledByKey(12, 12, 40), 12);
    EXPECT_EQ(scrolledByKey(11, 12, 40), 12);
    EXPECT_EQ(scrolledByKey(5, 12, 65), 5);
}

// ---- pop-up placement ------------------------------------------------------------

struct PlaceCase {
    const char *name;
    QRect field;
    QSize popup;
    PopupPlacement expected;
};

class PopupPlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PopupPlacementTest, PlacesBelowAboveOrMovedLeft)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(placePopup(c.field, c.popup, QRect(0, 0, 1024, 768)), c.expected);
}

// A list that would cross the bottom margin goes above the field, its top at the field's top less
// its height: 594 - 148 = 446. Across, 900 + 200 passes 1024, so the left edge becomes 788, which
// leaves 36 pixels free on the right. A right edge of exactly 1024 does not move. The corner case
// applies both rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupPlacementTest,
    ::testing::Values(
        PlaceCase{"Below", QRect(100, 100, 200, 25), QSize(200, 148), {QRect(100, 125, 200, 148), false}},
        // bottom at 766 twips-exact: 766 * 15 = 11490 <= 768 * 15 - 24 = 11496
        PlaceCase{"EndsJustAboveTheMargin", QRect(100, 593, 200, 25), QSize(200, 148),
                  {QRect(100, 618, 200, 148), false}},
        // 767 * 15 = 11505 > 11496: the list goes above
        PlaceCase{"PassesTheMarginGoesAbove", QRect(100, 594, 200, 25), QSize(200, 148),
                  {QRect(100, 446, 200, 148), true}},
        PlaceCase{"NearTheRightEdgeMovesLeft", QRect(900, 100, 200, 25), QSize(200, 148),
                  {QRect(788, 125, 200, 148), false}},
        PlaceCase{"TouchingTheRightEdgeStays", QRect(824, 100, 200, 25), QSize(200, 148),
                  {QRect(824, 125, 200, 148), false}},
        PlaceCase{"BottomRightCorner", QRect(900, 700, 200, 25), QSize(200, 148),
                  {QRect(788, 552, 200, 148), true}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PopupPlacementTest, ScreenOffsetCounts)
{
    // The edges must come from the screen's origin plus its size. The list ends at 1300, which is
    // beyond the width 1280 but well inside the real right edge, 1024 + 1280 = 2304.
    const PopupPlacement p = placePopup(QRect(1100, 700, 200, 25), QSize(200, 100), QRect(1024, 0, 1280, 1024));
    EXPECT_EQ(p, (PopupPlacement{QRect(1100, 725, 200, 100), false}));
}

TEST(PopupPlacementTest, InsideTestCoversFieldAndListStrictly)
{
    // These edges are left + width and top + height; QRect::right() and bottom() return one less,
    // 299 and 124.
    const QRect field(100, 100, 200, 25); // right 300, bottom 125
    // list below, 148 high
    EXPECT_TRUE(insideFieldOrPopup({150, 110}, field, 148, false));
    // The list spans from the field's bottom at 125 to 125 + 148 = 273, which is why y 273 below
    // is already outside.
    EXPECT_TRUE(insideFieldOrPopup({150, 200}, field, 148, false));
    EXPECT_FALSE(insideFieldOrPopup({150, 273}, field, 148, false)) << "bottom edge is outside";
    EXPECT_FALSE(insideFieldOrPopup({100, 110}, field, 148, false)) << "left edge is outside";
    EXPECT_FALSE(insideFieldOrPopup({150, 90}, field, 148, false));
    // list above
    EXPECT_TRUE(insideFieldOrPopup({150, 90}, field, 148, true));
    // With the list above, the area runs from 100 - 148 = -48 to 125, so a point just under the
    // field no longer counts.
    EXPECT_FALSE(insideFieldOrPopup({150, 130}, field, 148, true));
    // nothing shown: only the field
    EXPECT_FALSE(insideFieldOrPopup({150, 130}, field, 0, false));
    // a list moved left of the field counts where it lies
    const QRect moved(60, 125, 200, 148);
    // Field and list are tested as two rectangles, not as one box around both: x 70 is inside the
    // moved list at y 200, but at y 110 it lies left of the field and above the list.
    EXPECT_TRUE(insideFieldOrPopup({70, 200}, field, 148, false, moved));
    EXPECT_FALSE(insideFieldOrPopup({70, 110}, field, 148, false, moved));
}

} // namespace
