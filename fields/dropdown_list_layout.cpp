/*
 * Works out the flat list's geometry from plain numbers, with no widget and no state kept between
 * calls. The row layout and the hit test must agree on the same 4 pixels of vertical margin, which
 * layoutFlatList adds to the height.
 */
#include "fields/dropdown_list_layout.h"

#include "fields/field_input.h"
#include "platform/num_text.h"

#include <algorithm>

namespace tw::fields {

FlatListLayout layoutFlatList(int count, int maxItems, int itemHeight, int listIndex, int currentScroll)
{
    FlatListLayout l;
    maxItems = std::max(maxItems, 0);
    if (count > maxItems) {
        l.scrollBar = true;
        l.scrollMax = count - maxItems;
        l.rows = maxItems;
        l.height = maxItems * itemHeight + 4;
        if (listIndex == -1) {
            l.scroll = std::clamp(currentScroll, 0, l.scrollMax);
            l.highlight = 0;
        } else if (listIndex < l.scrollMax) {
            l.scroll = std::max(listIndex, 0);
            l.highlight = 0;
        } else {
            // With 10 items in 4 rows the range ends at 6: index 8 gives scroll 6 and row 2, while
            // index 12 would give row 6, outside the 4 rows, so nothing is highlighted.
            l.scroll = l.scrollMax;
            l.highlight = listIndex - l.scrollMax;
            if (l.highlight >= l.rows)
                l.highlight = -1; // the index names no item any more
        }
    } else {
        l.rows = std::max(count, 0);
        l.height = l.rows * itemHeight + 4;
        l.scroll = 0;
        if (listIndex < count)
            l.highlight = listIndex < 0 ? -1 : listIndex;
        else
            l.highlight = 0;
        if (count < 1)
            l.highlight = -1;
    }
    return l;
}

int flatRowAt(double y, int windowHeight, int itemHeight)
{
    if (itemHeight < 1)
        return -1;
    const double yTwips = y * kTwipsPerPixel;
    if (yTwips < 30 || yTwips > double(windowHeight) * kTwipsPerPixel - 60)
        return -1;
    // Whole-number division drops the part row: with rows 18 high, y = 20 lies 18 pixels into the
    // band and gives row 1, y = 19 still row 0.
    const long long offset = static_cast<long long>(tw::num::roundHalfEven(yTwips - 30, 0));
    return int((offset / kTwipsPerPixel) / itemHeight);
}

int scrolledByKey(int scroll, int scrollMax, int keyCode)
{
    if (keyCode == 38 && scroll > 0)
        return scroll - 1;
    if (keyCode == 40 && scroll < scrollMax)
        return scroll + 1;
    return scroll;
}

} // namespace tw::fields
