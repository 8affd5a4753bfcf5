#pragma once
#include "fields/sframe.h"
#include "templates/field_controls.h"
#include "templates/field_record.h"

#include <QHash>
#include <QString>
#include <vector>

// The designer's in-memory index of the fields on the canvas: one layout
// entry per field with its name, kind, selection state, lock flag and
// geometry in whole canvas pixels, and beside it the geometry of each field's
// control in real pixels. No widgets: the window reads the results and
// applies them to the canvas, the overlay, the name list and the format panel.
namespace tw::designer {

// The ending that turns a field name into its control's (and entry's) name.
// The kind of a line field; its four numbers are X1, Y1, X2, Y2.
inline const QString kLineKind = QStringLiteral("直线");
// Kinds with rules of their own on the canvas.
inline const QString kRectangleKind = QStringLiteral("矩形");
inline const QString kDateKind = QStringLiteral("日期");
inline const QString kMoneyKind = QStringLiteral("金额明细");
inline const QString kSpaceKind = QStringLiteral("间隔框");
inline const QString kLabelKind = QStringLiteral("标签");
inline const QString kTextBoxKind = QStringLiteral("编辑框");
inline const QString kComboBoxKind = QStringLiteral("下拉框");
// The name list's first item: no field.
inline const QString kNoField = QStringLiteral("<无>");

// Selection states of an entry.
inline constexpr qint16 kNotSelected = -1;
inline constexpr qint16 kAnchor = 0;
inline constexpr qint16 kSelected = 1;

// A real value as a 16-bit entry value: to the nearest integer (a value
// exactly between two going to the even one), held to -32768 .. 32767.
qint16 entryValue(double v);
// A 32-bit sum held to the 16-bit range.
qint16 saturate16(qint64 v);
// A real value as a whole number for an INTEGER column: to the nearest
// integer, halves to even, held to the int range.
int wholePixels(double v);
// Whole half of v: v to the nearest integer (halves to even), then divided
// by 2 with the quotient truncated toward zero (5 → 2, -5 → -2, 4.5 → 2).
int wholeHalf(double v);

// The geometry of a field's control in real canvas pixels: Left, Top, Width,
// Height of an area field, or X1, Y1, X2, Y2 of a line.
struct ControlGeometry {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ControlGeometry &) const = default;
};

struct LayoutEntry {
    QString name;              // 控件名称 + "_Name", the control's name
    QString kind;              // M控件类型
    qint16 state = kNotSelected; // -1 not selected, 0 anchor, 1 selected
    qint16 locked = 0;         // -1 locked, 0 not
    qint16 left = 0, top = 0;  // a line: X1, Y1
    qint16 width = 0, height = 0; // a line: X2, Y2
    qint16 lineFlag = 0;       // -1 for a line
    qint16 zOrder = -1;        // -1 none, 0 front, 1 back

    bool selected() const { return state != kNotSelected; }
    bool isLocked() const { return locked != 0; }
    bool isLine() const { return kind == kLineKind; }
    // The field's name: the entry's name without its last five characters.
    QString fieldName() const { return name.left(name.size() - templates::kControlSuffix.size()); }
    // The entry values of a control geometry.
    void setGeometry(const ControlGeometry &g);
    ControlGeometry geometry() const { return {double(left), double(top), double(width), double(height)}; }

    bool operator==(const LayoutEntry &) const = default;
};

// What refreshSelectionMarks() brings in step after the marks are drawn. The
// window applies it in this order: with several selected it shows the format
// panel before setting the name list; with none or one it hides the panel
// first. It then sets the name list to listText (an exact search from item 0;
// a name the list lacks keeps its current item) and shows the overlay.
struct SelectionSync {
    std::vector<fields::SelectionItem> marks; // one per entry, entry order
    int selectedCount = 0;
    bool panelShown = false;
    QString listText; // the one selected field's name, or "<无>"
};

class LayoutModel {
public:
    // One entry per row, in row order, none selected. A
    // control keeps its real geometry across a rebuild while its row still
    // holds that geometry in whole pixels; otherwise it takes the row's.
    void rebuild(const std::vector<templates::FieldRecord> &rows);
    // Appends an entry (a pasted field) with its control geometry.
    void appendEntry(const LayoutEntry &entry, const ControlGeometry &control);
    // The entry of a row as rebuild() makes it (not selected).
    static LayoutEntry entryForRow(const templates::FieldRecord &row);

    int entryCount() const { return int(entries_.size()); }
    const std::vector<LayoutEntry> &entries() const { return entries_; }
    LayoutEntry &entry(int i) { return entries_.at(size_t(i)); }
    const LayoutEntry &entry(int i) const { return entries_.at(size_t(i)); }
    // Gives an entry (and its control geometry) a new control name.
    void renameEntry(int i, const QString &entryName);
    // Index of the entry of that control name ("名称_Name"); -1 when none.
    int indexOf(const QString &entryName) const;

    // The real geometry of an entry's control.
    ControlGeometry control(int i) const;
    void setControl(int i, const ControlGeometry &g);
    // The control's geometry as its widget takes it: whole pixels.
    QRect controlPixels(int i) const;

    // Selection. These keep the one-anchor rule: whenever any entry is
    // selected, exactly one has the state 0.
    void clearSelection();
    void selectOnly(int i);
    // Selects the given entries; the first in entry order becomes the anchor.
    void setSelection(const std::vector<int> &indices);
    // Makes a selected (or not yet selected) entry the anchor; the previous
    // anchor stays selected.
    void setAnchor(int i);
    // Selection by a click on entry c with the shift state (1 Shift, 2 Ctrl,
    // 4 Alt, summed): exactly Shift or exactly Ctrl toggles c off or adds
    // it; otherwise a click on a selected entry keeps the selection with c
    // as the anchor and a click on another selects it alone. The clicked
    // entry becomes the anchor unless it was toggled off, when the first
    // remaining selected entry takes the anchor. Returns the number of
    // entries selected afterwards.
    int clickSelect(int c, int shift);
    // Selection by a band (fromX, fromY)–(toX, toY), its points already in
    // order: every entry whose box overlaps the band in an area (touching
    // edges do not count) is selected, the first the anchor; a rectangle
    // field is not picked by a band lying strictly inside it. A line's box
    // is its ends as stored. The band replaces the selection.
    void bandSelect(int fromX, int fromY, int toX, int toY);
    // The first entry whose state is 0; -1 when none.
    int anchorIndex() const;
    int selectedCount() const;

    // The overlay's items, one per entry.
    std::vector<fields::SelectionItem> marks() const;
    // The marks and what follows from them.
    SelectionSync refreshSelection() const;

private:
    std::vector<LayoutEntry> entries_;
    QHash<QString, ControlGeometry> controls_; // by entry name
};

} // namespace tw::designer
