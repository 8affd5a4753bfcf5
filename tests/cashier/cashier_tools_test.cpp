/*
 * Takes the cashier's book view and entry window through preview, print, export and import,
 * starting from the command texts and ending at the pages, files and batch rows that result.
 * CashierTools replaces what would wait for a person: printing goes to PDF files, previews to a
 * fake, messages to a script, and progress dialogs are ticked by a runner. For imports a sheet is
 * written as a real workbook, opened by ImportCore, matched by column name and run into an
 * EntryImportTarget, which adds rows to the entry window's unsaved batch. The book view and entry
 * window are shared through the session, so TearDown has to remove both.
 */
#include "fake_report_preview.h"
#include "cashier/book_view_window.h"
#include "cashier/account_dialog_core.h"
#include "cashier/cashier_tools.h"
#include "cashier/entry_core.h"
#include "cashier/cashier_windows.h"
#include "cashier/entry_window.h"
#include "cashier_fixture.h"
#include "core/modal.h"
#include "core/report_runner.h"
#include "platform/messages.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "platform/xls/workbook.h"
#include "datatables/import_core.h"

#include <QProcess>
#include <QStandardPaths>

using namespace tw;
using namespace tw::cashier;

namespace {

using tw::test::FakePreview;

// Keeps a page's text operations in drawing order; the tests look for whole texts, so a heading
// matches as one entry and not as part of a longer one.
QStringList pageTexts(const print::PrintPage &page)
{
    QStringList out;
    for (const print::Op &op : page.ops)
        if (const auto *t = std::get_if<print::TextOp>(&op))
            out << t->text;
    return out;
}

struct CashierTools : CashierFixture {
    core::ScopedModalRunner modalRunner_;
    // Imports rows of 序号, 摘要 and 借方金额 into the entry window's batch
    // through the import wizard's core; the report lines of the run.
    QStringList importRows(FrmEntry &w, const std::vector<QStringList> &rows)
    {
        xls::SheetData data;
        // The titles are row 0 of the data, which is why the run below starts at row 1.
        data.rows = {{QStringLiteral("序号"), QStringLiteral("摘要"), QStringLiteral("借方金额")}};
        data.rows.insert(data.rows.end(), rows.begin(), rows.end());
        datatables::ImportCore core = entryImport(data, QStringLiteral("in.xls"));
        // Each pair is a target field and its source column; the empty source is filled in by
        // matchColumnNames. 序号 is in the sheet but not mapped, so the entry window's own numbering
        // stands.
        core.mapping = {{QStringLiteral("摘要"), QString()}, {QStringLiteral("借方金额"), QString()}};
        core.matchColumnNames();
        // The target writes into the window's own record set and takes the defaults of a new row
        // from its context, so imported rows end up beside typed ones.
        EntryImportTarget target(w.records(), w.newRowContext());
        QStringList lines;
        core.run(target, {1, core.lastDataRow()}, false, lines);
        return lines;
    }

    // The sheet written as a workbook and opened for an entry window's
    // import, its first row taken as titles.
    datatables::ImportCore entryImport(const xls::SheetData &data, const QString &name)
    {
        const QString path = scratch.path(name);
        EXPECT_TRUE(xls::writeWorkbook(path, data));
        datatables::ImportCore core;
        core.actForm = datatables::kActEntry;
        EXPECT_EQ(core.openWorkbook(path), datatables::ImportCore::Open::Loaded);
        // This makes the first row give the source column names. It also shifts the row numbers:
        // data row 1 is then the sheet's second row.
        core.applyTitleRow(true, 0);
        return core;
    }

    core::Session session;
    Panes panes;
    ui::ScopedResponder responder;
    FakePreview preview;
    // Declared before scope, which keeps a plain pointer to it: members are destroyed in reverse
    // order, so the scope ends while the printers still exist.
    std::unique_ptr<print::PdfPrinters> printers;
    std::unique_ptr<print::ScopedPrinters> scope;
    // The number of ticks a progress dialog gets before it is cancelled. The tick count starts at
    // 0 and never equals -1, so -1 lets a report run to its end.
    int cancelAfter = -1;

