#include "platform/jet/jet_pages.h"

#include <mdbtools.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tuple>
#include <limits>
#include <unordered_set>

// libmdb reads the header page, the table definitions (columns, keys,
// usage maps) and finds the pages a table owns. Rows are located and taken
// apart here: libmdb's own row loop returns deleted rows and drops moved
// ones, and it checks little of what a row claims about itself.
namespace tw::jet::pages {
namespace {

constexpr int kPage = 4096;        // Jet 4
constexpr int kRowCountAt = 12;    // on a data page
constexpr int kRowTableAt = 14;
constexpr quint16 kDeletedRow = 0x8000;
constexpr quint16 kMovedRow = 0x4000;
constexpr quint16 kOffsetMask = 0x1fff;
constexpr int kMaxColumns = 255;
constexpr int kMaxIndexes = 64;
constexpr int kLongValueHeader = 12;
constexpr int kPrecisionAt = 11; // in a column's entry of a table definition
constexpr int kScaleAt = 12;

// A problem of the file; ends the reading with its text.
struct Damage {
    QString why;
};

[[noreturn]] void damaged(const QString &why) { throw Damage{why}; }

quint16 u16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }
quint32 u32(const uchar *p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
quint64 u64(const uchar *p) { return quint64(u32(p)) | (quint64(u32(p + 4)) << 32); }
double f64(const uchar *p)
{
    const quint64 v = u64(p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
float f32(const uchar *p)
{
    const quint32 v = u32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Jet 4 text: UCS-2, or after 0xff 0xfe one byte per character with a 0x00
// switching between one- and two-byte characters.
QString decodeText(const uchar *p, qsizetype n)
{
    QString out;
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        out.reserve(n);
        bool narrow = true;
        for (qsizetype i = 2; i < n;) {
            if (p[i] == 0) {
                narrow = !narrow;
                ++i;
            } else if (narrow) {
                out += QChar(char16_t(p[i]));
                ++i;
            } else if (i + 1 < n) {
                out += QChar(char16_t(u16(p + i)));
                i += 2;
            } else {
                break;
            }
        }
        return out;
    }
    out.resize(n / 2);
    for (qsizetype i = 0; i < n / 2; ++i)
        out[i] = QChar(char16_t(u16(p + 2 * i)));
    return out;
}

QVariant dateValue(double days)
{
    // 1 January 100 to 31 December 9999, as Jet allows.
    if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)
        return {};
    double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    qint64 day = qint64(whole);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    if (seconds == 0)
        return date;
    // Jet's times have no zone; held as UTC here so that no zone is looked
    // up in the child process (jet_file.cpp makes them local times again).
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// Four decimals as Jet keeps them, rounded half to even to the cent on the
// integer, then held as the double our files keep.
double currencyValue(qint64 tenThousandths)
{
    qint64 cents = tenThousandths / 100;
    const qint64 rest = tenThousandths % 100;
    if (rest > 50 || (rest == 50 && (cents & 1)))
        ++cents;
    else if (rest < -50 || (rest == -50 && (cents & 1)))
        --cents;
    return double(cents) / 100.0;
}

double singleValue(float f)
{
    if (!std::isfinite(f))
        return double(f);
    // The shortest decimal that reads back as the same single.
    for (int digits = 6; digits <= 9; ++digits) {
        const double d = QString::number(double(f), 'g', digits).toDouble();
        if (float(d) == f)
            return d;
    }
    return double(f);
}

using U128 = unsigned __int128;

// A Decimal: a sign byte, then the value times 10^scale as a 128-bit
// integer in four 32-bit words, the most significant first. Exactly, in
// the form of the column that keeps it (storedColumn); the decimal text
// when the value does not fit that form.
QVariant numericValue(const uchar *p, const Column &c)
{
    U128 n = 0;
    for (int word = 0; word < 4; ++word)
        n = (n << 32) | u32(p + 1 + 4 * word);
    const bool negative = (p[0] & 0x80) && n != 0;
    const int scale = qBound(0, c.scale, 38);
    QString digits;
    for (U128 rest = n; rest != 0 || digits.size() <= scale; rest /= 10)
        digits.prepend(QLatin1Char(char('0' + int(rest % 10))));
    QString text = negative ? QStringLiteral("-") : QString();
    text += digits.left(digits.size() - scale);
    QString decimals = digits.right(scale);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + decimals;

    // Whole numbers, or cents, below 2^53 are exact in a double too.
    constexpr U128 kExactInDouble = U128(1) << 53;
    switch (storedColumn(c).type) {
    case db::ColumnType::Integer:
        if (scale == 0 && n <= U128(std::numeric_limits<qint64>::max()))
            return negative ? -qint64(n) : qint64(n);
        return text;
    case db::ColumnType::Currency: {
        if (scale > 2)
            return text;
        U128 cents = n;
        for (int i = scale; i < 2; ++i)
            cents *= 10;
        if (cents >= kExactInDouble)
            return text;
        const double amount = double(quint64(cents)) / 100.0;
        return negative ? -amount : amount;
    }
    case db::ColumnType::Double: return text.toDouble();
    default: return text;
    }
}

QString guidText(const uchar *p)
{
    return QStringLiteral("{%1-%2-%3-%4-%5}")
        .arg(u32(p), 8, 16, QLatin1Char('0'))
        .arg(u16(p + 4), 4, 16, QLatin1Char('0'))
        .arg(u16(p + 6), 4, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(p + 8), 2).toHex()))
        .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(p + 10), 6).toHex()))
        .toUpper();
}

