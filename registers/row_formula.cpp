/*
 * Builds a script from one record's values and a formula, runs it in the script engine and stores
 * the results back in the same record. preambleInput picks the columns and rowScript joins their
 * values with the formula. run then reads the variables back in column order, writing each before
 * it evaluates the next.
 */
#include "registers/row_formula.h"

#include "platform/recordset.h"

namespace tw::registers {

namespace {

bool isNumberColumn(db::ColumnType t)
{
    return t == db::ColumnType::Double || t == db::ColumnType::Integer || t == db::ColumnType::Currency;
}

// An invalid or null script result becomes a plain empty QVariant, so the column is written as
// Null.
QVariant toStored(const script::Value &v)
{
    const QVariant out = v.toVariant();
    if (!out.isValid() || out.isNull())
        return QVariant();
    return out;
}

bool skipped(db::ColumnType t) { return t == db::ColumnType::Binary || t == db::ColumnType::YesNo; }

} // namespace

// Fields and values are filled side by side, so entry i of one belongs to entry i of the other; a
// column left out must be missing from both. Hidden columns do go in: the formula may read them
// although run does not write them back.
PreambleInput preambleInput(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns)
{
    PreambleInput in;
    for (const FormulaColumn &c : columns) {
        if (c.column < 0 || c.column >= rs.columnCount() || skipped(rs.columnType(c.column)))
            continue;
        const db::ColumnType t = rs.columnType(c.column);
        templates::PreambleField f;
        f.name = c.name;
        f.form = isNumberColumn(t)                  ? templates::PreambleForm::Number
                 : t == db::ColumnType::DateTime ? templates::PreambleForm::Date
                                                 : templates::PreambleForm::Text;
        in.fields.push_back(f);
        in.values << db::toText(rs.value(row, c.column));
    }
    return in;
}

QString formulaForUser(const QString &formula, const QString &user)
{
    return QString(formula).replace(QStringLiteral("&[操作员]"), user);
}

QString rowScript(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns, const QString &formula,
                  const QString &user)
{
    const PreambleInput in = preambleInput(rs, row, columns);
    return templates::formulaScript(in.fields, in.values, formulaForUser(formula, user),
                                    templates::NumberRule::NullOtherwise);
}

RowFormula::Outcome RowFormula::run(db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns,
                                    const QString &formula, const QString &user)
{
    Outcome out;
    if (!engine_.addCode(rowScript(rs, row, columns, formula, user))) {
        out.ok = false;
        out.message = script::formulaErrorMessage(engine_.error());
        return out;
    }
    for (const FormulaColumn &c : columns) {
        if (c.hidden || c.column < 0 || c.column >= rs.columnCount())
            continue;
        if (skipped(rs.columnType(c.column)))
            continue;
        // The variable is read by its bracketed header, so a column named X is evaluated as [X].
        const std::optional<script::Value> v = engine_.evaluate(QLatin1Char('[') + c.name + QLatin1Char(']'));
        // Columns stored before the failing one keep their new values; nothing is rolled back
        // here.
        if (!v) {
            out.ok = false;
            out.message = script::formulaErrorMessage(engine_.error());
            return out;
        }
        try {
            rs.setValue(row, c.column, toStored(*v));
        } catch (const db::DbError &) {
            // a result that does not fit its column makes it Null
            rs.setValue(row, c.column, QVariant());
        }
    }
    return out;
}

} // namespace tw::registers
