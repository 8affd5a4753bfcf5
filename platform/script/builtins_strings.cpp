// The string functions: lengths and pieces, case, trimming, searching and
// replacing, splitting and joining.
#include "platform/script/builtins_shared.h"

#include <algorithm>

namespace tw::script::builtins {

namespace {

// Finds a text in another in time linear in both lengths, so that no
// pattern makes a search slow. Short searches go through QString, long ones
// through Knuth-Morris-Pratt over the texts (case folded first for a text
// compare, the way QString compares without case).
class Finder {
public:
    // Only stores the pattern. The table for long searches is built by prepare at the first one,
    // so a Finder used just for short texts never pays for it.
    Finder(const QString &needle, Qt::CaseSensitivity cs)
        : needle_(needle), cs_(cs)
    {
    }

    // The first match at or after from, or -1.
    qsizetype indexIn(const QString &hay, qsizetype from)
    {
        if (small(hay))
            return hay.indexOf(needle_, from, cs_);
        prepare();
        // Folding keeps the length of the text, so a position found in the folded copy is also the
        // position in hay.
        const QString &h = cs_ == Qt::CaseInsensitive ? fold(hay) : hay;
        return scan(h, from, h.size(), false);
    }

    // The last match that starts at or before from, or -1.
    qsizetype lastIn(const QString &hay, qsizetype from)
    {
        if (small(hay))
            return hay.lastIndexOf(needle_, from, cs_);
        prepare();
        const QString &h = cs_ == Qt::CaseInsensitive ? fold(hay) : hay;
        // A match that starts at or before from ends by from + needle size, so the scan stops
        // there: with from 5 and a needle of 3 it reads units 0 to 7. It runs forwards and keeps
        // the last match.
        return scan(h, 0, std::min(h.size(), from + needle_.size()), true);
    }

private:
    bool small(const QString &hay) const
    {
        // The product bounds the work of a plain search. Needles of zero or one unit always stay
        // here, so prepare and scan only ever see patterns of two units or more.
        return needle_.size() <= 1 || qint64(hay.size()) * needle_.size() <= 4096;
    }

    // Folds unit by unit in place and never changes the length; both the pattern and the searched
    // text must go through it, or the comparison in scan would not match.
    static QString foldText(const QString &s)
    {
        QString out = s;
        char16_t *p = reinterpret_cast<char16_t *>(out.data());
        const qsizetype n = out.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A surrogate pair is one character and is folded as a whole. It is written back only
            // if the result is a pair again, since anything else would shift the positions.
            if (QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(p[i], p[i + 1]));
                if (QChar::requiresSurrogates(folded)) {
                    p[i] = QChar::highSurrogate(folded);
                    p[i + 1] = QChar::lowSurrogate(folded);
                }
                ++i;
                continue;
            }
            // The reverse case: a single unit stays as it is if its folded form would need two.
            const char32_t folded = QChar::toCaseFolded(char32_t(p[i]));
            if (!QChar::requiresSurrogates(folded))
                p[i] = char16_t(folded);
        }
        return out;
    }

    const QString &fold(const QString &hay)
    {
        if (hay.constData() != foldedOf_ || hay.size() != foldedSize_) {
            folded_ = foldText(hay);
            foldedOf_ = hay.constData();
            foldedSize_ = hay.size();
        }
        return folded_;
    }

    void prepare()
    {
        // The table is filled once and has at least two entries, so an empty one means the pattern
        // is not ready yet.
        if (!table_.empty())
            return;
        pattern_ = cs_ == Qt::CaseInsensitive ? foldText(needle_) : needle_;
        const qsizetype m = pattern_.size();
        // Entry i is the length of the longest proper prefix of the pattern that is also a suffix
        // of its first i + 1 units. For "aabaa" the table is 0, 1, 0, 1, 2.
        table_.assign(size_t(m), 0);
        qsizetype k = 0;
        for (qsizetype i = 1; i < m; ++i) {
            // On a mismatch the next shorter prefix that still fits is tried, using entries
            // already filled in.
            while (k > 0 && pattern_[i] != pattern_[k])
                k = table_[size_t(k - 1)];
            if (pattern_[i] == pattern_[k])
                ++k;
            table_[size_t(i)] = k;
        }
    }

