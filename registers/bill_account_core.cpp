/*
 * Holds the rules for bill accounts without any window: messages, the check of the reminder days,
 * the due condition and the counts of a register. countAccount builds its due count from
 * dueCondition, so the rule is written down once.
 */
#include "registers/bill_account_core.h"
#include "core/bill_accounts.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"
#include "templates/register_tables.h"
#include "templates/row_writer.h"
#include "templates/template_record.h"

#include <limits>

namespace tw::registers {

namespace {

using ui::quoted;
const QString kMark = QStringLiteral("√");


} // namespace

QString managementColumnClashMessage(const QString &column)
{
    return QStringLiteral("模板中不能含有") + quoted(column) + QStringLiteral("控件！");
}

QString accountClearRowsQuestion(const QString &templateName)
{
    return QStringLiteral("模板") + quoted(templateName) +
           QStringLiteral("已存在数据,创建票据管理需删除所有记录后,是否继续？");
}

QStringList dateFieldNames(db::Connection &c, const QString &templateName)
{
    return templates::fieldNames(c, templateName, templates::FieldType::Date);
}

// Parses in 64 bits to tell a negative number from one that is too large: 2147483648 parses but
// exceeds int and counts as not a number. A text that passes can be converted with toInt() after
// trimming.
QString reminderDaysProblem(const QString &text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qint64 n = t.toLongLong(&ok);
    if (!ok || t.isEmpty())
        return kDaysNotNumber;
    if (n < 0)
        return kDaysNegative;
    if (n > std::numeric_limits<int>::max())
        return kDaysNotNumber;
    return QString();
}

qint64 registerRowCount(db::Connection &c, const QString &templateName)
{
    return templates::rowCount(c, templates::billRegisterTable(templateName));
}

// The parameters follow the order of the placeholders, mark first, then limit date. With 7 days
// and today 10 March the limit is 3 March: a bill dated 2 March is due, one dated 3 March is not.
DueCondition dueCondition(const QString &dateField, int days, const QDate &today)
{
    return {QStringLiteral("出票=? AND coalesce(作废,'')='' AND cdate(%1) < cdate(?)").arg(db::quoteIdent(dateField)),
            {kMark, dates::toStorage(today.addDays(-days))}};
}

AccountCounts countAccount(db::Connection &c, const core::bills::AccountRow &account, const QDate &today)
{
    const QString table = db::quoteIdent(templates::billRegisterTable(account.templateName));
    auto count = [&table](const char *mark) {
        return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2=?)").arg(table, db::quoteTrusted(QString::fromUtf8(mark)));
    };
    // The outer table only supplies a single row to hang the five subqueries on; if it is empty,
    // the counts stay 0.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1, %2, %3, %4, (SELECT count(ID) FROM %5) FROM 账套设置 LIMIT 1")
                    .arg(count("出票"), count("报销"), count("核销"), count("作废"), table),
                {kMark, kMark, kMark, kMark});
    AccountCounts out;
    if (!rs.empty()) {
        out.issued = db::toInt(rs.value(0, 0));
        out.reimbursed = db::toInt(rs.value(0, 1));
        out.writtenOff = db::toInt(rs.value(0, 2));
        out.voided = db::toInt(rs.value(0, 3));
        out.total = db::toInt(rs.value(0, 4));
        // Blank is what remains: 100 rows with 40 issued, 10 reimbursed, 5 written off and 3
        // voided leave 42.
        out.blank = out.total - out.issued - out.reimbursed - out.writtenOff - out.voided;
    }
    if (!account.dateField.isEmpty()) {
        const DueCondition due = dueCondition(account.dateField, account.reminderDays, today);
        out.due = db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, due.where),
                                     due.params));
    }
    return out;
}

} // namespace tw::registers
