#pragma once

// Geometry of the drop-down field's flat list: which rows show, where it is
// scrolled, which row is highlighted when it opens, and which row lies
// under the pointer. Pixels unless named twips.
namespace tw::fields {

struct FlatListLayout {
    bool scrollBar = false; // more items than rows: the scroll bar shows
    int scrollMax = 0;      // items - rows while the scroll bar shows
    int scroll = 0;         // index of the item in the top row
    int rows = 0;           // visible rows
    int highlight = -1;     // highlighted visible row, -1 none
    int height = 0;         // height of the list window
    bool operator==(const FlatListLayout &) const = default;
};

// The list as it opens for count items, at most maxItems rows of
// itemHeight, the selected index listIndex (-1 none; it may name no item
// after a refill) and the scroll position left from before.
// With a scroll bar: no selection keeps the scroll position (within the
// new range) and highlights the top row; a selection below the range's
// end scrolls to it and highlights the top row; else the list scrolls to
// the end and highlights the selection's row. Without one: the list is
// not scrolled and the selection's row is highlighted, the top row when
// the selection names no item, none when there is no selection.
FlatListLayout layoutFlatList(int count, int maxItems, int itemHeight, int listIndex, int currentScroll);

// The visible row under the pointer at y (pixels from the list window's
// top) in a list window of the given height; -1 outside the rows' band
// (2 pixels from the top, 4 from the bottom).
int flatRowAt(double y, int windowHeight, int itemHeight);

// A scroll by the arrow keys of the focus holder: key code 38 up, 40 down.
int scrolledByKey(int scroll, int scrollMax, int keyCode);

} // namespace tw::fields
