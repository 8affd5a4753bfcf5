/*
 * Checks the operations that add, copy, rename and delete data tables and their columns. Each one
 * gets an OpContext, takes its prompts from a scripted responder and reports an Outcome. A data
 * table lives in two places, the physical table and its rows in the catalogue 资料总表, and template
 * fields and sort keys refer to it as well. The tests therefore compare these places after an
 * operation, and after a refusal or a failure they check that nothing has moved. Answers must be
 * queued before the operation that asks for them.
 */
#include "datatables/catalogue.h"
#include "datatables/sort_order.h"
#include "platform/grid/recordset_model.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;
using tw::ui::Answer;

namespace {

// Each test gets its own copy of the account set, so structure changes cannot leak into the next
// one. The helpers queue the name and then run the real operation, which means the setup uses the
// same code as the tests.
struct OpsFixture : ::testing::Test {
    test::Scratch scratch;
    db::Connection c{scratch.copyAccountSet()};
    ui::ScopedResponder ui;
    QStringList deniedRights;

    OpContext ctx(const QString &table = {}, bool prot = false)
    {
        // The right is looked up in deniedRights at the moment the operation asks, so a test can
        // change the list at any time. With an empty list everything is allowed. The lambda holds
        // this, so the context must not outlive the fixture.
        return OpContext{c, [this](const QString &r) { return deniedRights.contains(r); }, table, prot};
    }
    Outcome addTable(const QString &name)
    {
        ui.script.answerText(name);
        return AddDataTable(ctx());
    }
    void addColumn(const QString &table, const QString &name)
    {
        ui.script.answerText(name);
        // A failed ASSERT leaves just this helper, not the calling test, which then carries on
        // without the column.
        ASSERT_EQ(AddDataColumn(ctx(table)).result, Result::Reload);
    }
    QStringList catalogue(const QString &table)
    {
        QStringList out;
        // Each column becomes name:shown:order:width:protected, so 账号:1:2:100:0 is a visible,
        // unprotected column in second place with width 100.
        for (const ColumnEntry &e : listColumns(c, table))
            out << QStringLiteral("%1:%2:%3:%4:%5").arg(e.name).arg(e.shown).arg(e.order).arg(e.width).arg(e.isProtected);
        return out;
    }
    QStringList physical(const QString &table)
    {
        QStringList out;
        // In the result of table_info, field 1 is the column name and field 5 its place in the
        // primary key. The star marks a key column, which lets the tests see a key that was lost
        // in a copy or rename.
        for (const auto &r : c.query(QStringLiteral("PRAGMA table_info(%1)").arg(db::quoteTrusted(physicalName(table)))).rows)
            out << db::toText(r.at(1)) + (db::toInt(r.at(5)) ? QStringLiteral("*") : QString());
        return out;
    }
};

TEST_F(OpsFixture, SuppliedAccountSetHasTheCatalogueWithItsDefaults)
{
    ASSERT_TRUE(c.hasTable(kCatalogue));
    // Only the two names are given, so the values checked below come from the defaults of the
    // table.
    c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名) VALUES ('T', 'a')"));
    const auto cols = listColumns(c, QStringLiteral("t")); // 表名 without letter case
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_TRUE(cols[0].shown);
    EXPECT_FALSE(cols[0].unique);
    EXPECT_FALSE(cols[0].isProtected);
    EXPECT_EQ(cols[0].width, 100);
    // The return value tells whether the catalogue had to be created: false while it exists, true
    // after the drop.
    EXPECT_FALSE(ensureCatalogue(c));
    c.dropTable(kCatalogue);
    EXPECT_TRUE(ensureCatalogue(c));
    EXPECT_TRUE(listTables(c).empty());
}

