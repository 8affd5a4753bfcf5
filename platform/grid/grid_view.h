#pragma once
#include "platform/units.h"
#include "platform/grid/grid_proxy.h"

#include <QTableView>
#include <functional>

// The view of every grid window over a GridProxy: hidden columns, widths
// in twips (15 to the pixel), one fixed row height for all rows (never
// sized to the contents), a selection mode (whole rows, several blocks, no
// editing) and a row-edit mode (the current row's cells edited), column
// marks toggled by a click on the header, and the hover row highlight.
namespace tw::grid {

inline constexpr int kTwipsPerPixel = units::TwipsPerPixel;
inline const QColor kHoverColor{193, 225, 248};

class GridView : public QTableView {
    Q_OBJECT
public:
    enum class Mode { Selection, RowEdit };

    explicit GridView(QWidget *parent = nullptr);

    void setProxy(GridProxy *proxy);
    GridProxy *proxy() const { return proxy_; }

    void setColumnWidthTwips(int column, double twips);
    double columnWidthTwips(int column) const;
    // The common row height of every row.
    void setRowHeightTwips(double twips);
    double rowHeightTwips() const { return rowTwips_; }

    Mode mode() const { return mode_; }
    // Row-edit mode on a view row, or back to selection mode.
    void beginRowEdit(int viewRow);
    void endRowEdit();
    // An open cell editor gives its text to the model (before a save).
    void commitEditor();

    // Tab in row-edit mode: the next (forward) or previous editable shown
    // cell of the edited row, in display order; invalid at the row's end.
    QModelIndex nextEditCell(const QModelIndex &from, bool forward) const;
    // After an editor of the row (in the grid or in its frozen columns)
    // closed on Tab or Shift+Tab: the next cell becomes current and is
    // edited by the view that shows it.
    void continueEdit(const QModelIndex &from, QAbstractItemDelegate::EndEditHint hint);
    // The view that edits a column when it is not the grid itself (the
    // overlay of the frozen columns edits theirs).
    void setColumnEditingView(std::function<QAbstractItemView *(int column)> viewFor)
    {
        editingView_ = std::move(viewFor);
    }

    // A character typed on the current cell in selection mode asks the
    // window whether the cell's row may be edited (it calls beginRowEdit
    // and returns true); the cell's editor then opens with the character.
    // Without it typing in selection mode edits nothing.
    void setTypeToEdit(std::function<bool(int viewRow)> startRowEdit) { typeToEdit_ = std::move(startRowEdit); }

    // Header clicks toggle the column marks of the model.
    void setColumnMarksEnabled(bool on) { marksEnabled_ = on; }

    // The selected view rows as blocks (first, last), top to bottom.
    std::vector<std::pair<int, int>> selectedBlocks() const;
    // The selection blocks as the user picked them: one block per click,
    // Ctrl+click or Shift/drag range, in the order they were picked, never
    // merged with a neighbour; rows already in an earlier block are left out.
    std::vector<std::pair<int, int>> pickedBlocks() const;
    // The records of the selected view rows, in view order.
    std::vector<int> selectedRecords() const;

    int hoverRow() const { return hover_; }
    // The highlight for a pointer at y (viewport pixels): -1 leaves it off.
    void setHoverAt(int y);

signals:
    // A double-click on a view row (before anything else happens).
    void rowActivated(int viewRow);
    // The user changed a column's width (the new width in twips).
    void columnWidthChanged(int column, double twips);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void setHover(int row);
    GridProxy *proxy_ = nullptr;
    Mode mode_ = Mode::Selection;
    int editRow_ = -1;
    int hover_ = -1;
    double rowTwips_ = 0;
    bool marksEnabled_ = true;
    bool settingWidth_ = false;
    std::function<QAbstractItemView *(int column)> editingView_;
    std::function<bool(int viewRow)> typeToEdit_;
};

} // namespace tw::grid
