#pragma once
#include "jetcheck.h"
#include "platform/db.h"
#include "platform/money.h"
#include "testsupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

// A Jet 4 account set for the tests: the supplied account
// set with bills and journal rows added, and its Jet twin (every table,
// column and row, pictures included), checked with mdbtools.
namespace tw::test {

struct JetAccountSet {
    QString sqlite;    // the set the twin was made from
    QString jet;       // the Jet file
    QStringList diffs; // what mdbtools read differently; empty when none
};

inline void addBooks(db::Connection &c, int bills, int journalRows)
{
    db::Transaction tx(c);
    for (int i = 1; i <= bills; ++i)
        c.exec(QString::fromUtf8("INSERT INTO 票据查询_现金支票 (出票日期, 付款行名称, 收款人, 出票人账号, 金额大写, 金额, 用途,"
                                 " 存根日期, 存根收款人, 存根金额) VALUES (?,?,?,?,?,?,?,?,?,?)"),
               {QDate(2013, 1, 1).addDays(i), QString::fromUtf8("工商银行"), QString::fromUtf8("收款人%1").arg(i),
                QStringLiteral("6222%1").arg(i, 8, 10, QLatin1Char('0')), 100.25 * i, 100.25 * i,
                QString::fromUtf8("货款"), QDate(2013, 1, 1).addDays(i), QString::fromUtf8("收款人%1").arg(i), 100.25 * i});
    for (int i = 1; i <= journalRows; ++i)
        c.exec(QString::fromUtf8("INSERT INTO 出纳凭证 (所属窗体, 账户代码, 会计期间, 序号, 日期, 凭证字, 凭证号, 摘要,"
                                 " 借方金额, 贷方金额) VALUES (?,?,?,?,?,?,?,?,?,?)"),
               {QString::fromUtf8("现金日记账"), QStringLiteral("1001"), 201301, i, QDate(2013, 1, 1).addDays(i % 28),
                QString::fromUtf8("现"), i, QString::fromUtf8("第%1笔").arg(i),
                // amounts stored as the books store them: rounded to the cent
                Money::fromDouble(i % 2 ? 12.34 * i : 0.0).toDouble(), Money::fromDouble(i % 2 ? 0.0 : 56.78 * i).toDouble()});
    tx.commit();
}

inline JetAccountSet makeJetAccountSet(const Scratch &s, const QString &name, int bills = 50, int journalRows = 30)
{
    JetAccountSet out;
    out.sqlite = s.copyAccountSet(name + QStringLiteral(".sqlite"));
    {
        db::Connection c(out.sqlite);
        addBooks(c, bills, journalRows);
    }
    out.jet = s.path(name + QStringLiteral(".KVB"));
    out.diffs = jetcheck::writeChecked(out.jet, jetcheck::twinOfSqliteFile(out.sqlite));
    EXPECT_TRUE(out.diffs.isEmpty()) << out.diffs.join(QLatin1Char('\n')).toStdString();
    return out;
}

// Count and exact sum of a money column.
struct Books {
    qint64 count = 0;
    Money sum;
    bool operator==(const Books &) const = default;
};

inline Books books(db::Connection &c, const QString &table, const QString &column)
{
    Books b;
    c.forEachRow(QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdent(column), db::quoteIdent(table)), {},
                 [&](sqlite3_stmt *st) {
                     ++b.count;
                     b.sum += Money::fromDouble(sqlite3_column_double(st, 0));
                 });
    return b;
}

} // namespace tw::test
