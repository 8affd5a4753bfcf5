/*
 * Runs grid reports and a hand-made stepped report through the progress dialog, to preview and to
 * print, and checks what is left after success, cancel and failure. The fixture replaces the modal
 * loop with a function that ticks the dialog itself, so a run can be stopped after an exact number
 * of ticks. Pages land on the surface of a fake preview, which is reused between runs, while print
 * jobs become PDF files in the scratch folder.
 */
#include "core/modal.h"
#include "core/page_setup.h"
#include "core/report_runner.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::core;

namespace {

// A row can be recognised by its amount, ten times its number counted from 1: row index 46 prints
// Item47 and 470. The print test uses this to tell which page a row landed on.
class Rows : public grid::ReportSource {
public:
    explicit Rows(int n) : n_(n) {}
    QString caption() const override { return QStringLiteral("资料表"); }
    int rowCount() const override { return n_; }
    std::vector<grid::GridColumn> columns() const override
    {
        return {{QStringLiteral("名称"), 3000, grid::ColumnAlign::Left},
                {QStringLiteral("金额"), 2000, grid::ColumnAlign::Right}};
    }
    QString cellText(int row, int column) const override
    {
        return column == 0 ? QStringLiteral("Item%1").arg(row + 1) : QString::number((row + 1) * 10);
    }
    QString company() const override { return QStringLiteral("Acme"); }
    QString operatorName() const override { return QStringLiteral("Admin"); }

private:
    int n_;
};

class FakePreview : public ReportPreview {
public:
    print::PrintSurface &surface() override { return surface_; }
    // Only counts the calls, so a test can tell a finished preview from a cancelled or printed run
    // without a window opening.
    void show(QWidget *) override { ++shown; }
    print::PrintSurface surface_;
    int shown = 0;
};

struct RunnerFixture : ::testing::Test {
    ScopedModalRunner modalRunner_;
    test::Scratch scratch;
    db::Connection c{scratch.copyAccountSet()};
    print::PdfPrinters printers{scratch.path(QString())};
    print::ScopedPrinters scope{&printers};
    FakePreview preview;
    int cancelAfter = -1; // ticks before Cancel; -1 runs to the end
    QString title, lastText;
    int barMax = 0;

    RunnerFixture()
    {
        // Stands in for the dialog's event loop. The lambda holds this and reads cancelAfter at
        // each run, so a test may change it between runs.
        setModalRunner([this](QDialog &d) {
            // A cast to a reference throws std::bad_cast if some other dialog is run here, instead
            // of passing unnoticed.
            auto &p = dynamic_cast<ReportProgressDialog &>(d);
            title = p.windowTitle();
            int n = 0;
            // n counts up from 0 and never equals -1, so by default the loop ends only when the
            // dialog stops its timer. With 2 it ends after two ticks.
            while (p.timerOn() && n != cancelAfter) {
                p.tick();
                ++n;
                // Copied after each tick because the tests read the values when the run is over.
                lastText = p.text();
                barMax = p.barMaximum();
            }
            // A timer still running means the loop stopped at cancelAfter, before the report was
            // done.
            if (p.timerOn())
                p.cancel();
        });
    }
};

TEST_F(RunnerFixture, CancelShowsNothingAndARerunStartsClean)
{
    Rows rows(100);
    cancelAfter = 2; // the document started and the first row page drawn
    EXPECT_FALSE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("预览"), ReportOutput::Preview));
    EXPECT_EQ(title, "预览");
    // One of three row pages is drawn after the second tick, hence 33%.
    EXPECT_EQ(lastText, "正在生成... 33%");
    EXPECT_EQ(preview.shown, 0);
    EXPECT_FALSE(preview.surface_.isDocOpen());
    // The surface is back to a single page, and the check below shows it is blank.
    EXPECT_EQ(preview.surface_.pageCount(), 1);
    EXPECT_TRUE(preview.surface_.pages()[0].ops.empty()); // no half document left
    EXPECT_TRUE(printers.jobs().isEmpty());

    cancelAfter = -1;
    // Uses the same surface as the cancelled run; a page left over from it would show in the page
    // count.
    EXPECT_TRUE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("预览"), ReportOutput::Preview));
    EXPECT_EQ(preview.shown, 1);
    EXPECT_EQ(barMax, 3);
    EXPECT_EQ(lastText, "正在生成... 100%");
    EXPECT_EQ(preview.surface_.pageCount(), 3);
    EXPECT_EQ(printers.printDialogCount(), 0);
    // Printing never creates a page setup row.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置"))), 0);
}

TEST_F(RunnerFixture, PageSetupAppliesBeforeTheRun)
{
    // Landscape A4 holds fewer rows per page: 100 rows take 4 row pages.
    c.exec(QStringLiteral("INSERT INTO 页面设置 (所属窗体, 横向, 页宽, 页高) VALUES ('资料表', 1, 16838, 11906)"));
    Rows rows(100);
    EXPECT_TRUE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("预览"), ReportOutput::Preview));
    EXPECT_EQ(preview.surface_.orientation(), 1);
    // Four even pages for 100 rows mean 25 to 33 rows on each, against the 46 that fit on the
    // first portrait page.
    EXPECT_EQ(barMax, 4);
}

