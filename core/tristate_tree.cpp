/*
 * Keeps a flat vector of nodes linked by index and shows it as a tree of three-state boxes. A
 * click on an item is mapped back to its node index; the model then changes the subtree, the node
 * and its ancestors, and the widget redraws its items from the model. Items and nodes share one
 * numbering, set up by setTree, so the view computes no state itself. A parent has a lower index
 * than its children, which lets the items be built in one pass.
 */
#include "core/tristate_tree.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <stdexcept>

namespace tw::core {

namespace {
// Rows 20 pixels high.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(TriStateTreeWidget::kRowHeight);
        return s;
    }
};
} // namespace

// ---- model ------------------------------------------------------------------

int TriStateModel::addNode(const QString &caption, const QString &key, int parent, TriState state)
{
    // An index equal to size() would be the node being added, so it is refused too and no node can
    // be its own parent. The state is stored as given: the ancestors are not recomputed here.
    if (parent >= size())
        throw std::out_of_range("tri-state tree: the parent must be added before its children");
    const int index = size();
    Node n;
    n.caption = caption;
    n.key = key;
    n.parent = parent < 0 ? -1 : parent;
    n.state = state;
    nodes_.push_back(std::move(n));
    // Linked by index after the push, because push_back may move the nodes and a reference to the
    // parent taken earlier would dangle.
    if (parent >= 0)
        nodes_[parent].children.push_back(index);
    return index;
}

int TriStateModel::indexOf(const QString &key) const
{
    for (int i = 0; i < size(); ++i)
        if (nodes_[i].key == key)
            return i;
    return -1;
}

void TriStateModel::setState(int index, TriState state) { nodes_.at(index).state = state; }

void TriStateModel::ToggleNode(int index)
{
    const TriState was = state(index);
    const TriState now = was == TriState::Ticked ? TriState::Unticked : TriState::Ticked;
    if (hasChildren(index))
        SetChildStates(index, now);
    setState(index, now);
    // Runs last because it reads the state just set. With two ticked leaves under a ticked root, a
    // click on one leaf leaves the root mixed; a click on the root then ticks both.
    UpdateParentStates(index);
}

void TriStateModel::SetChildStates(int index, TriState state)
{
    // Writes downwards only; the ancestors stay as they are until UpdateParentStates runs.
    for (int child : nodes_.at(index).children) {
        nodes_[child].state = state;
        if (hasChildren(child))
            SetChildStates(child, state);
    }
}

TriState TriStateModel::stateFromChildren(int index) const
{
    const Node &n = nodes_.at(index);
    if (n.children.empty())
        return n.state;
    // A single mixed child clears both flags, so a mix deep in the tree shows as mixed in each
    // ancestor. A leaf has returned its own state above; otherwise both flags would stay true and
    // it would read as ticked.
    bool allTicked = true;
    bool allUnticked = true;
    for (int child : n.children) {
        const TriState s = nodes_[child].state;
        allTicked = allTicked && s == TriState::Ticked;
        allUnticked = allUnticked && s == TriState::Unticked;
    }
    if (allTicked)
        return TriState::Ticked;
    if (allUnticked)
        return TriState::Unticked;
    return TriState::Mixed;
}

void TriStateModel::UpdateParentStates(int index)
{
    // Parents always stand before their children, so this walk ends.
    for (int p = nodes_.at(index).parent; p >= 0; p = nodes_[p].parent)
        nodes_[p].state = stateFromChildren(p);
}

// ---- pictures ---------------------------------------------------------------

QPixmap triStatePicture(TriState state)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x1c, 0x51, 0x80));
    p.setBrush(Qt::white);
    // The one-pixel outline adds a pixel to the size, so the box covers pixels 1 to 12 and leaves
    // a margin of one pixel all round.
    p.drawRect(1, 1, 11, 11);
    switch (state) {
    case TriState::Ticked: {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(0x21, 0xa1, 0x21), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF tick[] = {{3.5, 7.0}, {6.0, 9.5}, {10.5, 4.0}};
        p.drawPolyline(tick, 3);
        break;
    }
    case TriState::Mixed:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1e, 0x5a, 0xd8));
        // Without a pen the fill covers pixels 4 to 9, leaving two white pixels between the square
        // and the outline.
        p.drawRect(4, 4, 6, 6);
        break;
    case TriState::Unticked: break;
    }
    return pm;
}

// ---- widget -----------------------------------------------------------------

TriStateTreeWidget::TriStateTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->setVisible(false);
    setIconSize(QSize(14, 14));
    // Holds because the delegate gives every row the same height; the view may then measure one
    // row for all.
    setUniformRowHeights(true);
    setItemDelegate(new RowHeightDelegate(this));
    for (TriState s : {TriState::Ticked, TriState::Unticked, TriState::Mixed})
        pictures_[int(s) - 1] = QIcon(triStatePicture(s));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click is two clicks on the node; it does not fold it back.
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) {
        const int index = indexOf(it);
        if (index >= 0)
            clickNode(index);
    });
}

void TriStateTreeWidget::setTree(const TriStateModel &tree)
{
    // Deletes the old items, so the pointers in items_ are dropped right after and must not be
    // used in between.
    clear();
    items_.clear();
    tree_ = tree;
    items_.reserve(tree_.size());
    for (int i = 0; i < tree_.size(); ++i) {
        const TriStateModel::Node &n = tree_.node(i);
        // The parent's item already exists, since parents have lower indexes.
        QTreeWidgetItem *it = n.parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items_[n.parent]);
        it->setText(0, n.caption);
        // The node's index travels with the item, so a click finds its node without a search.
        it->setData(0, Qt::UserRole, i);
        items_.push_back(it);
        setItemState(i);
    }
}

void TriStateTreeWidget::refresh()
{
    // Covers the whole tree because one toggle can change nodes both below and above the clicked
    // one.
    for (int i = 0; i < int(items_.size()); ++i)
        setItemState(i);
}

void TriStateTreeWidget::setItemState(int index)
{
    QTreeWidgetItem *it = items_[index];
    const TriState s = tree_.state(index);
    it->setIcon(0, pictures_[int(s) - 1]);
    it->setData(0, Qt::UserRole + 1, int(s));
}

QTreeWidgetItem *TriStateTreeWidget::item(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[index] : nullptr;
}

int TriStateTreeWidget::indexOf(const QTreeWidgetItem *it) const
{
    if (!it)
        return -1;
    bool ok = false;
    const int index = it->data(0, Qt::UserRole).toInt(&ok);
    // The stored number alone is not enough: the item must also be the one held at that index, so
    // an item that is not part of the shown tree gives -1.
    return ok && index >= 0 && index < int(items_.size()) && items_[index] == it ? index : -1;
}

void TriStateTreeWidget::clickNode(int index)
{
    if (index < 0 || index >= tree_.size())
        return;
    tree_.ToggleNode(index);
    refresh();
    items_[index]->setExpanded(true);
    // Emitted after the model and pictures are up to date, so a listener reads the new states from
    // tree().
    emit nodeToggled(index);
}

} // namespace tw::core
