/*
 * Runs one command of the book window, picked by its caption, on the row the grid has active.
 * runBookCommand takes the view and a bounds-checked row from the host, bundles them in a Cmd, and
 * tries the mark captions first, then the plain window commands, and last opens a connection for
 * change, delete, enable and disable. The helpers refuse with a message before they write
 * anything. After a write the grid is brought in line either by painting a cell through setCell or
 * by a requery, so the stored rows always change before the shown ones.
 */
#include "cashier/book_command_core.h"
#include "cashier/cashier_records.h"
#include "cashier/cashier_windows.h"
#include "cashier/journal_rows.h"
#include "cashier/period_closing.h"
#include "cashier/report_filter_core.h"
#include "core/windows.h"
#include "platform/db.h"
#include "platform/messages.h"

#include <map>

namespace tw::cashier {

namespace {

// Compared with the view's caption as plain text, and the two opening names are also handed to
// openOpeningItems, so they must match the view names exactly. Rows of the account list live in
// 账户管理, which is why add, change and delete branch on it before they touch 出纳凭证.
const QString AccountList = QStringLiteral("出纳初始数据");
const QString BankOpening = QStringLiteral("银行期初未达账");
const QString CompanyOpening = QStringLiteral("企业期初未达账");

// The views where a mark command may write, because column 0 of their rows is used as an ID in
// 出纳凭证. Elsewhere the same number could belong to another table: an account with ID 7 must not
// mark voucher 7.
bool isRowView(const QString &view)
{
    return view == kind::CashJournal || view == kind::BankJournal || view == kind::Statement || view == BankOpening
           || view == CompanyOpening;
}

QString q(const QString &text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// Holds references, so it lives no longer than the command it serves; setMarks makes short-lived
// ones to read other rows. A row of -1 means none is active, and the upper bound is the caller's
// duty. Commands that requery do so last, since the row number need not name the same record
// afterwards.
struct Cmd {
    BookCommandHost &host;
    const BookView &v;
    int row;

    // A column the view lacks gives an empty value, so a command can ask for a cell without
    // knowing which view is open.
    QVariant cell(const QString &column) const
    {
        const int c = v.column(column);
        return row < 0 || c < 0 ? QVariant() : v.rows.at(row).value(c);
    }
    QString id() const { return row < 0 ? QString() : db::toText(v.rows.at(row).value(0)).trimmed(); }
    // Opening and total rows carry -1; a command on them does nothing.
    bool storedRow() const { return row >= 0 && !id().isEmpty() && id() != QStringLiteral("-1"); }
    // Drops inner spaces too, "B 01" becoming "B01", and serves the messages only. Lookups take
    // the trimmed cell, which keeps inner spaces as stored.
    QString accountCode() const { return db::toText(cell(QStringLiteral("账户代码"))).remove(QLatin1Char(' ')); }
    bool enabled() const { return isMarked(cell(QStringLiteral("启用"))); }
    QWidget *parent() const { return host.dialogParent(); }
};

// Whether the stored row lies in a closed period (its date read from the
// table, its account's start date for the opening items).
bool inClosedPeriod(Cmd &cmd, db::Connection &c)
{
    const auto r = c.query(QStringLiteral("SELECT \"日期\", \"账户代码\" FROM \"出纳凭证\" WHERE \"ID\" = ?"),
                           {cmd.id().toLongLong()});
    // A row deleted in the meantime counts as open; a DELETE by the same ID then simply finds
    // nothing.
    if (r.empty())
        return false;
    const auto date = storedDate(r.value(0, 0));
    // Without a usable date there is no period to compare, so such a row counts as open as well.
    // The account's start date is passed along because the lock may turn on it for opening items.
    return date && readPeriodLock(c).locks(*date, readAccount(c, db::toText(r.value(0, 1))).startDate);
}

// Serves both new and existing accounts: an empty id means a new one. It is modal, so the result
// is known on return and the callers requery only when it was accepted.
core::OpenResult openAccountDialog(Cmd &cmd, const QString &id, const QString &caption)
{
    core::OpenRequest r;
    r.name = kAccountDialogName;
    r.caption = caption;
    r.owner = cmd.parent();
    r.modal = true;
    r.members = {{kID, id}, {kAccItem, cmd.host.accountClass()}};
    return cmd.host.openWindow(r);
}

// One mark on one stored row, or on every stored row shown, in one
// transaction; the grid paints the mark only in a column of that name. The
// marks of a closed period are locked like its rows: the single command is
// refused, the command on every row leaves those rows and says how many.
void setMarks(Cmd &cmd, const QString &column, bool set, bool allRows)
{
    // Grid row numbers are gathered rather than IDs, because the same numbers are needed again to
    // paint the marks after the commit.
    std::vector<int> rows;
    if (allRows) {
        for (int r = 0; r < int(cmd.v.rows.size()); ++r)
            if (Cmd{cmd.host, cmd.v, r}.storedRow())
                rows.push_back(r);
    } else if (cmd.storedRow()) {
        rows.push_back(cmd.row);
    }
    if (rows.empty())
        return;
    const QString mark = set ? Mark : QString();
    int locked = 0;
    bool refused = false;
    try {
        db::Connection c = cmd.host.openConnection();
        // The period lock is read in the transaction that writes: a closing
        // in between cannot let a mark of a closed period through.
        db::Transaction t(c);
        const PeriodLock lock = readPeriodLock(c);
        std::map<QString, std::optional<QDate>> starts; // account code -> its start date
        // Rows cleared for writing are set aside first, so no UPDATE runs until every row has been
        // checked and the whole command can still be refused.
        std::vector<int> open;
        for (int r : rows) {
            // A column name cannot be bound as a parameter, so it is quoted into the text while
            // the ID is bound. The current mark is read along with the date to tell whether the
            // command would change it.
            const auto stored = c.query(
                QStringLiteral("SELECT \"日期\", \"账户代码\", %1 FROM \"出纳凭证\" WHERE \"ID\" = ?")
                    .arg(db::quoteIdent(column)),
                {Cmd{cmd.host, cmd.v, r}.id().toLongLong()});
            // A row gone from the table is neither written nor counted, and as it never reaches
            // `open` its grid cell stays as it was.
            if (stored.empty())
                continue;
            const QString code = db::toText(stored.value(0, 1));
            // Each account is read once however many of its rows are shown.
            if (!starts.count(code))
                starts[code] = readAccount(c, code).startDate;
            const auto date = storedDate(stored.value(0, 0));
            if (date && lock.locks(*date, starts[code])) {
                // Only a locked row whose mark would really change is counted. With 全部审核 over
                // three closed rows, two of them already audited, `locked` ends at 1, and that is
                // the number the message gives.
                if (isMarked(stored.value(0, 2)) != set)
                    ++locked;
                continue;
            }
            open.push_back(r);
        }
        // A single command on a closed row that already has the wanted state leaves `locked` at 0:
        // it is not refused, `open` is empty, and nothing is written or painted.
        if (!allRows && locked > 0) {
            // Only noted here; the warning comes after the block, when the transaction and the
            // connection have gone out of scope.
            refused = true;
        } else {
            for (int r : open)
                c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET %1 = ? WHERE \"ID\" = ?").arg(db::quoteIdent(column)),
                       {mark, Cmd{cmd.host, cmd.v, r}.id().toLongLong()});
            t.commit();
            // From here on `rows` holds just the rows written, so the painting below cannot show a
            // mark that was skipped.
            rows = open;
        }
    } catch (const db::DbError &e) {
        // Returning here keeps the grid on its old marks, since the painting comes after the
        // commit.
        ui::error(e, cmd.parent());
        return;
    }
    if (refused) {
        ui::warn(kMsgClosedChange, cmd.parent());
        return;
    }
    // A view without this column still gets its rows updated; there is merely nothing to paint.
    const int shown = cmd.v.column(column);
    if (shown >= 0)
        for (int r : rows)
            cmd.host.setCell(r, shown, mark);
    if (locked > 0)
        ui::warn(kMsgClosedMarks.arg(locked), cmd.parent());
}

// Needs no active row. In the account list a new row is an account with a dialog of its own; the
// other views hand over to the shared entry window with an empty id, and no requery is made here
// for them.
void addRow(Cmd &cmd)
{
    if (cmd.v.caption == AccountList) {
        if (openAccountDialog(cmd, QString(), QStringLiteral("新增账户")).accepted)
            cmd.host.requery(false);
        return;
    }
    cmd.host.openEntry(QString(), cmd.host.caption() + QStringLiteral("录入"));
}

void changeRow(Cmd &cmd, db::Connection &c)
{
    if (cmd.v.caption == AccountList) {
        if (cmd.row < 0)
            return;
        // Decided from the shown 启用 cell, which enableAccount keeps in step with what it stores.
        if (cmd.enabled()) {
            ui::warn(QStringLiteral("账户已启用，不能修改！"), cmd.parent());
            return;
        }
        if (openAccountDialog(cmd, cmd.id(), QStringLiteral("修改账户")).accepted)
            cmd.host.requery(false);
        return;
    }
    if (!cmd.storedRow())
        return;
    // The audit mark is tested before the period, so a row that is both audited and closed is
    // reported as audited.
    if (rowAudited(cmd.host, c, cmd.row)) {
        ui::warn(QStringLiteral("凭证已审核，不能修改！"), cmd.parent());
        return;
    }
    if (inClosedPeriod(cmd, c)) {
        ui::warn(kMsgClosedChange, cmd.parent());
        return;
    }
    cmd.host.openEntry(cmd.id(), cmd.host.caption() + QStringLiteral("录入"));
}

void deleteRow(Cmd &cmd, db::Connection &c)
{
    if (cmd.v.caption == AccountList) {
        if (cmd.row < 0)
            return;
        if (cmd.enabled()) {
            ui::warn(QStringLiteral("账户已启用，不能删除！"), cmd.parent());
            return;
        }
        const QString code = cmd.accountCode();
        // Rows of the account would be left without their account.
        const QVariant used = c.scalar(
            QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\" WHERE TRIM(\"账户代码\") = ? COLLATE NOCASE"),
            {db::toText(cmd.cell(QStringLiteral("账户代码"))).trimmed()});
        if (used.toLongLong() > 0) {
            ui::warn(QStringLiteral("账户代码") + q(code) + QStringLiteral("已有出纳记录，不能删除！"), cmd.parent());
            return;
        }
        // Asked last, once no refusal is left, so the user never confirms a deletion that would
        // then be turned down.
        if (!ui::confirm(QStringLiteral("确定删除账户代码为") + q(code) + QStringLiteral("的账户吗？"),
                         ui::Buttons::OKCancel, cmd.parent()))
            return;
        c.exec(QStringLiteral("DELETE FROM \"账户管理\" WHERE \"ID\" = ?"), {cmd.id().toLongLong()});
        // The delete ran on the connection opened for this command, so the window is told to open
        // its own afresh before it reads the rows again.
        cmd.host.requery(true);
        return;
    }
    if (!cmd.storedRow())
        return;
    if (rowAudited(cmd.host, c, cmd.row)) {
        ui::warn(QStringLiteral("凭证已审核，不能删除！"), cmd.parent());
        return;
    }
    if (inClosedPeriod(cmd, c)) {
        ui::warn(kMsgClosedDelete, cmd.parent());
        return;
    }
    if (!ui::confirm(QStringLiteral("确定删除该记录吗？"), ui::Buttons::OKCancel, cmd.parent()))
        return;
    c.exec(QStringLiteral("DELETE FROM \"出纳凭证\" WHERE \"ID\" = ?"), {cmd.id().toLongLong()});
    cmd.host.requery(true);
}

