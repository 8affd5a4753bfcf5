/*
 * Converts between a stored value and the one-character-per-box text, and edits that text.
 * writeValue checks a value and fills the boxes; an edit runs from beginEdit, which swaps in plain
 * digits and remembers them, through placeCaret and the keys, to finishEdit, which returns the
 * value to store. The remembered text tells finishEdit whether anything was typed, so beginEdit
 * has to come first. In the amount style caret is a place between max and min, in the code styles
 * a box number from 1.
 */
#include "fields/space_model.h"

#include "fields/amount_text.h"
#include "fields/box_geometry.h"
#include "platform/num_text.h"

#include <cmath>

namespace tw::fields {

using boxes::kLastPlace;
using boxes::kUnitPlace;

namespace {

const QChar kEmptyBox = QLatin1Char(' ');
const QString kCapitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

} // namespace

QString capitalDigits(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        // Replaces one character by one, so marks and blanks pass through and the text still
        // matches the boxes.
        if (c >= u'0' && c <= u'9')
            out[i] = kCapitals.at(c - u'0');
    }
    return out;
}

QString spaceAmountText(const QString &amountText, int max, int min, const QString &proFix, bool seal)
{
    const int n = boxes::placeCount(max, min);
    if (n <= 0)
        return QString();
    const std::optional<double> amount = tw::num::toNumber(amountText);
    if (!amount || *amount == 0)
        return QString(n, kEmptyBox);
    const QString d = amountDigits(amountText);
    QString t;
    if (!seal) {
        QString mark = proFix;
        t = mark.remove(kNoMark) + d;
    } else {
        // Empty places above the amount. For 123.45, digits 12345, and seven places from max to
        // kLastPlace, m is 2 and the text is ××12345; without the seal it is ×12345, padded to
        // seven with one blank in front.
        const int m = kLastPlace + 1 - max - int(d.size());
        QString mark = proFix;
        mark.replace(kNoMark, QStringLiteral(" "));
        // One place holds one character, so only the first character of a longer mark is repeated.
        const QChar fill = mark.isEmpty() ? kEmptyBox : mark.at(0);
        t = QString(std::max(m, 0), fill) + d;
    }
    const int k = kLastPlace + 1 - max; // places from max down to 分
    if (t.size() < k)
        t = QString(k - t.size(), kEmptyBox) + t;
    else
        t = t.right(k);
    // The text was aligned on the last place, so places below min come off the right end: with min
    // two places higher, ××12345 becomes ××123.
    t.chop(kLastPlace - min);
    return capitalDigits(t);
}

bool spaceAmountFits(const QString &amountText, int max)
{
    const QString d = amountDigits(amountText);
    for (qsizetype j = 0; j < d.size(); ++j) {
        // The last digit lies on kLastPlace and earlier ones count upwards from it. Leading zeros
        // above max do not matter, and the loop can stop at max because places only grow with j.
        const qsizetype place = kLastPlace + 1 - d.size() + j;
        if (place >= max)
            break;
        if (d.at(j) != QLatin1Char('0'))
            return false;
    }
    return true;
}

QString spaceCodeText(const QString &code, int count)
{
    count = std::max(count, 0);
    if (code.size() >= count)
        return code.left(count);
    return code + QString(count - code.size(), kEmptyBox);
}

// ---- model -----------------------------------------------------------------

int SpaceModel::boxCount() const
{
    return amountStyle() ? boxes::placeCount(max, min) : std::max(numberCount, 0);
}

SpaceModel::Write SpaceModel::writeValue(const QString &v)
{
    if (!amountStyle()) {
        // The code is kept whole even when the boxes show less: 1234567 in six boxes shows 123456.
        value = v;
        text = spaceCodeText(v, boxCount());
        return Write::Stored;
    }
    if (v.isEmpty() || v == QLatin1String("0")) {
        value.clear();
        text = blanks();
        return Write::Stored;
    }
    const std::optional<QString> amount = amountTextOf(v);
    if (!amount)
        return Write::NotNumeric;
    if (tw::num::val(*amount) < 0)
        return Write::Negative;
    // A reversed range has no boxes to overflow, so the amount is stored whatever its size and
    // text stays empty.
    if (boxCount() > 0 && !spaceAmountFits(*amount, max))
        return Write::TooLong;
    value = *amount;
    negative = tw::num::val(value) < 0;
    text = spaceAmountText(value, max, min, proFix, seal);
    return Write::Stored;
}

