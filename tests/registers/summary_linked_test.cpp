/*
 * Checks the two query builders of the registers, on the SQL text they return and on the rows that
 * SQL yields in the fixture's database. A list of summary rows plus a source query goes through
 * BuildSummaryQuery, which returns a statement with its bound values, or a message when nothing
 * was chosen. A grid that maps fields of several templates onto common columns goes through
 * BuildLinkedQuery in the same way. Such grids are also saved, loaded, overwritten and deleted as
 * named plans.
 */
#include "register_fixture.h"
#include "registers/linked_query.h"
#include "registers/summary_query.h"
#include "platform/money.h"
#include "registers/cell_delegates.h"
#include "registers/cell_types.h"

#include <QRegularExpression>
#include <cmath>

namespace tw::test::registers {

using namespace tw::registers;

namespace {

// The arguments are not in the order of the struct: number comes second there, but last here,
// where it has a default.
SummaryRow row(const char *column, bool group, const char *choice, bool number = true)
{
    return {QString::fromUtf8(column), number, group, QString::fromUtf8(choice)};
}

} // namespace

TEST(SummaryQueryText, ItemsGroupAndTotalsRow)
{
    const SqlText src{QStringLiteral("SELECT * FROM \"票据查询_发票\""), {}};
    // Carries one bound value, so the last case can show how often the builder repeats it.
    const SqlText filtered{QStringLiteral("SELECT * FROM \"票据查询_发票\" WHERE \"客户\" LIKE ?"), {QStringLiteral("%甲%")}};
    // With a group and at least one aggregate, the statement gets a second SELECT over the same
    // source with NULL in the group column: the totals row. A group alone has nothing to total and
    // gets none. A choice of <无> or an empty one yields no item.
    struct Case {
        const char *what;
        std::vector<SummaryRow> rows;
        SqlText source;
        const char *sum;
        const char *group;
        int params;
    } cases[] = {
        {"no group", {row("金额", false, "合计"), row("客户", false, "统计", false)}, src,
         "SELECT money_sum(\"金额\") AS \"金额_合计\",COUNT(\"客户\") AS \"客户_统计\" FROM (SELECT * FROM \"票据查询_发票\")", "", 0},
        {"grouped, group column first though listed last", {row("金额", false, "合计"), row("客户", true, "统计", false)}, src,
         "SELECT \"客户\",money_sum(\"金额\") AS \"金额_合计\",COUNT(\"客户\") AS \"客户_统计\" FROM (SELECT * FROM \"票据查询_发票\") "
         "GROUP BY \"客户\" COLLATE PINYIN UNION ALL SELECT NULL AS \"客户\",money_sum(\"金额\") AS \"金额_合计\",COUNT(\"客户\") AS \"客户_统计\" "
         "FROM (SELECT * FROM \"票据查询_发票\")",
         " GROUP BY \"客户\" COLLATE PINYIN", 0},
        {"group only: no totals row", {row("客户", true, "", false), row("金额", false, "<无>")}, src,
         "SELECT \"客户\" FROM (SELECT * FROM \"票据查询_发票\") GROUP BY \"客户\" COLLATE PINYIN", " GROUP BY \"客户\" COLLATE PINYIN", 0},
        {"moved rows: the items follow the list", {row("客户", false, "统计", false), row("金额", false, "合计")}, src,
         "SELECT COUNT(\"客户\") AS \"客户_统计\",money_sum(\"金额\") AS \"金额_合计\" FROM (SELECT * FROM \"票据查询_发票\")", "", 0},
        {"<无> left in a cell gives no item", {row("金额", false, "<无>"), row("数量", false, "合计")}, src,
         "SELECT money_sum(\"数量\") AS \"数量_合计\" FROM (SELECT * FROM \"票据查询_发票\")", "", 0},
        {"filtered source: its values once per copy", {row("客户", true, ""), row("金额", false, "合计")}, filtered,
         "SELECT \"客户\",money_sum(\"金额\") AS \"金额_合计\" FROM (SELECT * FROM \"票据查询_发票\" WHERE \"客户\" LIKE ?) GROUP BY "
         "\"客户\" COLLATE PINYIN UNION ALL SELECT NULL AS \"客户\",money_sum(\"金额\") AS \"金额_合计\" FROM (SELECT * FROM \"票据查询_发票\" "
         "WHERE \"客户\" LIKE ?)",
         " GROUP BY \"客户\" COLLATE PINYIN", 2},
    };
    for (const Case &c : cases) {
        const SummaryQuery q = BuildSummaryQuery(c.rows, c.source);
        ASSERT_TRUE(q.ok()) << c.what;
        EXPECT_EQ(q.sum.text, QString::fromUtf8(c.sum)) << c.what;
        EXPECT_EQ(q.group, QString::fromUtf8(c.group)) << c.what;
        // The source stands twice in a statement with a totals row, so the one value of the
        // filtered source must be bound twice.
        EXPECT_EQ(q.sum.params.size(), c.params) << c.what;
        // None of these sources has an ORDER BY, so one found here would come from the builder.
        EXPECT_FALSE(q.sum.text.contains(QStringLiteral("ORDER BY"))) << c.what;
    }
    const SummaryQuery none = BuildSummaryQuery({row("金额", false, "<无>"), row("客户", false, "")}, src);
    EXPECT_EQ(none.message, kSummaryEmpty);
    EXPECT_TRUE(none.sum.isEmpty());
}

TEST(SummaryList, OneGroupAtMostMovesAndChoices)
{
    SummarySource src;
    // The flags after the name mean hidden and numeric: ID is left out of the list, and 金额 is the
    // one column offered 合计.
    src.columns = {{QStringLiteral("ID"), true, false},
                   {QStringLiteral("客户"), false, false},
                   {QStringLiteral("金额"), false, true},
                   {QStringLiteral("备注"), false, false}};
    SummaryList list = summaryListOf(src);
    ASSERT_EQ(list.rows.size(), 3u); // the hidden column is not listed
    list.setGroup(0, true);
    // Setting a group clears the previous one, so row 0 must lose its mark.
    list.setGroup(2, true);
    EXPECT_FALSE(list.rows[0].group);
    EXPECT_TRUE(list.rows[2].group);
    list.setGroup(2, false);
    EXPECT_FALSE(list.rows[2].group);

    EXPECT_FALSE(list.canMoveUp(0));
    EXPECT_FALSE(list.canMoveDown(2));
    // A move returns the row's new index. 客户 goes from 0 to 1 and back to 0, and a move past the
    // top leaves it there, so the choices below are read from the order 客户, 金额, 备注.
    EXPECT_EQ(list.moveDown(0), 1);
    EXPECT_EQ(list.rows[1].column, QStringLiteral("客户"));
    EXPECT_EQ(list.moveUp(1), 0);
    EXPECT_EQ(list.moveUp(0), 0);

    EXPECT_EQ(aggregateChoices(list.rows[1].number), (QStringList{"<无>", "合计", "统计"}));
    EXPECT_EQ(aggregateChoices(list.rows[0].number), (QStringList{"<无>", "统计"}));
}

class SummaryRows : public RegisterFixture {};

TEST_F(SummaryRows, GroupedResultEndsWithTheTotalsRow)
{
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("客户")),
                                        field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}})});
    const QString t = QStringLiteral("票据查询_发票");
    insertRow(t, {{"客户", "甲"}, {"金额", 10.0}});
    insertRow(t, {{"客户", "乙"}, {"金额", 5.0}});
    insertRow(t, {{"客户", "甲"}, {"金额", 2.5}});
    insertRow(t, {{"客户", "丙"}, {"金额", 100.0}});
    // The bound 50 drops the 丙 bill of 100, which leaves 甲 with 10 + 2.5 and 乙 with 5. The order
    // by ID inside the source must not decide the order of the groups.
    const SqlText src{QStringLiteral("SELECT * FROM \"票据查询_发票\" WHERE \"金额\" < ? ORDER BY \"ID\""), {50}};
    const SummaryQuery q = BuildSummaryQuery({row("金额", false, "合计"), row("客户", true, "统计", false)}, src);
    const db::ResultSet rs = conn->query(q.sum.text, q.sum.params);
    ASSERT_EQ(rs.size(), 3);
    // The group column comes first although it is listed second.
    EXPECT_EQ(rs.columns, (QStringList{"客户", "金额_合计", "客户_统计"}));
    // The groups in pinyin order (甲 jia before 乙 yi), then the totals.
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("甲"));
    EXPECT_EQ(rs.value(0, 1).toDouble(), 12.5);
    EXPECT_EQ(rs.value(1, 0).toString(), QStringLiteral("乙"));
    EXPECT_EQ(rs.value(1, 1).toDouble(), 5.0);
    // Null in the group column marks the totals row: 12.5 + 5 = 17.5, over 2 + 1 bills.
    EXPECT_TRUE(rs.value(2, 0).isNull());
    EXPECT_EQ(rs.value(2, 1).toDouble(), 17.5);
    EXPECT_EQ(rs.value(2, 2).toInt(), 3);

    const SummaryQuery plain = BuildSummaryQuery({row("金额", false, "合计")}, src);
    const db::ResultSet one = conn->query(plain.sum.text, plain.sum.params);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.value(0, 0).toDouble(), 17.5);
}

