/*
 * Exercises the rules behind the account dialog and the journal filter without opening either
 * window. The tests put accounts and cashier rows into the fixture's database through c, call the
 * core functions directly, and read the tables back with SQL where something was stored or
 * refused. An account travels as an AccountForm whose amounts are typed text: saveAccount checks
 * and writes it, loadAccount reads it back by ID, and the side calculations turn the same text
 * into the figures to show. The filter tests go from the list of accounts to an accepted choice,
 * which comes back as the text members the book views work from.
 */
#include "cashier/account_dialog_core.h"
#include "cashier/journal_filter_core.h"
#include "cashier_fixture.h"

using namespace tw::cashier;

namespace {
// Gives a form whose name, start date and journal opening are acceptable, so a test has to spoil
// only the field it is about. statementOpening stays at its default and is set by the tests that
// need it.
AccountForm form(const QString &cls, const QString &code, const QString &name = QStringLiteral("账户"))
{
    AccountForm f;
    f.accountClass = cls;
    f.code = code;
    f.name = name;
    f.startDate = QDate(2013, 3, 1);
    f.journalOpening = QStringLiteral("100");
    return f;
}
} // namespace

// The order of the checks shows in the first case, which has two faults: an empty name and the
// code abc. It must be refused for the name, so the name is checked before the code. The other
// forms carry one fault each.
TEST_F(CashierFixture, AccountSaveChecksInOrderAndWritesNothingOnRefusal)
{
    // Takes the code 1001 that the last case runs into, and is the single row counted at the end.
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    // plain is the plainBox flag expected in the outcome; of these cases the duplicate code alone
    // sets it.
    struct Case { AccountForm f; const char *message; bool plain; };
    AccountForm noName = form(QStringLiteral("现金"), QStringLiteral("abc"), QString());
    AccountForm badCode = form(QStringLiteral("现金"), QStringLiteral("10a"));
    AccountForm badJournal = form(QStringLiteral("现金"), QStringLiteral("1003"));
    badJournal.journalOpening = QStringLiteral("x");
    // A bank account is needed here, because a cash account keeps no statement figure. The code
    // 1003 is free and the journal opening is valid, so the statement text is the one thing left
    // to refuse.
    AccountForm badStatement = form(QStringLiteral("银行存款"), QStringLiteral("1003"));
    badStatement.statementOpening = QStringLiteral("y");
    const Case cases[] = {
        {noName, "账户名称为空！", false},
        {badCode, "账户代码为非数字类型！", false},
        {badJournal, "日记账启用期初余额为非数字类型！", false},
        {badStatement, "对账单启用期初余额为非数字类型！", false},
        {form(QStringLiteral("现金"), QStringLiteral("1001")), "账户代码\"1001\"已存在！", true},
    };
    for (const Case &k : cases) {
        // The empty ID asks for a new account, which is why an existing 1001 counts as a
        // duplicate.
        const auto out = saveAccount(c, k.f, QString());
        EXPECT_FALSE(out.saved);
        EXPECT_EQ(out.message, QString::fromUtf8(k.message));
        EXPECT_EQ(out.plainBox, k.plain);
    }
    // Still one row: none of the refused saves left anything behind.
    EXPECT_EQ(tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\""))), 1);
}

