#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>
#include <vector>

// A check tree whose nodes are ticked, unticked or mixed. The model holds
// the states and the three procedures of a click; the widget only shows
// the model and passes clicks on. The rights dialog and the new-account-set
// dialog both use it, each on a tree of its own.
namespace tw::core {

// The state of a node is the index of its picture.
enum class TriState { Ticked = 1, Unticked = 2, Mixed = 3 };

class TriStateModel {
public:
    struct Node {
        QString caption;
        QString key;
        int parent = -1; // -1 for a root
        std::vector<int> children;
        TriState state = TriState::Ticked;
    };

    // Adds a node under `parent` (an index returned earlier, or -1 for a
    // root) and returns its index. Parents come before their children.
    int addNode(const QString &caption, const QString &key, int parent = -1,
                TriState state = TriState::Ticked);

    int size() const { return int(nodes_.size()); }
    const Node &node(int index) const { return nodes_.at(index); }
    TriState state(int index) const { return nodes_.at(index).state; }
    bool hasChildren(int index) const { return !nodes_.at(index).children.empty(); }
    bool isRoot(int index) const { return nodes_.at(index).parent < 0; }
    // The index of the node with this key; -1 when there is none.
    int indexOf(const QString &key) const;

    // Sets one node's picture and nothing else (loading).
    void setState(int index, TriState state);

    // A click on a node: a node with children sets its subtree to
    // unticked when it is ticked and to ticked otherwise; the node itself
    // goes from ticked to unticked and from unticked or mixed to ticked;
    // then its ancestors are recomputed.
    void ToggleNode(int index);
    // Sets every node below `index` (not the node itself) to `state`.
    void SetChildStates(int index, TriState state);
    // Recomputes the ancestors of `index` from their children: all ticked
    // gives ticked, all unticked gives unticked, anything else mixed.
    void UpdateParentStates(int index);

    // The state a node with children shows for its children's states.
    TriState stateFromChildren(int index) const;

private:
    std::vector<Node> nodes_;
};

// The state picture, 14 by 14 pixels: a ticked box, an empty box, or a box
// holding a filled blue square.
QPixmap triStatePicture(TriState state);

// A tree view of a TriStateModel. A click on a node's text or picture
// toggles it and expands it; the plus and minus buttons only expand and
// collapse. Nodes start collapsed.
class TriStateTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;

    explicit TriStateTreeWidget(QWidget *parent = nullptr);

    // Shows a tree (replacing the one shown) and builds its items.
    void setTree(const TriStateModel &tree);
    const TriStateModel &tree() const { return tree_; }
    TriStateModel &tree() { return tree_; }

    // Shows the tree's states again after it was changed directly.
    void refresh();

    QTreeWidgetItem *item(int index) const;
    int indexOf(const QTreeWidgetItem *item) const; // -1 for none

    // What a click on a node does: ToggleNode, new pictures, expand.
    void clickNode(int index);

signals:
    void nodeToggled(int index);

private:
    void setItemState(int index);

    TriStateModel tree_;
    std::vector<QTreeWidgetItem *> items_;
    QIcon pictures_[3]; // by state index - 1
};

} // namespace tw::core
