/*
 * Carries out the format commands on the selected fields: aligning and sizing to an anchor, even
 * spacing, centring in the template and locking. formatSelection picks the routine by the
 * command's caption. The geometry routines read a control's numbers, change them through an Axis
 * and pass them to writeBack, which brings control, entry and row into line. A line stores its two
 * ends where other fields store start and size, so each routine treats it separately.
 */
#include "designer/format_commands.h"

#include "platform/units.h"

#include <algorithm>

namespace tw::designer {

namespace {

using templates::FieldRecord;

// One axis of a control: its start (Left or X1) and its second number (Width
// or X2), across or down.
struct Axis {
    // These are references into a ControlGeometry, so assigning to them changes that geometry,
    // which has to outlive the Axis.
    double &start;
    double &second;
};

Axis across(ControlGeometry &g)
{
    return {g.left, g.width};
}

Axis down(ControlGeometry &g)
{
    return {g.top, g.height};
}

enum class Align { Start, Centre, End, Size };

// Aligns or sizes field axis f to anchor axis a. A line's second number is
// its other end; whatever the order of a line's ends, its first end counts as
// the start.
void alignAxis(Align how, Axis f, bool fLine, double aStart, double aSecond, bool aLine)
{
    // Brings both kinds of anchor to one form: a line from 100 to 180 and an area at 100 with
    // width 80 both have end 180 and extent 80.
    const double aEnd = aLine ? aSecond : aStart + aSecond;
    const double aExtent = aLine ? aSecond - aStart : aSecond;
    switch (how) {
    case Align::Start:
        // The line is shifted as a whole, so its second end is worked out while f.start still
        // holds the old value: 10 to 50 aligned to 30 becomes 30 to 70.
        if (fLine)
            f.second = f.second + aStart - f.start;
        f.start = aStart;
        break;
    case Align::Centre:
        if (fLine) {
            // Half the summed distance of both ends is the distance between the centres. For an
            // anchor from 100 to 200 and a line from 20 to 60 that is (80 + 140) / 2 = 110, giving
            // 130 to 170.
            const int d = wholeHalf((aStart - f.start) + aEnd - f.second);
            f.start += d;
            f.second += d;
        } else {
            f.start = aStart + wholeHalf(aExtent - f.second);
        }
        break;
    case Align::End:
        if (fLine) {
            // The start again uses the old second end, so it has to be set first: 20 to 60 with
            // the anchor's end at 200 becomes 160 to 200.
            f.start = f.start + aEnd - f.second;
            f.second = aEnd;
        } else {
            f.start = aEnd - f.second;
        }
        break;
    case Align::Size:
        if (fLine)
            f.second = f.start + aExtent;
        else if (aExtent >= 0) // an anchor line drawn backwards gives no size
            f.second = aExtent;
        break;
    }
}

// The control geometry written back to the entry and the row.
void writeBack(LayoutModel &model, int i, FieldRecord &row, const ControlGeometry &g, FormatResult &r)
{
    // Control, entry and row are updated together, since later commands read positions from the
    // control or the entry and the row holds whole pixels.
    model.setControl(i, g);
    model.entry(i).setGeometry(g);
    row.left = wholePixels(g.left);
    row.top = wholePixels(g.top);
    row.width = wholePixels(g.width);
    row.height = wholePixels(g.height);
    r.moved.push_back(i);
}

// The entry of a row that also satisfies want; -1 when none.
template <typename Want>
int entryOfRow(const LayoutModel &model, const FieldRecord &row, Want want)
{
    // Rows hold the bare field name and entries the name with the control suffix. An entry that
    // matches by name but fails want is passed over and the search goes on.
    const QString name = row.name + templates::kControlSuffix;
    for (int i = 0; i < model.entryCount(); ++i)
        if (model.entry(i).name == name && want(model.entry(i), i))
            return i;
    return -1;
}

void alignToAnchor(LayoutModel &model, std::vector<FieldRecord> &rows, const QString &command,
                   FormatResult &r)
{
    // Without an anchor there is nothing to align to, and no field is touched.
    const int a = model.anchorIndex();
    if (a < 0)
        return;
    ControlGeometry anchor = model.control(a);
    const bool aLine = model.entry(a).isLine();
    for (FieldRecord &row : rows) {
        // The anchor itself is left out, as are locked fields, so the reference geometry stays
        // fixed while the others move.
        const int i = entryOfRow(model, row, [a](const LayoutEntry &e, int idx) {
            return !e.isLocked() && e.state == kSelected && idx != a;
        });
        if (i < 0)
            continue;
        ControlGeometry g = model.control(i);
        const bool fLine = row.typeCaption == kLineKind;
        // The axes are built anew on each call and point into g, so two calls in a row, as for the
        // same size, add up in one geometry.
        const auto onAxis = [&](Align how, bool acrossAxis) {
            const Axis f = acrossAxis ? across(g) : down(g);
            const Axis an = acrossAxis ? across(anchor) : down(anchor);
            alignAxis(how, f, fLine, an.start, an.second, aLine);
        };
        if (command == caption::AlignLeft)
            onAxis(Align::Start, true);
        else if (command == caption::AlignCentre)
            onAxis(Align::Centre, true);
        else if (command == caption::AlignRight)
            onAxis(Align::End, true);
        else if (command == caption::AlignTop)
            onAxis(Align::Start, false);
        else if (command == caption::AlignMiddle)
            onAxis(Align::Centre, false);
        else if (command == caption::AlignBottom)
            onAxis(Align::End, false);
        else if (command == caption::SameWidth)
            onAxis(Align::Size, true);
        else if (command == caption::SameHeight)
            onAxis(Align::Size, false);
        else if (fLine != aLine)
            r.warnings << kSameSizeLineWarning;
        else {
            onAxis(Align::Size, true);
            onAxis(Align::Size, false);
        }
        // Also reached after a warning; g is then still the control's own geometry.
        writeBack(model, i, row, g, r);
    }
}

// Even spacing; false when fewer than three fields are selected.
bool spaceEvenly(LayoutModel &model, std::vector<FieldRecord> &rows, bool acrossAxis, FormatResult &r)
{
    struct Item {
        QString fieldName;
        int position;
        int extent;
        int index;
    };
    std::vector<Item> items;
    for (int i = 0; i < model.entryCount(); ++i) {
        const LayoutEntry &e = model.entry(i);
        if (!e.selected())
            continue;
        const int position = acrossAxis ? e.left : e.top;
        const int second = acrossAxis ? e.width : e.height;
        // A line's extent is the distance between its ends, which is negative when it was drawn
        // backwards.
        items.push_back({e.fieldName(), position, e.isLine() ? second - position : second, i});
    }
    // Two fields have only one gap between them, so there is nothing to even out.
    if (items.size() < 3)
        return false;
    // Fields that start at the same position keep their entry order, which makes the result
    // predictable.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &x, const Item &y) { return x.position < y.position; });
    const double first = items.front().position;
    double total = 0;
    for (size_t k = 1; k < items.size(); ++k)
        total += double(items[k].position) - (double(items[k - 1].position) + items[k - 1].extent);
    // The gaps are averaged, so the outer fields keep their places. Starts 0, 50, 120 with extents
    // 20, 20, 30 have gaps 30 and 50; the average 40 puts the middle field at 0 + 20 + 40 = 60.
    // Overlapping fields can make the gap negative.
    const double gap = total / double(items.size() - 1);
    double extents = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item &item = items[k];
        const double position = first + extents + double(k) * gap;
        // Added before the row is looked up, so a field without a row still takes up its space in
        // the sequence.
        extents += item.extent;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const FieldRecord &f) { return f.name == item.fieldName; });
        if (row == rows.end())
            continue;
        ControlGeometry g = model.control(item.index);
        const Axis f = acrossAxis ? across(g) : down(g);
        // Has to come before f.start is overwritten, as the shift is measured from the old start.
        if (model.entry(item.index).isLine())
            f.second = f.second + position - f.start;
        f.start = position;
        writeBack(model, item.index, *row, g, r);
    }
    return true;
}