    // Matches inside h[from, end): the first one, or with last the last one.
    qsizetype scan(const QString &h, qsizetype from, qsizetype end, bool last) const
    {
        const qsizetype m = pattern_.size();
        const QChar *p = pattern_.constData();
        const QChar *t = h.constData();
        qsizetype found = -1;
        qsizetype k = 0;
        // k is the number of pattern units matched so far. After a mismatch only k falls back and
        // i never does, which keeps the scan linear.
        for (qsizetype i = std::max<qsizetype>(from, 0); i < end; ++i) {
            while (k > 0 && t[i] != p[k])
                k = table_[size_t(k - 1)];
            if (t[i] == p[k])
                ++k;
            if (k == m) {
                found = i - m + 1;
                if (!last)
                    return found;
                // Falls back to the longest prefix that the match ends with, so overlapping
                // matches count: "aa" in "aaa" is found at 0 and then at 1. It also keeps k below
                // m, so p[k] stays inside the pattern.
                k = table_[size_t(k - 1)];
            }
        }
        return found;
    }

    QString needle_;
    Qt::CaseSensitivity cs_;
    QString pattern_;
    std::vector<qsizetype> table_;
    QString folded_;
    const QChar *foldedOf_ = nullptr;
    qsizetype foldedSize_ = -1;
};

