#pragma once
#include "core/session.h"
#include "platform/db.h"
#include "testsupport.h"

#include <QApplication>
#include <QDate>
#include <QTimer>
#include <functional>
#include <map>
#include <gtest/gtest.h>

// Status panes standing in for the frame's.
struct Panes : tw::core::StatusPanes {
    std::map<int, QString> texts;
    QString paneText(int p) const override { auto it = texts.find(p); return it == texts.end() ? QString() : it->second; }
    void setPaneText(int p, const QString &t) override { texts[p] = t; }
};

// Runs `step` on the modal dialog of type T once it is shown; twice
// deferred, so that the dialog's own work on showing runs first.
template <typename T>
void whenShown(std::function<void(T *)> step)
{
    QTimer::singleShot(0, [step] {
        QTimer::singleShot(0, [step] {
            if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()))
                step(d);
        });
    });
}

// A copy of the supplied account set (with its cashier tables) and helpers
// to add accounts and journal rows.
struct CashierFixture : ::testing::Test {
    tw::test::Scratch scratch;
    tw::db::Connection c;

    void SetUp() override
    {
        c = tw::db::Connection(scratch.copyAccountSet());
        c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"启用期间\" = ?, \"当前期间\" = ?"),
               {QStringLiteral("2013年01月"), QStringLiteral("2013年05月")});
    }

    qint64 account(const QString &cls, const QString &code, double journalOpening, double statementOpening,
                   QDate start, bool inUse = true)
    {
        c.exec(QStringLiteral("INSERT INTO \"账户管理\" (\"账户类别\", \"账户代码\", \"账户名称\", \"币别\", "
                              "\"日记账启用期初余额\", \"对账单启用期初余额\", \"启用日期\", \"启用\") "
                              "VALUES (?, ?, ?, '人民币', ?, ?, ?, ?)"),
               {cls, code, QStringLiteral("账户") + code, journalOpening, statementOpening, start,
                inUse ? QVariant(QStringLiteral("√")) : QVariant()});
        return c.lastInsertId();
    }

    qint64 row(const QString &kind, const QString &code, QDate date, double debit, double credit,
               const QString &summary = QStringLiteral("摘要"), QVariant word = {}, QVariant number = {})
    {
        c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"会计期间\", \"日期\", "
                              "\"凭证字\", \"凭证号\", \"摘要\", \"借方金额\", \"贷方金额\") "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {kind, code, date.toString(QStringLiteral("yyyy.MM")).toDouble(), date, word, number, summary,
                debit == 0 ? QVariant() : QVariant(debit), credit == 0 ? QVariant() : QVariant(credit)});
        return c.lastInsertId();
    }
};
