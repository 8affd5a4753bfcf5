// Batch printing of one bill per register row straight to PDF, against a
// plain QPainter program painting the same texts, line and box (the floor,
// qt_floor.cpp of the peer material) and against glabels-3-batch printing
// the same bill from the same rows.
//
// The bill: 175 x 80 mm, six 宋体 10 text fields where the glabels bill
// places them, its line, its box, a Code-39 field without data line and a
// short template formula; the rows: the 1000 rows of data.csv in the batch
// table of a temporary account set. The batch job prints through the batch
// print window onto the PDF printer catalogue, each page handed to the file
// as it is finished.
//
// Every figure is a whole process, from its start to its exit (start-up,
// opening the account set, loading the template included): the batch job
// runs as this program started again with --job. The floor runs once as
// it is and once with the allocator settings a print job uses
// (print::keepPageBuffersInHeap), and the batch job and that tuned floor
// run in turn (job, floor, job, floor, ...) so the ratio is taken pair by
// pair on a machine whose speed drifts.
//
// Targets (reported, not asserted): >= 10x faster than glabels-3-batch,
// <= 1.5x the floor with the same allocator settings, peak <= 100 MiB at
// 1000 bills, and the peak at 250 and 1000 bills about equal.
//
// Usage: batch_print_bench <peer dir> <qt_floor executable> [runs]
// (bench/batch_print_bench.sh builds everything and passes the paths);
// batch_print_bench --job <account set> <output folder> runs one job,
// batch_print_bench --make <data.csv> <bills> <folder> makes its account set.
#include "core/register_rows.h"
#include "core/session.h"
#include "fillin/batch_print_window.h"
#include "floor_compare.h"
#include "platform/db.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "printing/batch_job.h"
#include "printing/batch_print.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"
#include "printing/print_schemes.h"
#include "printing/table_rows.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"
#include "templates/template_record.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

using tw::templates::FieldRecord;
using tw::templates::FieldType;

const QString kTemplate = QStringLiteral("付款单");

FieldRecord field(FieldType type, const char *name, double x, double y, double w, double h, int tab)
{
    FieldRecord f = tw::templates::newField(type, kTemplate, QString::fromUtf8(name), tab, tab);
    f.left = int(x * 4);
    f.top = int(y * 4);
    f.width = int(w * 4);
    f.height = int(h * 4);
    f.printLeft = x;
    f.printTop = y;
    f.printWidth = w;
    f.printHeight = h;
    f.printFont = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=10");
    if (type == FieldType::TextBox)
        tw::templates::setParam(f, QStringLiteral("文本控制"), QStringLiteral("0")); // wraps, never shrinks (as the glabels bill)
    return f;
}

// The CSV columns in the order of the file and the field each fills.
const char *const kColumns[] = {"编号", "日期", "收款人", "大写", "金额", "用途", "账号"};