ColumnType typeOf(int jetType)
{
    switch (jetType) {
    case MDB_BOOL: return ColumnType::YesNo;
    case MDB_BYTE: return ColumnType::Byte;
    case MDB_INT: return ColumnType::Integer;
    case MDB_LONGINT: return ColumnType::Long;
    case MDB_MONEY: return ColumnType::Currency;
    case MDB_FLOAT: return ColumnType::Single;
    case MDB_DOUBLE: return ColumnType::Double;
    case MDB_DATETIME: return ColumnType::DateTime;
    case MDB_BINARY: return ColumnType::Binary;
    case MDB_TEXT: return ColumnType::Text;
    case MDB_OLE: return ColumnType::Ole;
    case MDB_MEMO: return ColumnType::Memo;
    case MDB_REPID: return ColumnType::Guid;
    case MDB_NUMERIC: return ColumnType::Numeric;
    default: return ColumnType::Other;
    }
}

// Bytes a fixed column of the type takes in a row.
int fixedBytes(ColumnType t, int declared)
{
    switch (t) {
    case ColumnType::YesNo: return 0;
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long: return 4;
    case ColumnType::Currency: return 8;
    case ColumnType::Single: return 4;
    case ColumnType::Double: return 8;
    case ColumnType::DateTime: return 8;
    case ColumnType::Guid: return 16;
    case ColumnType::Numeric: return 17;
    default: return qMax(0, declared);
    }
}

// A column as the rows need it.
struct Layout {
    Column column;
    bool fixed = false;
    int number = 0;      // its bit in the null mask
    int varNumber = 0;   // its entry in a row's table of variable columns
    int fixedOffset = 0; // after the column count
    int size = 0;        // as declared
};

struct TableDef {
    MdbTableDef *def = nullptr;
    std::vector<Layout> layout;
    bool anyVariable = false;
    ~TableDef()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

} // namespace

struct Reader::Impl {
    MdbHandle *mdb = nullptr;
    QByteArray bytes; // the file when opened from memory (fmemopen reads it)
    qint64 pageCount = 0;
    struct Entry {
        QString name;
        std::unique_ptr<MdbCatalogEntry> catalog;
    };
    std::vector<Entry> entries;
    bool catalogRead = false;

    ~Impl()
    {
        if (mdb)
            mdb_close(mdb);
    }

    void checkPage(quint32 page) const
    {
        if (page == 0 || qint64(page) >= pageCount)
            damaged(QStringLiteral("指向第 %1 页，但文件只有 %2 页").arg(page).arg(pageCount));
    }

