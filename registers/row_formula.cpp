#include "registers/row_formula.h"

#include "platform/dates.h"
#include "platform/numtext.h"
#include "platform/recordset.h"

namespace tw::registers {

namespace {

bool isNumberColumn(db::ColumnType t)
{
    return t == db::ColumnType::Double || t == db::ColumnType::Integer || t == db::ColumnType::Currency;
}

PreambleValue valueOf(const db::RecordSet &rs, int row, const FormulaColumn &col)
{
    PreambleValue out;
    out.name = col.name;
    const db::ColumnType type = rs.columnType(col.column);
    const QVariant v = rs.value(row, col.column);
    const QString text = db::toText(v);
    if (isNumberColumn(type)) {
        const std::optional<double> n = num::toNumber(text);
        if (n) {
            out.kind = PreambleValue::Kind::Number;
            out.text = num::numberToText(*n);
        } else {
            out.kind = PreambleValue::Kind::Null;
        }
        return out;
    }
    if (type == db::ColumnType::DateTime) {
        if (dates::isDate(text)) {
            out.kind = PreambleValue::Kind::Date;
            out.text = text;
        } else {
            out.kind = PreambleValue::Kind::Null;
        }
        return out;
    }
    out.kind = PreambleValue::Kind::Text;
    out.text = text;
    return out;
}

QVariant toStored(const script::Value &v)
{
    const QVariant out = v.toVariant();
    if (!out.isValid() || out.isNull())
        return QVariant();
    return out;
}

} // namespace

std::vector<PreambleValue> preambleValues(const db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns)
{
    std::vector<PreambleValue> out;
    for (const FormulaColumn &c : columns) {
        if (c.column < 0 || c.column >= rs.columnCount())
            continue;
        const db::ColumnType t = rs.columnType(c.column);
        if (t == db::ColumnType::Binary || t == db::ColumnType::YesNo)
            continue;
        out.push_back(valueOf(rs, row, c));
    }
    return out;
}

QString formulaForUser(const QString &formula, const QString &user)
{
    return QString(formula).replace(QStringLiteral("&[操作员]"), user);
}

RowFormula::RowFormula(PreambleBuilder builder) : builder_(std::move(builder)) {}

RowFormula::Outcome RowFormula::run(db::RecordSet &rs, int row, const std::vector<FormulaColumn> &columns,
                                    const QString &formula, const QString &user)
{
    Outcome out;
    if (!builder_) {
        out.ok = false;
        return out;
    }
    const QString script = builder_(preambleValues(rs, row, columns)) + formulaForUser(formula, user);
    if (!engine_.addCode(script)) {
        out.ok = false;
        out.message = script::formulaErrorMessage(engine_.error());
        return out;
    }
    for (const FormulaColumn &c : columns) {
        if (c.hidden || c.column < 0 || c.column >= rs.columnCount())
            continue;
        const db::ColumnType t = rs.columnType(c.column);
        if (t == db::ColumnType::Binary || t == db::ColumnType::YesNo)
            continue;
        const std::optional<script::Value> v = engine_.evaluate(QLatin1Char('[') + c.name + QLatin1Char(']'));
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
