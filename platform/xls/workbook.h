#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Excel 97-2003 workbooks (.xls, BIFF8): every sheet read into memory as the
// texts of its cells, and a writer for sheets of text cells with column
// widths and merged ranges; both our own.
namespace tw::xls {

struct Sheet {
    QString name;
    std::vector<QStringList> rows; // row 0 is worksheet row 1; rows may be shorter than lastColumn
    int lastRow = 0;               // last row (1-based) holding a non-empty text, 0 for none
    int lastColumn = 0;            // likewise for columns

    // Row and column from 1; empty outside the sheet.
    QString text(int row, int column) const;
};

struct Workbook {
    std::vector<Sheet> sheets;
};

inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
// Larger files are not read.
inline constexpr qint64 kMaxWorkbookBytes = qint64(256) << 20;

// Every worksheet of the file. Numbers keep no format: whole numbers as
// integers, others to 15 significant digits without trailing zeros; under
// a date or time format dates "yyyy-MM-dd", date-times "yyyy-MM-dd
// hh:mm:ss", times "hh:mm:ss" (so is a serial below 1 under a date
// format: day 0 of the 1900 base is no date); truth values 1 and 0;
// formulas give their last result; error values are empty. A row ends at
// its last non-empty cell. The workbook stream may be named "Book" when it
// holds BIFF8; a damaged number format that no cell shows is passed over.
// nullopt for a file that is missing or is not a readable workbook
// (another format or an older version, truncated, damaged, empty,
// encrypted, larger than kMaxWorkbookBytes, a cell outside the format's
// kMaxRows by kMaxColumns); `error` says why.
std::optional<Workbook> readWorkbook(const QString &path, QString *error = nullptr);
// The same for bytes in memory (a fuzzer's entry point).
std::optional<Workbook> readWorkbookData(const QByteArray &data, QString *error = nullptr);

// Texts of doubles as the reader gives them.
QString numberText(double value);

// ---- writing ------------------------------------------------------------------

struct CellRange {
    int firstRow = 0, lastRow = 0;       // 0-based
    int firstColumn = 0, lastColumn = 0;
};

struct SheetData {
    QString name = QStringLiteral("Sheet1");
    std::vector<QStringList> rows;     // texts, row 0 first; empty texts write no cell
    std::vector<double> widthsTwips;   // per column; the sheet's width is twips \ 126 characters
    std::vector<CellRange> merges;
    // Per column, a number format ("General", "#,##0.00") for a column of
    // numbers: its texts that read as numbers ("," between thousands
    // allowed) are written as numbers shown in that format, its other texts
    // as texts. Empty (or missing) for a column of texts.
    QStringList numberFormats;
};

// The compound file holding a workbook stream (the writer's container).
QByteArray compoundFileBytes(const QByteArray &workbookStream);

// The workbook of unprotected sheets (one or more), as bytes.
QByteArray workbookBytes(const SheetData &sheet);
QByteArray workbookBytes(const std::vector<SheetData> &sheets);
// Writes it beside the target and renames it over the target only when
// complete; false with the reason in `error` otherwise (nothing is left
// behind). Refuses sheets over kMaxRows rows or kMaxColumns columns.
bool writeWorkbook(const QString &path, const SheetData &sheet, QString *error = nullptr);
bool writeWorkbook(const QString &path, const std::vector<SheetData> &sheets, QString *error = nullptr);

} // namespace tw::xls
