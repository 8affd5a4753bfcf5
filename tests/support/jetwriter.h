#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// A small writer of Jet 4 database files, for test fixtures only: the
// header page, the catalog, table definitions (with a primary key when
// asked), data pages, long-value pages for memo and OLE values (inline,
// one page, or a chain of pages) and the usage maps that list each table's
// pages. No index pages are written: readers scan the tables.
namespace tw::test::jetwriter {

enum class Type : unsigned char {
    YesNo = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    Numeric = 0x10,
};

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 255;          // Text: characters; Binary: bytes
    bool autoNumber = false; // Long only
    int precision = 18;      // Numeric only: digits in all
    int scale = 0;           // Numeric only: digits after the point
};

// Values by column: a null QVariant is Null; YesNo takes a bool, whole
// numbers qint64/int, Currency a double or a decimal text ("12.3456"),
// DateTime a QDate or QDateTime, Text and Memo a QString, Ole and Binary
// a QByteArray, Numeric a decimal text ("-12.5") or a whole number.
struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    QStringList primaryKey; // column names; empty for none
    // Rows written and then marked deleted: their bytes stay on the page,
    // as Jet leaves them, before the live rows.
    std::vector<QVariantList> deletedRows;
    // Positions in `rows` of rows kept on a page of their own and reached
    // through a pointer left in their place (how Jet moves a row that
    // grew); the moved row itself is marked deleted where it lies.
    std::vector<int> movedRows;
    // The number of the first column: above 0 the table's columns are
    // numbered as after that many columns before them were deleted (rows
    // still count the deleted ones, always Null).
    int firstColumnNumber = 0;
};

struct Options {
    // Texts of Latin-1 characters are written in Jet's compressed form.
    bool compressText = true;
    // Memo and OLE values up to this many bytes stay inside their row.
    int inlineLongValue = 64;
};

// The bytes of the database. Throws std::runtime_error for a row that does
// not fit a page or a value that does not suit its column.
QByteArray database(const std::vector<Table> &tables, const Options &options = {});
// Writes it; throws std::runtime_error when the file cannot be written.
void write(const QString &path, const std::vector<Table> &tables, const Options &options = {});

// A Currency value as Jet keeps it, in ten-thousandths: a decimal text
// exactly ("12.3456"), a number rounded to four decimals.
qint64 currencyUnits(const QVariant &value);

// Whole pages of the written file, for tests that damage one on purpose.
inline constexpr int kPageSize = 4096;

} // namespace tw::test::jetwriter
