/*
 * Wraps SQLite for the account-set files: it opens connections, runs SQL with bound QVariant
 * values, converts values both ways and changes table layouts. Connection::prepare() feeds exec()
 * and forEachRow(), and query(), scalar() and the schema methods build on those. Removing a
 * column, changing its type or setting a key goes through rebuildTable(). Transactions nest by a
 * depth counter kept in the Connection, so an inner one must end before the one around it.
 * Statement keeps one prepared statement for many runs. A locked file surfaces as BusyError, other
 * engine failures as DbError.
 */
#include "platform/db.h"
#include "platform/text_order.h"
#include "platform/dates.h"
#include "platform/money.h"
#include "platform/num_text.h"
#include "platform/settings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace tw::db {

// ---- names ---------------------------------------------------------------

QString nameProblem(const QString &name)
{
    // Gives the first problem found as a text for the user, or an empty string for a usable name.
    // quoteIdent() throws NameError with any other answer.
    if (name.trimmed().isEmpty())
        return QStringLiteral("名称不能为空！");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("名称“%1”含有不可用的控制字符！").arg(QString(name).replace(QChar(0), QChar(0xfffd)));
    }
    if (name.size() > 255)
        return QStringLiteral("名称“%1”太长！").arg(name.left(20));
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return QStringLiteral("名称“%1”是数据库保留的名称！").arg(name);
    return {};
}

QString displayNameProblem(const QString &what, const QString &name, int maxLength)
{
    // Stricter than nameProblem(): it also refuses U+2028 and U+2029, which break a line in
    // displayed text, and blanks at either end. The length counts UTF-16 units, so a character
    // outside the basic plane counts as two.
    if (name.trimmed().isEmpty())
        return what + QStringLiteral("不能为空！");
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
            return what + QStringLiteral("不能含有换行、制表符等控制字符！");
    }
    if (name.trimmed() != name)
        return what + QStringLiteral("的开头和结尾不能是空格！");
    if (name.size() > maxLength)
        return what + QStringLiteral("不能超过%1个字符！").arg(maxLength);
    return {};
}

QString quoteIdent(const QString &name)
{
    const QString problem = nameProblem(name);
    if (!problem.isEmpty())
        throw NameError(problem);
    return quoteTrusted(name);
}

