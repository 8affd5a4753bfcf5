/*
 * Builds a Jet 4 database in memory, page by page, and writes it out as one file. database first
 * reserves the definition pages of all tables, then places the rows, the catalog and the usage
 * maps, and fills in the definitions last, because they hold row counts and pointers known only by
 * then. A Builder owns the pages, and a TableLayout carries each table's column positions, page
 * numbers and counts from step to step. Input that the format cannot hold is refused with
 * std::runtime_error, so no shortened value gets into a fixture unnoticed.
 */
#include "jetwriter.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace tw::test::jetwriter {
namespace {

constexpr int P = kPageSize;
constexpr int kRowTable = 14;         // first entry of a row page's offset table
constexpr int kLongValueHeader = 12;  // length and flags, page/row, unused
constexpr quint32 kInline = 0x80000000u;
constexpr quint32 kOnePage = 0x40000000u;
constexpr int kMaxRowsPerPage = 255;  // a page/row pointer keeps the row in one byte

[[noreturn]] void fail(const QString &why) { throw std::runtime_error(why.toStdString()); }

// The put functions overwrite bytes in place, least significant first, and do not lengthen the
// array: the caller must have made it long enough. Bits that do not fit are dropped.
void put16(QByteArray &b, int at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void put64(QByteArray &b, int at, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void putDouble(QByteArray &b, int at, double d)
{
    // Copies the bit pattern as it is; a cast would convert the number to an integer.
    quint64 v;
    std::memcpy(&v, &d, 8);
    put64(b, at, v);
}
void putFloat(QByteArray &b, int at, float f)
{
    quint32 v;
    std::memcpy(&v, &f, 4);
    put32(b, at, v);
}
QByteArray le16(quint32 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

// Two bytes per QChar, so a character beyond U+FFFF is written as its two surrogates and counts as
// two.
QByteArray ucs2(const QString &s)
{
    QByteArray out;
    for (QChar c : s)
        out += le16(c.unicode());
    return out;
}

// Jet 4 text: UCS-2, or the compressed form (0xff 0xfe, then one byte per
// character of 1..255, with 0x00 switching to two-byte characters and
// back) when that is shorter. A character whose low byte is 0 cannot be
// told from the switch, so such a text is never compressed.
QByteArray textBytes(const QString &s, bool compress)
{
    // Compression costs two marker bytes. "AB" needs 4 bytes either way and stays plain, while
    // "ABC" takes 5 instead of 6 and is compressed.
    const QByteArray plain = ucs2(s);
    if (!compress || s.isEmpty())
        return plain;
    for (QChar c : s)
        if ((c.unicode() & 0xff) == 0)
            return plain;
    QByteArray out("\xff\xfe", 2);
    bool narrow = true;
    for (QChar c : s) {
        const bool fitsByte = c.unicode() < 256;
        // A zero byte is put in only where the width changes. "ABCDEF中" becomes the marker, six
        // single bytes, 00 and then 2D 4E: 11 bytes instead of 14. The text may end in either
        // state without switching back.
        if (fitsByte != narrow) {
            out += '\0';
            narrow = fitsByte;
        }
        if (narrow)
            out += char(c.unicode());
        else
            out += le16(c.unicode());
    }
    return out.size() < plain.size() ? out : plain;
}

// Changes the given stretch of the data in place. RC4 combines the data with a key stream by XOR,
// so a second call with the same key restores it. The key must not be empty, as its size is a
// divisor here.
void rc4(const QByteArray &key, QByteArray &data, int from, int length)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = (unsigned char)i;
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + (unsigned char)key[i % key.size()]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int k = 0, i = 0, j = 0; k < length; ++k) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        // The offset applies to the data only; the key stream starts anew with each call.
        data[from + k] = char((unsigned char)data[from + k] ^ s[(s[i] + s[j]) & 0xff]);
    }
}

// Bytes that a value takes in the fixed part of a row. Yes/no counts as fixed with 0 bytes, as its
// value is a bit of the row's mask; -1 marks the types kept in the variable part.
int fixedSize(Type t)
{
    switch (t) {
    case Type::YesNo: return 0;
    case Type::Byte: return 1;
    case Type::Integer: return 2;
    case Type::Long: return 4;
    case Type::Currency: return 8;
    case Type::Single: return 4;
    case Type::Double: return 8;
    case Type::DateTime: return 8;
    case Type::Numeric: return 17;
    default: return -1; // variable
    }
}

bool isFixed(Type t) { return fixedSize(t) >= 0; }

// Days since 30 December 1899 with the time as a fraction. Before that day the fraction still
// counts away from zero: noon on 1 January 1900 is 2.5, and 29 December 1899 at 06:00 is -1.25,
// not -0.75.
double jetDate(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(dt.date());
    const double frac = QTime(0, 0).msecsTo(dt.time()) / 86400000.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// A Decimal as Jet keeps it: a sign byte (0x80 for negative), then the
// value times 10^scale as a 128-bit integer in four 32-bit words, the most
// significant word first, each word least significant byte first.
QByteArray numericBytes(const QVariant &v, const Column &c)
{
    // Worked on as digits, so no precision is lost in a double. With scale 2, "-12.5" gives the
    // sign byte 0x80, the digits 125 filled up to 1250, and the last word E2 04 00 00.
    QString t = v.toString().trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    const int dot = int(t.indexOf(QLatin1Char('.')));
    QString digits = dot < 0 ? t : t.left(dot) + t.mid(dot + 1);
    const int decimals = dot < 0 ? 0 : int(t.size()) - dot - 1;
    if (decimals > c.scale)
        fail(QStringLiteral("%1 has more decimals than %2 keeps").arg(v.toString(), c.name));
    digits += QString(c.scale - decimals, QLatin1Char('0'));
    unsigned __int128 n = 0;
    for (QChar d : digits) {
        if (!d.isDigit())
            fail(QStringLiteral("not a decimal: ") + v.toString());
        n = n * 10 + unsigned(d.unicode() - '0');
    }
    QByteArray out(17, '\0');
    out[0] = negative ? char(0x80) : char(0);
    // The first word takes the top 32 bits by a shift of 96, the last the lowest by a shift of 0.
    for (int word = 0; word < 4; ++word)
        put32(out, 1 + 4 * word, quint32(n >> (32 * (3 - word))));
    return out;
}

} // namespace

// Money in ten-thousandths. A text is converted digit by digit and so exactly: "-12.5" is 12 *
// 10000 + 5000 with the sign put back, -125000. Other values go through a double and are rounded
// to the nearest unit. jetcheck uses the same function for the text it expects.
qint64 currencyUnits(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        const bool negative = t.startsWith(QLatin1Char('-'));
        if (negative)
            t.remove(0, 1);
        const int dot = int(t.indexOf(QLatin1Char('.')));
        const QString whole = dot < 0 ? t : t.left(dot);
        QString frac = dot < 0 ? QString() : t.mid(dot + 1);
        // A fifth decimal is refused and not rounded, since a text is meant to be stored exactly.
        if (frac.size() > 4)
            fail(QStringLiteral("currency with more than 4 decimals: ") + v.toString());
        // Filled up on the right, because the first digit after the point counts tenths: "5" means
        // 5000 units, not 5.
        frac = frac.leftJustified(4, QLatin1Char('0'));
        bool ok1 = true, ok2 = true;
        const qint64 units = (whole.isEmpty() ? 0 : whole.toLongLong(&ok1)) * 10000 + frac.toLongLong(&ok2);
        if (!ok1 || !ok2)
            fail(QStringLiteral("not a currency text: ") + v.toString());
        return negative ? -units : units;
    }
    return std::llround(v.toDouble() * 10000.0);
}

