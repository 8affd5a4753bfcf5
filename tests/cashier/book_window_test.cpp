/*
 * Drives the shared book window and its dialogs through a session, as the main window would, and
 * checks the rows, colours, header spans, shown commands and stored values that result. Tests
 * write accounts and journal rows into the fixture's database or add them through a dialog, then
 * open views by registered name and caption. One book window serves a session: opening another
 * caption refills it, so a pointer to it stays good across views. Modal dialogs are answered by
 * callbacks set up before the open, and message boxes by answers scripted in the responder
 * beforehand.
 */
#include "cashier/book_commands.h"
#include "cashier/book_header.h"
#include "cashier/book_view_window.h"
#include "cashier/cashier_windows.h"
#include "cashier/journal_filter_dialog.h"
#include "cashier/account_dialog.h"
#include "cashier_fixture.h"
#include "core/session.h"
#include "platform/messages.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <functional>

using namespace tw;
using namespace tw::cashier;

namespace {

// The session is handed the address of panes, so both live in the fixture for the whole test.
// Message boxes take their answers from responder.script, which also keeps their text and icon for
// the assertions.
struct BookWindowFixture : CashierFixture {
    core::Session session;
    Panes panes;
    ui::ScopedResponder responder;

    void SetUp() override
    {
        // The base set-up comes first; the session is then pointed at the same database file as c,
        // so what a test writes through c is what the windows read.
        CashierFixture::SetUp();
        session.setConStr(db::buildConStr(c.path()));
        session.setDataSource(c.path());
        // The dialogs take their default dates from this pane: "2013年05月" gives 1 to 31 May 2013
        // in the journal filter and 1 May in the account dialog.
        panes.texts[core::StatusPanes::Period] = QStringLiteral("2013年05月");
        session.setPanes(&panes);
        session.setUser(QStringLiteral("系统管理员"));
        registerCashierWindows(session);
    }
    void TearDown() override
    {
        // With false this only looks the window up and gives null if none was opened, in which
        // case there is nothing to delete. Deleting it here, before the fixture's members go,
        // keeps the window from outliving its session.
        if (FrmBookView *b = sharedBookView(session, false))
            delete b;
    }

    // The main window's opening of a journal: filter, then the shared window.
    FrmBookView *openJournal(const QString &caption, std::function<void(FrmJournalFilter *)> answer)
    {
        // The answer must be in place before the open, because the open comes back only once the
        // modal dialog has been closed.
        whenShown<FrmJournalFilter>(answer);
        core::OpenRequest filter{kJournalFilterName, caption, nullptr, true, {}};
        // A refused or cancelled filter ends here, before the load mode is touched, so no book
        // window comes into being.
        if (!session.open(filter).accepted)
            return nullptr;
        // Neither the load mode nor the request below names an account or a date. The view still
        // gets them from the accepted filter, as members.myAcc shows in the first test.
        session.setLoadMode({caption, {}});
        session.open({kBookViewName, caption, nullptr, false, {}});
        return sharedBookView(session, false);
    }
};

} // namespace

