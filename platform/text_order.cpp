#include "platform/text_order.h"

#include <QCollator>
#include <QLocale>
#include <sqlite3.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// The order of two texts from positions i and j on (the same characters
// before them), `next(text, position)` reading a code point and moving past
// it: the first character whose place differs decides, then the shorter
// text, then the first character whose code differs.
template <class Text, class Index, class Next>
int compareFrom(const Text &a, const Text &b, Index i, Index j, Next next)
{
    const Index na = Index(a.size()), nb = Index(b.size());
    int byCode = 0;
    while (i < na && j < nb) {
        const char32_t x = next(a, i), y = next(b, j);
        if (x == y)
            continue;
        if (const int c = comparePlace(x, y))
            return c;
        if (byCode == 0)
            byCode = x < y ? -1 : 1;
    }
    if ((i < na) != (j < nb))
        return i < na ? 1 : -1;
    return byCode;
}

} // namespace

int compare(QStringView a, QStringView b) { return compareFrom(a, b, qsizetype(0), qsizetype(0), nextPoint); }

namespace {

// The code point of well-formed UTF-8 at `i`, moving past it.
char32_t nextUtf8(const unsigned char *s, std::size_t &i)
{
    const unsigned b = s[i];
    if (b < 0x80) {
        i += 1;
        return b;
    }
    if (b < 0xE0) {
        const char32_t c = char32_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
        i += 2;
        return c;
    }
    if (b < 0xF0) {
        const char32_t c = char32_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
        i += 3;
        return c;
    }
    const char32_t c =
        char32_t(((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F));
    i += 4;
    return c;
}

// The length of the bytes both texts start with, eight at a time.
std::size_t commonPrefix(const unsigned char *a, const unsigned char *b, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            const std::uint64_t d = x ^ y;
            if constexpr (std::endian::native == std::endian::little)
                return i + std::size_t(std::countr_zero(d) / 8);
            else
                return i + std::size_t(std::countl_zero(d) / 8);
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

bool isComparableUtf8(const char *utf8, std::size_t size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(utf8);
    if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return false;
    std::size_t i = 0;
    auto cont = [&](std::size_t k) { return i + k < size && (s[i + k] & 0xC0) == 0x80; };
    while (i < size) {
        const unsigned b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && cont(1)) {
            i += 2;
            continue;
        }
        if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
            const unsigned s1 = s[i + 1];
            if ((b == 0xE0 && s1 < 0xA0) || (b == 0xED && s1 >= 0xA0)) // overlong, or a surrogate
                return false;
            i += 3;
            continue;
        }
        if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const unsigned s1 = s[i + 1];
            if ((b == 0xF0 && s1 < 0x90) || (b == 0xF4 && s1 >= 0x90)) // overlong, or past U+10FFFF
                return false;
            i += 4;
            continue;
        }
        return false;
    }
    return true;
}

int compareUtf8(std::string_view a, std::string_view b)
{
    const auto *x = reinterpret_cast<const unsigned char *>(a.data());
    const auto *y = reinterpret_cast<const unsigned char *>(b.data());
    // Up to the first byte that differs both are the same characters; the
    // character it falls in starts where a byte that begins one is.
    std::size_t i = commonPrefix(x, y, std::min(a.size(), b.size()));
    if (i < a.size() && i < b.size())
        while (i > 0 && (x[i] & 0xC0) == 0x80)
            --i;
    return compareFrom(a, b, i, i, [](std::string_view t, std::size_t &k) {
        return nextUtf8(reinterpret_cast<const unsigned char *>(t.data()), k);
    });
}

QString collated(const QString &expr) { return expr + QStringLiteral(" COLLATE ") + QLatin1String(kCollation); }

int registerCollation(sqlite3 *db)
{
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF16_ALIGNED, nullptr, collate, nullptr);
}

} // namespace tw::text