    // The page into a buffer of our own, through libmdb's spare buffer.
    void readPage(quint32 page, std::array<uchar, kPage> &into)
    {
        checkPage(page);
        if (mdb_read_alt_pg(mdb, page) != kPage)
            damaged(QStringLiteral("第 %1 页无法读取").arg(page));
        std::memcpy(into.data(), mdb->alt_pg_buf, kPage);
    }

    // Where row `row` of a page lies: its rows fill the page from the end,
    // each ending where the one before it starts.
    static std::pair<int, int> rowBounds(const uchar *page, int row)
    {
        const int rows = u16(page + kRowCountAt);
        if (row >= rows || kRowTableAt + 2 * rows > kPage)
            damaged(QStringLiteral("指向不存在的数据行"));
        const int start = u16(page + kRowTableAt + 2 * row) & kOffsetMask;
        const int end = row == 0 ? kPage : (u16(page + kRowTableAt + 2 * (row - 1)) & kOffsetMask);
        if (start < kRowTableAt + 2 * rows || start >= end || end > kPage)
            damaged(QStringLiteral("数据行的位置无效"));
        return {start, end};
    }

    // A row of a long-value page: a long value or a piece of one.
    QByteArray longValueRow(quint32 pointer)
    {
        std::array<uchar, kPage> page{};
        readPage(pointer >> 8, page);
        if (page[0] != 0x01 || std::memcmp(page.data() + 4, "LVAL", 4) != 0)
            damaged(QStringLiteral("长数据（备注或OLE）指向的不是长数据页"));
        const auto [start, end] = rowBounds(page.data(), int(pointer & 0xff));
        return QByteArray(reinterpret_cast<const char *>(page.data() + start), end - start);
    }

    QByteArray longValue(const uchar *field, int size)
    {
        if (size < kLongValueHeader)
            damaged(QStringLiteral("长数据的字段不完整"));
        const quint32 head = u32(field);
        const qint64 length = head & 0x3fffffffu;
        if (length > kMaxLongValue)
            damaged(QStringLiteral("长数据的长度 %1 不可信").arg(length));
        if (head & 0x80000000u) { // inside the row
            if (head & 0x40000000u)
                damaged(QStringLiteral("长数据的标志无效"));
            return QByteArray(reinterpret_cast<const char *>(field + kLongValueHeader),
                              qsizetype(qMin<qint64>(length, size - kLongValueHeader)));
        }
        const quint32 pointer = u32(field + 4);
        if (head & 0x40000000u) { // one row of a long-value page
            const QByteArray row = longValueRow(pointer);
            if (row.size() < length)
                damaged(QStringLiteral("长数据不完整"));
            return row.left(qsizetype(length));
        }
        // A chain of rows, each the pointer to the next and a piece.
        QByteArray out;
        out.reserve(qsizetype(length));
        std::unordered_set<quint32> seen;
        quint32 at = pointer;
        while (out.size() < length) {
            if (at == 0 || !seen.insert(at).second)
                damaged(QStringLiteral("长数据的页链不完整"));
            const QByteArray row = longValueRow(at);
            if (row.size() <= 4)
                damaged(QStringLiteral("长数据的页链不完整"));
            at = u32(reinterpret_cast<const uchar *>(row.constData()));
            out += row.mid(4, qsizetype(length - out.size()));
        }
        return out;
    }

    QVariant value(const Layout &c, const uchar *p, int n)
    {
        switch (c.column.type) {
        case ColumnType::Byte: return qint64(p[0]);
        case ColumnType::Integer: return qint64(qint16(u16(p)));
        case ColumnType::Long: return qint64(qint32(u32(p)));
        case ColumnType::Currency: return currencyValue(qint64(u64(p)));
        case ColumnType::Single: return singleValue(f32(p));
        case ColumnType::Double: return f64(p);
        case ColumnType::DateTime: return dateValue(f64(p));
        case ColumnType::Guid: return guidText(p);
        case ColumnType::Numeric: return numericValue(p, c.column);
        case ColumnType::Text: return decodeText(p, n);
        case ColumnType::Binary: return QByteArray(reinterpret_cast<const char *>(p), n);
        case ColumnType::Memo: {
            const QByteArray b = longValue(p, n);
            return decodeText(reinterpret_cast<const uchar *>(b.constData()), b.size());
        }
        case ColumnType::Ole: return longValue(p, n);
        default: return {};
        }
    }

