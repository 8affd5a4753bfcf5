/*
 * Connects the book and entry windows to page setup, printing, export and import. bookTools and
 * entryTools return sets of callbacks; each one takes a snapshot or the records of the window it
 * is called with, so nothing is cached between calls. Printing goes through runReport and a
 * CashierReport, while a book export goes through bookSheetOf and exportBookSheet, so paper and
 * workbook share the same spans and titles. Import writes into the window's own record set through
 * EntryImportTarget. The callbacks that capture the session hold it by reference, so it has to
 * outlive them.
 */
#include "cashier/cashier_tools.h"
#include "cashier/book_header.h"
#include "cashier/book_view_window.h"
#include "cashier/entry_window.h"
#include "core/modal.h"
#include "core/page_setup.h"
#include "core/report_runner.h"
#include "core/session.h"
#include "datatables/import_core.h"
#include "datatables/import_wizard.h"
#include "platform/grid/grid_report.h"
#include "platform/grid/grid_view.h"
#include "platform/messages.h"
#include "platform/money.h"
#include "platform/xls/grid_export.h"

#include <QHeaderView>
#include <QTableView>

namespace tw::cashier {

namespace {

// The grid of a window as the report reads it, with the book's top texts.
class SheetSource : public grid::ReportSource {
public:
    // The snapshot is kept by reference and has to outlive the source; the caption and the two
    // pane texts are copied, so later changes to the status panes do not reach a running report.
    SheetSource(const grid::GridSnapshot &g, QString caption, core::Session &s)
        : g_(g), caption_(std::move(caption)), company_(s.paneText(core::StatusPanes::Company)),
          user_(s.paneText(core::StatusPanes::User))
    {
    }
    QString caption() const override { return caption_; }
    int rowCount() const override { return int(g_.rows.size()); }
    std::vector<grid::GridColumn> columns() const override { return g_.columns; }
    QString cellText(int row, int column) const override { return g_.rows.at(size_t(row)).value(column); }
    QString company() const override { return company_; }
    QString operatorName() const override { return user_; }

private:
    const grid::GridSnapshot &g_;
    QString caption_, company_, user_;
};

// The stored page setup for the key goes onto the preview's surface before the report is built on
// that same surface. The connection is closed at the end of the try block, so this function holds
// none while the report runs, and a database error ends the call before anything is drawn.
void runReport(core::Session &session, QWidget *owner, const QString &key, const grid::GridSnapshot &g,
               CashierReportLayout layout, bool preview)
{
    try {
        db::Connection c = session.openConnection();
        core::ApplyPageSetup(c, core::reportPreview(session).surface(), key);
    } catch (const db::DbError &e) {
        ui::error(e, owner);
        return;
    }
    SheetSource source(g, key, session);
    core::ReportPreview &shown = core::reportPreview(session);
    // Source and report live on this call's stack, so the run has to be over when runSteppedReport
    // returns.
    CashierReport report(source, shown.surface(), std::move(layout));
    core::runSteppedReport(shown, report, preview ? QStringLiteral("预览") : QStringLiteral("打印"),
                           preview ? core::ReportOutput::Preview : core::ReportOutput::Print, owner);
}

// Takes the same key as runReport, the window title, so a setup belongs to a caption and not to a
// window object.
void pageSetup(core::Session &session, QWidget *owner, const QString &key)
{
    try {
        db::Connection c = session.openConnection();
        core::EditPageSetup(c, core::reportPreview(session).surface(), key, owner);
    } catch (const db::DbError &e) {
        ui::error(e, owner);
    }
}

// The save dialog of 导出; empty when cancelled.
QString exportPath(const QString &name, QWidget *owner)
{
    const std::optional<QString> path = ui::saveFileName(xls::exportFileRequest(name), owner);
    return path ? *path : QString();
}

void reportExport(bool ok, const QString &path, const QString &error, QWidget *owner)
{
    if (ok)
        ui::inform(QStringLiteral("导出\"") + path + QStringLiteral("\"成功！"), owner);
    else
        ui::warn(QStringLiteral("导出失败：") + error, owner);
}

} // namespace

// types_ serves only to answer fields(); values are written straight to rs, which has to outlive
// the target.
EntryImportTarget::EntryImportTarget(db::RecordSet &rs, NewRowContext ctx)
    : rs_(rs), types_(std::make_unique<datatables::RecordSetTarget>(rs)), ctx_(std::move(ctx))
{
}

EntryImportTarget::~EntryImportTarget() = default;

std::vector<datatables::TargetField> EntryImportTarget::fields() const { return types_->fields(); }

int EntryImportTarget::rowCount() const { return rs_.rowCount(); }

void EntryImportTarget::deleteAll()
{
    // Going from the last row down keeps the indexes still to be visited valid.
    for (int r = rs_.rowCount() - 1; r >= 0; --r)
        rs_.deleteRow(r);
}

// The new row becomes the current one, on which the following setValue and dropRow calls work.
void EntryImportTarget::addRow() { row_ = addEntryRow(rs_, ctx_); }

void EntryImportTarget::setValue(const QString &field, const QString &text)
{
    // An amount the books cannot hold is refused, never clamped.
    if ((field == QStringLiteral("借方金额") || field == QStringLiteral("贷方金额")) && Money::outOfRange(text))
        throw db::DbError(Money::rangeMessage());
    // Without a current row, before the first addRow or after dropRow, the value is ignored; the
    // range check above throws even then.
    if (row_ >= 0)
        rs_.setValue(row_, field, text);
}

// Forgetting the index afterwards makes a second call harmless and keeps later values from landing
// in another row.
void EntryImportTarget::dropRow()
{
    if (row_ >= 0 && row_ < rs_.rowCount())
        rs_.deleteRow(row_);
    row_ = -1;
}

BookSheet bookSheetOf(const FrmBookView &book)
{
    BookSheet out;
    const QTableView &view = *book.grid();
    out.grid = grid::snapshotOf(view);
    out.headerRows = book.header()->rowCount();
    // Entry i of the snapshot's columns belongs to grid column shown[i]; the loop relies on both
    // lists having the same order.
    const std::vector<int> shown = grid::shownColumns(view);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto [first, count] = book.header()->cellRange(0, shown[i]);
        if (first != shown[i])
            continue; // a column under another's span keeps its own title
        out.grid.columns[i].header = book.header()->cellText(0, shown[i]);
        if (count > 1) {
            // Counts the shown columns under the span. A span over grid columns 4 to 6 with 5
            // hidden has reach 2, and it is stored with i, its position among the shown columns,
            // not with 4.
            int reach = 0;
            for (int s : shown)
                reach += s >= first && s < first + count;
            // A span left with one shown column needs no merging, its title simply heads that
            // column.
            if (reach > 1)
                out.spans.push_back({int(i), reach});
        }
    }
    return out;
}