void centreInTemplate(LayoutModel &model, std::vector<FieldRecord> &rows, bool acrossAxis, double widthTwips,
                      double heightTwips, FormatResult &r)
{
    const int w = wholePixels(widthTwips) / units::TwipsPerPixel;
    const int h = wholePixels(heightTwips) / units::TwipsPerPixel;
    // The box starts inside out, so the first selected field can pull in both sides. With nothing
    // selected the sums are w and h, and both shifts come out as 0.
    int left = w, right = 0, top = h, bottom = 0;
    for (const LayoutEntry &e : model.entries()) {
        if (!e.selected())
            continue;
        const int r1 = e.isLine() ? e.width : e.left + e.width;
        const int b1 = e.isLine() ? e.height : e.top + e.height;
        // The explicit int is needed because e.left is 16 bits wide and std::min takes two values
        // of one type.
        left = std::min<int>(left, e.left);
        right = std::max(right, r1);
        top = std::min<int>(top, e.top);
        bottom = std::max(bottom, b1);
    }
    // Moves the middle of the box to the middle of the template: width 800 and a box from 100 to
    // 300 give (800 - 400) / 2 = 200, so the box becomes 300 to 500.
    const int dx = (w - (left + right)) / 2;
    const int dy = (h - (top + bottom)) / 2;
    for (FieldRecord &row : rows) {
        const int i = entryOfRow(model, row, [](const LayoutEntry &e, int) { return e.selected() && !e.isLocked(); });
        if (i < 0)
            continue;
        ControlGeometry g = model.control(i);
        const Axis f = acrossAxis ? across(g) : down(g);
        // One shift serves the whole selection, so the fields keep their distances from each
        // other.
        const int d = acrossAxis ? dx : dy;
        f.start += d;
        if (model.entry(i).isLine())
            f.second += d;
        writeBack(model, i, row, g, r);
    }
}