// Both directions first check the shown state and only inform when there is nothing to change.
// Disabling asks for confirmation, enabling does not.
void enableAccount(Cmd &cmd, db::Connection &c, bool enable)
{
    if (cmd.v.caption != AccountList || cmd.row < 0)
        return;
    const QString code = cmd.accountCode();
    const int column = cmd.v.column(QStringLiteral("启用"));
    if (enable) {
        if (cmd.enabled()) {
            ui::inform(QStringLiteral("账户代码") + q(code) + QStringLiteral("已启用！"), cmd.parent());
            return;
        }
        // Only bank accounts have two balances to agree. They are compared as money amounts taken
        // from the shown row, so 1,000.00 against 999.99 refuses and equal amounts pass.
        if (cmd.host.accountClass() == accountClass::Bank
            && moneyOf(cmd.cell(QStringLiteral("对账单调整后余额")))
                   != moneyOf(cmd.cell(QStringLiteral("日记账调整后余额")))) {
            ui::warn(QStringLiteral("日记账和对账单调整后余额不平衡，不能启用！"), cmd.parent());
            return;
        }
        c.exec(QStringLiteral("UPDATE \"账户管理\" SET \"启用\" = ? WHERE \"ID\" = ?"), {Mark, cmd.id().toLongLong()});
        // Reached only when the UPDATE succeeded; a DbError goes to the handler in runBookCommand
        // and leaves the cell unchanged.
        cmd.host.setCell(cmd.row, column, Mark);
        ui::inform(QStringLiteral("启用成功！"), cmd.parent());
        return;
    }
    if (!cmd.enabled()) {
        ui::inform(QStringLiteral("账户代码") + q(code) + QStringLiteral("尚未启用！"), cmd.parent());
        return;
    }
    if (!ui::confirm(QStringLiteral("确定停用账户代码") + q(code) + QStringLiteral("吗？"), ui::Buttons::OKCancel,
                     cmd.parent()))
        return;
    c.exec(QStringLiteral("UPDATE \"账户管理\" SET \"启用\" = ? WHERE \"ID\" = ?"), {QString(), cmd.id().toLongLong()});
    cmd.host.setCell(cmd.row, column, QString());
    ui::inform(QStringLiteral("停用成功！"), cmd.parent());
}

