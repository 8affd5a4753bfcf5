/*
 * Turns an amount into one character per box and reads it back. writeValue lays a value out from
 * the last place leftwards. An edit starts in placeCaret, goes through keyDown and keyPress, which
 * change the boxes directly, and ends in finishEdit, which returns the amount instead of storing
 * it. While an edit is open writeValue turns ordinary amounts away, so finishEdit must run before
 * its result can be written. The minus is kept in a flag, not in a box.
 */
#include "fields/money_model.h"

#include "fields/amount_text.h"
#include "fields/box_geometry.h"
#include "platform/num_text.h"

namespace tw::fields {

using boxes::kLastPlace;
using boxes::kUnitPlace;

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kZero = QLatin1Char('0');

QString stripNoSign(const QString &sign)
{
    QString s = sign;
    return s.remove(kNoMoneySign);
}

} // namespace

// ---- boxes of a value ------------------------------------------------------

QString moneyTextForAmount(const QString &amountText, int max, int min, const QString &sign)
{
    const QString s = sign + amountDigits(amountText);
    QString out;
    for (int p = max; p <= min; ++p) {
        // Counts back from the end of s, so the last digit lands on kLastPlace (11) whatever max
        // and min are. "￥123450" has 7 characters: place 11 reads index 6, place 5 reads the sign
        // at index 0, and place 4 gets -1, a blank.
        const qsizetype idx = s.size() - 1 - (kLastPlace - p);
        out += idx >= 0 && idx < s.size() ? s.at(idx) : kBlank;
    }
    return out;
}

bool moneyAmountFits(const QString &amountText, int max)
{
    const QString d = amountDigits(amountText);
    // Digit j (from 0) of d falls on place 12 - d.size() + j.
    for (qsizetype j = 0; j < d.size(); ++j) {
        // The six digits "123450" start at place 6. With max 7 the 1 has no box and the amount is
        // refused; a zero there would be let through.
        const qsizetype place = kLastPlace + 1 - d.size() + j;
        if (place >= max)
            break;
        if (d.at(j) != kZero)
            return false;
    }
    return true;
}

QString moneyEmptyText(int max, int min, bool zeroStyle)
{
    // With zeroStyle, places 7 to 11 give two blanks and "000". When min lies above 元 every box
    // stays blank.
    QString out;
    for (int p = max; p <= min; ++p)
        out += zeroStyle && min >= kUnitPlace && p >= kUnitPlace ? kZero : kBlank;
    return out;
}

QString moneyQuotaText(int max, int min, int quota, const QString &sign)
{
    QString out;
    const QChar mark = sign.isEmpty() ? kBlank : sign.at(0);
    for (int p = max; p <= min; ++p)
        out += p == quota ? mark : kBlank;
    return out;
}

// ---- model -----------------------------------------------------------------

int MoneyModel::boxCount() const
{
    return boxes::placeCount(max, min);
}

QString MoneyModel::sign() const
{
    return stripNoSign(moneySign);
}

QChar MoneyModel::box(int i) const
{
    return i >= 1 && i <= text.size() ? text.at(i - 1) : kBlank;
}

void MoneyModel::setBox(int i, QChar c)
{
    if (i < 1)
        return;
    // Pads first, because the assignment below needs an existing character at i - 1.
    while (text.size() < i)
        text += kBlank;
    text[i - 1] = c;
}

void MoneyModel::normaliseText()
{
    // Text and box count can differ: the default text has 12 characters, while places 1 to 11 make
    // 11 boxes.
    const int n = boxCount();
    if (text.size() < n)
        text += QString(n - text.size(), kBlank);
    else if (text.size() > n)
        text.truncate(n);
}

MoneyModel::Write MoneyModel::writeValue(const QString &v)
{
    // A limited field keeps any value unchecked, since its boxes never show the amount.
    if (quota > 0) {
        value = v;
        text = moneyQuotaText(max, min, quota, sign());
        return Write::Stored;
    }
    // Only these exact texts take the empty layout; "0.00" goes on to the checks below.
    if (v.isEmpty() || v == QLatin1String("0")) {
        value = v;
        text = moneyEmptyText(max, min, zeroStyle);
        return Write::Stored;
    }
    const std::optional<QString> amount = amountTextOf(v);
    if (!amount)
        return Write::NotNumeric;
    if (editing)
        return Write::IgnoredWhileEditing;
    // A reversed range has no boxes to overflow, so the amount is stored without this test.
    if (boxCount() > 0 && !moneyAmountFits(*amount, max))
        return Write::TooLong;
    // The refusals above have all returned by now, so a refused amount leaves value, negative and
    // text untouched.
    value = *amount;
    negative = tw::num::val(value) < 0;
    text = moneyTextForAmount(value, max, min, sign());
    return Write::Stored;
}

int MoneyModel::focusBox() const
{
    if (max <= kUnitPlace && kUnitPlace < min)
        return kUnitPlace - max + 1;
    return boxCount();
}

