/*
 * Converts between the values stored in the cashier tables and the forms the program computes with
 * or shows. Periods pass from a date or a stored "yyyy.MM" number to a whole yyyymm key, from
 * which the month's last day is found. The functions keep no state.
 */
#include "cashier/cashier_records.h"
#include "platform/dates.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tw::cashier {

bool isMarked(const QVariant &cell)
{
    return !cell.isNull() && cell.toString() == Mark;
}

double periodNumber(const QDate &date)
{
    const int year = date.year(), month = date.month();
    // Four digits fit only years 1 to 9999; other dates take the string route below. October 2013
    // gives "2013.10", read as 2013.1.
    if (date.isValid() && year >= 1 && year <= 9999) {
        // "yyyy.mm" read as a number (correctly rounded, as the text's own
        // reading is), without building the text as a string.
        const char text[7] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                              char('0' + year % 10),   '.',                         char('0' + month / 10),
                              char('0' + month % 10)};
        double value = 0;
        if (std::from_chars(text, text + 7, value).ec == std::errc())
            return value;
    }
    return QStringLiteral("%1.%2").arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0')).toDouble();
}

int periodKey(double periodNumber)
{
    // The key 0 stands for no period; periodEndDate() turns it into an invalid date.
    if (!std::isfinite(periodNumber))
        return 0;
    const double year = std::floor(periodNumber);
    // Rounding is essential: 2013.1 - 2013 is slightly off 0.1, and cutting off could give month
    // 9. Rounded, the key is 201310.
    const int month = int(std::lround((periodNumber - year) * 100.0));
    return int(year) * 100 + month;
}

int periodKey(const QDate &date)
{
    return date.year() * 100 + date.month();
}

QDate periodEndDate(int key)
{
    const QDate first(key / 100, key % 100, 1);
    // Going through the next month handles month lengths: 201302 gives 2013-03-01, less a day
    // 2013-02-28.
    return first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
}

std::optional<QDate> periodStart(const QString &periodText)
{
    return dates::parsePeriod(periodText);
}

QString accountListText(const QString &code, const QString &name)
{
    return code + QStringLiteral(" - ") + name;
}

QString accountCodeFromListText(const QString &text)
{
    // The first separator counts, so a name may contain " - " but a code may not.
    const qsizetype at = text.indexOf(QStringLiteral(" - "));
    return at < 0 ? text : text.left(at);
}

QString voucherText(const QVariant &word, const QVariant &number)
{
    if (word.isNull() || number.isNull() || !word.isValid() || !number.isValid())
        return {};
    const qint64 n = number.toLongLong();
    // A negative number has its minus sign where the blank would stand.
    const QString digits = n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
    return word.toString() + QStringLiteral(" - ") + digits;
}

QString directionOf(Money balance)
{
    switch (balance.sign()) {
    case 1: return QStringLiteral("借");
    case -1: return QStringLiteral("贷");
    default: return QStringLiteral("平");
    }
}

Money moneyOf(const QVariant &cell)
{
    return Money::fromStored(cell);
}

} // namespace tw::cashier
