#pragma once
#include "platform/db.h"

#include <QString>
#include <QVariant>
#include <vector>

// The rows of a register or data table: writing one row from column values
// (the INSERT of a new row, the UPDATE of a row by its ID), and reading rows
// by ID. Column and table names are those the table was read with
// (db::quoteTrusted quotes them) unless a function says it checks them;
// every value is a parameter. The caller holds the transaction.
namespace tw::templates {

struct ColumnValue {
    QString column;
    QVariant value;
};

// Appends a row: the given columns take their values, the others their
// defaults (no columns: a row of defaults).
void insertRow(db::Connection &c, const QString &table, const std::vector<ColumnValue> &row);

// Sets the given columns of the row whose ID is id; nothing without columns.
void updateRow(db::Connection &c, const QString &table, const QVariant &id, const std::vector<ColumnValue> &row);

// Whether the table exists and holds a row whose ID is id.
bool rowExists(db::Connection &c, const QString &table, const QVariant &id);

// One column of the row whose ID is id; a null value when there is no such row.
QVariant rowValue(db::Connection &c, const QString &table, const QString &column, const QVariant &id);

// The table name checked (db::quoteIdent, NameError):
// every column of every row, in ID order;
db::ResultSet readRows(db::Connection &c, const QString &table);
// the number of rows;
qint64 rowCount(db::Connection &c, const QString &table);
// every row deleted.
void deleteAllRows(db::Connection &c, const QString &table);

} // namespace tw::templates
