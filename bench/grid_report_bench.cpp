// The paged grid report of 8 columns on A4 portrait at 10,000, 50,000,
// 100,000 and 200,000 rows, driven the way the progress dialog drives it
// (one step per row page), each in a process of its own:
//
// - printing: the report on a print job of a printer (the PDF printers of
//   the tests), every page handed over as it is done;
// - preview: the report recorded for the preview (pages kept packed), then
//   every tenth page unpacked as the preview shows it;
// - the floor: the same pages drawn straight into a PDF file
//   (PrintSurface::startPdfDoc), the project's page-at-a-time output.
//
// Reported per size: time, peak resident memory of the process, and the
// memory still resident after the job and its objects are gone, beyond
// what the process held before it began. Targets (reported, not asserted):
// printing at most 60 MiB at 200,000 rows and nothing held after it; the
// preview within 150 MiB at 200,000 rows.
//
// Usage: grid_report_bench [runs [rows...]]   (runs also TW_BENCH_RUNS, default 3)
#include "floor_compare.h"
#include "platform/grid/grid_report.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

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
        case 0: return QStringLiteral("2013-03-%1").arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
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

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

enum class Mode { Print, Preview, Floor };

// In a child: {seconds, pages, MiB held after, packed MiB, ms per page shown}.
std::vector<double> runReport(Mode mode, int rows, const QString &dir)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "grid_report_bench";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    tw::print::PdfPrinters printers(dir);
    tw::print::ScopedPrinters scope(&printers);
    { // fonts and layout machinery loaded before the baseline is taken
        tw::print::PrintSurface warm;
        BenchRows one(1);
        tw::grid::GridReport r(one, warm);
        while (!r.finished())
            r.step();
    }
    const double before = residentMiB();
    QElapsedTimer total;
    total.start();
    double pages = 0, packed = 0, shownMs = 0;
    {
        tw::print::PrintSurface surface;
        BenchRows source(rows);
        tw::grid::GridReport report(source, surface);
        if (mode == Mode::Print && !surface.startPrintDoc(false))
            std::exit(4);
        if (mode == Mode::Floor)
            surface.startPdfDoc(dir + QStringLiteral("/floor.pdf"));
        while (!report.finished())
            report.step();
        if (!surface.lastError().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(surface.lastError()));
            std::exit(4);
        }
        pages = surface.pageCount();
        packed = double(surface.packedBytes()) / (1024.0 * 1024.0);
        if (mode == Mode::Preview) {
            QElapsedTimer shown;
            shown.start();
            int n = 0;
            std::size_t ops = 0;
            for (int i = 0; i < surface.keptPageCount(); i += 10, ++n)
                ops += surface.page(i).ops.size();
            if (ops == 0)
                std::exit(5);
            shownMs = n ? double(shown.nsecsElapsed()) / 1e6 / n : 0;
        }
    }
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    tw::print::releaseFreeMemory();
    const double held = std::max(0.0, residentMiB() - before);
    return {seconds, pages, held, packed, shownMs};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = bench::runsFrom(argc, argv);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10000, 50000, 100000, 200000};
    QTemporaryDir dir;
    bench::printHeader("paged grid report, 8 columns, A4 portrait: printing and preview", runs);
    for (int rows : sizes) {
        auto measure = [&](Mode mode) {
            return bench::medianOf(runs, [&] { return runReport(mode, rows, dir.path()); });
        };
        const bench::ChildFigures print = measure(Mode::Print);
        const bench::ChildFigures preview = measure(Mode::Preview);
        const bench::ChildFigures floor = measure(Mode::Floor);
        const std::string at = std::to_string(rows) + " rows: ";
        bench::printRow(at + "print time", print.seconds[0], floor.seconds[0], "s", 0);
        bench::printRow(at + "print peak", print.peakMiB, floor.peakMiB, "MiB", 0);
        std::printf("%-34s %10.1f MiB  target <= 60 MiB at 200,000 rows\n", (at + "print peak").c_str(),
                    print.peakMiB);
        std::printf("%-34s %10.1f MiB  (pages %.0f; target: nothing; the floor holds %.1f MiB)\n",
                    (at + "held after printing").c_str(), print.seconds[2], print.seconds[1], floor.seconds[2]);
        bench::printRow(at + "preview time", preview.seconds[0], floor.seconds[0], "s", 0);
        std::printf("%-34s %10.1f MiB  target <= 150 MiB at 200,000 rows (packed pages %.1f MiB)\n",
                    (at + "preview peak").c_str(), preview.peakMiB, preview.seconds[3]);
        std::printf("%-34s %10.2f ms\n", (at + "preview, one page shown").c_str(), preview.seconds[4]);
    }
    return 0;
}
