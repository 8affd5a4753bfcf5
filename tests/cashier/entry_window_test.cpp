/*
 * Drives the real entry window through its model, commands and closing, with message boxes
 * answered by a scripted responder. Text typed into the model passes the cell check into a batch
 * of records, and Save checks the rows and writes them to 出纳凭证 together. The tests compare three
 * places: what the grid shows, what the batch holds and what the table stores. Answers have to be
 * queued before the call that asks, because the question is answered inside that call. Unsaved
 * rows make the window ask before it closes or changes its caption, so tests drop them before
 * moving on.
 */
#include "cashier/book_view_window.h"
#include "cashier/cashier_windows.h"
#include "cashier/entry_window.h"
#include "cashier_fixture.h"
#include "core/session.h"
#include "platform/messages.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

using namespace tw;
using namespace tw::cashier;

namespace {

// Each test gets its own session on the fixture's database, one cash account 1001 starting on
// 2013-01-15, and January 2013 as the open period. Cases around the start date depend on that day.
struct EntryWindowFixture : CashierFixture {
    core::Session session;
    Panes panes;
    ui::ScopedResponder responder;
    // A QPointer turns null when its window is destroyed, so the teardown can tell whether a
    // window is still there to delete.
    QPointer<FrmEntry> w;

    void SetUp() override
    {
        CashierFixture::SetUp();
        session.setConStr(db::buildConStr(c.path()));
        session.setDataSource(c.path());
        // The open period, in the settings row as in pane 5: nothing closed yet.
        c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"当前期间\" = '2013年01月'"));
        panes.texts[core::StatusPanes::Period] = QStringLiteral("2013年01月");
        session.setPanes(&panes);
        session.setUser(QStringLiteral("出纳员"));
        registerCashierWindows(session);
        account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 15));
        sharedBookView(session, true)->members.myAcc = QStringLiteral("1001");
    }
    void TearDown() override
    {
        if (w) {
            // The flag and the batch are separate signs of unsaved work, and an edit alone keeps
            // pending() true. Both are cleared before the window is deleted.
            w->EntryChanged = false;
            w->records().cancelBatch();
            delete w;
        }
        // The view made in SetUp is shared and does not go away with the entry window, so it is
        // deleted here. Deleting a null pointer would do nothing.
        delete sharedBookView(session, false);
    }
    // Overwrites w with whatever openEntryWindow returns, which is null if the user cancels. A
    // test that expects a cancel has to call openEntryWindow itself to keep its pointer.
    FrmEntry *open(const QString &caption, const QString &id = {})
    {
        w = openEntryWindow(session, id, caption);
        return w;
    }
    int col(const char *name) { return w->records().columnIndex(QString::fromUtf8(name)); }
    // Writes through setData with the edit role, as a cell editor does, so the cell check runs and
    // false means refused. Setting a value on records() directly skips that check.
    bool type(int row, const char *column, const QString &text)
    {
        return w->model()->setData(w->model()->index(row, col(column)), text, Qt::EditRole);
    }
    QString shown(int row, const char *column) { return w->model()->shownText(row, col(column)); }
    // Counts the rows in the table, not in the window's batch, so unsaved rows do not show up
    // here.
    int stored() { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\"")).toInt(); }
};

} // namespace

