/*
 * Turns pointer steps into new field geometry and, at the release, hands that geometry to the
 * controls and the template rows. dragStep takes down the outlines of the step before, edits the
 * selected, unlocked entries in place and toggles new outlines, so the entries run ahead of the
 * area controls until finishDrag. finishDrag brings the controls up to the entries first and fills
 * the rows from the controls afterwards. Both share one DragSession, whose drawn list has to match
 * what its outline set shows.
 */
#include "designer/drag_step.h"

#include <algorithm>

namespace tw::designer {

namespace {

void add(qint16 &v, int d)
{
    // The sum is formed in 64 bits, so an int step cannot overflow before saturate16 brings the
    // result back into 16 bits.
    v = saturate16(qint64(v) + d);
}

// The change of one entry's numbers by the pointer mode; false when the mode
// changes nothing.
bool applyMode(LayoutEntry &e, const QString &m, int dx, int dy)
{
    if (m == mode::Drag) {
        add(e.left, dx);
        add(e.top, dy);
        // A line keeps its second end in width and height, so a move shifts all four numbers,
        // while an area keeps its size.
        if (e.isLine()) {
            add(e.width, dx);
            add(e.height, dy);
        }
    } else if (m == mode::Begin) {
        add(e.left, dx);
        add(e.top, dy);
    } else if (m == mode::End) {
        add(e.width, dx);
        add(e.height, dy);
    } else if (m == mode::SizeTop) {
        add(e.top, dy);
        add(e.height, -dy);
    } else if (m == mode::SizeBottom) {
        add(e.height, dy);
    } else if (m == mode::SizeLeft) {
        // Start and size change by opposite amounts, which holds the right edge still: left 10,
        // width 50 and dx 5 give 15 and 45, both ending at 60.
        add(e.left, dx);
        add(e.width, -dx);
    } else if (m == mode::SizeRight) {
        add(e.width, dx);
    } else if (m == mode::SizeTopLeft) {
        add(e.left, dx);
        add(e.top, dy);
        add(e.width, -dx);
        add(e.height, -dy);
    } else if (m == mode::SizeTopRight) {
        add(e.top, dy);
        add(e.width, dx);
        add(e.height, -dy);
    } else if (m == mode::SizeBottomLeft) {
        add(e.left, dx);
        add(e.width, -dx);
        add(e.height, dy);
    } else if (m == mode::SizeBottomRight) {
        add(e.width, dx);
        add(e.height, dy);
    } else {
        return false;
    }
    return true;
}

// The part splitter step of a date field: the new CtlSplit, or nothing when
// the widths stay.
std::optional<QString> splitStep(const LayoutEntry &e, int dx, int toX, const DatePartsSource &dates)
{
    std::vector<int> w = splitWidths(dates.ctlSplit(e.name));
    const qsizetype parts = dates.dateType(e.name).size();
    int first; // the part left of the moving splitter
    if (parts == 6) {
        w.resize(std::max<size_t>(w.size(), 3), 0);
        // With three parts the pointer decides which splitter moves. For left 100, first width 40
        // and a label 12 wide, toX from 142 to 154 picks the first splitter and another x the
        // second.
        const int start = e.left + w[0] + 2;
        first = start <= toX && toX <= start + dates.labelWidth(e.name) ? 0 : 1;
    } else if (parts == 4) {
        w.resize(std::max<size_t>(w.size(), 2), 0);
        first = 0;
    } else {
        return std::nullopt;
    }
    // What one part gains its neighbour loses, so the total stays: 40 and 30 with dx 5 become 45
    // and 25. A step that would bring either to zero or below is dropped whole.
    const int a = w[size_t(first)] + dx, b = w[size_t(first) + 1] - dx;
    if (a <= 0 || b <= 0)
        return std::nullopt;
    w[size_t(first)] = a;
    w[size_t(first) + 1] = b;
    return joinWidths(w);
}

// Toggling a recorded outline a second time removes it. Two fields with equal outlines cancel each
// other when drawn and again here, so the set still ends up empty.
void eraseDrawn(DragSession &s)
{
    for (const auto &[entry, outline] : s.drawn)
        s.outlines.toggle(outline);
    s.drawn.clear();
}

bool isRightHandle(const QString &m)
{
    return m == mode::SizeRight || m == mode::SizeTopRight || m == mode::SizeBottomRight;
}

bool isLeftHandle(const QString &m)
{
    return m == mode::SizeLeft || m == mode::SizeTopLeft || m == mode::SizeBottomLeft;
}

} // namespace

Outline outlineOf(const LayoutEntry &e)
{
    return {e.left + 1, e.top + 1, e.left + e.width + 1, e.top + e.height + 1};
}

void OutlineSet::toggle(const Outline &o)
{
    const auto it = std::find(shown_.begin(), shown_.end(), o);
    if (it != shown_.end())
        shown_.erase(it);
    else
        shown_.push_back(o);
}

DragSession beginDrag(const QString &pointerMode)
{
    DragSession s;
    s.pointerMode = pointerMode;
    return s;
}

DragStepResult dragStep(LayoutModel &model, DragSession &session, int dx, int dy, int toX,
                        const DatePartsSource &dates)
{
    DragStepResult r;
    const QString &m = session.pointerMode;
    if (session.dragged)
        eraseDrawn(session);
    for (int i = 0; i < model.entryCount(); ++i) {
        LayoutEntry &e = model.entry(i);
        if (!e.selected() || e.isLocked())
            continue;
        if (e.isLine() && isResizeMode(m))
            continue; // lines have no handles: a handle of another field leaves them alone
        // A split step leaves the entry's own numbers alone; it reports new part widths and
        // repaints.
        if (m == mode::Split) {
            if (e.kind == kDateKind) {
                if (auto split = splitStep(e, dx, toX, dates))
                    r.splits.push_back({i, *split});
                r.refresh.push_back(i);
            }
        } else if (applyMode(e, m, dx, dy) && (dx != 0 || dy != 0)) {
            r.changed.push_back(i);
        }
        if (e.width < 2 || e.height < 2)
            continue;
        if (e.isLine()) {
            model.setControl(i, e.geometry());
            r.linePushes.push_back(i);
        } else if (m != mode::Split) {
            const Outline o = outlineOf(e);
            session.outlines.toggle(o);
            session.drawn.emplace_back(i, o);
            session.dragged = true;
        }
        r.modified = true;
    }
    return r;
}

DragCommit finishDrag(LayoutModel &model, DragSession &session, std::vector<templates::FieldRecord> &rows,
                      const DatePartsSource &dates)
{
    DragCommit c;
    const QString &m = session.pointerMode;
    eraseDrawn(session);
    for (int i = 0; i < model.entryCount(); ++i) {
        LayoutEntry &e = model.entry(i);
        if (!e.selected() || e.isLocked())
            continue;
        const ControlGeometry control = model.control(i);
        if (e.isLine()) {
            // A line with an end below 2 was not pushed during the steps, so its control catches
            // up here.
            if (e.geometry() != control) {
                model.setControl(i, e.geometry());
                c.linePushes.push_back(i);
            }
            continue;
        }
        if (e.width < 2 || e.height < 2) {
            e.setGeometry(control); // back where the control still is
            continue;
        }
        if (!session.dragged)
            continue;
        if (e.kind == kDateKind && (isRightHandle(m) || isLeftHandle(m))) {
            std::vector<int> w = splitWidths(dates.ctlSplit(e.name));
            if (!w.empty()) {
                int &part = isRightHandle(m) ? w.back() : w.front();
                // The whole width change goes to the part at the dragged edge: parts 40, 30, 30
                // with the control at 100 and the entry at 120 become 40, 30, 50 for a right
                // handle.
                part = wholePixels(part + e.width - control.width);
                c.splits.push_back({i, joinWidths(w)});
            }
        }
        model.setControl(i, e.geometry());
        c.moved.push_back(i);
    }
    session.dragged = false;
    // This has to follow the loop above, because the rows read the geometry that loop gave the
    // controls.
    for (size_t r = 0; r < rows.size(); ++r) {
        const int i = model.indexOf(rows[r].name + templates::kControlSuffix);
        if (i < 0 || !model.entry(i).selected())
            continue;
        const ControlGeometry g = model.control(i);
        rows[r].left = wholePixels(g.left);
        rows[r].top = wholePixels(g.top);
        rows[r].width = wholePixels(g.width);
        rows[r].height = wholePixels(g.height);
        c.rowsWritten.push_back(int(r));
    }
    return c;
}

} // namespace tw::designer