// 合计 over 100,000 ordinary bills and over very large ones: to the cent,
// as the amounts add up in whole cents; a SUM of the stored doubles is not.
TEST_F(SummaryRows, TotalsAreExactToTheCent)
{
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("客户")),
                                        field(FieldType::Money, QStringLiteral("金额")),
                                        field(FieldType::TextBox, QStringLiteral("数量"), {{1, "1"}, {2, "-9999.999"}})});
    const QString t = QStringLiteral("票据查询_发票");
    // largest is an exclusive bound: ordinary amounts end at 99,999.99, large ones at
    // 999,999,999.99.
    struct Case {
        const char *what;
        int bills;
        qint64 largest; // cents
    } cases[] = {{"ordinary", 100000, 10'000'000}, {"large", 2000, 100'000'000'000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would also add up the bills of the first.
        conn->exec(QStringLiteral("DELETE FROM ") + db::quoteTrusted(t));
        // A fixed start value gives the same sequence on each run, so a failure can be repeated.
        quint64 x = 20261217;
        // The reference totals are kept in whole units beside the inserts, so no rounding of
        // doubles gets into them.
        tw::Money exact;
        qint64 quantity = 0; // thousandths
        {
            // Commits the inserts of a case together; the end of the block closes the transaction
            // before the query runs.
            db::Transaction tx(*conn);
            for (int i = 0; i < c.bills; ++i) {
                // Unsigned arithmetic wraps modulo 2^64, so the overflow here is well defined.
                x = x * 6364136223846793005ull + 1442695040888963407ull;
                // The remainder lies between 0 and largest - 1, so no amount is negative.
                const tw::Money amount = tw::Money::fromCents(qint64((x >> 11) % quint64(c.largest)));
                exact += amount;
                // Between 0 and 9999; the insert below computes the same number again and divides
                // it, so 1234 is stored as 1.234.
                quantity += qint64((x >> 40) % 10000);
                conn->exec(QStringLiteral("INSERT INTO 票据查询_发票 (客户, 金额, 数量) VALUES (?, ?, ?)"),
                           {i % 2 ? QStringLiteral("甲") : QStringLiteral("乙"), amount.toDouble(),
                            double(qint64((x >> 40) % 10000)) / 1000.0});
            }
            tx.commit();
        }
        const SqlText src{QStringLiteral("SELECT * FROM \"票据查询_发票\""), {}};
        std::vector<SummaryRow> rows{row("金额", false, "合计"), row("数量", false, "合计")};
        // The quantities have three decimals, and their total has to keep them.
        rows[1].decimals = 3;
        const SummaryQuery q = BuildSummaryQuery(rows, src);
        const db::ResultSet rs = conn->query(q.sum.text, q.sum.params);
        ASSERT_EQ(rs.size(), 1);
        // The total is the amount itself, shown and printed as it is.
        EXPECT_EQ(rs.value(0, 0).toDouble(), exact.toDouble());
        // The cell text has no trailing zeros, so they are cut from the reference too: 12.50 is
        // compared as 12.5 and 12.00 as 12.
        EXPECT_EQ(db::toText(rs.value(0, 0)), exact.plain().remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
        EXPECT_EQ(numberCellText(rs.value(0, 0).toDouble(), totalCell()), exact.formatted());
        // A double holds most thousandths inexactly, so the product is rounded back to a whole
        // number before it is compared.
        EXPECT_EQ(qint64(std::llround(rs.value(0, 1).toDouble() * 1000)), quantity);
    }
    // No rows: Null, as SUM gives.
    conn->exec(QStringLiteral("DELETE FROM ") + db::quoteTrusted(t));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT money_sum(金额) FROM 票据查询_发票")).isNull());
}

TEST(LinkedQueryChecks, FirstFailureWithItsRowNumber)
{
    // Takes the rows before the columns, so each case below reads as its rows followed by the
    // shared column names.
    auto grid = [](std::vector<LinkedGrid::Row> rows, QStringList columns) {
        LinkedGrid g;
        g.columns = columns;
        g.rows = rows;
        return g;
    };
    const QStringList cols{QStringLiteral("金额")};
    // Rows are counted from 1 in the messages. The fourth case has neither a template nor a column
    // and must report the template, which fixes the order of the checks.
    struct Case {
        const char *what;
        LinkedGrid grid;
        QString message;
    } cases[] = {
        {"no rows: nothing, no message", grid({}, cols), QString()},
        {"row 2 without template", grid({{"A", {"x"}}, {"", {"x"}}}, cols), QStringLiteral("第2行未设置票据模板名称！")},
        {"reserved name in row 1", grid({{"票据模板名称", {"x"}}}, cols), QStringLiteral("第1行票据名称不能为[票据模板名称]！")},
        {"template checked before columns", grid({{"", {}}}, {}), QStringLiteral("第1行未设置票据模板名称！")},
        {"no result column", grid({{"A", {}}}, {}), kLinkedNoColumns},
        {"empty column name", grid({{"A", {"x"}}}, {QString()}), kLinkedEmptyCell},
        {"empty field cell in row 2", grid({{"A", {"x"}}, {"B", {""}}}, cols), kLinkedEmptyCell},
    };
    for (const Case &c : cases) {
        const LinkedQuery q = BuildLinkedQuery(c.grid);
        EXPECT_EQ(q.message, c.message) << c.what;
        // An empty message does not mean success: a grid without rows gives no message and no
        // query either, so callers have to ask built().
        EXPECT_FALSE(q.built()) << c.what;
    }
}

class LinkedQueries : public RegisterFixture {};

TEST_F(LinkedQueries, TwoTemplatesQuoteInNameBlankInField)
{
    // The apostrophe would end an SQL string literal early, and the blanks in the field and column
    // names need quoted identifiers.
    const QString a = QStringLiteral("客户'单");
    makeTemplate(a, {field(FieldType::TextBox, QStringLiteral("付款 金额"), {{1, "11"}}),
                     field(FieldType::TextBox, QStringLiteral("客户"))});
    makeTemplate(QStringLiteral("发票"), {field(FieldType::TextBox, QStringLiteral("金额"), {{1, "11"}}),
                                        field(FieldType::TextBox, QStringLiteral("单位"))});
    insertRow(QStringLiteral("票据查询_") + a, {{"付款 金额", 3.0}, {"客户", "甲"}});
    insertRow(QStringLiteral("票据查询_发票"), {{"金额", 7.0}, {"单位", "乙"}});
    LinkedGrid g;
    g.columns = {QStringLiteral("金额"), QStringLiteral("往来 单位")};
    // Fields belong to columns by position: 金额 is filled from 付款 金额 in the first template and from
    // 金额 in the second.
    g.rows = {{a, {QStringLiteral("付款 金额"), QStringLiteral("客户")}},
              {QStringLiteral("发票"), {QStringLiteral("金额"), QStringLiteral("单位")}}};
    const LinkedQuery q = BuildLinkedQuery(g);
    ASSERT_TRUE(q.built()) << q.message.toStdString();
    EXPECT_EQ(q.sql.text.count(QStringLiteral(" UNION ALL ")), 1);
    // The template names travel as bound values, in row order, so the apostrophe arrives unchanged
    // in the first result column.
    EXPECT_EQ(q.sql.params, (QVariantList{a, QStringLiteral("发票")}));
    const db::ResultSet rs = conn->query(q.sql.text, q.sql.params);
    EXPECT_EQ(rs.columns, (QStringList{"票据模板名称", "金额", "往来 单位"}));
    ASSERT_EQ(rs.size(), 2);
    EXPECT_EQ(rs.value(0, 0).toString(), a);
    EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("甲"));
    EXPECT_EQ(rs.value(1, 1).toDouble(), 7.0);
    EXPECT_EQ(kLinkedGroupMark, QStringLiteral("True"));
}

