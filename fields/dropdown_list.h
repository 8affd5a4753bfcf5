#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

// The drop-down field's list window (PicCombo): a frameless tool window
// that floats above the other windows at screen coordinates while open and
// never takes the activation. The flat layout paints its rows itself from
// what the field hands it; the tree layout shows a tree view one pixel
// inside the border. The field decides everything: the window reports
// pointer moves and presses over itself, scroll changes and tree clicks.
namespace tw::fields {

struct DropDownGroup;
struct DropDownItem;

class DropDownListWindow : public QWidget {
    Q_OBJECT
public:
    explicit DropDownListWindow(QWidget *owner);

    QScrollBar *scrollBar() const { return scroll_; }
    QTreeWidget *tree();
    bool treeMode() const { return treeMode_; }

    // Flat layout: the texts of the visible rows (top row first), the row
    // height and the highlighted row (-1 none). The highlighted row's text
    // becomes the tooltip.
    void showRows(const QStringList &texts, int itemHeight, int highlight);
    QStringList rowTexts() const { return rows_; }
    int highlightedRow() const { return highlight_; }
    int itemHeight() const { return itemHeight_; }

    // Tree layout: groups with their items; each leaf keeps its item's ID
    // and index (IdRole, IndexRole).
    void showTree(const QList<DropDownGroup> &groups, const QList<DropDownItem> &items);
    void setTreeMode(bool on);
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int IndexRole = Qt::UserRole + 2;

    // Lays out the scroll bar and the tree for the window's size.
    void layoutParts();

    // Pointer over the flat list (pixels in the window), button of a press.
    std::function<void(double y)> onMove;
    std::function<void(double y, Qt::MouseButton button)> onPress;
    // A node of the tree was clicked.
    std::function<void(QTreeWidgetItem *node)> onTreeClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The band of a flat row (its highlight), in the window's pixels.
    QRect rowBar(int row) const;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QScrollBar *scroll_ = nullptr;
    QTreeWidget *tree_ = nullptr;
    bool treeMode_ = false;
    QStringList rows_;
    int itemHeight_ = 18;
    int highlight_ = -1;
};

} // namespace tw::fields
