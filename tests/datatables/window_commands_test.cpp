/*
 * Drives the data-table window through its commands, model, view and dialogs without a user. Each
 * test makes tables in a scratch account set, loads a window and runs commands by number, while
 * message boxes and grid dialogs are answered from scripts. Edits stay pending in the window until
 * they are saved by command or by a Yes to the question on leaving, so the tests compare what the
 * view shows with what the database holds. Pick mode is covered both by setting the window up
 * directly and by going through the session's registry.
 */
#include "core/session.h"
#include "core/windows.h"
#include "datatables/datatables_window.h"
#include "core/rights.h"
#include "datatables/registration.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "datatable_fixture.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;
using tw::ui::Answer;

namespace {

// The order of the members matters: the path comes from scratch, and the connection opens that
// path. The session built in the constructor uses the same file, so the tests can change and read
// it beside the window.
struct WindowFixture : ::testing::Test {
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    ui::ScopedResponder ui;
    std::vector<core::OpenRequest> dialogs;        // calls seen
    std::map<QString, std::map<QString, QString>> dialogAnswers; // by window name: accepted with these members
    core::Session session;

    // The session of the window: the account set, its administrator, and the
    // grid dialogs answered from dialogAnswers.
    WindowFixture()
    {
        session.setDataSource(path);
        session.setConStr(db::buildConStr(path));
        session.setUser(QStringLiteral("系统管理员"));
        namespace w = core::windows;
        for (const QString &name : {w::kReplaceDialogName, w::kSortDialogName, w::kFilterDialogName, w::kColumnPropsName})
            session.windows().add(name, [this](const core::OpenRequest &request) {
                dialogs.push_back(request);
                core::OpenResult r{true, false, {}};
                if (auto it = dialogAnswers.find(request.name); it != dialogAnswers.end()) {
                    r.accepted = true;
                    r.members = it->second;
                }
                return r;
            });
    }
    core::Session &host() { return session; }
    // The administrator holds every data-table right but these.
    void deny(const QStringList &rights)
    {
        // The rights are columns of the login table. The first four characters, 资料表_, are cut off
        // before the comparison. Rights that are not listed are set back to 1, so deny({}) grants
        // everything again.
        for (const QString &key : core::rightKeys())
            if (key.startsWith(QStringLiteral("资料表_")))
                c.exec(QStringLiteral("UPDATE 系统登录表 SET %1=? WHERE 用户名称='系统管理员'").arg(db::quoteIdent(key)),
                       {rights.contains(key.mid(4)) ? 0 : 1});
    }
    void makeTable(const QString &name, const QStringList &cols, const QList<QVariantList> &rows, bool prot = false)
    {
        test::makeDataTable(c, name, cols, rows, prot);
    }
    QStringList shown(DataTablesWindow &w, int col)
    {
        // Rows are read in view order: recordAt maps a view row to its record, so sorting and
        // filtering show in the result. The column number counts from ID as 0.
        QStringList out;
        for (int v = 0; v < w.proxy()->rowCount(); ++v)
            out << w.model()->text(w.proxy()->recordAt(v), col);
        return out;
    }
    QStringList stored(const QString &table, const QString &col)
    {
        QStringList out;
        // This reads the database past the window, so pending edits do not appear. NULL is written
        // out as a word because some tests have to tell it from an empty text.
        for (const auto &r : c.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(db::quoteTrusted(col), db::quoteTrusted(physicalName(table)))).rows)
            out << (r.at(0).isNull() ? QStringLiteral("<null>") : r.at(0).toString());
        return out;
    }
    void selectRows(DataTablesWindow &w, std::initializer_list<int> rows)
    {
        // The row numbers are view rows. The old selection is cleared first, and each row is added
        // on its own, so the selection may have gaps.
        w.view()->clearSelection();
        for (int r : rows)
            w.view()->selectionModel()->select(w.proxy()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(WindowFixture, TabsSelTabStoredOrderAndHiddenColumns)
{
    makeTable(QStringLiteral("乙"), {"名"}, {});
    makeTable(QStringLiteral("甲"), {"名称", "代码", "备注"}, {{"b", "2", "x"}, {"a", "2", "y"}, {"c", "1", "z"}}, true);
    c.exec(QStringLiteral("UPDATE 资料总表 SET 显示=0, 列宽=300 WHERE 列名='备注'"));
    c.exec(QStringLiteral("UPDATE 资料总表 SET 列宽=80 WHERE 列名='名称'"));
    // The stored keys are 代码 ascending, a column that does not exist, and 名称 descending. Row c
    // comes first with code 1, and b stands before a because both have code 2. The unknown key
    // must be skipped without ending the list.
    c.exec(QStringLiteral("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('甲', (SELECT ID FROM 资料总表 WHERE 列名='代码'), 'ASC')"));
    c.exec(QStringLiteral("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('甲', 99999, 'DESC')"));
    c.exec(QStringLiteral("INSERT INTO 资料排序 (表名, 列名ID, 排序) VALUES ('甲', (SELECT ID FROM 资料总表 WHERE 列名='名称'), 'DESC')"));

    DataTablesWindow w(host());
    w.SelTab = QStringLiteral("甲");
    w.load();
    EXPECT_EQ(w.tabCaptions(), (QStringList{"乙", "甲"}));
    EXPECT_EQ(w.currentTable(), QStringLiteral("甲"));
    EXPECT_FALSE(w.tabProtected(0));
    EXPECT_TRUE(w.tabProtected(1));
    EXPECT_EQ(shown(w, 1), (QStringList{"c", "b", "a"}));
    const int id = w.recordSet().columnIndex("ID"), memo = w.recordSet().columnIndex("备注");
    // ID is hidden on its own account, 备注 because its catalogue row says so.
    EXPECT_TRUE(w.view()->isColumnHidden(id));
    EXPECT_TRUE(w.view()->isColumnHidden(memo));
    EXPECT_EQ(w.view()->columnWidth(w.recordSet().columnIndex("名称")), 80);

    DataTablesWindow other(host());
    // A table name that has no tab falls back to the first tab instead of leaving the window
    // empty.
    other.SelTab = QStringLiteral("没有");
    other.load();
    EXPECT_EQ(other.currentTable(), QStringLiteral("乙"));
}

TEST_F(WindowFixture, DuplicateCheckNamesTheFirstOtherRow)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {{"a"}, {"b"}, {"a"}, {""}});
    c.exec(QStringLiteral("UPDATE 资料总表 SET 无重复=1 WHERE 列名='名称'"));
    DataTablesWindow w(host());
    w.load();
    // Column 1 is 名称, after ID. The new value clashes with the first and the third row, and the
    // message names the first, counted from 1. The two rows that already held the same text raised
    // nothing on loading; the check belongs to the edit.
    EXPECT_FALSE(w.model()->setData(w.model()->index(1, 1), QStringLiteral("a")));
    EXPECT_EQ(ui.script.texts(), QStringList{QStringLiteral("列【名称】已设置了无重复,【a】内容已在第1行存在！")});
    // Refused: the cell keeps its value and nothing is pending.
    EXPECT_EQ(w.model()->text(1, 1), QStringLiteral("b"));
    EXPECT_FALSE(w.tableChanged());
    ui.script.clear();
    w.model()->setData(w.model()->index(0, 1), QString()); // empty never clashes
    EXPECT_TRUE(ui.script.texts().isEmpty());
    EXPECT_TRUE(w.tableChanged());
}

TEST_F(WindowFixture, PickReturnsTheWholeIdAndRefusesOtherTabs)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {});
    makeTable(QStringLiteral("乙"), {"名称"}, {});
    c.exec(QStringLiteral("INSERT INTO 资料表_乙 (ID, 名称) VALUES (40000, 'x')"));
    DataTablesWindow w(host());
    w.SelTab = QStringLiteral("乙");
    // The value -1 puts the window into pick mode. It is set before load(), which the window needs
    // in order to come up with the right commands.
    w.RowNoEdit = -1;
    w.load();
    // The enabled state is compared with the flag in each command row, so a new command is covered
    // here without a change to the test.
    for (const core::Command &cmd : w.commands().rows())
        EXPECT_EQ(w.action(cmd.id)->isEnabled(), !(cmd.unavailableIn & kPickMode)) << cmd.caption.toStdString();
    EXPECT_FALSE(w.toolbarAction(124)->isEnabled());
    EXPECT_TRUE(w.toolbarAction(114)->isEnabled());
    w.selectTabByUser(0);
    EXPECT_EQ(ui.script.lastText(), kMsgPickOtherTable);
    EXPECT_EQ(w.currentTable(), QStringLiteral("乙"));
    // Calling the command directly goes round the disabled button. The window has to refuse it
    // there as well, so the row count stays at 1.
    w.runCommand(110); // 新增行 is not available in pick mode
    EXPECT_EQ(w.proxy()->rowCount(), 1);
    // Activating a row is what makes the pick. The result is the ID of the record, not its row
    // number, and 40000 would not survive in a signed 16-bit number.
    w.activateRow(0);
    EXPECT_EQ(w.ResultDlg, 40000);
}