    void SetUp() override
    {
        CashierFixture::SetUp();
        printers = std::make_unique<print::PdfPrinters>(scratch.path(QString()));
        scope = std::make_unique<print::ScopedPrinters>(printers.get());
        session.setConStr(db::buildConStr(c.path()));
        session.setDataSource(c.path());
        panes.texts[core::StatusPanes::Period] = QStringLiteral("2013年02月");
        panes.texts[core::StatusPanes::Company] = QStringLiteral("示例公司");
        session.setPanes(&panes);
        session.setUser(QStringLiteral("出纳员"));
        registerCashierWindows(session);
        core::setReportPreview(session, &preview);
        // Stands in for showing the dialog: it ticks the report by hand while the timer is on and
        // cancels if the limit was reached first. A dialog of another type fails the test here
        // instead of blocking it.
        core::setModalRunner([this](QDialog &d) {
            auto *p = dynamic_cast<core::ReportProgressDialog *>(&d);
            ASSERT_TRUE(p);
            for (int n = 0; p->timerOn() && n != cancelAfter; ++n)
                p->tick();
            if (p->timerOn())
                p->cancel();
        });
        // The cash account opens with 100 and gets three journal rows in February 2013, the pane's
        // month, with debits of 10, 20 and 30. Tests that count saved rows expect these three.
        account(QStringLiteral("现金"), QStringLiteral("1001"), 100, 0, QDate(2013, 1, 1));
        for (int i = 1; i <= 3; ++i)
            row(QStringLiteral("现金日记账"), QStringLiteral("1001"), QDate(2013, 2, i), 10 * i, 0);
    }
    void TearDown() override
    {
        // The session lets go of the preview first. Then the entry window's unsaved rows are
        // dropped and its change flag is cleared before it is deleted, and the book view goes
        // last. Both windows live in the session and would otherwise outlast the test that made
        // them.
        core::setReportPreview(session, nullptr);
        if (FrmEntry *e = sharedEntryWindow(session)) {
            e->EntryChanged = false;
            e->records().cancelBatch();
            delete e;
        }
        delete sharedBookView(session, false);
    }
    FrmBookView *journal()
    {
        // Account, dates and caption are all in place before AddTable is called. The caption
        // matters beyond the title bar: the page set-up is looked up by it, and new entry rows
        // take it as their 所属窗体.
        FrmBookView *book = sharedBookView(session, true);
        book->members.myAcc = QStringLiteral("1001");
        book->members.beginDate = QStringLiteral("2013-01-01");
        book->members.endDate = QStringLiteral("2013-12-31");
        book->setWindowTitle(QStringLiteral("现金日记账"));
        book->AddTable();
        return book;
    }
};

} // namespace