TEST_F(CashierFixture, AccountSaveInsertsAndUpdatesWithParameters)
{
    // Both kinds of quote are in the name on purpose. Pasted into the SQL text, the single quote
    // would end the literal early; bound as a parameter, the name must come back unchanged.
    AccountForm f = form(QStringLiteral("现金"), QStringLiteral("1001"), QStringLiteral("O'Brien \"现金\""));
    // A thousands separator is accepted on input. 1,234.5 is stored as 1234.5 and loaded back as
    // 1234.50, without the comma.
    f.journalOpening = QStringLiteral("1,234.5");
    f.statementOpening = QStringLiteral("999"); // a cash account keeps no statement figures
    const auto out = saveAccount(c, f, QString());
    ASSERT_TRUE(out.saved) << out.message.toStdString();
    auto loaded = loadAccount(c, out.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, f.name);
    EXPECT_EQ(loaded->journalOpening, QStringLiteral("1234.50"));
    EXPECT_EQ(loaded->statementOpening, QStringLiteral("0.00"));
    EXPECT_EQ(loaded->startDate, QDate(2013, 3, 1));
    EXPECT_DOUBLE_EQ(tw::db::toDouble(c.scalar(QStringLiteral("SELECT \"日记账调整后余额\" FROM \"账户管理\""))), 1234.5);
    // A new account is not yet in use, so its mark is NULL after the insert.
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT \"启用\" FROM \"账户管理\"")).isNull());
    // Modifying keeps its own code without a duplicate refusal.
    loaded->name = QStringLiteral("改名");
    // Passing the row's own ID turns the save into an update, and the 1001 found in the table is
    // then the account's own code, not a duplicate.
    const auto again = saveAccount(c, *loaded, QString::number(out.id));
    EXPECT_TRUE(again.saved) << again.message.toStdString();
    EXPECT_EQ(tw::db::toText(c.scalar(QStringLiteral("SELECT \"账户名称\" FROM \"账户管理\""))), QStringLiteral("改名"));
}

// A new code takes the account's rows along (journal, statement, opening
// items), so its books still show them; other accounts' rows stay put.
TEST_F(CashierFixture, ChangingTheCodeCarriesTheAccountsRows)
{
    // The start date of 1 March divides the rows below: 20 February is an opening item, 2 April an
    // ordinary movement. Both kinds have to follow the code.
    const qint64 id = account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 3, 1), false);
    account(QStringLiteral("银行存款"), QStringLiteral("1003"), 0, 0, QDate(2013, 3, 1), false);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 4, 2), 10, 0);
    // The stored code has a trailing blank and must still be treated as 1002, or this row would be
    // orphaned by the change.
    row(QStringLiteral("银行对账单"), QStringLiteral("1002 "), QDate(2013, 2, 20), 0, 500); // an opening item
    const qint64 other = row(QStringLiteral("银行日记账"), QStringLiteral("1003"), QDate(2013, 4, 2), 7, 0);
    auto count = [&](const char *code) {
        return tw::db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE \"账户代码\" = ?"),
                                      {QString::fromUtf8(code)}));
    };

    auto f = loadAccount(c, id);
    ASSERT_TRUE(f);
    f->code = QStringLiteral("1012");
    const auto out = saveAccount(c, *f, QString::number(id));
    ASSERT_TRUE(out.saved) << out.message.toStdString();
    EXPECT_EQ(count("1012"), 2);
    EXPECT_EQ(count("1002") + count("1002 "), 0);
    // Looked up by ID, so a rename that caught too many rows would show here.
    EXPECT_EQ(tw::db::toText(c.scalar(QStringLiteral("SELECT \"账户代码\" FROM \"出纳凭证\" WHERE \"ID\" = ?"), {other})),
              QStringLiteral("1003"));
    // The opening item counts toward the adjusted balance under the new code.
    EXPECT_DOUBLE_EQ(tw::db::toDouble(c.scalar(
                         QStringLiteral("SELECT \"日记账调整后余额\" FROM \"账户管理\" WHERE \"ID\" = ?"), {id})),
                     500.0);

    // A refused code (taken by another account) moves nothing.
    f->code = QStringLiteral("1003");
    // Both counts must hold after the refusal: two rows under 1012 and the single one under 1003.
    EXPECT_FALSE(saveAccount(c, *f, QString::number(id)).saved);
    EXPECT_EQ(count("1012"), 2);
    EXPECT_EQ(count("1003"), 1);
}

