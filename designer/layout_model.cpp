/*
 * Keeps two stores in step: the entries with their 16-bit numbers and selection states, and a hash
 * of each control's real geometry, tied together by the entry's name. rebuild fills both from the
 * field rows, and the geometry methods reach the hash through the entry at an index. The selection
 * methods write only the entries' states, which marks and refreshSelection then turn into what the
 * window draws. Where a method takes an index it goes through entry(), whose at() throws
 * std::out_of_range for a bad one.
 */
#include "designer/layout_model.h"

#include "platform/num_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw::designer {

qint16 saturate16(qint64 v)
{
    return qint16(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

qint16 entryValue(double v)
{
    // NaN passes through a clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    // The wide clamp keeps the conversion to qint64 defined for huge or infinite input; 40000 lies
    // beyond the 16-bit range, so saturate16 still sets the final limit. For example, 2.5 gives 2,
    // 3.5 gives 4 and 1e12 gives 32767.
    const double r = num::roundHalfEven(std::clamp(v, -40000.0, 40000.0));
    return saturate16(qint64(r));
}

int wholePixels(double v)
{
    if (std::isnan(v))
        return 0;
    // Both int limits are exact in a double, so the rounded result still fits the int it is
    // converted to.
    const double r = num::roundHalfEven(std::clamp(v, double(std::numeric_limits<int>::min()),
                                                   double(std::numeric_limits<int>::max())));
    return int(r);
}

int wholeHalf(double v)
{
    return wholePixels(v) / 2; // C++ division truncates toward zero
}

void LayoutEntry::setGeometry(const ControlGeometry &g)
{
    left = entryValue(g.left);
    top = entryValue(g.top);
    width = entryValue(g.width);
    height = entryValue(g.height);
}

LayoutEntry LayoutModel::entryForRow(const templates::FieldRecord &row)
{
    LayoutEntry e;
    e.name = row.name + templates::kControlSuffix;
    e.kind = row.typeCaption;
    e.state = kNotSelected;
    e.locked = row.locked ? -1 : 0;
    e.left = saturate16(row.left);
    e.top = saturate16(row.top);
    e.width = saturate16(row.width);
    e.height = saturate16(row.height);
    e.lineFlag = row.typeCaption == kLineKind ? -1 : 0;
    e.zOrder = saturate16(row.zOrder);
    return e;
}

void LayoutModel::rebuild(const std::vector<templates::FieldRecord> &rows)
{
    QHash<QString, ControlGeometry> kept;
    entries_.clear();
    entries_.reserve(rows.size());
    for (const templates::FieldRecord &row : rows) {
        LayoutEntry e = entryForRow(row);
        const ControlGeometry fromRow{double(row.left), double(row.top), double(row.width), double(row.height)};
        const auto old = controls_.constFind(e.name);
        // The old fractions survive only while all four numbers round to the row's: a left of 10.4
        // stays when the row says 10, but a row saying 11 replaces the whole geometry.
        const bool keep = old != controls_.cend() && wholePixels(old->left) == row.left
                          && wholePixels(old->top) == row.top && wholePixels(old->width) == row.width
                          && wholePixels(old->height) == row.height;
        // Names that no row carries any more drop out here, as only kept becomes the new hash. Of
        // two rows with the same name the later one sets the shared geometry.
        kept.insert(e.name, keep ? *old : fromRow);
        entries_.push_back(std::move(e));
    }
    controls_ = std::move(kept);
}

void LayoutModel::appendEntry(const LayoutEntry &entry, const ControlGeometry &control)
{
    entries_.push_back(entry);
    controls_.insert(entry.name, control);
}

void LayoutModel::renameEntry(int i, const QString &entryName)
{
    LayoutEntry &e = entry(i);
    // Read under the old name before that key is removed; afterwards control() would fall back to
    // the rounded entry values.
    const ControlGeometry g = control(i);
    controls_.remove(e.name);
    e.name = entryName;
    controls_.insert(entryName, g);
}

int LayoutModel::indexOf(const QString &entryName) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == entryName)
            return int(i);
    return -1;
}

ControlGeometry LayoutModel::control(int i) const
{
    const LayoutEntry &e = entry(i);
    return controls_.value(e.name, e.geometry());
}

void LayoutModel::setControl(int i, const ControlGeometry &g)
{
    // Changes the real geometry alone; the entry's 16-bit numbers stay until setGeometry is called
    // on it.
    controls_.insert(entry(i).name, g);
}

QRect LayoutModel::controlPixels(int i) const
{
    const ControlGeometry g = control(i);
    return QRect(wholePixels(g.left), wholePixels(g.top), wholePixels(g.width), wholePixels(g.height));
}

