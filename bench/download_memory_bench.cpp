// Peak memory while bodies that never end, or end far away, arrive: the
// online library's package (chunked and without a length, refused past
// 64 MB), its search reply (4 MB) and picture (20 MB), and the updater's
// program download (a declared 500 MB, written to its file as it arrives).
// Target: the peak resident growth of each stays well under its limit plus
// a few MB (the bytes are counted and written as they come, never held).
#include "process_memory.h"
#include "templates/online_library.h"
#include "updater/transfer.h"

#include "endless_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <string>

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "download_memory_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

void runUntil(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void report(benchmark::State &state, qint64 before, qint64 limit, qint64 sent)
{
    const double mb = 1024.0 * 1024.0;
    state.counters["peak_growth_MB"] = double(bench::statusBytes("VmHWM:") - before) / mb;
    state.counters["limit_MB"] = double(limit) / mb;
    state.counters["server_sent_MB"] = double(sent) / mb;
}

using tw::test::EndlessServer;
using namespace tw::templates::online;

enum Request { Package, Search, Picture };

void BM_LibraryEndlessBody(benchmark::State &state)
{
    app();
    const auto request = Request(state.range(0));
    const auto framing = EndlessServer::Framing(state.range(1));
    const Limits limits;
    const qint64 limit = request == Package  ? limits.packageBytes
                         : request == Search ? limits.replyBytes
                                             : limits.pictureBytes;
    for (auto _ : state) {
        EndlessServer server(framing, qint64(2) << 30, 120);
        LibraryClient client(server.address());
        bool done = false;
        QObject::connect(&client, &LibraryClient::downloadFailed, [&] { done = true; });
        QObject::connect(&client, &LibraryClient::packageReady, [&] { done = true; });
        QObject::connect(&client, &LibraryClient::searchFailed, [&] { done = true; });
        QObject::connect(&client, &LibraryClient::searchFinished, [&] { done = true; });
        QObject::connect(&client, &LibraryClient::pictureFailed, [&] { done = true; });
        QObject::connect(&client, &LibraryClient::pictureReady, [&] { done = true; });
        bench::resetPeak();
        const qint64 before = bench::statusBytes("VmHWM:");
        const QString at = server.address() + QStringLiteral("/a.jpg");
        if (request == Package)
            client.download(at);
        else if (request == Search)
            client.search(QStringLiteral("x"), true);
        else
            client.fetchPicture(at);
        runUntil(done);
        report(state, before, limit, server.bodyBytesSent());
    }
}
BENCHMARK(BM_LibraryEndlessBody)
    ->ArgsProduct({{Package, Search, Picture},
                   {int(EndlessServer::Framing::Chunked), int(EndlessServer::Framing::NoLength)}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_UpdaterProgramDownload(benchmark::State &state)
{
    app();
    const qint64 size = qint64(500) << 20;
    for (auto _ : state) {
        QTemporaryDir dir;
        EndlessServer server(EndlessServer::Framing::Declared, size, 120);
        tw::updater::Transfer transfer;
        bool done = false;
        QObject::connect(&transfer, &tw::updater::Transfer::finished, [&] { done = true; });
        bench::resetPeak();
        const qint64 before = bench::statusBytes("VmHWM:");
        transfer.start(QUrl(server.address() + QStringLiteral("/Tallworks.exe")), dir.filePath(QStringLiteral("p")),
                       qint64(512) << 20, 120'000);
        runUntil(done);
        report(state, before, qint64(512) << 20, server.bodyBytesSent());
    }
}
BENCHMARK(BM_UpdaterProgramDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
