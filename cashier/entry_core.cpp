/*
 * Holds the rules for entering cashier vouchers, apart from any window. The window caption selects
 * the kind of entry, and openEntryRecords opens a batch that addEntryRow and deleteEntryRow change
 * in memory. checkEntryCell judges a single edit as it is made; checkEntryRows judges whole rows
 * again when saveEntries runs, since imported or copied values need not have passed the cell
 * check. Opening entries, the items outstanding before an account's start date, follow the
 * opposite date rule to ordinary ones.
 */
#include "cashier/entry_core.h"
#include "cashier/cashier_records.h"
#include "cashier/journal_rows.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/num_text.h"

namespace tw::cashier {

QString entryView(const QString &caption)
{
    // Cuts the two characters of the suffix: "银行期初未达账录入" becomes "银行期初未达账".
    return caption.endsWith(QStringLiteral("录入")) ? caption.left(caption.size() - 2) : caption;
}

QString entryKind(const QString &caption)
{
    // Opening items are stored under the kind of the opposite side: those of 企业 as
    // kind::Statement, those of 银行 as kind::BankJournal. Other captions keep their view name as
    // the kind.
    QString k = entryView(caption);
    k.replace(QStringLiteral("企业期初未达账"), kind::Statement);
    k.replace(QStringLiteral("银行期初未达账"), kind::BankJournal);
    return k;
}

bool isOpeningEntry(const QString &caption)
{
    const QString v = entryView(caption);
    return v == QStringLiteral("银行期初未达账") || v == QStringLiteral("企业期初未达账");
}

void openEntryRecords(db::Connection &c, db::RecordSet &rs, const QString &id)
{
    const QString columns = QStringLiteral(
        "\"ID\", \"所属窗体\", \"账户代码\", \"会计期间\", %1, \"日期\", \"凭证字\", \"凭证号\", \"摘要\", "
        "\"结算方式\", \"结算号\", \"借方金额\", \"贷方金额\", \"备注\", \"制单人\"");
    // A blank id opens the batch on ID 0, to get the columns for new rows. An existing voucher is
    // a single row, so its 序号 is the constant 1. Text that is not a number converts to 0 as well.
    if (id.trimmed().isEmpty())
        rs.open(c, QStringLiteral("SELECT %1 FROM \"出纳凭证\" WHERE \"ID\" = 0").arg(columns.arg(QStringLiteral("\"序号\""))),
                {}, QStringLiteral("出纳凭证"), QStringLiteral("ID"));
    else
        rs.open(c, QStringLiteral("SELECT %1 FROM \"出纳凭证\" WHERE \"ID\" = ?")
                       .arg(columns.arg(QStringLiteral("1 AS \"序号\""))),
                {id.trimmed().toLongLong()}, QStringLiteral("出纳凭证"), QStringLiteral("ID"));
}

int addEntryRow(db::RecordSet &rs, const NewRowContext &ctx)
{
    const int row = rs.addRow();
    // Read after the row was added, so the first row gets 1.
    rs.setValue(row, QStringLiteral("序号"), rs.rowCount());
    rs.setValue(row, QStringLiteral("所属窗体"), entryKind(ctx.caption));
    rs.setValue(row, QStringLiteral("账户代码"), ctx.account);
    rs.setValue(row, QStringLiteral("结算方式"), QString());
    rs.setValue(row, QStringLiteral("结算号"), QString());
    QVariant date;
    if (row == 0) {
        if (isOpeningEntry(ctx.caption)) {
            // The last day of the month before the account starts: a start on 2024-03-15 goes to
            // 2024-03-01 and then back to 2024-02-29, which checkEntryCell accepts as before the
            // start.
            if (ctx.accountStart)
                date = QDate(ctx.accountStart->year(), ctx.accountStart->month(), 1).addDays(-1);
        } else if (const auto first = periodStart(ctx.currentPeriod)) {
            // The last day of the current period: from a first day of 2024-02-01 to 2024-03-01,
            // then back to 2024-02-29.
            date = first->addMonths(1).addDays(-1);
        }
    } else {
        date = rs.value(row - 1, QStringLiteral("日期")); // stays empty when the row before has none
    }
    if (!date.isNull())
        rs.setValue(row, QStringLiteral("日期"), date);
    rs.setValue(row, QStringLiteral("凭证字"), QString());
    rs.setValue(row, QStringLiteral("摘要"), QString());
    rs.setValue(row, QStringLiteral("备注"), QString());
    rs.setValue(row, QStringLiteral("制单人"), ctx.user);
    return row;
}

void deleteEntryRow(db::RecordSet &rs, int row)
{
    if (row < 0 || row >= rs.rowCount())
        return;
    rs.deleteRow(row);
    // Numbers the remaining rows 1 to n again, so that 序号 has no gap after a deletion.
    for (int i = 0; i < rs.rowCount(); ++i)
        rs.setValue(i, QStringLiteral("序号"), i + 1);
}

// Returns either a value to store or a refusal text. The first refusal found wins, as the later
// checks set one only while it is still empty.
CellCheck checkEntryCell(const QString &caption, const QString &column, const QString &text,
                         const std::optional<QDate> &start, const PeriodLock &lock)
{
    CellCheck out;
    const bool dateColumn = column == QStringLiteral("日期");
    // Opening entries must lie strictly before the start, others on or after it. With a start of
    // 2024-01-01, 2023-12-31 passes only as an opening entry and 2024-01-01 only as an ordinary
    // one. An emptied date counts as 1899-12-30, so clearing it is refused for ordinary entries
    // with a later start.
    if (dateColumn && start) {
        // An emptied date stands for the zero date of the stored form.
        std::optional<QDate> d = text.isEmpty() ? std::optional<QDate>(QDate(1899, 12, 30)) : dates::parseDate(text);
        if (d) {
            if (isOpeningEntry(caption) && !(*d < *start))
                out.refusal = QStringLiteral("期初未达账不能录入启用日期后的记录！");
            else if (!isOpeningEntry(caption) && *d < *start)
                out.refusal = QStringLiteral("不能录入启用日期前的记录！");
        }
    }
    if (dateColumn && out.refusal.isEmpty() && !text.isEmpty())
        if (const auto d = dates::parseDate(text); d && lock.locks(*d, start))
            out.refusal = kMsgClosedDate;
    if (text.isEmpty()) {
        // The emptied cell takes 0 (a date column: nothing, see the sound form).
        if (out.refusal.isEmpty())
            out.value = dateColumn ? QVariant() : QVariant(column == QStringLiteral("借方金额")
                                                            || column == QStringLiteral("贷方金额")
                                                            || column == QStringLiteral("凭证号")
                                                            ? QVariant(0) : QVariant(QStringLiteral("0")));
        return out;
    }
    if (column == QStringLiteral("借方金额") || column == QStringLiteral("贷方金额")) {
        const auto m = Money::parse(text);
        if (!m) {
            if (out.refusal.isEmpty())
                out.refusal = Money::refusal(text, QStringLiteral("请输入正确的数字格式！"));
            return out;
        }
        out.value = m->toDouble();
    } else if (dateColumn) {
        const auto d = dates::parseDate(text);
        if (!d) {
            if (out.refusal.isEmpty())
                out.refusal = QStringLiteral("请输入正确的日期格式！");
            return out;
        }
        out.value = *d;
    } else {
        out.value = text;
    }
    // A date can parse well and still have been refused above; its value is dropped so that a
    // refused cell carries none.
    if (!out.refusal.isEmpty())
        out.value = QVariant();
    return out;
}

// Returns the message for the first faulty row, numbered from 1, or an empty string. It also
// writes 会计期间 into each row that passes, so rows before a faulty one are already changed when it
// returns.
QString checkEntryRows(db::RecordSet &rs, const PeriodLock &lock, const std::optional<QDate> &accountStart)
{
    auto empty = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString n = QStringLiteral("第") + QString::number(r + 1);
        const QVariant date = rs.value(r, QStringLiteral("日期"));
        const QVariant debit = rs.value(r, QStringLiteral("借方金额"));
        const QVariant credit = rs.value(r, QStringLiteral("贷方金额"));
        const QVariant word = rs.value(r, QStringLiteral("凭证字"));
        const QVariant number = rs.value(r, QStringLiteral("凭证号"));
        const auto d = storedDate(date);
        if (empty(date) || !d)
            return n + QStringLiteral("行的日期为空！");
        if (lock.locks(*d, accountStart))
            return n + QStringLiteral("行的日期所在的期间已结账，不能保存！");
        // Null and zero differ here: a stored 0 counts as entered, so only two nulls are refused.
        if (debit.isNull() && credit.isNull())
            return n + QStringLiteral("行的借方金额和贷方金额全为空！");
        // Both sides may be filled as long as one is zero: 100 and 0 pass, 100 and 50 do not.
        if (!debit.isNull() && !credit.isNull() && !Money::fromStored(debit).isZero()
            && !Money::fromStored(credit).isZero())
            return n + QStringLiteral("行的借方金额和贷方金额同时输入！");
        if (!empty(word) && number.isNull())
            return n + QStringLiteral("行的凭证字已存在，必须同时输入凭证号！");
        if (empty(word) && !number.isNull())
            return n + QStringLiteral("行的凭证号已存在，必须同时输入凭证字！");
        rs.setValue(r, QStringLiteral("会计期间"), periodNumber(*d));
    }
    return {};
}

SaveResult saveEntries(db::RecordSet &rs, const PeriodLock &lock, const std::optional<QDate> &accountStart)
{
    SaveResult out;
    // An empty batch with pending changes goes on, so that deleting the last row still reaches the
    // database. With neither, the result has saved false and no message.
    if (rs.rowCount() == 0 && !rs.hasChanges())
        return out;
    out.message = checkEntryRows(rs, lock, accountStart);
    if (!out.message.isEmpty())
        return out;
    // Amounts go in as whole cents.
    for (int r = 0; r < rs.rowCount(); ++r)
        for (const char *col : {"借方金额", "贷方金额"}) {
            const QVariant v = rs.value(r, QString::fromUtf8(col));
            if (!v.isNull())
                rs.setValue(r, QString::fromUtf8(col), Money::fromStored(v).toDouble());
        }
    try {
        rs.updateBatch(); // one transaction: all or nothing, the batch kept on failure
    } catch (const db::DbError &e) {
        out.message = e.message();
        // Tells a failed write from a refusal by the row checks, as both put their text into
        // message.
        out.failedWrite = true;
        return out;
    }
    out.saved = true;
    return out;
}

} // namespace tw::cashier