namespace {

// varNumber has a meaning for variable types only, and fixedOffset for fixed ones only; the other
// one stays 0.
struct ColumnLayout {
    Column def;
    int number = 0;      // position in the row
    int varNumber = 0;   // among the variable columns
    int fixedOffset = 0; // in the fixed part
};

// Filled in stages: layoutOf sets the columns and the key, database the definition pages,
// writeRows the data pages and counts. tdefStream gives final bytes only after all of these.
struct TableLayout {
    QString name;
    bool system = false;
    std::vector<ColumnLayout> columns;
    int firstNumber = 0; // of the first column; those before it were deleted
    int varCount = 0;
    int fixedLength = 0;
    std::vector<int> keyColumns;
    // placed pages
    std::vector<int> tdefPages;
    // In rising order, as new pages are appended at the end of the file. usageMap relies on that
    // when it takes the first and the last as the range.
    std::vector<int> dataPages;
    qint64 rowCount = 0;
    // One more than the largest AutoNumber value written so far, or 0 without any.
    qint64 nextAuto = 0;
};

TableLayout layoutOf(const QString &name, const std::vector<Column> &columns, const QStringList &key, bool system,
                     int firstNumber = 0)
{
    TableLayout t;
    t.name = name;
    t.system = system;
    t.firstNumber = firstNumber;
    int n = firstNumber;
    for (const Column &c : columns) {
        ColumnLayout l;
        l.def = c;
        l.number = n++;
        // Fixed columns lie one after another without gaps, and variable ones are merely counted.
        // Long, Text, Double get the offsets 0 and 4 for the two numbers, a fixed length of 12,
        // and variable number 0 for the text.
        if (isFixed(c.type)) {
            l.fixedOffset = t.fixedLength;
            t.fixedLength += fixedSize(c.type);
        } else {
            l.varNumber = t.varCount++;
        }
        t.columns.push_back(l);
    }
    for (const QString &k : key) {
        bool found = false;
        for (const ColumnLayout &l : t.columns)
            if (l.def.name == k) {
                // Stores the column's number in the row, which includes deleted columns before it,
                // and not its index in the list.
                t.keyColumns.push_back(l.number);
                found = true;
            }
        if (!found)
            fail(QStringLiteral("no key column ") + k);
    }
    // The index definition has room for ten columns, which tdefStream fills one by one.
    if (t.keyColumns.size() > 10)
        fail(QStringLiteral("a key of more than 10 columns"));
    return t;
}

// The definition of a table as one stream of bytes from the start of its
// first page; it continues on further pages after their 8-byte headers.
QByteArray tdefStream(const TableLayout &t, quint32 usedMap, quint32 freeMap)
{
    // The length of the stream depends on the columns, their names and the key, but not on counts
    // or page numbers. database relies on this: it measures the stream with zeros for the maps
    // before any row exists.
    QByteArray b(63, '\0');
    b[0] = 0x02;
    b[1] = 0x01;
    put32(b, 16, quint32(t.rowCount));
    put32(b, 20, quint32(t.nextAuto));
    bool anyAuto = false;
    for (const ColumnLayout &c : t.columns)
        anyAuto = anyAuto || c.def.autoNumber;
    b[24] = anyAuto ? 1 : 0;
    b[40] = t.system ? char(0x53) : char(0x4e);
    put16(b, 41, quint32(t.firstNumber + t.columns.size())); // deleted columns counted
    put16(b, 43, quint32(t.varCount));
    put16(b, 45, quint32(t.columns.size()));
    const quint32 indexes = t.keyColumns.empty() ? 0 : 1;
    put32(b, 47, indexes);
    put32(b, 51, indexes);
    put32(b, 55, usedMap);
    put32(b, 59, freeMap);
    // A table with a key has this extra block between the fixed head and the columns; the index
    // itself is described after the column names.
    if (indexes) {
        QByteArray r(12, '\0');
        put32(r, 4, quint32(t.rowCount));
        b += r;
    }
    // First all column entries, 25 bytes each, then all names in the same order. An entry does not
    // hold its name, so the two loops must run alike.
    for (const ColumnLayout &c : t.columns) {
        QByteArray e(25, '\0');
        e[0] = char(c.def.type);
        put16(e, 5, quint32(c.number));
        put16(e, 7, quint32(isFixed(c.def.type) ? 0 : c.varNumber));
        put16(e, 9, quint32(c.number));
        if (c.def.type == Type::Text || c.def.type == Type::Memo) {
            put16(e, 11, 0x409); // general sort order
        } else if (c.def.type == Type::Numeric) {
            e[11] = char(c.def.precision);
            e[12] = char(c.def.scale);
        }
        unsigned char flags = 0;
        // 0x01 marks a column of fixed length, 0x04 an AutoNumber and 0x02 a column that may be
        // null; the last two exclude each other here.
        if (isFixed(c.def.type))
            flags |= 0x01;
        if (c.def.autoNumber)
            flags |= 0x04;
        else
            flags |= 0x02;
        e[15] = char(flags);
        if (c.def.type == Type::Text || c.def.type == Type::Memo)
            e[16] = 0x01; // compressed text allowed
        put16(e, 21, quint32(c.fixedOffset));
        int length = 0;
        switch (c.def.type) {
        // The definition counts bytes, at two per character: a text of 50 is entered as 100.
        case Type::Text: length = c.def.size * 2; break;
        case Type::Binary: length = c.def.size; break;
        case Type::Memo:
        case Type::Ole: length = 0; break;
        // One byte by definition, although a yes/no value takes none in the row.
        case Type::YesNo: length = 1; break;
        default: length = fixedSize(c.def.type); break;
        }
        put16(e, 23, quint32(length));
        b += e;
    }
    for (const ColumnLayout &c : t.columns) {
        const QByteArray n = ucs2(c.def.name);
        b += le16(quint32(n.size()));
        b += n;
    }
    if (indexes) {
        QByteArray r(52, '\0');
        // All ten places are written. Unused ones hold 0xffff, since 0 would name the first
        // column.
        for (int k = 0; k < 10; ++k) {
            const int at = 4 + 3 * k;
            if (k < int(t.keyColumns.size())) {
                put16(r, at, quint32(t.keyColumns[k]));
                // Ascending order.
                r[at + 2] = 0x01;
            } else {
                put16(r, at, 0xffff);
            }
        }
        r[42] = 0x01 | 0x08; // unique, required
        b += r;
        QByteArray l(28, '\0');
        put32(l, 13, 0xffffffffu);
        l[23] = 0x01; // primary key
        b += l;
        const QByteArray n = ucs2(QStringLiteral("PrimaryKey"));
        b += le16(quint32(n.size()));
        b += n;
    }
    b += le16(0xffff);
    // The total length goes in last, once the end mark has been added.
    put32(b, 8, quint32(b.size()));
    return b;
}

// The first page takes P bytes of the stream, each further one P - 8 after its own header, rounded
// up. With pages of 4096 bytes, 8184 bytes fill two pages exactly and 8185 need a third.
int tdefPageCount(const QByteArray &stream)
{
    if (stream.size() <= P)
        return 1;
    return 1 + int((stream.size() - P + (P - 8) - 1) / (P - 8));
}

// Holds the pages of the file in order, so a page's number is its index. A reference from page()
// is valid only until the next newPage, because the vector may move its elements as it grows.
class Builder {
public:
    explicit Builder(const Options &o) : options_(o) {}

