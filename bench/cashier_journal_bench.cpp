// A cash journal of 100,000 rows, from the account set to the filled view.
// Target: under 1 s per build (reported, not asserted), with the last
// balance exact to the cent. The floor is the same rows summed in one plain
// SQL query; the figures print with their ratio.
#include "cashier/book_views.h"
#include "cashier_bench_set.h"
#include "platform/db.h"
#include "platform/money.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tw;

namespace {

// Row i gets voucher number i, so the numbers run from 0 to 99,999.
constexpr int kRows = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Money expected;
    // Writes the account set once and adds up the expected closing balance alongside the inserts.
    // `dir` must live as long as `path` is used, because its destructor deletes the file.
    Fixture()
    {
        path = dir.filePath(QStringLiteral("bench.KVB"));
        db::Connection c = makeCashierBenchSet(path);
        c.exec(QStringLiteral("UPDATE \"账套设置\" SET \"启用期间\" = '2013年01月'"));
        c.exec(QStringLiteral("INSERT INTO \"账户管理\" (\"账户类别\", \"账户代码\", \"账户名称\", \"日记账启用期初余额\", "
                              "\"启用日期\", \"启用\") VALUES ('现金', '1001', '现金', 0.1, '2013-01-01', '√')"));
        // Ten cents matches the opening balance of 0.1 stored above; change both together or the
        // exactness check fails.
        expected = Money::fromCents(10);
        db::Transaction t(c);
        for (int i = 0; i < kRows; ++i) {
            // 2013 has 365 days, so dates stay inside the range of year() and wrap: row 364 falls
            // on 31 December, row 365 on 1 January again. Insertion order is therefore not date
            // order.
            const QDate d = QDate(2013, 1, 1).addDays(i % 365);
            // Two rows in three are debits, the rest credits: row 1 debits 0.1, row 3 credits
            // 0.21. Row 97 is a debit row whose amount is 0, so both its columns are NULL.
            const double debit = (i % 3) ? 0.1 * (i % 97) : 0;
            const double credit = (i % 3) ? 0 : 0.07 * (i % 89);
            c.exec(QStringLiteral("INSERT INTO \"出纳凭证\" (\"所属窗体\", \"账户代码\", \"会计期间\", \"日期\", \"凭证字\", "
                                  "\"凭证号\", \"摘要\", \"借方金额\", \"贷方金额\") VALUES ('现金日记账', '1001', ?, ?, '记', ?, "
                                  "'摘要', ?, ?)"),
                   {d.toString(QStringLiteral("yyyy.MM")).toDouble(), d, i, num(debit), num(credit)});
            // Each amount becomes Money before it is added, so binary fractions don't pile up over
            // the rows; a NULL reads back as 0.
            expected += Money::fromDouble(num(debit).toDouble()) - Money::fromDouble(num(credit).toDouble());
        }
        t.commit();
    }
    static QVariant num(double v) { return v == 0 ? QVariant() : QVariant(v); }
};

// Built on the first call, which comes before the timed loop, then shared until the program exits.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

cashier::BookMembers year()
{
    cashier::BookMembers m;
    m.myAcc = QStringLiteral("1001");
    m.beginDate = QStringLiteral("2013-01-01");
    m.endDate = QStringLiteral("2013-12-31");
    return m;
}

void BM_CashJournal100k(benchmark::State &state)
{
    Fixture &f = fixture();
    double project = 0, floor = 0;
    QString last;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Opening the account set counts towards the project's time; the plain query below reuses
        // this connection, so its time has no opening in it.
        db::Connection c(f.path);
        const auto v = cashier::buildJournal(c, QStringLiteral("现金日记账"), year());
        project = t.nsecsElapsed() / 1e9;
        last = v.value(int(v.rows.size()) - 1, QStringLiteral("余额")).toString();
        benchmark::DoNotOptimize(v.rows.size());

        t.restart();
        const auto rs = c.query(QStringLiteral(
            "SELECT \"ID\", \"日期\", \"摘要\", \"借方金额\", \"贷方金额\" FROM \"出纳凭证\" "
            "WHERE \"账户代码\" = '1001' ORDER BY \"日期\", \"ID\""));
        floor = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(rs.rows.size());
    }
    // Compares formatted text, with the sign dropped from the expected side. Like the printed
    // times, `last` comes from the final iteration only.
    const bool exact = last == f.expected.abs().formatted();
    state.counters["project_s"] = project;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = floor > 0 ? project / floor : 0;
    state.counters["exact"] = exact ? 1 : 0;
    std::printf("cash journal of %d rows: %.3f s (target < 1 s), plain query %.3f s, ratio %.2f; "
                "last balance %s, expected %s: %s\n",
                kRows, project, floor, floor > 0 ? project / floor : 0.0, qPrintable(last),
                qPrintable(f.expected.abs().formatted()), exact ? "exact" : "WRONG");
}
BENCHMARK(BM_CashJournal100k)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