TEST_F(OpsFixture, AddTableThenColumnsAndNamesWithQuotesAndBrackets)
{
    // The name holds a double quote, a closing bracket and an apostrophe, so a statement that puts
    // it in without proper quoting breaks.
    const QString odd = QStringLiteral("客\"户]'表");
    EXPECT_EQ(addTable(QStringLiteral("后")).result, Result::TableAdded);
    const Outcome o = addTable(odd);
    EXPECT_EQ(o.result, Result::TableAdded);
    EXPECT_EQ(o.table, odd);
    addColumn(odd, QStringLiteral("名\"称]"));
    addColumn(odd, QStringLiteral("账号"));
    // ID is entered in the catalogue too, hidden and with order 0. The columns added later count
    // up from 1.
    EXPECT_EQ(catalogue(odd), (QStringList{"ID:0:0:100:0", "名\"称]:1:1:100:0", "账号:1:2:100:0"}));
    EXPECT_EQ(physical(odd), (QStringList{"ID*", "名\"称]", "账号"}));
    // Tabs follow creation order, not name order.
    const auto tables = listTables(c);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].name, QStringLiteral("后"));
    EXPECT_EQ(tables[1].name, odd);
}

TEST_F(OpsFixture, RefusalsAsked)
{
    addTable(QStringLiteral("客户"));
    addColumn(QStringLiteral("客户"), QStringLiteral("名称"));
    addTable(QStringLiteral("abc"));
    // A refusal together with the message it must show. The action is a function because it has to
    // run after the script is cleared and the snapshot is taken.
    struct Case {
        const char *what;
        std::function<Outcome()> run;
        QString message;
    };
    // A name that is taken counts as taken in any letter case. The table message repeats the typed
    // ABC, whereas the column message for id names the column as ID. The protected cases queue no
    // answer, since the refusal comes before a name or a confirmation is asked for.
    const std::vector<Case> cases{
        {"same table name other case", [&] { return addTable(QStringLiteral("客户")); }, tableExistsMessage("客户")},
        {"copy onto a taken name", [&] { ui.script.answerText(QStringLiteral("客户")); return CopyDataTable(ctx("客户")); },
         tableExistsMessage("客户")},
        {"rename case only", [&] { ui.script.answerText(QStringLiteral("ABC")); return RenameDataTable(ctx("abc")); },
         tableExistsMessage("ABC")},
        {"rename protected", [&] { return RenameDataTable(ctx("客户", true)); }, tableProtectedMessage("客户", false)},
        {"delete protected", [&] { return DeleteDataTable(ctx("客户", true)); }, tableProtectedMessage("客户", true)},
        {"column id any case", [&] { ui.script.answerText(QStringLiteral("id")); return AddDataColumn(ctx("客户")); },
         columnExistsMessage("ID")},
        {"column without table", [&] { return AddDataColumn(ctx()); }, kMsgNoTable},
        {"row without columns", [&] { tw::grid::RecordSetModel m; return AddDataRow(ctx("客户"), m); }, kMsgNoColumn},
        {"name the database refuses", [&] { ui.script.answerText(QStringLiteral("a\tb")); return AddDataColumn(ctx("客户")); },
         db::nameProblem(QStringLiteral("a\tb"))},
    };
    for (const Case &k : cases) {
        ui.script.clear();
        // Table, column and protection of every catalogue row go into one text. Comparing it
        // before and after shows a changed flag as well as an added or missing row.
        const auto before = c.scalar("SELECT group_concat(表名||'.'||列名||'.'||保护) FROM 资料总表");
        const Outcome o = k.run();
        EXPECT_EQ(o.result, Result::Nothing) << k.what;
        EXPECT_EQ(ui.script.lastText(), k.message) << k.what;
        EXPECT_EQ(c.scalar("SELECT group_concat(表名||'.'||列名||'.'||保护) FROM 资料总表"), before) << k.what;
    }
}

