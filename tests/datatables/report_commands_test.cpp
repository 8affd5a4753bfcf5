// The data-table window's 页面设置, 预览 and 打印 over the shared report runner.
#include "core/modal.h"
#include "core/page_setup.h"
#include "core/report_runner.h"
#include "datatables/datatables_window.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;

namespace {

// Checks preview, print and page setup of the data-table window with a host made of callbacks and
// process-wide hooks for the preview and modal dialogs. The fixture fills table 甲, and its modal
// runner ticks the progress dialog until the report is done. FakePreview keeps the drawn surface
// in memory and counts how often it is shown, so tests read the pages back as texts. The hooks
// point into the fixture and are taken down in its destructor.
class FakePreview : public core::ReportPreview {
public:
    print::PrintSurface &surface() override { return surface_; }
    void show(QWidget *) override { ++shown; }
    print::PrintSurface surface_;
    int shown = 0;
};

struct ReportCommands : ::testing::Test {
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    ui::ScopedResponder ui;
    print::PdfPrinters printers{scratch.path(QString())};
    print::ScopedPrinters scope{&printers};
    FakePreview preview;
    QString dialogTitle;

    ReportCommands()
    {
        core::setReportPreview(&preview);
        core::setModalRunner([this](QDialog &d) {
            // Progress dialogs are the one kind expected here; another kind throws std::bad_cast.
            auto &p = dynamic_cast<core::ReportProgressDialog &>(d);
            dialogTitle = p.windowTitle();
            while (p.timerOn())
                p.tick();
        });
        // 甲 with the columns 名称, 备注 (hidden), 金额.
        c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 显示, 排序) VALUES ('甲', 'ID', 0, 0)"));
        const QStringList cols{"名称", "备注", "金额"};
        for (int i = 0; i < cols.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO 资料总表 (表名, 列名, 排序, 显示) VALUES ('甲', ?, ?, ?)"),
                   {cols[i], i + 1, cols[i] == "备注" ? 0 : 1});
        c.createTable(physicalName(QStringLiteral("甲")),
                      {db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true},
                       db::ColumnDef{QStringLiteral("名称")}, db::ColumnDef{QStringLiteral("备注")},
                       db::ColumnDef{QStringLiteral("金额")}});
        for (int i = 1; i <= 50; ++i)
            c.exec(QStringLiteral("INSERT INTO %1 (名称, 备注, 金额) VALUES (?, 'secret', ?)")
                       .arg(db::quoteIdent(physicalName(QStringLiteral("甲")))),
                   {QStringLiteral("n%1").arg(i), i});
    }
    // Both hooks refer to this fixture, the runner through its captured this and the preview by
    // address. Left installed, they would dangle into the next test.
    ~ReportCommands() override
    {
        core::setModalRunner({});
        core::setReportPreview(nullptr);
    }
    Host host()
    {
        Host h;
        // Gives the window a connection of its own on the same file, so it sees what c has
        // committed and never shares c.
        h.openConnection = [this] { return db::Connection(path); };
        // Denies nothing, so permissions cannot stop a command.
        h.denied = [](db::Connection &, const QString &) { return false; };
        h.openDialog = [](DialogCall &, QWidget *) {};
        // Position 3 is the company, printed after 单位名称; other positions give the user, printed
        // after 操作员.
        h.paneText = [](int p) { return p == 3 ? QStringLiteral("甲公司") : QStringLiteral("李四"); };
        return h;
    }
    QStringList pageTexts(int page)
    {
        QStringList out;
        for (const print::Op &op : preview.surface_.pages().at(page).ops)
            if (const auto *t = std::get_if<print::TextOp>(&op))
                out << t->text;
        return out;
    }
};

TEST_F(ReportCommands, PreviewPrintsTheShownColumnsUnderTheWindowsCaption)
{
    DataTablesWindow w(host());
    w.load();
    w.runCommand(127); // 预览
    EXPECT_EQ(dialogTitle, "预览");
    EXPECT_EQ(preview.shown, 1);
    // Stops the test here if the 50 rows did not spill over, before page index 1 is read.
    ASSERT_EQ(preview.surface_.pageCount(), 2);
    const QStringList first = pageTexts(0);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"资料表", "单位名称：甲公司", "第1页"}));
    EXPECT_TRUE(first.contains("名称") && first.contains("金额") && first.contains("n46"));
    // The hidden column must be missing in both heading and data, hence 备注 as well as secret.
    EXPECT_FALSE(first.contains("备注") || first.contains("secret") || first.contains("ID"));
    EXPECT_TRUE(first.contains("操作员：李四"));
    EXPECT_TRUE(pageTexts(1).contains("n50"));

    w.runCommand(128); // 打印
    EXPECT_EQ(dialogTitle, "打印");
    EXPECT_EQ(preview.shown, 1);
    // The print run makes the one job; the preview before it went to the surface alone.
    EXPECT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置"))), 0);
}

TEST_F(ReportCommands, PageSetupStoresUnderTheDataTableKey)
{
    printers.acceptPageSetup = false;
    DataTablesWindow w(host());
    w.load();
    w.runCommand(129);
    EXPECT_EQ(printers.pageSetupCount(), 1);
    // The row is filed under the window's caption 资料表, not under the name of the open table 甲.
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM 页面设置 WHERE 所属窗体='资料表'"))), 1);
    // The stored landscape page is used by the next preview.
    c.exec(QStringLiteral("UPDATE 页面设置 SET 横向=1, 页宽=16838, 页高=11906"));
    // The window is already loaded when the row changes, so this preview must read the setup
    // afresh to turn landscape.
    w.runCommand(127);
    EXPECT_EQ(preview.surface_.orientation(), 1);
}

} // namespace
