/*
 * Reads, checks and writes account records and works out their adjusted opening balances.
 * openingSums adds up the voucher rows dated before the start date, and journalSide and
 * statementSide turn the sums into texts for the dialog. saveAccount applies the same arithmetic
 * to fresh sums inside its transaction, so a change to the formula has to be made in both places.
 * Database errors are not caught here; they pass to the caller.
 */
#include "cashier/account_dialog_core.h"
#include "cashier/cashier_records.h"
#include "platform/db.h"
#include "platform/dates.h"
#include "platform/num_text.h"

namespace tw::cashier {

QString amountText(Money m)
{
    return m.formatted();
}

// The comparison is strict: a row dated on the start date itself belongs to the account's running
// entries, not to its opening items. Without a valid date the sums stay empty and no query is run.
OpeningSums openingSums(db::Connection &c, const QString &code, const QDate &before)
{
    OpeningSums s;
    if (!before.isValid())
        return s;
    const auto rs = c.query(QStringLiteral(
        "SELECT \"所属窗体\", \"借方金额\", \"贷方金额\" FROM \"出纳凭证\" "
        "WHERE \"账户代码\" = ? AND \"所属窗体\" IN (?, ?) AND cdate(\"日期\") < cdate(?)"),
        {code, kind::BankJournal, kind::Statement, before});
    for (const auto &r : rs.rows) {
        const Money debit = Money::fromStored(r.at(1));
        const Money credit = Money::fromStored(r.at(2));
        // The two books mirror each other: money coming in is a credit on the bank's statement but
        // a debit in the company's journal. A statement row with credit 200 therefore adds 200 to
        // bankInCompanyNot, and a journal row with debit 200 adds it to companyInBankNot.
        if (db::toText(r.at(0)) == kind::Statement) {
            s.bankInCompanyNot += credit;
            s.bankOutCompanyNot += debit;
        } else {
            s.companyInBankNot += debit;
            s.companyOutBankNot += credit;
        }
    }
    return s;
}

namespace {

// Gives nothing when the typed text isn't an amount. With both sums the result is opening plus one
// minus the other: 1000, 200 and 50 give 1150. Without them plus and minus stay empty and adjusted
// repeats the opening.
std::optional<AdjustedSide> side(const QString &typed, const Money *plus, const Money *minus)
{
    const auto opening = Money::parse(typed);
    if (!opening)
        return std::nullopt;
    AdjustedSide s;
    s.opening = amountText(*opening);
    Money adjusted = *opening;
    if (plus && minus) {
        s.plus = amountText(*plus);
        s.minus = amountText(*minus);
        adjusted += *plus - *minus;
    }
    s.adjusted = amountText(adjusted);
    return s;
}

} // namespace

// Each side is corrected by what the other book has and it lacks, so the journal takes the bank's
// items and statementSide the company's.
std::optional<AdjustedSide> journalSide(const QString &typed, const OpeningSums *b)
{
    return side(typed, b ? &b->bankInCompanyNot : nullptr, b ? &b->bankOutCompanyNot : nullptr);
}

std::optional<AdjustedSide> statementSide(const QString &typed, const OpeningSums *b)
{
    return side(typed, b ? &b->companyInBankNot : nullptr, b ? &b->companyOutBankNot : nullptr);
}

// The values are fetched by position, so the indexes below have to follow the order of the SELECT
// list. An unknown id gives nothing.
std::optional<AccountForm> loadAccount(db::Connection &c, qint64 id)
{
    const auto rs = c.query(QStringLiteral(
        "SELECT \"账户类别\", \"账户代码\", \"账户名称\", \"币别\", \"开户银行\", \"银行账号\", "
        "\"日记账启用期初余额\", \"对账单启用期初余额\", \"启用日期\" FROM \"账户管理\" WHERE \"ID\" = ?"), {id});
    if (rs.empty())
        return std::nullopt;
    AccountForm f;
    f.accountClass = db::toText(rs.value(0, 0));
    f.code = db::toText(rs.value(0, 1));
    f.name = db::toText(rs.value(0, 2));
    f.currency = db::toText(rs.value(0, 3));
    f.bank = db::toText(rs.value(0, 4));
    f.bankAccount = db::toText(rs.value(0, 5));
    f.journalOpening = Money::fromStored(rs.value(0, 6)).plain();
    f.statementOpening = Money::fromStored(rs.value(0, 7)).plain();
    // A stored value that gives no date leaves startDate as the form was created.
    if (const auto d = db::toDateTime(rs.value(0, 8)))
        f.startDate = d->date();
    return f;
}

QDate defaultStartDate(const QString &currentPeriodText)
{
    return periodStart(currentPeriodText).value_or(dates::today());
}

// Checks run in order and the first failure returns its message with saved still unset, before
// anything is written. A blank id adds a row, otherwise that row is updated.
SaveOutcome saveAccount(db::Connection &c, const AccountForm &f, const QString &id)
{
    SaveOutcome out;
    if (f.name.trimmed().isEmpty()) {
        out.message = QStringLiteral("账户名称为空！");
        return out;
    }
    if (!num::isNumeric(f.code)) {
        out.message = QStringLiteral("账户代码为非数字类型！");
        return out;
    }
    const auto journal = Money::parse(f.journalOpening);
    if (!journal) {
        out.message = Money::refusal(f.journalOpening, QStringLiteral("日记账启用期初余额为非数字类型！"));
        return out;
    }
    Money statement;
    // A blank statement opening counts as zero, since only bank accounts use it; text that is
    // present must be an amount.
    if (!f.statementOpening.trimmed().isEmpty()) {
        const auto s = Money::parse(f.statementOpening);
        if (!s) {
            out.message = Money::refusal(f.statementOpening, QStringLiteral("对账单启用期初余额为非数字类型！"));
            return out;
        }
        statement = *s;
    }
    const bool isNew = id.trimmed().isEmpty();
    const qint64 rowId = isNew ? 0 : id.trimmed().toLongLong();
    // When editing, the row itself is left out of the count; otherwise saving an account with its
    // code unchanged would be refused as a duplicate.
    const QVariant count = isNew
        ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\" WHERE \"账户代码\" = ?"), {f.code})
        : c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"账户管理\" WHERE \"账户代码\" = ? AND \"ID\" <> ?"),
                   {f.code, rowId});
    if (db::toInt(count) > 0) {
        out.message = QStringLiteral("账户代码\"") + f.code + QStringLiteral("\"已存在！");
        out.plainBox = true;
        return out;
    }
    // A new code carries the account's rows with it, in the transaction
    // of the account's own change: rows left on the old code would drop out
    // of every book. They move first, so the sums below find them.
    db::Transaction t(c);
    if (!isNew) {
        // The old code has to be read before the UPDATE below overwrites it. Changing 1001 to 1002
        // moves the voucher rows of 1001; a difference in case or outer spaces alone moves none.
        const QString oldCode = db::toText(
            c.scalar(QStringLiteral("SELECT \"账户代码\" FROM \"账户管理\" WHERE \"ID\" = ?"), {rowId})).trimmed();
        if (!oldCode.isEmpty() && oldCode.compare(f.code.trimmed(), Qt::CaseInsensitive) != 0)
            c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"账户代码\" = ? WHERE TRIM(\"账户代码\") = ? COLLATE NOCASE"),
                   {f.code, oldCode});
    }
    // The adjusted balances as the dialog shows them: bank accounts count
    // their opening items before the dialog's own start date.
    const bool bank = f.accountClass == accountClass::Bank;
    const OpeningSums sums = bank ? openingSums(c, f.code, f.startDate) : OpeningSums{};
    const Money journalAdjusted = *journal + sums.bankInCompanyNot - sums.bankOutCompanyNot;
    // Accounts other than bank store zero for both statement figures, whatever the form carried,
    // and their adjusted journal balance equals the opening one.
    const Money statementAdjusted = bank ? statement + sums.companyInBankNot - sums.companyOutBankNot : Money{};
    const Money statementStored = bank ? statement : Money{};

    // The order matches the column lists of both statements below; the UPDATE takes the row id as
    // one more value at the end.
    const QVariantList values = {f.accountClass, f.code, f.name, f.currency, f.bank, f.bankAccount,
                                 journal->toDouble(), statementStored.toDouble(), journalAdjusted.toDouble(),
                                 statementAdjusted.toDouble(), f.startDate};
    if (isNew) {
        c.exec(QStringLiteral(
            "INSERT INTO \"账户管理\" (\"账户类别\", \"账户代码\", \"账户名称\", \"币别\", \"开户银行\", \"银行账号\", "
            "\"日记账启用期初余额\", \"对账单启用期初余额\", \"日记账调整后余额\", \"对账单调整后余额\", \"启用日期\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), values);
        out.id = c.lastInsertId();
    } else {
        QVariantList params = values;
        params << rowId;
        c.exec(QStringLiteral(
            "UPDATE \"账户管理\" SET \"账户类别\" = ?, \"账户代码\" = ?, \"账户名称\" = ?, \"币别\" = ?, "
            "\"开户银行\" = ?, \"银行账号\" = ?, \"日记账启用期初余额\" = ?, \"对账单启用期初余额\" = ?, "
            "\"日记账调整后余额\" = ?, \"对账单调整后余额\" = ?, \"启用日期\" = ? WHERE \"ID\" = ?"), params);
        out.id = rowId;
    }
    t.commit();
    // Set only after the commit, so a caller that sees saved can rely on the change being in the
    // database.
    out.saved = true;
    return out;
}

} // namespace tw::cashier
