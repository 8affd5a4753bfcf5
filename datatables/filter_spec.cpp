/*
 * Turns a list of condition rows into SQL with bound parameters, a readable condition text, or a
 * predicate that tests the records of a loaded record set. All three start from effectiveRows(),
 * so a row with an unusable value is missing from each of them. Rows are joined in order without
 * brackets, AND binding tighter than OR; the predicate rebuilds that precedence with groups and
 * follows SQLite's rules for letter case, nulls and mixed types. Rows also travel as JSON, or as
 * bar-separated scheme text that is kept by name and window key in the table 过滤方案.
 */
#include "datatables/filter_spec.h"
#include "datatables/sort_order.h"
#include "platform/dates.h"
#include "platform/num_text.h"
#include "platform/text_order.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tw::datatables {

// Just these two exact words select another kind; an unknown or empty type text is treated as
// text.
FieldKind fieldKindOf(const QString &typeText)
{
    if (typeText == QStringLiteral("数字"))
        return FieldKind::Number;
    if (typeText == QStringLiteral("日期"))
        return FieldKind::Date;
    return FieldKind::Text;
}

// A word's position is its Relation value, as the conversions below cast between the two: 大于等于
// stands at index 3 and becomes Relation(3). Reordering the words would change the meaning of
// existing choices.
const QStringList &relationWords()
{
    static const QStringList words = {QStringLiteral("等于"),     QStringLiteral("大于"),     QStringLiteral("小于"),
                                      QStringLiteral("大于等于"), QStringLiteral("小于等于"), QStringLiteral("不等于"),
                                      QStringLiteral("包含")};
    return words;
}

// The word must match exactly; an unknown one gives nullopt, on which LoadFilterScheme() skips the
// row.
std::optional<Relation> relationOf(const QString &word)
{
    const int i = relationWords().indexOf(word);
    if (i < 0)
        return std::nullopt;
    return Relation(i);
}

// The value must lie within the word list, since at() does not allow an index outside it. decode()
// checks the range for that reason.
QString relationWord(Relation r) { return relationWords().at(int(r)); }

namespace {

// The blanks are part of the operator, because callers append it directly to the column text.
QString operatorOf(Relation r)
{
    switch (r) {
    case Relation::Equal: return QStringLiteral(" = ");
    case Relation::Greater: return QStringLiteral(" > ");
    case Relation::Less: return QStringLiteral(" < ");
    case Relation::GreaterEqual: return QStringLiteral(" >= ");
    case Relation::LessEqual: return QStringLiteral(" <= ");
    case Relation::NotEqual: return QStringLiteral(" <> ");
    case Relation::Contains: break;
    }
    return QStringLiteral(" LIKE ");
}

// cmp is the three-way result of the stored value against the filter value: negative, zero or
// positive. Contains is no ordering; predicate() handles it before it gets here.
bool holds(Relation r, int cmp)
{
    switch (r) {
    case Relation::Equal: return cmp == 0;
    case Relation::Greater: return cmp > 0;
    case Relation::Less: return cmp < 0;
    case Relation::GreaterEqual: return cmp >= 0;
    case Relation::LessEqual: return cmp <= 0;
    case Relation::NotEqual: return cmp != 0;
    case Relation::Contains: break;
    }
    return false;
}

// A date in the form cdate() gives it: the date, with the time when it is
// not midnight.
std::optional<QString> dateKey(const QString &text)
{
    const auto dt = dates::parse(text);
    if (!dt)
        return std::nullopt;
    // predicate() compares these keys as plain text, so the storage form has to sort in date
    // order, with a bare date ahead of the same day with a time.
    return dt->time() == QTime(0, 0) ? dates::toStorage(dt->date()) : dates::toStorage(*dt);
}

// Letter case folded as COLLATE NOCASE and LIKE fold it: ASCII only.
QString foldAscii(QString s)
{
    // 'A' is 65 and 'a' is 97, hence 32. toLower() would also fold letters such as Ä, which SQLite
    // leaves alone by default.
    for (QChar &ch : s)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + 32);
    return s;
}

