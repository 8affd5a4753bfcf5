// Backing up a 200 MB account set end to end (consistent snapshot, level-2
// zlib stream into a scratch file beside the target, sync, rename), against
// compress2 at level 2 of the same bytes in memory.
// Target: end-to-end throughput >= 80% of the in-memory compress2 figure,
// with flat memory (peak resident growth far below the set's size).
#include "process_memory.h"
#include "maintenance/account_files.h"
#include "platform/db.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <zlib.h>

namespace {

// 209,715,200 bytes. The LL suffix makes the shift 64-bit.
constexpr qint64 kTargetSize = 200LL << 20;

// An account set of about 200 MB: journal rows as the cashier keeps them.
struct Fixture {
    // Removes the directory with the account set and the backup when the fixture is destroyed.
    QTemporaryDir dir;
    QString set;
    double compress2Seconds = 0;
    qint64 bytes = 0;

    // Builds the set once, then times the in-memory compression that the backup is measured
    // against.
    Fixture()
    {
        set = dir.filePath(QStringLiteral("大账套.KVB"));
        sqlite3 *db = nullptr;
        sqlite3_open(set.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     "CREATE TABLE 出纳凭证 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 日期 DATETIME, 凭证字 TEXT(10),"
                     " 凭证号 INTEGER, 摘要 TEXT(255), 借方 CURRENCY, 贷方 CURRENCY, 结算方式 TEXT(50),"
                     " 票号 TEXT(50), 制单人 TEXT(50), 会计期间 DOUBLE);"
                     "CREATE INDEX 出纳凭证_日期 ON 出纳凭证 (日期);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO 出纳凭证 (日期, 凭证字, 凭证号, 摘要, 借方, 贷方, 结算方式, 票号, 制单人, 会计期间)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        const char *texts[] = {"支付办公用品费用", "收到货款", "提取备用金", "支付差旅费", "缴纳税款", "银行手续费"};
        quint32 x = 12345;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (qint64 i = 0;; ++i) {
            // The size is read only once per 20,000 rows, as asking the file system for each row
            // would be slow. The finished file can therefore exceed the target somewhat.
            if (i % 20000 == 0 && QFileInfo(set).size() >= kTargetSize)
                break;
            // A linear congruential step that wraps at 32 bits. The fixed seed gives the same row
            // sequence on each run; the first value is 3554416254.
            x = x * 1103515245u + 12345u;
            // For that first value x % 12 is 6 and (x >> 8) % 28 is 22, which gives 2013-07-23.
            const QByteArray date = QStringLiteral("2013-%1-%2").arg(x % 12 + 1, 2, 10, QLatin1Char('0'))
                                        .arg((x >> 8) % 28 + 1, 2, 10, QLatin1Char('0')).toUtf8();
            const QByteArray memo = QByteArray(texts[x % 6]) + " 第" + QByteArray::number(qint64(i)) + "笔 客户"
                                    + QByteArray::number((x >> 4) % 997);
            // SQLITE_TRANSIENT makes SQLite copy the text, because the byte array dies at the end
            // of the pass. The literals below outlive the statement and are bound as
            // SQLITE_STATIC.
            sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "记", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, i % 5000);
            sqlite3_bind_text(st, 4, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
            // Amounts run from 0 to 99999.99; the first row gets 43020.31.
            sqlite3_bind_double(st, 5, double((x >> 3) % 10000000) / 100);
            sqlite3_bind_double(st, 6, 0);
            sqlite3_bind_text(st, 7, (x & 1) ? "转账支票" : "现金", -1, SQLITE_STATIC);
            const QByteArray ticket = QByteArray::number(10000000 + (x >> 5) % 89999999);
            sqlite3_bind_text(st, 8, ticket.constData(), int(ticket.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 9, "系统管理员", -1, SQLITE_STATIC);
            // The period follows the month of the date: x % 12 = 6 gives 2013.07 beside a date in
            // July.
            sqlite3_bind_double(st, 10, 2013.01 + double(x % 12) / 100);
            sqlite3_step(st);
            sqlite3_reset(st);
            // Commits in batches of 200,000 rows, avoiding both a commit for each row and one huge
            // transaction.
            if (i % 200000 == 199999) {
                sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        // compress2 at level 2 of the same bytes, in memory (best of two)
        QFile f(set);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        bytes = data.size();
        // compressBound gives the largest size the output can take, so the buffer always suffices.
        // Leaving it uninitialised saves a pointless fill.
        QByteArray out(qsizetype(compressBound(uLong(bytes))), Qt::Uninitialized);
        compress2Seconds = 1e9;
        for (int k = 0; k < 2; ++k) {
            // compress2 reads the buffer capacity from len and overwrites it with the compressed
            // size, so it is set again for each pass.
            uLongf len = uLongf(out.size());
            QElapsedTimer t;
            t.start();
            compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(data.constData()),
                      uLong(bytes), 2);
            compress2Seconds = std::min(compress2Seconds, t.nsecsElapsed() / 1e9);
        }
        std::printf("account set: %.1f MB; compress2 level 2 in memory: %.1f MB/s\n", bytes / 1048576.0,
                    bytes / 1048576.0 / compress2Seconds);
    }
};

Fixture &fixture()
{
    // Built on the first call and shared afterwards, so the costly set is created only once.
    static Fixture f;
    return f;
}

void BM_Backup200MB(benchmark::State &state)
{
    // Fetched before the timing loop, which keeps building the set out of the measurement.
    Fixture &f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("大账套(2013-05-08).KVR"));
    double seconds = 0;
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        // The current resident size is taken first, then the peak is reset, so the later VmHWM
        // reading minus this value is the growth during this backup alone.
        const qint64 rssBefore = bench::statusBytes("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        const QString error = tw::maintenance::backupAccountSet(f.set, target);
        // A separate stopwatch around the call leaves the memory readings out of the throughput.
        seconds += t.nsecsElapsed() / 1e9;
        peakGrowth = std::max(peakGrowth, bench::statusBytes("VmHWM:") - rssBefore);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    // Total megabytes over total seconds: three runs of 200 MB in 6 s would give 100 MB/s.
    const double mbs = f.bytes / 1048576.0 * double(state.iterations()) / seconds;
    const double c2 = f.bytes / 1048576.0 / f.compress2Seconds;
    state.SetBytesProcessed(f.bytes * state.iterations());
    state.counters["backup_MB/s"] = mbs;
    state.counters["compress2_MB/s"] = c2;
    state.counters["ratio"] = mbs / c2;
    // Reported beside the measured ratio for comparison.
    state.counters["target_ratio"] = 0.80;
    state.counters["peak_rss_growth_MB"] = peakGrowth / 1048576.0;
    state.counters["backup_MB"] = QFileInfo(target).size() / 1048576.0;
    std::printf("backup end to end: %.1f MB/s = %.0f%% of compress2 (target >= 80%%); peak memory growth %.1f MB\n",
                mbs, 100 * mbs / c2, peakGrowth / 1048576.0);
}
// Three fixed iterations keep the run short. Wall-clock time is used because waiting for the disk
// is part of a backup and CPU time would miss it.
BENCHMARK(BM_Backup200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
