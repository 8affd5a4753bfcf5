#pragma once
#include "cashier/cashier_report.h"
#include "platform/grid/grid_snapshot.h"

#include <QStringList>
#include <vector>

class QTableView;

namespace tw::core { class Session; }

// Page setup, the paged report, the import and the export of the cashier
// grids, keyed by each window's caption.
namespace tw::cashier {

class FrmBookView;
class FrmEntry;
struct BookTools;
struct EntryTools;

// What a book grid prints and exports: its shown columns with the texts of
// the top header row (a span's title on its first column), the spans over
// shown columns and the number of header rows.
struct BookSheet {
    grid::GridSnapshot grid;
    std::vector<ReportSpan> spans;
    int headerRows = 1;
};
BookSheet bookSheetOf(const FrmBookView &book);
// The header rows of an export: the top texts, and for two header rows the
// same texts without 企业 and 银行 and with 未达账 as 项目.
std::vector<QStringList> bookHeaderRows(const BookSheet &sheet);
// Writes the sheet as a workbook; the error in `error` when it failed.
bool exportBookSheet(const BookSheet &sheet, const QString &path, QString *error);

BookTools bookTools(core::Session &session);
EntryTools entryTools(core::Session &session);

} // namespace tw::cashier