std::vector<QStringList> bookHeaderRows(const BookSheet &sheet)
{
    QStringList top;
    for (const grid::GridColumn &c : sheet.grid.columns)
        top << c.header;
    std::vector<QStringList> rows{top};
    // The same word changes are made in CashierReport::drawTable; keep the two in step, or print
    // and export will show different titles. "银行未达账" becomes "未达账" and then "项目".
    if (sheet.headerRows == 2) {
        QStringList second = top;
        for (QString &t : second) {
            t.remove(QStringLiteral("企业"));
            t.remove(QStringLiteral("银行"));
            t.replace(QStringLiteral("未达账"), QStringLiteral("项目"));
        }
        rows.push_back(second);
    }
    return rows;
}

bool exportBookSheet(const BookSheet &sheet, const QString &path, QString *error)
{
    xls::SheetData data = xls::sheetFromGrid(sheet.grid);
    const std::vector<QStringList> heads = bookHeaderRows(sheet);
    // The first row from sheetFromGrid is its single header row; it gives way to the one or two
    // rows of bookHeaderRows.
    data.rows.erase(data.rows.begin());
    data.rows.insert(data.rows.begin(), heads.begin(), heads.end());
    // Merges lie in the top row and name their last column inclusively: column 4 with count 2
    // merges columns 4 to 5.
    for (const ReportSpan &s : sheet.spans)
        data.merges.push_back({0, 0, s.column, s.column + s.count - 1});
    return xls::writeWorkbook(path, data, error);
}

BookTools bookTools(core::Session &session)
{
    BookTools t;
    t.pageSetup = [&session](FrmBookView &w) { pageSetup(session, &w, w.windowTitle()); };
    t.print = [&session](FrmBookView &w, bool preview) {
        const BookSheet sheet = bookSheetOf(w);
        CashierReportLayout layout;
        // The row height stays at the layout's default here, unlike in the entry grid's print
        // below.
        layout.headerRows = sheet.headerRows;
        layout.spans = sheet.spans;
        runReport(session, &w, w.windowTitle(), sheet.grid, layout, preview);
    };
    t.exportGrid = [](FrmBookView &w) {
        const BookSheet sheet = bookSheetOf(w);
        // Asked before the save dialog, so that nobody picks a file name for a grid that cannot be
        // exported.
        if (const QString why = xls::exportRefusal(sheet.grid); !why.isEmpty()) {
            ui::warn(why, &w);
            return;
        }
        const QString path = exportPath(w.windowTitle(), &w);
        if (path.isEmpty())
            return;
        QString error;
        reportExport(exportBookSheet(sheet, path, &error), path, error, &w);
    };
    return t;
}

EntryTools entryTools(core::Session &session)
{
    EntryTools t;
    t.pageSetup = [&session](FrmEntry &w) { pageSetup(session, &w, w.windowTitle()); };
    t.print = [&session](FrmEntry &w, bool preview) {
        CashierReportLayout layout;
        // The grid's row height is in pixels and the layout's in twips, so the printed rows follow
        // the height of the rows on screen.
        layout.rowHeight = w.grid()->verticalHeader()->defaultSectionSize() * double(grid::kTwipsPerPixel);
        runReport(session, &w, w.windowTitle(), grid::snapshotOf(*w.grid()), layout, preview);
    };
    t.exportGrid = [](FrmEntry &w) {
        const grid::GridSnapshot g = grid::snapshotOf(*w.grid());
        if (const QString why = xls::exportRefusal(g); !why.isEmpty()) {
            ui::warn(why, &w);
            return;
        }
        const QString path = exportPath(w.windowTitle(), &w);
        if (path.isEmpty())
            return;
        QString error;
        reportExport(xls::exportGridToXls(g, path, &error), path, error, &w);
    };
    t.import = [&session](FrmEntry &w) {
        // The target list: the columns from 所属窗体 to 制单人 the grid shows.
        QStringList names;
        for (int c : grid::shownColumns(*w.grid()))
            if (c >= 1)
                names << w.records().columnName(c);
        // Puts the names into record set order, whatever order the grid shows its columns in.
        std::sort(names.begin(), names.end(), [&w](const QString &a, const QString &b) {
            return w.records().columnIndex(a) < w.records().columnIndex(b);
        });
        // The dialog keeps a pointer to the target, so the target is declared first and destroyed
        // last.
        EntryImportTarget target(w.records(), w.newRowContext());
        datatables::FrmImport dialog(datatables::kActEntry, &target, &w);
        dialog.setTargetColumns(names);
        core::runModal(dialog);
        return true;
    };
    return t;
}

} // namespace tw::cashier
