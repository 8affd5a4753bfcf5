// The batch print window over a fixture account set: the rows of a run by
// range and paper kind, the per-bill formula and script, cancelling, the
// window's checks and messages, the print job in copies and page by page.
#include "../platform/print/printtest_support.h"
#include "core/modal.h"
#include "core/register_rows.h"
#include "core/window_registry.h"
#include "fields/field_control.h"
#include "fillin/batch_print_window.h"
#include "fillin/fillin_window.h"
#include "fillinfixture.h"
#include "platform/print/surface.h"
#include "printing/batch_job.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"
#include "printing/print_offsets.h"
#include "printing/print_schemes.h"
#include "printing/settings_windows.h"
#include "printing/table_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressDialog>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

using namespace tw;
using namespace tw::fillin;
using printing::BatchRange;
using printing::BatchRun;
using templates::FieldRecord;
using templates::FieldType;

namespace {

const QString kTemplate = QStringLiteral("批量");
const QString kTable = QStringLiteral("批量套打_批量");
constexpr double kNoTop = 12; // 编号's print top, mm

class BatchPrint : public test::fillin::FillInFixture {
    core::ScopedModalRunner modalRunner_;

protected:
    void SetUp() override
    {
        FillInFixture::SetUp();
        printers_ = std::make_unique<print::PdfPrinters>(
            scratch_.path(QString()), QList<print::PdfPrinters::Printer>{{QStringLiteral("Office Laser"), {}},
                                                                         {QStringLiteral("Dot Matrix"), {}}});
        scope_ = std::make_unique<print::ScopedPrinters>(printers_.get());
        conn->exec(QStringLiteral("DELETE FROM 打印方案表"));
        printing::PrintSchemes schemes(*conn);
        schemes.saveCalibration(QStringLiteral("Dot Matrix"), 10, 10);
        schemes.saveCalibration(QStringLiteral("Office Laser"), 10, 10);
        schemes.setDefault(QStringLiteral("Office Laser"));
        schemes.setPaperError(QStringLiteral("Dot Matrix"), 1.5);

        FieldRecord no = printed(FieldType::TextBox, "编号", 10, kNoTop, {{1, "0"}});
        // A Latin font of its own, so the PDF's words can be read back.
        no.printFont = QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,"
                                      "Name=Liberation Sans,Size=9");
        FieldRecord amount = printed(FieldType::TextBox, "金额", 10, 20, {{1, "1"}});
        FieldRecord total = printed(FieldType::TextBox, "合计", 10, 28, {{1, "1"}});
        FieldRecord note = printed(FieldType::TextBox, "备注", 10, 36, {{1, "0"}});
        makeTemplate(kTemplate, {no, amount, total, note});
        setFormula(QStringLiteral("[合计]=[金额]*2"));
        for (int i = 1; i <= 10; ++i)
            conn->exec(QStringLiteral("INSERT INTO %1 (编号, 金额, 备注) VALUES (?, ?, ?)").arg(db::quoteTrusted(kTable)),
                       {QStringLiteral("B%1").arg(i), i * 10, QString()});

        link().batchProgress = [this](BatchRun &run, QWidget *) {
            ++runs;
            while (run.step())
                if (cancelAt > 0 && run.billNo() == cancelAt) {
                    run.cancel();
                    break;
                }
            return run.finished();
        };
    }

    void TearDown() override
    {
        link().batchProgress = nullptr;
        window.reset();
        link().unloadPreview();
        scope_.reset();
    }

    printing::PrintingLink &link() { return printing::printingLink(session); }
    printing::FrmPreview &preview() { return link().preview(); }

    static FieldRecord printed(FieldType type, const char *name, double left, double top,
                               std::initializer_list<std::pair<int, const char *>> params)
    {
        FieldRecord f = field(type, QString::fromUtf8(name), params);
        f.printLeft = left;
        f.printTop = top;
        f.printWidth = 60;
        f.printHeight = 6;
        f.tab = int(top);
        return f;
    }

    void setFormula(const QString &formula, const QString &script = {})
    {
        conn->exec(QStringLiteral("UPDATE 票据模板表 SET 模板公式=?, 模板代码=? WHERE 票据模板名称=?"),
                   {formula, script, kTemplate});
    }

