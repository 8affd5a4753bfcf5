#pragma once
#include <QHeaderView>
#include <map>

// The column header of the cashier grids: one or two rows, and cells that
// span neighbouring columns ("余额" over the direction and the balance).
namespace tw::cashier {

class BookHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit BookHeaderView(QWidget *parent = nullptr);

    int rowCount() const { return rows_; }
    // One or two rows; a change clears the spans.
    void setRowCount(int rows);
    // A cell of `row` covering `count` sections from `section`, showing
    // `text` (count 1: the text of one section in that row).
    void setCell(int row, int section, int count, const QString &text);
    // The text shown over a section in a row, and the first section and
    // count of the cell that covers it.
    QString cellText(int row, int section) const;
    std::pair<int, int> cellRange(int row, int section) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Cell { int count = 1; QString text; };
    // (row, first section) → cell
    std::map<std::pair<int, int>, Cell> cells_;
    int rows_ = 1;
};

} // namespace tw::cashier