// Doubles inner quotes, so that a"b becomes "a""b" and a quote in the name cannot end the
// identifier early. It does no check of its own, which suits names just read from the schema, as
// in copyTable().
QString quoteTrusted(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// ---- connection string ---------------------------------------------------

QString conStrValue(const QString &value)
{
    // A value that could be read as more than one value (a ';', quotes or
    // blanks at its ends) goes into double quotes, inner quotes doubled.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
                       !value.startsWith(QLatin1Char('\'')) && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString buildConStr(const QString &path, const QString &password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + conStrValue(path) +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") + password;
}

QString buildConStr(const QString &path) { return buildConStr(path, settings::databasePassword()); }

QString dataSourceOf(const QString &conStr)
{
    const QString key = QStringLiteral("Data Source=");
    int at = conStr.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    at += key.size();
    if (at < conStr.size() && conStr.at(at) == QLatin1Char('"')) {
        // A quoted value: up to the lone closing quote, "" standing for ".
        QString out;
        // In "D:\a;b" the semicolon is plain text between the quotes, and the scan stops at the
        // closing quote with D:\a;b.
        for (int i = at + 1; i < conStr.size(); ++i) {
            if (conStr.at(i) != QLatin1Char('"')) {
                out += conStr.at(i);
            } else if (i + 1 < conStr.size() && conStr.at(i + 1) == QLatin1Char('"')) {
                out += QLatin1Char('"');
                ++i;
            } else {
                return out;
            }
        }
        return out;
    }
    // An unquoted path runs to the next known key (older texts may hold a
    // ';' in the path).
    static const QStringList nextKeys{QStringLiteral(";Persist Security Info="), QStringLiteral(";Jet OLEDB:"),
                                      QStringLiteral(";Provider="), QStringLiteral(";User ID="),
                                      QStringLiteral(";Password=")};
    // The nearest known key ends the path, whatever order the keys stand in; with none after it
    // the path runs to the end.
    int end = conStr.size();
    for (const QString &k : nextKeys) {
        int e = conStr.indexOf(k, at, Qt::CaseInsensitive);
        if (e >= 0 && e < end)
            end = e;
    }
    return conStr.mid(at, end - at);
}

// ---- types ---------------------------------------------------------------

QString declaredType(ColumnType type, int size)
{
    // These names have to come back as the same type from typeOfDeclared(), because columns()
    // recovers each column's type from the declaration SQLite keeps.
    switch (type) {
    case ColumnType::Text: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    case ColumnType::Memo: return QStringLiteral("LONGTEXT");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Double: return QStringLiteral("DOUBLE");
    case ColumnType::Currency: return QStringLiteral("CURRENCY");
    case ColumnType::DateTime: return QStringLiteral("DATETIME");
    case ColumnType::YesNo: return QStringLiteral("YESNO");
    case ColumnType::Binary: return QStringLiteral("LONGBINARY");
    }
    return QStringLiteral("TEXT(255)");
}

// Reads a declared type without regard to letter case or the part in parentheses. TEXT(50) gives
// Text and 50, while NUMERIC(10,2) gives Double and 255, since "10,2" is not a whole number. size
// may be null when the caller needs only the type.
ColumnType typeOfDeclared(const QString &declared, int *size)
{
    QString d = declared.trimmed().toUpper();
    int paren = d.indexOf(QLatin1Char('('));
    int n = 0;
    if (paren >= 0) {
        n = d.mid(paren + 1, d.indexOf(QLatin1Char(')'), paren) - paren - 1).trimmed().toInt();
        d = d.left(paren).trimmed();
    }
    if (size)
        *size = n > 0 ? n : 255;
    // The exact long names come first: LONGTEXT and LONGCHAR contain TEXT and CHAR and would
    // otherwise be taken as Text by the next test.
    if (d == QLatin1String("LONGTEXT") || d == QLatin1String("MEMO") || d == QLatin1String("NOTE") ||
        d == QLatin1String("CLOB") || d == QLatin1String("LONGCHAR"))
        return ColumnType::Memo;
    if (d.isEmpty() || d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d == QLatin1String("STRING"))
        return ColumnType::Text;
    if (d == QLatin1String("CURRENCY") || d == QLatin1String("MONEY"))
        return ColumnType::Currency;
    if (d == QLatin1String("DATETIME") || d == QLatin1String("DATE") || d == QLatin1String("TIME") ||
        d == QLatin1String("TIMESTAMP"))
        return ColumnType::DateTime;
    if (d == QLatin1String("YESNO") || d == QLatin1String("BIT") || d == QLatin1String("BOOLEAN") ||
        d == QLatin1String("LOGICAL"))
        return ColumnType::YesNo;
    if (d.contains(QLatin1String("BINARY")) || d == QLatin1String("BLOB") || d == QLatin1String("IMAGE") ||
        d == QLatin1String("OLEOBJECT") || d == QLatin1String("GENERAL"))
        return ColumnType::Binary;
    if (d.contains(QLatin1String("INT")) || d == QLatin1String("LONG") || d == QLatin1String("SHORT") ||
        d == QLatin1String("BYTE") || d == QLatin1String("COUNTER") || d == QLatin1String("AUTOINCREMENT"))
        return ColumnType::Integer;
    return ColumnType::Double; // DOUBLE, FLOAT, REAL, SINGLE, NUMERIC, DECIMAL
}

QString columnSql(const ColumnDef &def)
{
    QString sql = quoteIdent(def.name) + QLatin1Char(' ');
    // SQLite accepts AUTOINCREMENT only behind INTEGER PRIMARY KEY, so the type, default and other
    // flags in def are not used for such a column.
    if (def.autoIncrementKey)
        return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    sql += declaredType(def.type, def.size);
    if (def.primaryKey)
        sql += QStringLiteral(" PRIMARY KEY");
    if (def.notNull)
        sql += QStringLiteral(" NOT NULL");
    if (def.noCase)
        sql += QStringLiteral(" COLLATE NOCASE");
    // defaultSql goes in as SQL text and not as a value, so a text default must bring its own
    // quotes.
    if (!def.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + def.defaultSql;
    return sql;
}

// ---- values --------------------------------------------------------------

bool toBool(const QVariant &v)
{
    // Numbers are true unless zero. A text is true when it reads True in any letter case, 是, or a
    // number other than zero; Null and other texts are false.
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return v.toLongLong() != 0;
    case QMetaType::Double: return v.toDouble() != 0.0;
    default: break;
    }
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("是"))
        return true;
    if (auto n = num::toNumber(t))
        return *n != 0.0;
    return false;
}

QString toText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: return num::numberToText(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::QDate: return dates::toStorage(v.toDate());
    case QMetaType::QDateTime: return dates::toStorage(v.toDateTime());
    default: return v.toString();
    }
}

double toDouble(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return num::toNumber(v.toString()).value_or(0.0);
    return v.toDouble();
}

namespace {

// A double rounded half to even, held to the range of qint64; not a number
// gives 0.
qint64 saturated(double d)
{
    // Casting a NaN or an out-of-range double to qint64 is undefined in C++, so both are settled
    // before the cast.
    if (std::isnan(d))
        return 0;
    d = num::roundHalfEven(d);
    // 2^63 is the first double past the largest qint64.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // -2^63 is itself a valid qint64, hence < here and >= above.
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

} // namespace

qint64 toInt(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return saturated(num::toNumber(v.toString()).value_or(0.0));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return saturated(v.toDouble());
    // An unsigned value past the qint64 maximum would turn negative in the cast, so it stops at
    // the maximum.
    if (v.typeId() == QMetaType::ULongLong)
        return qint64(std::min<qulonglong>(v.toULongLong(), qulonglong(std::numeric_limits<qint64>::max())));
    return v.toLongLong();
}

// Clamps while still in 64 bits, so 5000000000 ends at hi instead of wrapping in the narrowing to
// int. lo must not be greater than hi, as std::clamp requires.
int toInt(const QVariant &v, int lo, int hi)
{
    return int(std::clamp<qint64>(toInt(v), lo, hi));
}

std::optional<QDateTime> toDateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return dates::parse(v.toString());
}