// The bars as the command rows place them: the three menus in row order
// with their group lines, the toolbar by slot. In pick mode only the
// printing, the view and 退出 stay enabled; 粘贴行 waits on the toolbar
// for copied rows.
TEST_F(WindowFixture, BarsAreBuiltFromTheCommandRows)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {});
    // Turns a bar into one line of text: a separator becomes a bar sign, a disabled action gets a
    // minus in front, and invisible ones are left out. One comparison thus covers order, grouping
    // and state.
    auto shown = [](const QWidget *bar) {
        QStringList out;
        for (QAction *a : bar->actions())
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("|")
                                         : (a->isEnabled() ? QString() : QStringLiteral("-")) + a->text());
        return out.join(QLatin1Char(' '));
    };
    // Both cases list the same entries in the same places and differ in the minus signs alone,
    // since pick mode disables commands but does not remove them.
    struct Case {
        bool pick;
        const char *file, *edit, *operate, *toolbar;
    } cases[] = {
        {false, "打印 预览 | 页面设置 | 导入 导出 | 退出",
         "保存 取消 | 查找 替换 | 排序 过滤 | 列属性 行高 | 数据优化 保护",
         "新增表 修改表 复制表 删除表 | 新增列 修改列 删除列 | 新增行 删除行 复制行 粘贴行",
         "保存 取消 | 替换 | 新增表 修改表 删除表 | 新增列 修改列 删除列 | 新增行 删除行 | 复制行 -粘贴行 | 导入 导出 "
         "| 排序 过滤 列属性"},
        {true, "打印 预览 | 页面设置 | -导入 -导出 | 退出",
         "-保存 -取消 | -查找 -替换 | 排序 过滤 | 列属性 行高 | -数据优化 -保护",
         "-新增表 -修改表 -复制表 -删除表 | -新增列 -修改列 -删除列 | -新增行 -删除行 -复制行 -粘贴行",
         "-保存 -取消 | -替换 | -新增表 -修改表 -删除表 | -新增列 -修改列 -删除列 | -新增行 -删除行 | -复制行 -粘贴行 "
         "| -导入 -导出 | 排序 过滤 列属性"},
    };
    for (const Case &c : cases) {
        DataTablesWindow w(host());
        w.RowNoEdit = c.pick ? -1 : 0;
        w.load();
        w.load(); // loaded again: the bars are built afresh, not doubled
        auto *menuBar = w.findChild<QMenuBar *>();
        ASSERT_TRUE(menuBar);
        QStringList titles, menus;
        for (QAction *m : menuBar->actions()) {
            titles << m->text();
            menus << shown(m->menu());
        }
        EXPECT_EQ(titles, (QStringList{"文件(&F)", "编辑(&E)", "操作(&O)"}));
        EXPECT_EQ(menus, (QStringList{QString::fromUtf8(c.file), QString::fromUtf8(c.edit), QString::fromUtf8(c.operate)}))
            << c.pick;
        EXPECT_EQ(shown(w.findChild<QToolBar *>()), QString::fromUtf8(c.toolbar)) << c.pick;
    }
}