TEST_F(CashierTools, BookViewPrintsAndPreviewsItsGridWithThePageSetupOfItsCaption)
{
    FrmBookView *book = journal();
    // The set-up row is landscape, with the A4 sides exchanged. The preview's orientation of 1
    // further down shows that it was found by the book's caption.
    c.exec(QStringLiteral("INSERT INTO \"页面设置\" (\"所属窗体\", \"横向\", \"页宽\", \"页高\") VALUES (?, 1, 16838, 11906)"),
           {QStringLiteral("现金日记账")});

    cancelAfter = 1; // the set-up only
    book->RunBookCommand(QStringLiteral("预览"));
    // A report cancelled part way must not reach the preview; the same command with no limit then
    // shows it once.
    EXPECT_EQ(preview.shown, 0);
    cancelAfter = -1;
    book->RunBookCommand(QStringLiteral("预览"));
    EXPECT_EQ(preview.shown, 1);
    EXPECT_EQ(preview.surface_.orientation(), 1);
    ASSERT_FALSE(preview.surface_.pages().empty());
    const QStringList texts = pageTexts(preview.surface_.pages()[0]);
    for (const char *t : {"现金日记账", "单位名称：示例公司", "第1页", "操作员：出纳员", "余额"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The preview checks have already run by now, so a machine without the tool skips just the
    // part that reads the printed PDF.
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    book->RunBookCommand(QStringLiteral("打印"));
    // One job for the one print command: neither the previews nor the cancelled run went to the
    // printer.
    ASSERT_EQ(printers->jobs().size(), 1);
    QProcess p;
    p.start(tool, {printers->jobs()[0].path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // The CJK face maps some ideographs to their radical forms in the text layer.
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char *t : {"现金日记账", "单位名称：示例公司", "摘要"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(t).normalized(QString::NormalizationForm_KC))) << t;
}

TEST_F(CashierTools, EntryGridPreviewsAndExportsItsShownColumns)
{
    journal();
    FrmEntry *w = openEntryWindow(session, QString(), QStringLiteral("现金日记账录入"));
    ASSERT_TRUE(w);
    for (int i = 0; i < 3; ++i)
        w->RunEntryCommand(QStringLiteral("新增"));
    // Set as a plain number, to be seen in two forms below: 1,234.50 in the preview and 1234.5 in
    // the workbook.
    w->records().setValue(0, QStringLiteral("借方金额"), 1234.5);

    w->RunEntryCommand(QStringLiteral("预览"));
    EXPECT_EQ(preview.shown, 1);
    QStringList texts; // the columns go on over a second page
    for (const print::PrintPage &page : preview.surface_.pages())
        texts << pageTexts(page);
    EXPECT_TRUE(texts.contains(QStringLiteral("现金日记账录入")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1,234.50")));
    EXPECT_FALSE(texts.contains(QStringLiteral("现金日记账"))); // 所属窗体 is hidden

    const QString path = scratch.path(QStringLiteral("entry.xls"));
    // The scripted text plays the file name chosen in the save dialog. The name the dialog offers
    // is the entry window's caption.
    responder.script.answerText(path);
    w->RunEntryCommand(QStringLiteral("导出"));
    EXPECT_EQ(responder.script.calls()[0].file.fileName, QStringLiteral("现金日记账录入"));
    EXPECT_EQ(responder.script.lastText(), QStringLiteral("导出\"") + path + QStringLiteral("\"成功！"));
    const auto book = xls::readWorkbook(path);
    ASSERT_TRUE(book);
    const xls::Sheet &sheet = book->sheets.at(0);
    // One title row and the three added rows. Rows and columns are counted from 1 in text(), but
    // sheet.rows is counted from 0, so rows[1] further down is the first data row.
    EXPECT_EQ(sheet.lastRow, 4);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("序号"));
    EXPECT_EQ(sheet.text(1, 2), QStringLiteral("日期"));
    // A new row is dated the last day of the pane's period, 2013年02月.
    EXPECT_EQ(sheet.text(2, 2), QStringLiteral("2013-02-28"));
    // The titles are gathered to show that columns hidden in the grid, such as ID and 制单人, stay
    // out of the export as well.
    QStringList titles;
    for (int col = 1; col <= sheet.lastColumn; ++col)
        titles << sheet.text(1, col);
    EXPECT_FALSE(titles.contains(QStringLiteral("ID")));
    EXPECT_FALSE(titles.contains(QStringLiteral("制单人")));
    EXPECT_TRUE(titles.contains(QStringLiteral("借方金额")));
    // The amount goes out as a number (the reader gives numbers without format).
    EXPECT_TRUE(std::find(sheet.rows[1].begin(), sheet.rows[1].end(), QStringLiteral("1234.5")) != sheet.rows[1].end());

    // A cancelled save dialog writes nothing and says nothing.
    responder.script.clear();
    responder.script.cancel();
    w->RunEntryCommand(QStringLiteral("导出"));
    // The one call is the save dialog itself; a message after the cancel would make it two.
    EXPECT_EQ(responder.script.calls().size(), 1u);
}

TEST_F(CashierTools, TwoHeaderRowsExportSpanTitlesAboveFieldNames)
{
    BookSheet sheet;
    sheet.headerRows = 2;
    for (const char *h : {"企业未达账", "企业日期", "银行未达账", "银行金额"})
        sheet.grid.columns.push_back({QString::fromUtf8(h), 1500, grid::ColumnAlign::Left});
    sheet.grid.rows = {{QStringLiteral("a"), QStringLiteral("2013-1-5"), QStringLiteral("b"), QStringLiteral("9.00")}};
    sheet.spans = {{0, 2}, {2, 2}};
    // Index 1 is the lower heading row: 项目 under the first column of each span, and the remaining
    // headers without their 企业 or 银行 prefix.
    EXPECT_EQ(bookHeaderRows(sheet)[1],
              (QStringList{QStringLiteral("项目"), QStringLiteral("日期"), QStringLiteral("项目"), QStringLiteral("金额")}));

    const QString path = scratch.path(QStringLiteral("adjust.xls"));
    QString error;
    ASSERT_TRUE(exportBookSheet(sheet, path, &error)) << error.toStdString();
    const auto book = xls::readWorkbook(path);
    ASSERT_TRUE(book);
    const xls::Sheet &s = book->sheets.at(0);
    // Two heading rows and one data row, so the data starts at row 3 of the sheet.
    EXPECT_EQ(s.lastRow, 3);
    EXPECT_EQ(s.text(1, 1), QStringLiteral("企业未达账"));
    EXPECT_EQ(s.text(2, 1), QStringLiteral("项目"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("金额"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("9.00"));

    // A failed write is reported, never as success.
    EXPECT_FALSE(exportBookSheet(sheet, scratch.path(QStringLiteral("missing/dir/x.xls")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CashierTools, ImportedRowsJoinTheBatchWithTheEntryDefaults)
{
    journal();
    FrmEntry *w = openEntryWindow(session, QString(), QStringLiteral("现金日记账录入"));
    ASSERT_TRUE(w);
    // Both rows carry 9 as their 序号. The accepted row must still be numbered 1, as the first row
    // of the batch.
    const QStringList lines = importRows(*w, {{QStringLiteral("9"), QStringLiteral("房租"), QStringLiteral("500")},
                                              {QStringLiteral("9"), QStringLiteral("水费"), QStringLiteral("abc")}});

    // The row whose amount is not a number is refused; the other keeps the defaults.
    ASSERT_EQ(w->records().rowCount(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->records().text(0, QStringLiteral("摘要")), QStringLiteral("房租"));
    EXPECT_EQ(w->records().value(0, QStringLiteral("借方金额")).toDouble(), 500);
    EXPECT_EQ(w->records().value(0, QStringLiteral("序号")).toInt(), 1);
    EXPECT_EQ(w->records().text(0, QStringLiteral("所属窗体")), QStringLiteral("现金日记账"));
    EXPECT_EQ(w->records().text(0, QStringLiteral("制单人")), QStringLiteral("出纳员"));
    // The three rows are those from SetUp: an import fills the batch in memory and leaves the
    // table as it was.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"出纳凭证\"")).toInt(), 3); // nothing saved yet
}

// A bank statement as a bank hands it out: dates as real date cells in
// column A, no line numbers. Every column is matched by name and read, a
// text in an amount column is refused with the number wording, and a sheet
// without a title row takes a column mapped by hand, column A included.
TEST_F(CashierTools, BankStatementWithDatesInColumnAImportsEveryColumn)
{
    // The statement belongs to a bank account, so a second account is added and the book is set to
    // it before the entry window opens.
    account(QStringLiteral("银行存款"), QStringLiteral("1002"), 0, 0, QDate(2013, 1, 1));
    FrmBookView *book = sharedBookView(session, true);
    book->members.myAcc = QStringLiteral("1002");
    book->members.beginDate = QStringLiteral("2013-01-01");
    book->members.endDate = QStringLiteral("2013-12-31");
    book->setWindowTitle(QStringLiteral("银行对账单"));
    book->AddTable();
    FrmEntry *w = openEntryWindow(session, QString(), QStringLiteral("银行对账单录入"));
    ASSERT_TRUE(w);

    // A workbook stores a date as the number of days since 1899-12-30: 2013-02-05 is 41310.
    // Together with the date format on the first column, the number is read back as a date.
    const auto serial = [](int y, int m, int d) {
        return QString::number(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
    };
    const QStringList titles{"日期", "凭证字", "凭证号", "摘要", "结算方式", "结算号", "借方金额", "贷方金额", "备注"};
    xls::SheetData data;
    data.numberFormats = {QStringLiteral("yyyy-mm-dd")};
    data.rows = {titles,
                 {serial(2013, 2, 5), "银", "1", "收货款", "电汇", "A1", "1200.5", "", "甲"},
                 {serial(2013, 2, 6), "银", "2", "错行", "", "", "abc", "", ""},
                 {serial(2013, 2, 7), "银", "3", "付房租", "转账", "A2", "", "300", ""}};
    datatables::ImportCore core = entryImport(data, QStringLiteral("statement.xls"));
    for (const QString &t : titles)
        core.mapping.push_back({t, QString()});
    core.matchColumnNames();
    // Each source was left empty above, so this shows that every title was matched, 日期 in column A
    // included.
    for (const datatables::MappingRow &m : core.mapping)
        EXPECT_EQ(m.source, m.target);

    EntryImportTarget target(w->records(), w->newRowContext());
    QStringList lines;
    core.run(target, {1, core.lastDataRow()}, false, lines);
    // The report counts data rows without the title row and columns from 1, so the abc under 借方金额
    // is row 2, column 7. A refused row does not stop the run.
    EXPECT_EQ(lines, (QStringList{"正在导入第1行    成功！", "第2行第7列数据类型错误，表格要求类型为数字类型。",
                                  "正在导入第3行    成功！"}));
    // The refused row leaves no gap: the sheet's third data row is record 1.
    ASSERT_EQ(w->records().rowCount(), 2);
    db::RecordSet &rs = w->records();
    EXPECT_EQ(rs.value(0, QStringLiteral("日期")).toDate(), QDate(2013, 2, 5));
    EXPECT_EQ(rs.value(1, QStringLiteral("日期")).toDate(), QDate(2013, 2, 7));
    EXPECT_EQ(rs.value(0, QStringLiteral("借方金额")).toDouble(), 1200.5);
    EXPECT_EQ(rs.value(1, QStringLiteral("贷方金额")).toDouble(), 300);
    EXPECT_EQ(rs.text(1, QStringLiteral("摘要")), QStringLiteral("付房租"));
    EXPECT_EQ(rs.text(0, QStringLiteral("所属窗体")), QStringLiteral("银行对账单"));

    // Without the title row the columns are letters; A chosen by hand is read.
    datatables::ImportCore letters;
    // The title row is not applied here, so rows are counted from the top of the sheet. Row 4 is
    // then the record of 2013-02-07, which was data row 3 in the first run, and D is its 摘要
    // column.
    letters.actForm = datatables::kActEntry;
    ASSERT_EQ(letters.openWorkbook(scratch.path(QStringLiteral("statement.xls"))), datatables::ImportCore::Open::Loaded);
    letters.mapping = {{QStringLiteral("日期"), QStringLiteral("A")}, {QStringLiteral("摘要"), QStringLiteral("D")}};
    lines.clear();
    letters.run(target, {4, 4}, false, lines);
    EXPECT_EQ(lines, QStringList{"正在导入第4行    成功！"});
    // The run uses the same target as before, so its row joins the batch as a third record at
    // index 2.
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.value(2, QStringLiteral("日期")).toDate(), QDate(2013, 2, 7));
}

namespace {

// Amounts typed into the entry grid, imported from a workbook or typed as an
// account's opening balance: within the range the books hold they are taken
// to the cent; outside it refused with the range message, never clamped or
// wrapped into another amount.
TEST_F(CashierTools, AmountsPastTheBooksRangeAreRefusedWhereverTheyAreTypedOrImported)
{
    // An empty taken means that the amount must be refused.
    struct Case { const char *text; std::optional<double> taken; };
    // The largest amount has 13 digits before the point, with either sign and with or without
    // grouping commas; 10000000000000 is the first whole number beyond it. 1234.565 lies halfway
    // between two cents and is taken up to 1234.57.
    const Case cases[] = {
        {"9999999999999.99", 9999999999999.99}, {"-9,999,999,999,999.99", -9999999999999.99},
        {"1234.565", 1234.57},                  {"99999999999999999", std::nullopt},
        {"1e15", std::nullopt},                 {"999999999999999.99", std::nullopt},
        {"10000000000000", std::nullopt},
    };
    FrmEntry *w = openEntryWindow(session, QString(), QStringLiteral("现金日记账录入"));
    ASSERT_TRUE(w);
    // The same text goes in as summary and as amount. The summary is stored as typed, so it tells
    // afterwards which rows were let in, even where the amount was rounded.
    std::vector<QStringList> rows;
    for (const Case &k : cases)
        rows.push_back({QStringLiteral("1"), QString::fromUtf8(k.text), QString::fromUtf8(k.text)});
    const QStringList lines = importRows(*w, rows);
    QStringList imported;
    for (int r = 0; r < w->records().rowCount(); ++r)
        imported << w->records().text(r, QStringLiteral("摘要"));

    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        const QString text = QString::fromUtf8(k.text);
        // The typed text takes two further routes: the check of an entry cell, and below it the
        // opening balance of a new account. All three routes must agree on each case.
        const auto cell = checkEntryCell(QStringLiteral("现金日记账录入"), QStringLiteral("借方金额"), text,
                                         QDate(2013, 1, 1));
        AccountForm f;
        f.accountClass = QStringLiteral("银行存款");
        f.code = QStringLiteral("1002");
        f.name = QStringLiteral("银行");
        f.startDate = QDate(2013, 3, 1);
        f.journalOpening = text;
        const auto saved = saveAccount(c, f, QString());
        if (k.taken) {
            EXPECT_EQ(cell.refusal, QString());
            EXPECT_EQ(cell.value.toDouble(), *k.taken);
            EXPECT_TRUE(imported.contains(text));
            EXPECT_TRUE(saved.saved) << saved.message.toStdString();
            // Every case saves the code 1002, so an account that was saved is removed before the
            // next one is tried.
            c.exec(QStringLiteral("DELETE FROM 账户管理 WHERE 账户代码='1002'"));
        } else {
            EXPECT_EQ(cell.refusal, Money::rangeMessage());
            EXPECT_FALSE(imported.contains(text));
            EXPECT_FALSE(saved.saved);
            EXPECT_EQ(saved.message, Money::rangeMessage());
        }
    }
    // One range message for each of the four refused amounts, so none was turned away for another
    // reason or dropped without a report line.
    EXPECT_EQ(lines.filter(Money::rangeMessage()).size(), 4) << lines.join('\n').toStdString();
}

} // namespace
