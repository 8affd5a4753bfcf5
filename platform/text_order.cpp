#include "platform/text_order.h"

#include <QCollator>
#include <QLocale>
#include <sqlite3.h>
#include <algorithm>
#include <string>
#include <vector>

namespace tw::text {

namespace {

// Where the Chinese characters stand among the others: at the start of the
// main block of them, wherever their codes lie.
constexpr char32_t kHanPlace = 0x4E00;

bool isHan(char32_t c) { return c >= 0x2E80 && QChar::script(c) == QChar::Script_Han; }

// The pinyin ranks of the Chinese characters of the Basic Multilingual
// Plane, built once from the Chinese collator (characters it cannot tell
// apart share a rank); the others rank after them by code.
class HanRanks {
public:
    HanRanks()
    {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        std::vector<char32_t> chars;
        for (char32_t c = 0x2E80; c <= 0xFFFF; ++c)
            if (isHan(c))
                chars.push_back(c);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(chars.size());
        for (char32_t c : chars)
            keys.push_back(collator.sortKey(QString(QChar(char16_t(c)))));
        std::vector<int> order(chars.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
        ranks_.assign(0x10000, kNotHan);
        quint32 rank = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && keys[std::size_t(order[i - 1])].compare(keys[std::size_t(order[i])]) != 0)
                ++rank;
            ranks_[chars[std::size_t(order[i])]] = rank;
        }
        count_ = rank + 1;
    }
    static constexpr quint32 kNotHan = 0xFFFFFFFF;
    quint32 rank(char32_t c) const { return c <= 0xFFFF ? ranks_[c] : count_ + quint32(c - 0x10000); }
    // The rank of a character of the Basic Multilingual Plane, kNotHan for
    // one that is not Chinese.
    quint32 planeRank(char32_t c) const { return ranks_[c]; }

private:
    std::vector<quint32> ranks_;
    quint32 count_ = 0;
};

const HanRanks &hanRanks()
{
    static const HanRanks ranks; // built on first use, thread-safe
    return ranks;
}

int compareHan(char32_t x, char32_t y)
{
    const HanRanks &ranks = hanRanks();
    const quint32 rx = ranks.rank(x), ry = ranks.rank(y);
    return rx == ry ? 0 : rx < ry ? -1 : 1;
}

char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// The characters' places, 0 for one place (then the codes decide later).
int comparePlace(char32_t x, char32_t y)
{
    const bool hx = isHan(x), hy = isHan(y);
    if (hx && hy)
        return compareHan(x, y);
    const char32_t px = hx ? kHanPlace : folded(x);
    const char32_t py = hy ? kHanPlace : folded(y);
    if (px != py)
        return px < py ? -1 : 1;
    if (hx != hy) // a non-Chinese character folded onto the first Chinese one's code: after it
        return hx ? -1 : 1;
    return 0;
}

int collate(void *, int na, const void *a, int nb, const void *b)
{
    const QStringView x(static_cast<const char16_t *>(a), na / 2);
    const QStringView y(static_cast<const char16_t *>(b), nb / 2);
    return compare(x, y);
}

} // namespace

namespace {

// The code point at `i`, moving past it; a lone surrogate stands for itself.
char32_t nextPoint(QStringView s, qsizetype &i)
{
    const char16_t u = s[i++].unicode();
    if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(u, s[i++].unicode());
    return u;
}

} // namespace

int compare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    int byCode = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = nextPoint(a, i), y = nextPoint(b, j);
        if (x == y)
            continue;
        if (const int c = comparePlace(x, y))
            return c;
        if (byCode == 0)
            byCode = x < y ? -1 : 1;
    }
    if ((i < a.size()) != (j < b.size()))
        return i < a.size() ? 1 : -1;
    return byCode;
}

namespace {

// Each character three bytes of its place (its folded code; the Chinese
// ones at kHanPlace) and three of its rank there (the pinyin rank of a
// Chinese character; the others after every Chinese one), as
// comparePlace() orders them.
char *putKey(char32_t c, char *out)
{
    quint32 place, rank;
    // In the plane the ranks' table tells the Chinese characters too.
    const quint32 planeRank = c >= 0x2E80 && c <= 0xFFFF ? hanRanks().planeRank(c) : HanRanks::kNotHan;
    if (planeRank != HanRanks::kNotHan) {
        place = kHanPlace;
        rank = planeRank;
    } else if (c > 0xFFFF && isHan(c)) {
        place = kHanPlace;
        rank = hanRanks().rank(c);
    } else {
        place = folded(c);
        rank = 0xFFFFFF;
    }
    for (quint32 v : {place, rank}) {
        *out++ = char((v >> 16) & 0xFF);
        *out++ = char((v >> 8) & 0xFF);
        *out++ = char(v & 0xFF);
    }
    return out;
}

} // namespace

QByteArray sortKey(QStringView text)
{
    QByteArray key;
    key.resize(text.size() * 6);
    char *out = key.data();
    qsizetype i = 0;
    while (i < text.size())
        out = putKey(nextPoint(text, i), out);
    key.truncate(out - key.data());
    return key;
}

bool appendSortKeyUtf8(const char *utf8, std::size_t size, std::string &key)
{
    const auto *s = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *end = s + size;
    if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return false;
    const std::size_t start = key.size();
    key.resize(start + size * 6);
    char *out = key.data() + start;
    while (s < end) {
        // one character of the Basic Multilingual Plane, well-formed
        const unsigned b = *s;
        char32_t c;
        auto cont = [&](int k) { return s + k < end && (s[k] & 0xC0) == 0x80; };
        if (b < 0x80) {
            c = b;
            s += 1;
        } else if ((b & 0xE0) == 0xC0 && cont(1)) {
            c = char32_t(((b & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            c = char32_t(((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else {
            c = 0; // not well-formed, or outside the plane
        }
        const bool wellFormed = b < 0x80 || ((b & 0xE0) == 0xC0 && c >= 0x80)
                                || ((b & 0xF0) == 0xE0 && c >= 0x800 && (c < 0xD800 || c > 0xDFFF));
        if (!wellFormed) {
            key.resize(start);
            return false;
        }
        out = putKey(c, out);
    }
    key.resize(std::size_t(out - key.data()));
    return true;
}

QString collated(const QString &expr) { return expr + QStringLiteral(" COLLATE ") + QLatin1String(kCollation); }

int registerCollation(sqlite3 *db)
{
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF16_ALIGNED, nullptr, collate, nullptr);
}

} // namespace tw::text
