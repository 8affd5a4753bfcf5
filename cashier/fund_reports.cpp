/*
 * Builds the daily and monthly fund reports as BookView tables, one row for each enabled account
 * in question. Both builders lay out the columns first, then read the dates, and return the table
 * without rows when a date can't be read. For each account they load its journal rows, split them
 * by date into an opening figure and the movements of the range, and add the opening balance
 * stored with the account. The daily report leaves the split to the movement helper; the monthly
 * one has its own loop, where the start day depends on the kind of row.
 */
#include "cashier/fund_reports.h"
#include "cashier/journal_rows.h"
#include "platform/db.h"

namespace tw::cashier {

namespace {

// One account's figures in the sense of debit minus credit, so a credit balance is negative. With
// an opening of 100, debits of 30 and credits of 50, closing() gives 80.
struct Figures {
    Money opening, debit, credit;
    int debitCount = 0, creditCount = 0;
    Money closing() const { return opening + debit - credit; }
};

// Drops the sign, as the direction column beside a balance carries it; zero becomes a null cell
// rather than 0.
QVariant amount(Money m) { return m.isZero() ? QVariant() : QVariant(m.abs().toDouble()); }
// Keeps the sign, since the debit and credit sums have no direction column to show that they are
// negative.
QVariant signedAmount(Money m) { return m.isZero() ? QVariant() : QVariant(m.toDouble()); }
QVariant count(int n) { return n == 0 ? QVariant() : QVariant(n); }

// The movement of the rows that `counted` takes from `lowest` on (every
// row when not given): before `from` into the opening figure, from `from`
// to `to` into the sums and counts.
template <typename Pred>
Figures movement(const std::vector<JournalRow> &rows, Pred counted, const QDate &from, const QDate &to,
                 std::optional<QDate> lowest)
{
    Figures f;
    for (const JournalRow &j : rows) {
        if (!counted(j) || (lowest && j.date < *lowest))
            continue;
        if (j.date < from) {
            f.opening += j.debit - j.credit;
        } else if (!(to < j.date)) {
            // The end day itself still counts. The daily report passes the same day as from and
            // to, so this branch takes just that day.
            f.debit += j.debit;
            f.credit += j.credit;
            f.debitCount += j.debitSet ? 1 : 0;
            f.creditCount += j.creditSet ? 1 : 0;
        }
    }
    return f;
}

} // namespace

bool isFundReportCaption(const QString &caption)
{
    return caption == QStringLiteral("现金日报表") || caption == QStringLiteral("银行存款日报表")
        || caption == QStringLiteral("银行对账日报表") || caption == QStringLiteral("资金月报表");
}

BookView buildDailyReport(db::Connection &c, const QString &caption, const BookMembers &m)
{
    BookView v;
    v.caption = caption;
    v.known = true;
    const bool cash = caption == QStringLiteral("现金日报表");
    const bool statement = caption == QStringLiteral("银行对账日报表");
    v.columns = {QStringLiteral("ID"), QStringLiteral("账户代码"), QStringLiteral("账户名称")};
    if (!cash)
        v.columns << QStringLiteral("开户银行") << QStringLiteral("银行账号");
    v.columns << QStringLiteral("借贷方向1") << QStringLiteral("上日余额") << QStringLiteral("本日借方")
              << QStringLiteral("本日贷方") << QStringLiteral("借贷方向2") << QStringLiteral("本日余额")
              << QStringLiteral("借方笔数") << QStringLiteral("贷方笔数");
    // The position is looked up because the two bank columns shift everything after them: it is 3
    // for cash and 5 for the bank reports.
    const int first = v.column(QStringLiteral("借贷方向1"));
    v.spans = {{first, 2, QStringLiteral("上日余额")}, {first + 4, 2, QStringLiteral("本日余额")}};

    const auto day = memberDate(m.beginDate);
    if (!day)
        return v;
    // Cash accounts are limited only by their own start date, bank accounts by the first cashier
    // period as well.
    const auto periodDay = cash ? std::nullopt : firstPeriodDay(c);
    const auto accounts = c.query(QStringLiteral(
        "SELECT \"ID\", \"账户代码\", \"账户名称\", \"开户银行\", \"银行账号\", \"日记账启用期初余额\", "
        "\"对账单启用期初余额\" FROM \"账户管理\" WHERE \"启用\" = ? AND \"账户类别\" = ? ORDER BY \"账户代码\""),
        {Mark, cash ? accountClass::Cash : accountClass::Bank});
    for (const auto &a : accounts.rows) {
        const QString code = db::toText(a.at(1));
        const auto rows = readAccountRows(c, code);
        // The local variable doesn't hide the namespace of the same name: before :: only
        // namespaces, types and templates are looked up.
        const QString kind = statement ? kind::Statement : kind::BankJournal;
        // For cash accounts every row counts, whatever its kind.
        Figures f = movement(rows, [&](const JournalRow &j) { return cash || j.kind == kind; }, *day, *day,
                             firstMovementDay(readAccount(c, code), periodDay));
        // The statement opening is stored from the bank's side, credit positive, while Figures
        // counts debit minus credit, so it changes sign: a stored 500 enters as -500.
        f.opening += statement ? -Money::fromStored(a.at(6)) : Money::fromStored(a.at(5));
        QVariantList row = {a.at(0), code, db::toText(a.at(2))};
        if (!cash)
            row << db::toText(a.at(3)) << db::toText(a.at(4));
        row << directionOf(f.opening) << amount(f.opening) << signedAmount(f.debit) << signedAmount(f.credit)
            << directionOf(f.closing()) << amount(f.closing()) << count(f.debitCount) << count(f.creditCount);
        v.rows.push_back(row);
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

BookView buildMonthlyReport(db::Connection &c, const BookMembers &m)
{
    BookView v;
    v.caption = QStringLiteral("资金月报表");
    v.known = true;
    v.columns = {QStringLiteral("ID"), QStringLiteral("账户代码"), QStringLiteral("账户名称"),
                 QStringLiteral("借贷方向1"), QStringLiteral("期初余额"), QStringLiteral("本期借方"),
                 QStringLiteral("本期贷方"), QStringLiteral("借贷方向2"), QStringLiteral("期末余额"),
                 QStringLiteral("借方笔数"), QStringLiteral("贷方笔数")};
    v.spans = {{3, 2, QStringLiteral("期初余额")}, {7, 2, QStringLiteral("期末余额")}};
    const auto begin = memberDate(m.beginDate);
    const auto end = memberDate(m.endDate);
    if (!begin || !end)
        return v;
    const QDate from(begin->year(), begin->month(), 1);
    // Whole months count whatever days are given: 2024-03-15 to 2024-04-10 covers 2024-03-01 to
    // 2024-04-30, the end being the day before the next month's first.
    const QDate to = QDate(end->year(), end->month(), 1).addMonths(1).addDays(-1);
    const auto startDay = firstPeriodDay(c);
    // Codes compared as text, in their own order (not without letter case).
    const auto accounts = c.query(QStringLiteral(
        "SELECT \"账户代码\", \"账户名称\", \"日记账启用期初余额\", \"账户类别\" FROM \"账户管理\" "
        "WHERE \"启用\" = ? AND \"账户代码\" COLLATE BINARY >= ? AND \"账户代码\" COLLATE BINARY <= ? "
        "ORDER BY \"账户代码\" COLLATE BINARY"),
        {Mark, m.myAcc, m.myAcc2});
    for (const auto &a : accounts.rows) {
        const QString code = db::toText(a.at(0));
        const auto rows = readAccountRows(c, code);
        // Rows before the account's start (bank-journal rows: nor before the
        // first period) are opening items: like the journals, the report
        // counts them neither in the opening figure nor as movements.
        const Account account = readAccount(c, code);
        const auto cashStart = firstMovementDay(account);
        const auto bankStart = firstMovementDay(account, startDay);
        Figures f;
        for (const JournalRow &j : rows) {
            // Statement rows are the bank's record of the same money; counting them would double
            // the journal's movements.
            if (j.kind == kind::Statement)
                continue;
            const auto first = j.kind == kind::BankJournal ? bankStart : cashStart;
            if (first && j.date < *first)
                continue;
            if (j.date < from) {
                f.opening += j.debit - j.credit;
            } else if (!(to < j.date)) {
                f.debit += j.debit;
                f.credit += j.credit;
                f.debitCount += j.debitSet ? 1 : 0;
                f.creditCount += j.creditSet ? 1 : 0;
            }
        }
        f.opening += Money::fromStored(a.at(2));
        v.rows.push_back({qint64(0), code, db::toText(a.at(1)), directionOf(f.opening), amount(f.opening),
                          signedAmount(f.debit), signedAmount(f.credit), directionOf(f.closing()),
                          amount(f.closing()), count(f.debitCount), count(f.creditCount)});
        v.kinds.push_back(RowKind::Plain);
    }
    return v;
}

} // namespace tw::cashier
