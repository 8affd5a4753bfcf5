// Report pages printed straight to PDF through the print surface, against
// a plain QPainter -> QPdfWriter program painting the same pages
// (report_pdf_floor.h), at 1,000 and 10,000 pages.
//
// Targets (reported, not asserted): time <= 1.3x the floor and peak memory
// of the process within 20% of the floor's (<= 1.2x) at both sizes.
//
// Usage: print_report_bench [runs [pages...]]   (runs also TW_BENCH_RUNS,
// default 3; pages default 1000 10000)
#include "floor_compare.h"
#include "report_page.h"
#include "report_pdf_floor.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs in a measured child: a fresh application, then the timed job.
std::vector<double> printJob(const QString &path, int pages, bool project)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "print_report_bench";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    bool ok;
    if (project) {
        tw::print::PrintSurface s;
        s.startPdfDoc(path);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                s.newPage();
            bench::reportPage(s, p);
        }
        ok = s.endDoc();
    } else {
        ok = floor_report::writeReport(path, pages);
    }
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (!ok) {
        std::fprintf(stderr, "the PDF could not be written\n");
        std::exit(4);
    }
    return {seconds, double(QFileInfo(path).size()) / (1024.0 * 1024.0)};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = bench::runsFrom(argc, argv);
    QTemporaryDir dir;
    bench::printHeader("report pages printed straight to PDF", runs);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {1000, 10000};
    for (int pages : sizes) {
        const QString path = dir.filePath(QStringLiteral("report-%1.pdf").arg(pages));
        const bench::ChildFigures project = bench::medianOf(runs, [&] { return printJob(path, pages, true); });
        const bench::ChildFigures floor = bench::medianOf(runs, [&] { return printJob(path, pages, false); });
        const std::string what = std::to_string(pages) + " pages: ";
        bench::printRow(what + "time", project.seconds[0], floor.seconds[0], "s", 1.3);
        bench::printRow(what + "peak memory of the process", project.peakMiB, floor.peakMiB, "MiB", 1.2);
        bench::printRow(what + "PDF size", project.seconds[1], floor.seconds[1], "MiB", 0);
    }
    return 0;
}