TEST_F(BookWindowFixture, JournalThroughTheFilterShowsRowsColoursAndItsCommands)
{
    // The account opens with 1000 and receives 200 on 3 May, inside the month the filter offers by
    // default.
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 1000, 0, QDate(2013, 1, 1));
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 5, 3), 200, 0, QStringLiteral("收款"));
    FrmBookView *book = openJournal(QStringLiteral("银行日记账"), [](FrmJournalFilter *f) {
        EXPECT_EQ(f->AccountList->count(), 1);
        EXPECT_EQ(f->DateTimePicker1->date(), QDate(2013, 5, 1));
        EXPECT_EQ(f->DateTimePicker2->date(), QDate(2013, 5, 31));
        f->accept();
    });
    ASSERT_TRUE(book);
    EXPECT_EQ(book->members.myAcc, QStringLiteral("1002"));
    EXPECT_EQ(book->windowTitle(), QStringLiteral("银行日记账"));
    BookModel *m = book->model();
    // A single entry was written, so the view itself makes the other four rows. Those four have a
    // fill of their own, while row 1 has none and shows red text.
    ASSERT_EQ(m->rowCount(), 5);
    const int summary = book->summaryColumn();
    EXPECT_EQ(m->view().columns.at(summary), QStringLiteral("摘要"));
    auto background = [m](int r) { return m->data(m->index(r, 1), Qt::BackgroundRole).value<QBrush>().color(); };
    EXPECT_EQ(background(0), QColor(241, 245, 240));
    // The helper above cannot be used here: a missing value would convert to a default brush,
    // whose colour reads as black, so the variant itself is tested.
    EXPECT_FALSE(m->data(m->index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(background(2), QColor(250, 244, 239));
    EXPECT_EQ(background(3), QColor(255, 255, 218));
    EXPECT_EQ(background(4), QColor(222, 239, 199));
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(book->grid()->isColumnHidden(0));
    const int dir = m->view().column(QStringLiteral("借贷方向"));
    // The heading covers the direction column and the amount after it. Asking at the second column
    // still returns the whole span, as first column and number of columns.
    EXPECT_EQ(book->header()->cellText(0, dir + 1), QStringLiteral("余额"));
    EXPECT_EQ(book->header()->cellRange(0, dir + 1), std::make_pair(dir, 2));

    const int bar = int(BarPlace::Toolbar);
    for (const char *shown : {"新增", "修改", "删除", "审核", "过账", "打印", "预览", "导出", "过滤", "列属性", "退出"})
        EXPECT_TRUE(book->isItemShown(bar, QString::fromUtf8(shown))) << shown;
    // Visibility depends on the view: 企业未达 is hidden for a journal but shown in the account list
    // once bank accounts are chosen.
    for (const char *hidden : {"启用", "停用", "企业未达", "银行未达", "账户类别：", "类别"})
        EXPECT_FALSE(book->isItemShown(bar, QString::fromUtf8(hidden))) << hidden;
    EXPECT_TRUE(book->isMenuShown(int(BarPlace::EditMenu)));
    EXPECT_TRUE(book->isItemShown(int(BarPlace::OperateMenu), QStringLiteral("全部反过账")));
}

TEST_F(BookWindowFixture, FilterWithoutAccountsOrWithAReversedRange)
{
    // The database holds no account yet, so the filter gives up with a message box. The callback
    // closes nothing, which means the refusal does not come from it.
    responder.script.answer(ui::Answer::OK);
    EXPECT_FALSE(openJournal(QStringLiteral("现金日记账"), [](FrmJournalFilter *) {}));
    EXPECT_EQ(responder.script.lastText(), NoAccountMessage);
    EXPECT_FALSE(sharedBookView(session, false));

    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    // This has to be scripted before the open, since the box appears inside accept(), while the
    // dialog callback is still running.
    responder.script.answer(ui::Answer::OK);
    EXPECT_FALSE(openJournal(QStringLiteral("现金日记账"), [](FrmJournalFilter *f) {
        // The start date keeps its default of 1 May, so an end date of 1 April reverses the range.
        f->DateTimePicker2->setDate(QDate(2013, 4, 1));
        f->accept(); // refused: the dialog stays open
        EXPECT_TRUE(f->isVisible());
        // The refusal left the dialog open, so it must be closed here for the open to return.
        // Rejecting it also makes openJournal give null.
        f->reject();
    }));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("终止日期不能小于起始日期！"));
}

