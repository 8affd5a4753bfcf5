#pragma once
#include "datatables/field_kind.h"
#include "datatables/window_key.h"
#include "platform/db.h"
#include "platform/grid/grid_proxy.h"
#include "platform/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// A row filter built of conditions {join, field, relation, value}, as the
// filter dialog collects them: the SQL condition (names quoted, every value
// a parameter), the same meaning as a GridProxy predicate over a record
// set, the text kept in 过滤方案, and the schemes of a window key.
//
// Meaning, shared by the SQL and the predicate: AND binds closer than OR;
// a Null cell matches nothing. Text compares without letter case (ASCII,
// as COLLATE NOCASE does); numbers compare as numbers; dates as dates
// (cdate on both sides); 包含 is "the text holds the value", for every
// field type and without letter case, the value taken literally.
namespace tw::datatables {

// "数字" -> Number, "日期" -> Date, any other type text -> Text.
FieldKind fieldKindOf(const QString &typeText);

enum class Relation { Equal, Greater, Less, GreaterEqual, LessEqual, NotEqual, Contains };
// The relation words in list order: 等于 大于 小于 大于等于 小于等于 不等于 包含.
const QStringList &relationWords();
std::optional<Relation> relationOf(const QString &word);
QString relationWord(Relation r);

inline const QString kJoinAnd = QStringLiteral("且");
inline const QString kJoinOr = QStringLiteral("或");

struct FilterRow {
    bool orJoin = false; // joined to the rows before by 或 (else 且); the first row's join is unused
    QString field;
    Relation relation = Relation::Equal;
    FieldKind kind = FieldKind::Text;
    QString value;       // as typed
    bool operator==(const FilterRow &) const = default;
};

struct SqlCondition {
    QString text;        // empty: no condition
    QVariantList params; // one per "?" in text, in order
};

struct FilterSpec {
    std::vector<FilterRow> rows;

    // Rows that take part: a number or date row with an empty value, or one
    // whose value does not parse, is left out together with its join; a
    // text row with an empty value compares with the empty text.
    std::vector<FilterRow> effectiveRows() const;
    SqlCondition sql() const;
    // The condition in the readable form of a WHERE text, values written
    // as literals ([field] = 'v', #yyyy-mm-dd#, LIKE '%v%'); never executed.
    QString displayText() const;
    // The predicate over the records of a record set; a field the record
    // set lacks matches nothing. Null without rows (nothing filtered).
    grid::GridProxy::RowPredicate predicate(const db::RecordSet &rs) const;

    // A transport form for the window registry's text members.
    QString encode() const;
    static FilterSpec decode(const QString &text);
};

// ---- schemes (过滤方案) -----------------------------------------------------------

inline const QString kSchemeTable = QStringLiteral("过滤方案");

// The stored text of scheme rows: per row its join word (empty for the
// first), field, relation word and value, all joined by "|".
struct SchemeRow {
    QString join, field, relation, value;
    bool operator==(const SchemeRow &) const = default;
};
QString schemeText(const std::vector<SchemeRow> &rows);
std::vector<SchemeRow> parseSchemeText(const QString &text);

// A key's schemes are stored under its text (WindowKey::text).
QStringList schemeNames(db::Connection &c, const WindowKey &key);
std::optional<QString> schemeCondition(db::Connection &c, const WindowKey &key, const QString &name);
// Inserts or overwrites the scheme of the name.
void storeScheme(db::Connection &c, const WindowKey &key, const QString &name, const QString &text);
void deleteScheme(db::Connection &c, const WindowKey &key, const QString &name);

// The caller's table of a window key: kind (票据管理 read as 票据查询), "_", name.
QString valueListTable(const WindowKey &key);
// The distinct non-Null values of a column, ascending, as text; empty when
// the table or the column does not exist.
QStringList distinctValues(db::Connection &c, const QString &table, const QString &column);

} // namespace tw::datatables
