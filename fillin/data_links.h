#pragma once
#include "templates/data_catalogue.h"
#include "templates/field_queries.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// The data links of a bill's fields: a field record's 关联表名 (a data
// table, without "资料表_"), 关联列名 (its column) and 分组 (the group),
// each "<无>" when not set. The fields of a template with equal table and
// group form a group, which one data row fills and which can be stored as
// one data row. Names of tables and columns compare without letter case.
namespace tw::fillin {

class FillInWindow;

inline const QString kDataTablePrefix = QStringLiteral("资料表_");
QString dataTableName(const QString &table); // "资料表_" + table

// The catalogue (资料总表) read once; an account set without it lists
// nothing.
class DataLinks {
public:
    explicit DataLinks(db::Connection &c);

    // A catalogue row of the table.
    bool listsTable(const QString &table) const;
    // A catalogue row of the table and the column (the check of the
    // drop-downs).
    bool lists(const QString &table, const QString &column) const;
    // A catalogue row of the column, of any table.
    bool listsColumn(const QString &column) const;

    // The columns the database holds for 资料表_<table>; empty when there
    // is no such table.
    QStringList physicalColumns(const QString &table) const;

    // One row of 资料表_<table> by its ID, the columns by name; nullopt
    // when the row is gone (or the table).
    std::optional<QVariantMap> row(const QString &table, qint64 id) const;

    db::Connection &connection() const { return c_; }

private:
    db::Connection &c_;
    templates::DataCatalogue catalogue_;
};

// A column's value in a row read by DataLinks::row (names without case).
std::optional<QVariant> columnValue(const QVariantMap &row, const QString &column);

// A field record of the window as the data links see it.
// A field is bound when table and column are neither empty nor "<无>".
bool isBound(const templates::FieldLink &f);
bool isPicture(const templates::FieldLink &f);

// The window's field records, in their order.
std::vector<templates::FieldLink> windowFields(FillInWindow &w);
// The template's fields of one table and group from 模板明细表, in key
// order; picture fields are left out (they hold no value).
std::vector<templates::FieldLink> groupFields(db::Connection &c, const QString &templateName, const QString &table,
                                     const QString &group);

// The value of a field's control as text; empty without a control.
QString fieldValue(FillInWindow &w, const QString &field);

// Fills the fields of a group from a data row: every field for which
// `takes` holds gets the row's column as its value (Null as empty text).
// Returns the fields that were given a value that was not Null.
QStringList fillFromRow(FillInWindow &w, const std::vector<templates::FieldLink> &fields, const QVariantMap &row,
                        const std::function<bool(const templates::FieldLink &)> &takes);

} // namespace tw::fillin