void LayoutModel::clearSelection()
{
    for (LayoutEntry &e : entries_)
        e.state = kNotSelected;
}

void LayoutModel::selectOnly(int i)
{
    clearSelection();
    entry(i).state = kAnchor;
}

void LayoutModel::setSelection(const std::vector<int> &indices)
{
    clearSelection();
    for (int i : indices)
        entry(i).state = kSelected;
    // Walks the entries, not the given list, so the anchor does not depend on the order or
    // repetition of the indices.
    for (LayoutEntry &e : entries_)
        if (e.selected()) {
            e.state = kAnchor;
            break;
        }
}

void LayoutModel::setAnchor(int i)
{
    for (LayoutEntry &e : entries_)
        if (e.state == kAnchor)
            e.state = kSelected;
    entry(i).state = kAnchor;
}

int LayoutModel::anchorIndex() const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].state == kAnchor)
            return int(i);
    return -1;
}

int LayoutModel::selectedCount() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), [](const LayoutEntry &e) { return e.selected(); }));
}

std::vector<fields::SelectionItem> LayoutModel::marks() const
{
    std::vector<fields::SelectionItem> items;
    items.reserve(entries_.size());
    for (const LayoutEntry &e : entries_)
        items.push_back({e.state, e.locked, e.left, e.top, e.width, e.height, qint16(e.isLine() ? -1 : 0)});
    return items;
}

int LayoutModel::clickSelect(int c, int shift)
{
    const bool modifier = shift == 1 || shift == 2;
    const bool wasSelected = entry(c).selected();
    // Shift and Ctrl together sum to 3, which is no modifier here and acts as a plain click.
    const bool toggleOff = modifier && wasSelected;
    const bool add = !wasSelected;
    int counted = 0;
    bool anchorGiven = false;
    for (int i = 0; i < entryCount(); ++i) {
        LayoutEntry &e = entries_[size_t(i)];
        qint16 next = kNotSelected;
        if (i == c) {
            next = toggleOff ? kNotSelected : kAnchor;
        } else if (e.selected() && modifier && toggleOff) {
            // With entries 0 and 2 selected, a Ctrl click on 0 clears it and makes 2 the anchor;
            // the count returned is 1.
            next = anchorGiven ? kSelected : kAnchor;
            anchorGiven = true;
        } else if (e.selected() && ((modifier && add) || (!modifier && !add))) {
            next = kSelected;
        }
        e.state = next;
        counted += next != kNotSelected;
    }
    return counted;
}

void LayoutModel::bandSelect(int fromX, int fromY, int toX, int toY)
{
    bool anchorGiven = false;
    for (LayoutEntry &e : entries_) {
        const int l = e.left, t = e.top;
        const int r = e.isLine() ? e.width : e.left + e.width;
        const int b = e.isLine() ? e.height : e.top + e.height;
        auto inBand = [&](int x, int y) { return fromX < x && x < toX && fromY < y && y < toY; };
        auto inBox = [&](int x, int y) { return l < x && x < r && t < y && y < b; };
        bool hit = false;
        const bool strictlyInside = fromX > l && fromY > t && toX < r && toY < b;
        if (!(e.kind == kRectangleKind && strictlyInside)) {
            // Corners alone miss a band that crosses a box. For a box from (10, 10) to (50, 30)
            // and a band from (20, 0) to (30, 40) no corner lies inside the other, and the first
            // crossing test finds the hit.
            hit = inBand(l, t) || inBand(l, b) || inBand(r, t) || inBand(r, b) ||
                  (l < fromX && toX < r && fromY < t && b < toY) || (fromX < l && r < toX && t < fromY && toY < b) ||
                  inBox(fromX, fromY) || inBox(toX, toY);
        }
        e.state = !hit ? kNotSelected : anchorGiven ? kSelected : kAnchor;
        anchorGiven = anchorGiven || hit;
    }
}

SelectionSync LayoutModel::refreshSelection() const
{
    SelectionSync s;
    s.marks = marks();
    const LayoutEntry *lastSelected = nullptr;
    for (const LayoutEntry &e : entries_)
        if (e.selected()) {
            ++s.selectedCount;
            lastSelected = &e;
        }
    s.panelShown = s.selectedCount > 1;
    // lastSelected is read only when the count is 1, so it is never null here; none or several
    // selected give the no-field text.
    s.listText = s.selectedCount == 1 ? lastSelected->fieldName() : kNoField;
    return s;
}

} // namespace tw::designer
