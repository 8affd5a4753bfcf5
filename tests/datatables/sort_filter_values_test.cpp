/*
 * Checks how filters and sort orders are turned into SQL, into tests on loaded records and into
 * stored text. Filter rows go through FilterSpec twice, once as a condition with parameters and
 * once as a predicate over a RecordSet, and both paths must pick the same rows. The store tests
 * work on a copy of an account set: they write under a WindowKey, read back through the matching
 * functions and compare the tables directly. Several steps in those tests build on the state the
 * step before has left, so their order matters.
 */
#include "core/schema_upgrade.h"
#include "datatables/filter_spec.h"
#include "datatables/sort_order.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;

namespace {

// The join comes last here, although it is the first member of FilterRow, so that the common AND
// row can leave it out. Passing true joins the row to the one before it with OR.
FilterRow row(const char *field, Relation rel, FieldKind kind, const char *value, bool orJoin = false)
{
    return {orJoin, QString::fromUtf8(field), rel, kind, QString::fromUtf8(value)};
}

TEST(FilterSpecSql, RelationsTypesValuesAndNames)
{
    using R = Relation;
    using K = FieldKind;
    // One set of rows with the three results expected from it: the SQL text with placeholders, the
    // values bound to them in the same order, and the text shown to the user.
    struct Case {
        std::vector<FilterRow> rows;
        const char *sql;
        QVariantList params;
        const char *display;
    };
    // Values are normalised by kind: the number "1,200.50" is bound as 1200.5 and the date
    // "2026-1-5" as 2026-01-05. An empty or unreadable number and an empty date drop their row,
    // while an empty text stays a real comparison. Contains compares as text even for a number and
    // escapes wildcards, so 5%_' is bound as %5\%\_'%. Quoting differs by target: SQL doubles the
    // double quote in a name, the display text doubles the closing bracket and the apostrophe.
    const std::vector<Case> cases = {
        {{row("名称", R::Equal, K::Text, "abc")}, "\"名称\" = ? COLLATE NOCASE", {"abc"}, "[名称] = 'abc'"},
        {{row("名称", R::NotEqual, K::Text, "")}, "\"名称\" <> ? COLLATE NOCASE", {""}, "[名称] <> ''"},
        {{row("名称", R::Equal, K::Text, "O'Brien 或 等于")}, "\"名称\" = ? COLLATE NOCASE", {"O'Brien 或 等于"},
         "[名称] = 'O''Brien 或 等于'"},
        {{row("金额", R::GreaterEqual, K::Number, "1,200.50")}, "\"金额\" >= ?", {1200.5}, "[金额] >= 1200.5"},
        {{row("金额", R::Less, K::Number, "")}, "", {}, ""},
        {{row("金额", R::Less, K::Number, "abc")}, "", {}, ""},
        {{row("日期", R::LessEqual, K::Date, "2026-1-5")}, "cdate(\"日期\") <= cdate(?)", {"2026-01-05"},
         "[日期] <= #2026-01-05#"},
        {{row("日期", R::Greater, K::Date, "")}, "", {}, ""},
        {{row("金额", R::Contains, K::Number, "12")}, "\"金额\" LIKE ? ESCAPE '\\'", {"%12%"}, "[金额] LIKE '%12%'"},
        {{row("名称", R::Contains, K::Text, "")}, "\"名称\" LIKE ? ESCAPE '\\'", {"%%"}, "[名称] LIKE '%%'"},
        {{row("名称", R::Contains, K::Text, "5%_'")}, "\"名称\" LIKE ? ESCAPE '\\'", {"%5\\%\\_'%"},
         "[名称] LIKE '%5%_''%'"},
        {{row("a\"b]", R::Equal, K::Text, "x")}, "\"a\"\"b]\" = ? COLLATE NOCASE", {"x"}, "[a\"b]]] = 'x'"},
        // joins: AND binds closer than OR; a row left out takes its join with it
        {{row("名称", R::Equal, K::Text, "a"), row("金额", R::Greater, K::Number, "", true),
          row("名称", R::Equal, K::Text, "b", true), row("金额", R::Less, K::Number, "3")},
         "\"名称\" = ? COLLATE NOCASE OR \"名称\" = ? COLLATE NOCASE AND \"金额\" < ?", {"a", "b", 3.0},
         "[名称] = 'a' OR [名称] = 'b' AND [金额] < 3"},
        {{row("金额", R::Equal, K::Number, ""), row("名称", R::Equal, K::Text, "a", true)},
         "\"名称\" = ? COLLATE NOCASE", {"a"}, "[名称] = 'a'"},
        // a row without a field (cleared by Delete) is left out
        {{row("", R::Equal, K::Text, "a"), row("名称", R::Equal, K::Text, "b")}, "\"名称\" = ? COLLATE NOCASE", {"b"},
         "[名称] = 'b'"},
        {{}, "", {}, ""},
    };
    for (const Case &c : cases) {
        FilterSpec spec{c.rows};
        SCOPED_TRACE(c.display);
        const SqlCondition sql = spec.sql();
        EXPECT_EQ(sql.text, QString::fromUtf8(c.sql));
        EXPECT_EQ(sql.params, c.params);
        EXPECT_EQ(spec.displayText(), QString::fromUtf8(c.display));
        // The round trip must return the rows that sql() leaves out as well, so encoding may not
        // drop a row just because it has no usable value.
        EXPECT_EQ(FilterSpec::decode(spec.encode()).rows, spec.rows);
    }
}

TEST(FilterSpecSql, ProxySelectsTheRowsSqliteSelects)
{
    test::Scratch scratch;
    db::Connection c(scratch.path("f.db"), db::Connection::Mode::Create);
    // The rows hold the values on which SQLite and C++ code easily disagree: letter case, NULL
    // beside an empty text, wildcards inside a text, a date with a time, a date without padding
    // and a text that is no date. The DOUBLE column turns 12 into 12.0, which is why a search for
    // ".0" finds something.
    c.execScript(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, \"名称\" TEXT, \"金额\" DOUBLE, \"日期\" DATETIME);"
                                "INSERT INTO T VALUES (1, 'abc', 12.5, '2026-01-05');"
                                "INSERT INTO T VALUES (2, 'ABC', 12, '2026-01-05 10:30:00');"
                                "INSERT INTO T VALUES (3, 'Abd', 120, '2025-12-31');"
                                "INSERT INTO T VALUES (4, '', -3, NULL);"
                                "INSERT INTO T VALUES (5, NULL, NULL, '2026-02-01');"
                                "INSERT INTO T VALUES (6, 'x%y_z', 0.5, 'kein Datum');"
                                "INSERT INTO T VALUES (7, '名称甲', 7, '2026-1-6');"));
    db::RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM T ORDER BY ID"));
    using R = Relation;
    using K = FieldKind;
    // The last two specs test precedence. The first of them reads as 名称 = abc OR (金额 > 100 AND 日期
    // < 2026-01-01) and selects IDs 1, 2 and 3. The other reads as (名称 contains a AND 金额 < 100) OR
    // 名称 is empty and selects 1, 2 and 4, since row 3 has 120.
    const std::vector<std::vector<FilterRow>> specs = {
        {row("名称", R::Equal, K::Text, "abc")},
        {row("名称", R::Greater, K::Text, "abc")},
        {row("名称", R::NotEqual, K::Text, "")},
        {row("名称", R::Equal, K::Text, "")},
        {row("名称", R::Contains, K::Text, "B")},
        {row("名称", R::Contains, K::Text, "%")},
        {row("名称", R::Contains, K::Text, "")},
        {row("金额", R::Greater, K::Number, "12")},
        {row("金额", R::LessEqual, K::Number, "12")},
        {row("金额", R::Contains, K::Number, "12")},
        {row("金额", R::Contains, K::Number, ".0")},
        {row("日期", R::Equal, K::Date, "2026-01-05")},
        {row("日期", R::GreaterEqual, K::Date, "2026/1/5")},
        {row("日期", R::Less, K::Date, "2026-01-06")},
        {row("名称", R::Equal, K::Text, "abc"), row("金额", R::Greater, K::Number, "100", true),
         row("日期", R::Less, K::Date, "2026-01-01")},
        {row("名称", R::Contains, K::Text, "a"), row("金额", R::Less, K::Number, "100"),
         row("名称", R::Equal, K::Text, "", true)},
    };
    for (const auto &rows : specs) {
        FilterSpec spec{rows};
        SCOPED_TRACE(spec.displayText().toStdString());
        const SqlCondition sql = spec.sql();
        QList<qint64> bySql, byProxy;
        // The condition is put straight after WHERE, so a spec added to this list needs at least
        // one row that yields SQL.
        for (const auto &r : c.query(QStringLiteral("SELECT ID FROM T WHERE ") + sql.text + " ORDER BY ID", sql.params).rows)
            bySql << db::toInt(r.at(0));
        const auto match = spec.predicate(rs);
        ASSERT_TRUE(bool(match));
        // The record set was opened in ID order, so the IDs gathered here can be compared with the
        // query result without sorting.
        for (int rec = 0; rec < rs.rowCount(); ++rec)
            if (match(rec))
                byProxy << db::toInt(rs.value(rec, 0));
        EXPECT_EQ(byProxy, bySql);
        // Two empty lists would also be equal, so each spec has to select something for the
        // comparison to count.
        EXPECT_FALSE(bySql.isEmpty());
    }
    // Without rows there is no predicate at all rather than one that accepts everything. Callers
    // have to test it before they call it.
    EXPECT_FALSE(bool(FilterSpec{}.predicate(rs)));
}