TEST_F(BookWindowFixture, AccountListClassBoxWidthsAndAnUnknownCaption)
{
    // One account of each class: the list shows a single class at a time, so one row is expected
    // before and after the switch, but not the same row.
    account(QStringLiteral("现金"), QStringLiteral("1001"), 10, 0, QDate(2013, 1, 1));
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 10, 0, QDate(2013, 1, 1));
    session.setLoadMode({QStringLiteral("出纳初始数据"), {}});
    session.open({kBookViewName, QStringLiteral("出纳初始数据"), nullptr, false, {}});
    FrmBookView *book = sharedBookView(session, false);
    ASSERT_TRUE(book);
    const int bar = int(BarPlace::Toolbar);
    EXPECT_EQ(book->model()->rowCount(), 1);
    EXPECT_FALSE(book->isItemShown(bar, QStringLiteral("企业未达")));
    EXPECT_TRUE(book->grid()->isColumnHidden(book->model()->view().column(QStringLiteral("开户银行"))));
    EXPECT_FALSE(book->isMenuShown(int(BarPlace::EditMenu)));

    // Setting the class and running the 类别 command together switch the list. The bank account
    // replaces the cash one, and the bank-only button and column appear.
    book->setAccountClass(QStringLiteral("银行存款"));
    book->RunBookCommand(QStringLiteral("类别"));
    EXPECT_EQ(book->model()->view().value(0, QStringLiteral("账户代码")).toString(), QStringLiteral("1002"));
    EXPECT_TRUE(book->isItemShown(bar, QStringLiteral("企业未达")));
    EXPECT_FALSE(book->grid()->isColumnHidden(book->model()->view().column(QStringLiteral("开户银行"))));

    // A width the user sets is stored at once, in pixels, for this view.
    const int nameCol = book->model()->view().column(QStringLiteral("账户名称"));
    // Setting the width in code makes the header emit the same resize signal as a drag, and
    // nothing here asks for a save.
    book->grid()->setColumnWidth(nameCol, 222);
    EXPECT_DOUBLE_EQ(db::toDouble(c.scalar(QStringLiteral(
        "SELECT \"列宽\" FROM \"列属性\" WHERE \"所属窗体\" = '出纳初始数据' AND \"列名\" = '账户名称'"))), 222);
    // Refilling the view must not put the column back to a default width.
    book->AddTable();
    EXPECT_EQ(book->grid()->columnWidth(nameCol), 222);

    // AddTable chooses the view by the window title. A title it does not know leaves an empty grid
    // and takes 新增 away, but 退出 stays so the window can still be closed.
    book->setWindowTitle(QStringLiteral("不是视图"));
    book->AddTable();
    EXPECT_EQ(book->model()->rowCount(), 0);
    EXPECT_TRUE(book->isItemShown(bar, QStringLiteral("退出")));
    EXPECT_FALSE(book->isItemShown(bar, QStringLiteral("新增")));
}

TEST_F(BookWindowFixture, AccountDialogAddsThroughTheRegistry)
{
    whenShown<FrmAccount>([](FrmAccount *d) {
        EXPECT_EQ(d->DateTimePicker1->date(), QDate(2013, 5, 1));
        EXPECT_FALSE(d->K1->isEnabled());
        d->AccName->setText(QStringLiteral("备用金"));
        d->AccNo->setText(QStringLiteral("1001"));
        // The recalculation rewrites the typed 1234.5 as "1,234.50". The grouped text must still
        // be saved as the number 1234.5, which the query after the dialog checks.
        d->R[0]->setText(QStringLiteral("1234.5"));
        d->CalcJournalAdjusted();
        EXPECT_EQ(d->R[0]->text(), QStringLiteral("1,234.50"));
        EXPECT_EQ(d->R[3]->text(), QStringLiteral("1,234.50"));
        // A successful save closes the dialog as accepted, so no accept() is needed here.
        d->SaveAccount();
    });
    // An empty kID asks for a new account; kAccItem gives the class it belongs to.
    const auto r = session.open({kAccountDialogName, QStringLiteral("新增账户"), nullptr, true,
                                 {{kID, QString()}, {kAccItem, QStringLiteral("现金")}}});
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.member(kResultDlg), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(db::toDouble(c.scalar(QStringLiteral("SELECT \"日记账启用期初余额\" FROM \"账户管理\""))), 1234.5);

    // The duplicate box has only OK and no icon; nothing more is saved.
    responder.script.answer(ui::Answer::OK);
    // The name differs from the stored account and the code is the same, so the code alone causes
    // the refusal. A failed save leaves the dialog open, hence the explicit reject.
    whenShown<FrmAccount>([](FrmAccount *d) {
        d->AccName->setText(QStringLiteral("另一个"));
        d->AccNo->setText(QStringLiteral("1001"));
        d->R[0]->setText(QStringLiteral("0"));
        EXPECT_FALSE(d->SaveAccount());
        d->reject();
    });
    const auto again = session.open({kAccountDialogName, QStringLiteral("新增账户"), nullptr, true,
                                     {{kID, QString()}, {kAccItem, QStringLiteral("现金")}}});
    EXPECT_FALSE(again.accepted);
    // This has to stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(responder.script.calls().empty());
    EXPECT_EQ(responder.script.calls().back().text, QStringLiteral("账户代码\"1001\"已存在！"));
    EXPECT_EQ(responder.script.calls().back().icon, ui::Icon::None);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\""))), 1);

    // Given the row's ID the dialog modifies that account, whatever its caption.
    const QString id = db::toText(c.scalar(QStringLiteral("SELECT ID FROM \"账户管理\"")));
    whenShown<FrmAccount>([](FrmAccount *d) {
        EXPECT_EQ(d->AccName->text(), QStringLiteral("备用金"));
        d->AccName->setText(QStringLiteral("零用金"));
        EXPECT_TRUE(d->SaveAccount());
    });
    // Apart from kID the request equals the refused one. The account keeps its code 1001, so the
    // duplicate check must not trip over the account's own row.
    const auto changed = session.open({kAccountDialogName, QStringLiteral("新增账户"), nullptr, true,
                                       {{kID, id}, {kAccItem, QStringLiteral("现金")}}});
    EXPECT_TRUE(changed.accepted);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\""))), 1);
    EXPECT_EQ(db::toText(c.scalar(QStringLiteral("SELECT \"账户名称\" FROM \"账户管理\""))), QStringLiteral("零用金"));
}