// A copy of the supplied account set holding the template and `bills` rows
// (the CSV's rows over and over) in its batch table.
QString makeAccountSet(const QString &dir, const QString &csv, int bills)
{
    const QString path = dir + QStringLiteral("/bench%1.KVB").arg(bills);
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(TW_BENCH_PROGRAM_DIR "/演示账套.KVB"), path)) {
        std::fprintf(stderr, "cannot copy the supplied account set\n");
        std::exit(2);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    tw::db::Connection c(path);
    tw::templates::TemplateRecord t = tw::templates::newTemplate(QStringLiteral("支票"), kTemplate);
    t.blankPage = true;
    t.pageWidth = 175;
    t.pageHeight = 80;
    t.formula = QStringLiteral("[用途] = [用途] & \" \" & [编号]");
    tw::templates::createTemplate(c, t);

    std::vector<FieldRecord> fields;
    fields.push_back(field(FieldType::TextBox, "日期", 20, 8, 60, 6, 1));
    fields.push_back(field(FieldType::TextBox, "收款人", 25, 18, 100, 6, 2));
    fields.push_back(field(FieldType::TextBox, "大写", 30, 28, 110, 6, 3));
    FieldRecord amount = field(FieldType::TextBox, "金额", 120, 38, 45, 6, 4);
    tw::templates::setParam(amount, QStringLiteral("水平对齐"), QStringLiteral("2"));
    fields.push_back(amount);
    fields.push_back(field(FieldType::TextBox, "用途", 25, 48, 100, 6, 5));
    fields.push_back(field(FieldType::TextBox, "账号", 25, 58, 100, 6, 6));
    FieldRecord code = field(FieldType::Code, "编号", 120, 60, 45, 12, 7);
    tw::templates::setParam(code, QStringLiteral("类型"), QStringLiteral("1"));
    tw::templates::setParam(code, QStringLiteral("样式"), QStringLiteral("6"));
    tw::templates::setParam(code, QStringLiteral("显示数据"), QStringLiteral("0"));
    fields.push_back(code);
    // The line's end points and the box, in millimetres.
    FieldRecord line = field(FieldType::Line, "直线1", 20, 25, 150, 25, -1);
    fields.push_back(line);
    fields.push_back(field(FieldType::Rectangle, "矩形1", 118, 36, 50, 9, -1));
    tw::templates::saveFields(c, kTemplate, fields);

    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(csv));
        std::exit(2);
    }
    QTextStream in(&f);
    in.readLine();
    QList<QStringList> rows;
    while (!in.atEnd())
        rows << in.readLine().split(QLatin1Char(','));
    QStringList names;
    for (const char *n : kColumns)
        names << tw::db::quoteIdent(QString::fromUtf8(n));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,?,?,?)")
                            .arg(tw::db::quoteIdent(tw::templates::batchTable(kTemplate)), names.join(QLatin1Char(',')));
    tw::db::Transaction tx(c);
    for (int i = 0; i < bills; ++i) {
        const QStringList &r = rows.at(i % rows.size());
        QVariantList values;
        for (const QString &v : r)
            values << v;
        c.exec(sql, values);
    }
    tx.commit();
    return path;
}

// With TW_BENCH_PHASES set, the job writes the processor time it has used
// so far (user + system) at each step to stderr.
void phase(const char *what)
{
    static const bool on = qEnvironmentVariableIsSet("TW_BENCH_PHASES");
    if (!on)
        return;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    std::fprintf(stderr, "phase %-12s %.4f %ld\n", what, cpu, u.ru_minflt);
}

// In a measured child: the batch print window on the rows, then the job.
std::vector<double> ourJob(const QString &accountSet, const QString &outDir)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "batch_print_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    phase("application");
    QElapsedTimer t;
    t.start();
    tw::print::PdfPrinters pdf(outDir, {{QStringLiteral("PDF"), {}}});
    tw::print::ScopedPrinters scope(&pdf);
    tw::core::Session session;
    session.setDataSource(accountSet);
    session.setConStr(tw::db::buildConStr(accountSet));
    tw::db::Connection c(accountSet);
    tw::printing::PrintSchemes(c).saveCalibration(QStringLiteral("PDF"), 10, 10);
    QStringList columns;
    for (const char *n : kColumns)
        columns << QString::fromUtf8(n);
    tw::printing::TableRowSource rows(c, tw::templates::batchTable(kTemplate), columns);
    tw::printing::PrintingLink &link = tw::printing::printingLink(session);
    link.batchProgress = [](tw::printing::BatchRun &run, QWidget *) {
        while (run.step()) {
        }
        return run.finished();
    };
    phase("rows");
    tw::fillin::FrmBatchPrint window(session, rows, kTemplate);
    window.load();
    window.Form_Activate();
    window.EnsureTemplatePaper();
    tw::printing::BatchPrintChoice choice;
    choice.printer = QStringLiteral("PDF");
    choice.paperName = kTemplate + QStringLiteral(" - 175 mm X 80 mm");
    window.printer()->options = window.currentOptions();
    phase("window");
    tw::print::PrintSurface &surface = link.preview().VSPrinter1();
    phase("preview");
    window.printer()->printBatch(surface, choice);
    phase("printed");
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (pdf.jobs().size() != 1) {
        std::fprintf(stderr, "the batch job wrote no PDF\n");
        std::exit(4);
    }
    return {seconds};
}