TEST_F(LinkedQueries, PlanRoundTripRenamedFieldNullFieldAndOverwrite)
{
    makeTemplate(QStringLiteral("乙单"), {field(FieldType::TextBox, QStringLiteral("金额")),
                                        field(FieldType::TextBox, QStringLiteral("客户"))});
    makeTemplate(QStringLiteral("甲单"), {field(FieldType::TextBox, QStringLiteral("数额")),
                                        field(FieldType::TextBox, QStringLiteral("单位"))});
    LinkedGrid g;
    g.columns = {QStringLiteral("钱"), QStringLiteral("人")};
    g.rows = {{QStringLiteral("乙单"), {QStringLiteral("金额"), QStringLiteral("客户")}},
              {QStringLiteral("甲单"), {QStringLiteral("数额"), QString()}}};
    saveLinkedPlan(*conn, QStringLiteral("方案一"), g);
    EXPECT_TRUE(linkedPlanExists(*conn, QStringLiteral("方案一")));
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT 控件名称ID FROM 多票联查 WHERE 票据模板名称='甲单' AND 列名='人'")).isNull());

    // Renames a field after the plan was saved. The plan refers to the field by its ID, so loading
    // has to show 应收 in place of 金额.
    conn->exec(QStringLiteral("UPDATE 模板明细表 SET 控件名称='应收' WHERE 票据模板名称='乙单' AND 控件名称='金额'"));
    const LinkedGrid back = loadLinkedPlan(*conn, QStringLiteral("方案一"));
    EXPECT_EQ(back.columns, g.columns);
    ASSERT_EQ(back.rows.size(), 2u); // saved order, not name order
    EXPECT_EQ(back.rows[0].templateName, QStringLiteral("乙单"));
    EXPECT_EQ(back.rows[0].fields, (QStringList{"应收", "客户"}));
    EXPECT_EQ(back.rows[1].fields, (QStringList{"数额", ""}));

    // Overwriting replaces every entry of the plan, in one go.
    LinkedGrid small;
    small.columns = {QStringLiteral("钱")};
    small.rows = {{QStringLiteral("甲单"), {QStringLiteral("数额")}}};
    saveLinkedPlan(*conn, QStringLiteral("方案一"), small);
    // A second plan with the same content shows that the count and the deletion below keep to one
    // plan name.
    saveLinkedPlan(*conn, QStringLiteral("方案二"), small);
    // One row by one column leaves a single entry, where the first save had a grid of two by two.
    EXPECT_EQ(db::toInt(conn->scalar(QStringLiteral("SELECT count(*) FROM 多票联查 WHERE 方案名称='方案一'"))), 1);
    EXPECT_EQ(linkedPlanNames(*conn), (QStringList{"方案一", "方案二"}));
    deleteLinkedPlan(*conn, QStringLiteral("方案二"));
    EXPECT_EQ(linkedPlanNames(*conn), (QStringList{"方案一"}));
}

} // namespace tw::test::registers