    FrmBatchPrint &open(std::vector<int> blocks = {}, QStringList columns = {"编号", "金额", "备注"})
    {
        window.reset();
        rows = std::make_unique<printing::TableRowSource>(*conn, kTable, columns, std::move(blocks));
        window = std::make_unique<FrmBatchPrint>(session, *rows, kTemplate);
        window->load();
        window->Form_Activate();
        window->EnsureTemplatePaper();
        return *window;
    }

    QString value(const char *field) const { return window->fieldControl(QString::fromUtf8(field))->value(); }

    // The text of a field on every page with its top, mm.
    static std::vector<std::pair<QString, double>> column(const print::PrintPages &pages, double left)
    {
        std::vector<std::pair<QString, double>> out;
        for (const print::PrintPage &page : pages)
            for (const print::Op &op : page.ops)
                if (const auto *t = std::get_if<print::TextOp>(&op);
                    t && std::abs(t->box.left() / 56.7 - left) < 1e-6 && t->text.startsWith(QLatin1Char('B')))
                    out.emplace_back(t->text, t->box.top() / 56.7 - kNoTop);
        return out;
    }

    std::unique_ptr<print::PdfPrinters> printers_;
    std::unique_ptr<print::ScopedPrinters> scope_;
    std::unique_ptr<printing::TableRowSource> rows;
    std::unique_ptr<FrmBatchPrint> window;
    int runs = 0;
    int cancelAt = 0;
};

} // namespace

