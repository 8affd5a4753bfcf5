// Automatic reconciliation of 100,000 statement lines against 100,000 bank
// journal rows, with 0 %, 1 % and 10 % of the amounts repeated (a repeated
// amount is shared by every row of that share, the hardest case for a
// matcher that looks at every candidate): load and match, then write the
// ticks. In the same run, the floor: a plain query loading the rows and
// columns the matcher needs. A run of 10,000 + 10,000 rows beside each
// shows whether the cost grows with the rows.
//
// Target (reported, not asserted): load and match under 1 s at 100k x 100k
// with any share of repeats, and about 10 times the 10k figure.
//
// Usage: recon_match_bench [runs]   (runs also TW_BENCH_RUNS, default 3)
#include "cashier/recon_core.h"
#include "cashier_bench_set.h"
#include "figures.h"
#include "floor_compare.h"
#include "platform/db.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace tw;

namespace {

// An account set holding `rows` journal credits and as many statement
// debits of the same amounts; every row whose number is a multiple of
// 100 / repeatPercent carries the one repeated amount.
QString makeSet(const QTemporaryDir &dir, int rows, int repeatPercent)
{
    const QString path = dir.filePath(QStringLiteral("recon-%1-%2.KVB").arg(rows).arg(repeatPercent));
    db::Connection c = makeCashierBenchSet(path);
    db::Transaction t(c);
    const int every = repeatPercent > 0 ? 100 / repeatPercent : 0;
    for (int i = 0; i < rows; ++i) {
        const QDate d = QDate(2013, 1, 1).addDays(i % 360);
        const double amount = (every > 0 && i % every == 0) ? 100.0 : 1000.0 + i * 0.01;
        c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"日期\", \"贷方金额\") "
                              "VALUES ('银行日记账', '1002', ?, ?)"), {d, amount});
        c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"日期\", \"借方金额\") "
                              "VALUES ('银行对账单', '1002', ?, ?)"), {d.addDays(1), amount});
    }
    t.commit();
    return path;
}

// In a child: match, write the ticks, then the floor's plain load.
std::vector<double> runOnce(const QString &path)
{
    db::Connection c(path);
    c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = NULL"));
    QElapsedTimer t;
    t.start();
    const cashier::ReconSelection s{QStringLiteral("1002"), QDate(2013, 1, 1), QDate(2014, 12, 31), false};
    const auto ids = cashier::autoMatch(c, s, cashier::readReconSettings(c));
    const double match = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    cashier::writeTicks(c, ids, true);
    const double write = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    const auto rs = c.query(QStringLiteral("SELECT \"ID\", \"所属窗体\", \"日期\", \"借方金额\", \"贷方金额\", \"勾对\" "
                                           "FROM \"出纳凭证\" WHERE \"账户代码\" = '1002'"));
    const double floor = double(t.nsecsElapsed()) / 1e9;
    return {match, write, floor, double(ids.size()), double(rs.rows.size())};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = bench::runsFrom(argc, argv);
    QTemporaryDir dir;
    bench::printHeader("automatic reconciliation (load and match; tick writes apart)", runs);
    for (int percent : {0, 1, 10}) {
        const QString small = makeSet(dir, 10000, percent);
        const QString big = makeSet(dir, 100000, percent);
        const bench::ChildFigures s = bench::medianOf(runs, [&] { return runOnce(small); });
        const bench::ChildFigures b = bench::medianOf(runs, [&] { return runOnce(big); });
        std::printf("%d %% of the amounts repeated (%.0f rows ticked of 200,000):\n", percent, b.seconds[3]);
        bench::printRow("  100k x 100k load and match vs plain load", b.seconds[0], b.seconds[2], "s", 0);
        std::printf("  100k x 100k load and match        %8.3f s  target < 1 s  %s\n", b.seconds[0],
                    b.seconds[0] < 1 ? "met" : "NOT met");
        std::printf("  growth 10k -> 100k                %8.1f x  (10k: %.3f s; linear is about 10 x)\n",
                    s.seconds[0] > 0 ? b.seconds[0] / s.seconds[0] : 0.0, s.seconds[0]);
        std::printf("  writing the ticks                 %8.3f s\n", b.seconds[1]);
    }
    return 0;
}
