#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The item list of the drop-down field: what its list window shows, kept
// apart from the window so that hosts and tests work it without one.
namespace tw::fields {

// One item: what the list shows and a pick writes into the field, the
// item's identity for the host (a data-table row ID; 0 for the lines of a
// fixed item list) and the group it stands under in the tree layout.
struct DropDownItem {
    QString text;
    qint32 id = 0;
    QString parentText;
    bool operator==(const DropDownItem &) const = default;
};

// The lines of a fixed item list: split at every CR LF, LF or CR (lists
// stored in Jet 4 packages break at CR LF, the property sheet writes LF).
// An empty line, and the empty text after a trailing break, are lines too;
// an empty text is one empty line.
QStringList splitItemData(const QString &itemData);

// The order of the field's sorted list: case-insensitive, by the user's
// locale; equal texts keep the order they came in.
QStringList sortedTexts(QStringList texts);

// The texts in sort mode order: 0 as given, 1 ascending, 2 descending;
// any other mode gives no texts.
QStringList orderedTexts(const QStringList &texts, int sortMode);

class DropDownItemList {
public:
    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    const QList<DropDownItem> &items() const { return items_; }
    const DropDownItem &at(int index) const { return items_.at(index); }
    bool validIndex(int index) const { return index >= 0 && index < count(); }

    void add(const QString &text, qint32 id = 0, const QString &parentText = {});
    void clear() { items_.clear(); }
    // Removes the item at index; later items move up by one. An index
    // that names no item changes nothing and gives false.
    bool remove(int index);
    // The text of an item; empty for an index that names no item.
    QString text(int index) const;
    // Replaces an item's text; false (and nothing changed) for an index
    // that names no item.
    bool setText(int index, const QString &text);

    // The first index at or after start whose text equals (exact) or
    // contains the sought text, compared case-sensitively; -1 when none.
    // A negative start searches from the first item.
    int find(int start, const QString &sought, bool exact) const;

    // The fixed item list: the lines of itemData in sort mode order, each
    // with ID 0 and no parent text (replaces the items).
    void loadLines(const QString &itemData, int sortMode);
    // Sorts the current texts by sort mode (1 ascending, 2 descending);
    // re-added items have ID 0 and no parent text. Other modes change
    // nothing.
    void reSort(int sortMode);

private:
    QList<DropDownItem> items_;
};

// The tree layout: one group per distinct parent text, in the order of
// the groups' first items; items keep list order within their group.
// Items are named by their index, so items sharing an ID (every line of a
// fixed item list has ID 0) still stand apart.
struct DropDownGroup {
    QString text;
    QList<int> members; // item indexes
    bool operator==(const DropDownGroup &) const = default;
};
QList<DropDownGroup> groupByParent(const QList<DropDownItem> &items);

} // namespace tw::fields