// The pages of runs by range option and paper kind: the bill of each page
// (its 编号) and how far each bill lies below the first.
TEST_F(BatchPrint, RunsByRangeAndPaperKind)
{
    struct Case {
        const char *what;
        BatchRange range;
        int first, last;
        std::vector<int> blocks;
        bool continuous;
        double error;
        QStringList bills;
        std::vector<double> offsets;
    };
    const std::vector<Case> cases = {
        {"all, single sheets ignore the error", BatchRange::All, 1, 1, {}, false, 0.6,
         {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B10"}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"part 3 to 5", BatchRange::Part, 3, 5, {}, true, 0.6, {"B3", "B4", "B5"}, {0, 1, 2}},
        {"one row", BatchRange::Part, 7, 7, {}, true, 1, {"B7"}, {0}},
        {"blocks in picking order", BatchRange::Selected, 1, 1, {8, 1, 4}, true, 0.4, {"B9", "B2", "B5"}, {0, 0, 0}},
        {"0.5 never moves", BatchRange::Part, 1, 3, {}, true, 0.5, {"B1", "B2", "B3"}, {0, 0, 0}},
        {"1.5 halves to even", BatchRange::Part, 1, 3, {}, true, 1.5, {"B1", "B2", "B3"}, {0, 2, 4}},
        {"2.5 halves to even", BatchRange::Part, 1, 3, {}, true, 2.5, {"B1", "B2", "B3"}, {0, 2, 4}},
        {"negative", BatchRange::Part, 1, 3, {}, true, -1.5, {"B1", "B2", "B3"}, {0, -2, -4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmBatchPrint &w = open(c.blocks);
        printing::BatchPrinter &job = *w.printer();
        job.options.range = c.range;
        job.options.firstRow = c.first;
        job.options.lastRow = c.last;
        job.options.continuous = c.continuous;
        job.options.paperError = c.error;
        job.selRows = w.SelRows;
        print::PrintSurface surface;
        ASSERT_TRUE(job.generate(surface, false));
        EXPECT_FALSE(surface.isDocOpen());
        const auto drawn = column(surface.pages(), 10);
        ASSERT_EQ(drawn.size(), c.bills.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].first, c.bills.at(int(i))) << i;
            EXPECT_NEAR(drawn[i].second, c.offsets[i], 1e-6) << i;
        }
        EXPECT_EQ(job.billCount(), int(c.bills.size()));
    }
}

// A multi-row block is one bill; the window counts the blocks and enables
// "选定" only when there is one.
TEST_F(BatchPrint, LoadAndFirstActivation)
{
    FrmBatchPrint &none = open();
    EXPECT_EQ(none.LEdit->text(), QStringLiteral("10"));
    EXPECT_FALSE(none.RadioButton2[2]->isEnabled());
    EXPECT_TRUE(none.RadioButton2[0]->isChecked());
    EXPECT_FALSE(none.PartBox->isEnabled());
    // The template names no printer: the default scheme's printer, its
    // error and the template's paper.
    EXPECT_EQ(none.LblPrt->currentText(), QStringLiteral("Office Laser"));
    EXPECT_EQ(none.LblPrt->count(), 2);
    EXPECT_EQ(none.DitEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(none.LblPaper->text(), QStringLiteral("批量 - 100 mm X 50 mm"));
    EXPECT_TRUE(none.BtnPrint->isEnabled());
    EXPECT_GT(none.NumberPrt(kTemplate), 0);

    FrmBatchPrint &w = open({2});
    EXPECT_TRUE(w.RadioButton2[2]->isEnabled());
    EXPECT_EQ(w.BillCount, 1);
    // A second activation reloads nothing.
    w.fieldControl(QStringLiteral("编号"))->setValue(QStringLiteral("kept"));
    w.Form_Activate();
    EXPECT_EQ(value("编号"), QStringLiteral("kept"));

    // Option rules, and the printer's own error when picked.
    w.PaperKindButtons[1]->setChecked(true);
    EXPECT_TRUE(w.DitEdit->isEnabled());
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    w.RadioButton2[1]->setChecked(true);
    EXPECT_TRUE(w.PartBox->isEnabled());
    const int dot = w.LblPrt->findText(QStringLiteral("Dot Matrix"));
    w.LblPrt->setCurrentIndex(dot);
    emit w.LblPrt->activated(dot);
    EXPECT_EQ(w.DitEdit->text(), QStringLiteral("1.5"));
}

TEST_F(BatchPrint, TheTemplatePrinterAndMissingSchemes)
{
    conn->exec(QStringLiteral("UPDATE 票据模板表 SET 打印机名称='Dot Matrix' WHERE 票据模板名称=?"), {kTemplate});
    EXPECT_EQ(open().LblPrt->currentText(), QStringLiteral("Dot Matrix"));
    EXPECT_EQ(window->DitEdit->text(), QStringLiteral("1.5"));

    // A printer without a scheme and no default: nothing chosen, no paper
    // label, and 打印预览 reports the printer.
    conn->exec(QStringLiteral("UPDATE 票据模板表 SET 打印机名称='Gone' WHERE 票据模板名称=?"), {kTemplate});
    conn->exec(QStringLiteral("UPDATE 打印方案表 SET 默认=0"));
    FrmBatchPrint &w = open();
    EXPECT_EQ(w.LblPrt->currentIndex(), -1);
    EXPECT_TRUE(w.LblPaper->text().isEmpty());
    w.StartBatchPreview();
    EXPECT_EQ(responder.script.lastText(), kMsgPrinterMissing);
    EXPECT_EQ(runs, 0);

    // No scheme at all: declining leaves the list empty.
    window.reset();
    conn->exec(QStringLiteral("DELETE FROM 打印方案表"));
    responder.script.answer(ui::Answer::No);
    open();
    EXPECT_EQ(responder.script.calls().back().text, kMsgNoScheme);
    EXPECT_EQ(window->LblPrt->count(), 0);
}

// 打印预览's checks, whatever range is chosen; a failure stores nothing.
TEST_F(BatchPrint, PreviewChecks)
{
    struct Case {
        const char *first, *last, *error;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a", "3", "0", printing::kMsgFirstRowNotNumber},
        {"1", "x", "0", printing::kMsgLastRowNotNumber},
        {"6", "5", "0", printing::kMsgFirstAfterLast},
        {"0", "5", "0", printing::kMsgRowOutOfRange.arg(10)},
        {"2", "11", "0", printing::kMsgRowOutOfRange.arg(10)},
        {"1", "2", "1mm", printing::kMsgErrorNotNumber},
    };
    FrmBatchPrint &w = open();
    w.PaperKindButtons[1]->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        w.FEdit->setText(QString::fromUtf8(c.first));
        w.LEdit->setText(QString::fromUtf8(c.last));
        w.DitEdit->setText(QString::fromUtf8(c.error));
        w.StartBatchPreview();
        EXPECT_EQ(responder.script.lastText(), c.message);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT 打印机名称 FROM 票据模板表 WHERE 票据模板名称=?"), {kTemplate})
                    .toString()
                    .isEmpty());

    // Equal rows pass; the printer and its error are stored (even for
    // single sheets), then the run and the preview.
    w.PaperKindButtons[0]->setChecked(true);
    w.FEdit->setText(QStringLiteral("5"));
    w.LEdit->setText(QStringLiteral("5"));
    w.DitEdit->setText(QStringLiteral("0.7"));
    QTimer::singleShot(0, [this] { preview().RunPreviewCommand(QStringLiteral("退出")); });
    w.StartBatchPreview();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT 打印机名称 FROM 票据模板表 WHERE 票据模板名称=?"), {kTemplate}),
              QVariant(QStringLiteral("Office Laser")));
    EXPECT_DOUBLE_EQ(printing::PrintSchemes(*conn).find(QStringLiteral("Office Laser"))->paperError, 0.7);
}

// The formula sees every field's value as written: a quote, line breaks
// and script text stay text; an empty number reads 0 when there is a
// formula and stays empty without one.
TEST_F(BatchPrint, FormulaAndScriptPerBill)
{
    const QString note = QStringLiteral("他说\"好\"\r\n第二行\n第三\r\"&MsgBox(1)&\"");
    conn->exec(QStringLiteral("UPDATE %1 SET 备注=?, 金额=NULL WHERE 编号='B1'").arg(db::quoteTrusted(kTable)), {note});
    auto runRows = [&](int first, int last) {
        window->printer()->options.range = BatchRange::Part;
        window->printer()->options.firstRow = first;
        window->printer()->options.lastRow = last;
        print::PrintSurface surface;
        EXPECT_TRUE(window->printer()->generate(surface, false));
        return surface.pageCount();
    };
    open();
    // The control keeps its own form of line breaks; the formula hands the
    // text back as the control held it.
    window->fieldControl(QStringLiteral("备注"))->setValue(note);
    const QString held = value("备注");
    runRows(1, 1);
    EXPECT_EQ(value("备注"), held);
    EXPECT_EQ(value("金额"), QStringLiteral("0"));
    EXPECT_EQ(value("合计"), QStringLiteral("0"));
    runRows(2, 2);
    EXPECT_EQ(value("合计"), QStringLiteral("40"));
    EXPECT_TRUE(responder.script.calls().empty());

    setFormula(QString());
    open();
    runRows(1, 1);
    EXPECT_EQ(value("金额"), QString());

    // A broken formula: one message per bill, every bill still drawn; a
    // script without the word BeforePrint is never run.
    setFormula(QStringLiteral("[合计]=[金额]*"), QStringLiteral("x = 1 / 0"));
    open();
    EXPECT_EQ(runRows(1, 3), 3);
    EXPECT_EQ(responder.script.calls().size(), 3u);
    EXPECT_TRUE(responder.script.lastText().startsWith(QStringLiteral("模板公式第")));

    // BeforePrint runs for every bill before it is drawn; its error is
    // reported and the bill drawn.
    responder.script.clear();
    setFormula(QString(), QStringLiteral("Sub BeforePrint\r\nMy.Controls(\"备注_Name\").Value = \"前\" & "
                                         "My.Controls(\"编号_Name\").Value\r\nEnd Sub"));
    open();
    runRows(2, 3);
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(value("备注"), QStringLiteral("前B3"));
    setFormula(QString(), QStringLiteral("Sub BeforePrint\r\nx = 1 / 0\r\nEnd Sub"));
    open();
    EXPECT_EQ(runRows(1, 2), 2);
    EXPECT_EQ(responder.script.calls().size(), 2u);
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("代码第2行")));
}

