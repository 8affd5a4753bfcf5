// The shared grid layer on a data table of 100,000 rows by 10 columns:
// loading the record set into RecordSetModel, GridProxy and GridView up to
// the first offscreen paint; a two-key sort in the proxy; a row filter in
// the proxy.
//
// Targets (reported, not asserted): load to first paint < 1 s; the sort
// and the filter < 0.3 s each. Each figure is the median of the runs.
//
// Usage: grid_model_bench [runs]   (also TW_BENCH_RUNS; default 3)
#include "figures.h"
#include "platform/db.h"
#include "platform/grid/grid_view.h"
#include "platform/recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using tw::db::ColumnDef;
using tw::db::ColumnType;

namespace {

constexpr int kRows = 100000;
constexpr int kUserColumns = 9; // and ID

void makeTable(const QString &path)
{
    tw::db::Connection c(path, tw::db::Connection::Mode::Create);
    std::vector<ColumnDef> defs{ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true}};
    for (int i = 0; i < kUserColumns; ++i)
        defs.push_back(ColumnDef{QStringLiteral("列%1").arg(i), ColumnType::Text, 255});
    c.createTable(QStringLiteral("资料表_客户"), defs);
    std::mt19937 rng(20130508);
    std::uniform_int_distribution<int> pick(0, 499);
    tw::db::Transaction tx(c);
    for (int r = 0; r < kRows; ++r) {
        QVariantList values;
        for (int i = 0; i < kUserColumns; ++i)
            values << QStringLiteral("客户%1-%2").arg(pick(rng)).arg(i);
        c.exec(QStringLiteral("INSERT INTO 资料表_客户 (列0,列1,列2,列3,列4,列5,列6,列7,列8) VALUES (?,?,?,?,?,?,?,?,?)"),
               values);
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = argc > 1 ? std::atoi(argv[1]) : qEnvironmentVariableIntValue("TW_BENCH_RUNS");
    if (runs <= 0)
        runs = 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.db"));
    makeTable(path);

    std::vector<double> load, sort, filter;
    for (int run = 0; run < runs; ++run) {
        tw::db::Connection c(path);
        tw::db::RecordSet rs;
        tw::grid::RecordSetModel model;
        tw::grid::GridProxy proxy;
        tw::grid::GridView view;
        view.resize(1024, 700);
        QElapsedTimer t;
        t.start();
        rs.open(c, QStringLiteral("SELECT * FROM 资料表_客户 ORDER BY ID ASC"), {}, QStringLiteral("资料表_客户"));
        model.setRecordSet(&rs);
        proxy.setSourceModel(&model);
        view.setProxy(&proxy);
        view.setRowHeightTwips(300);
        view.show();
        const QPixmap first = view.grab(); // the first paint
        load.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        proxy.setSortKeys({{3, true}, {5, false}});
        proxy.apply();
        view.grab();
        sort.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        proxy.setRowFilter([&rs](int r) { return rs.value(r, 2).toString().startsWith(QStringLiteral("客户1")); });
        proxy.apply();
        view.grab();
        filter.push_back(t.nsecsElapsed() / 1e9);
        std::printf("run %d: load %.3f s, sort %.3f s, filter %.3f s (%d rows shown)\n", run + 1, load.back(),
                    sort.back(), filter.back(), proxy.rowCount());
        model.setRecordSet(nullptr);
    }
    struct Figure {
        const char *what;
        double seconds;
        double target;
    };
    std::printf("\n%d rows x %d columns, median of %d runs\n", kRows, kUserColumns + 1, runs);
    for (const Figure &f : {Figure{"load to first paint", bench::median(load), 1.0}, Figure{"two-key sort", bench::median(sort), 0.3},
                            Figure{"filter", bench::median(filter), 0.3}})
        std::printf("%-22s %7.3f s  target < %.1f s  (%.0f%% of target) %s\n", f.what, f.seconds, f.target,
                    100 * f.seconds / f.target, f.seconds < f.target ? "met" : "MISSED");
    return 0;
}