    int newPage()
    {
        pages_.push_back(QByteArray(P, '\0'));
        return int(pages_.size()) - 1;
    }
    QByteArray &page(int n) { return pages_[size_t(n)]; }
    std::vector<QByteArray> &pages() { return pages_; }

    // A page holding rows from its end towards its offset table.
    struct RowPage {
        int number = -1;
        int rows = 0;
        int freeEnd = P;
        // The row needs its own bytes and two more for its entry in the offset table. An empty
        // page therefore takes a row of up to P - kRowTable - 2 bytes.
        bool fits(int size) const { return rows < kMaxRowsPerPage && kRowTable + 2 * (rows + 1) <= freeEnd - size; }
    };

    RowPage newRowPage(quint32 owner, bool longValues)
    {
        RowPage p;
        // The page is created before the reference to it is taken.
        p.number = newPage();
        QByteArray &b = page(p.number);
        b[0] = 0x01;
        b[1] = 0x01;
        // A page of long values carries the letters LVAL in the place where a table's page names
        // the definition page of its owner.
        if (longValues)
            std::memcpy(b.data() + 4, "LVAL", 4);
        else
            put32(b, 4, owner);
        // Bytes 2 and 3 hold the free space; addRow brings them up to date with each row.
        put16(b, 2, quint32(P - kRowTable));
        return p;
    }