// Cancel during bill 4 of 10: no preview, the surface keeps nothing; a
// cancelled print copy leaves no file and the next copy prints.
TEST_F(BatchPrint, CancelMidRun)
{
    FrmBatchPrint &w = open();
    cancelAt = 4;
    bool previewShown = false;
    QObject scope; // the answer is dropped when the case ends before it runs
    QTimer::singleShot(0, &scope, [&] {
        previewShown = preview().isVisible();
        preview().RunPreviewCommand(QStringLiteral("退出"));
    });
    w.StartBatchPreview();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(previewShown);
    EXPECT_FALSE(preview().VSPrinter1().isDocOpen());

    printing::BatchPrintChoice choice;
    choice.printer = QStringLiteral("Office Laser");
    choice.paperName = QStringLiteral("批量 - 100 mm X 50 mm");
    choice.copies = 2;
    int copy = 0;
    link().batchProgress = [&](BatchRun &run, QWidget *) {
        ++copy;
        while (run.step())
            if (copy == 1 && run.billNo() == 4) {
                run.cancel();
                break;
            }
        return run.finished();
    };
    w.printer()->printBatch(preview().VSPrinter1(), choice);
    EXPECT_EQ(copy, 2);
    ASSERT_EQ(printers_->jobs().size(), 1u);
    EXPECT_EQ(QDir(scratch_.path(QString())).entryList({QStringLiteral("*.pdf")}).size(), 1);
}

