#pragma once
#include "platform/money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace tw::db { class Connection; }

// The rows and accounts the cashier views read, loaded once per account:
// dates read from their stored form, amounts as whole cents.
namespace tw::cashier {

// A stored date ("yyyy-MM-dd[ hh:mm:ss]" and the other forms the program reads).
std::optional<QDate> storedDate(const QVariant &v);

struct Account {
    bool found = false;
    qint64 id = 0;
    QString cls;
    Money journalOpening, statementOpening;
    std::optional<QDate> startDate;
};
Account readAccount(db::Connection &c, const QString &code);

// The first day of the account set's first cashier period (启用期间).
std::optional<QDate> firstPeriodDay(db::Connection &c);

// The first day whose rows move an account's books: the account's own start
// date, or `notBefore` when that is later. Rows dated before it are opening
// items, already part of the account's opening balances: no journal,
// report or year-to-date line counts them again as movements.
std::optional<QDate> firstMovementDay(const Account &a, std::optional<QDate> notBefore = std::nullopt);

struct JournalRow {
    qint64 id = 0;
    QString kind;
    QDate date;
    QVariant word, number;
    QString summary, method, methodNo, maker;
    QVariant audit, posted, ticked;
    Money debit, credit;
    bool debitSet = false, creditSet = false; // the stored amount is set and not 0
    int period = 0;
};
// Every dated row of one account.
std::vector<JournalRow> readAccountRows(db::Connection &c, const QString &code);

} // namespace tw::cashier
