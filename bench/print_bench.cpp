// Recording report pages on the print surface and writing them to PDF.
#include "report_page.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tw::print;
using bench::reportPage;

namespace {

// Creates the process's single QGuiApplication on the first call; later calls find the instance
// and do nothing. The arguments are static because Qt keeps references to them for as long as the
// application lives.
void ensureApp()
{
    static int argc = 1;
    static char name[] = "print_bench";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The platform is chosen when the application is constructed, so this must come first; a
        // value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

void record(PrintSurface &s, int pages)
{
    s.startDoc();
    // newPage runs only between pages, so 3 pages make 2 calls and no blank page trails.
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            s.newPage();
        reportPage(s, p);
    }
    s.endDoc();
}

void BM_RecordReportPages(benchmark::State &state)
{
    ensureApp();
    const int pages = int(state.range(0));
    for (auto _ : state) {
        // Built inside the loop, so its setup and destruction are timed too.
        PrintSurface s;
        record(s, pages);
        benchmark::DoNotOptimize(s.pageCount());
    }
    // Makes the reported rate pages per second: 5 iterations of 1000 pages count as 5000 items.
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_RecordReportPages)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WriteReportPdf(benchmark::State &state)
{
    ensureApp();
    const int pages = int(state.range(0));
    PrintSurface s;
    // Recorded once, outside the timed loop, so only writePdf is measured; each iteration writes
    // the same finished recording.
    record(s, pages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        if (!s.writePdf(path))
            state.SkipWithError("the PDF could not be written");
    }
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_WriteReportPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RecordAndWriteReportPdf(benchmark::State &state)
{
    ensureApp();
    const int pages = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        // A fresh surface each time keeps recording inside the measurement, while the output path
        // is reused.
        PrintSurface s;
        record(s, pages);
        if (!s.writePdf(path))
            state.SkipWithError("the PDF could not be written");
    }
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_RecordAndWriteReportPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