TEST_F(OpsFixture, RightsAreTestedFirst)
{
    // Copying is among the calls below although the list has no entry for it by name. It must be
    // refused under these denials as well.
    deniedRights = QStringList{"新增表", "新增列", "删除行"};
    EXPECT_EQ(AddDataTable(ctx()).result, Result::Nothing);
    EXPECT_EQ(CopyDataTable(ctx("x")).result, Result::Nothing);
    EXPECT_EQ(AddDataColumn(ctx("x")).result, Result::Nothing);
    EXPECT_TRUE(ui.script.calls().empty()); // no prompt after a missing right
}

TEST_F(OpsFixture, RenameTableCarriesRowsKeyAndTemplateLinks)
{
    addTable(QStringLiteral("客户"));
    addColumn(QStringLiteral("客户"), QStringLiteral("名称"));
    c.exec(QStringLiteral("INSERT INTO 资料表_客户 (名称) VALUES ('甲'), ('乙')"));
    // One template field is linked to the table and column so that the test can see whether the
    // link follows the new name.
    c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联表名='客户', 关联列名='名称' WHERE rowid=(SELECT MIN(rowid) FROM 模板明细表)"));
    ui.script.answerText(QStringLiteral("单位"));
    const Outcome o = RenameDataTable(ctx("客户"));
    EXPECT_EQ(o.result, Result::TableRenamed);
    EXPECT_EQ(o.table, QStringLiteral("单位"));
    EXPECT_FALSE(c.hasTable(QStringLiteral("资料表_客户")));
    EXPECT_EQ(physical(QStringLiteral("单位")), (QStringList{"ID*", "名称"}));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 资料表_单位").toInt(), 2);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 模板明细表 WHERE 关联表名='单位'").toInt(), 1);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 资料总表 WHERE 表名='客户'").toInt(), 0);
    // Exactly the same name does nothing, silently.
    ui.script.clear();
    ui.script.answerText(QStringLiteral("单位"));
    EXPECT_EQ(RenameDataTable(ctx("单位")).result, Result::Nothing);
    // The single call is the prompt for the name. A second one would mean that an unchanged name
    // brought up a message.
    EXPECT_EQ(ui.script.calls().size(), 1u);
}

TEST_F(OpsFixture, CopyWithAndWithoutRowsKeepsTheKey)
{
    addTable(QStringLiteral("客户"));
    addColumn(QStringLiteral("客户"), QStringLiteral("名称"));
    c.exec(QStringLiteral("UPDATE 资料总表 SET 保护=1 WHERE 表名='客户'"));
    c.exec(QStringLiteral("INSERT INTO 资料表_客户 (名称) VALUES ('甲')"));
    // The copy asks for the name first and then whether to take the rows along, so the answers are
    // queued in that order. Yes gives one row in the copy and No gives none.
    for (const auto &[name, answer, rows] : {std::tuple{"有数据", Answer::Yes, 1}, std::tuple{"无数据", Answer::No, 0}}) {
        ui.script.clear();
        ui.script.answerText(QString::fromUtf8(name)).answer(answer);
        // The source is passed as protected. Protection stops a rename or a delete but not a copy,
        // and the copy inherits the flag, as the comparison of the two catalogues shows.
        const Outcome o = CopyDataTable(ctx("客户", true));
        EXPECT_EQ(o.result, Result::TableAdded);
        EXPECT_EQ(ui.script.lastText(), kMsgCopied);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteTrusted(physicalName(name)))).toInt(), rows);
        EXPECT_EQ(physical(name), (QStringList{"ID*", "名称"}));
        EXPECT_EQ(catalogue(name), catalogue("客户"));
    }
    EXPECT_EQ(listTables(c).back().name, QStringLiteral("无数据"));
}