// The pick as another window asks for it: through the registry, the ID
// travelling back as text in ResultDlg. An ID beyond 16 bits (signed and
// unsigned) shows a narrowing anywhere on the way.
TEST_F(WindowFixture, PickThroughTheRegistryPassesTheWholeIdBack)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {});
    c.exec(QStringLiteral("INSERT INTO 资料表_甲 (ID, 名称) VALUES (70001, 'x')"));
    // A session of its own is used here, because the fixture's session holds replacement dialogs
    // and no registered data-table window.
    core::Session session;
    session.setDataSource(path);
    session.setConStr(db::buildConStr(path));
    session.setUser(QStringLiteral("系统管理员"));
    registerDataTablesWindow(session);

    struct Case {
        const char *what;
        bool pick;
        std::optional<qint64> result;
    } cases[] = {{"row picked", true, 70001}, {"closed without a pick", false, std::nullopt}};
    for (const Case &k : cases) {
        QString shownTable;
        QObject scope; // the answer is dropped when the case ends before it runs
        // The pick does not return until its window closes, so the answer has to be queued first.
        // The timer fires once the event loop of the modal window is running.
        QTimer::singleShot(0, &scope, [&] {
            auto *w = qobject_cast<DataTablesWindow *>(QApplication::activeModalWidget());
            if (!w)
                return;
            // The table is noted before the window is closed, to prove that it opened on the one
            // asked for. If no window appeared, the text stays empty and the check below fails.
            shownTable = w->currentTable();
            if (k.pick)
                w->activateRow(0);
            else
                w->tryClose();
        });
        EXPECT_EQ(core::windows::pickDataTableRow(session, QStringLiteral("甲")), k.result) << k.what;
        EXPECT_EQ(shownTable, QStringLiteral("甲")) << k.what;
    }
}