// ---- result sets ---------------------------------------------------------

int ResultSet::columnIndex(const QString &name) const
{
    // The first match wins, so of two result columns with the same name only the first can be
    // reached by name; give the other an alias in the SQL.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(int row, const QString &column) const
{
    int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("没有列“%1”").arg(column));
    return rows.at(row).at(c);
}

// ---- connection ----------------------------------------------------------

namespace {

// cdate(x): a stored or typed date in the storage form "yyyy-MM-dd", or
// "yyyy-MM-dd HH:mm:ss" when it has a time (Null when it is no date), so
// that SQL compares dates as dates.
void cdateFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *txt = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    auto dt = dates::parse(QString::fromUtf8(txt ? txt : ""));
    if (!dt) {
        sqlite3_result_null(ctx);
        return;
    }
    // Midnight counts as no time: 2013/5/8 becomes 2013-05-08, and 2013/5/8 7:30 becomes
    // 2013-05-08 07:30:00.
    const QByteArray out = (dt->time() == QTime(0, 0) ? dates::toStorage(dt->date()) : dates::toStorage(*dt)).toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the text, since out is destroyed when the function returns.
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}

// money_sum(x [, places]): the exact sum of a column of amounts. Each value
// is taken to the cent as the books take it (tw::Money) and the cents are
// added as whole numbers, so 100,000 amounts add up to the cent where a SUM
// of doubles drifts. A column with more decimals (places 3 to 6) is summed
// in whole units of that place. Null when every value is Null, as SUM;
// values beyond what the units can hold fall back to a sum of doubles.
struct ExactSum {
    // The sum so far in whole units of the chosen place: cents for 2 places, thousandths for 3.
    qint64 units;
    // A plain sum kept from the first value on, so that it is complete if the exact sum has to be
    // given up midway.
    double approximate;
    int places;
    bool any;
    // Set when units can no longer hold the sum and not cleared again; from then on only
    // approximate is kept up.
    bool inexact;
};

void moneySumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite hands each group its own block, zero-filled on the first call and the same one
    // afterwards, so both flags start as false without a constructor.
    auto *s = static_cast<ExactSum *>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    // The first value that is not Null fixes the places for the whole group, since units of
    // different sizes cannot be added. Places outside 2 to 6 are clamped.
    if (!s->any)
        s->places = argc > 1 ? std::clamp(sqlite3_value_int(argv[1]), 2, 6) : 2;
    s->any = true;
    double v = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: v = double(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: v = sqlite3_value_double(argv[0]); break;
    default: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        v = num::toNumber(QString::fromUtf8(t ? t : "")).value_or(0.0);
        break;
    }
    }
    // An infinite value or NaN adds nothing, but any is already set, so a column of only such
    // values gives 0 and not Null.
    if (!std::isfinite(v))
        return;
    s->approximate += v;
    if (s->inexact)
        return;
    qint64 units = 0;
    // The limit makes 9.0e15 cents, just under 2^53 (about 9.007e15), up to which a double holds
    // every whole number. Larger amounts take the scaled branch.
    if (s->places == 2 && std::fabs(v) <= 9.0e13) {
        units = Money::fromDouble(v).cents();
    } else {
        const double scaled = num::roundHalfEven(v * std::pow(10.0, s->places), 0);
        // 9.0e18 stays below the qint64 limit of about 9.22e18, so the cast after this test cannot
        // overflow.
        if (std::fabs(scaled) >= 9.0e18) {
            s->inexact = true;
            return;
        }
        units = qint64(scaled);
    }
    // On overflow units holds a wrapped number, which no longer matters because inexact makes
    // moneySumFinal() use approximate.
    if (__builtin_add_overflow(s->units, units, &s->units))
        s->inexact = true;
}

void moneySumFinal(sqlite3_context *ctx)
{
    // Size 0 asks for the existing block without making one; it is null when no row reached
    // moneySumStep().
    auto *s = static_cast<ExactSum *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->inexact)
        sqlite3_result_double(ctx, s->approximate);
    else if (s->places == 2)
        sqlite3_result_double(ctx, Money::fromCents(s->units).toDouble());
    else
        sqlite3_result_double(ctx, double(s->units) / std::pow(10.0, s->places));
}

} // namespace