    // Takes a row apart: the column count first; at the end the null mask,
    // before it the number of variable columns and their offsets (last
    // first), each checked against the row's bounds.
    Row crack(const TableDef &t, const uchar *page, int start, int end)
    {
        const uchar *row = page + start;
        const int size = end - start;
        if (size < 2)
            damaged(QStringLiteral("数据行不完整"));
        const int rowColumns = u16(row);
        const int maskSize = (rowColumns + 7) / 8;
        if (2 + maskSize > size)
            damaged(QStringLiteral("数据行不完整"));
        const uchar *nulls = row + size - maskSize;
        int rowVariable = 0;
        int varTableAt = size - maskSize;
        std::vector<int> offsets;
        if (t.anyVariable) {
            if (2 + maskSize + 2 > size)
                damaged(QStringLiteral("数据行不完整"));
            rowVariable = u16(row + size - maskSize - 2);
            varTableAt = size - maskSize - 2 - 2 * (rowVariable + 1);
            if (varTableAt < 2)
                damaged(QStringLiteral("数据行的变长列表无效"));
            offsets.resize(size_t(rowVariable) + 1);
            for (int i = 0; i <= rowVariable; ++i) {
                offsets[size_t(i)] = u16(row + size - maskSize - 4 - 2 * i);
                if (offsets[size_t(i)] < 2 || offsets[size_t(i)] > varTableAt)
                    damaged(QStringLiteral("数据行的变长列位置无效"));
            }
        }
        const int rowFixed = rowColumns - rowVariable;
        int fixedFound = 0;
        Row values;
        values.reserve(qsizetype(t.layout.size()));
        for (const Layout &c : t.layout) {
            const bool notNull = c.number / 8 < maskSize && ((nulls[c.number / 8] >> (c.number % 8)) & 1);
            if (c.column.type == ColumnType::YesNo) {
                if (c.fixed && fixedFound < rowFixed)
                    ++fixedFound;
                values << QVariant(notNull);
                continue;
            }
            int from = 0, length = 0;
            bool present = false;
            if (c.fixed) {
                if (fixedFound < rowFixed) {
                    ++fixedFound;
                    present = true;
                    from = 2 + c.fixedOffset;
                    length = fixedBytes(c.column.type, c.size);
                    if (from + length > varTableAt)
                        damaged(QStringLiteral("数据行的定长列位置无效"));
                }
            } else if (c.varNumber < rowVariable) {
                present = true;
                from = offsets[size_t(c.varNumber)];
                const int to = offsets[size_t(c.varNumber) + 1];
                if (to < from)
                    damaged(QStringLiteral("数据行的变长列位置无效"));
                length = to - from;
            }
            if (!present || !notNull) {
                values << QVariant();
                continue;
            }
            if (length < fixedBytes(c.column.type, 0)) {
                values << QVariant(); // too short for its type
                continue;
            }
            values << value(c, row + from, length);
        }
        return values;
    }

