// Importing a workbook into a data table, a bill register and the cashier's
// statement entries, against the floor: reading the same workbook and one
// transaction of prepared inserts of its rows (sqlite3 C API).
//
// Each import is what 导入 does up to 保存: the workbook read and its title
// row taken, the columns matched by name, every row appended to the
// window's record set through the wizard's rules (ImportCore::run with the
// window's target: the register's number check, the entry rows' defaults),
// then the batch saved as the window's 保存 saves it. The data table is
// also imported through the wizard itself (offscreen: progress bar, report
// list), from typing the path to 完成 with its report laid out, at 10,000
// rows (the wizard takes one sheet a run).
//
// A sheet holds at most 65,536 rows, so 100,000 rows are two sheets of
// 50,000 imported one after the other (追加) before one save; the floor
// inserts the same 100,000 rows.
//
// Every figure is given as wall time and as processor time (user + system
// of the process), the latter the steadier on a loaded machine.
// Targets (reported, not asserted): every import at most 2x its floor;
// 100,000 rows about ten times 10,000 (linear).
//
// Usage: import_bench [runs]   (also TW_BENCH_RUNS; default 3)
//        TW_BENCH_ONLY=data|wizard|register|statement|floor import_bench
//        runs one import of each size in the calling process (for a profiler;
//        with TW_BENCH_10K=1 only at 10,000 rows).
#include "floor_compare.h"
#include "supplied_set.h"

#include "cashier/cashier_tools.h"
#include "cashier/entry_core.h"
#include "datatables/import_core.h"
#include "datatables/import_wizard.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/xls/workbook.h"
#include "registers/cell_types.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <time.h>
#include <QListWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <optional>

using namespace tw;
using db::ColumnDef;
using db::ColumnType;

namespace {

const QString kTable = QStringLiteral("往来单位");
const QString kRegister = QStringLiteral("登记_基准");
constexpr int kSheetRows = 50000;

// Wall and processor seconds since start(): on a loaded machine the
// processor time is the steadier of the two.
class Clock {
public:
    void start()
    {
        wall_.start();
        cpu0_ = cpuNow();
    }
    double wall() const { return double(wall_.nsecsElapsed()) / 1e9; }
    double cpu() const { return cpuNow() - cpu0_; }

private:
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    QElapsedTimer wall_;
    double cpu0_ = 0;
};

QString excelDay(int i) { return QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1).addDays(i % 365))); }

// The data table's and the register's rows: texts, an amount, a date, a
// count.
xls::SheetData tableSheet(const QString &name, int first, int rows)
{
    xls::SheetData s;
    s.name = name;
    s.numberFormats = {QString(), QString(), QStringLiteral("#,##0.00"), QStringLiteral("yyyy-mm-dd"),
                       QStringLiteral("General")};
    s.rows.push_back({QStringLiteral("单位名称"), QStringLiteral("编号"), QStringLiteral("金额"), QStringLiteral("日期"),
                      QStringLiteral("数量"), QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("备注")});
    for (int r = first; r < first + rows; ++r)
        s.rows.push_back({QStringLiteral("往来单位%1有限公司").arg(r, 6, 10, QLatin1Char('0')),
                          QStringLiteral("No.%1").arg(r, 6, 10, QLatin1Char('0')),
                          QString::number(double(r % 100000) + 0.25, 'f', 2), excelDay(r), QString::number(r % 97),
                          QStringLiteral("某省某市某路%1号").arg(r % 500), QStringLiteral("0571-8%1").arg(r, 7, 10, QLatin1Char('0')),
                          r % 3 ? QString() : QStringLiteral("备注%1").arg(r)});
    return s;
}

