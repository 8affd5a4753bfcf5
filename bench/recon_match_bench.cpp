// Automatic reconciliation of 10,000 statement lines against 10,000 bank
// journal rows (some amounts repeated): load, match and write the ticks.
// Target: under 3 s (reported, not asserted). The floor is a plain query
// loading the same rows.
#include "cashier/recon_core.h"
#include "cashier_bench_set.h"
#include "platform/db.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tw;

namespace {

constexpr int kRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("bench.KVB"));
        db::Connection c = makeCashierBenchSet(path);
        db::Transaction t(c);
        for (int i = 0; i < kRows; ++i) {
            const QDate d = QDate(2013, 1, 1).addDays(i % 360);
            // Every 10th amount repeats, so those rows stay unticked.
            const double amount = (i % 10 == 0) ? 100.0 : 1000.0 + i * 0.01;
            c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"日期\", \"贷方金额\") "
                                  "VALUES ('银行日记账', '1002', ?, ?)"), {d, amount});
            c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"日期\", \"借方金额\") "
                                  "VALUES ('银行对账单', '1002', ?, ?)"), {d.addDays(1), amount});
        }
        t.commit();
    }
};

void BM_AutoMatch10k(benchmark::State &state)
{
    static Fixture f;
    double project = 0, floor = 0;
    size_t ticked = 0;
    for (auto _ : state) {
        db::Connection c(f.path);
        c.exec(QStringLiteral("UPDATE \"出纳凭证\" SET \"勾对\" = NULL"));
        QElapsedTimer t;
        t.start();
        const cashier::ReconSelection s{QStringLiteral("1002"), QDate(2013, 1, 1), QDate(2014, 12, 31), false};
        const auto ids = cashier::autoMatch(c, s, cashier::readReconSettings(c));
        cashier::writeTicks(c, ids, true);
        project = t.nsecsElapsed() / 1e9;
        ticked = ids.size();
        t.restart();
        const auto rs = c.query(QStringLiteral("SELECT \"ID\", \"所属窗体\", \"日期\", \"借方金额\", \"贷方金额\", \"勾对\" "
                                               "FROM \"出纳凭证\" WHERE \"账户代码\" = '1002'"));
        floor = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(rs.rows.size());
    }
    state.counters["project_s"] = project;
    state.counters["floor_s"] = floor;
    state.counters["ticked"] = double(ticked);
    std::printf("auto match of %d + %d rows: %.3f s (target < 3 s), plain load %.3f s, ratio %.2f; %zu rows ticked\n",
                kRows, kRows, project, floor, floor > 0 ? project / floor : 0.0, ticked);
}
BENCHMARK(BM_AutoMatch10k)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