QVariant readColumn(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        // The byte count is asked after sqlite3_column_text(), because that call may convert the
        // value and so change its length.
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, i)));
    }
    default: return QVariant();
    }
}

namespace {

struct StmtGuard {
    sqlite3_stmt *st;
    ~StmtGuard() { sqlite3_finalize(st); }
};

} // namespace

namespace {
// In milliseconds. A change reaches only connections opened later, because the constructor reads
// it once.
std::atomic<int> g_busyTimeoutMs{5000};
} // namespace

QString busyMessage(const QString &path)
{
    return QStringLiteral("账套“%1”正被其他程序或窗口使用（正在写入数据），暂时不能读写。请稍候再试。")
        .arg(QDir::toNativeSeparators(path));
}

bool isBusyCode(int rc)
{
    // The low byte is the primary code. With extended codes on, a busy file may report 517
    // (SQLITE_BUSY_SNAPSHOT), and 517 & 0xFF is 5, SQLITE_BUSY.
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

int busyTimeoutMs() { return g_busyTimeoutMs.load(); }
void setBusyTimeoutMs(int ms) { g_busyTimeoutMs.store(ms); }

// No destructor runs for a constructor that throws, so each failure after the open call closes the
// handle here. The functions and the collation belong to a single connection and are registered
// again for every new one.
Connection::Connection(const QString &path, Mode mode) : path_(path)
{
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("文件“%1”不存在！").arg(path));
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still deliver a handle; it holds the error text and has to be closed.
        QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(QStringLiteral("无法打开数据库“%1”：%2").arg(path, msg), rc);
    }
    // Set before the schema is read below, so that this first read already waits for a lock
    // instead of failing at once.
    sqlite3_busy_timeout(db_, busyTimeoutMs());
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_create_function_v2(db_, "cdate", 1, SQLITE_UTF8, nullptr, cdateFunction,
                               nullptr, nullptr, nullptr);
    for (int args : {1, 2})
        sqlite3_create_function_v2(db_, "money_sum", args, SQLITE_UTF8, nullptr, nullptr, moneySumStep, moneySumFinal,
                                   nullptr);
    text::registerCollation(db_);
    // Reading the schema proves that the file is a database at all.
    char *err = nullptr;
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // Copied before sqlite3_close(), which frees the text that sqlite3_errmsg() points to.
        QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        sqlite3_close(db_);
        db_ = nullptr;
        if (isBusyCode(rc))
            throw BusyError(busyMessage(path), rc);
        throw DbError(QStringLiteral("“%1”不是有效的账套文件：%2").arg(path, msg), rc);
    }
}

void recoverHotJournal(const QString &path)
{
    // A missing or empty journal has nothing to roll back, so the database is not even opened.
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (!journal.isFile() || journal.size() == 0)
        return;
    try {
        // Reading the schema on a writable connection rolls the journal back.
        Connection c(path, Connection::Mode::ReadWrite);
    } catch (const DbError &) {
    }
}

Connection::~Connection() { close(); }

// The source is left closed, so the two destructors cannot close one handle twice. Do not move a
// Connection while a Transaction or Statement refers to it.
Connection::Connection(Connection &&o) noexcept : db_(o.db_), path_(std::move(o.path_)), depth_(o.depth_)
{
    o.db_ = nullptr;
    o.depth_ = 0;
}

Connection &Connection::operator=(Connection &&o) noexcept
{
    if (this != &o) {
        close();
        db_ = o.db_;
        path_ = std::move(o.path_);
        depth_ = o.depth_;
        o.db_ = nullptr;
        o.depth_ = 0;
    }
    return *this;
}

Connection Connection::fromConStr(const QString &conStr, Mode mode)
{
    const QString path = dataSourceOf(conStr);
    if (path.isEmpty())
        throw DbError(QStringLiteral("连接字符串没有指定数据源！"));
    return Connection(path, mode);
}

