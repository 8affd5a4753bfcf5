#pragma once
#include "datatables/sort_order.h"
#include "registers/register_mode.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace tw::db {
class Connection;
class RecordSet;
}

// What the register window binds (AddTable), window-free: the query of its
// mode, which loads the rows without filter or order, and the sort and
// filter that the grid's proxy applies to them. Their SQL forms (text plus
// parameters) serve statements that need the same rows in the same order.
namespace tw::registers {

// A piece of SQL with its bound values.
struct SqlText {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
};

// The sort keys of a template in priority order, keys whose field is gone
// left out: the stored sort order of 查询排序 (shared by the modes of a
// template). Tests give a fake.
using SortSource = std::function<datatables::SortOrder(db::Connection &, const QString &templateName)>;
datatables::SortOrder readTemplateSort(db::Connection &c, const QString &templateName);

// The filter of the table modes: FilterStr (" WHERE " + the condition of
// the filter dialog) and the values its "?" placeholders take.
struct RegisterFilter {
    QString where;
    QVariantList params;
    bool isEmpty() const { return where.trimmed().isEmpty(); }
};

struct RegisterQuery {
    bool bound = false;     // false: the mode binds nothing (empty grid)
    SqlText rows;           // loads every row, no filter, no order
    QString table;          // the table written by the batch (table modes)
    datatables::SortOrder sort;  // table modes
    RegisterFilter filter;              // table modes
    // The same rows in the same order as SQL: rows + filter + sort clause.
    SqlText ordered() const;
};

// The query of a mode. Table modes read the sort keys through sort and
// keep filter; the management mode reads the batch table's columns and the
// template's field records; result modes take mySum as it is (nothing is
// bound when it is empty).
RegisterQuery buildRegisterQuery(db::Connection &c, RegisterMode mode, const QString &templateName,
                                 const QString &mySum, const RegisterFilter &filter, const SortSource &sort);

// The management columns after ID, in the order the query returns them.
const QStringList &managementColumns();

} // namespace tw::registers