// A bank statement as a bank hands it out.
xls::SheetData statementSheet(const QString &name, int first, int rows)
{
    xls::SheetData s;
    s.name = name;
    s.numberFormats = {QStringLiteral("yyyy-mm-dd")};
    s.rows.push_back({QStringLiteral("日期"), QStringLiteral("摘要"), QStringLiteral("结算方式"), QStringLiteral("结算号"),
                      QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("备注")});
    for (int r = first; r < first + rows; ++r) {
        const QString amount = QString::number(double(r % 9000) + 0.5, 'f', 2);
        s.rows.push_back({excelDay(r), QStringLiteral("收货款%1").arg(r), QStringLiteral("电汇"),
                          QStringLiteral("A%1").arg(r), r % 2 ? amount : QString(), r % 2 ? QString() : amount,
                          r % 5 ? QString() : QStringLiteral("甲")});
    }
    return s;
}

std::vector<xls::SheetData> sheetsOf(xls::SheetData (*make)(const QString &, int, int), int rows)
{
    std::vector<xls::SheetData> out;
    for (int first = 1, k = 1; first <= rows; first += kSheetRows, ++k)
        out.push_back(make(QStringLiteral("Sheet%1").arg(k), first, std::min(kSheetRows, rows - first + 1)));
    return out;
}