TEST_F(BookWindowFixture, ReportViewHasItsSpansAndOnlyTheReportCommands)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 1000, 0, QDate(2013, 1, 1));
    // The report takes its date straight from the request's members, so this test needs neither a
    // filter dialog nor a load mode.
    session.open({kBookViewName, QStringLiteral("现金日报表"), nullptr, false,
                  {{kBeginDate, QStringLiteral("2013-05-10")}}});
    FrmBookView *book = sharedBookView(session, false);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->model()->rowCount(), 1);
    // Direction and balance under one heading; other columns keep their names.
    EXPECT_EQ(book->header()->cellText(0, 3), QStringLiteral("上日余额"));
    EXPECT_EQ(book->header()->cellText(0, 4), QStringLiteral("上日余额"));
    EXPECT_EQ(book->header()->cellText(0, 7), QStringLiteral("本日余额"));
    EXPECT_EQ(book->header()->cellText(0, 8), QStringLiteral("本日余额"));
    EXPECT_EQ(book->header()->cellText(0, 5), QStringLiteral("本日借方"));
    EXPECT_FALSE(book->isMenuShown(int(BarPlace::OperateMenu)));
    EXPECT_TRUE(book->isItemShown(int(BarPlace::Toolbar), QStringLiteral("过滤")));
    EXPECT_FALSE(book->isItemShown(int(BarPlace::Toolbar), QStringLiteral("修改")));
    // The report has no 摘要 column, and -1 stands for that; the journal gives a real column index.
    EXPECT_EQ(book->summaryColumn(), -1);
}