// Page by page: the pages asked for, each its own print document, and the
// closing message; the answers that end or are asked again.
TEST_F(BatchPrint, SinglePages)
{
    struct Case {
        const char *what;
        std::vector<const char *> answers; // nullptr: cancel
        int copies;
        int jobs;
        int done; // "打印完毕！" shown
        int warnings;
    };
    const std::vector<Case> cases = {
        {"1, 2, 5", {"1", "2", "5"}, 1, 3, 1, 0},
        {"5 at once", {"5"}, 1, 1, 1, 0},
        {"cancel", {nullptr}, 1, 0, 0, 0},
        {"not a number", {"x"}, 1, 0, 0, 0},
        {"out of range asked again", {"9", "0", "5"}, 1, 1, 1, 2},
        {"two copies", {"4", "5", "5"}, 2, 3, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmBatchPrint &w = open();
        responder.script.clear();
        const int before = int(printers_->jobs().size());
        printing::BatchPrintChoice choice;
        choice.printer = QStringLiteral("Office Laser");
        choice.paperName = QStringLiteral("批量 - 100 mm X 50 mm");
        choice.copies = c.copies;
        w.printer()->options.range = BatchRange::Part;
        w.printer()->options.firstRow = 1;
        w.printer()->options.lastRow = 5;
        w.printer()->options.pausePerPage = true;
        for (const char *a : c.answers)
            if (a)
                responder.script.answerText(QString::fromUtf8(a));
            else
                responder.script.cancel();
        w.printer()->printBatch(preview().VSPrinter1(), choice);
        EXPECT_EQ(int(printers_->jobs().size()) - before, c.jobs);
        int inputs = 0, done = 0, warnings = 0;
        QStringList presets;
        for (const ui::Call &call : responder.script.calls()) {
            if (call.text == printing::kSinglePagePrompt) {
                ++inputs;
                presets << call.defaultValue;
            } else if (call.text == printing::kMsgPrintDone)
                ++done;
            else
                ++warnings;
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(runs, 0);
        if (QString::fromUtf8(c.what) == QLatin1String("1, 2, 5"))
            EXPECT_EQ(presets, QStringList({"1", "2", "3"})); // the page after the last printed
    }
}

// The whole job from the settings dialog: three bills on continuous paper
// with an error of 1 mm, printed on the template's paper form; each page's
// bill number measured in the PDF lies 1 mm lower than the one before.
TEST_F(BatchPrint, ContinuousJobMeasuredInThePdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || !test::haveTestFont())
        GTEST_SKIP() << "poppler-utils or Liberation Sans missing";
    FrmBatchPrint &w = open();
    w.RadioButton2[1]->setChecked(true);
    w.FEdit->setText(QStringLiteral("4"));
    w.LEdit->setText(QStringLiteral("6"));
    w.PaperKindButtons[1]->setChecked(true);
    w.DitEdit->setText(QStringLiteral("1"));
    int dialogs = 0;
    core::setModalRunner([&](QDialog &d) {
        ++dialogs;
        auto &settings = dynamic_cast<printing::FrmPrintSettings &>(d);
        EXPECT_EQ(settings.windowTitle(), QStringLiteral("打印设置 - 批量"));
        EXPECT_TRUE(settings.PaperStyle);
        settings.ResultDlg = true;
        settings.PrtName = QStringLiteral("Office Laser");
        settings.PaperName = QStringLiteral("批量 - 100 mm X 50 mm");
        settings.LoadPaper = printing::kFeedLeft;
        settings.RightMove = 2;
        settings.BottomMove = 3;
        settings.CopyMost = 1;
        return 1;
    });
    QTimer::singleShot(0, [this] { preview().RunPreviewCommand(QStringLiteral("打印")); });
    w.StartBatchPreview();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(runs, 2); // the preview, then the copy
    ASSERT_EQ(printers_->jobs().size(), 1u);
    EXPECT_EQ(w.LblPaper->text(), QStringLiteral("批量 - 100 mm X 50 mm"));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), printers_->jobs().front().path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression wordRe(
        QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">(B[0-9]+)<"));
    const double mm = 25.4 / 72;
    QStringList sizes;
    for (auto it = pageRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1x%2").arg(std::lround(m.captured(1).toDouble() * mm)).arg(std::lround(m.captured(2).toDouble() * mm));
    }
    EXPECT_EQ(sizes, QStringList({"100x50", "100x50", "100x50"}));
    QStringList bills;
    std::vector<QPointF> at;
    for (auto it = wordRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        bills << m.captured(3);
        at.emplace_back(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
    }
    ASSERT_EQ(bills, QStringList({"B4", "B5", "B6"}));
    // Shifted by 右移 2 and 下移 3 from where the field says (10, 12).
    EXPECT_NEAR(at[0].x(), 12, 1.0);
    EXPECT_NEAR(at[0].y(), 15, 2.0);
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(at[i].x(), at[0].x(), 0.1);
        EXPECT_NEAR(at[i].y() - at[0].y(), i, 0.1);
    }
}