void toggleLock(LayoutModel &model, std::vector<FieldRecord> &rows, FormatResult &r)
{
    const auto &es = model.entries();
    // A mixed selection is unlocked as a whole; only when no selected field is locked does the
    // command lock.
    const bool anyLocked = std::any_of(es.begin(), es.end(), [](const LayoutEntry &e) { return e.selected() && e.isLocked(); });
    const bool lock = !anyLocked;
    for (FieldRecord &row : rows) {
        const int i = entryOfRow(model, row, [](const LayoutEntry &e, int) { return e.selected(); });
        if (i < 0)
            continue;
        row.locked = lock;
        // The entry stores the lock as -1 or 0, the row as a bool, and both have to change
        // together.
        model.entry(i).locked = lock ? -1 : 0;
        r.locked.push_back(i);
    }
}

// This list has to agree with the branches in alignToAnchor: a caption added only here would end
// in the last branches there and be treated as the same-size command.
bool isAlignOrSize(const QString &c)
{
    return c == caption::AlignLeft || c == caption::AlignCentre || c == caption::AlignRight
           || c == caption::AlignTop || c == caption::AlignMiddle || c == caption::AlignBottom
           || c == caption::SameWidth || c == caption::SameHeight || c == caption::SameSize;
}

} // namespace

FormatResult formatSelection(LayoutModel &model, std::vector<FieldRecord> &rows, const QString &command,
                             bool panelShown, double canvasWidthTwips, double canvasHeightTwips)
{
    FormatResult r;
    if (command == caption::Lock) {
        toggleLock(model, rows, r);
    } else if (isAlignOrSize(command)) {
        if (panelShown)
            alignToAnchor(model, rows, command, r);
    } else if (command == caption::SpaceAcross || command == caption::SpaceDown) {
        if (!spaceEvenly(model, rows, command == caption::SpaceAcross, r))
            return r; // too few fields: nothing changes, not even Modified
    } else if (command == caption::CentreAcross || command == caption::CentreDown) {
        centreInTemplate(model, rows, command == caption::CentreAcross, canvasWidthTwips, canvasHeightTwips, r);
    }
    // Reached by each command except even spacing with too few fields, whether or not a number
    // really changed.
    r.modified = true;
    r.redrawMarks = true;
    return r;
}

} // namespace tw::designer