struct ProcessFigures {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// The allocator settings of a print job (print::keepPageBuffersInHeap),
// for a program that does not make them itself.
const char *const kJobAllocator = "glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=33554432";

// Runs a program to its end: wall time and peak memory; `tunables` set as
// GLIBC_TUNABLES when given.
ProcessFigures runProgram(const QString &program, const QStringList &args, const char *tunables = nullptr)
{
    std::vector<std::string> own{program.toStdString()};
    for (const QString &a : args)
        own.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &s : own)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (tunables)
            setenv("GLIBC_TUNABLES", tunables, 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ProcessFigures f;
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    f.peakMiB = double(usage.ru_maxrss) / 1024.0;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

ProcessFigures medianRuns(int runs, const std::function<ProcessFigures()> &one)
{
    std::vector<ProcessFigures> all;
    for (int i = 0; i < runs; ++i) {
        all.push_back(one());
        if (!all.back().ok)
            return all.back();
    }
    auto median = [&](auto member) {
        std::vector<double> v;
        for (const ProcessFigures &f : all)
            v.push_back(f.*member);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(&ProcessFigures::seconds), median(&ProcessFigures::peakMiB), true};
}

} // namespace

// Medians of the pairs of runs a, b, a, b, ...: each figure's median and the
// median of the ratios a / b taken pair by pair.
struct Paired {
    ProcessFigures a, b;
    double ratio = 0;
};

Paired medianPairs(int runs, const std::function<ProcessFigures()> &a, const std::function<ProcessFigures()> &b)
{
    std::vector<double> as, bs, ap, bp, ratios;
    Paired out;
    for (int i = 0; i < runs; ++i) {
        const ProcessFigures x = a(), y = b();
        if (!x.ok || !y.ok) {
            out.a.ok = x.ok;
            out.b.ok = y.ok;
            return out;
        }
        as.push_back(x.seconds), bs.push_back(y.seconds), ap.push_back(x.peakMiB), bp.push_back(y.peakMiB);
        ratios.push_back(x.seconds / y.seconds);
    }
    out.a = {bench::median(as), bench::median(ap), true};
    out.b = {bench::median(bs), bench::median(bp), true};
    out.ratio = bench::median(ratios);
    return out;
}

int main(int argc, char **argv)
{
    // --job <account set> <output folder>: one batch job, the whole of this process.
    if (argc == 4 && std::strcmp(argv[1], "--job") == 0) {
        phase("main");
        ourJob(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        phase("job closed");
        return 0;
    }
    // --make <data.csv> <bills> <folder>: only the account set of a job, for
    // running --job under a profiler or a timer of one's own.
    if (argc == 5 && std::strcmp(argv[1], "--make") == 0) {
        QDir().mkpath(QString::fromLocal8Bit(argv[4]));
        std::printf("%s\n", qPrintable(makeAccountSet(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[2]),
                                                      std::atoi(argv[3]))));
        return 0;
    }
    // --profile <data.csv> <bills>: only the batch job, in this process.
    if (argc == 4 && std::strcmp(argv[1], "--profile") == 0) {
        QTemporaryDir dir;
        const QString set = makeAccountSet(dir.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        std::printf("%.3f s\n", ourJob(set, dir.path()).front());
        if (qEnvironmentVariableIsSet("TW_BENCH_KEEP_PDF")) {
            for (const QFileInfo &f : QDir(dir.path()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
                QFile::copy(f.filePath(), qEnvironmentVariable("TW_BENCH_KEEP_PDF"));
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: batch_print_bench <peer dir> <qt_floor> [runs]\n");
        return 2;
    }
    const QString peer = QString::fromLocal8Bit(argv[1]);
    const QString floorProgram = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 50) : 3;
    const QString csv = peer + QStringLiteral("/data.csv");
    QTemporaryDir dir;

    std::printf("batch printing of a 175 x 80 mm bill to PDF (medians of %d runs, each in a process of its own)\n",
                runs);
    std::printf("%-30s %10s %10s\n", "work", "wall s", "peak MiB");
    const QString self = QStringLiteral("/proc/self/exe");
    auto job = [&](int bills, const QString &set) {
        const QString out = dir.path() + QStringLiteral("/ours%1").arg(bills);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        return runProgram(self, {QStringLiteral("--job"), set, out});
    };
    std::map<int, ProcessFigures> ours;
    const QString set250 = makeAccountSet(dir.path(), csv, 250);
    const QString set1000 = makeAccountSet(dir.path(), csv, 1000);
    ours[250] = medianRuns(runs, [&] { return job(250, set250); });
    std::printf("%-30s %10.3f %10.1f\n", "batch job, 250 bills", ours[250].seconds, ours[250].peakMiB);

    // The job and the floor with its allocator settings, in turn.
    const Paired paired = medianPairs(
        runs, [&] { return job(1000, set1000); },
        [&] { return runProgram(floorProgram, {csv, dir.path() + QStringLiteral("/floor.pdf")}, kJobAllocator); });
    ours[1000] = paired.a;
    const ProcessFigures &tunedFloor = paired.b;
    std::printf("%-30s %10.3f %10.1f\n", "batch job, 1000 bills", ours[1000].seconds, ours[1000].peakMiB);
    if (tunedFloor.ok)
        std::printf("%-30s %10.3f %10.1f\n", "Qt floor, job's allocator", tunedFloor.seconds, tunedFloor.peakMiB);
    else
        std::printf("%-30s %s\n", "Qt floor, job's allocator", "FAILED");

    const ProcessFigures floor = medianRuns(runs, [&] {
        return runProgram(floorProgram, {csv, dir.path() + QStringLiteral("/floor.pdf")});
    });
    if (floor.ok)
        std::printf("%-30s %10.3f %10.1f\n", "Qt floor, 1000 pages", floor.seconds, floor.peakMiB);
    else
        std::printf("%-30s %s\n", "Qt floor, 1000 pages", "FAILED");

    ProcessFigures peerFigures;
    const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (glabels.isEmpty()) {
        std::printf("%-30s %s\n", "glabels-3-batch, 1000 labels", "skipped: glabels-3-batch is not installed");
    } else {
        QFile in(peer + QStringLiteral("/bill.glabels"));
        in.open(QIODevice::ReadOnly);
        QByteArray text = in.readAll();
        text.replace("@DATA_CSV@", QFileInfo(csv).absoluteFilePath().toUtf8());
        const QString copy = dir.path() + QStringLiteral("/bill.glabels");
        QFile out(copy);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();
        peerFigures = medianRuns(runs, [&] {
            return runProgram(glabels, {QStringLiteral("-o"), dir.path() + QStringLiteral("/glabels.pdf"), copy});
        });
        if (peerFigures.ok)
            std::printf("%-30s %10.3f %10.1f\n", "glabels-3-batch, 1000 labels", peerFigures.seconds,
                        peerFigures.peakMiB);
        else
            std::printf("%-30s %s\n", "glabels-3-batch, 1000 labels", "skipped: it failed");
    }

    const ProcessFigures &big = ours[1000];
    std::printf("\n%-44s %10s  %-14s %s\n", "ratio", "value", "target", "met");
    auto row = [](const char *what, double value, const char *target, bool met) {
        std::printf("%-44s %10.2f  %-14s %s\n", what, value, target, met ? "yes" : "NO");
    };
    if (peerFigures.ok)
        row("glabels-3-batch wall / batch job wall", peerFigures.seconds / big.seconds, ">= 10x",
            peerFigures.seconds / big.seconds >= 10);
    else
        std::printf("%-44s %10s  %-14s %s\n", "glabels-3-batch wall / batch job wall", "-", ">= 10x", "skipped");
    if (tunedFloor.ok)
        row("batch job / floor, same allocator (pairs)", paired.ratio, "<= 1.5x", paired.ratio <= 1.5);
    if (floor.ok)
        row("batch job wall / plain Qt floor wall", big.seconds / floor.seconds, "(information)", true);
    row("batch job peak at 1000 bills, MiB", big.peakMiB, "<= 100", big.peakMiB <= 100);
    row("peak 1000 bills / peak 250 bills", big.peakMiB / ours[250].peakMiB, "about 1 (1.1)",
        big.peakMiB / ours[250].peakMiB <= 1.1);
    return 0;
}