TEST_F(WindowFixture, PendingEditsAreAskedForOnTabSwitchAndClose)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {{"a"}});
    makeTable(QStringLiteral("乙"), {"名称"}, {});
    // In the first loop switched means that the other tab was reached, in the second that the
    // window closed. Cancel stays and stores nothing, No goes on and drops the edit, Yes stores it
    // and goes on.
    struct Case {
        Answer answer;
        bool switched;
        QString stored;
    };
    for (const Case &k : {Case{Answer::Cancel, false, "a"}, Case{Answer::No, true, "a"}, Case{Answer::Yes, true, "z"}}) {
        // The Yes case leaves z in the table, so each round first puts the starting value back.
        c.exec(QStringLiteral("UPDATE 资料表_甲 SET 名称='a'"));
        DataTablesWindow w(host());
        w.load();
        w.model()->setData(w.model()->index(0, 1), QStringLiteral("z"));
        ui.script.clear();
        ui.script.answer(k.answer);
        w.selectTabByUser(1);
        EXPECT_EQ(ui.script.texts(), QStringList{kAskSaveChanges});
        EXPECT_EQ(w.currentTable() == QStringLiteral("乙"), k.switched);
        EXPECT_EQ(stored("甲", "名称"), QStringList{k.stored});
    }
    for (const Case &k : {Case{Answer::Cancel, false, "a"}, Case{Answer::No, true, "a"}, Case{Answer::Yes, true, "z"}}) {
        c.exec(QStringLiteral("UPDATE 资料表_甲 SET 名称='a'"));
        DataTablesWindow w(host());
        w.load();
        w.model()->setData(w.model()->index(0, 1), QStringLiteral("z"));
        ui.script.clear();
        ui.script.answer(k.answer);
        EXPECT_EQ(w.tryClose(), k.switched);
        EXPECT_EQ(stored("甲", "名称"), QStringList{k.stored});
    }
    DataTablesWindow quiet(host());
    quiet.load();
    ui.script.clear();
    // Without an edit the window closes at once. No question may appear, which is why the calls
    // are counted and not just the texts.
    EXPECT_TRUE(quiet.tryClose());
    EXPECT_TRUE(ui.script.calls().empty());
}

