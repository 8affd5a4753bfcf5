// The paged grid report over 100,000 rows by 8 columns on A4 portrait, the
// way the progress dialog drives it (one step per row page) onto the
// recording surface that the preview shows: total time, time per row page
// (median and slowest) and the peak resident memory of the process, in a
// process of its own per run (floor_compare.h). No floor: the figures are
// reported for information.
//
// Usage: grid_report_bench [runs [rows]]   (runs also TW_BENCH_RUNS, default 3)
#include "floor_compare.h"
#include "platform/grid/grid_report.h"
#include "platform/print/surface.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

namespace {

class BenchRows : public tw::grid::ReportSource {
public:
    explicit BenchRows(int rows) : rows_(rows) {}
    QString caption() const override { return QStringLiteral("资料表"); }
    int rowCount() const override { return rows_; }
    std::vector<tw::grid::GridColumn> columns() const override
    {
        using tw::grid::ColumnAlign;
        return {{"日期", 1300, ColumnAlign::Left},  {"凭证号", 900, ColumnAlign::Left},
                {"摘要", 2600, ColumnAlign::Left},  {"借方", 1200, ColumnAlign::Right},
                {"贷方", 1200, ColumnAlign::Right}, {"余额", 1300, ColumnAlign::Right},
                {"经办人", 900, ColumnAlign::Center}, {"备注", 1300, ColumnAlign::Left}};
    }
    QString cellText(int row, int column) const override
    {
        switch (column) {
        case 0: return QStringLiteral("2013-3-%1").arg(row % 28 + 1);
        case 1: return QString::number(row + 1);
        case 2: return QStringLiteral("支付办公用品费用 第%1笔").arg(row + 1);
        case 3: return QStringLiteral("1,234.56");
        case 4: return QStringLiteral("0.00");
        case 5: return QStringLiteral("98,765.43");
        case 6: return QStringLiteral("张三");
        default: return QStringLiteral("备注%1").arg(row % 100);
        }
    }
    QString company() const override { return QStringLiteral("测试公司"); }
    QString operatorName() const override { return QStringLiteral("系统管理员"); }

private:
    int rows_;
};

std::vector<double> runReport(int rows)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "grid_report_bench";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    tw::print::PrintSurface surface;
    BenchRows source(rows);
    tw::grid::GridReport report(source, surface);
    std::vector<double> perPage;
    QElapsedTimer total;
    total.start();
    while (!report.finished()) {
        QElapsedTimer t;
        t.start();
        const bool page = report.tick() >= 1 && report.tick() <= report.pageCount();
        report.step();
        if (page)
            perPage.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    std::sort(perPage.begin(), perPage.end());
    const double median = perPage.empty() ? 0 : perPage[perPage.size() / 2];
    const double slowest = perPage.empty() ? 0 : perPage.back();
    return {seconds, median, slowest, double(surface.pageCount())};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = bench::runsFrom(argc, argv);
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    const bench::ChildFigures f = bench::medianOf(runs, [&] { return runReport(rows); });
    std::printf("paged grid report, %d rows x 8 columns, A4 portrait (medians of %d runs, each in a process of "
                "its own)\n",
                rows, runs);
    std::printf("  pages                     %10.0f\n", f.seconds[3]);
    std::printf("  total time                %10.3f s\n", f.seconds[0]);
    std::printf("  per row page, median      %10.3f ms\n", f.seconds[1]);
    std::printf("  per row page, slowest     %10.3f ms\n", f.seconds[2]);
    std::printf("  peak memory of the process %9.1f MiB\n", f.peakMiB);
    return 0;
}
