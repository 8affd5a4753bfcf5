// The data-table window's grid tools: 页面设置, 预览 and 打印 over the shared
// report runner, 导入 through the wizard and 导出 to a workbook.
#include "fake_report_preview.h"
#include "core/modal.h"
#include "core/page_setup.h"
#include "core/report_runner.h"
#include "core/session.h"
#include "datatables/datatables_window.h"
#include "datatables/import_wizard.h"
#include "platform/xls/workbook.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;

namespace {

using tw::test::FakePreview;

// Runs the data-table window's commands by number (101, 112, 113, 127, 128, 129) on a scratch
// account set and checks the preview surface, print jobs, stored rows and written workbooks. The
// fixture builds table 甲, and host() ties one session to the database, the status panes and the
// fake preview. Modal dialogs go to the fixture's runner, which ticks a progress dialog to its end
// or hands the import wizard to drive; ui.script supplies and records the other answers. A test
// therefore sets column settings before load(), and drive or a scripted answer before the command
// that uses it.
struct Panes : core::StatusPanes {
    QString paneText(int position) const override
    {
        return position == Company ? QStringLiteral("甲公司") : QStringLiteral("李四");
    }
    void setPaneText(int, const QString &) override {}
};

// Member order matters: path comes from scratch, c opens path, and scope takes the address of
// printers. Destruction runs backwards, so session goes before the panes and preview it points at,
// and c goes before scratch.
struct GridTools : ::testing::Test {
    core::ScopedModalRunner modalRunner_;
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    ui::ScopedResponder ui;
    print::PdfPrinters printers{scratch.path(QString())};
    print::ScopedPrinters scope{&printers};
    FakePreview preview;
    Panes panes;
    core::Session session;
    QString dialogTitle;
    // Plays the user inside the import wizard. Left empty, the wizard returns at once, as if
    // closed without a run.
    std::function<void(FrmImport &)> drive;
    QStringList mappingSeen;

    GridTools()
    {
        core::setModalRunner([this](QDialog &d) {
            if (auto *wizard = dynamic_cast<FrmImport *>(&d)) {
                if (drive)
                    drive(*wizard);
                return;
            }
            // The reference cast throws std::bad_cast on an unexpected dialog, so the test fails
            // instead of passing over it.
            auto &p = dynamic_cast<core::ReportProgressDialog &>(d);
            dialogTitle = p.windowTitle();
            // Ticks are given by hand instead of waiting for a real timer; the loop ends when the
            // dialog turns its timer off.
            while (p.timerOn())
                p.tick();
        });
        // 甲 with the columns 名称, 备注 (hidden), 金额.
        c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序) VALUES ('甲', 'ID', 0, 0)"));
        // These take positions 1, 2 and 3 after ID at 0. The hidden 备注 sits between the two shown
        // columns, so output that leaves a gap for it, or shifts, is noticed.
        const QStringList cols{"名称", "备注", "金额"};
        for (int i = 0; i < cols.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序, 显示) VALUES ('甲', ?, ?, ?)"),
                   {cols[i], i + 1, cols[i] == "备注" ? 0 : 1});
        c.createTable(physicalName(QStringLiteral("甲")),
                      {db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true},
                       db::ColumnDef{QStringLiteral("名称")}, db::ColumnDef{QStringLiteral("备注")},
                       db::ColumnDef{QStringLiteral("金额")}});
        // Row 7 holds n7 and 7, with ID left to the database. Fifty rows overflow one portrait
        // page, and 'secret' marks text from the hidden column.
        for (int i = 1; i <= 50; ++i)
            c.exec(QStringLiteral("INSERT INTO %1 (名称, 备注, 金额) VALUES (?, 'secret', ?)")
                       .arg(db::quoteIdent(physicalName(QStringLiteral("甲")))),
                   {QStringLiteral("n%1").arg(i), i});
    }
    // The window's session: the account set, its administrator, the status
    // panes (company 甲公司, user 李四) and the preview.
    core::Session &host()
    {
        session.setDataSource(path);
        session.setConStr(db::buildConStr(path));
        session.setUser(QStringLiteral("系统管理员"));
        session.setPanes(&panes);
        core::setReportPreview(session, &preview);
        return session;
    }
    QStringList pageTexts(int page)
    {
        // Texts stay in drawing order and other ops are skipped, so a caller can check the heading
        // by position.
        QStringList out;
        for (const print::Op &op : preview.surface_.pages().at(page).ops)
            if (const auto *t = std::get_if<print::TextOp>(&op))
                out << t->text;
        return out;
    }
};