// Which account class is offered these two commands is decided by shownItems, not here; this only
// needs an active row in the account list.
void openUnreconciled(Cmd &cmd, const QString &view)
{
    if (cmd.v.caption != AccountList || cmd.row < 0)
        return;
    const QString account = db::toText(cmd.cell(QStringLiteral("账户代码"))).trimmed();
    // Set before the window opens, so the chosen account is already in the shared members when the
    // new window starts.
    cmd.host.members().myAcc = account;
    cmd.host.openOpeningItems(view, account);
}

void filter(Cmd &cmd)
{
    const FilterDialogRef ref = filterDialogOf(cmd.host.caption());
    if (ref.name.isEmpty())
        return;
    core::OpenRequest r;
    r.name = ref.name;
    r.caption = ref.caption;
    r.owner = cmd.parent();
    r.modal = true;
    if (cmd.host.openWindow(r).accepted)
        cmd.host.requery(false);
}

void columnProperties(Cmd &cmd)
{
    core::OpenRequest r;
    r.name = core::windows::kColumnPropsName;
    // The window's own caption: an opening-items window edits its own rows.
    r.caption = cmd.host.caption();
    r.work = {r.caption, {}}; // a view key, no template
    r.owner = cmd.parent();
    r.modal = true;
    r.members = {{core::windows::kMoveButtons, QStringLiteral("0")}}; // shown and sized, never reordered
    if (cmd.host.openWindow(r).accepted)
        cmd.host.requery(true);
}

} // namespace

