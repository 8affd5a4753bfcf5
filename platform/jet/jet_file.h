#pragma once
#include "platform/db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

// Reading database files made by the Jet engine (Jet 3 and Jet 4: T11
// and T13 template packages, account sets and the printer
// catalogue in that format), through mdbtools' libmdb. Nothing is ever written to them.
//
// libmdb trusts the file it reads; a damaged file can make it read out of
// bounds or crash. So every read runs in a short-lived child process that
// streams what it found to this process: a file the child cannot read, or
// a child that dies or hangs, becomes an error naming the file, never a
// crash of the program.
namespace tw::jet {

enum class ColumnType { YesNo, Byte, Integer, Long, Currency, Single, Double, DateTime, Binary, Text, Ole, Memo, Guid, Numeric, Other };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;            // Text: characters, Binary: bytes; 0 otherwise
    bool autoNumber = false; // an AutoNumber (long) column
    int precision = 0;       // Numeric: digits in all
    int scale = 0;           // Numeric: digits after the point
};

struct Table {
    QString name;
    std::vector<Column> columns;
    qint64 rowCount = 0;    // as the table's definition records it
    QStringList primaryKey; // the columns of its primary key, if it has one

    // The column of that name, letter case not counted; -1 when none.
    int columnIndex(const QString &name) const;
};

// True when the bytes begin like a Jet database file.
bool isJetHeader(const QByteArray &firstBytes);
// True when the file begins like one.
bool isJetFile(const QString &path);
// True when the bytes, or the file, begin like a database of Access 2007
// and later (.accdb), which this reader refuses by name.
bool isAccdbHeader(const QByteArray &firstBytes);
bool isAccdbFile(const QString &path);
// Why such a file is not read, for the user.
QString accdbRefusal();

// How a column is kept in our SQLite files (docs/jet-to-sqlite.md). A
// Numeric column takes the type that holds its values exactly: INTEGER
// for whole numbers of up to 18 digits, CURRENCY for one or two decimals
// and up to 15 digits, DOUBLE for other values of up to 15 digits, else
// TEXT; storedType gives DOUBLE for it, not knowing its digits.
db::ColumnType storedType(ColumnType type);
db::ColumnDef storedColumn(const Column &column);

// Values, in column order, as our SQLite files keep them: Null as a null
// QVariant; yes/no as bool; Byte, Integer and Long as qint64; Single and
// Double as double; Currency as a double holding the amount rounded half
// to even to the cent (Jet keeps four decimals; the rounding is done on
// the exact integer); Numeric exactly, as its stored column keeps it
// (qint64, the double of a whole number of cents, the nearest double, or
// the decimal text), and as the decimal text whenever a value does not
// fit that form; a date as QDate when it has no time of day, else
// QDateTime (to the second); Text, Memo and Guid as QString; OLE and
// Binary as QByteArray.
using Row = QVariantList;
// Takes one row; returning false stops reading.
using RowSink = std::function<bool(Row &&row)>;

class Database {
public:
    // Reads the user tables and their columns. nullopt, with a message for
    // the user naming the file in `error`, when the file is missing, is no
    // Jet database or cannot be read.
    static std::optional<Database> open(const QString &path, QString *error = nullptr);

    QString path() const { return path_; }
    const std::vector<Table> &tables() const { return tables_; }
    // The table of that name, letter case not counted; nullptr when none.
    const Table *table(const QString &name) const;

    // Hands every row of a table to `sink`, in the order the file keeps
    // them. False with a message naming the file when the rows cannot be
    // read (the rows handed before that stay handed). An exception thrown
    // by the sink ends the reading and passes on.
    bool readRows(const QString &table, const RowSink &sink, QString *error = nullptr) const;
    // Every row at once (small tables).
    std::optional<std::vector<Row>> rows(const QString &table, QString *error = nullptr) const;

private:
    QString path_;
    std::vector<Table> tables_;
};


} // namespace tw::jet