// A stored value as SQLite turns it into text (LIKE): a whole double keeps ".0".
QString sqlText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        QString s = QString::number(v.toDouble(), 'g', 15);
        // The double 3 prints as "3" and becomes "3.0", so a search for ".0" finds it, as LIKE
        // would. Texts with a point, an exponent or inf stay as they are.
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")))
            s += QStringLiteral(".0");
        return s;
    }
    return db::toText(v);
}

// Wildcards in the value must match themselves: 5%_a becomes %5\%\_a%. The backslash is escaped
// too, or it would swallow the character after it. sql() names the same character in its ESCAPE
// clause.
QString likePattern(const QString &value)
{
    QString escaped;
    for (const QChar ch : value) {
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// A closing bracket inside the name is doubled: a]b becomes [a]]b].
QString bracketed(const QString &field)
{
    return QLatin1Char('[') + QString(field).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
}

// A quote inside the value is doubled: O'Neil becomes 'O''Neil'.
QString quotedLiteral(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

std::vector<FilterRow> FilterSpec::effectiveRows() const
{
    std::vector<FilterRow> out;
    for (const FilterRow &r : rows) {
        if (r.field.isEmpty())
            continue;
        // Contains compares as text for each kind, so part of a date such as 2024-05 is a valid
        // value. For the other relations an unreadable number or date must be dropped here,
        // because the callers dereference dateKey() and num::toNumber() without a test.
        if (r.relation != Relation::Contains) {
            if (r.kind == FieldKind::Number && !num::isNumeric(r.value))
                continue;
            if (r.kind == FieldKind::Date && !dateKey(r.value))
                continue;
        }
        out.push_back(r);
    }
    return out;
}

namespace {

// The conditions of the rows, each after its join (none before the first).
QString joined(const std::vector<FilterRow> &rows, const std::function<QString(const FilterRow &)> &condition)
{
    QString text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first row's join is ignored, as the row may be first just because an earlier one
        // dropped out. With no brackets, a OR b AND c means a OR (b AND c).
        if (i)
            text += rows[i].orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        text += condition(rows[i]);
    }
    return text;
}

} // namespace

SqlCondition FilterSpec::sql() const
{
    SqlCondition out;
    // joined() calls the lambda once per row from first to last, so the parameters are appended in
    // the order of their question marks.
    out.text = joined(effectiveRows(), [&out](const FilterRow &r) -> QString {
        const QString col = db::quoteIdent(r.field);
        if (r.relation == Relation::Contains) {
            out.params << likePattern(r.value);
            return col + QStringLiteral(" LIKE ? ESCAPE '\\'");
        }
        // cdate() on both sides brings the column and the parameter to one form before they are
        // compared.
        if (r.kind == FieldKind::Date) {
            out.params << *dateKey(r.value);
            return QStringLiteral("cdate(") + col + QLatin1Char(')') + operatorOf(r.relation) + QStringLiteral("cdate(?)");
        }
        // Bound as a number: SQLite sorts any text after any number, so a text parameter could be
        // compared by type instead of by value.
        if (r.kind == FieldKind::Number) {
            out.params << *num::toNumber(r.value);
            return col + operatorOf(r.relation) + QLatin1Char('?');
        }
        out.params << r.value;
        // The collation follows the right operand but governs the whole comparison, so = and the
        // order relations ignore ASCII letter case.
        return col + operatorOf(r.relation) + QStringLiteral("? COLLATE NOCASE");
    });
    return out;
}

// The text form of the filter, used for SqlResult and filterWhere(), with the values written in
// place. A number row 数量 大于 5 and an OR text row 名称 等于 A give [数量] > 5 OR [名称] = 'A'. No usable
// rows give an empty text.
QString FilterSpec::displayText() const
{
    return joined(effectiveRows(), [](const FilterRow &r) -> QString {
        const QString field = bracketed(r.field);
        if (r.relation == Relation::Contains)
            return field + QStringLiteral(" LIKE ") + quotedLiteral(QLatin1Char('%') + r.value + QLatin1Char('%'));
        if (r.kind == FieldKind::Date)
            return field + operatorOf(r.relation) + QLatin1Char('#') + dates::toStorage(*dates::parseDate(r.value)) +
                   QLatin1Char('#');
        if (r.kind == FieldKind::Number)
            return field + operatorOf(r.relation) + num::numberToText(*num::toNumber(r.value));
        return field + operatorOf(r.relation) + quotedLiteral(r.value);
    });
}

// The returned function copies the groups but refers to rs, so the record set must outlive it.
// Column indexes and filter keys are worked out once here, not per record, and the columns must
// keep their places while the predicate is in use.
grid::GridProxy::RowPredicate FilterSpec::predicate(const db::RecordSet &rs) const
{
    struct Test {
        int column;
        FilterRow row;
        QString key; // the value prepared for comparing
        double number = 0;
    };
    std::vector<std::vector<Test>> groups; // OR of ANDs
    for (const FilterRow &r : effectiveRows()) {
        // An OR row opens a new group and an AND row joins the last one: A AND B OR C gives {A, B}
        // and {C}.
        if (groups.empty() || r.orJoin)
            groups.emplace_back();
        Test t{rs.columnIndex(r.field), r, {}, 0};
        if (r.relation == Relation::Contains)
            t.key = foldAscii(r.value);
        else if (r.kind == FieldKind::Date)
            t.key = *dateKey(r.value);
        else if (r.kind == FieldKind::Number)
            t.number = *num::toNumber(r.value);
        else
            t.key = foldAscii(r.value);
        groups.back().push_back(t);
    }
    // No usable row means no filter, given as an empty function. With no groups the loop below
    // would reject each record instead.
    if (groups.empty())
        return {};
    auto one = [&rs](const Test &t, int record) {
        if (t.column < 0)
            return false;
        const QVariant v = rs.value(record, t.column);
        // As in SQL, a comparison with null does not hold, not even 不等于.
        if (v.isNull() || !v.isValid())
            return false;
        if (t.row.relation == Relation::Contains)
            return foldAscii(sqlText(v)).contains(t.key);
        if (t.row.kind == FieldKind::Date) {
            // A stored text that cannot be read as a date fails each relation, 不等于 included.
            const auto k = dateKey(db::toText(v));
            return k && holds(t.row.relation, k->compare(t.key));
        }
        if (t.row.kind == FieldKind::Number) {
            const int id = v.typeId();
            // With a result of 1, a text such as abc passes 大于, 大于等于 and 不等于 and fails the rest,
            // whatever the filter number is.
            if (id == QMetaType::QString || id == QMetaType::QByteArray)
                return holds(t.row.relation, 1); // a text sorts after every number
            const double d = v.toDouble();
            return holds(t.row.relation, d < t.number ? -1 : d > t.number ? 1 : 0);
        }
        return holds(t.row.relation, foldAscii(db::toText(v)).compare(t.key));
    };
    return [groups, one](int record) {
        // One group whose tests all hold is enough; a group is given up at its first failing test.
        for (const auto &all : groups) {
            bool ok = true;
            for (const Test &t : all)
                if (!(ok = one(t, record)))
                    break;
            if (ok)
                return true;
        }
        return false;
    };
}

// Writes the rows as they stand, unusable ones included, so decode() can give them back. Relation
// and kind go out as integers, which makes the order of both enums part of the format.
QString FilterSpec::encode() const
{
    QJsonArray a;
    for (const FilterRow &r : rows)
        a.append(QJsonObject{{QStringLiteral("or"), r.orJoin},
                             {QStringLiteral("field"), r.field},
                             {QStringLiteral("relation"), int(r.relation)},
                             {QStringLiteral("kind"), int(r.kind)},
                             {QStringLiteral("value"), r.value}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

FilterSpec FilterSpec::decode(const QString &text)
{
    FilterSpec spec;
    // Text that is not a JSON array yields no rows. A missing relation or kind reads as 0.
    for (const QJsonValue &v : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        const int rel = o.value(QStringLiteral("relation")).toInt();
        const int kind = o.value(QStringLiteral("kind")).toInt();
        // Checked before the casts, since a relation beyond the last would index past
        // relationWords(). Date is 2, so a row with kind 3 is skipped.
        if (rel < 0 || rel > int(Relation::Contains) || kind < 0 || kind > int(FieldKind::Date))
            continue;
        spec.rows.push_back({o.value(QStringLiteral("or")).toBool(), o.value(QStringLiteral("field")).toString(),
                             Relation(rel), FieldKind(kind), o.value(QStringLiteral("value")).toString()});
    }
    return spec;
}

// ---- schemes ------------------------------------------------------------------------

QString schemeText(const std::vector<SchemeRow> &rows)
{
    QStringList parts;
    // Four parts per row in one flat list; the empty join of a first row still counts as a part,
    // as in |数量|大于|5.
    for (const SchemeRow &r : rows)
        parts << r.join << r.field << r.relation << r.value;
    return parts.join(QLatin1Char('|'));
}

// Reads four parts at a time and drops an incomplete tail: nine parts give two rows. An empty text
// splits into one empty part and gives none.
std::vector<SchemeRow> parseSchemeText(const QString &text)
{
    std::vector<SchemeRow> out;
    const QStringList parts = text.split(QLatin1Char('|'));
    for (int i = 0; i + 3 < parts.size(); i += 4)
        out.push_back({parts[i], parts[i + 1], parts[i + 2], parts[i + 3]});
    return out;
}

QStringList schemeNames(db::Connection &c, const WindowKey &key)
{
    QStringList out;
    // Without the table there are no schemes, which is not an error.
    if (!c.hasTable(kSchemeTable))
        return out;
    for (const QVariantList &r :
         c.query(QStringLiteral("SELECT 方案名称 FROM 过滤方案 WHERE 所属窗体=? ORDER BY rowid"), {key.text()}).rows)
        out << db::toText(r.at(0));
    return out;
}

std::optional<QString> schemeCondition(db::Connection &c, const WindowKey &key, const QString &name)
{
    const QVariant v =
        c.scalar(QStringLiteral("SELECT 过滤条件 FROM 过滤方案 WHERE 所属窗体=? AND 方案名称=?"), {key.text(), name});
    // LoadFilterScheme() treats nullopt like a text without rows.
    if (v.isNull())
        return std::nullopt;
    return db::toText(v);
}

// Updates first and inserts when no row was changed, both within one transaction; if a statement
// throws, commit() is not reached. An overwritten scheme keeps its rowid and thus its place in
// schemeNames().
void storeScheme(db::Connection &c, const WindowKey &key, const QString &name, const QString &text)
{
    const QString owner = key.text();
    db::Transaction tx(c);
    if (c.exec(QStringLiteral("UPDATE 过滤方案 SET 过滤条件=? WHERE 所属窗体=? AND 方案名称=?"), {text, owner, name}) == 0)
        c.exec(QStringLiteral("INSERT INTO 过滤方案 (所属窗体, 方案名称, 过滤条件) VALUES (?, ?, ?)"),
               {owner, name, text});
    tx.commit();
}

// A name that is not stored matches no row, and the call changes nothing.
void deleteScheme(db::Connection &c, const WindowKey &key, const QString &name)
{
    c.exec(QStringLiteral("DELETE FROM 过滤方案 WHERE 所属窗体=? AND 方案名称=?"), {key.text(), name});
}

// Joins kind and name with an underscore after swapping the word: kind 票据管理 with name A gives
// 票据查询_A, while a kind without that word stays as it is.
QString valueListTable(const WindowKey &key)
{
    QString kind = key.kind;
    kind.replace(QStringLiteral("票据管理"), QStringLiteral("票据查询"));
    return kind + QLatin1Char('_') + key.name;
}

QStringList distinctValues(db::Connection &c, const QString &table, const QString &column)
{
    QStringList out;
    // Identifiers cannot be bound as parameters and go into the SQL text, so they are checked here
    // and quoted below. A bad name or a missing table or column gives an empty list.
    if (!db::nameProblem(table).isEmpty() || !db::nameProblem(column).isEmpty() || !c.hasTable(table) ||
        !c.hasColumn(table, column))
        return out;
    const QString col = db::quoteIdent(column);
    // arg() with several strings replaces the markers in one pass, so a % in a name is not taken
    // for a marker.
    for (const QVariantList &r : c.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY %3")
                                             .arg(col, db::quoteIdent(table), text::collated(col)))
                                     .rows)
        out << db::toText(r.at(0));
    return out;
}

} // namespace tw::datatables