void Connection::close()
{
    if (db_) {
        // The v2 form accepts a handle with unfinished statements and frees it when the last one
        // is finalized, so a Statement may be destroyed after its Connection.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

QString DbError::userText() const
{
    const QString said = userMessage(message_);
    return engine_ && said != message_ ? said + QStringLiteral("\n\n") + message_ : said;
}

// Throws on every path, so no caller continues after it. An engine error gets the form "engine
// text: statement", the statement cut to 300 characters, which is what the patterns in
// userMessage() expect.
void Connection::fail(const QString &what, int rc) const
{
    if (isBusyCode(rc))
        throw BusyError(busyMessage(path_), rc);
    QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database is not open");
    throw DbError::fromEngine(QStringLiteral("%1: %2").arg(msg, what.left(300)), rc);
}

namespace {

// Binds the parameters in order; the SQLite result of the first that fails.
// Texts are copied by SQLite, unless `held` is given: then their UTF-8
// stays there, bound in place, and the caller keeps it until the
// statement's parameters are bound anew or it is finalized.
int bindAll(sqlite3_stmt *st, const QVariantList &params, std::vector<QByteArray> *held = nullptr)
{
    const auto bindText = [st, held](int idx, QByteArray &&t) {
        // Without held the bytes die with this call, so SQLite has to make its own copy.
        if (!held)
            return sqlite3_bind_text(st, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        held->push_back(std::move(t));
        const QByteArray &kept = held->back();
        return sqlite3_bind_text(st, idx, kept.constData(), int(kept.size()), SQLITE_STATIC);
    };
    if (held)
        held->reserve(std::size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        const int idx = i + 1;
        int rc;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort: rc = sqlite3_bind_int64(st, idx, v.toLongLong()); break;
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(st, idx, qint64(v.toULongLong())); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st, idx, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: rc = bindText(idx, dates::toStorage(v.toDate()).toUtf8()); break;
            case QMetaType::QDateTime: rc = bindText(idx, dates::toStorage(v.toDateTime()).toUtf8()); break;
            default: rc = bindText(idx, v.toString().toUtf8()); break;
            }
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

// The caller owns the returned statement; exec() and forEachRow() put it into a StmtGuard at once.
// When binding fails it is finalized here, since no guard exists yet.
sqlite3_stmt *Connection::prepare(const QString &sql, const QVariantList &params)
{
    if (!db_)
        throw DbError(QStringLiteral("数据库没有打开！"));
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in sql is compiled; a text with several belongs in execScript().
    int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        fail(sql, rc);
    // SQLite takes an unbound parameter as Null without an error, so a short list is caught here.
    if (sqlite3_bind_parameter_count(st) != params.size()) {
        sqlite3_finalize(st);
        throw DbError(QStringLiteral("参数个数不符（%1 / %2）: %3")
                          .arg(params.size())
                          .arg(sqlite3_bind_parameter_count(st))
                          .arg(sql.left(300)));
    }
    rc = bindAll(st, params);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(sql, rc);
    }
    return st;
}

int Connection::exec(const QString &sql, const QVariantList &params)
{
    StmtGuard g{prepare(sql, params)};
    int rc;
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    // The count belongs to the latest INSERT, UPDATE or DELETE on this connection; after a CREATE
    // TABLE or a SELECT it is left over from an earlier statement.
    return sqlite3_changes(db_);
}

void Connection::execScript(const QString &sql)
{
    if (!db_)
        throw DbError(QStringLiteral("数据库没有打开！"));
    char *err = nullptr;
    // Runs the statements in turn and stops at the first failure. What ran before stays in effect
    // unless a Transaction encloses the call.
    int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        if (isBusyCode(rc))
            throw BusyError(busyMessage(path_), rc);
        throw DbError::fromEngine(msg, rc);
    }
}

QStringList Connection::forEachRow(const QString &sql, const QVariantList &params,
                                   const std::function<void(sqlite3_stmt *)> &row)
{
    // The callback sees the live statement, positioned on a row: it may read columns, but must not
    // step or finalize it, and pointers to its data end with the row. The column names come back
    // even if there are no rows.
    StmtGuard g{prepare(sql, params)};
    QStringList columns;
    const int n = sqlite3_column_count(g.st);
    for (int i = 0; i < n; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(g.st, i));
    int rc;
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW)
        row(g.st);
    if (rc != SQLITE_DONE)
        fail(sql, rc);
    return columns;
}

ResultSet Connection::query(const QString &sql, const QVariantList &params)
{
    ResultSet rs;
    rs.columns = forEachRow(sql, params, [&rs](sqlite3_stmt *st) {
        const int n = sqlite3_column_count(st);
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << readColumn(st, i);
        rs.rows.push_back(std::move(row));
    });
    return rs;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    ResultSet rs = query(sql, params);
    if (rs.rows.empty() || rs.columns.isEmpty())
        return {};
    return rs.rows.front().front();
}

qint64 Connection::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// ---- table operations ----------------------------------------------------

QStringList Connection::tables()
{
    QStringList out;
    // An underscore in LIKE stands for any character, so it is escaped to leave out only names
    // that begin with sqlite_.
    ResultSet rs = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    for (const auto &r : rs.rows)
        out << r.front().toString();
    return out;
}

bool Connection::hasTable(const QString &table)
{
    return toInt(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                        {table})) > 0;
}

std::vector<ColumnInfo> Connection::columns(const QString &table)
{
    std::vector<ColumnInfo> out;
    const QString createSql =
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table})
            .toString();
    if (createSql.isEmpty())
        throw DbError(QStringLiteral("表“%1”不存在！").arg(table));
    const bool autoInc = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    ResultSet rs = query(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                         {table});
    int pkCount = 0;
    for (const auto &r : rs.rows)
        pkCount += r[5].toInt() > 0 ? 1 : 0;
    for (const auto &r : rs.rows) {
        ColumnInfo c;
        c.position = r[0].toInt();
        c.name = r[1].toString();
        c.declaredType = r[2].toString();
        c.type = typeOfDeclared(c.declaredType, &c.size);
        c.notNull = r[3].toInt() != 0;
        c.defaultSql = r[4].toString();
        const bool pk = r[5].toInt() > 0;
        const char *collation = nullptr;
        if (sqlite3_table_column_metadata(db_, nullptr, table.toUtf8().constData(), c.name.toUtf8().constData(), nullptr,
                                          &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
            collation && qstricmp(collation, "NOCASE") == 0)
            c.noCase = true;
        // Only a lone INTEGER key of an AUTOINCREMENT table gets this flag; any other
        // single-column key gets primaryKey, never both.
        if (pk && pkCount == 1 && c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && autoInc)
            c.autoIncrementKey = true;
        else
            c.primaryKey = pk && pkCount == 1;
        out.push_back(c);
    }
    return out;
}

