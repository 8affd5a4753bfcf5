/*
 * Serves a BookView to the grid as a flat table and keeps header texts, alignments and number
 * formats beside it by column. setView comes first, since it resets all of these to fit the new
 * columns. data() derives text and colours from the raw values on request, and setCell changes
 * only the view held in memory, not the database.
 */
#include "cashier/book_model.h"
#include "platform/dates.h"
#include "platform/grid/grid_snapshot.h"
#include "platform/money.h"

#include <QBrush>

namespace tw::cashier {

void BookModel::setView(BookView view)
{
    beginResetModel();
    view_ = std::move(view);
    headers_ = view_.columns;
    // Sized to the columns here because data() indexes the alignments without a check of its own.
    alignments_.assign(view_.columns.size(), 0);
    numberFormats_ = QStringList(view_.columns.size(), QString());
    summaryColumn_ = -1;
    endResetModel();
}

void BookModel::setSummaryColumn(int column)
{
    summaryColumn_ = column;
    // Colours depend on this column across the whole row, so every cell is announced. With no rows
    // there is no valid index to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void BookModel::setHeaderText(int column, const QString &text)
{
    if (column < 0 || column >= headers_.size())
        return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void BookModel::setAlignment(int column, int horizontal)
{
    if (column < 0 || column >= int(alignments_.size()))
        return;
    // No signal is sent, so an alignment set while the grid is shown appears at its next repaint.
    alignments_[column] = horizontal;
}

void BookModel::setNumberFormat(int column, const QString &format)
{
    if (column >= 0 && column < numberFormats_.size())
        numberFormats_[column] = format;
}

void BookModel::setCell(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // Bounds come from the column list, so each row of the view must hold a value for every
    // column.
    view_.rows[size_t(row)][column] = value;
    emit dataChanged(index(row, column), index(row, column));
}

int BookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(view_.rows.size());
}

int BookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(view_.columns.size());
}

QString BookModel::shownText(const QVariant &value)
{
    // Tested before the type, otherwise a null number would show as 0.00 instead of blank.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dates::formatWith(value.toDate(), QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return Money::fromDouble(value.toDouble()).formatted(); // #,##0.00
    default:
        return value.toString();
    }
}

QVariant BookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVariantList &row = view_.rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return shownText(row.value(index.column()));
    case Qt::EditRole:
        // The raw value, such as the number 1234.5 where the display role gives "1,234.50".
        return row.value(index.column());
    case Qt::TextAlignmentRole:
        return int(alignments_[size_t(index.column())] | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (index.column() == view_.redColumn)
            return QBrush(QColor(255, 0, 0));
        return {};
    case Qt::BackgroundRole: {
        if (summaryColumn_ < 0)
            return {};
        // The text in the summary column decides the colour for every cell of the row; an invalid
        // colour leaves the grid's own background.
        const QColor c = summaryRowColour(row.value(summaryColumn_).toString());
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant BookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
        return headers_.at(section);
    // A column without a format falls through to the base class, so the caller gets no format
    // rather than an empty one.
    if (orientation == Qt::Horizontal && role == grid::NumberFormatRole && section >= 0
        && section < numberFormats_.size() && !numberFormats_.at(section).isEmpty())
        return numberFormats_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tw::cashier