void SpaceModel::beginEdit()
{
    if (!amountStyle()) {
        text = spaceCodeText(value, boxCount());
        editStartText_ = text;
        return;
    }
    const std::optional<QString> amount = amountTextOf(value);
    if (amount) {
        // The digits the boxes show: places below min are cut, as the
        // boxes cut them, and the amount is taken in whole units of min.
        QString plain = amountDigits(*amount);
        plain.chop(kLastPlace - min);
        // One digit is kept, so a zero amount is edited as 0 and not as nothing.
        while (plain.size() > 1 && plain.at(0) == QLatin1Char('0'))
            plain.remove(0, 1);
        if (plain.isEmpty())
            plain = QStringLiteral("0");
        if (amount->startsWith(QLatin1Char('-')))
            plain.prepend(QLatin1Char('-'));
        const int n = boxCount();
        text = plain.size() < n ? QString(n - plain.size(), kEmptyBox) + plain : plain.right(n);
    } else if (text.isEmpty()) {
        // A field never given a value edits like an emptied one.
        text = blanks();
    }
    editStartText_ = text;
}

double SpaceModel::focusClickX(int w) const
{
    if (!amountStyle())
        return 1;
    // Aims at the middle of the kUnitPlace box when this test holds, otherwise of the min box. If
    // that box is three places after max and w is 200, the result is 700.
    if (max <= kUnitPlace && min >= 10)
        return (kUnitPlace - max + 0.5) * w;
    return (min - max + 0.5) * w;
}

int SpaceModel::placeCaret(double x, int w, int pitch)
{
    const int n = boxCount();
    // These styles step by box width, the others by pitch. At x 950 and step 300 the index is 3,
    // so caret becomes 8 in the amount style with max 5, and 4 in a code style.
    const int step = amountStyle() || style == SpaceIdCard ? w : pitch;
    int k = step > 0 && x > 0 ? int(x / step) : 0;
    k = std::clamp(k, 0, std::max(n - 1, 0));
    caret = amountStyle() ? k + max : k + 1;
    placed = n > 0;
    editing = true;
    return k;
}

int SpaceModel::caretIndex() const
{
    return amountStyle() ? caret - max : caret - 1;
}

void SpaceModel::keyDown(int keyCode)
{
    const int first = amountStyle() ? max : 1;
    const int last = amountStyle() ? min : boxCount();
    switch (keyCode) {
    case 37:
        if (placed && caret > first)
            --caret;
        break;
    case 39:
        if (placed && caret < last)
            ++caret;
        break;
    case 46:
    case 8:
        text = blanks();
        break;
    default:
        break;
    }
}

bool SpaceModel::takes(QChar ch) const
{
    const char16_t c = ch.unicode();
    if (style == SpaceCustom)
        return c >= 32 && c != 127; // control keys (Backspace, Enter, Esc) put nothing in a box
    return c >= u'0' && c <= u'9';
}

void SpaceModel::keyPress(QChar ch)
{
    if (!takes(ch) || !placed)
        return;
    const int n = boxCount();
    if (n <= 0)
        return;
    const QString d(ch);
    if (amountStyle()) {
        if (text.isEmpty())
            text = blanks();
        // The last box is overwritten and the caret stays, so further digits keep replacing it.
        if (caret == min) {
            text = text.isEmpty() ? QString(n - 1, kEmptyBox) + d : text.left(n - 1) + d;
            return;
        }
        if (text.size() == n) {
            const int at = caret - max;
            QString rest = text.mid(at + 1);
            // Blanks to the right become zeros so the digit keeps its place value: a 5 typed in
            // the third of five empty boxes gives two blanks and 500.
            rest.replace(kEmptyBox, QLatin1Char('0'));
            text = text.left(at) + d + rest;
        }
        ++caret;
        return;
    }
    if (text.size() != n)
        text = spaceCodeText(text, n);
    if (caret == n) {
        text = text.left(n - 1) + d;
        return;
    }
    if (style == SpaceIdCard)
        text = text.left(caret - 1) + d + text.mid(caret - 1, n - caret);
    else
        text = text.left(caret - 1) + d + text.mid(caret);
    ++caret;
}

std::optional<QString> SpaceModel::finishEdit()
{
    placed = false;
    caret = 0;
    editing = false;
    const bool empty = text.isEmpty() || text == blanks();
    if (!amountStyle()) {
        if (empty)
            return QString();
        // A code longer than the boxes, untouched: keep it whole.
        if (value.size() > boxCount() && text == editStartText_)
            return std::nullopt;
        // Blanks that fill unused boxes are part of the returned code.
        return text;
    }
    if (empty)
        return QString();
    // Boxes left as they were keep the value, with any places below min.
    if (text == editStartText_)
        return value;
    QString digits = text;
    if (!proFix.isEmpty())
        digits.remove(proFix);
    const std::optional<double> n = tw::num::toNumber(digits);
    if (!n || digits.contains(QLatin1Char(',')))
        return std::nullopt;
    // Scales from units of min: 12345 gives 123.45 when min is two places after kUnitPlace, while
    // 12 gives 120 when it is one place before.
    return amountText(*n / std::pow(10.0, min - kUnitPlace));
}

} // namespace tw::fields