TEST_F(OpsFixture, DeleteTableAsksAndRemovesBoth)
{
    addTable(QStringLiteral("客户"));
    ui.script.answer(Answer::Cancel);
    EXPECT_EQ(DeleteDataTable(ctx("客户")).result, Result::Nothing);
    EXPECT_EQ(ui.script.lastText(), QStringLiteral("确定删除表\"客户\"及所含数据吗？"));
    // Only the confirmed call may remove anything. It must take both the physical table and its
    // catalogue rows, or the table would still be listed.
    ui.script.answer(Answer::OK);
    EXPECT_EQ(DeleteDataTable(ctx("客户")).result, Result::TableRemoved);
    EXPECT_FALSE(c.hasTable(QStringLiteral("资料表_客户")));
    EXPECT_TRUE(listTables(c).empty());
}

TEST_F(OpsFixture, ColumnRenameKeepsValuesIdAndOnlyThisTablesLinks)
{
    addTable(QStringLiteral("客户"));
    addColumn(QStringLiteral("客户"), QStringLiteral("名称"));
    addColumn(QStringLiteral("客户"), QStringLiteral("地址"));
    c.exec(QStringLiteral("INSERT INTO 资料表_客户 (名称, 地址) VALUES ('甲', 'x')"));
    c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联表名='客户', 关联列名='名称' WHERE rowid IN (SELECT rowid FROM 模板明细表 LIMIT 1)"));
    // A second template field points to a column of the same name in another table. It must keep
    // the old name, so the update has to match table and column together.
    c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联表名='别的', 关联列名='名称' WHERE rowid IN (SELECT rowid FROM 模板明细表 LIMIT 1 OFFSET 1)"));
    // Sort keys refer to a column by its catalogue ID. A rename that deleted and inserted the row
    // would give it a new ID and cut those keys off.
    const qint64 id = c.scalar("SELECT ID FROM 资料总表 WHERE 列名='名称'").toLongLong();
    const QStringList cols{"ID", "名称", "地址"};
    ui.script.answerText(QStringLiteral("名稱"));
    // The selected columns are given as positions in the name list, so {1} means 名称. The list has
    // to match the current columns, which is why later calls pass the new names.
    EXPECT_EQ(RenameDataColumn(ctx("客户"), cols, {1}).result, Result::Reload);
    EXPECT_EQ(c.scalar("SELECT 名稱 FROM 资料表_客户").toString(), QStringLiteral("甲"));
    EXPECT_EQ(c.scalar("SELECT ID FROM 资料总表 WHERE 列名='名稱'").toLongLong(), id);
    EXPECT_EQ(c.scalar("SELECT group_concat(关联表名||关联列名) FROM 模板明细表 WHERE 关联列名 IN ('名称','名稱')").toString(),
              QStringLiteral("客户名稱,别的名称"));
    // Case only, a taken name, protection.
    const QStringList now{"ID", "名稱", "地址"};
    ui.script.clear();
    ui.script.answerText(QStringLiteral("地址X")).answerText(QStringLiteral("地址"));
    EXPECT_EQ(RenameDataColumn(ctx("客户"), now, {1}).result, Result::Reload); // 名稱 -> 地址X
    ui.script.clear();
    ui.script.answerText(QStringLiteral("地址x"));
    // 地址x differs from the present 地址X in case alone. That counts as a name already taken, and the
    // column keeps its spelling.
    EXPECT_EQ(RenameDataColumn(ctx("客户"), QStringList{"ID", "地址X", "地址"}, {1}).result, Result::Nothing);
    EXPECT_TRUE(c.hasColumn(QStringLiteral("资料表_客户"), QStringLiteral("地址X")));
    c.exec(QStringLiteral("UPDATE 资料总表 SET 保护=1 WHERE 列名='地址'"));
    ui.script.clear();
    const Outcome o = RenameDataColumn(ctx("客户"), QStringList{"ID", "地址X", "地址"}, {2});
    // The position of the protected column comes back in unmark, so the caller learns which of the
    // selected columns was refused.
    EXPECT_EQ(o.unmark, QList<int>{2});
    EXPECT_EQ(ui.script.lastText(), columnProtectedMessage("地址", false));
}