void writeBook(const QString &path, const std::vector<xls::SheetData> &sheets)
{
    QString error;
    if (!xls::writeWorkbook(path, sheets, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
}

// The register's columns: texts, an amount, a date, a count. A data
// table's columns are all texts of 255 characters, under the same names.
std::vector<ColumnDef> tableColumns(bool register_)
{
    auto text = [](const char *name, int size) { return ColumnDef{QString::fromUtf8(name), ColumnType::Text, size}; };
    auto typed = [&](const char *name, ColumnType t) {
        return register_ ? ColumnDef{QString::fromUtf8(name), t} : text(name, 255);
    };
    return {ColumnDef{QStringLiteral("ID"), ColumnType::Integer, 0, true},
            text("单位名称", 255), text("编号", 255), typed("金额", ColumnType::Currency), typed("日期", ColumnType::DateTime),
            typed("数量", ColumnType::Integer), text("地址", 255), text("电话", 255), text("备注", 255)};
}

void makeTables(const QString &path)
{
    bench::copySuppliedAccountSet(path);
    db::Connection c(path);
    c.createTable(kTable, tableColumns(false));
    c.createTable(kRegister, tableColumns(true));
}

// ---- the project ----------------------------------------------------------------------

// Every sheet of the workbook through the wizard's rules into the target
// (title row taken, names matched, every row appended).
void importSheets(datatables::ImportCore &core, datatables::ImportTarget &target, const QString &book,
                  const QStringList &targets)
{
    if (core.openWorkbook(book) != datatables::ImportCore::Open::Loaded) {
        std::fprintf(stderr, "the workbook does not open\n");
        std::exit(1);
    }
    const int sheets = core.sheetCount();
    for (int s = 0; s < sheets; ++s) {
        core.applyTitleRow(true, s);
        core.mapping.clear();
        for (const QString &t : targets)
            core.mapping.push_back({t, {}});
        core.matchColumnNames();
        QStringList lines;
        core.run(target, {1, core.lastDataRow()}, false, lines, [](int, int) {});
        if (lines.size() != core.lastDataRow() || !lines.last().endsWith(QStringLiteral("成功！"))) {
            std::fprintf(stderr, "the import refused rows: %s\n", qPrintable(lines.value(0)));
            std::exit(1);
        }
    }
}

QStringList tableTargets()
{
    QStringList out;
    for (const ColumnDef &d : tableColumns(false))
        if (d.name != QStringLiteral("ID"))
            out << d.name;
    return out;
}

// The program runs with its application object: so does every import here.
struct App {
    int argc = 1;
    char name[13] = "import_bench";
    char *argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

std::vector<double> projectTable(const QString &set, const QString &book, const QString &kind)
{
    App app;
    db::Connection c(set);
    const QString table = kind == datatables::kActRegister ? kRegister : kTable;
    // The window's record set is open before 导入, as the wizard's below.
    db::RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM ") + db::quoteIdent(table) + QStringLiteral(" ORDER BY ID ASC"), {},
            table);
    Clock t;
    t.start();
    datatables::RecordSetTarget target(rs, [] { return std::vector<int>(); });
    if (kind == datatables::kActRegister) {
        // The register's amount cell: two decimals within the books' range.
        registers::CellSpec amount;
        amount.kind = registers::CellKind::Number;
        amount.minimum = -1e12;
        amount.maximum = 1e12;
        amount.decimals = 2;
        const int amountColumn = rs.columnIndex(QStringLiteral("金额"));
        target.setCheck([&rs, amount, amountColumn](const QString &field, const QString &text) {
            return rs.columnIndex(field) == amountColumn ? registers::numberCellRefusal(amount, text) : QString();
        });
    }
    datatables::ImportCore core;
    core.actForm = kind;
    importSheets(core, target, book, tableTargets());
    const double imported = t.wall(), importedCpu = t.cpu();
    const int written = rs.updateBatch();
    return {t.wall(), t.cpu(), imported, importedCpu, double(written)};
}

std::vector<double> projectEntries(const QString &set, const QString &book)
{
    App app;
    db::Connection c(set);
    db::RecordSet rs;
    cashier::openEntryRecords(c, rs, QString());
    Clock t;
    t.start();
    cashier::NewRowContext ctx{QStringLiteral("银行对账单录入"), QStringLiteral("1002"), QStringLiteral("2026年12月"),
                               QStringLiteral("系统管理员"), QDate(2026, 1, 1)};
    cashier::EntryImportTarget target(rs, ctx);
    QStringList targets;
    for (int col = 1; col < rs.columnCount(); ++col)
        targets << rs.columnName(col);
    datatables::ImportCore core;
    core.actForm = datatables::kActEntry;
    importSheets(core, target, book, targets);
    const double imported = t.wall(), importedCpu = t.cpu();
    const cashier::SaveResult saved = cashier::saveEntries(rs, {}, ctx.accountStart);
    if (!saved.saved) {
        std::fprintf(stderr, "the entries were not saved: %s\n", qPrintable(saved.message));
        std::exit(1);
    }
    return {t.wall(), t.cpu(), imported, importedCpu, double(rs.rowCount())};
}

// The data table through the wizard window, as a user goes through it:
// the path typed, the title row ticked, 下一步, 匹配列名, 下一步, 开始导入, then
// the events handled until the report is laid out; 完成; 保存.
std::vector<double> projectWizard(const QString &set, const QString &book)
{
    App app;
    db::Connection c(set);
    db::RecordSet rs;
    rs.open(c, QStringLiteral("SELECT * FROM ") + db::quoteIdent(kTable) + QStringLiteral(" ORDER BY ID ASC"), {}, kTable);
    datatables::RecordSetTarget target(rs, [] { return std::vector<int>(); });
    double toFinish = 0, toFinishCpu = 0;
    Clock t;
    {
        // The window is open before the clock starts: the floor has none.
        datatables::FrmImport wizard(datatables::kActDataTable, &target);
        wizard.setTargetColumns(tableTargets());
        wizard.show();
        QApplication::processEvents();
        t.start();
        wizard.setFilePath(book);
        wizard.setTitleRow(true);
        wizard.next();
        wizard.matchColumns();
        wizard.next();
        wizard.next(); // 开始导入
        QApplication::processEvents();
        if (auto *report = wizard.findChild<QListWidget *>())
            report->doItemsLayout();
        QApplication::processEvents();
        toFinish = t.wall();
        toFinishCpu = t.cpu();
        if (wizard.nextCaption() != QStringLiteral("完成") || wizard.ResultDlg != -1) {
            std::fprintf(stderr, "the wizard did not finish\n");
            std::exit(1);
        }
        wizard.next(); // 完成
    }
    const int written = rs.updateBatch();
    return {t.wall(), t.cpu(), toFinish, toFinishCpu, double(written)};
}

// ---- the floor ------------------------------------------------------------------------

// The workbook read and its rows inserted with one prepared statement in
// one transaction; numbers bound as numbers, the rest as texts. `fixed`
// columns take the same value in every row (an entry's kind, account and
// maker), and `serial` names a column numbered 1, 2, 3 …
std::vector<double> floorInsert(const QString &set, const QString &book, const QString &table,
                                const std::vector<bool> &numbers, const QStringList &fixed = {},
                                const QString &serial = {})
{
    Clock t;
    t.start();
    const std::optional<xls::Workbook> wb = xls::readWorkbook(book);
    if (!wb)
        std::exit(1);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(set.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const xls::Sheet &head = wb->sheets.front();
    QStringList names, marks;
    for (const QString &n : head.rows.front()) {
        names << db::quoteIdent(n);
        marks << QStringLiteral("?");
    }
    const int fromSheet = int(names.size());
    for (int i = 0; i + 1 < fixed.size(); i += 2) {
        names << db::quoteIdent(fixed[i]);
        marks << QStringLiteral("?");
    }
    if (!serial.isEmpty()) {
        names << db::quoteIdent(serial);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(db::quoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    int written = 0;
    for (const xls::Sheet &s : wb->sheets) {
        for (std::size_t r = 1; r < s.rows.size(); ++r) {
            const QStringList &row = s.rows[r];
            int bound = fromSheet;
            for (int i = 0; i + 1 < fixed.size(); i += 2) {
                const QByteArray u = fixed[i + 1].toUtf8();
                sqlite3_bind_text(st, ++bound, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
            if (!serial.isEmpty())
                sqlite3_bind_int64(st, ++bound, written + 1);
            for (int c = 0; c < fromSheet; ++c) {
                const QString text = c < row.size() ? row[c] : QString();
                if (text.isEmpty()) {
                    sqlite3_bind_null(st, c + 1);
                } else if (numbers[std::size_t(c)]) {
                    sqlite3_bind_double(st, c + 1, text.toDouble());
                } else {
                    const QByteArray u = text.toUtf8();
                    sqlite3_bind_text(st, c + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
            ++written;
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return {t.wall(), t.cpu(), 0, 0, double(written)};
}

struct Case {
    const char *what;
    bool entries;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = bench::runsFrom(argc, argv);
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("set.db"));
    bench::inChild([&] {
        makeTables(set);
        for (int rows : {10000, 100000}) {
            writeBook(dir.filePath(QStringLiteral("table%1.xls").arg(rows)), sheetsOf(tableSheet, rows));
            writeBook(dir.filePath(QStringLiteral("statement%1.xls").arg(rows)), sheetsOf(statementSheet, rows));
        }
        return std::vector<double>{0};
    });
    // Every run imports into a fresh copy of the account set.
    int copies = 0;
    auto fresh = [&] {
        const QString copy = dir.filePath(QStringLiteral("run%1.db").arg(++copies));
        QFile::copy(set, copy);
        return copy;
    };
    const std::vector<bool> tableNumbers{false, false, true, false, true, false, false, false};
    const std::vector<bool> textsOnly(8, false);
    const std::vector<bool> statementNumbers{false, false, false, false, true, true, false};
    // What every entry row is saved with besides the sheet's columns.
    const QStringList entryFixed{QStringLiteral("所属窗体"), QStringLiteral("银行对账单"), QStringLiteral("账户代码"),
                                 QStringLiteral("1002"), QStringLiteral("会计期间"), QStringLiteral("2026.01"),
                                 QStringLiteral("凭证字"), QString(), QStringLiteral("制单人"),
                                 QStringLiteral("系统管理员")};

    bench::printHeader("importing a workbook (floor: reading it + one transaction of prepared inserts)", runs);
    std::map<QString, double> perRows;
    for (int rows : {10000, 100000}) {
        const QString table = dir.filePath(QStringLiteral("table%1.xls").arg(rows));
        const QString statement = dir.filePath(QStringLiteral("statement%1.xls").arg(rows));
        const std::string n = rows == 10000 ? "10k" : "100k";
        if (const QByteArray only = qgetenv("TW_BENCH_ONLY"); !only.isEmpty()) {
            if (rows > 10000 && qEnvironmentVariableIsSet("TW_BENCH_10K"))
                continue;
            // One import in this process, for a profiler: data, wizard, register or statement.
            if (only == "data" || only == "register")
                projectTable(fresh(), table, only == "data" ? datatables::kActDataTable : datatables::kActRegister);
            else if (only == "wizard")
                projectWizard(fresh(), table);
            else if (only == "floor")
                floorInsert(fresh(), table, kTable, textsOnly);
            else
                projectEntries(fresh(), statement);
            continue;
        }
        const bench::ChildFigures floorTable =
            bench::medianOf(runs, [&] { return floorInsert(fresh(), table, kTable, textsOnly); });
        const bench::ChildFigures floorRegister =
            bench::medianOf(runs, [&] { return floorInsert(fresh(), table, kRegister, tableNumbers); });
        const bench::ChildFigures data =
            bench::medianOf(runs, [&] { return projectTable(fresh(), table, datatables::kActDataTable); });
        // The wizard takes one sheet a run: it is measured at 10k rows.
        const bench::ChildFigures wizard = rows == 10000
                                               ? bench::medianOf(runs, [&] { return projectWizard(fresh(), table); })
                                               : bench::ChildFigures{};
        const bench::ChildFigures reg =
            bench::medianOf(runs, [&] { return projectTable(fresh(), table, datatables::kActRegister); });
        const bench::ChildFigures floorEntries = bench::medianOf(runs, [&] {
            return floorInsert(fresh(), statement, QStringLiteral("出纳凭证"), statementNumbers, entryFixed,
                               QStringLiteral("序号"));
        });
        const bench::ChildFigures entries = bench::medianOf(runs, [&] { return projectEntries(fresh(), statement); });
        // Each line twice: wall time, then processor time (user + system).
        const auto row = [](const std::string &what, const bench::ChildFigures &p, const bench::ChildFigures &f,
                            std::size_t at, double target) {
            bench::printRow(what, p.seconds[at], f.seconds[0], "s", target);
            bench::printRow("  processor time", p.seconds[at + 1], f.seconds[1], "s", target);
        };
        row("data table " + n + ": import + save", data, floorTable, 0, 2.0);
        row("  of it the import (no save)", data, floorTable, 2, 0);
        if (rows == 10000) {
            row("wizard 10k: to 完成 + save", wizard, floorTable, 0, 2.0);
            row("  of it to 完成, report laid out", wizard, floorTable, 2, 0);
        }
        row("register " + n + ": import + save", reg, floorRegister, 0, 2.0);
        row("statement " + n + ": import + save", entries, floorEntries, 0, 2.0);
        perRows[QString::fromStdString("data" + n)] = data.seconds[1];
        perRows[QString::fromStdString("register" + n)] = reg.seconds[1];
        perRows[QString::fromStdString("statement" + n)] = entries.seconds[1];
        perRows[QString::fromStdString("floor" + n)] = floorTable.seconds[1];
        perRows[QString::fromStdString("floor register" + n)] = floorRegister.seconds[1];
    }
    std::printf("growth of the processor time from 10k to 100k rows (linear: about 10x)\n");
    for (const char *k : {"data", "register", "statement", "floor", "floor register"})
        std::printf("  %-10s %6.1fx\n", k,
                    perRows[QString::fromLatin1(k) + QStringLiteral("100k")] /
                        perRows[QString::fromLatin1(k) + QStringLiteral("10k")]);
    return 0;
}
