// The import wizard driven headless: files chosen through scripted
// answers, pages, titles, mapping and the run's report lines on a fake
// target.
#include "datatables/import_wizard.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/xls/workbook.h"
#include "testsupport.h"

#include <QFile>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::datatables;

namespace {

// Rows of texts by field; 序号-like defaults come from `defaults`.
class FakeTarget : public ImportTarget {
public:
    std::vector<TargetField> kinds;
    std::vector<std::map<QString, QString>> rows;
    std::map<QString, QString> defaults;
    int runs = 0;

    std::vector<TargetField> fields() const override { return kinds; }
    int rowCount() const override { return int(rows.size()); }
    void deleteAll() override { rows.clear(); }
    void addRow() override
    {
        rows.push_back(defaults);
        rows.back()["序号"] = QString::number(rows.size());
    }
    void setValue(const QString &field, const QString &text) override
    {
        if (text == "refuse")
            throw db::DbError(QStringLiteral("值太长"));
        rows.back()[field] = text;
    }
    void dropRow() override { rows.pop_back(); }
    void beginRun() override { ++runs; }
    QStringList column(const QString &field) const
    {
        QStringList out;
        for (const auto &r : rows)
            out << (r.count(field) ? r.at(field) : QStringLiteral("<none>"));
        return out;
    }
};

struct WizardFixture : ::testing::Test {
    test::Scratch scratch;
    ui::ScopedResponder ui;
    FakeTarget target;