TEST(FilterSchemes, TextLayoutAndValueTables)
{
    const std::vector<SchemeRow> rows = {{"", "名称", "等于", "a"}, {"或", "金额", "大于", ""}};
    // Two rows of four fields are joined by seven bars. The bar at the start stands after the
    // empty join of the first row and the one at the end before the empty value of the last, so
    // the parser must keep empty fields at both ends.
    EXPECT_EQ(schemeText(rows), QStringLiteral("|名称|等于|a|或|金额|大于|"));
    EXPECT_EQ(parseSchemeText(schemeText(rows)), rows);
    EXPECT_EQ(valueListTable({"资料表", "客户"}), QStringLiteral("资料表_客户"));
    // The kind 票据管理 shares the value table of 票据查询. The other kinds tried here keep their own name
    // as the prefix.
    EXPECT_EQ(valueListTable({"票据管理", "支票"}), QStringLiteral("票据查询_支票"));
    EXPECT_EQ(valueListTable({"批量套打", "支票"}), QStringLiteral("批量套打_支票"));
    EXPECT_EQ(valueListTable({"资料表", "客户 - 甲"}), QStringLiteral("资料表_客户 - 甲"));
}

// The stored form of a key (过滤方案.所属窗体) is the caption its windows had.
TEST(WindowKeys, StoredText)
{
    struct Case {
        const char *kind, *name, *text;
    };
    // The separator appears only when there is a name, and a name that contains " - " itself is
    // kept whole.
    for (const Case &k : {Case{"资料表", "客户", "资料表 - 客户"}, Case{"票据查询", "支票 - 二", "票据查询 - 支票 - 二"},
                          Case{"现金日记账", "", "现金日记账"}})
        EXPECT_EQ((WindowKey{QString::fromUtf8(k.kind), QString::fromUtf8(k.name)}.text()), QString::fromUtf8(k.text));
}