// Closing removes the template's paper form, unless a fill-in window is
// open.
TEST_F(BatchPrint, PaperFormOnClose)
{
    FrmBatchPrint &w = open();
    EXPECT_GT(w.NumberPrt(kTemplate), 0);
    w.reject();
    EXPECT_EQ(printing::NumberPrt(*printers_, kTemplate), 0);

    FillInWindow *fill = FillInWindow::open(session, kTemplate);
    ASSERT_TRUE(fill);
    open().reject();
    EXPECT_GT(printing::NumberPrt(*printers_, kTemplate), 0);
    fill->close();
    delete fill;
}

// The register's request: nothing without rows; "选定" preselected for
// more than one selection block.
TEST_F(BatchPrint, OpenedThroughTheRegistry)
{
    registerBatchPrintWindow(session);
    std::vector<QString> shown;
    core::setModalRunner([&](QDialog &d) {
        auto &w = dynamic_cast<FrmBatchPrint &>(d);
        shown.push_back(w.windowTitle() + (w.RadioButton2[2]->isChecked() ? QStringLiteral(" 选定") : QString()));
    });
    printing::TableRowSource two(*conn, kTable, {}, {3, 1});
    core::openBatchPrint(session, kTemplate, two);
    printing::TableRowSource one(*conn, kTable, {}, {3});
    core::openBatchPrint(session, kTemplate, one);
    conn->exec(QStringLiteral("DELETE FROM %1").arg(db::quoteTrusted(kTable)));
    printing::TableRowSource empty(*conn, kTable);
    core::openBatchPrint(session, kTemplate, empty);
    EXPECT_EQ(shown, std::vector<QString>({QStringLiteral("连续套打 - 批量 选定"), QStringLiteral("连续套打 - 批量")}));
    EXPECT_EQ(core::batchPrintRows(session), nullptr);
}