TEST_F(GridTools, PreviewPrintsTheShownColumnsUnderTheWindowsCaption)
{
    DataTablesWindow w(host());
    w.load();
    w.runCommand(127); // 预览
    EXPECT_EQ(dialogTitle, "预览");
    EXPECT_EQ(preview.shown, 1);
    // An ASSERT, because pageTexts(1) below needs the second page to exist.
    ASSERT_EQ(preview.surface_.pageCount(), 2);
    const QStringList first = pageTexts(0);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"资料表", "单位名称：甲公司", "第1页"}));
    EXPECT_TRUE(first.contains("名称") && first.contains("金额") && first.contains("n46"));
    // contains() compares whole texts, so "ID" would match a heading of exactly that text and not
    // a longer text with those letters in it.
    EXPECT_FALSE(first.contains("备注") || first.contains("secret") || first.contains("ID"));
    EXPECT_TRUE(first.contains("操作员：李四"));
    EXPECT_TRUE(pageTexts(1).contains("n50"));

    w.runCommand(128); // 打印
    EXPECT_EQ(dialogTitle, "打印");
    // Still 1 from the preview before: printing adds a job to the printers and does not show the
    // preview again.
    EXPECT_EQ(preview.shown, 1);
    EXPECT_EQ(printers.jobs().size(), 1);
    // Previewing and printing work from defaults here and must not leave a page setup row behind.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置"))), 0);
}

TEST_F(GridTools, PageSetupStoresUnderTheDataTableKey)
{
    // The setup dialog is declined, yet one row is expected below: the command stores the row
    // whatever the answer.
    printers.acceptPageSetup = false;
    DataTablesWindow w(host());
    w.load();
    w.runCommand(129);
    EXPECT_EQ(printers.pageSetupCount(), 1);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置 WHERE 所属窗体='资料表'"))), 1);
    // The stored landscape page is used by the next preview.
    c.exec(QStringLiteral("UPDATE 页面设置 SET 横向=1, 页宽=16838, 页高=11906"));
    w.runCommand(127);
    EXPECT_EQ(preview.surface_.orientation(), 1);
}

