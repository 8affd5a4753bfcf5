#pragma once
#include "cashier/cashier_report.h"
#include "cashier/entry_core.h"
#include "datatables/import_core.h"
#include "platform/grid/grid_snapshot.h"

#include <QStringList>
#include <memory>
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

// The entry batch as the import wizard's target: a new row takes the entry
// defaults (序号, kind, account, date, maker); rows stay in the batch until
// 保存.
class EntryImportTarget : public datatables::ImportTarget {
public:
    EntryImportTarget(db::RecordSet &rs, NewRowContext ctx);
    ~EntryImportTarget() override;
    std::vector<datatables::TargetField> fields() const override;
    int rowCount() const override;
    void deleteAll() override;
    void addRow() override;
    void setValue(const QString &field, const QString &text) override;
    void dropRow() override;

private:
    db::RecordSet &rs_;
    std::unique_ptr<datatables::RecordSetTarget> types_; // the field types of the record set
    NewRowContext ctx_;
    int row_ = -1;
};

BookTools bookTools(core::Session &session);
EntryTools entryTools(core::Session &session);

} // namespace tw::cashier