Value fLen(Interp &, Args &a)
{
    if (a[0].isNull())
        return Value::null();
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    return Value::longValue(qint32(str(a[0]).size()));
}
Value fLeft(Interp &, Args &a)
{
    // The count is checked before the Null test, so a negative count raises even when the text is
    // Null. fRight and fMid keep the same order.
    const qint32 n = lng(a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    if (a[0].isNull())
        return Value::null();
    // A count beyond the length returns the whole text.
    return Value::string(str(a[0]).left(n));
}
Value fRight(Interp &, Args &a)
{
    const qint32 n = lng(a[1]);
    if (n < 0)
        raise(err::InvalidCall);
    if (a[0].isNull())
        return Value::null();
    return Value::string(str(a[0]).right(n));
}
Value fMid(Interp &, Args &a)
{
    const qint32 start = lng(a[1]);
    if (start < 1)
        raise(err::InvalidCall);
    // -1 makes QString::mid take everything up to the end; a script cannot pass it, as negative
    // lengths raise below.
    qint32 len = -1;
    if (has(a, 2)) {
        len = lng(a[2]);
        if (len < 0)
            raise(err::InvalidCall);
    }
    if (a[0].isNull())
        return Value::null();
    // Scripts count positions from 1 and QString from 0. A start beyond the end gives an empty
    // text.
    return Value::string(str(a[0]).mid(start - 1, len));
}
// Case mapping in pieces, so that mappings that lengthen the text ("ß" to
// "SS") stay linear, and the result stays within the string cap.
QString mapCase(Interp &in, const QString &s, bool upper)
{
    constexpr qsizetype kPiece = 4096;
    if (s.size() <= kPiece)
        return upper ? s.toUpper() : s.toLower();
    QString out;
    out.reserve(s.size());
    for (qsizetype pos = 0; pos < s.size();) {
        qsizetype end = std::min(pos + kPiece, s.size());
        // A piece must not end between the halves of a surrogate pair, as neither half could be
        // mapped alone, so it takes one more unit.
        if (end < s.size() && s[end - 1].isHighSurrogate())
            ++end;
        const QString piece = s.mid(pos, end - pos);
        out += upper ? piece.toUpper() : piece.toLower();
        // Checked after each piece, so a text that grows stops soon after it passes the cap and
        // not when all of it is mapped.
        checkSize(out.size());
        in.tick();
        pos = end;
    }
    return out;
}
Value fLCase(Interp &in, Args &a) { return a[0].isNull() ? Value::null() : Value::string(mapCase(in, str(a[0]), false)); }
Value fUCase(Interp &in, Args &a) { return a[0].isNull() ? Value::null() : Value::string(mapCase(in, str(a[0]), true)); }

// Removes only the space character; tabs and line breaks stay. In a text of spaces the first loop
// stops at e, and the result is empty.
QString trimSpaces(const QString &s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (right)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    return s.mid(b, e - b);
}
Value fTrim(Interp &, Args &a) { return a[0].isNull() ? Value::null() : Value::string(trimSpaces(str(a[0]), true, true)); }
Value fLTrim(Interp &, Args &a) { return a[0].isNull() ? Value::null() : Value::string(trimSpaces(str(a[0]), true, false)); }
Value fRTrim(Interp &, Args &a) { return a[0].isNull() ? Value::null() : Value::string(trimSpaces(str(a[0]), false, true)); }

Value fInStr(Interp &, Args &a)
{
    size_t i = 0;
    qint32 start = 1;
    // With three or more arguments the first is the start position, and i shifts the others by
    // one. A compare argument therefore needs a start before it: InStr(1, "ABC", "b", 1) reads the
    // mode from a[3] and gives 2.
    if (a.size() >= 3) {
        if (a[0].isNull())
            raise(err::InvalidUseOfNull);
        start = lng(a[0]);
        i = 1;
    }
    if (start < 1)
        raise(err::InvalidCall);
    if (a.size() < i + 2)
        raise(err::WrongArguments);
    if (a[i].isNull() || a[i + 1].isNull())
        return Value::null();
    const QString s1 = str(a[i]), s2 = str(a[i + 1]);
    // This comes before the test for an empty pattern, so searching an empty text gives 0 even for
    // an empty pattern.
    if (start > s1.size())
        return Value::longValue(0);
    if (s2.isEmpty())
        return Value::longValue(start);
    const qsizetype pos = Finder(s2, cs(textCompare(a, i + 2))).indexIn(s1, start - 1);
    // Back to counting from 1; the -1 for no match becomes 0, which is what the script gets for
    // not found.
    return Value::longValue(qint32(pos + 1));
}

Value fInStrRev(Interp &, Args &a)
{
    if (a[0].isNull() || a[1].isNull())
        return Value::null();
    const QString s1 = str(a[0]), s2 = str(a[1]);
    qint32 start = has(a, 2) ? lng(a[2]) : -1;
    if (start == 0 || start < -1)
        raise(err::InvalidCall);
    // -1, also the default, means the end of the text.
    if (start == -1)
        start = qint32(s1.size());
    if (start > s1.size())
        return Value::longValue(0);
    if (s2.isEmpty())
        return Value::longValue(start);
    // start is the last character a match may cover, so the match must begin its own length
    // earlier. With start 5 and a pattern of two, from is 3, counted from 0, and a match there
    // covers characters 4 and 5.
    const qsizetype from = start - s2.size();
    // A negative position would make QString::lastIndexOf count from the end of the text, so a
    // pattern that cannot fit is answered here.
    if (from < 0)
        return Value::longValue(0);
    const qsizetype pos = Finder(s2, cs(textCompare(a, 3))).lastIn(s1, from);
    return Value::longValue(qint32(pos + 1));
}

Value fReplace(Interp &in, Args &a)
{
    const QString expr = str(a[0]);
    const QString find = str(a[1]);
    const QString with = str(a[2]);
    const qint32 start = has(a, 3) ? lng(a[3]) : 1;
    const qint32 count = has(a, 4) ? lng(a[4]) : -1;
    if (start < 1 || count < -1)
        raise(err::InvalidCall);
    // What comes before start is left out of the result: Replace("abcabc", "a", "x", 4) gives
    // "xbc".
    QString s = expr.mid(start - 1);
    // An empty pattern would match at each position without moving pos forward, so the text is
    // returned unchanged.
    if (find.isEmpty() || count == 0)
        return Value::string(s);
    Finder finder(find, cs(textCompare(a, 5)));
    QString out;
    qsizetype pos = 0;
    qint32 done = 0;
    // The search runs over s and never over out, so inserted text is not replaced again: "aa" with
    // "a" replaced by "aa" gives "aaaa" and ends. A count of -1 means no limit.
    while (count < 0 || done < count) {
        const qsizetype hit = finder.indexIn(s, pos);
        if (hit < 0)
            break;
        out += QStringView(s).mid(pos, hit - pos);
        out += with;
        checkSize(out.size());
        in.tick();
        pos = hit + find.size();
        ++done;
    }
    // The rest after the last match, or the whole text if there was none; it can also take the
    // result over the cap, hence one more check.
    out += QStringView(s).mid(pos);
    checkSize(out.size());
    return Value::string(out);
}

Value fSpace(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    // Checked before the text is made, so that an excessive count raises without the memory being
    // asked for.
    checkSize(n);
    return Value::string(QString(n, QLatin1Char(' ')));
}

Value fString(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    checkSize(n);
    if (a[1].isNull())
        return Value::null();
    QChar c;
    if (a[1].isString()) {
        if (a[1].stringValue().isEmpty())
            raise(err::InvalidCall);
        c = a[1].stringValue()[0];
    } else {
        // Only the low eight bits of a number count: 321 gives 65, the letter "A".
        c = QChar(char16_t(lng(a[1]) & 0xFF));
    }
    return Value::string(QString(n, c));
}

Value fStrComp(Interp &, Args &a)
{
    if (a[0].isNull() || a[1].isNull())
        return Value::null();
    const int c = QString::compare(str(a[0]), str(a[1]), cs(textCompare(a, 2)));
    // QString::compare promises only the sign of its result, so it is brought to -1, 0 or 1.
    return Value::integer(c < 0 ? -1 : c > 0 ? 1 : 0);
}

Value fStrReverse(Interp &, Args &a)
{
    QString s = str(a[0]);
    std::reverse(s.begin(), s.end());
    return Value::string(s);
}

Value fSplit(Interp &in, Args &a)
{
    const QString s = str(a[0]);
    const QString delim = has(a, 1) ? str(a[1]) : QStringLiteral(" ");
    const qint32 count = has(a, 2) ? lng(a[2]) : -1;
    if (count < -1)
        raise(err::InvalidCall);
    std::vector<Value> items;
    // An empty text gives an array with no items, not one with a single empty item.
    if (s.isEmpty() || count == 0)
        return makeArray(items);
    // With an empty delimiter pos would never move on, so the whole text is the single item.
    if (delim.isEmpty()) {
        items.push_back(Value::string(s));
        return makeArray(items);
    }
    Finder finder(delim, cs(textCompare(a, 3)));
    qsizetype pos = 0;
    // One item is held back for the rest of the text: Split("a,b,c", ",", 2) gives "a" and "b,c",
    // and a count of 1 searches for nothing.
    while (count < 0 || qint32(items.size()) < count - 1) {
        const qsizetype hit = finder.indexIn(s, pos);
        if (hit < 0)
            break;
        growList(in, items);
        items.push_back(Value::string(s.mid(pos, hit - pos)));
        pos = hit + delim.size();
    }
    growList(in, items);
    // Added even when nothing is left, so "a," gives "a" and an empty item.
    items.push_back(Value::string(s.mid(pos)));
    return makeArray(items);
}

Value fJoin(Interp &in, Args &a)
{
    const ArrayData &arr = arrayArg(a[0]);
    if (arr.dims() > 1)
        raise(err::SubscriptOutOfRange);
    const QString delim = has(a, 1) ? str(a[1]) : QStringLiteral(" ");
    QString out;
    for (size_t i = 0; i < arr.items.size(); ++i) {
        if (i)
            out += delim;
        out += conv::toStrOrEmpty(arr.items[i]);
        // Checked for each item, so a long array stops soon after the text passes the cap.
        checkSize(out.size());
        in.tick();
    }
    return Value::string(out);
}

Value fFilter(Interp &in, Args &a)
{
    const ArrayData &arr = arrayArg(a[0]);
    const QString value = str(a[1]);
    const bool include = has(a, 2) ? conv::toBool(a[2]) : true;
    Finder finder(value, cs(textCompare(a, 3)));
    std::vector<Value> items;
    for (const Value &v : arr.items) {
        const QString s = conv::toStrOrEmpty(v);
        // An empty value counts as contained in each item, so Filter then returns all of them, or
        // none when include is false.
        const bool contains = value.isEmpty() || finder.indexIn(s, 0) >= 0;
        if (contains == include) {
            growList(in, items);
            items.push_back(Value::string(s));
        } else {
            // growList ticks for the items that are kept; this does it for those passed over, so a
            // long array without hits still counts against the clock.
            in.tick();
        }
    }
    return makeArray(items);
}

} // namespace

std::span<const BuiltinDef> stringBuiltins()
{
    // Static for the same reason as the other tables: the span refers to these rows after the
    // function returns.
    static const BuiltinDef defs[] = {
        {"Len", 1, 1, fLen},
        {"Left", 2, 2, fLeft},
        {"Right", 2, 2, fRight},
        {"Mid", 2, 3, fMid},
        {"LCase", 1, 1, fLCase},
        {"UCase", 1, 1, fUCase},
        {"Trim", 1, 1, fTrim},
        {"LTrim", 1, 1, fLTrim},
        {"RTrim", 1, 1, fRTrim},
        {"InStr", 2, 4, fInStr},
        {"InStrRev", 2, 4, fInStrRev},
        {"Replace", 3, 6, fReplace},
        {"Space", 1, 1, fSpace},
        {"String", 2, 2, fString},
        {"StrComp", 2, 3, fStrComp},
        {"StrReverse", 1, 1, fStrReverse},
        {"Split", 1, 4, fSplit},
        {"Join", 1, 2, fJoin},
        {"Filter", 2, 4, fFilter},
    };
    return defs;
}

} // namespace tw::script::builtins