TEST_F(GridTools, ImportFillsTheShownColumnsInTheBatch)
{
    xls::SheetData sheet;
    // The columns stand in another order than in the table, so the values land correctly only when
    // matched by title.
    sheet.rows = {{"金额", "名称", "备注"}, {"5", "新甲", "x"}, {"6", "新乙", "y"}};
    const QString file = scratch.path("in.xls");
    ASSERT_TRUE(xls::writeWorkbook(file, sheet));
    DataTablesWindow w(host());
    w.load();
    drive = [&](FrmImport &d) {
        EXPECT_EQ(d.ActForm, "资料表");
        d.setFilePath(file);
        // Must come before matchColumns(), which compares the sheet's titles with the target
        // columns.
        d.setTitleRow(true);
        d.next();
        d.matchColumns();
        mappingSeen = d.sources();
        d.chooseReplace(true);
        // This step leads to the last page; the next() after it starts the run, so the replace
        // choice has to be made by now.
        d.next();
        d.next();
    };
    w.runCommand(112);
    EXPECT_EQ(mappingSeen, (QStringList{"名称", "金额"})); // the shown columns only, 备注 hidden
    EXPECT_TRUE(w.tableChanged());
    ASSERT_EQ(w.proxy()->rowCount(), 2);
    const int name = w.recordSet().columnIndex("名称");
    const int memo = w.recordSet().columnIndex("备注");
    EXPECT_EQ(w.model()->text(w.proxy()->recordAt(0), name), "新甲");
    // Record 1 is 新乙, whose sheet row has "y" under 备注; the hidden column is no target, so that
    // text is dropped.
    EXPECT_EQ(w.model()->text(w.proxy()->recordAt(1), memo), ""); // not mapped
    // Nothing reached the database before 保存.
    const QString table = db::quoteIdent(physicalName(QStringLiteral("甲")));
    // The replacing import has emptied and refilled the window's batch, but the table keeps its 50
    // rows until command 101 writes the batch.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)), 50);
    w.runCommand(101);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table)), 2);

    // A wizard closed without a run leaves the flag as it was.
    drive = [](FrmImport &) {};
    w.runCommand(112);
    // The save cleared the flag, so a wizard that does nothing must not set it again.
    EXPECT_FALSE(w.tableChanged());
}

// An import into a 无重复 column refuses a row whose text a kept row or
// a row imported before holds, names the row, and imports the others; a
// replacing import meets only its own rows.
TEST_F(GridTools, ImportRefusesRowsRepeatingAUniqueColumn)
{
    // Set before load(), so that the window reads the column as unique.
    c.exec(QStringLiteral("UPDATE 资料总表 SET 无重复=1 WHERE 表名='甲' AND 列名='名称'"));
    xls::SheetData sheet;
    sheet.rows = {{"名称", "金额"}, {"n3", "5"}, {"新", "6"}, {"新", "7"}, {"", "8"}};
    const QString file = scratch.path("dup.xls");
    ASSERT_TRUE(xls::writeWorkbook(file, sheet));
    DataTablesWindow w(host());
    w.load();
    QStringList report;
    bool replace = false;
    // Captures by reference: flipping replace later changes the second run without a new lambda,
    // and report is overwritten by each run.
    drive = [&](FrmImport &d) {
        d.setFilePath(file);
        d.setTitleRow(true);
        d.next();
        d.matchColumns();
        d.chooseReplace(replace);
        d.next();
        d.next();
        report = d.reportLines();
    };
    w.runCommand(112);
    // n3 meets kept row 3. The first 新 becomes row 51 after the 50 kept rows, so the second 新 is
    // refused against row 51. The row with an empty name is accepted.
    EXPECT_EQ(report, (QStringList{"第1行第1列数据无法写入：列【名称】已设置了无重复,【n3】内容已在第3行存在！",
                                   "正在导入第2行    成功！",
                                   "第3行第1列数据无法写入：列【名称】已设置了无重复,【新】内容已在第51行存在！",
                                   "正在导入第4行    成功！"}));
    // 50 kept rows plus sheet rows 2 and 4.
    EXPECT_EQ(w.proxy()->rowCount(), 52);
    w.runCommand(101);
    const QString table = db::quoteIdent(physicalName(QStringLiteral("甲")));
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 名称='新'").arg(table))), 1);

    replace = true;
    w.runCommand(112);
    EXPECT_EQ(report.size(), 4);
    // With the kept rows gone, n3 meets nothing and becomes row 1. 新 becomes row 2, its repeat is
    // refused, and the empty name makes row 3.
    EXPECT_EQ(report[0], "正在导入第1行    成功！");
    EXPECT_TRUE(report[2].endsWith("【新】内容已在第2行存在！")) << report[2].toStdString();
    EXPECT_EQ(w.proxy()->rowCount(), 3);
}

