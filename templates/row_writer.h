#pragma once
#include "platform/db.h"

#include <QString>
#include <QVariant>
#include <vector>

// Writing one row of a register or data table from column values: the
// INSERT of a new row and the UPDATE of a row by its ID. Column and table
// names are those the table was read with (db::quoteTrusted quotes them); every value
// is a parameter. The caller holds the transaction.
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

} // namespace tw::templates