// Amounts read "#,##0.00" and dates yyyy-MM-dd in every cashier grid,
// whichever view built the cell.
TEST_F(BookWindowFixture, AmountsAndDatesShowInOneFormatInEveryView)
{
    // The two amounts are the opening balances of the journal and of the statement. The last
    // argument marks the account as not yet in use, and it is still listed.
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 1234.5, 10000, QDate(2013, 3, 1), false);
    // A bank receipt of 550 dated before the start date of 1 March counts as received by the bank
    // but not yet in the books: 1,234.50 + 550.00 = 1,784.50.
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 2, 20), 0, 550);
    // Looks the column up by name at each call, because the same model is refilled with other
    // columns when the view changes.
    auto shown = [&](FrmBookView *book, int row, const QString &column) {
        return book->model()->index(row, book->model()->view().column(column)).data().toString();
    };
    session.setLoadMode({QStringLiteral("出纳初始数据"), {}});
    session.open({kBookViewName, QStringLiteral("出纳初始数据"), nullptr, false, {}});
    FrmBookView *book = sharedBookView(session, false);
    ASSERT_TRUE(book);
    book->setAccountClass(QStringLiteral("银行存款"));
    book->RunBookCommand(QStringLiteral("类别"));
    ASSERT_EQ(book->model()->rowCount(), 1);
    struct Cell { const char *column, *text; };
    // A zero amount is left blank in this list, while the reconciliation below writes it as
    // "0.00".
    for (const Cell &k : {Cell{"日记账启用期初余额", "1,234.50"}, Cell{"对账单启用期初余额", "10,000.00"},
                          Cell{"银收企未收", "550.00"}, Cell{"银付企未付", ""}, Cell{"日记账调整后余额", "1,784.50"},
                          Cell{"启用日期", "2013-03-01"}})
        EXPECT_EQ(shown(book, 0, QString::fromUtf8(k.column)), QString::fromUtf8(k.text)) << k.column;

    session.setLoadMode({QStringLiteral("银行存款余额调节表"), {}});
    session.open({kBookViewName, QStringLiteral("银行存款余额调节表"), nullptr, false,
                  {{kMyAcc, QStringLiteral("1002")}, {kBeginDate, QStringLiteral("2013-05-31")},
                   {kC1, QStringLiteral("TRUE")}}});
    // The pointer from the first open is used again, since the second open refilled the same
    // window.
    ASSERT_EQ(book->model()->rowCount(), 5);
    QStringList left;
    for (int r = 0; r < 5; ++r)
        left << shown(book, r, QStringLiteral("企业金额"));
    // The book side starts from 1,234.50, adds 550.00, takes off 0.00 and ends at 1,784.50. The
    // first 550.00, in row 1, is the entry itself and carries its date.
    EXPECT_EQ(left, (QStringList{"1,234.50", "550.00", "550.00", "0.00", "1,784.50"}));
    EXPECT_EQ(shown(book, 1, QStringLiteral("企业日期")), QStringLiteral("2013-02-20"));
}

// The views hide items of their own: the tool bar and the menus keep one
// separator between shown groups, and the class box shows "银行存款" whole.
TEST_F(BookWindowFixture, BarsKeepSeparatorsBetweenShownItemsAndTheClassBoxShowsItsText)
{
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 10, 0, QDate(2013, 1, 1));
    // Writes the visible actions as a string, x for an item and | for a separator. "x|xx" is fine;
    // "x||x", "|x" and "x|" are not. Hidden actions are skipped, so two separators with only
    // hidden items between them count as neighbours.
    auto bad = [](QWidget *bar) {
        QString shown;
        for (QAction *a : bar->actions())
            if (a->isVisible())
                shown += a->isSeparator() ? QLatin1Char('|') : QLatin1Char('x');
        return shown.contains(QStringLiteral("||")) || shown.startsWith(QLatin1Char('|'))
            || shown.endsWith(QLatin1Char('|'));
    };
    struct View { const char *caption; const char *cls; };
    // The views follow one another in the same window, so items left shown or hidden by the
    // previous view would be noticed too.
    for (const View &k : {View{"出纳初始数据", "现金"}, View{"出纳初始数据", "银行存款"}, View{"现金日报表", ""},
                          View{"资金月报表", ""}, View{"银行存款余额调节表", ""}}) {
        const QString caption = QString::fromUtf8(k.caption);
        session.setLoadMode({caption, {}});
        session.open({kBookViewName, caption, nullptr, false,
                      {{kMyAcc, QStringLiteral("1002")}, {kBeginDate, QStringLiteral("2013-05-10")},
                       {kEndDate, QStringLiteral("2013-05-31")}}});
        FrmBookView *book = sharedBookView(session, false);
        ASSERT_TRUE(book);
        if (*k.cls) {
            book->setAccountClass(QString::fromUtf8(k.cls));
            book->RunBookCommand(QStringLiteral("类别"));
        }
        EXPECT_FALSE(bad(book->toolBar())) << k.caption << k.cls;
        // The search for menus is recursive, so submenus are checked as well as the top ones.
        for (QMenu *menu : book->menuBar()->findChildren<QMenu *>())
            EXPECT_FALSE(bad(menu)) << k.caption << k.cls << menu->title().toStdString();
    }
    auto *box = sharedBookView(session, false)->findChild<QComboBox *>(QStringLiteral("类别"));
    ASSERT_TRUE(box);
    // Narrower than its size hint, the box would cut off its text.
    EXPECT_GE(box->width(), box->sizeHint().width());
}
