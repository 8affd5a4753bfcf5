#pragma once
#include "cashier/period_closing.h"
#include "platform/recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace tw::db { class Connection; }

// The journal entry (数据录入) without its window: what the caption decides,
// the entry record set, new-row defaults, the cell check and the checked
// save of the batch in one transaction.
namespace tw::cashier {

// The view part of an entry caption ("现金日记账录入" → "现金日记账").
QString entryView(const QString &entryCaption);
// The kind (所属窗体) of new rows: the opening-item views store bank rows.
QString entryKind(const QString &entryCaption);
// The windows of opening unreconciled items take dates before the start.
bool isOpeningEntry(const QString &entryCaption);

// The record set over 出纳凭证: no row for new entries (id empty), the one
// row `id` for a correction (序号 shown as 1).
void openEntryRecords(db::Connection &c, db::RecordSet &rs, const QString &id);

struct NewRowContext {
    QString caption;
    QString account;        // MyAcc of the shared book window
    QString currentPeriod;  // pane 5 "yyyy年MM月"
    QString user;           // pane 7
    std::optional<QDate> accountStart; // 启用日期 of the account
};
// Appends a row with the defaults in order; returns its index.
int addEntryRow(db::RecordSet &rs, const NewRowContext &ctx);
// 删除: removes the row and numbers 序号 of the rest 1, 2, 3 …
void deleteEntryRow(db::RecordSet &rs, int row);

// The cell check when a typed text leaves its cell. `refusal` is the
// warning (the cell keeps its old value); otherwise `value` is stored.
struct CellCheck {
    QString refusal;
    QVariant value;
};
// A date in a closed period is refused (kMsgClosedDate).
CellCheck checkEntryCell(const QString &caption, const QString &column, const QString &text,
                         const std::optional<QDate> &accountStart, const PeriodLock &lock = {});

// The row checks and 会计期间 of the passing rows; the message "第n行…" of
// the first failing row, or empty when every row passed. A row dated in a
// closed period fails (an import does not pass through the cell check).
QString checkEntryRows(db::RecordSet &rs, const PeriodLock &lock = {},
                       const std::optional<QDate> &accountStart = std::nullopt);

struct SaveResult {
    bool saved = false;
    QString message; // a failed check (warning) or the database's error
    bool failedWrite = false; // the database refused the batch
};
// Save: nothing for an empty batch; the row checks; then every change in
// one transaction — a failure writes nothing and keeps the batch.
SaveResult saveEntries(db::RecordSet &rs, const PeriodLock &lock = {},
                       const std::optional<QDate> &accountStart = std::nullopt);

} // namespace tw::cashier
