// Converting a Jet 4 account set with 100,000
// bills in its register into a new SQLite account set, as the login and a
// restore do it, with progress; and reading the register alone through
// the Jet reader's child process (the floor of the conversion).
// Target: the conversion in seconds (under 10 s); figures are reported,
// never asserted.
#include "jetcheck.h"
#include "jetwriter.h"
#include "maintenance/jet_account_set.h"
#include "platform/db.h"
#include "platform/jet/jet_file.h"
#include "supplied_set.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tw;
namespace jw = tw::test::jetwriter;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int bills = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("source.sqlite"));
    bench::copySuppliedAccountSet(sqlite);
    std::vector<jw::Table> tables = test::jetcheck::twinOfSqliteFile(sqlite);
    const QString registerTable = QString::fromUtf8("票据查询_现金支票");
    for (jw::Table &t : tables) {
        if (t.name != registerTable)
            continue;
        // ID, 出票日期, 付款行名称, 收款人, 出票人账号, 金额大写, 金额, 用途, 存根日期, 存根收款人, 存根金额
        for (int i = 1; i <= bills; ++i)
            t.rows.push_back({i, QDate(2013, 1, 1).addDays(i % 365), QString::fromUtf8("中国工商银行北京分行"),
                              QString::fromUtf8("收款单位%1").arg(i), QStringLiteral("62220200%1").arg(i, 8, 10, QLatin1Char('0')),
                              100.25 * i, 100.25 * i, QString::fromUtf8("货款"), QDate(2013, 1, 1).addDays(i % 365),
                              QString::fromUtf8("收款单位%1").arg(i), 100.25 * i});
    }
    const QString jet = dir.filePath(QStringLiteral("old.KVB"));
    QElapsedTimer clock;
    clock.start();
    jw::write(jet, tables);
    std::printf("Jet set with %d bills: %.1f MB, written in %.2f s\n", bills, QFileInfo(jet).size() / 1048576.0,
                clock.elapsed() / 1000.0);

    std::vector<double> convert, read;
    qint64 reports = 0;
    for (int r = 0; r < runs; ++r) {
        const QString target = dir.filePath(QStringLiteral("new%1.KVB").arg(r));
        clock.restart();
        const QString error = maintenance::convertJetAccountSet(jet, target, [&](qint64, qint64) { ++reports; });
        convert.push_back(clock.elapsed() / 1000.0);
        if (!error.isEmpty()) {
            std::printf("conversion failed: %s\n", qPrintable(error));
            return 1;
        }
        QFile::remove(target);
        clock.restart();
        const std::optional<jet::Database> db = jet::Database::open(jet);
        qint64 n = 0;
        db->readRows(registerTable, [&](jet::Row &&) { ++n; return true; });
        read.push_back(clock.elapsed() / 1000.0);
        if (n != bills) {
            std::printf("read %lld bills\n", static_cast<long long>(n));
            return 1;
        }
    }
    std::sort(convert.begin(), convert.end());
    std::sort(read.begin(), read.end());
    std::printf("conversion: median %.2f s (%.2f-%.2f s over %d runs), %lld progress reports; target under 10 s\n",
                convert[convert.size() / 2], convert.front(), convert.back(), runs, static_cast<long long>(reports / runs));
    std::printf("reading the register alone: median %.2f s\n", read[read.size() / 2]);
    return 0;
}
