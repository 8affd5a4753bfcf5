// The record set against the plain sqlite3 C API (recordset_floor.h) on a
// register of 100,000 bills by 21 columns: loading every row, sorting by a
// date, a number and a text column, and ten finds without letter case.
//
// Then the same at 1,000,000 rows.
//
// Targets (reported, not asserted): at 100,000 rows load <= 1.2x the floor,
// the date and number sorts <= 3x the floor or under 0.1 s, the text sort
// <= 1.5x, finds <= 3x; at 1,000,000 rows finds <= 1.5x the floor and about
// ten times their time at 100,000 (linear).
//
// Usage: recordset_bench [runs]   (also TW_BENCH_RUNS; default 3)
#include "floor_compare.h"
#include "recordset_floor.h"

#include "platform/dates.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using tw::db::ColumnDef;
using tw::db::ColumnType;

namespace {

// Rows of the register being worked on (100,000, then 1,000,000).
int kRows = 100000;
const QString kTable = QStringLiteral("登记");
const QString kSql = QStringLiteral("SELECT * FROM 登记");
// Columns the sorts and finds use, by position in the table.
constexpr int kDateCol = 1, kPayeeCol = 3, kAmountCol = 5, kNumberCol = 2;

void makeRegister(const QString &path)
{
    tw::db::Connection c(path, tw::db::Connection::Mode::Create);
    auto text = [](const char *name, int size) { return ColumnDef{QString::fromUtf8(name), ColumnType::Text, size}; };
    auto typed = [](const char *name, ColumnType t) { return ColumnDef{QString::fromUtf8(name), t}; };
    c.createTable(kTable, {
        ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true},
        typed("日期", ColumnType::DateTime), text("票号", 20), text("收款人", 100), text("付款人", 100),
        typed("金额", ColumnType::Currency), text("大写", 100), text("用途", 100), text("账号", 50),
        text("开户行", 100), text("模板", 50), text("操作员", 50), typed("打印时间", ColumnType::DateTime),
        typed("打印次数", ColumnType::Integer), typed("作废", ColumnType::YesNo), typed("备注", ColumnType::Memo),
        text("经办人", 50), text("复核", 50), typed("附件", ColumnType::Integer), typed("税率", ColumnType::Double),
        text("凭证号", 20),
    });
    std::mt19937 rng(20130508);
    std::vector<int> payee(kRows);
    for (int i = 0; i < kRows; ++i)
        payee[std::size_t(i)] = i;
    std::shuffle(payee.begin(), payee.end(), rng);
    const QDate first(2010, 1, 1);
    tw::db::Transaction tx(c);
    sqlite3_stmt *st = nullptr;
    const QByteArray insert =
        QStringLiteral("INSERT INTO 登记 VALUES (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").toUtf8();
    sqlite3_prepare_v2(c.handle(), insert.constData(), -1, &st, nullptr);
    auto bindText = [&](int i, const QString &t) {
        const QByteArray u = t.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    for (int r = 0; r < kRows; ++r) {
        const QDate day = first.addDays(qint64(rng() % 6000));
        const double amount = double(rng() % 100000000) / 100.0;
        bindText(1, tw::dates::toStorage(day));
        bindText(2, QStringLiteral("No.%1").arg(r, 6, 10, QLatin1Char('0')));
        bindText(3, QStringLiteral("收款单位%1有限公司").arg(payee[std::size_t(r)], 6, 10, QLatin1Char('0')));
        bindText(4, QStringLiteral("付款单位%1").arg(rng() % 50));
        sqlite3_bind_double(st, 5, amount);
        bindText(6, QStringLiteral("人民币壹万贰仟叁佰肆拾伍元陆角柒分"));
        bindText(7, QStringLiteral("货款%1").arg(rng() % 1000));
        bindText(8, QStringLiteral("6222 0000 %1").arg(rng() % 10000, 4, 10, QLatin1Char('0')));
        bindText(9, QStringLiteral("中国工商银行第%1支行").arg(rng() % 300));
        bindText(10, QStringLiteral("转账支票"));
        bindText(11, QStringLiteral("系统管理员"));
        bindText(12, tw::dates::toStorage(QDateTime(day, QTime(int(rng() % 24), int(rng() % 60), int(rng() % 60)))));
        sqlite3_bind_int64(st, 13, rng() % 3);
        sqlite3_bind_int64(st, 14, rng() % 20 == 0 ? 1 : 0);
        if (rng() % 4 == 0)
            bindText(15, QStringLiteral("备注%1").arg(r));
        else
            sqlite3_bind_null(st, 15);
        bindText(16, QStringLiteral("经办人%1").arg(rng() % 20));
        bindText(17, QStringLiteral("复核人%1").arg(rng() % 5));
        sqlite3_bind_int64(st, 18, rng() % 5);
        sqlite3_bind_double(st, 19, 13.0);
        bindText(20, QStringLiteral("记-%1").arg(r));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    tx.commit();
}

// Texts to find: payees and bill numbers (in lower case) spread over the
// register, and two that are not there.
// Texts to find: payees and bill numbers (in lower case) spread over the
// register in the same proportions whatever its size, and two that are not
// there.
std::vector<std::pair<int, QString>> findTargets()
{
    const int scale = kRows / 100000;
    std::vector<std::pair<int, QString>> out;
    for (int k : {7, 31337, 50000, 77777, 99990})
        out.emplace_back(kPayeeCol, QStringLiteral("收款单位%1有限公司").arg(k * scale, 6, 10, QLatin1Char('0')));
    for (int k : {12, 45678, 99999})
        out.emplace_back(kNumberCol, QStringLiteral("no.%1").arg(k * scale, 6, 10, QLatin1Char('0')));
    out.emplace_back(kPayeeCol, QStringLiteral("收款单位没有"));
    out.emplace_back(kNumberCol, QStringLiteral("no.x"));
    return out;
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

std::vector<double> projectLoad(const QString &path)
{
    tw::db::Connection c(path, tw::db::Connection::Mode::ReadOnly);
    QElapsedTimer t;
    t.start();
    tw::db::RecordSet rs;
    rs.open(c, kSql, {}, kTable);
    const double s = seconds(t);
    return {s, double(rs.rowCount())};
}

std::vector<double> floorLoad(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    const std::vector<floor_rows::Row> rows = floor_rows::load(db, kSql.toUtf8().constData());
    const double s = seconds(t);
    sqlite3_close(db);
    return {s, double(rows.size())};
}

// Sorts by date, number and text, then the finds; the found rows are
// returned after the times so that both sides can be checked to agree.
std::vector<double> projectWork(const QString &path)
{
    tw::db::Connection c(path, tw::db::Connection::Mode::ReadOnly);
    tw::db::RecordSet rs;
    rs.open(c, kSql, {}, kTable);
    std::vector<double> out;
    QElapsedTimer t;
    for (int col : {kDateCol, kAmountCol, kPayeeCol}) {
        t.start();
        rs.sort(rs.columnName(col));
        out.push_back(seconds(t));
    }
    std::vector<double> found;
    t.start();
    for (const auto &[col, text] : findTargets())
        found.push_back(rs.find(rs.columnName(col), text));
    out.push_back(seconds(t));
    out.insert(out.end(), found.begin(), found.end());
    return out;
}

std::vector<double> floorWork(const QString &path)
{
    std::setlocale(LC_ALL, "");
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<floor_rows::Row> rows = floor_rows::load(db, kSql.toUtf8().constData());
    sqlite3_close(db);
    std::vector<double> out;
    QElapsedTimer t;
    const std::pair<int, floor_rows::Kind> sorts[] = {{kDateCol, floor_rows::Kind::Date},
                                                      {kAmountCol, floor_rows::Kind::Number},
                                                      {kPayeeCol, floor_rows::Kind::Text}};
    for (const auto &[col, kind] : sorts) {
        t.start();
        floor_rows::sort(rows, std::size_t(col), kind);
        out.push_back(seconds(t));
    }
    std::vector<double> found;
    t.start();
    for (const auto &[col, text] : findTargets())
        found.push_back(floor_rows::find(rows, std::size_t(col), text.toStdString()));
    out.push_back(seconds(t));
    out.insert(out.end(), found.begin(), found.end());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = bench::runsFrom(argc, argv);
    std::vector<double> findSeconds, floorFindSeconds;
    for (const int rows : {100000, 1000000}) {
        kRows = rows;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.db"));
        bench::inChild([&] {
            makeRegister(path);
            return std::vector<double>{0};
        });

        const bool big = rows > 100000;
        bench::printHeader(big ? "record set: 1,000,000 register rows x 21 columns"
                               : "record set: 100,000 register rows x 21 columns",
                           runs);
        const bench::ChildFigures pLoad = bench::medianOf(runs, [&] { return projectLoad(path); });
        const bench::ChildFigures fLoad = bench::medianOf(runs, [&] { return floorLoad(path); });
        bench::printRow("load", pLoad.seconds[0], fLoad.seconds[0], "s", big ? 0 : 1.2);
        bench::printRow("load: peak memory of the process", pLoad.peakMiB, fLoad.peakMiB, "MiB", 0);

        const bench::ChildFigures pWork = bench::medianOf(runs, [&] { return projectWork(path); });
        const bench::ChildFigures fWork = bench::medianOf(runs, [&] { return floorWork(path); });
        const char *sorts[] = {"sort by a date column", "sort by a number column", "sort by a text column"};
        for (int i = 0; i < 3; ++i)
            bench::printRow(sorts[i], pWork.seconds[std::size_t(i)], fWork.seconds[std::size_t(i)], "s",
                            big ? 0 : i == 2 ? 1.5 : 3.0, big || i == 2 ? 0 : 0.1);
        bench::printRow("10 finds without letter case", pWork.seconds[3], fWork.seconds[3], "s", big ? 1.5 : 3.0);
        findSeconds.push_back(pWork.seconds[3]);
        floorFindSeconds.push_back(fWork.seconds[3]);
        // The finds must land on the same rows on both sides (the text sort
        // orders these payees alike in either collation).
        for (std::size_t i = 4; i < pWork.seconds.size(); ++i) {
            if (pWork.seconds[i] != fWork.seconds[i]) {
                std::fprintf(stderr, "find %zu: the record set found row %g, the floor row %g\n", i - 4,
                             pWork.seconds[i], fWork.seconds[i]);
                return 1;
            }
        }
    }
    std::printf("10 finds from 100,000 to 1,000,000 rows: %.1fx (floor %.1fx; linear: about 10x)\n",
                findSeconds[1] / findSeconds[0], floorFindSeconds[1] / floorFindSeconds[0]);
    return 0;
}
