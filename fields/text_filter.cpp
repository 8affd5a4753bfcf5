/*
 * Decides whether characters may enter an editor, given the field's format and the text already
 * there. A whole insertion is replayed on a copy of the text one character at a time, so typing
 * and pasting obey the same rules. Type 0 follows its limit pattern if it has one, numeric types
 * use a plain digit filter, and other types take any character. Nothing is stored between calls.
 */
#include "fields/text_filter.h"

#include "platform/num_text.h"

#include <cmath>

namespace tw::fields {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// FormatType 0 with a numeric limit pattern such as -9999999999.99.
bool acceptsByPattern(const QString &pattern, const QString &text, int caret, QChar ch)
{
    const QChar dot = QLatin1Char('.');
    const QChar minus = QLatin1Char('-');
    if (ch == kBackspace)
        return true;
    const bool patternDot = pattern.contains(dot);
    if (ch == dot && text.isEmpty() && patternDot)
        return false;
    if (ch == minus && (!pattern.contains(minus) || caret != 0))
        return false;
    if (ch == dot && text.contains(dot))
        return false;
    if (!patternDot) {
        if (!isDigit(ch) && ch != minus)
            return false;
    } else if (!isDigit(ch) && ch != minus && ch != dot) {
        return false;
    }
    QString candidate = text;
    candidate.insert(std::clamp(caret, 0, int(text.size())), ch);
    // The sign is dropped, so both signs share one limit on magnitude, and a lone minus leaves an
    // empty candidate that skips the limit check.
    candidate.remove(minus);
    // Tails are counted with their point: the pattern -9999999999.99 has a tail of 3, so 1.23
    // passes and 1.234, with a tail of 4, is refused.
    if (patternDot && candidate.contains(dot)) {
        const qsizetype tailCandidate = candidate.size() - candidate.indexOf(dot);
        const qsizetype tailPattern = pattern.size() - pattern.indexOf(dot);
        if (tailCandidate > tailPattern)
            return false;
    }
    const auto limit = tw::num::toNumber(pattern);
    const auto value = tw::num::toNumber(candidate);
    // Whole parts are compared: under 99.00 the text 99.50 passes and 100 is refused.
    if (limit && value && !candidate.isEmpty()) {
        if (std::floor(*value) > std::floor(std::fabs(*limit)))
            return false;
    }
    return true;
}


} // namespace

bool isNumericFormat(int formatType)
{
    switch (formatType) {
    case 1: case 2: case 3: case 4: case 9: case 10: case 11: case 12:
        return true;
    default:
        return false;
    }
}

bool acceptsTypedChar(int formatType, const QString &formatStr, const QString &text, int caret, QChar ch)
{
    if (formatType == 0)
        return formatStr.isEmpty() ? true : acceptsByPattern(formatStr, text, caret, ch);
    if (isNumericFormat(formatType)) {
        if (ch == kBackspace || isDigit(ch))
            return true;
        if (ch == QLatin1Char('-'))
            return caret == 0;
        if (ch == QLatin1Char('.'))
            return !text.contains(QLatin1Char('.'));
        return false;
    }
    return true;
}

bool acceptsInsertedText(int formatType, const QString &formatStr, const QString &editorText, int selStart,
                         int selEnd, const QString &inserted, int maxLength)
{
    const int start = std::clamp(std::min(selStart, selEnd), 0, int(editorText.size()));
    const int end = std::clamp(std::max(selStart, selEnd), 0, int(editorText.size()));
    QString text = editorText;
    // The selection goes first because the rules must judge the text that will remain: replacing
    // the point of 1.5 with another point is allowed.
    text.remove(start, end - start);
    if (maxLength > 0 && text.size() + inserted.size() > maxLength)
        return false;
    int caret = start;
    for (QChar ch : inserted) {
        if (!acceptsTypedChar(formatType, formatStr, text, caret, ch))
            return false;
        text.insert(caret++, ch);
    }
    return true;
}

} // namespace tw::fields