    TableDef table(MdbCatalogEntry *entry)
    {
        checkPage(quint32(entry->table_pg));
        TableDef t;
        t.def = mdb_read_table(entry);
        if (!t.def)
            damaged(QStringLiteral("表“%1”的定义无法读取").arg(QString::fromUtf8(entry->object_name)));
        if (t.def->num_cols == 0 || t.def->num_cols > unsigned(kMaxColumns))
            damaged(QStringLiteral("表“%1”的列数 %2 无效").arg(QString::fromUtf8(entry->object_name)).arg(t.def->num_cols));
        // The columns follow the index entries; a count beyond Jet's limit
        // of 32 indexes is damage, not a table.
        if (t.def->num_real_idxs > unsigned(kMaxIndexes) || t.def->num_idxs > unsigned(kMaxIndexes))
            damaged(QStringLiteral("表“%1”的索引数无效").arg(QString::fromUtf8(entry->object_name)));
        if (!mdb_read_columns(t.def) || t.def->columns->len != t.def->num_cols)
            damaged(QStringLiteral("表“%1”的列无法读取").arg(QString::fromUtf8(entry->object_name)));
        for (guint i = 0; i < t.def->columns->len; ++i) {
            const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(t.def->columns, i));
            Layout l;
            l.column.name = QString::fromUtf8(col->name, qsizetype(qstrnlen(col->name, sizeof col->name)));
            l.column.type = typeOf(col->col_type);
            l.fixed = col->is_fixed;
            l.number = col->col_num;
            l.varNumber = int(col->var_col_num);
            l.fixedOffset = col->fixed_offset;
            l.size = col->col_size;
            if (l.column.type == ColumnType::Numeric) {
                // The column's entry keeps the precision in its byte 11
                // and the scale in byte 12; libmdb files the two under
                // names of its own, so each is taken by where it came from.
                const MdbFormatConstants *fmt = mdb->fmt;
                const auto entryByte = [&](int offset) {
                    return fmt->col_prec_offset == offset ? col->col_prec
                           : fmt->col_scale_offset == offset ? col->col_scale
                                                              : 0;
                };
                l.column.precision = qBound(0, entryByte(kPrecisionAt), 38);
                l.column.scale = qBound(0, entryByte(kScaleAt), l.column.precision);
            }
            l.column.autoNumber = col->is_long_auto;
            if (l.column.type == ColumnType::Text)
                l.column.size = col->col_size / 2;
            else if (l.column.type == ColumnType::Binary)
                l.column.size = col->col_size;
            if (l.number < 0 || l.number >= 8 * 256 || l.fixedOffset < 0 || l.varNumber < 0)
                damaged(QStringLiteral("表“%1”的列定义无效").arg(QString::fromUtf8(entry->object_name)));
            t.anyVariable = t.anyVariable || !l.fixed;
            t.layout.push_back(l);
        }
        return t;
    }

    // The pages a table owns, from its usage map: a bitmap inside the map
    // (type 0), or pointers to map pages that hold the bitmaps (type 1).
    std::vector<quint32> ownedPages(const TableDef &t)
    {
        const uchar *map = reinterpret_cast<const uchar *>(t.def->usage_map);
        const size_t n = map ? t.def->map_sz : 0;
        if (n < 1)
            damaged(QStringLiteral("表的页面表无效"));
        std::vector<quint32> out;
        if (map[0] == 0) {
            if (n < 5)
                damaged(QStringLiteral("表的页面表无效"));
            const quint64 start = u32(map + 1);
            for (size_t i = 0; i < (n - 5) * 8; ++i)
                if ((map[5 + i / 8] >> (i % 8)) & 1) {
                    checkPage(quint32(qMin<quint64>(start + i, 0xffffffffu)));
                    out.push_back(quint32(start + i));
                }
            return out;
        }
        if (map[0] != 1)
            damaged(QStringLiteral("表的页面表类型未知"));
        constexpr quint64 perMapPage = quint64(kPage - 4) * 8;
        std::array<uchar, kPage> bits{};
        for (size_t k = 0; 1 + 4 * k + 4 <= n; ++k) {
            const quint32 mapPage = u32(map + 1 + 4 * k);
            if (mapPage == 0)
                continue;
            readPage(mapPage, bits);
            if (bits[0] != 0x05)
                damaged(QStringLiteral("表的页面表指向的不是页面表页"));
            for (quint64 i = 0; i < perMapPage; ++i)
                if ((bits[4 + i / 8] >> (i % 8)) & 1) {
                    const quint64 page = k * perMapPage + i;
                    checkPage(quint32(qMin<quint64>(page, 0xffffffffu)));
                    out.push_back(quint32(page));
                }
        }
        return out;
    }

    // Every live row of a table: deleted rows skipped, a moved row read
    // where its pointer leads. The count must reach what the definition
    // records, or the file is incomplete.
    bool walk(TableDef &t, const std::function<bool(Row &&)> &sink)
    {
        std::array<uchar, kPage> page{}, moved{};
        const quint32 owner = quint32(t.def->entry->table_pg);
        qint64 count = 0;
        for (const quint32 number : ownedPages(t)) {
            readPage(number, page);
            if (page[0] != 0x01 || u32(page.data() + 4) != owner)
                continue; // a page of the map that holds no rows of this table
            const int rows = u16(page.data() + kRowCountAt);
            const int firstData = kRowTableAt + 2 * rows;
            if (firstData > kPage)
                damaged(QStringLiteral("数据页的行数无效"));
            for (int r = 0; r < rows; ++r) {
                const quint16 entry = u16(page.data() + kRowTableAt + 2 * r);
                if (entry & kDeletedRow)
                    continue;
                int start = entry & kOffsetMask;
                int end = r == 0 ? kPage : (u16(page.data() + kRowTableAt + 2 * (r - 1)) & kOffsetMask);
                if (start < firstData || end > kPage || start >= end)
                    damaged(QStringLiteral("数据行的位置无效"));
                const uchar *holder = page.data();
                if (entry & kMovedRow) {
                    // The row moved to another page of the table; that row is
                    // marked deleted there so that a scan passes it by.
                    if (end - start < 4)
                        damaged(QStringLiteral("移动的数据行的指针不完整"));
                    const quint32 pointer = u32(page.data() + start);
                    readPage(pointer >> 8, moved);
                    if (moved[0] != 0x01 || u32(moved.data() + 4) != owner)
                        damaged(QStringLiteral("移动的数据行指向别的页"));
                    std::tie(start, end) = rowBounds(moved.data(), int(pointer & 0xff));
                    holder = moved.data();
                }
                ++count;
                if (!sink(crack(t, holder, start, end)))
                    return true;
            }
        }
        if (count < qint64(t.def->num_rows))
            damaged(QStringLiteral("表“%1”记录有 %2 行，只读到 %3 行，文件不完整")
                        .arg(QString::fromUtf8(t.def->entry->object_name))
                        .arg(t.def->num_rows)
                        .arg(count));
        return true;
    }

    // The user tables, from the rows of the catalog table MSysObjects
    // (its definition always on page 2).
    void readCatalog()
    {
        if (catalogRead)
            return;
        auto system = std::make_unique<MdbCatalogEntry>();
        std::memset(system.get(), 0, sizeof(MdbCatalogEntry));
        system->mdb = mdb;
        system->object_type = MDB_TABLE;
        system->table_pg = 2;
        std::strcpy(system->object_name, "MSysObjects");
        TableDef t = table(system.get());
        int id = -1, name = -1, type = -1, flags = -1;
        for (size_t i = 0; i < t.layout.size(); ++i) {
            const QString n = t.layout[i].column.name;
            if (n.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0)
                id = int(i);
            else if (n.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                name = int(i);
            else if (n.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0)
                type = int(i);
            else if (n.compare(QLatin1String("Flags"), Qt::CaseInsensitive) == 0)
                flags = int(i);
        }
        if (id < 0 || name < 0 || type < 0 || flags < 0)
            damaged(QStringLiteral("目录表缺少必要的列"));
        walk(t, [&](Row &&row) {
            const qint64 objectType = row.at(type).toLongLong() & 0x7f;
            const quint32 objectFlags = quint32(row.at(flags).toLongLong());
            if (objectType != MDB_TABLE || (objectFlags & 0x80000002u))
                return true;
            Entry e;
            e.name = row.at(name).toString();
            e.catalog = std::make_unique<MdbCatalogEntry>();
            std::memset(e.catalog.get(), 0, sizeof(MdbCatalogEntry));
            e.catalog->mdb = mdb;
            e.catalog->object_type = MDB_TABLE;
            e.catalog->table_pg = (unsigned long)(row.at(id).toLongLong() & 0x00ffffff);
            const QByteArray utf8 = e.name.toUtf8().left(MDB_MAX_OBJ_NAME);
            std::memcpy(e.catalog->object_name, utf8.constData(), size_t(utf8.size()));
            entries.push_back(std::move(e));
            return true;
        });
        catalogRead = true;
    }

    Table describe(Entry &e)
    {
        TableDef t = table(e.catalog.get());
        Table out;
        out.name = e.name;
        out.rowCount = t.def->num_rows;
        for (const Layout &l : t.layout)
            out.columns.push_back(l.column);
        mdb_read_indices(t.def);
        if (t.def->indices) {
            for (guint i = 0; i < t.def->indices->len; ++i) {
                const auto *idx = static_cast<const MdbIndex *>(g_ptr_array_index(t.def->indices, i));
                if (!idx || idx->index_type != 1)
                    continue;
                // libmdb numbers a key's columns by their place in the
                // table's column list, from 1 (not by the column numbers
                // of the file, which count deleted columns).
                for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                    const int place = idx->key_col_num[k] - 1;
                    if (place >= 0 && place < int(t.layout.size()))
                        out.primaryKey << t.layout[size_t(place)].column.name;
                }
                break;
            }
        }
        return out;
    }
};