// Related views share a dialog, the three journals one and the three daily reports another, and
// differ only in the caption passed on. An unmatched view yields an empty name, which filter()
// takes as nothing to open.
FilterDialogRef filterDialogOf(const QString &view)
{
    if (view == kind::CashJournal || view == kind::BankJournal || view == kind::Statement)
        return {kJournalFilterName, view};
    if (view == QStringLiteral("现金日报表") || view == QStringLiteral("银行存款日报表")
        || view == QStringLiteral("银行对账日报表"))
        return {kDailyFilterName, view};
    if (view == QStringLiteral("资金月报表"))
        return {kMonthlyFilterName, view};
    if (view == QStringLiteral("银行存款余额调节表"))
        return {kAdjustmentFilterName, QString()};
    if (view == QStringLiteral("长期未达账"))
        return {kOutstandingFilterName, QString()};
    return {};
}

// The row must be a valid index, as it is used unchecked; changeRow and deleteRow make sure
// through storedRow first. A shown cell answers without a query, and setMarks repaints that cell
// whenever it writes the mark.
bool rowAudited(BookCommandHost &host, db::Connection &c, int row)
{
    const BookView &v = host.view();
    const int shown = v.column(QStringLiteral("审核"));
    if (shown >= 0)
        return isMarked(v.rows.at(row).value(shown));
    const QVariant id = v.rows.at(row).value(0);
    return isMarked(c.scalar(QStringLiteral("SELECT \"审核\" FROM \"出纳凭证\" WHERE \"ID\" = ?"),
                             {db::toText(id).trimmed().toLongLong()}));
}

