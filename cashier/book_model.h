#pragma once
#include "cashier/book_views.h"

#include <QAbstractTableModel>

// The one table model of the book grid, over a built view: shown texts
// (dates as yyyy-MM-dd, amounts as #,##0.00), the red mark column, the alignment of
// each column and the row colours by the 摘要 text.
namespace tw::cashier {

class BookModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setView(BookView view);
    const BookView &view() const { return view_; }

    // The column of the 摘要 texts whose colours the rows take (-1: none).
    void setSummaryColumn(int column);
    int summaryColumn() const { return summaryColumn_; }
    void setHeaderText(int column, const QString &text);
    void setAlignment(int column, int horizontal);
    // The number format the export gives a column (grid::NumberFormatRole).
    void setNumberFormat(int column, const QString &format);
    // Changes a shown cell (marks that live only in the grid).
    void setCell(int row, int column, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString shownText(const QVariant &value);

private:
    BookView view_;
    QStringList headers_;
    std::vector<int> alignments_;
    QStringList numberFormats_;
    int summaryColumn_ = -1;
};

} // namespace tw::cashier