    // Returns the page/row pointer of the added row. flags: 0x8000 deleted,
    // 0x4000 a pointer to the moved row.
    quint32 addRow(RowPage &p, const QByteArray &row, quint32 flags = 0)
    {
        QByteArray &b = page(p.number);
        // Rows grow down from the end of the page while the offset table grows up. Room is not
        // tested here, so the caller asks fits first.
        p.freeEnd -= int(row.size());
        std::memcpy(b.data() + p.freeEnd, row.constData(), size_t(row.size()));
        put16(b, kRowTable + 2 * p.rows, quint32(p.freeEnd) | flags);
        ++p.rows;
        put16(b, 12, quint32(p.rows));
        put16(b, 2, quint32(p.freeEnd - (kRowTable + 2 * p.rows)));
        // Page number in the upper bytes, row in the lowest: the third row of page 5 is 0x502.
        // That is why a page takes at most 255 rows.
        return (quint32(p.number) << 8) | quint32(p.rows - 1);
    }

    quint32 addLongRow(const QByteArray &row)
    {
        // Small long values of different rows and tables share the current page until one does not
        // fit; the earlier page is not tried again.
        if (lval_.number < 0 || !lval_.fits(int(row.size())))
            lval_ = newRowPage(0, true);
        return addRow(lval_, row);
    }