TEST_F(RunnerFixture, PrintGoesThroughThePrintDialogsRange)
{
    // The printed PDF is checked through its text, which needs this external tool; without it the
    // test is skipped, not failed.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Rows rows(60); // two pages
    EXPECT_TRUE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("打印"), ReportOutput::Print));
    EXPECT_EQ(preview.shown, 0);
    EXPECT_EQ(printers.printDialogCount(), 1);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(preview.surface_.keptPageCount(), 0); // every page went to the printer as it was made
    // Pages are still counted although none is kept on the surface.
    EXPECT_EQ(preview.surface_.pageCount(), 2);
    QProcess p;
    // With -bbox the tool writes one page element per page and one word element per word, and the
    // last argument sends this to standard output.
    p.start(tool, {QStringLiteral("-bbox"), printers.jobs()[0].path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(out.count(QStringLiteral("<page ")), 2);
    // The caption stands as a word of its own on both pages.
    EXPECT_EQ(out.count(QStringLiteral(">资料表</word>")), 2);
    // The amount of the first row of page 2 lies on the second page, right-aligned in its cell.
    const int page2 = out.lastIndexOf(QStringLiteral("<page "));
    // 470 is row 47 and 600 is row 60, the last. Page 2 is the last page element, so any text
    // found beyond its offset belongs to it.
    EXPECT_GT(out.indexOf(QStringLiteral(">470</word>")), page2);
    EXPECT_GT(out.indexOf(QStringLiteral(">600</word>")), page2);
    EXPECT_LT(out.indexOf(QStringLiteral(">460</word>")), page2);

    // A range chosen in the dialog prints only that page.
    printers.dialogFromPage = 2;
    printers.dialogToPage = 2;
    EXPECT_TRUE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("打印"), ReportOutput::Print));
    ASSERT_EQ(printers.jobs().size(), 2);
    // The job list grows with each print, so the second run is entry 1.
    p.start(tool, {QStringLiteral("-bbox"), printers.jobs()[1].path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString second = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(second.count(QStringLiteral("<page ")), 1);
    EXPECT_TRUE(second.contains(QStringLiteral(">470</word>")));
    EXPECT_FALSE(second.contains(QStringLiteral(">460</word>")));
}

} // namespace

namespace {

// Printers whose jobs go into a folder that does not exist: every job fails.
struct FailingPrint : RunnerFixture {
    print::PdfPrinters broken{scratch.path(QStringLiteral("missing/folder"))};
    // Made after the base fixture's scope, so the failing printers are the ones in force during
    // the test.
    print::ScopedPrinters brokenScope{&broken};
    ui::ScopedResponder ui;
};

} // namespace

TEST_F(FailingPrint, ShowsWhyAndReportsNoSuccess)
{
    Rows rows(60);
    EXPECT_FALSE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("打印"), ReportOutput::Print));
    // A two-page report gives one message in all, not one for each page.
    ASSERT_EQ(ui.script.texts().size(), 1);
    EXPECT_TRUE(ui.script.lastText().startsWith(QStringLiteral("不能创建文件"))) << ui.script.lastText().toStdString();
    EXPECT_TRUE(ui.script.lastText().contains(QStringLiteral("missing"))) << ui.script.lastText().toStdString();
    EXPECT_TRUE(broken.jobs().isEmpty());
    EXPECT_EQ(preview.shown, 0);

    // The same for the cashier's reports and anything else run this way.
    struct OnePage : SteppedReport {
        print::PrintSurface &s;
        bool done = false;
        explicit OnePage(print::PrintSurface &surface) : s(surface) {}
        // A single step draws the page and ends the document, so the report is through after one
        // call.
        void step() override
        {
            s.textBox(QStringLiteral("x"), 0, 0, 1000, 300);
            s.endDoc();
            // Set whatever endDoc came to, so finished() alone says nothing about the job; the run
            // below must still return false.
            done = true;
        }
        bool finished() const override { return done; }
        int tick() const override { return done ? 2 : 0; }
        int pageCount() const override { return 1; }
        QString text() const override { return {}; }
        int position() const override { return 0; }
    } one(preview.surface_);
    // Cleared so that the count below covers only the second run.
    ui.script.clear();
    EXPECT_FALSE(runSteppedReport(preview, one, QStringLiteral("打印"), ReportOutput::Print));
    EXPECT_EQ(ui.script.texts().size(), 1);
}

TEST_F(RunnerFixture, CancelledPrintSendsNothing)
{
    // 100 rows make three pages, so two ticks stop the job in the middle.
    Rows rows(100);
    cancelAfter = 2; // the job started and the first row page drawn
    EXPECT_FALSE(runGridReport(preview, c, rows, kDataTablePageKey, QStringLiteral("打印"), ReportOutput::Print));
    EXPECT_TRUE(printers.jobs().isEmpty());
    // The surface outlives the run, so its state for direct printing has to end with the cancel as
    // well.
    EXPECT_FALSE(preview.surface_.isStraightJob());
    // Looks at the folder as well as the job list: a half-written file would not show among the
    // jobs.
    EXPECT_TRUE(QDir(scratch.path(QString())).entryList({QStringLiteral("*.pdf")}).isEmpty());
}