std::optional<ColumnInfo> Connection::column(const QString &table, const QString &name)
{
    for (const ColumnInfo &c : columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

bool Connection::hasColumn(const QString &table, const QString &name) { return column(table, name).has_value(); }

void Connection::createTable(const QString &table, const std::vector<ColumnDef> &cols)
{
    QStringList parts;
    for (const ColumnDef &c : cols)
        parts << columnSql(c);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(table), parts.join(QStringLiteral(", "))));
}

void Connection::copyTable(const QString &from, const QString &to, bool withRows)
{
    Transaction tx(*this);
    std::vector<ColumnInfo> cols = columns(from);
    // The copy is declared from these definitions, so VARCHAR(20) in the old table comes out as
    // TEXT(20).
    std::vector<ColumnDef> defs(cols.begin(), cols.end());
    createTable(to, defs);
    if (withRows) {
        QStringList names;
        for (const ColumnDef &d : defs)
            names << quoteTrusted(d.name);
        const QString list = names.join(QStringLiteral(", "));
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoteIdent(to), list, quoteIdent(from)));
    }
    tx.commit();
}

void Connection::renameTable(const QString &from, const QString &to)
{
    // Covers both steps of the way round, so a failure does not leave the table under the
    // temporary name.
    Transaction tx(*this);
    if (from.compare(to, Qt::CaseInsensitive) == 0 && from != to) {
        // SQLite refuses a rename that differs only in letter case; go round.
        const QString tmp = to + QStringLiteral("_tw_rename_tmp");
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(from), quoteIdent(tmp)));
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(to)));
    } else {
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(from), quoteIdent(to)));
    }
    tx.commit();
}

void Connection::dropTable(const QString &table)
{
    exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table)));
}

void Connection::addColumn(const QString &table, const ColumnDef &def)
{
    if (def.autoIncrementKey || def.primaryKey) {
        // SQLite cannot add a key column in place.
        std::vector<ColumnInfo> cols = columns(table);
        std::vector<ColumnDef> defs;
        QStringList src;
        defs.push_back(def);
        // An empty source marks a column without old data. rebuildTable() leaves it out of the
        // INSERT, so an autoincrement key numbers the copied rows itself.
        src << QString();
        for (const ColumnInfo &c : cols) {
            defs.push_back(c);
            src << c.name;
        }
        rebuildTable(table, defs, src);
        return;
    }
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(table), columnSql(def)));
}

void Connection::renameColumn(const QString &table, const QString &from, const QString &to)
{
    exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quoteIdent(table), quoteIdent(from), quoteIdent(to)));
}

void Connection::dropColumn(const QString &table, const QString &name)
{
    // src[i] names the old column that fills defs[i], so both lists must grow together; the
    // dropped column is left out of both.
    std::vector<ColumnInfo> cols = columns(table);
    std::vector<ColumnDef> defs;
    QStringList src;
    bool found = false;
    for (const ColumnInfo &c : cols) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            continue;
        }
        defs.push_back(c);
        src << c.name;
    }
    if (!found)
        throw DbError(QStringLiteral("表“%1”没有列“%2”！").arg(table, name));
    rebuildTable(table, defs, src);
}

void Connection::changeColumnType(const QString &table, const QString &name, ColumnType type, int size)
{
    std::vector<ColumnInfo> cols = columns(table);
    std::vector<ColumnDef> defs;
    QStringList src;
    bool found = false;
    for (const ColumnInfo &c : cols) {
        ColumnDef d = c;
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            d.type = type;
            d.size = size;
            // An autoincrement key is written as INTEGER whatever its type says, so the flag has
            // to go for the new type to take effect.
            d.autoIncrementKey = false;
            d.defaultSql.clear();
        }
        defs.push_back(d);
        src << c.name;
    }
    if (!found)
        throw DbError(QStringLiteral("表“%1”没有列“%2”！").arg(table, name));
    rebuildTable(table, defs, src);
}