    // The 12-byte field of a memo or OLE value, its data stored inline,
    // on one long-value page, or on a chain of them.
    QByteArray longValue(const QByteArray &data)
    {
        QByteArray head(kLongValueHeader, '\0');
        const quint32 length = quint32(data.size());
        // The top two bits of the length field say how the value is stored, so the length must
        // stay below 2^30.
        if (length >= 0x40000000u)
            fail(QStringLiteral("long value too long"));
        // An inline value becomes part of the row and counts towards the row's size limit, so a
        // high limit in the options can make a row too long for its page.
        if (data.size() <= options_.inlineLongValue) {
            put32(head, 0, length | kInline);
            return head + data;
        }
        const int onePage = P - kRowTable - 2;
        if (data.size() <= onePage) {
            put32(head, 0, length | kOnePage);
            put32(head, 4, addLongRow(data));
            return head;
        }
        // A chain: each row is the pointer to the next one and a piece; the
        // pieces are placed last first so that each knows its successor.
        const int piece = onePage - 4;
        // Each piece leaves four bytes for the pointer in front of it. With pages of 4096 bytes a
        // piece holds 4076, so 10000 bytes are split into 4076, 4076 and 1848.
        std::vector<QByteArray> pieces;
        for (qsizetype at = 0; at < data.size(); at += piece)
            pieces.push_back(data.mid(at, piece));
        // The last piece, which is placed first, keeps this 0 as the mark that nothing follows.
        quint32 next = 0;
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            lval_ = RowPage(); // every piece on a page of its own
            next = addLongRow(le32(next) + *it);
            // Closed again after the piece, so that the next value does not land on a page of the
            // chain.
            lval_ = RowPage();
        }
        // With neither flag set, the pointer leads to the first piece of a chain.
        put32(head, 0, length);
        put32(head, 4, next);
        return head;
    }

