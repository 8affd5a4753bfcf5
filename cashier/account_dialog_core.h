#pragma once
#include "platform/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tw::db { class Connection; }

// The account dialog (新增账户 / 修改账户) without its window: loading an
// account, the adjusted opening balances and the checked save.
namespace tw::cashier {

struct AccountForm {
    QString name;         // AccName
    QString code;         // AccNo
    QString accountClass; // AccItem: "现金" or "银行存款"
    QDate startDate;      // DateTimePicker1
    QString currency = QStringLiteral("人民币"); // ComboBox2
    QString bank;         // K1
    QString bankAccount;  // K2
    QString journalOpening;   // R1 as typed
    QString statementOpening; // D1 as typed
};

inline const QStringList &currencies()
{
    static const QStringList list = {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港币"),
                                     QStringLiteral("欧元"), QStringLiteral("日元")};
    return list;
}

// The four sums of an account's opening unreconciled items: its bank rows
// dated before `before`.
struct OpeningSums {
    Money bankInCompanyNot;   // 银收企未收: statement credits
    Money bankOutCompanyNot;  // 银付企未付: statement debits
    Money companyInBankNot;   // 企收银未收: bank-journal debits
    Money companyOutBankNot;  // 企付银未付: bank-journal credits
};
OpeningSums openingSums(db::Connection &c, const QString &code, const QDate &before);

// One side of the dialog (R1..R4 or D1..D4) as shown after leaving the
// typed box. nullopt when the typed text is not a number (nothing changes).
struct AdjustedSide {
    QString opening, plus, minus, adjusted; // "###,##0.00" texts; plus/minus empty for cash
};
std::optional<AdjustedSide> journalSide(const QString &typed, const OpeningSums *bankSums);
std::optional<AdjustedSide> statementSide(const QString &typed, const OpeningSums *bankSums);

// "###,##0.00"
QString amountText(Money m);

// Reads the row `id` into a form; nullopt when no such account.
std::optional<AccountForm> loadAccount(db::Connection &c, qint64 id);

// The default start date of a new account: the first day of the current
// cashier period shown in status pane 5 ("yyyy年MM月").
QDate defaultStartDate(const QString &currentPeriodText);

struct SaveOutcome {
    bool saved = false;
    QString message;     // the refusal, when not saved
    bool plainBox = false; // the duplicate box: OK only, no icon
    qint64 id = 0;       // the saved row
};

// Checks in order (name, code, journal opening, statement opening,
// duplicate code) and writes the eleven columns as parameters: an insert when
// `id` is empty, else an update of that row. Shows nothing itself.
SaveOutcome saveAccount(db::Connection &c, const AccountForm &form, const QString &id);

} // namespace tw::cashier