    WizardFixture()
    {
        target.kinds = {{"名称", FieldKind::Text}, {"金额", FieldKind::Number}, {"日期", FieldKind::Date}};
    }
    QString book(const QString &name, const std::vector<xls::SheetData> &sheets)
    {
        const QString path = scratch.path(name);
        EXPECT_TRUE(xls::writeWorkbook(path, sheets));
        return path;
    }
    xls::SheetData sheet(const QString &name, std::vector<QStringList> rows)
    {
        xls::SheetData s;
        s.name = name;
        s.rows = std::move(rows);
        return s;
    }
    // 名称, 金额, 日期 under a title row, three data rows.
    QString standard()
    {
        return book("std.xls", {sheet("账目", {{"名称", "金额", "日期"},
                                               {"甲", "12.5", "2013-3-1"},
                                               {"乙", "abc", "2013-3-2"},
                                               {"丙", "7", "not a date"}}),
                                sheet("空", {})});
    }
};

TEST(ImportLetters, SpreadsheetColumnLetters)
{
    struct Case { int column; const char *letters; };
    for (const Case &c : {Case{1, "A"}, Case{26, "Z"}, Case{27, "AA"}, Case{52, "AZ"}, Case{53, "BA"},
                          Case{256, "IV"}})
        EXPECT_EQ(columnLetters(c.column), c.letters) << c.column;
}

TEST_F(WizardFixture, OpensInItsFirstStateAndTakesOnlyRealFiles)
{
    FrmImport w(kActRegister, &target);
    EXPECT_EQ(w.windowTitle(), "导入数据");
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(w.nextEnabled());
    EXPECT_FALSE(w.backVisible());
    EXPECT_FALSE(w.matchVisible());
    EXPECT_FALSE(w.partEnabled());
    EXPECT_EQ(w.ResultDlg, 0);

    // "*.xls" and "*.xlsx" returned are no choice; a cancel neither.
    ui.script.answerText(scratch.path("*.xls")).answerText(scratch.path("*.xlsx")).cancel();
    w.pickFile();
    w.pickFile();
    w.pickFile();
    EXPECT_FALSE(w.nextEnabled());
    EXPECT_EQ(ui.script.calls().at(0).file.filter, "Excel 97-2003 文件(*.xls)|*.xls");
    EXPECT_EQ(ui.script.calls().at(0).file.title, "打开");

    // A path being typed names nothing yet: no message.
    w.setFilePath(scratch.path("st"));
    EXPECT_TRUE(ui.script.texts().isEmpty());
    // Not a workbook: the warning, 下一步 stays off.
    QFile bad(scratch.path("bad.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 not a workbook");
    bad.close();
    w.setFilePath(bad.fileName());
    EXPECT_EQ(ui.script.texts(), QStringList{"打开文件失败！"});
    EXPECT_FALSE(w.nextEnabled());

    ui.script.answerText(standard());
    w.pickFile();
    EXPECT_TRUE(w.nextEnabled());
    EXPECT_EQ(w.sheetCount(), 2);
    EXPECT_EQ(w.sheetTitles(0), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(w.sourceItems(), (QStringList{"<无>", "A", "B", "C"}));
    EXPECT_EQ(w.range(), (std::pair<int, int>{1, 4}));
    EXPECT_EQ(w.rangeMaximum(), 4);
}

TEST_F(WizardFixture, TitleRowOnTheSheetShownAndReloadWhenUnticked)
{
    const QString path = book("two.xls", {sheet("一", {{"x", "y"}, {"1", "2"}}),
                                          sheet("二", {{"名称", "金额", "日期"}, {"a", "1", ""}, {"b", "2", "2013-1-1"}})});
    FrmImport w(kActRegister, &target);
    w.setFilePath(path);
    EXPECT_EQ(w.sheetTitles(1), (QStringList{"A", "B", "C"}));
    w.showSheet(1);
    w.setTitleRow(true);
    EXPECT_EQ(w.currentSheet(), 1);
    EXPECT_EQ(w.sheetTitles(1), (QStringList{"名称", "金额", "日期"}));
    EXPECT_EQ(w.range(), (std::pair<int, int>{1, 2})); // the title row left the range
    EXPECT_EQ(w.sourceItems(), (QStringList{"<无>", "名称", "金额", "日期"}));
    w.setTitleRow(false); // read again from disk: letters, the shown sheet kept
    EXPECT_EQ(w.sheetTitles(1), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(w.currentSheet(), 1);
    EXPECT_EQ(w.range(), (std::pair<int, int>{1, 3}));
}

TEST_F(WizardFixture, PagesButtonsMatchingAndTheNoSourceRule)
{
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称", "金额", "日期", "备注"});
    w.setFilePath(standard());
    w.setTitleRow(true);
    w.next();
    EXPECT_EQ(w.page(), 2);
    EXPECT_TRUE(w.backVisible());
    EXPECT_TRUE(w.matchVisible());
    w.matchColumns();
    EXPECT_EQ(w.sources(), (QStringList{"名称", "金额", "日期", ""}));
    w.chooseSource(2, "<无>"); // chosen, then the user moves on: emptied
    EXPECT_EQ(w.sources(), (QStringList{"名称", "金额", "", ""}));
    w.next();
    EXPECT_EQ(w.page(), 3);
    EXPECT_EQ(w.nextCaption(), "开始导入");
    EXPECT_FALSE(w.matchVisible());
    w.back();
    EXPECT_EQ(w.page(), 2);
    EXPECT_EQ(w.nextCaption(), "下一步");
    w.back();
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(w.backVisible());
}

// Page 2 shows several rows of the sheet and of the mapping at once.
TEST_F(WizardFixture, TheSecondPageShowsSeveralRowsOfTheSheetAndTheMapping)
{
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称", "金额", "日期", "备注"});
    w.setFilePath(standard());
    w.setTitleRow(true);
    w.next();
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.page(), 2);
    auto *mapping = w.findChild<QTableWidget *>();
    ASSERT_TRUE(mapping);
    EXPECT_GE(mapping->viewport()->height(), 4 * mapping->verticalHeader()->defaultSectionSize());
    auto *sheet = qobject_cast<QTableView *>(w.findChild<QTabWidget *>()->currentWidget());
    ASSERT_TRUE(sheet);
    EXPECT_GE(sheet->viewport()->height(), 3 * sheet->verticalHeader()->defaultSectionSize());
}

TEST_F(WizardFixture, RunChecksTypesReportsAndAppendsOrReplaces)
{
    target.rows = {{{"名称", "旧"}}};
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称", "金额", "日期"});
    w.setFilePath(standard());
    w.setTitleRow(true);
    w.next();
    w.matchColumns();
    w.next();
    w.next(); // 开始导入: append, 全部
    EXPECT_EQ(w.reportLines(), (QStringList{"正在导入第1行    成功！",
                                            "第2行第2列数据类型错误，表格要求类型为数字类型。",
                                            "第3行第3列数据类型错误，表格要求类型为日期类型。"}));
    EXPECT_EQ(target.column("名称"), (QStringList{"旧", "甲"}));
    EXPECT_EQ(target.column("金额"), (QStringList{"<none>", "12.5"}));
    EXPECT_EQ(w.nextCaption(), "完成");
    EXPECT_EQ(w.ResultDlg, -1);

    // Back and again: replace, 部分 row 1 only; the earlier lines stay.
    w.back();
    w.chooseReplace(true);
    w.chooseAll(false);
    EXPECT_TRUE(w.partEnabled());
    w.setRange(1, 1);
    w.next();
    w.next();
    EXPECT_EQ(target.column("名称"), QStringList{"甲"});
    EXPECT_EQ(w.reportLines().size(), 4);
    EXPECT_EQ(w.reportLines().last(), "正在导入第1行    成功！");

    // 全部 after editing the range under 部分 takes every data row.
    w.back();
    w.chooseAll(true);
    w.chooseReplace(false);
    w.next();
    w.next();
    EXPECT_EQ(target.column("名称"), (QStringList{"甲", "甲"}));
}

// A sheet whose first row names the target columns (a window's own
// export), read without ticking the title row: 匹配列名 takes that row as
// the titles, not as data; a row that would write nothing is refused and
// reported. A first row of data stays data.
TEST_F(WizardFixture, MatchingTakesANamingFirstRowAsTitlesAndRefusesEmptyRows)
{
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称", "金额"});
    w.setFilePath(book("own.xls", {sheet("s", {{"名称", "金额", "备注"}, {"甲", "1", ""}, {"", "", "x"}, {"乙", "", ""}})}));
    w.next();
    w.matchColumns();
    EXPECT_EQ(w.sources(), (QStringList{"名称", "金额"}));
    EXPECT_EQ(w.sheetTitles(0), (QStringList{"名称", "金额", "备注"}));
    EXPECT_EQ(w.range(), (std::pair<int, int>{1, 3}));
    w.next();
    w.next();
    EXPECT_EQ(w.reportLines(), (QStringList{"正在导入第1行    成功！", "第2行没有可导入的数据，未导入。",
                                            "正在导入第3行    成功！"}));
    EXPECT_EQ(target.column("名称"), (QStringList{"甲", "乙"}));

    FrmImport data(kActRegister, &target);
    data.setTargetColumns({"名称", "金额"});
    data.setFilePath(book("data.xls", {sheet("s", {{"丙", "1"}, {"丁", "2"}})}));
    data.next();
    data.matchColumns();
    EXPECT_EQ(data.sources(), (QStringList{"", ""}));
    EXPECT_EQ(data.sheetTitles(0), (QStringList{"A", "B"}));
    EXPECT_EQ(data.range(), (std::pair<int, int>{1, 2}));
}

// The note about several sheets shows only for a workbook that has them.
TEST_F(WizardFixture, TheSeveralSheetsNoteOnlyForSeveralSheets)
{
    FrmImport w(kActRegister, &target);
    auto *note = w.findChild<QLabel *>(QStringLiteral("SheetsNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isHidden());
    w.setFilePath(book("one.xls", {sheet("s", {{"a"}})}));
    EXPECT_TRUE(note->isHidden());
    w.setFilePath(standard());
    EXPECT_FALSE(note->isHidden());
}

TEST_F(WizardFixture, DataTableKindWritesTextUncheckedAndRefusedValuesSkipTheRow)
{
    FrmImport w(kActDataTable, &target);
    w.setTargetColumns({"名称", "金额"});
    w.setFilePath(book("t.xls", {sheet("s", {{"名称", "金额"}, {"a", "x"}, {"refuse", "1"}, {"c", "2"}})}));
    w.setTitleRow(true);
    w.next();
    w.matchColumns();
    w.next();
    w.next();
    EXPECT_EQ(w.reportLines(), (QStringList{"正在导入第1行    成功！", "第2行第1列数据无法写入：值太长",
                                            "正在导入第3行    成功！"}));
    EXPECT_EQ(target.column("金额"), (QStringList{"x", "2"}));
}

// Sheet columns of one title: a row takes the first of them whose cell is
// not empty, and every one that is not empty is checked.
TEST_F(WizardFixture, ColumnsOfOneTitleGiveTheFirstFilledCellAndAreEachChecked)
{
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称", "金额"});
    w.setFilePath(book("two.xls", {sheet("s", {{"名称", "金额", "金额"}, {"a", "", "5"}, {"b", "3", "4"}, {"c", "", "x"}})}));
    w.setTitleRow(true);
    w.next();
    w.matchColumns();
    w.next();
    w.next();
    EXPECT_EQ(w.reportLines(), (QStringList{"正在导入第1行    成功！", "正在导入第2行    成功！",
                                            "第3行第3列数据类型错误，表格要求类型为数字类型。"}));
    EXPECT_EQ(target.column("金额"), (QStringList{"5", "3"}));
}

// The entry windows' export writes a 序号 column first. Matching passes
// over it, and over nothing else: any other first column is matched,
// checked and read, and a column chosen by hand is always read.
TEST_F(WizardFixture, EntryKindPassesOverOnlyALineNumberFirstColumn)
{
    target.kinds.push_back({"摘要", FieldKind::Text});
    target.kinds.push_back({"序号", FieldKind::Number});
    {
        FrmImport w(kActEntry, &target);
        w.setTargetColumns({"序号", "摘要", "金额"});
        w.setFilePath(book("serial.xls", {sheet("s", {{"序号", "摘要", "金额"}, {"7", "房租", "5"}})}));
        w.setTitleRow(true);
        w.next();
        w.matchColumns();
        EXPECT_EQ(w.sources(), (QStringList{"", "摘要", "金额"}));
        w.next();
        w.next();
        EXPECT_EQ(w.reportLines(), QStringList{"正在导入第1行    成功！"});
        EXPECT_EQ(target.column("序号"), QStringList{"1"}); // the batch numbers its rows
        EXPECT_EQ(target.column("摘要"), QStringList{"房租"});
    }
    target.rows.clear();
    FrmImport w(kActEntry, &target);
    w.setTargetColumns({"摘要", "金额"});
    w.setFilePath(book("e.xls", {sheet("s", {{"摘要", "金额", "摘要"}, {"first", "x", "third"}, {"", "3", "third"}})}));
    w.setTitleRow(true);
    w.next();
    w.matchColumns();
    EXPECT_EQ(w.sources(), (QStringList{"摘要", "金额"}));
    w.next();
    w.next();
    // 金额 "x" is refused in column 2; row 2 takes 摘要 from the first
    // non-empty column of that title.
    EXPECT_EQ(w.reportLines(),
              (QStringList{"第1行第2列数据类型错误，表格要求类型为数字类型。", "正在导入第2行    成功！"}));
    EXPECT_EQ(target.column("摘要"), QStringList{"third"});
}

TEST_F(WizardFixture, ALineNumberFirstColumnIsKnownByItsTitleOrByItsNumbers)
{
    struct Case {
        const char *what;
        bool titleRow;
        std::vector<QStringList> rows;
        bool serial;
    };
    const Case cases[] = {
        {"titled 序号", true, {{"序号", "摘要"}, {"5", "a"}}, true},
        {"titled otherwise", true, {{"日期", "摘要"}, {"1", "a"}, {"2", "b"}}, false},
        {"untitled 1, 2, 3", false, {{"1", "a"}, {"2", "b"}, {"3", "c"}}, true},
        {"untitled with a gap", false, {{"1", "a"}, {"2", "b"}, {"4", "c"}}, false},
        {"untitled with an empty cell", false, {{"1", "a"}, {"", "b"}, {"3", "c"}}, false},
        {"untitled title row kept", false, {{"序号", "摘要"}, {"1", "a"}}, false},
        {"untitled dates", false, {{"2013-02-05", "a"}}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ImportCore core;
        core.actForm = kActEntry;
        ASSERT_EQ(core.openWorkbook(book("c.xls", {sheet("s", k.rows)})), ImportCore::Open::Loaded);
        if (k.titleRow)
            core.applyTitleRow(true, 0);
        EXPECT_EQ(core.firstColumnIsSerial(), k.serial);
    }
    // Unticking the title row reads the file again: letters, by the numbers.
    ImportCore core;
    core.actForm = kActEntry;
    core.openWorkbook(book("d.xls", {sheet("s", {{"序号", "摘要"}, {"1", "a"}})}));
    core.applyTitleRow(true, 0);
    EXPECT_TRUE(core.firstColumnIsSerial());
    core.applyTitleRow(false, 0);
    EXPECT_FALSE(core.firstColumnIsSerial());
}

TEST_F(WizardFixture, EmptySheetRunsNothingAndStillFinishes)
{
    FrmImport w(kActRegister, &target);
    w.setTargetColumns({"名称"});
    w.setFilePath(book("empty.xls", {sheet("空", {})}));
    EXPECT_TRUE(w.nextEnabled());
    EXPECT_EQ(w.range().second, 0);
    w.chooseReplace(true);
    target.rows = {{{"名称", "旧"}}};
    w.next();
    w.next();
    w.next();
    EXPECT_TRUE(w.reportLines().isEmpty());
    EXPECT_TRUE(target.rows.empty()); // replacing emptied the target
    EXPECT_EQ(w.ResultDlg, -1);
    EXPECT_EQ(w.nextCaption(), "完成");
}

} // namespace
