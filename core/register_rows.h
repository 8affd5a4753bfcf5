#pragma once
#include "core/window_registry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The register's rows: one view of them for every reader. The register
// window gives its grid's rows in view order (fillin/register_window.h adds
// what the fill-in window asks of the window itself); printing's
// TableRowSource reads a register table straight. Rows are reached by index
// (0 for the first row); the current row is the one the fill-in window
// shows and steps through.
namespace tw::core {

class Session;

class RegisterRowSource {
public:
    virtual ~RegisterRowSource();
    virtual int rowCount() const = 0;
    // The first row of every selection block of the grid, in the order the
    // blocks were picked (a block of several rows gives its first row only).
    virtual std::vector<int> selectionBlockRows() const = 0;
    // The grid's column header texts, first column first; each names a
    // column of the rows.
    virtual QStringList columnNames() const = 0;
    // A row's value of a column; a null variant for Null (and for a column
    // the rows do not have).
    virtual QVariant value(int row, const QString &column) const = 0;
    // Whether the rows have the column (a header text naming none is
    // skipped by the batch).
    virtual bool hasColumn(const QString &column) const { return !column.isEmpty(); }
    // The table the rows come from: 票据查询_<template> or 批量套打_<template>.
    virtual QString registerTable() const = 0;

    // The current row (the grid's current row, else the first); -1 when
    // there are no rows.
    virtual int currentRow() const = 0;
    // Makes a row current (the window selects it in its grid); a row out
    // of range is ignored.
    virtual void setCurrentRow(int row) = 0;

    // The row's ID column.
    QVariant id(int row) const { return value(row, QStringLiteral("ID")); }
    // The current row's value of a column; a null variant without rows.
    QVariant currentValue(const QString &column) const
    {
        const int row = currentRow();
        return row < 0 ? QVariant() : value(row, column);
    }
};

// Frm票据打印_连续套打, opened with the caption "连续套打 - " + template.
inline const QString kBatchPrintName = QStringLiteral("Frm票据打印_连续套打");
inline const QString kBatchPrintMode = QStringLiteral("连续套打");
inline const QString kBatchPrintCaption = kBatchPrintMode + QStringLiteral(" - ");
// "2" preselects the range option "选定" (the opener's rule: more than one
// selection block).
inline const QString kBatchRangeOption = QStringLiteral("RadioButton2");
inline const WindowSpec kBatchPrintWindow{kBatchPrintName, {kBatchRangeOption}};

// The rows of the register window that is opening the batch print window,
// which the session holds while openBatchPrint runs; null otherwise.
RegisterRowSource *batchPrintRows(Session &session);

// Opens the batch print window modally on the rows of a register window:
// nothing when there are no rows; "选定" preselected when the grid holds
// more than one selection block. The caller has checked the right.
OpenResult openBatchPrint(Session &session, const QString &templateName, RegisterRowSource &rows,
                          QWidget *owner = nullptr);

} // namespace tw::core