void runBookCommand(BookCommandHost &host, const QString &caption)
{
    const BookView &v = host.view();
    int row = host.currentRow();
    // The grid's active row can lie past the end of the view: with five rows, index 5 becomes -1
    // and row commands then do nothing.
    if (row >= int(v.rows.size()))
        row = -1;
    Cmd cmd{host, v, row};

    // Inside this function the local type hides the `Mark` constant that setMarks stores. Each
    // entry maps a caption to a column, the state to set, and whether all rows are meant, so 全部反审核
    // clears 审核 on every stored row.
    struct Mark { const char *caption; const char *column; bool set; bool all; };
    static const Mark marks[] = {
        {"审核", "审核", true, false},       {"过账", "过账", true, false},
        {"反审核", "审核", false, false},    {"反过账", "过账", false, false},
        {"全部审核", "审核", true, true},    {"全部过账", "过账", true, true},
        {"全部反审核", "审核", false, true}, {"全部反过账", "过账", false, true},
    };
    for (const Mark &m : marks)
        if (caption == QString::fromUtf8(m.caption)) {
            // Outside the row views the caption is still consumed by the return below, so it
            // cannot reach another command.
            if (isRowView(host.caption()))
                setMarks(cmd, QString::fromUtf8(m.column), m.set, m.all);
            return;
        }

    if (caption == QStringLiteral("退出")) {
        host.closeWindow();
        return;
    }
    if (caption == QStringLiteral("类别")) {
        host.requery(false);
        return;
    }
    if (caption == QStringLiteral("过滤")) {
        filter(cmd);
        return;
    }
    if (caption == QStringLiteral("列属性")) {
        columnProperties(cmd);
        return;
    }
    if (caption == QStringLiteral("页面设置")) {
        host.pageSetup();
        return;
    }
    if (caption == QStringLiteral("打印") || caption == QStringLiteral("预览")) {
        if (v.rows.empty()) {
            ui::inform(kNothingToPrint, cmd.parent());
            return;
        }
        host.printReport(caption == QStringLiteral("预览"));
        return;
    }
    if (caption == QStringLiteral("导出")) {
        host.exportGrid();
        return;
    }
    if (caption == QStringLiteral("企业未达")) {
        openUnreconciled(cmd, CompanyOpening);
        return;
    }
    if (caption == QStringLiteral("银行未达")) {
        openUnreconciled(cmd, BankOpening);
        return;
    }
    if (caption == QStringLiteral("新增")) {
        addRow(cmd);
        return;
    }
    const bool change = caption == QStringLiteral("修改");
    const bool remove = caption == QStringLiteral("删除");
    const bool enable = caption == QStringLiteral("启用");
    const bool disable = caption == QStringLiteral("停用");
    // Unknown captions end here, before a connection is opened for nothing.
    if (!change && !remove && !enable && !disable)
        return;
    // One handler covers the connection and every query of these four commands, so the helpers let
    // a DbError pass through.
    try {
        db::Connection c = host.openConnection();
        if (change)
            changeRow(cmd, c);
        else if (remove)
            deleteRow(cmd, c);
        else
            enableAccount(cmd, c, enable);
    } catch (const db::DbError &e) {
        ui::error(e, cmd.parent());
    }
}

} // namespace tw::cashier
