#pragma once
#include "core/register_rows.h"
#include "platform/db.h"

// Register rows read straight from a register table (批量套打_<template> or
// 票据查询_<template>) in ID order, for work without a register window.
namespace tw::printing {

class TableRowSource : public core::RegisterRowSource {
public:
    // columns: the grid's columns (every column of the table when empty);
    // blocks: the first rows of the selection blocks, in block order.
    TableRowSource(db::Connection &connection, const QString &table, QStringList columns = {},
                   std::vector<int> blocks = {});

    int rowCount() const override { return rows_.size(); }
    std::vector<int> selectionBlockRows() const override { return blocks_; }
    QStringList columnNames() const override { return columns_; }
    QVariant value(int row, const QString &column) const override;
    bool hasColumn(const QString &column) const override { return index_.contains(column); }
    QString registerTable() const override { return table_; }
    int currentRow() const override { return rows_.size() > 0 ? current_ : -1; }
    void setCurrentRow(int row) override
    {
        if (row >= 0 && row < rows_.size())
            current_ = row;
    }

    void setSelectionBlocks(std::vector<int> blocks) { blocks_ = std::move(blocks); }

private:
    QString table_;
    QStringList columns_;
    std::vector<int> blocks_;
    int current_ = 0;
    db::ResultSet rows_;
    QHash<QString, int> index_;
};

} // namespace tw::printing