namespace {

// Opening needs a Jet 4 header page; anything else is refused before
// libmdb sees it.
QString headerProblem(const QByteArray &head, qint64 size)
{
    if (isAccdbHeader(head))
        return accdbRefusal();
    if (!isJetHeader(head))
        return QStringLiteral("不是Jet数据库文件");
    if (uchar(head.at(0x14)) == 0)
        return QStringLiteral("是Jet 3（Access 97）格式的数据库，本程序只能读取Jet 4格式");
    if (uchar(head.at(0x14)) != 1)
        return QStringLiteral("不是Jet 4格式的数据库");
    // A Jet 4 file is whole pages: the header, the page map, the catalog.
    if (size % kPage != 0 || size < 3 * kPage)
        return QStringLiteral("文件不完整（长度 %1 字节不是整页）").arg(size);
    return {};
}

} // namespace

Reader::Reader(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Reader::~Reader() = default;

std::unique_ptr<Reader> Reader::openFile(const QString &path, QString *error)
{
    // Plain system calls: this runs in a child process forked from a
    // program with threads, where only they are safe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    QByteArray head(kPage, '\0');
    const bool statOk = ::fstat(fd, &st) == 0;
    const ssize_t got = statOk ? ::pread(fd, head.data(), size_t(kPage), 0) : -1;
    ::close(fd);
    if (!statOk || got < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    head.truncate(qsizetype(got));
    if (const QString problem = headerProblem(head, qint64(st.st_size)); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->pageCount = qint64(st.st_size) / kPage;
    ::unsetenv("MDBICONV"); // names as UTF-8
    impl->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!impl->mdb) {
        *error = QStringLiteral("文件头无法读取");
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(std::move(impl)));
}

std::unique_ptr<Reader> Reader::openBytes(const QByteArray &bytes, QString *error)
{
    if (const QString problem = headerProblem(bytes.left(kPage), bytes.size()); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    impl->bytes.detach();
    impl->pageCount = bytes.size() / kPage;
    ::unsetenv("MDBICONV");
    impl->mdb = mdb_open_buffer(impl->bytes.data(), size_t(impl->bytes.size()), MDB_NOFLAGS);
    if (!impl->mdb) {
        *error = QStringLiteral("文件头无法读取");
        return nullptr;
    }
    return std::unique_ptr<Reader>(new Reader(std::move(impl)));
}

bool Reader::readTables(std::vector<Table> *tables, QString *error)
{
    try {
        d->readCatalog();
        tables->clear();
        for (Impl::Entry &e : d->entries)
            tables->push_back(d->describe(e));
        return true;
    } catch (const Damage &e) {
        *error = e.why;
        return false;
    }
}

bool Reader::readRows(const QString &table, const RowSink &sink, QString *error)
{
    try {
        d->readCatalog();
        Impl::Entry *found = nullptr;
        for (Impl::Entry &e : d->entries)
            if (e.name == table) {
                found = &e;
                break;
            }
        if (!found)
            for (Impl::Entry &e : d->entries)
                if (e.name.compare(table, Qt::CaseInsensitive) == 0) {
                    found = &e;
                    break;
                }
        if (!found) {
            *error = QStringLiteral("没有表“%1”").arg(table);
            return false;
        }
        TableDef t = d->table(found->catalog.get());
        return d->walk(t, sink);
    } catch (const Damage &e) {
        *error = e.why;
        return false;
    }
}

} // namespace tw::jet::pages
