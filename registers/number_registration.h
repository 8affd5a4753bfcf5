#pragma once
#include <QString>
#include <QStringList>

namespace tw::db {
class Connection;
}

// Registering bill numbers in advance, window-free: the checks of a range,
// the numbers as texts (prefix, the number zero-padded to the end's
// length, suffix), and one blank bill per number in the bill register.
namespace tw::registers {

inline const QString kNumbersLengthDiffer = QStringLiteral("起止号码和截止号码的长度不同！");
inline const QString kNumbersStartNotNumeric = QStringLiteral("起止号码必须为数字类型！");
inline const QString kNumbersEndNotNumeric = QStringLiteral("截止号码必须为数字类型！");
inline const QString kNumbersStartAfterEnd = QStringLiteral("起止号码不能大于截止号码！");
// A range holding a number the register has already: the first such number.
QString numberAlreadyRegistered(const QString &number);

struct NumberRange {
    QString prefix;
    QString suffix;
    QString start;
    QString end;
};

// Only non-empty strings of the ASCII digits 0-9 are numbers.
bool isDigitString(const QString &text);
// The first failing check in order (lengths, start, end, order), or empty.
QString numberRangeProblem(const NumberRange &range);
// The digit string one higher, same length unless it overflows ("99" → "100").
QString nextDigitString(const QString &digits);
// How many numbers the range holds (for a checked range; saturates).
quint64 numberCount(const NumberRange &range);

// The first number of the (checked) range the template's bill register
// holds already, in the range's order; empty when none.
QString firstRegisteredNumber(db::Connection &c, const QString &templateName, const NumberRange &range);

// Appends one row per number from start to end, 票据号码 set and nothing
// else, through one prepared insert in one transaction; returns the rows
// written. The range must be checked.
qint64 registerNumbers(db::Connection &c, const QString &templateName, const NumberRange &range);

} // namespace tw::registers