    // A row is the column count, the fixed part, the variable values, their offsets and the mask,
    // in that order. Besides returning the bytes it moves t.nextAuto forward, so it has to run for
    // each row before the definition is written.
    QByteArray rowBytes(TableLayout &t, const QVariantList &values)
    {
        const int n = int(t.columns.size());
        if (values.size() != n)
            fail(QStringLiteral("row of %1 values for %2 columns of %3").arg(values.size()).arg(n).arg(t.name));
        // The row counts the deleted columns too, as Null (and without
        // bytes: they were yes/no columns).
        const int rowColumns = t.firstNumber + n;
        QByteArray fixed(t.fixedLength, '\0');
        // One bit per column, set where there is a value; nine columns take two bytes. The bits of
        // deleted columns stay clear.
        QByteArray mask((rowColumns + 7) / 8, '\0');
        std::vector<QByteArray> var(size_t(t.varCount));
        for (const ColumnLayout &c : t.columns) {
            const QVariant &v = values[c.number - t.firstNumber];
            const bool isNull = v.isNull() || !v.isValid();
            auto setBit = [&] { mask[c.number / 8] = char(mask[c.number / 8] | (1 << (c.number % 8))); };
            const int at = c.fixedOffset;
            switch (c.def.type) {
            case Type::YesNo:
                // For yes/no the bit is the value itself, so null and false give the same row.
                if (!isNull && v.toBool())
                    setBit();
                continue;
            default: break;
            }
            // A null leaves zeros in the fixed part or an empty piece in the variable part; the
            // clear bit tells it from a stored 0.
            if (isNull)
                continue;
            setBit();
            switch (c.def.type) {
            case Type::Byte: fixed[at] = char(v.toInt() & 0xff); break;
            case Type::Integer: put16(fixed, at, quint32(v.toInt()) & 0xffff); break;
            case Type::Long:
                put32(fixed, at, quint32(qint32(v.toLongLong())));
                // The next number stays above the largest one used, whatever the order of the
                // rows.
                if (c.def.autoNumber)
                    t.nextAuto = std::max(t.nextAuto, v.toLongLong() + 1);
                break;
            case Type::Currency: put64(fixed, at, quint64(currencyUnits(v))); break;
            case Type::Single: putFloat(fixed, at, float(v.toDouble())); break;
            case Type::Double: putDouble(fixed, at, v.toDouble()); break;
            case Type::Numeric: fixed.replace(at, 17, numericBytes(v, c.def)); break;
            case Type::DateTime:
                putDouble(fixed, at,
                          jetDate(v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime()));
                break;
            case Type::Text: {
                const QString s = v.toString();
                // Measured in characters and before compression, so the limit does not depend on
                // how well the text shrinks.
                if (s.size() > c.def.size)
                    fail(QStringLiteral("text longer than %1 in %2").arg(c.def.size).arg(c.def.name));
                var[size_t(c.varNumber)] = textBytes(s, options_.compressText);
                break;
            }
            case Type::Binary: {
                const QByteArray d = v.toByteArray();
                if (d.size() > c.def.size)
                    fail(QStringLiteral("binary longer than %1 in %2").arg(c.def.size).arg(c.def.name));
                var[size_t(c.varNumber)] = d;
                break;
            }
            case Type::Memo: var[size_t(c.varNumber)] = longValue(textBytes(v.toString(), options_.compressText)); break;
            case Type::Ole: var[size_t(c.varNumber)] = longValue(v.toByteArray()); break;
            default: break;
            }
        }
        QByteArray row = le16(quint32(rowColumns)) + fixed;
        std::vector<int> offsets;
        for (const QByteArray &d : var) {
            // Counted from the start of the row, with the two bytes of the column count. A null
            // value gets the same offset as what follows it and so has length 0.
            offsets.push_back(int(row.size()));
            row += d;
        }
        const int eod = int(row.size());
        // The end of the data, the offsets from last to first, then their number. With one Long,
        // the text "ABC" compressed to 5 bytes and a null text, the offsets are 6 and 11 and the
        // trailer reads 11, 11, 6, 2. A table without variable columns has no trailer.
        if (t.varCount > 0) {
            row += le16(quint32(eod));
            for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
                row += le16(quint32(*it));
            row += le16(quint32(t.varCount));
        }
        row += mask;
        return row;
    }

    // Places the deleted rows first, then the others in their order. moved holds indexes into
    // rows. The table's definition pages must already be reserved, since each data page names the
    // first of them as its owner.
    void writeRows(TableLayout &t, const std::vector<QVariantList> &rows, const std::vector<QVariantList> &deleted = {},
                   const std::vector<int> &moved = {})
    {
        // Moved rows go to pages of their own, apart from the page that holds their pointers.
        RowPage p, away;
        auto place = [&](RowPage &page, const QByteArray &row, quint32 flags) {
            // Checked before a page is opened: such a row would not fit an empty page either, and
            // addRow would write outside the page.
            if (row.size() > P - kRowTable - 2)
                fail(QStringLiteral("a row of %1 bytes does not fit a page (%2)").arg(row.size()).arg(t.name));
            if (page.number < 0 || !page.fits(int(row.size()))) {
                page = newRowPage(quint32(t.tdefPages.front()), false);
                t.dataPages.push_back(page.number);
            }
            return addRow(page, row, flags);
        };
        // Deleted rows do not count in rowCount, but their AutoNumber values still push nextAuto
        // forward.
        for (const QVariantList &values : deleted)
            place(p, rowBytes(t, values), 0x8000);
        for (size_t i = 0; i < rows.size(); ++i) {
            const QByteArray row = rowBytes(t, rows[i]);
            if (std::find(moved.begin(), moved.end(), int(i)) != moved.end()) {
                // The pointer first, so that its page comes before the moved row's.
                RowPage &here = p;
                // Four bytes are the size of the pointer that stands in for the row.
                if (here.number < 0 || !here.fits(4)) {
                    here = newRowPage(quint32(t.tdefPages.front()), false);
                    t.dataPages.push_back(here.number);
                }
                const int slot = here.rows;
                // The place is taken with zeros and filled in below, as the target is not known
                // yet. The moved row itself is marked 0x8000, so that it is reached through the
                // pointer and not listed a second time.
                addRow(here, QByteArray(4, '\0'), 0x4000);
                const quint32 target = place(away, row, 0x8000);
                // Fetched only after place, which may add a page and so invalidate earlier
                // references.
                QByteArray &b = page(here.number);
                // The offset without its flag bits; the entry has 0x4000 set.
                const int at = u16at(b, kRowTable + 2 * slot) & 0x1fff;
                put32(b, at, target);
            } else {
                place(p, row, 0);
            }
            // A moved row counts once, although it takes up two entries.
            ++t.rowCount;
        }
    }