void Connection::setPrimaryKeyOnId(const QString &table, const QString &idColumn)
{
    std::vector<ColumnInfo> cols = columns(table);
    std::vector<ColumnDef> defs;
    QStringList src;
    bool changed = false;
    for (const ColumnInfo &c : cols) {
        ColumnDef d = c;
        if (c.name.compare(idColumn, Qt::CaseInsensitive) == 0) {
            if (c.autoIncrementKey)
                return;
            d.autoIncrementKey = true;
            changed = true;
        } else {
            // A table has one primary key at most, so an ordinary key elsewhere gives way to the
            // ID column.
            d.primaryKey = false;
        }
        defs.push_back(d);
        src << c.name;
    }
    if (!changed)
        throw DbError(QStringLiteral("表“%1”没有列“%2”！").arg(table, idColumn));
    rebuildTable(table, defs, src);
}

// Creates a new table from defs, copies the rows, drops the old table and gives the new one its
// name, all in one transaction. sourceOf runs parallel to defs; an empty or missing entry leaves
// that column to its default.
void Connection::rebuildTable(const QString &table, const std::vector<ColumnDef> &defs, const QStringList &sourceOf)
{
    Transaction tx(*this);
    // The object's address in the name keeps two connections open in the same process from
    // choosing the same temporary table.
    const QString tmp = QStringLiteral("tw_rebuild_") + QString::number(quintptr(this), 16);
    if (hasTable(tmp))
        dropTable(tmp);
    createTable(tmp, defs);
    // Values that become dates take the storage form where they read as a
    // date, so that they compare as dates afterwards.
    std::vector<ColumnInfo> old = columns(table);
    auto oldType = [&](const QString &name) {
        for (const ColumnInfo &c : old)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.type;
        return ColumnType::Text;
    };
    QStringList to, from;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (int(i) < sourceOf.size() && !sourceOf[int(i)].isEmpty()) {
            to << quoteIdent(defs[i].name);
            const QString src = quoteIdent(sourceOf[int(i)]);
            // cdate() gives Null for a text that is no date, and coalesce then keeps the old
            // value: 2013/5/8 becomes 2013-05-08, while a word stays as it is.
            if (defs[i].type == ColumnType::DateTime && oldType(sourceOf[int(i)]) != ColumnType::DateTime)
                from << QStringLiteral("coalesce(cdate(%1), %1)").arg(src);
            else
                from << src;
        }
    }
    if (!to.isEmpty())
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                 .arg(quoteIdent(tmp), to.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), quoteIdent(table)));
    // Keep the autoincrement counter, so that IDs of deleted rows are not
    // handed out again after the rebuild.
    QVariant sequence;
    {
        // sqlite_sequence exists only once the file has held an AUTOINCREMENT table, so an error
        // here is taken to mean that there is no counter to keep.
        try {
            sequence = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {table});
        } catch (const DbError &) {
        }
    }
    // Dropping the table also removes its row from sqlite_sequence, which is why the counter is
    // read before this.
    dropTable(table);
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp), quoteIdent(table)));
    if (!sequence.isNull()) {
        const bool keyed = std::any_of(defs.begin(), defs.end(), [](const ColumnDef &d) { return d.autoIncrementKey; });
        if (keyed) {
            // The new table's own counter knows only the highest ID copied. If IDs up to 10 were
            // given out and 9 and 10 deleted, the copy leaves 8; putting back 10 makes the next
            // row 11 and not 9.
            exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"), {table});
            exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, sequence});
        }
    }
    tx.commit();
}

// ---- transactions --------------------------------------------------------

