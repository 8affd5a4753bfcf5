#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The account-set database layer: an SQLite 3 file opened from the
// connection string, parameters for every value, one quoting helper for
// every name from user data, and the table operations the program uses.
// docs/jet-to-sqlite.md tells how the stored forms map.
namespace tw::db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
    // A failure the database engine reported in its own words (English).
    static DbError fromEngine(const QString &reason, int code)
    {
        DbError e(reason, code);
        e.engine_ = true;
        return e;
    }
    // The technical text: ours, or the engine's reason with the statement.
    QString message() const { return message_; }
    int code() const { return code_; }
    // What a message box shows: our own messages as they are; an engine's
    // failure in Chinese (userMessage) with the technical reason after.
    QString userText() const;

private:
    QString message_;
    int code_;
    bool engine_ = false;
};

// The account set is busy: another program or window kept it locked for
// longer than the busy timeout (a long write). Nothing was read or
// written; the same step may be tried again.
class BusyError : public DbError {
public:
    using DbError::DbError;
};

// "账套“<file>”正被其他程序或窗口使用……": the message of a BusyError.
QString busyMessage(const QString &path);
// True for SQLite's result codes of a locked database.
bool isBusyCode(int rc);

// How long a connection waits for a lock before it gives up with a
// BusyError (5,000 ms unless set; tests shorten it). Applies to
// connections opened afterwards.
int busyTimeoutMs();
void setBusyTimeoutMs(int ms);

// A failure's text as a user reads it: the database engine's own English
// texts (a missing table or column, a broken constraint, a read-only or
// damaged file, …) become Chinese sentences naming what they name; a
// message of our own passes unchanged.
QString userMessage(const QString &message);

// A table or column name that cannot be used (empty, control characters).
class NameError : public DbError {
public:
    using DbError::DbError;
};

// ---- names ---------------------------------------------------------------

// Why a name cannot be a table or column name; empty when it can.
QString nameProblem(const QString &name);
// Why a name that users type and see (a folder, a user, a template) cannot
// be used: empty or blanks only, control characters (newline, tab, NUL),
// blanks at either end, more than maxLength characters. `what` names it in
// the messages, e.g. "票夹名称" gives "票夹名称不能超过50个字符！". Callers
// trim what was typed first. Empty when the name can be used.
QString displayNameProblem(const QString &what, const QString &name, int maxLength);
// The name quoted for SQL ("名称" with embedded quotes doubled). Throws
// NameError with a message for the user when nameProblem() is not empty.
QString quoteIdent(const QString &name);
// Only quotes, without the checks: for names the program defines itself
// (its table and column constants) and names just read from the database's
// own table or column lists, which are always valid.
QString quoteTrusted(const QString &name);

// ---- connection string ---------------------------------------------------

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
// ";Persist Security Info=False;Jet OLEDB:Database Password=" + password.
// A path holding ';' (or quotes or blanks at its ends) is written in double
// quotes with inner quotes doubled, so dataSourceOf() reads it back exactly.
QString buildConStr(const QString &path, const QString &password);
QString buildConStr(const QString &path); // with the configured password
QString dataSourceOf(const QString &conStr);
// A connection-string value as written by buildConStr().
QString conStrValue(const QString &value);

// ---- column types --------------------------------------------------------

enum class ColumnType { Text, Memo, Integer, Double, Currency, DateTime, YesNo, Binary };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 255;            // Text only
    bool autoIncrementKey = false; // INTEGER PRIMARY KEY AUTOINCREMENT
    bool primaryKey = false;   // primary key without autoincrement
    bool notNull = false;
    bool noCase = false;       // text compared without letter case (COLLATE NOCASE)
    QString defaultSql;        // a literal for DEFAULT, or empty
};

struct ColumnInfo : ColumnDef {
    QString declaredType;
    int position = 0;
};

// "TEXT(255)", "LONGTEXT", "INTEGER", "DOUBLE", "CURRENCY", "DATETIME",
// "YESNO", "LONGBINARY".
QString declaredType(ColumnType type, int size = 255);
// The type family of a declared type, with the text size when given.
ColumnType typeOfDeclared(const QString &declared, int *size = nullptr);
QString columnSql(const ColumnDef &def);

// ---- values --------------------------------------------------------------