    // The bytes are read as unsigned; a char of 0x80 or more could otherwise turn negative and
    // spoil the sum.
    static int u16at(const QByteArray &b, int at) { return (uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

    // The table's usage map: which pages hold its rows.
    static QByteArray usageMap(const std::vector<int> &pages, bool empty)
    {
        // The first page of the range, then one bit for each page from there on. Pages 7, 8 and 10
        // give the start 7 and the single byte 0x0B. With empty set, the map has the same range
        // and size but no bit set, which is how the map of pages with free space is made.
        const int start = pages.empty() ? 0 : pages.front();
        const int span = pages.empty() ? 1 : pages.back() - start + 1;
        QByteArray m(5 + (span + 7) / 8, '\0');
        put32(m, 1, quint32(start));
        if (!empty)
            for (int p : pages)
                m[5 + (p - start) / 8] = char(m[5 + (p - start) / 8] | (1 << ((p - start) % 8)));
        return m;
    }

    void placeTdef(const TableLayout &t, const QByteArray &stream)
    {
        // The pages were reserved by an earlier measurement, and their numbers already stand in
        // the data pages and the catalog. A stream of another size could no longer be placed.
        const int count = tdefPageCount(stream);
        if (count != int(t.tdefPages.size()))
            fail(QStringLiteral("table definition of %1 changed size").arg(t.name));
        qsizetype at = 0;
        for (int i = 0; i < count; ++i) {
            QByteArray &b = page(t.tdefPages[size_t(i)]);
            b.fill('\0');
            if (i == 0) {
                // The stream brings its own first eight bytes, so it starts at 0 here but after
                // the header on further pages.
                const qsizetype take = std::min<qsizetype>(P, stream.size());
                std::memcpy(b.data(), stream.constData(), size_t(take));
                at = take;
            } else {
                const qsizetype take = std::min<qsizetype>(P - 8, stream.size() - at);
                std::memcpy(b.data() + 8, stream.constData() + at, size_t(take));
                at += take;
            }
            b[0] = 0x02;
            b[1] = 0x01;
            // Links to the next definition page, 0 on the last one. On the first page this fills
            // bytes that the stream left at zero.
            put32(b, 4, i + 1 < count ? quint32(t.tdefPages[size_t(i + 1)]) : 0);
            // Free space is entered on the last page only. With pages of 4096 bytes, a stream of
            // 5000 puts 904 on the second page after 8 of header, which leaves 3184.
            put16(b, 2, i + 1 < count ? 0 : quint32(P - (i == 0 ? at : 8 + (at - P - qsizetype(i - 1) * (P - 8)))));
        }
    }

private:
    Options options_;
    std::vector<QByteArray> pages_;
    // The long-value page still open for more rows; a number of -1 means there is none.
    RowPage lval_;
};

QByteArray headerPage()
{
    QByteArray b(P, '\0');
    b[1] = 0x01;
    // Copies the 15 letters without a closing zero; the page is zeroed already.
    std::memcpy(b.data() + 4, "Standard Jet DB", 15);
    b[0x14] = 0x01; // Jet 4
    // The block from 0x18 is masked with a fixed RC4 key. Inside it: the
    // code page, a database key of 0 (pages not encoded), an empty
    // password (its mask comes from the creation date, left 0) and the
    // general sort order.
    put16(b, 0x3c, 1252);
    put32(b, 0x3e, 0);
    put16(b, 0x6e, 0x409);
    // Must come after all fields from 0x18 to 0x97 are set, as a plain value written later would
    // be garbled when a reader unmasks the block.
    rc4(QByteArray("\xc7\xda\x39\x6b", 4), b, 0x18, 128);
    return b;
}

// The catalog rows in database list their values in this order, so a column added or moved here
// needs the same change there.
std::vector<Column> catalogColumns()
{
    return {{QStringLiteral("Id"), Type::Long},          {QStringLiteral("ParentId"), Type::Long},
            {QStringLiteral("Name"), Type::Text, 128},   {QStringLiteral("Type"), Type::Integer},
            {QStringLiteral("DateCreate"), Type::DateTime}, {QStringLiteral("DateUpdate"), Type::DateTime},
            {QStringLiteral("Flags"), Type::Long},       {QStringLiteral("LvProp"), Type::Ole}};
}

} // namespace

// The order of the pages matters: the header is 0, the database's page map 1 and the catalog's
// definition 2. Definitions, rows, catalog rows and usage maps follow, so what a step refers to
// already has its page number.
QByteArray database(const std::vector<Table> &tables, const Options &options)
{
    Builder b(options);
    b.newPage(); // 0: the header
    {
        Builder::RowPage global = b.newRowPage(0, false); // 1: the database's page map
        Q_UNUSED(global);
    }
    TableLayout catalog = layoutOf(QStringLiteral("MSysObjects"), catalogColumns(), {}, true);
    catalog.tdefPages.push_back(b.newPage()); // 2: the catalog's definition

    std::vector<TableLayout> layouts;
    for (const Table &t : tables) {
        TableLayout l = layoutOf(t.name, t.columns, t.primaryKey, false, t.firstColumnNumber);
        l.rowCount = qint64(t.rows.size());
        const int count = tdefPageCount(tdefStream(l, 0, 0));
        for (int i = 0; i < count; ++i)
            l.tdefPages.push_back(b.newPage());
        // writeRows counts up from here, so the number used for measuring has to go back to zero,
        // or the rows would count twice.
        l.rowCount = 0;
        layouts.push_back(l);
    }
    for (size_t i = 0; i < tables.size(); ++i)
        b.writeRows(layouts[i], tables[i].rows, tables[i].deletedRows, tables[i].movedRows);

    const QDateTime created(QDate(2013, 5, 8), QTime(9, 30));
    std::vector<QVariantList> catalogRows;
    // The catalog lists itself first, with its definition page 2 as Id. The flags pass through
    // qint32 because a Long column is signed and the top bit is set.
    catalogRows.push_back({2, 0x0F000000 + 1, QStringLiteral("MSysObjects"), 1, created, created,
                           qint64(qint32(0x80000002u)), QVariant()});
    // The Id of a table is the number of its first definition page, which is how a reader gets
    // from a name to the table.
    for (const TableLayout &l : layouts)
        catalogRows.push_back(
            {l.tdefPages.front(), 0x0F000000 + 1, l.name, 1, created, created, 0, QVariant()});
    b.writeRows(catalog, catalogRows);

    // The usage maps of every table, as rows of map pages.
    Builder::RowPage maps;
    // Maps are ordinary rows and share pages as long as they fit; the returned page/row pointer
    // goes into the table's definition.
    auto addMap = [&](const QByteArray &m) {
        if (maps.number < 0 || !maps.fits(int(m.size())))
            maps = b.newRowPage(0, false);
        return b.addRow(maps, m);
    };
    // Pointers and not copies, so that all see the counts from writeRows. layouts must not grow
    // after this point.
    std::vector<TableLayout *> all{&catalog};
    for (TableLayout &l : layouts)
        all.push_back(&l);
    // Runs after all rows are placed: the maps need the complete page lists, and the definitions
    // need the pointers to the maps and the final counts.
    for (TableLayout *l : all) {
        const quint32 used = addMap(Builder::usageMap(l->dataPages, false));
        const quint32 free = addMap(Builder::usageMap(l->dataPages, true));
        b.placeTdef(*l, tdefStream(*l, used, free));
    }

    QByteArray out;
    out.reserve(qsizetype(b.pages().size()) * P);
    // Page 0 has been kept free since the start, so setting it now shifts no page number.
    b.page(0) = headerPage();
    for (const QByteArray &p : b.pages())
        out += p;
    return out;
}

void write(const QString &path, const std::vector<Table> &tables, const Options &options)
{
    // The whole file is built before it is opened, so a table that is refused leaves an existing
    // file at that path untouched.
    const QByteArray bytes = database(tables, options);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write ") + path);
}

} // namespace tw::test::jetwriter
