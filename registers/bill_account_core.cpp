#include "registers/bill_account_core.h"
#include "core/bill_accounts.h"
#include "platform/dates.h"
#include "platform/db.h"
#include "templates/fieldrecord.h"
#include "templates/registertables.h"
#include "templates/templaterecord.h"

#include <limits>

namespace tw::registers {

namespace {

using templates::FieldColumn;
QString fcol(FieldColumn c) { return db::q(templates::fieldColumn(c)); }
QString ftable() { return db::q(templates::kFieldTable); }
QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
const QString kMark = QStringLiteral("√");

// The 模板明细ID of a template's field by name, as a subquery of two values.
QString fieldIdSubquery()
{
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %3=? AND %4=?)")
        .arg(fcol(FieldColumn::Id), ftable(), fcol(FieldColumn::Template), fcol(FieldColumn::Name));
}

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

QStringList templatesWithoutAccount(db::Connection &c)
{
    QStringList out;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT 票据模板名称 FROM 票据模板表 WHERE 票据模板名称 NOT IN "
                                                    "(SELECT 票据模板名称 FROM 票据账户) ORDER BY 票据模板名称"));
    for (const QVariantList &row : rs.rows)
        out << db::toText(row.at(0));
    return out;
}

QStringList dateFieldNames(db::Connection &c, const QString &templateName)
{
    QStringList out;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? AND %4=? ORDER BY %5")
                                         .arg(fcol(FieldColumn::Name), ftable(), fcol(FieldColumn::Template),
                                              fcol(FieldColumn::Type), fcol(FieldColumn::Id)),
                                     {templateName, QStringLiteral("日期")});
    for (const QVariantList &row : rs.rows)
        out << db::toText(row.at(0));
    return out;
}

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

namespace {

std::vector<BillAccountRow> readAccounts(db::Connection &c, const QString &where, const QVariantList &params)
{
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT a.票据模板名称, a.提醒日期, a.关联控件ID, f.%1 FROM 票据账户 a LEFT JOIN %2 f "
                       "ON f.%3=a.关联控件ID AND f.%4=a.票据模板名称%5 ORDER BY a.rowid")
            .arg(fcol(FieldColumn::Name), ftable(), fcol(FieldColumn::Id), fcol(FieldColumn::Template), where),
        params);
    std::vector<BillAccountRow> out;
    for (const QVariantList &row : rs.rows) {
        BillAccountRow a;
        a.templateName = db::toText(row.at(0));
        a.reminderDays = int(db::toInt(row.at(1)));
        if (!row.at(2).isNull())
            a.dateFieldId = db::toInt(row.at(2));
        a.dateField = db::toText(row.at(3));
        out.push_back(a);
    }
    return out;
}

} // namespace

std::optional<BillAccountRow> readBillAccount(db::Connection &c, const QString &templateName)
{
    auto rows = readAccounts(c, QStringLiteral(" WHERE a.票据模板名称=?"), {templateName});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<BillAccountRow> readBillAccounts(db::Connection &c) { return readAccounts(c, QString(), {}); }

QString managementColumnClash(db::Connection &c, const QString &templateName)
{
    const QString table = templates::billRegisterTable(templateName);
    for (const db::ColumnInfo &col : c.columns(table))
        for (const QString &m : templates::managementColumns())
            if (col.name.compare(m, Qt::CaseInsensitive) == 0)
                return col.name;
    return QString();
}

qint64 registerRowCount(db::Connection &c, const QString &templateName)
{
    return db::toInt(
        c.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(templates::billRegisterTable(templateName))));
}

void createBillAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField)
{
    const QString table = db::quoteIdent(templates::billRegisterTable(templateName));
    db::Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM ") + table);
    c.exec(QStringLiteral("INSERT INTO 票据账户 (票据模板名称, 提醒日期, 关联控件ID) VALUES (?,?,") + fieldIdSubquery() +
               QLatin1Char(')'),
           {templateName, days, templateName, dateField});
    const QStringList &cols = templates::managementColumns();
    for (int i = 0; i < cols.size(); ++i)
        c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(table, db::q(cols[i]), db::declaredType(db::ColumnType::Text, i == 0 ? 255 : 1)));
    tx.commit();
}

void changeBillAccount(db::Connection &c, const QString &templateName, int days, const QString &dateField)
{
    c.exec(QStringLiteral("UPDATE 票据账户 SET 提醒日期=?, 关联控件ID=") + fieldIdSubquery() +
               QStringLiteral(" WHERE 票据模板名称=?"),
           {days, templateName, dateField, templateName});
}

DueCondition dueCondition(const QString &dateField, int days, const QDate &today)
{
    return {QStringLiteral("出票=? AND coalesce(作废,'')='' AND cdate(%1) < cdate(?)").arg(db::quoteIdent(dateField)),
            {kMark, dates::toStorage(today.addDays(-days))}};
}

AccountCounts countAccount(db::Connection &c, const BillAccountRow &account, const QDate &today)
{
    const QString table = db::quoteIdent(templates::billRegisterTable(account.templateName));
    auto count = [&table](const char *mark) {
        return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2=?)").arg(table, db::q(QString::fromUtf8(mark)));
    };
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
