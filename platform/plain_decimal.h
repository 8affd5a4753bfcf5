#pragma once
#include <QStringView>

namespace tw::num {

// "-12.50": an optional minus sign, ASCII digits, optionally a point and
// digits; nothing else, no blanks. Such a text reads the same as a number
// everywhere (the number rules, the script's literals).
inline bool isPlainDecimal(QStringView s)
{
    qsizetype i = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = i;
    while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
        ++i;
    if (i == digits)
        return false;
    if (i == s.size())
        return true;
    if (s[i] != QLatin1Char('.'))
        return false;
    const qsizetype fraction = ++i;
    while (i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
        ++i;
    return i > fraction && i == s.size();
}

} // namespace tw::num