// Yes/no values: any non-zero number, "True" and "-1" read as true.
bool toBool(const QVariant &v);
// A stored value as text: Null -> "", numbers with up to 15 digits.
QString toText(const QVariant &v);
double toDouble(const QVariant &v);
// A whole number: a fraction rounds half to even; a number past the range
// of qint64 is held to its end (never converted out of range), not a
// number gives 0.
qint64 toInt(const QVariant &v);
// The same held to lo .. hi: for a column whose meaning has a range (a
// position, a count, an int).
int toInt(const QVariant &v, int lo, int hi);
std::optional<QDateTime> toDateTime(const QVariant &v);
// The value of column i of a statement's current row (forEachRow): integers
// as qint64, reals as double, text as QString, blobs as QByteArray, Null as
// a null QVariant.
QVariant readColumn(sqlite3_stmt *st, int i);

// ---- rows ----------------------------------------------------------------

struct ResultSet {
    QStringList columns;
    std::vector<QVariantList> rows;

    int columnIndex(const QString &name) const; // case-insensitive, -1 if none
    int size() const { return int(rows.size()); }
    bool empty() const { return rows.empty(); }
    QVariant value(int row, const QString &column) const;
    QVariant value(int row, int column) const { return rows.at(row).at(column); }
};

class Transaction;

// A read-only connection cannot roll back the journal that a crash left
// beside a file, and refuses the file. This opens it for writing once,
// which rolls the unfinished change back; a file that cannot be opened so
// is left as it is. Call it before opening a file read-only.
void recoverHotJournal(const QString &path);

class Connection {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    Connection() = default;
    explicit Connection(const QString &path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the file named by Data Source of a connection string. Throws
    // DbError when the file is missing or is not a database.
    static Connection fromConStr(const QString &conStr, Mode mode = Mode::ReadWrite);

    bool isOpen() const { return db_ != nullptr; }
    void close();
    QString path() const { return path_; }
    sqlite3 *handle() const { return db_; }

    // Runs one statement with positional parameters (? placeholders);
    // returns the number of rows changed.
    int exec(const QString &sql, const QVariantList &params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString &sql);
    ResultSet query(const QString &sql, const QVariantList &params = {});
    // Runs a query and hands every row's statement to `row`, which reads it
    // with the sqlite3_column_* functions; returns the column names.
    QStringList forEachRow(const QString &sql, const QVariantList &params,
                           const std::function<void(sqlite3_stmt *)> &row);
    // First column of the first row; a null QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertId() const;

    // ---- table operations (each in its own transaction or savepoint) ----
    QStringList tables();
    bool hasTable(const QString &table);
    std::vector<ColumnInfo> columns(const QString &table);
    std::optional<ColumnInfo> column(const QString &table, const QString &name);
    bool hasColumn(const QString &table, const QString &name);
    void createTable(const QString &table, const std::vector<ColumnDef> &columns);
    // A copy of a table's structure (column names, types and key), with its
    // rows when withRows is true.
    void copyTable(const QString &from, const QString &to, bool withRows);
    void renameTable(const QString &from, const QString &to);
    void dropTable(const QString &table);
    void addColumn(const QString &table, const ColumnDef &def);
    void renameColumn(const QString &table, const QString &from, const QString &to);
    void dropColumn(const QString &table, const QString &name);
    void changeColumnType(const QString &table, const QString &name, ColumnType type, int size = 255);
    // Makes ID the autoincrement primary key of a table (no-op when it is).
    void setPrimaryKeyOnId(const QString &table, const QString &idColumn = QStringLiteral("ID"));
    // Rebuilds a table with the given columns; each new column takes the
    // values of the old column named in sourceOf (same index), or none
    // when that entry is empty. Runs inside a savepoint.
    void rebuildTable(const QString &table, const std::vector<ColumnDef> &columns, const QStringList &sourceOf);

    int transactionDepth() const { return depth_; }

private:
    friend class Transaction;
    friend class Statement;
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params);
    [[noreturn]] void fail(const QString &what, int rc) const;

    sqlite3 *db_ = nullptr;
    QString path_;
    int depth_ = 0;
};

// A statement prepared once and run many times with new parameters (bulk
// inserts): exec() binds them, runs it to its end and returns the number
// of rows changed; errors throw DbError as Connection::exec() does.
class Statement {
public:
    Statement(Connection &c, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int exec(const QVariantList &params);

private:
    Connection &c_;
    QString sql_;
    sqlite3_stmt *st_ = nullptr;
    std::vector<QByteArray> held_; // the texts the parameters are bound to
};

// A transaction, or a savepoint when one is already open. Rolls back in the
// destructor unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    void commit();
    void rollback();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &c_;
    QString savepoint_;
    bool done_ = false;
};

} // namespace tw::db