void MoneyModel::placeCaret(double x, int w)
{
    const int n = boxCount();
    if (n <= 0)
        return;
    editing = true;
    normaliseText();
    // Blanks of the same length replace the sign, so the digits stay in their boxes.
    if (!moneySign.isEmpty())
        text.replace(moneySign, QString(moneySign.size(), kBlank));
    normaliseText();
    const int k = boxes::moneyBoxAt(x, w, n) - 1; // boxes left of the one hit
    caret = 0;
    // Looks for the first blank left of the amount. With digits in boxes 6 to 11, a press on box 3
    // (k = 2) puts the caret on 5, while a press on box 8 (k = 7) leaves it at 0 and the fallback
    // below picks 8.
    if (!text.isEmpty() && text.back() != kBlank) {
        for (int j = n; j >= 1; --j) {
            if (boxBlank(j)) {
                if (j > k)
                    caret = j;
                break;
            }
        }
    }
    if (caret == 0)
        caret = k + 1;
}

void MoneyModel::keyDown(int keyCode)
{
    const int n = boxCount();
    switch (keyCode) {
    case 37: // left
        // The caret may step onto the blank just left of the amount but no further, so no gap can
        // open between digits.
        if (caret > 1 && !boxBlank(caret))
            --caret;
        break;
    case 39: // right
        if (caret < n)
            ++caret;
        break;
    case 46: // Delete
    case 8:  // Backspace
        if (caret < 1)
            break;
        // Decimal boxes keep their places: deleting on the last one zeroes it, and deleting on 角
        // pulls 分 up, so "45" becomes "50".
        if (caret == n && min >= 10) {
            setBox(n, kZero);
        } else if (caret == n - 1 && min == kLastPlace) {
            setBox(n - 1, box(n));
            setBox(n, kZero);
        } else {
            // Closes the gap from the left: " 123" with the caret on box 3 becomes "  13". Running
            // downwards reads each box before it is overwritten.
            for (int i = caret; i > 1; --i)
                setBox(i, box(i - 1));
            setBox(1, kBlank);
        }
        break;
    default:
        break;
    }
}

MoneyModel::Press MoneyModel::keyPress(QChar ch)
{
    const int n = boxCount();
    if (ch == QLatin1Char('.') || ch == QChar(0x3002)) { // "." or "。"
        if (min == 10)
            caret = n;
        else if (min == kLastPlace && n >= 2)
            caret = n - 1;
        return Press::Done;
    }
    if (ch == QLatin1Char('-')) {
        negative = !negative;
        return Press::Done;
    }
    // isDigit also accepts digits of other scripts, hence the ASCII limit. Caret 0 means no box is
    // being edited.
    if (!ch.isDigit() || ch.unicode() > 127 || caret < 1 || caret > n)
        return Press::Done;

    auto shiftLeftAndPut = [&] {
        // Boxes 2..c move one box left; box 1's character goes. A digit
        // there would be an amount's highest digit: refuse instead.
        const QChar first = box(1);
        // On box 1 nothing is pushed out; the digit replaces what is there. Testing before the
        // first write keeps the boxes unchanged on refusal.
        if (caret > 1 && first != kBlank && first != kZero)
            return false;
        for (int i = 1; i < caret; ++i)
            setBox(i, box(i + 1));
        setBox(caret, ch);
        return true;
    };

    bool allBlankRight = true;
    for (int i = caret + 1; i <= n; ++i)
        if (!boxBlank(i))
            allBlankRight = false;

    // The first digit of an amount fills the boxes to its right with zeros. With 11 blank boxes
    // and the caret on 9, typing 5 gives 5.00; a following 3 finds zeros there, takes the last
    // branch and gives 53.00.
    if (caret != n && allBlankRight) {
        if (!shiftLeftAndPut())
            return Press::TooLong;
        for (int i = caret + 1; i <= n; ++i)
            setBox(i, kZero);
        // On the 角 box the next digit belongs to 分.
        if (caret == n - 1 && min == kLastPlace)
            caret = n;
    } else if (caret == n && min >= 10) {
        setBox(n, ch);
    } else if (caret == n - 1 && min == kLastPlace) {
        setBox(caret, ch);
        caret = n;
    } else {
        if (!shiftLeftAndPut())
            return Press::TooLong;
    }
    return Press::Done;
}

std::optional<qint64> MoneyModel::boxesInCents() const
{
    const int n = boxCount();
    bool any = false;
    qint64 cents = 0;
    for (int i = 1; i <= n; ++i) {
        const QChar c = box(i);
        // A sign counts as content but is worth nothing, so a lone sign yields 0 rather than
        // nullopt.
        if (c != kBlank)
            any = true;
        if (c.unicode() < '0' || c.unicode() > '9')
            continue;
        // Ten for each place right of the box: place 9 is worth 100 and place 7 is worth 10000.
        qint64 worth = 1;
        for (int p = max + i - 1; p < kLastPlace; ++p)
            worth *= 10;
        cents += qint64(c.unicode() - '0') * worth;
    }
    if (!any)
        return std::nullopt;
    return cents;
}

std::optional<QString> MoneyModel::finishEdit()
{
    caret = 0;
    editing = false;
    const std::optional<qint64> cents = boxesInCents();
    if (!cents) {
        // Boxes emptied of an amount: the field is empty now, as it shows.
        const std::optional<double> before = tw::num::toNumber(value);
        // The empty text is a value to write, unlike nullopt, which tells the caller to write
        // nothing.
        if (before && *before != 0)
            return QString();
        return std::nullopt;
    }
    return amountTextOfCents(*cents, negative);
}

} // namespace tw::fields