TEST_F(EntryWindowFixture, NewRowsTakeTheirDefaultsAndDeleteRenumbers)
{
    open(QStringLiteral("现金日记账录入"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->records().rowCount(), 0);
    w->RunEntryCommand(QStringLiteral("新增"));
    // The first row takes the last day of January, not the account's start on the 15th.
    EXPECT_EQ(shown(0, "日期"), QStringLiteral("2013-01-31"));
    EXPECT_EQ(w->records().value(0, QStringLiteral("序号")).toInt(), 1);
    EXPECT_EQ(w->records().text(0, QStringLiteral("所属窗体")), QStringLiteral("现金日记账"));
    EXPECT_EQ(w->records().text(0, QStringLiteral("账户代码")), QStringLiteral("1001"));
    EXPECT_EQ(w->records().text(0, QStringLiteral("制单人")), QStringLiteral("出纳员"));
    // A new amount is null and not 0, because the row check treats only null as not entered.
    EXPECT_TRUE(w->records().value(0, QStringLiteral("借方金额")).isNull());
    EXPECT_TRUE(w->EntryChanged);

    // A later row copies the date the row before shows, also after a change.
    ASSERT_TRUE(type(0, "日期", QStringLiteral("2013-02-10")));
    w->RunEntryCommand(QStringLiteral("新增"));
    w->RunEntryCommand(QStringLiteral("新增"));
    EXPECT_EQ(shown(1, "日期"), QStringLiteral("2013-02-10"));
    EXPECT_EQ(w->records().value(2, QStringLiteral("序号")).toInt(), 3);
    // 删除 works on the row of the current cell, so the middle row has to be selected first.
    w->grid()->setCurrentIndex(w->model()->index(1, col("摘要")));
    w->RunEntryCommand(QStringLiteral("删除"));
    ASSERT_EQ(w->records().rowCount(), 2);
    EXPECT_EQ(w->records().value(1, QStringLiteral("序号")).toInt(), 2);

    // Layout: rows of the caption from the fifth column, forced hides, 序号 centred on yellow.
    QHeaderView *h = w->grid()->horizontalHeader();
    // logicalIndex turns a position on screen into a model column. Position 4 is the fifth column,
    // as positions count from zero.
    EXPECT_EQ(h->logicalIndex(4), col("序号"));
    EXPECT_EQ(h->logicalIndex(5), col("日期"));
    for (const char *hidden : {"ID", "所属窗体", "账户代码", "会计期间", "制单人"})
        EXPECT_TRUE(w->grid()->isColumnHidden(col(hidden))) << hidden;
    const QModelIndex serial = w->model()->index(0, col("序号"));
    EXPECT_EQ(serial.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 218));
    // Adding and deleting rows keep the serials in sequence, so the user cannot type over them.
    EXPECT_FALSE(w->model()->flags(serial) & Qt::ItemIsEditable);

    // The opening-items window dates its first row before the account's start.
    w->EntryChanged = false;
    // Without this the unsaved row would bring up the save question when the next caption is
    // opened.
    w->records().cancelBatch();
    open(QStringLiteral("企业期初未达账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    EXPECT_EQ(shown(0, "日期"), QStringLiteral("2012-12-31"));
    EXPECT_EQ(w->records().text(0, QStringLiteral("所属窗体")), QStringLiteral("银行对账单"));
}

TEST_F(EntryWindowFixture, CellCheckRefusalsKeepTheOldValue)
{
    struct Case { const char *caption; const char *column; const char *text; const char *message; };
    // The start date 2013-01-15 marks the boundary: a journal refuses the 14th as too early, while
    // an opening item refuses the 15th itself because it must be earlier than the start.
    const Case cases[] = {
        {"现金日记账录入", "借方金额", "abc", "请输入正确的数字格式！"},
        {"现金日记账录入", "日期", "abc", "请输入正确的日期格式！"},
        {"现金日记账录入", "日期", "2013-01-14", "不能录入启用日期前的记录！"},
        {"现金日记账录入", "日期", "", "不能录入启用日期前的记录！"},
        {"银行期初未达账录入", "日期", "2013-01-15", "期初未达账不能录入启用日期后的记录！"},
    };
    for (const Case &k : cases) {
        open(QString::fromUtf8(k.caption));
        w->RunEntryCommand(QStringLiteral("新增"));
        ASSERT_TRUE(type(0, "借方金额", QStringLiteral("12.5")));
        // Taken after 12.5 was typed, so for the amount case the refused abc has to leave 12.5 and
        // not null. For the date cases it is the default date.
        const QVariant before = w->records().value(0, QString::fromUtf8(k.column));
        // Clears earlier messages, so the exact comparison below proves that the refusal spoke
        // once.
        responder.script.clear();
        EXPECT_FALSE(type(0, k.column, QString::fromUtf8(k.text))) << k.caption << k.column << k.text;
        EXPECT_EQ(responder.script.texts(), QStringList{QString::fromUtf8(k.message)}) << k.text;
        EXPECT_EQ(w->records().value(0, QString::fromUtf8(k.column)), before) << k.text;
        w->EntryChanged = false;
        w->records().cancelBatch();
    }

    // Accepted texts: an amount shown formatted, an emptied text column 0.
    open(QStringLiteral("现金日记账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    responder.script.clear();
    EXPECT_TRUE(type(0, "借方金额", QStringLiteral("1234.5")));
    // The grid shows thousands separators and two decimals, though 1234.5 was typed.
    EXPECT_EQ(shown(0, "借方金额"), QStringLiteral("1,234.50"));
    EXPECT_TRUE(type(0, "摘要", QStringLiteral("x")));
    EXPECT_TRUE(type(0, "摘要", QString()));
    EXPECT_EQ(shown(0, "摘要"), QStringLiteral("0"));
    EXPECT_TRUE(type(0, "日期", QStringLiteral("2013-01-15")));
    // The start date itself is allowed in a journal, and none of the accepted texts brought up a
    // message.
    EXPECT_TRUE(responder.script.calls().empty());

    // Opening items: an emptied date stays empty (no zero date is stored)
    // and 保存 stops at it.
    w->EntryChanged = false;
    w->records().cancelBatch();
    open(QStringLiteral("银行期初未达账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    ASSERT_TRUE(type(0, "借方金额", QStringLiteral("5")));
    // An empty text is judged as the zero date, which lies before the start. That refuses it in a
    // journal but suits an opening item, so the cell lets it through and the row check at saving
    // has to catch it.
    EXPECT_TRUE(type(0, "日期", QString()));
    EXPECT_TRUE(w->records().value(0, QStringLiteral("日期")).isNull());
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("第1行的日期为空！"));
    EXPECT_EQ(stored(), 0);
}

TEST_F(EntryWindowFixture, SaveChecksRowsAndWritesAllOrNothing)
{
    open(QStringLiteral("现金日记账录入"));
    responder.script.clear();
    EXPECT_FALSE(w->Save()); // nothing to write, nothing said
    EXPECT_TRUE(responder.script.calls().empty());

    for (int i = 0; i < 3; ++i)
        w->RunEntryCommand(QStringLiteral("新增"));
    ASSERT_TRUE(type(0, "借方金额", QStringLiteral("100")));
    ASSERT_TRUE(type(1, "贷方金额", QStringLiteral("50")));
    ASSERT_TRUE(type(2, "借方金额", QStringLiteral("7")));
    // Set on the records directly, because typing an empty date in this window would be refused
    // before Save could see it.
    w->records().setValue(1, QStringLiteral("日期"), QVariant());
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("第2行的日期为空！"));
    EXPECT_EQ(stored(), 0);
    // A refused save must leave the rows pending, or closing the window would lose them without
    // asking.
    EXPECT_TRUE(w->pending());

    // The database refuses the batch part way: nothing written, rows kept.
    ASSERT_TRUE(type(1, "日期", QStringLiteral("2013-02-05")));
    // Only the third row has a debit of 7. The other two would be accepted, so a stored count of 0
    // shows that they were rolled back.
    c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"出纳凭证\" WHEN NEW.\"借方金额\" = 7 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(w->Save());
    // A failure in the database is reported with the critical icon and must not pass silently.
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::Critical);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(w->records().rowCount(), 3);
    EXPECT_TRUE(w->pending());

    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    responder.script.clear();
    w->RunEntryCommand(QStringLiteral("保存"));
    EXPECT_EQ(responder.script.texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(stored(), 3);
    EXPECT_FALSE(w->pending());
    // The row with 100 kept its default date of 2013-01-31, which gives the period 2013.01.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"会计期间\" FROM \"出纳凭证\" WHERE \"借方金额\" = 100")).toDouble(),
              2013.01);
}

TEST_F(EntryWindowFixture, TypedRowsAreNeverLostUnasked)
{
    open(QStringLiteral("现金日记账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    ASSERT_TRUE(type(0, "借方金额", QStringLiteral("100")));

    // Reopened for the same caption: the rows stay; for another, it asks first.
    EXPECT_EQ(openEntryWindow(session, QString(), QStringLiteral("现金日记账录入")), w.data());
    EXPECT_EQ(w->records().rowCount(), 1);
    // Queued first, since the question comes up during the next call.
    responder.script.answer(ui::Answer::Cancel);
    // Called directly and not through open(), because the null result would overwrite w and the
    // checks below need the window that stayed.
    EXPECT_EQ(openEntryWindow(session, QString(), QStringLiteral("银行日记账录入")), nullptr);
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("是否保存对数据的更改？"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("现金日记账录入"));
    EXPECT_EQ(w->records().rowCount(), 1);

    // Closing: Cancel keeps the window; Yes with a failing save keeps it too.
    responder.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(w->close());
    // An empty date makes the save fail, so answering Yes cannot end in a closed window with lost
    // rows.
    w->records().setValue(0, QStringLiteral("日期"), QVariant());
    responder.script.answer(ui::Answer::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("第1行的日期为空！"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->records().rowCount(), 1);

    // An edit alone counts as a change; Yes saves, then the window closes.
    ASSERT_TRUE(type(0, "日期", QStringLiteral("2013-02-01")));
    // Clearing the flag leaves only the edit in the batch, and pending() still has to report it.
    w->EntryChanged = false;
    EXPECT_TRUE(w->pending());
    responder.script.answer(ui::Answer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(stored(), 1);
}

// Asked before the closing (the exit, another login), No keeps the typed
// rows until the closing, which then drops them unasked; a closing called
// off forgets the No and keeps the rows.
TEST_F(EntryWindowFixture, AskedBeforeTheClosingTheRowsStayUntilItCloses)
{
    open(QStringLiteral("现金日记账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    ASSERT_TRUE(type(0, "借方金额", QStringLiteral("100")));
    responder.script.answer(ui::Answer::No);
    // True means the window may close. The No is only remembered, so the row is still there
    // afterwards.
    EXPECT_TRUE(w->askToClose());
    EXPECT_EQ(w->records().rowCount(), 1);
    // Calls the closing off and forgets the No. The next close therefore asks again, and Cancel
    // can stop it.
    w->keepAfterAll();
    responder.script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->records().rowCount(), 1);

    responder.script.answer(ui::Answer::No);
    EXPECT_TRUE(w->askToClose());
    // The count is taken after the question was answered, so an equal count after close() proves
    // that it did not ask a second time.
    const size_t asked = responder.script.calls().size();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(responder.script.calls().size(), asked);
    EXPECT_EQ(stored(), 0);
}

TEST_F(EntryWindowFixture, CorrectionShowsTheOneRowWithoutAddOrDelete)
{
    // Puts a saved row straight into the table and keeps its ID, which is what makes open() show
    // one row for correction.
    const qint64 id = row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 2, 3), 50, 0);
    c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"序号\" = 7, \"审核\" = NULL, \"过账\" = ? WHERE \"ID\" = ?"),
           {QStringLiteral("√"), id});
    open(QStringLiteral("现金日记账录入"), QString::number(id));
    ASSERT_EQ(w->records().rowCount(), 1);
    // The window numbers its single row 1 although the table holds 7. That number is for display,
    // and the check after saving shows that 7 is not overwritten.
    EXPECT_EQ(w->records().value(0, QStringLiteral("序号")).toInt(), 1);
    for (const char *key : {"tool:新增", "tool:删除", "menu:新增", "menu:删除"})
        EXPECT_FALSE(w->action(QString::fromUtf8(key))->isEnabled()) << key;
    // Runs the command by name, past the disabled actions, so the command itself also has to
    // refuse to add a row.
    w->RunEntryCommand(QStringLiteral("新增"));
    EXPECT_EQ(w->records().rowCount(), 1);

    // A date moved to another month moves the row to that period; marks stay.
    ASSERT_TRUE(type(0, "日期", QStringLiteral("2013-03-09")));
    ASSERT_TRUE(w->Save());
    // Moving the date from February to March changes the stored period from 2013.02 to 2013.03.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"会计期间\" FROM \"出纳凭证\" WHERE \"ID\" = ?"), {id}).toDouble(), 2013.03);
    // Joining the two columns checks both at once. In SQL a null on either side would make the
    // whole result null, so this also shows that neither was emptied.
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT \"序号\" || \"过账\" FROM \"出纳凭证\" WHERE \"ID\" = ?"), {id})),
              QStringLiteral("7√"));

    // Re-pointed for new rows: the toolbar's two stay off, the menu's come back.
    open(QStringLiteral("现金日记账录入"));
    // Opened without an ID, the window goes back to an empty batch for new rows. The correction
    // was saved, so there is nothing to ask about.
    EXPECT_EQ(w->records().rowCount(), 0);
    EXPECT_FALSE(w->action(QStringLiteral("tool:新增"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("menu:新增"))->isEnabled());
}

// Once January is closed its dates are refused as they are typed.
TEST_F(EntryWindowFixture, ADateInAClosedPeriodIsRefusedAsTyped)
{
    c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"当前期间\" = '2013年02月'"));
    open(QStringLiteral("现金日记账录入"));
    w->RunEntryCommand(QStringLiteral("新增"));
    ASSERT_TRUE(type(0, "借方金额", QStringLiteral("5")));
    responder.script.clear();
    // 20 January is after the account's start on the 15th, so the start rule accepts it and only
    // the closed period can refuse it.
    EXPECT_FALSE(type(0, "日期", QStringLiteral("2013-01-20")));
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgClosedDate});
    // The first day of the open period is accepted by the cell, and the save agrees.
    EXPECT_TRUE(type(0, "日期", QStringLiteral("2013-02-01")));
    EXPECT_TRUE(w->Save());
}