TEST_F(CashierFixture, DialogAdjustsBankSidesFromItemsBeforeItsOwnStartDate)
{
    // The 500 the bank has credited is missing from the journal, so it raises the journal side:
    // 10,000 + 500 = 10,500. The 200 the journal has credited is missing at the bank, so it lowers
    // the statement side: 10,700 - 200 = 10,500.
    row(QStringLiteral("银行对账单"), QStringLiteral("1002"), QDate(2013, 2, 20), 0, 500);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 2, 20), 0, 200);
    row(QStringLiteral("银行日记账"), QStringLiteral("1002"), QDate(2013, 3, 1), 0, 5); // on the start date
    // The date is exclusive. Were the 5 dated 1 March counted, the statement side would come to
    // 10,495.
    const OpeningSums s = openingSums(c, QStringLiteral("1002"), QDate(2013, 3, 1));
    // The pointer decides the kind of calculation: sums for a bank account, nullptr for a cash
    // account.
    const auto journal = journalSide(QStringLiteral("10000"), &s);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->opening, QStringLiteral("10,000.00"));
    EXPECT_EQ(journal->plus, QStringLiteral("500.00"));
    EXPECT_EQ(journal->minus, QStringLiteral("0.00"));
    EXPECT_EQ(journal->adjusted, QStringLiteral("10,500.00"));
    const auto statement = statementSide(QStringLiteral("10700"), &s);
    EXPECT_EQ(statement->adjusted, QStringLiteral("10,500.00"));
    // Cash: no sums, the typed figure is the adjusted one; bad text changes nothing.
    const auto cash = journalSide(QStringLiteral("1234.5"), nullptr);
    EXPECT_EQ(cash->opening, QStringLiteral("1,234.50"));
    EXPECT_EQ(cash->adjusted, QStringLiteral("1,234.50"));
    // Without sums the field is empty, while a bank account with nothing to deduct reads 0.00.
    EXPECT_TRUE(cash->plus.isEmpty());
    EXPECT_FALSE(journalSide(QStringLiteral("abc"), nullptr));
    EXPECT_EQ(defaultStartDate(QStringLiteral("2013年03月")), QDate(2013, 3, 1));
}

TEST_F(CashierFixture, JournalFilterListsAccountsInUseAndRefusesAReversedRange)
{
    account(QStringLiteral("现金"), QStringLiteral("1001"), 0, 0, QDate(2013, 1, 1));
    // Not in use, so it must be missing from the list although its class fits the cash journal.
    account(QStringLiteral("现金"), QStringLiteral("1009"), 0, 0, QDate(2013, 1, 1), false);
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    // The book's caption selects the account class, cash for the cash journal and bank for the
    // statement. The entries read code, dash, name.
    EXPECT_EQ(inUseAccountTexts(c, QStringLiteral("现金日记账")), QStringList{"1001 - 账户1001"});
    EXPECT_EQ(inUseAccountTexts(c, QStringLiteral("银行对账单")), QStringList{"1002 - 账户1002"});
    const auto [from, to] = defaultJournalRange(QStringLiteral("2013年02月"));
    EXPECT_EQ(from, QDate(2013, 2, 1));
    // The range ends on the month's real last day, the 28th in 2013.
    EXPECT_EQ(to, QDate(2013, 2, 28));

    BookMembers before;
    before.myAcc = QStringLiteral("old");
    // Reversed by a single day, the smallest range that must be refused.
    JournalFilterChoice ch{QStringLiteral("1001 - 账户1001"), QDate(2013, 2, 10), QDate(2013, 2, 9)};
    auto out = acceptJournalFilter(ch, before);
    EXPECT_FALSE(out.members);
    EXPECT_EQ(out.message, QStringLiteral("终止日期不能小于起始日期！"));
    // Equal dates are allowed and mean a range of one day.
    ch.to = ch.from;
    ch.dayTotals = false;
    out = acceptJournalFilter(ch, before);
    ASSERT_TRUE(out.members);
    // The choice holds the whole list text; only the code in front of the dash goes into the
    // members.
    EXPECT_EQ(out.members->myAcc, QStringLiteral("1001"));
    EXPECT_EQ(out.members->beginDate, QStringLiteral("2013-02-10"));
    EXPECT_EQ(out.members->endDate, QStringLiteral("2013-02-10"));
    EXPECT_EQ(out.members->c1, QStringLiteral("TRUE"));
    EXPECT_EQ(out.members->c2, QStringLiteral("FALSE"));
}
