#pragma once
// A scratch account set with the settings and cashier tables of the
// supplied one, built from its scripts, for the cashier benchmarks.
#include "platform/db.h"

#include <QFile>
#include <QString>

inline tw::db::Connection makeCashierBenchSet(const QString &path)
{
    tw::db::Connection c(path, tw::db::Connection::Mode::Create);
    for (const char *name : {"010_system.sql", "040_cashier.sql"}) {
        QFile f(QStringLiteral(TW_BENCH_SOURCE_DIR "/resources/account_set/") + QString::fromUtf8(name));
        f.open(QIODevice::ReadOnly);
        c.execScript(QString::fromUtf8(f.readAll()));
    }
    return c;
}