Transaction::Transaction(Connection &c) : c_(c)
{
    if (c_.depth_ == 0) {
        // Takes the write lock at once, so a busy file shows here and not halfway through the
        // work.
        c_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // A nested transaction is a savepoint named after its depth, so the first one inside the
        // outermost is tw_sp_1.
        savepoint_ = QStringLiteral("tw_sp_%1").arg(c_.depth_);
        c_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    // Raised only after the statement has succeeded; if that throws, no destructor runs to lower
    // the depth again.
    ++c_.depth_;
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (done_)
        return;
    try {
        // Releasing a savepoint only hands its changes to the enclosing transaction; they become
        // permanent with the outermost COMMIT.
        if (savepoint_.isEmpty())
            c_.exec(QStringLiteral("COMMIT"));
        else
            c_.exec(QStringLiteral("RELEASE ") + savepoint_);
    } catch (...) {
        // A failed commit leaves the transaction open: roll it back so that
        // nothing later runs inside it, then report the failure.
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
    done_ = true;
    --c_.depth_;
}

void Transaction::rollback()
{
    if (done_)
        return;
    // Settled before the SQL runs, so that the depth is right and the destructor does not try
    // again even if the statement below throws.
    done_ = true;
    --c_.depth_;
    if (savepoint_.isEmpty()) {
        // SQLite may already have rolled back on its own after an error.
        if (!sqlite3_get_autocommit(c_.handle()))
            c_.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint itself open, so RELEASE has to
        // follow to remove it.
        c_.exec(QStringLiteral("ROLLBACK TO ") + savepoint_);
        c_.exec(QStringLiteral("RELEASE ") + savepoint_);
    }
}

// ---- statements run many times ----------------------------------------------

Statement::Statement(Connection &c, const QString &sql) : c_(c), sql_(sql)
{
    // The connection is held by reference and has to stay in place for as long as the statement is
    // executed.
    if (!c_.db_)
        throw DbError(QStringLiteral("数据库没有打开！"));
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(c_.db_, utf8.constData(), int(utf8.size()), &st_, nullptr);
    if (rc != SQLITE_OK)
        c_.fail(sql, rc);
}

Statement::~Statement() { sqlite3_finalize(st_); }

int Statement::exec(const QVariantList &params)
{
    // Every parameter is bound anew below (their count is checked), so the
    // previous run's values need no clearing. The texts are bound in place:
    // this run's stay held until the next run has bound its own.
    sqlite3_reset(st_);
    if (sqlite3_bind_parameter_count(st_) != params.size())
        throw DbError(QStringLiteral("参数个数不符（%1 / %2）: %3")
                          .arg(params.size())
                          .arg(sqlite3_bind_parameter_count(st_))
                          .arg(sql_.left(300)));
    std::vector<QByteArray> texts;
    int rc = bindAll(st_, params, &texts);
    if (rc != SQLITE_OK)
        sqlite3_clear_bindings(st_); // none left pointing into texts
    // The new texts move into held_ once they are bound. The previous run's texts are freed with
    // the local vector at the end of the call, when no parameter points to them.
    held_.swap(texts);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) {
            sqlite3_reset(st_);
            return sqlite3_changes(c_.handle());
        }
    }
    // Ends the failed run, so that the statement can be executed again after the caller has caught
    // the error.
    sqlite3_reset(st_);
    c_.fail(sql_, rc);
}

QString userMessage(const QString &message)
{
    struct Form {
        const char *pattern;
        const char *text; // %1, %2: the pattern's captures
    };
    // Tried from top to bottom, and the first match wins. "no such table: main.bills: SELECT 1"
    // captures bills: the optional groups drop the schema prefix and the statement that fail()
    // appended.
    static const Form forms[] = {
        // The engine's text may be followed by ": " and the statement.
        {R"(^no such table: (?:main\.)?(.+?)(?:: .*)?$)", "数据表“%1”不存在，不能执行此操作！"},
        {R"(^table (.+?) has no column named (.+?)(?:: .*)?$)", "数据表“%1”没有“%2”列，不能执行此操作！"},
        {R"(^no such column: (.+?)(?:: .*)?$)", "找不到“%1”列，不能执行此操作！"},
        {R"(^UNIQUE constraint failed: (?:[^.,:]+\.)?([^,:]+?)(?:[,:].*)?$)", "“%1”的内容不能重复！"},
        {R"(^NOT NULL constraint failed: (?:[^.,:]+\.)?([^,:]+?)(?:[,:].*)?$)", "“%1”不能为空！"},
        {R"(^(?:CHECK|FOREIGN KEY) constraint failed.*$)", "数据不符合数据表的规则，未能写入！"},
        {R"(^database is locked.*$|^database table is locked.*$)", "账套正被其他程序或窗口使用，请稍后再试！"},
        {R"(^attempt to write a readonly database.*$)", "账套文件是只读的，不能写入！"},
        {R"(^database or disk is full.*$)", "磁盘已满，不能写入账套！"},
        {R"(^(?:database disk image is malformed|file is not a database).*$)", "账套文件已损坏或不是账套文件！"},
        {R"(^(?:disk I/O error|unable to open database file).*$)", "读写账套文件出错，请检查文件和磁盘！"},
        {R"(^.*syntax error.*$)", "查询语句有误，不能执行此操作！"},
    };
    const QString m = message.trimmed();
    for (const Form &f : forms) {
        const QRegularExpression re(QString::fromUtf8(f.pattern));
        const QRegularExpressionMatch hit = re.match(m);
        if (!hit.hasMatch())
            continue;
        QString out = QString::fromUtf8(f.text);
        // Each arg() call fills the lowest marker left, so the captures go into %1 and then %2. A
        // pattern without capture groups has a last index of 0, and its text is used as it stands.
        for (int i = 1; i <= hit.lastCapturedIndex() && i <= 2; ++i)
            out = out.arg(hit.captured(i).remove(QLatin1Char('"')).remove(QLatin1Char('`')).trimmed());
        return out;
    }
    // Our own messages are Chinese; an English text left is the engine's.
    for (const QChar ch : m)
        if (ch.unicode() >= 0x2E80)
            return message;
    // With no character from U+2E80 on, where the East Asian blocks begin, the text counts as the
    // engine's and gives way to a general sentence; an empty message stays empty.
    return m.isEmpty() ? m : QStringLiteral("数据库操作失败，未能完成！");
}

} // namespace tw::db
