/*
 * Checks a range of document numbers, counts it, looks for numbers of it already in a template's
 * register, and writes the whole range there. Numbers stay digit strings throughout, which keeps
 * leading zeros and allows more digits than an integer holds. The other functions expect a range
 * for which numberRangeProblem returned an empty text: they rely on start and end being digits of
 * equal length with start not after end.
 */
#include "registers/number_registration.h"
#include "platform/db.h"
#include "templates/template_record.h"

#include <sqlite3.h>

#include <limits>

namespace tw::registers {

bool isDigitString(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Accepts only ASCII 0 to 9, because nextDigitString and the string comparisons depend on
    // those codes being consecutive.
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

QString numberRangeProblem(const NumberRange &r)
{
    // Tested first because the comparison below works character by character and matches numeric
    // order only at equal length: "099" sorts before "100", but "9" sorts after "10". Two empty
    // texts pass here and fail the next test.
    if (r.start.size() != r.end.size())
        return kNumbersLengthDiffer;
    if (!isDigitString(r.start))
        return kNumbersStartNotNumeric;
    if (!isDigitString(r.end))
        return kNumbersEndNotNumeric;
    if (r.start > r.end)
        return kNumbersStartAfterEnd;
    return QString();
}

QString nextDigitString(const QString &digits)
{
    QString out = digits;
    // Adds one from the right with a carry: "0199" becomes "0200". If every digit is 9 the text
    // grows, "999" to "1000".
    for (int i = out.size() - 1; i >= 0; --i) {
        if (out[i] != QLatin1Char('9')) {
            out[i] = QChar(out[i].unicode() + 1);
            return out;
        }
        out[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + out;
}

quint64 numberCount(const NumberRange &r)
{
    // Strip the common leading part; the rest fits 19 digits or saturates.
    int i = 0;
    // For "00120" to "00135" the common part is "001", leaving 20 and 35, which gives 16 numbers.
    // Equal ends leave nothing and count as 1.
    while (i < r.start.size() && r.start[i] == r.end[i])
        ++i;
    const QString a = r.start.mid(i), b = r.end.mid(i);
    // Nineteen nines still fit in 64 unsigned bits; a longer remainder returns the maximum, so
    // callers must read that as "too many".
    if (b.size() > 19)
        return std::numeric_limits<quint64>::max();
    return (b.isEmpty() ? 0 : b.toULongLong() - a.toULongLong()) + 1;
}

QString numberAlreadyRegistered(const QString &number)
{
    return QStringLiteral("号码【%1】已登记,不能重复登记！").arg(number);
}

QString firstRegisteredNumber(db::Connection &c, const QString &templateName, const NumberRange &r)
{
    // A number of the range is prefix + digits of the end's length + suffix
    // with the digits between start and end: read the register's numbers
    // of that shape and keep the lowest digits.
    const int length = int(r.prefix.size() + r.end.size() + r.suffix.size());
    QString lowest;
    c.forEachRow(QStringLiteral("SELECT 票据号码 FROM %1 WHERE 票据号码 IS NOT NULL")
                     .arg(db::quoteIdent(templates::billRegisterTable(templateName))),
                 {}, [&](sqlite3_stmt *st) {
                     const QString number = db::toText(db::readColumn(st, 0));
                     // The length test also rules out a short number in which prefix and suffix
                     // would overlap.
                     if (number.size() != length || !number.startsWith(r.prefix) || !number.endsWith(r.suffix))
                         return;
                     const QString digits = number.mid(r.prefix.size(), r.end.size());
                     // The digits have the same length as both bounds, so string comparison gives
                     // numeric order.
                     if (!isDigitString(digits) || digits < r.start || digits > r.end)
                         return;
                     if (lowest.isEmpty() || digits < lowest)
                         lowest = digits;
                 });
    return lowest.isEmpty() ? QString() : r.prefix + lowest + r.suffix;
}

qint64 registerNumbers(db::Connection &c, const QString &templateName, const NumberRange &r)
{
    const QByteArray sql = (QStringLiteral("INSERT INTO %1 (票据号码) VALUES (?)")
                                .arg(db::quoteIdent(templates::billRegisterTable(templateName))))
                               .toUtf8();
    // Opened before the first insert; either throw below leaves the function without reaching
    // commit.
    db::Transaction tx(c);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(c.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(c.handle())));
    qint64 written = 0;
    QString n = r.start;
    for (;;) {
        const QByteArray number = (r.prefix + n + r.suffix).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the buffer ends with this pass of
        // the loop.
        sqlite3_bind_text(st, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            // The message is read before the statement is finalized, while it still belongs to the
            // failed step.
            const QString message = QString::fromUtf8(sqlite3_errmsg(c.handle()));
            sqlite3_finalize(st);
            throw db::DbError(message);
        }
        // A statement must be reset before it can be bound and stepped again.
        sqlite3_reset(st);
        ++written;
        // Tested after writing and before counting on, so the end is included: "998" to "999"
        // writes two rows. A start beyond the end would never meet this condition.
        if (n == r.end)
            break;
        n = nextDigitString(n);
    }
    sqlite3_finalize(st);
    tx.commit();
    return written;
}

} // namespace tw::registers