// The connection is opened from the scratch copy, so scratch has to be declared first. It is then
// also destroyed last, after the connection.
struct StoreFixture : ::testing::Test {
    test::Scratch scratch;
    db::Connection c{scratch.copyAccountSet()};
};

TEST_F(StoreFixture, TemplateKeysRoundTripInStoredOrderAndSkipGoneFields)
{
    const WindowKey query{QStringLiteral("票据查询"), QStringLiteral("现金支票")};
    const SortOrder order{{{"收款人", false}, {"用途", true}, {"金额", false}, {"没有这列", true}}};
    // Names that the template lacks are returned instead of stored, and the remaining keys keep
    // their order. The flag true means ascending, as the clause below shows.
    EXPECT_EQ(writeSortOrder(c, query, order), QStringList{"没有这列"});
    EXPECT_EQ(readSortOrder(c, query).keys, (std::vector<SortColumn>{{"收款人", false}, {"用途", true}, {"金额", false}}));
    // every mode of a template shares the order
    EXPECT_EQ(BuildSortClause(c, {QStringLiteral("批量套打"), QStringLiteral("现金支票")}),
              QStringLiteral(" ORDER BY \"收款人\" COLLATE PINYIN DESC, \"用途\" COLLATE PINYIN ASC, \"金额\" COLLATE PINYIN DESC"));

    // Removing the field from the template does not touch the stored sort keys. The read has to
    // leave out the key whose field is gone.
    c.exec(QStringLiteral("DELETE FROM 模板明细表 WHERE 票据模板名称='现金支票' AND 控件名称='用途'"));
    EXPECT_EQ(readSortOrder(c, query).keys, (std::vector<SortColumn>{{"收款人", false}, {"金额", false}}));
    // a rewrite replaces every key of the name, in the new order
    writeSortOrder(c, query, SortOrder{{{"金额", true}, {"收款人", true}}});
    EXPECT_EQ(readSortOrder(c, query).keys, (std::vector<SortColumn>{{"金额", true}, {"收款人", true}}));
    // An empty order removes the stored keys and brings back the default by ID. The count covers
    // the whole table, so no key may be left behind, not even one that reading would skip.
    writeSortOrder(c, query, SortOrder{});
    EXPECT_EQ(BuildSortClause(c, query), QStringLiteral(" ORDER BY ID ASC"));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 查询排序").toInt(), 0);

    // The callback maps a column name to its index, with -1 for an unknown one. Here b becomes 1,
    // x is dropped and a becomes 0, with order and direction kept.
    const auto proxy = SortOrder{{{"b", false}, {"x", true}, {"a", true}}}.proxyKeys(
        [](const QString &n) { return n == "a" ? 0 : n == "b" ? 1 : -1; });
    EXPECT_EQ(proxy, (std::vector<grid::SortKey>{{1, false}, {0, true}}));
}

