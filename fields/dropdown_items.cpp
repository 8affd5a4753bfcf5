/*
 * Turns raw item text into an ordered list of items and arranges items in groups for the tree
 * layout. Loading splits the text into lines, orders them by sort mode and adds one item per line;
 * sorting again sends the current texts through the same ordering. Groups name items by list
 * index, so they fit the list only until it is next changed.
 */
#include "fields/dropdown_items.h"
#include "platform/text_order.h"

#include <QRegularExpression>
#include <algorithm>

namespace tw::fields {

QStringList splitItemData(const QString &itemData)
{
    // CR LF first, so that it counts as one break and not as two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return itemData.split(lineBreak);
}

QStringList sortedTexts(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return text::less(a, b); });
    return texts;
}

QStringList orderedTexts(const QStringList &texts, int sortMode)
{
    switch (sortMode) {
    case 0:
        return texts;
    case 1:
        return sortedTexts(texts);
    case 2: {
        QStringList sorted = sortedTexts(texts);
        // Descending is the ascending result turned round, so texts that compare equal end up in
        // the reverse of their incoming order.
        std::reverse(sorted.begin(), sorted.end());
        return sorted;
    }
    default:
        return {};
    }
}

void DropDownItemList::add(const QString &text, qint32 id, const QString &parentText)
{
    items_.append(DropDownItem{text, id, parentText});
}

bool DropDownItemList::remove(int index)
{
    if (!validIndex(index))
        return false;
    items_.removeAt(index);
    return true;
}

QString DropDownItemList::text(int index) const
{
    return validIndex(index) ? items_.at(index).text : QString();
}

bool DropDownItemList::setText(int index, const QString &text)
{
    if (!validIndex(index))
        return false;
    items_[index].text = text;
    return true;
}

int DropDownItemList::find(int start, const QString &sought, bool exact) const
{
    // A start past the last item finds nothing. An empty sought text, when not exact, matches the
    // first item looked at.
    for (int i = std::max(start, 0); i < count(); ++i) {
        const QString &t = items_.at(i).text;
        if (exact ? t == sought : t.contains(sought, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

void DropDownItemList::loadLines(const QString &itemData, int sortMode)
{
    items_.clear();
    for (const QString &line : orderedTexts(splitItemData(itemData), sortMode))
        add(line);
}

void DropDownItemList::reSort(int sortMode)
{
    // Tested before the items are cleared: rebuilding drops IDs and parent texts, and an unknown
    // mode would give back no texts at all.
    if (sortMode != 1 && sortMode != 2)
        return;
    QStringList texts;
    texts.reserve(items_.size());
    for (const DropDownItem &item : items_)
        texts << item.text;
    items_.clear();
    for (const QString &t : orderedTexts(texts, sortMode))
        add(t);
}

QList<DropDownGroup> groupByParent(const QList<DropDownItem> &items)
{
    QList<DropDownGroup> groups;
    for (int i = 0; i < items.size(); ++i) {
        const QString &parent = items.at(i).parentText;
        // Searching the groups made so far keeps first-appearance order: parents A, B, A give A
        // with members 0 and 2, then B with member 1.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&parent](const DropDownGroup &g) { return g.text == parent; });
        if (it == groups.end()) {
            groups.append(DropDownGroup{parent, {}});
            // Appending can move the list's storage, so the iterator is taken afresh.
            it = groups.end() - 1;
        }
        it->members.append(i);
    }
    return groups;
}

} // namespace tw::fields