TEST_F(GridTools, ExportWritesTheShownColumnsWithoutGaps)
{
    c.exec(QStringLiteral("UPDATE 资料总表 SET 列宽=84 WHERE 表名='甲' AND 列名='金额'"));
    DataTablesWindow w(host());
    w.load();
    const QString out = scratch.path("out");
    ui.script.answerText(out);
    w.runCommand(113);
    ASSERT_FALSE(ui.script.calls().empty());
    // Refers into the script's own list, so it must not be used after ui.script.clear().
    const ui::Call &save = ui.script.calls().front();
    EXPECT_EQ(save.file.fileName, "资料表 - 甲");
    EXPECT_EQ(save.file.title, "保存");
    EXPECT_EQ(save.file.filter, "Excel 97-2003 文件(*.xls)|*.xls");
    // A name typed without an extension is written as a workbook file.
    EXPECT_EQ(ui.script.lastText(), "导出\"" + out + ".xls\"成功！");
    EXPECT_FALSE(QFileInfo::exists(out));
    const auto book = xls::readWorkbook(out + ".xls");
    ASSERT_TRUE(book);
    const xls::Sheet &s = book->sheets[0];
    // The bounds count from 1: two shown columns, and one title row plus 50 records. The rows list
    // counts from 0, so rows[50] is the last record.
    EXPECT_EQ(s.lastColumn, 2);
    EXPECT_EQ(s.lastRow, 51);
    EXPECT_EQ(s.rows[0], (QStringList{"名称", "金额"}));
    EXPECT_EQ(s.rows[50], (QStringList{"n50", "50"}));

    // A write that fails: a warning with the reason, no success message.
    ui.script.clear();
    // A folder already holding the target name makes the write fail.
    QDir().mkpath(scratch.path("folder.xls"));
    ui.script.answerText(scratch.path("folder.xls"));
    w.runCommand(113);
    ASSERT_EQ(ui.script.texts().size(), 1);
    EXPECT_TRUE(ui.script.texts()[0].startsWith("导出失败："));
    EXPECT_EQ(ui.script.calls().back().icon, ui::Icon::Warning);

    // Cancelled: nothing written, no message.
    ui.script.clear();
    ui.script.cancel();
    w.runCommand(113);
    EXPECT_TRUE(ui.script.texts().isEmpty());
}

TEST_F(GridTools, OverWideGridIsRefusedBeforeTheSaveDialog)
{
    // Leaves 宽 as the only table listed, so it is the one the window loads.
    c.exec(QStringLiteral("DELETE FROM 资料总表"));
    c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序) VALUES ('宽', 'ID', 0, 0)"));
    std::vector<db::ColumnDef> defs{db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true}};
    db::Transaction t(c);
    // An .xls sheet holds 256 columns, so 257 shown ones are one too many; the hidden ID does not
    // count.
    for (int i = 1; i <= 257; ++i) {
        const QString name = QStringLiteral("列%1").arg(i);
        c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序) VALUES ('宽', ?, ?)"), {name, i});
        defs.push_back(db::ColumnDef{name});
    }
    c.createTable(physicalName(QStringLiteral("宽")), defs);
    // Committed before the window loads, since another connection would not see pending rows.
    t.commit();
    DataTablesWindow w(host());
    w.load();
    w.runCommand(113);
    // A save dialog would be recorded as a call too, so a single call means the export stopped at
    // the message.
    ASSERT_EQ(ui.script.calls().size(), 1u);
    EXPECT_EQ(ui.script.calls()[0].kind, ui::Call::Kind::Message); // no save dialog came
    EXPECT_TRUE(ui.script.texts()[0].contains("256"));
}

TEST_F(GridTools, NoTableAsksToCreateOneFirst)
{
    c.exec(QStringLiteral("DELETE FROM 资料总表"));
    DataTablesWindow w(host());
    w.load();
    w.runCommand(112);
    w.runCommand(113);
    // One message per command: both import and export stop before opening their dialogs.
    EXPECT_EQ(ui.script.texts(), (QStringList{"请先建立表！", "请先建立表！"}));
}

} // namespace