// Two windows on one data table change the same cell: the later save is
// refused as a conflict (the earlier edit is not lost) and its own edit
// stays on screen to be looked at.
TEST_F(WindowFixture, TwoWindowsSavingOneCellLoseNoEdit)
{
    makeTable(QStringLiteral("甲"), {"名称", "电话"}, {{"a", "1"}});
    DataTablesWindow first(host()), second(host());
    first.load();
    second.load();
    first.model()->setData(first.model()->index(0, 1), QStringLiteral("第一个窗口"));
    second.model()->setData(second.model()->index(0, 1), QStringLiteral("第二个窗口"));
    second.model()->setData(second.model()->index(0, 2), QStringLiteral("2"));
    // The second window saves first. From here on, the row differs from what the first window
    // loaded, although that window has not been told.
    ui.script.answer(Answer::Yes);
    EXPECT_TRUE(second.tryClose());
    ui.script.clear();
    ui.script.answer(Answer::Yes);
    // Yes leads to the save, the save meets the changed row, and so the window must stay open. The
    // texts show the order: first the question, then the conflict.
    EXPECT_FALSE(first.tryClose());
    EXPECT_EQ(ui.script.texts(), (QStringList{kAskSaveChanges, db::kRowChangedMessage}));
    EXPECT_EQ(stored(QStringLiteral("甲"), QStringLiteral("名称")), QStringList{QStringLiteral("第二个窗口")});
    EXPECT_EQ(stored(QStringLiteral("甲"), QStringLiteral("电话")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(shown(first, 1), QStringList{QStringLiteral("第一个窗口")});
    // Giving the edit up is the way out of the conflict, and the window then closes.
    ui.script.answer(Answer::No);
    EXPECT_TRUE(first.tryClose());
}

TEST_F(WindowFixture, PasteRowsPastTheEndAndOverTheCopiedRange)
{
    makeTable(QStringLiteral("甲"), {"名称", "隐"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    c.exec(QStringLiteral("UPDATE 资料总表 SET 显示=0 WHERE 列名='隐'"));
    DataTablesWindow w(host());
    w.load();
    EXPECT_FALSE(w.toolbarAction(kPasteRowsId)->isEnabled());
    w.runCommand(kPasteRowsId); // nothing copied yet: nothing happens
    EXPECT_FALSE(w.tableChanged());
    selectRows(w, {0, 1});
    w.runCommand(117);
    EXPECT_TRUE(w.toolbarAction(kPasteRowsId)->isEnabled());
    // Rows 0 and 1 hold a and b and are pasted at row 1. Both texts must be read before the first
    // write; otherwise row 1 would turn into a and be copied on to row 2, giving a, a, a instead
    // of a, a, b.
    selectRows(w, {1}); // over the copied range: the old texts are pasted
    w.runCommand(kPasteRowsId);
    EXPECT_EQ(shown(w, 1), (QStringList{"a", "a", "b"}));
    // The texts are read from the copied rows at the time of pasting, not kept from the copy
    // command. Rows 0 and 1 now both hold a, so row 2 and the appended row 3 become a as well.
    selectRows(w, {2}); // past the end: one row appended
    w.runCommand(kPasteRowsId);
    EXPECT_EQ(shown(w, 1), (QStringList{"a", "a", "a", "a"}));
    EXPECT_EQ(shown(w, 2), (QStringList{"1", "1", "1", "1"})); // hidden columns too
    EXPECT_TRUE(w.tableChanged());
    ui.script.clear();
    w.runCommand(101);
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgSaved});
    EXPECT_EQ(stored("甲", "名称"), (QStringList{"a", "a", "a", "a"}));
}

TEST_F(WindowFixture, DeleteRowsRemovesEveryRowOfEachBlock)
{
    makeTable(QStringLiteral("甲"), {"名称"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    DataTablesWindow w(host());
    w.load();
    // The selection has two blocks, rows 0 to 1 and row 3. Deleting moves the rows below up, so
    // the remaining c and e show that the later block was not hit at a shifted place.
    selectRows(w, {0, 1, 3});
    w.runCommand(111);
    EXPECT_EQ(shown(w, 1), (QStringList{"c", "e"}));
    w.runCommand(101);
    EXPECT_EQ(stored("甲", "名称"), (QStringList{"c", "e"}));
}

TEST_F(WindowFixture, OptimizeKeepsTheFirstOfEachGroupAndDropsEmptyRows)
{
    // The seven rows leave four. The second a, 1 is a duplicate. NULL with 2 and an empty text
    // with 2 count as different and both stay, whereas for dropping blank rows NULL and empty text
    // are alike. The row with b stays because one filled cell is enough.
    makeTable(QStringLiteral("甲"), {"名称", "代码"},
              {{"a", "1"}, {"a", "1"}, {QVariant(), "2"}, {"", "2"}, {QVariant(), QVariant()}, {"", ""}, {"b", QVariant()}});
    DataTablesWindow w(host());
    w.load();
    ui.script.answer(Answer::No);
    w.runCommand(123);
    EXPECT_EQ(stored("甲", "名称").size(), 7);
    // With an edit pending the command just tells the user to save first and does not get as far
    // as its question. Cancelling the edit afterwards clears the way for the real run.
    w.model()->setData(w.model()->index(0, 1), QStringLiteral("q"));
    ui.script.clear();
    w.runCommand(123);
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgSaveFirst});
    w.runCommand(102); // 取消
    ui.script.clear();
    ui.script.answer(Answer::Yes);
    w.runCommand(123);
    EXPECT_EQ(ui.script.texts(), (QStringList{kAskOptimize, kMsgOptimized}));
    EXPECT_EQ(stored("甲", "名称"), (QStringList{"a", "<null>", "", "b"}));
    // The window must show the reduced table at once, so the command has to load it again after
    // changing the database.
    EXPECT_EQ(w.proxy()->rowCount(), 4);
}

TEST_F(WindowFixture, FindMarksRedAndReplaceCountsAsAnEdit)
{
    makeTable(QStringLiteral("甲"), {"名称", "隐"}, {{"abc", "ab"}, {"AB", "x"}, {"ab", ""}});
    c.exec(QStringLiteral("UPDATE 资料总表 SET 显示=0 WHERE 列名='隐'"));
    DataTablesWindow w(host());
    w.load();
    // Lists the marked cells as view row, column. It goes through the hidden columns too, so a
    // mark set where the user cannot see it would be found.
    auto red = [&] {
        QStringList out;
        for (int v = 0; v < w.proxy()->rowCount(); ++v)
            for (int col = 0; col < w.recordSet().columnCount(); ++col)
                if (w.model()->isRed(w.proxy()->recordAt(v), col))
                    out << QStringLiteral("%1,%2").arg(v).arg(col);
        return out;
    };
    dialogAnswers["Frm公共_替换"] = {{"FindTxt", "ab"}, {"MatchStr", "0"}};
    w.runCommand(103);
    EXPECT_EQ(red(), (QStringList{"0,1", "2,1"})); // case counts; hidden column never searched
    EXPECT_FALSE(w.tableChanged());                // finding changes nothing
    dialogAnswers["Frm公共_替换"] = {{"FindTxt", "ab"}, {"MatchStr", "0"}, {"ReplaceTxt", "X"}};
    w.runCommand(124);
    EXPECT_EQ(shown(w, 1), (QStringList{"Xc", "AB", "X"}));
    // The dialog is offered the visible columns alone. The hidden 隐 must not be in the list, or
    // the user could replace text in it unseen.
    EXPECT_EQ(dialogs.back().members.at("Columns"), QStringLiteral("名称"));
    // With ColReplace the whole column is filled with the new text whatever the cells held, so AB
    // changes too although no search text is given. Each changed cell is marked.
    dialogAnswers["Frm公共_替换"] = {{"ColReplace", "1"}, {"ColStr", "名称"}, {"ReplaceTxt", "全"}};
    w.runCommand(124);
    EXPECT_EQ(shown(w, 1), (QStringList{"全", "全", "全"}));
    EXPECT_EQ(red(), (QStringList{"0,1", "1,1", "2,1"}));
    EXPECT_TRUE(w.tableChanged());
    w.runCommand(101);
    EXPECT_EQ(stored("甲", "名称"), (QStringList{"全", "全", "全"}));

    // Closing after a replacement asks, and Yes stores it; a search that
    // replaces nothing leaves the table unchanged.
    for (const auto &[answer, kept] : {std::pair{Answer::No, "全"}, std::pair{Answer::Yes, "乙"}}) {
        DataTablesWindow again(host());
        again.load();
        dialogAnswers["Frm公共_替换"] = {{"FindTxt", "没有"}, {"MatchStr", "0"}, {"ReplaceTxt", "丙"}};
        again.runCommand(124);
        EXPECT_FALSE(again.tableChanged());
        dialogAnswers["Frm公共_替换"] = {{"FindTxt", "全"}, {"MatchStr", "1"}, {"ReplaceTxt", "乙"}};
        again.runCommand(124);
        ui.script.clear();
        ui.script.answer(answer);
        EXPECT_TRUE(again.tryClose());
        EXPECT_EQ(ui.script.texts(), QStringList{kAskSaveChanges});
        EXPECT_EQ(stored("甲", "名称"), (QStringList{kept, kept, kept}));
    }
}

TEST_F(WindowFixture, StructureCommandsRefreshTabsAndRightsStopThem)
{
    DataTablesWindow w(host());
    w.load();
    // With no data table yet there is nothing to show, so the grid stays hidden until the first
    // table is added.
    EXPECT_FALSE(w.view()->isVisibleTo(&w));
    ui.script.answerText(QStringLiteral("新表"));
    w.runCommand(104);
    EXPECT_EQ(w.tabCaptions(), QStringList{"新表"});
    ui.script.answerText(QStringLiteral("名称"));
    w.runCommand(107);
    EXPECT_EQ(w.recordSet().columnNames(), (QStringList{"ID", "名称"}));
    w.runCommand(110);
    EXPECT_EQ(w.proxy()->rowCount(), 1);
    EXPECT_TRUE(w.tableChanged());
    // The right is withdrawn while the window is open, so the command must look it up each time it
    // runs instead of remembering it from loading.
    deny({QStringLiteral("保护")});
    w.runCommand(119);
    EXPECT_FALSE(w.tabProtected(0));
    deny({});
    w.runCommand(119);
    EXPECT_TRUE(w.tabProtected(0));
    // The smallest flag is 1, so every catalogue row of the table was set, that of the ID column
    // included.
    EXPECT_EQ(c.scalar("SELECT MIN(保护) FROM 资料总表 WHERE 表名='新表'").toInt(), 1);
    ui.script.clear();
    // The row added earlier is still pending, so protecting the table neither saved nor dropped
    // it. Cancel ends the command before it asks for a column name, and the row stays in view.
    ui.script.answer(Answer::Cancel); // a structure command with pending rows asks first
    w.runCommand(107);
    EXPECT_EQ(ui.script.texts(), QStringList{kAskSaveChanges});
    EXPECT_EQ(w.proxy()->rowCount(), 1);
    ui.script.clear();
    ui.script.answerText(QStringLiteral("abc"));
    w.runCommand(125); // 行高 with no number changes nothing
    ui.script.answerText(QStringLiteral("0"));
    w.runCommand(125);
    // The text abc and the height 0 are both turned down, so the view still has the stored height.
    // The view counts in twips at 15 to the pixel: 30 pixels are 450 twips.
    EXPECT_EQ(w.view()->rowHeightTwips(), dataRowHeight(c) * 15);
    ui.script.answerText(QStringLiteral("30"));
    w.runCommand(125);
    EXPECT_EQ(w.view()->rowHeight(0), 30);
    // An accepted height is applied to the view and also written to the account set, from which
    // dataRowHeight reads it back.
    EXPECT_EQ(dataRowHeight(c), 30);
}

} // namespace