TEST_F(OpsFixture, DeleteColumnsStopsAtAProtectedOne)
{
    addTable(QStringLiteral("客户"));
    for (const char *n : {"甲", "乙", "丙"})
        addColumn(QStringLiteral("客户"), QString::fromUtf8(n));
    c.exec(QStringLiteral("UPDATE 资料总表 SET 保护=1 WHERE 列名='乙'"));
    ui.script.clear();
    // Columns are handled in the given order. 甲 is deleted, 乙 is protected and ends the run, so 丙
    // stays although it was selected too. The result is still Reload because one column has gone.
    const Outcome o = DeleteDataColumn(ctx("客户"), QStringList{"ID", "甲", "乙", "丙"}, {1, 2, 3});
    EXPECT_EQ(o.result, Result::Reload);
    EXPECT_EQ(o.unmark, QList<int>{2});
    EXPECT_EQ(ui.script.texts(), QStringList{columnProtectedMessage("乙", true)});
    EXPECT_EQ(physical(QStringLiteral("客户")), (QStringList{"ID*", "乙", "丙"}));
    EXPECT_EQ(catalogue(QStringLiteral("客户")).size(), 3);
}

TEST_F(OpsFixture, AFailedStatementChangesNothing)
{
    // The last statement (the template links) fails: the catalogue row and
    // the physical column renamed before it must be as they were.
    addTable(QStringLiteral("客户"));
    addColumn(QStringLiteral("客户"), QStringLiteral("名称"));
    c.exec(QStringLiteral("UPDATE 模板明细表 SET 关联表名='客户', 关联列名='名称' WHERE rowid IN (SELECT rowid FROM 模板明细表 LIMIT 1)"));
    // The trigger must come after the link has been set, since it would abort that update as well.
    // ABORT undoes just the failing statement, so the earlier ones are restored only if the
    // operation runs them as a unit and rolls it back.
    c.exec(QStringLiteral("CREATE TRIGGER 拦截 BEFORE UPDATE ON 模板明细表 BEGIN SELECT RAISE(ABORT, '拦截'); END"));
    ui.script.clear();
    ui.script.answerText(QStringLiteral("新名"));
    EXPECT_EQ(RenameDataColumn(ctx("客户"), QStringList{"ID", "名称"}, {1}).result, Result::Nothing);
    ASSERT_EQ(ui.script.calls().back().icon, ui::Icon::Critical);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM 资料总表 WHERE 列名='名称'").toInt(), 1);
    EXPECT_TRUE(c.hasColumn(QStringLiteral("资料表_客户"), QStringLiteral("名称")));
}

TEST_F(OpsFixture, SortClauseFromStoredKeysSkipsGoneColumns)
{
    EXPECT_EQ(BuildSortClause(c, {kDataTableKind, QStringLiteral("无")}), QStringLiteral(" ORDER BY ID ASC"));
    addTable(QStringLiteral("客户"));
    for (const char *n : {"甲", "乙]", "丙"})
        addColumn(QStringLiteral("客户"), QString::fromUtf8(n));
    auto idOf = [&](const char *n) { return c.scalar("SELECT ID FROM 资料总表 WHERE 列名=?", {QString::fromUtf8(n)}); };
    // The keys are inserted as 丙, a column ID that does not exist, and 乙]. The clause must follow
    // this order rather than the column order, and skip the middle key without losing the one
    // after it.
    c.exec("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('客户', ?, 'DESC')", {idOf("丙")});
    c.exec("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('客户', 99999, 'ASC')"); // a deleted column
    c.exec("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('客户', ?, 'ASC')", {idOf("乙]")});
    EXPECT_EQ(BuildSortClause(c, {kDataTableKind, QStringLiteral("客户")}), QStringLiteral(" ORDER BY \"丙\" COLLATE PINYIN DESC, \"乙]\" COLLATE PINYIN ASC"));
}

} // namespace