TEST_F(StoreFixture, UpgradeCreatesTheSortAndSchemeTablesAsSupplied)
{
    QStringList created;
    std::map<QString, QString> supplied;
    for (const char *t : {"资料排序", "查询排序", "过滤方案"}) {
        const QString name = QString::fromUtf8(t);
        // The CREATE text is saved before the drop because the upgrade has to reproduce it
        // character for character. The assertion keeps a missing table from being compared as an
        // empty text later.
        supplied[name] = c.scalar("SELECT sql FROM sqlite_master WHERE name=?", {name}).toString();
        ASSERT_FALSE(supplied[name].isEmpty()) << t;
        c.dropTable(name);
        created << name;
    }
    // The upgrade reports the tables it made, and in this order, so the list in the loop above
    // must follow the order in which it creates them.
    EXPECT_EQ(core::UpgradeSchema(c), created);
    for (const auto &[name, sql] : supplied)
        EXPECT_EQ(c.scalar("SELECT sql FROM sqlite_master WHERE name=?", {name}).toString(), sql);
}

TEST_F(StoreFixture, SchemesByWindowKey)
{
    const WindowKey key{QStringLiteral("资料表"), QStringLiteral("客户")};
    storeScheme(c, key, "甲", "|名称|等于|a");
    storeScheme(c, key, "乙", "|名称|等于|b");
    storeScheme(c, {QStringLiteral("资料表"), QStringLiteral("其他")}, "丙", "|x|等于|c");
    // Storing under an existing name replaces the condition. Hence two names and two database rows
    // remain for this key, and the scheme of the other window is not listed.
    storeScheme(c, key, "甲", "|名称|包含|z");
    EXPECT_EQ(schemeNames(c, key), (QStringList{"甲", "乙"}));
    // stored under the caption text the account sets already hold
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 过滤方案 WHERE 所属窗体='资料表 - 客户'").toInt(), 2);
    EXPECT_EQ(schemeCondition(c, key, "甲").value_or(""), QStringLiteral("|名称|包含|z"));
    deleteScheme(c, key, "甲");
    EXPECT_EQ(schemeNames(c, key), QStringList{"乙"});
    // A missing scheme gives no value, which a caller can tell apart from a scheme with an empty
    // condition.
    EXPECT_FALSE(schemeCondition(c, key, "甲"));
}

} // namespace