// The progress dialog itself: a run to its end, and Cancel pressed while
// it runs (nothing of the document is kept).
TEST_F(BatchPrint, TheProgressDialog)
{
    link().batchProgress = nullptr;
    FrmBatchPrint &w = open();
    w.printer()->options.range = BatchRange::Part;
    w.printer()->options.lastRow = 3;
    print::PrintSurface surface;
    QString title;
    QObject scope; // the answer is dropped when the case ends before it runs
    QTimer::singleShot(0, &scope, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QProgressDialog *>(top); d && d->isVisible())
                title = d->windowTitle();
    });
    EXPECT_TRUE(w.printer()->generate(surface, false));
    EXPECT_EQ(surface.pageCount(), 3);
    EXPECT_EQ(title, printing::kBatchProgressTitle);

    w.printer()->options.lastRow = 10;
    QTimer::singleShot(0, [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QProgressDialog *>(top); d && d->isVisible())
                d->cancel();
    });
    EXPECT_FALSE(w.printer()->generate(surface, false));
    EXPECT_LT(w.printer()->billNo(), 10);
    EXPECT_FALSE(surface.isDocOpen());
    EXPECT_EQ(surface.pageCount(), 0);
}

// A header that names no column of the rows is skipped: its field keeps
// what it holds.
TEST_F(BatchPrint, AHeaderNamingNoColumnIsSkipped)
{
    conn->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN 备注").arg(db::quoteTrusted(kTable)));
    setFormula(QString());
    FrmBatchPrint &w = open({}, {"编号", "备注", "无此列"});
    w.fieldControl(QStringLiteral("备注"))->setValue(QStringLiteral("留着"));
    w.printer()->options.range = BatchRange::Part;
    w.printer()->options.firstRow = 2;
    w.printer()->options.lastRow = 2;
    print::PrintSurface surface;
    ASSERT_TRUE(w.printer()->generate(surface, false));
    EXPECT_EQ(value("编号"), QStringLiteral("B2"));
    EXPECT_EQ(value("备注"), QStringLiteral("留着"));
}

// The window's fields are detached, their editors never filled: every page
// is the same as with the fields attached (editors filled at every value),
// for multi-line, separated, wrapped, formatted and empty texts.
TEST_F(BatchPrint, DetachedFieldsPrintTheSamePages)
{
    const QStringList notes = {
        QStringLiteral("第一行\r\n第二行\r第三\n\r末"),
        QStringLiteral("a\u2028b\u2029c\u00a0d\tend"),
        QStringLiteral("a long remark that does not stand on one line of the sixty millimetre box, so it wraps "
                       "at a word and goes on over the next lines"),
        QString(),
    };
    for (int i = 0; i < notes.size(); ++i)
        conn->exec(QStringLiteral("UPDATE %1 SET 备注=? WHERE 编号=?").arg(db::quoteTrusted(kTable)),
                   {notes[i], QStringLiteral("B%1").arg(i + 1)});
    auto pages = [&](bool detached) {
        FrmBatchPrint &w = open();
        for (const templates::FieldRecord &f : w.fieldList())
            if (fields::FieldControl *c = w.fieldControl(f.name)) {
                EXPECT_TRUE(c->detached()) << f.name.toStdString();
                c->setDetached(detached);
            }
        print::PrintSurface surface;
        EXPECT_TRUE(w.printer()->generate(surface, false));
        std::vector<std::pair<QStringList, QImage>> out;
        for (const print::PrintPage &page : surface.pages()) {
            QStringList texts;
            for (const print::Op &op : page.ops)
                if (const auto *t = std::get_if<print::TextOp>(&op))
                    texts << t->text;
            // Twips drawn at 1/10: a pixel is half a point.
            QImage image(QSizeF(page.size / 10).toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(0.1, 0.1);
            print::paintPage(painter, page);
            painter.end();
            out.emplace_back(texts, image);
        }
        return out;
    };
    const auto kept = pages(true);
    const auto filled = pages(false);
    ASSERT_EQ(kept.size(), 10u);
    ASSERT_EQ(kept.size(), filled.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].first, filled[i].first) << "page " << i + 1;
        EXPECT_TRUE(kept[i].second == filled[i].second) << "page " << i + 1;
    }
    EXPECT_TRUE(kept[0].first.contains(QStringLiteral("第一行\n第二行\n第三\n\n末")));
}
