/*
 * Tests the stored print schemes, one row per printer with its measured margins and a default
 * flag, and the ways a scheme comes about: saved from a measurement, saved from a model in a
 * catalogue file, or reached through the wizard's pages. PrintSchemes works on the fixture's
 * database connection, so tests can change rows behind it with plain SQL and see what it keeps.
 * Questions and messages go through a script whose answers are queued before the call that asks.
 * Catalogue tests write their own file and close it before PrinterCatalogFile opens it.
 */
#include "jetcheck.h"
#include "printsetup_fixture.h"
#include "printing/printer_catalog_file.h"
#include "printing/print_schemes.h"
#include "printing/scheme_core.h"

using namespace tw;
using namespace tw::printing;

namespace {

// Gives each test a connection and a PrintSchemes working on it.
class Schemes : public test::PrintSetupFixture {
protected:
    Schemes() : c(connect()), schemes(c) {}

    // (printer, default) of every row in table order.
    std::vector<std::pair<QString, bool>> rows()
    {
        std::vector<std::pair<QString, bool>> out;
        for (const PrintScheme &s : schemes.all())
            out.emplace_back(s.printer, s.isDefault);
        return out;
    }

    // Declared before schemes because members are built in this order and destroyed in reverse, so
    // the connection exists for as long as the object that uses it.
    db::Connection c;
    PrintSchemes schemes;
};

using Rows = std::vector<std::pair<QString, bool>>;

TEST_F(Schemes, EveryInsertBecomesTheOnlyDefaultAndAnUpdateTouchesOnlyTheMeasuredMargins)
{
    EXPECT_EQ(schemes.count(), 0);
    // The arguments after the printer are top, then left. Inserting the second printer takes the
    // default flag from the first.
    EXPECT_EQ(schemes.saveCalibration(QStringLiteral("Office Laser"), 12, 8), SchemeSave::Inserted);
    EXPECT_EQ(schemes.saveCalibration(QStringLiteral("Dot Matrix"), 14, 9), SchemeSave::Inserted);
    EXPECT_EQ(rows(), (Rows{{QStringLiteral("Office Laser"), false}, {QStringLiteral("Dot Matrix"), true}}));

    const PrintScheme fresh = *schemes.find(QStringLiteral("Dot Matrix"));
    EXPECT_EQ(fresh.pageMargins, QMarginsF(567, 567, 567, 567));
    EXPECT_EQ(fresh.paperError, 0);
    EXPECT_FALSE(fresh.sideways);

    // A known printer keeps its default flag, page margins and paper error.
    c.exec(QStringLiteral("UPDATE 打印方案表 SET 上=100, 连续纸误差=0.7 WHERE 打印机名称='Office Laser'"));
    EXPECT_EQ(schemes.saveCalibration(QStringLiteral("Office Laser"), 10.5, 11), SchemeSave::Updated);
    const PrintScheme laser = *schemes.find(QStringLiteral("Office Laser"));
    EXPECT_EQ(laser.top, 10.5);
    EXPECT_EQ(laser.left, 11);
    EXPECT_FALSE(laser.isDefault);
    EXPECT_EQ(laser.pageMargins.top(), 100);
    EXPECT_EQ(laser.paperError, 0.7);
    EXPECT_EQ(schemes.count(), 2);
}

TEST_F(Schemes, NamesMatchExactlyIncludingLetterCase)
{
    schemes.saveCalibration(QStringLiteral("Office Laser"), 12, 8);
    EXPECT_FALSE(schemes.find(QStringLiteral("office laser")));
    EXPECT_FALSE(schemes.find(QStringLiteral("Office Laser ")));
    // A name that differs only in case counts as another printer, so this inserts a second row
    // instead of changing the first, whose top is still 12 at the end.
    EXPECT_EQ(schemes.saveCalibration(QStringLiteral("office laser"), 1, 1), SchemeSave::Inserted);
    EXPECT_EQ(schemes.remove(QStringLiteral("OFFICE LASER")), 0);
    EXPECT_EQ(schemes.find(QStringLiteral("Office Laser"))->top, 12);
}

TEST_F(Schemes, SetDefaultAndDelete)
{
    schemes.saveCalibration(QStringLiteral("A"), 10, 10);
    schemes.saveCalibration(QStringLiteral("B"), 10, 10);
    EXPECT_TRUE(schemes.setDefault(QStringLiteral("A")));
    EXPECT_EQ(rows(), (Rows{{QStringLiteral("A"), true}, {QStringLiteral("B"), false}}));
    // An unknown printer leaves the default where it was.
    EXPECT_FALSE(schemes.setDefault(QStringLiteral("C")));
    EXPECT_EQ(schemes.defaultScheme()->printer, QStringLiteral("A"));
    // Deleting the default leaves none.
    EXPECT_EQ(schemes.remove(QStringLiteral("A")), 1);
    EXPECT_FALSE(schemes.defaultScheme());
    EXPECT_EQ(rows(), (Rows{{QStringLiteral("B"), false}}));
}

TEST_F(Schemes, AFailedWriteChangesNothing)
{
    schemes.saveCalibration(QStringLiteral("A"), 10, 10);
    schemes.saveCalibration(QStringLiteral("B"), 10, 10);
    const Rows before = rows();
    // The first trigger refuses every new row; the second refuses setting the default flag but
    // lets it be cleared. A save or setDefault that clears the old default first therefore fails
    // halfway. RAISE(ABORT) undoes only the statement it stops, so B keeps its flag only if the
    // whole change is rolled back.
    c.execScript(QStringLiteral("CREATE TRIGGER no_new BEFORE INSERT ON 打印方案表 BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                                "CREATE TRIGGER no_default BEFORE UPDATE OF 默认 ON 打印方案表 WHEN NEW.默认 = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    EXPECT_THROW(schemes.saveCalibration(QStringLiteral("C"), 10, 10), db::DbError);
    EXPECT_EQ(rows(), before);
    EXPECT_THROW(schemes.setDefault(QStringLiteral("A")), db::DbError);
    EXPECT_EQ(rows(), before);
}

TEST_F(Schemes, CorrectionsFollowTheMeasuredMargins)
{
    PrintScheme s;
    s.top = 14;
    s.left = 10;
    // Upright, the correction is 10 minus the margin: 10 - 10 = 0 across and 10 - 14 = -4 down.
    // Sideways, the margins change places and the sign turns: 14 - 10 = 4 across and 10 - 10 = 0
    // down.
    EXPECT_EQ(s.offsetX(false), 0);
    EXPECT_EQ(s.offsetY(false), -4);
    EXPECT_EQ(s.offsetX(true), 4);
    EXPECT_EQ(s.offsetY(true), 0);
}

TEST_F(Schemes, SavingFromTheMeasurementAsksChecksAndStores)
{
    struct Case {
        const char *what;
        bool tested;
        std::vector<ui::Answer> answers;
        QString printer, top, left;
        QString message; // the last message; empty: none
        bool saved;
    };
    const QString laser = QStringLiteral("Office Laser");
    // Without a test print the user is asked first, and No ends the save. After Yes the same text
    // is still the last message, because nothing else is reported. A margin of 101 gets the same
    // message as text that is no number, and a printer that is not installed the same one as no
    // printer.
    const Case cases[] = {
        {"untested, No", false, {ui::Answer::No}, laser, "12", "8", kMsgNoTestPrint, false},
        {"untested, Yes", false, {ui::Answer::Yes}, laser, "12", "8", kMsgNoTestPrint, true},
        {"tested", true, {}, laser, "12.5", "8", {}, true},
        {"top not a number", true, {}, laser, "abc", "8", kMsgTopNotNumber, false},
        {"top empty", true, {}, laser, "", "8", kMsgTopNotNumber, false},
        {"left out of range", true, {}, laser, "12", "101", kMsgLeftNotNumber, false},
        {"no printer", true, {}, {}, "12", "8", kMsgNoPrinter, false},
        {"printer not installed", true, {}, QStringLiteral("Gone"), "12", "8", kMsgNoPrinter, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Rows and scripted answers are cleared for each case. A row left by an earlier case would
        // upset the count, and an old message would pass for this case's own.
        c.exec(QStringLiteral("DELETE FROM 打印方案表"));
        messages.script.clear();
        for (ui::Answer a : k.answers)
            messages.script.answer(a);
        EXPECT_EQ(saveFromMeasurement(schemes, print::printers(), k.printer, k.top, k.left, k.tested), k.saved);
        EXPECT_EQ(messages.script.lastText(), k.message);
        EXPECT_EQ(schemes.count(), k.saved ? 1 : 0);
        if (k.saved)
            EXPECT_EQ(schemes.find(k.printer)->top, k.top.toDouble());
    }
}

TEST_F(Schemes, WizardPagesAndButtons)
{
    // next(catalogue picked) or back, then page, button caption, back and
    // test buttons shown, and what the wizard must do.
    using Step = SchemeWizardFlow::Step;
    struct Move {
        char action; // 'n' next without a model, 'm' next with a model, 'b' back
        int page;
        const char *caption;
        bool back, test;
        Step step;
    };
    // The first path measures: pages 1 to 4, where one more next asks for the save and stays on
    // page 4. The second picks a model, so page 2 is already the last and its next saves from the
    // catalogue. The third picks a model, goes back and continues without one, which has to bring
    // back the longer route and its captions.
    const std::vector<std::vector<Move>> paths = {
        {{'n', 2, "下一步", true, false, Step::None},
         {'n', 3, "下一步", true, true, Step::None},
         {'n', 4, "完成", true, false, Step::None},
         {'n', 4, "完成", true, false, Step::SaveFromMeasurement}},
        {{'m', 2, "确定", true, false, Step::None}, {'n', 2, "确定", true, false, Step::SaveFromCatalog}},
        {{'m', 2, "确定", true, false, Step::None},
         {'b', 1, "下一步", false, false, Step::None},
         {'n', 2, "下一步", true, false, Step::None},
         {'n', 3, "下一步", true, true, Step::None},
         {'n', 4, "完成", true, false, Step::None},
         {'b', 3, "下一步", true, true, Step::None},
         {'b', 2, "下一步", true, false, Step::None}},
    };
    for (std::size_t p = 0; p < paths.size(); ++p) {
        // A new flow for each path, since it remembers its page and whether a model was picked.
        SchemeWizardFlow flow;
        EXPECT_EQ(flow.page(), 1);
        EXPECT_FALSE(flow.backVisible());
        for (std::size_t i = 0; i < paths[p].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "path " << p << " move " << i);
            const Move &m = paths[p][i];
            // Going back yields no step, so the value stays None for those moves.
            Step step = Step::None;
            if (m.action == 'b')
                flow.back();
            else
                step = flow.next(m.action == 'm');
            // In the second path the last next is called with false, yet the catalogue save is
            // expected: the choice made on page 1 counts, not the argument given on page 2.
            EXPECT_EQ(flow.page(), m.page);
            EXPECT_EQ(flow.nextCaption(), QString::fromUtf8(m.caption));
            EXPECT_EQ(flow.backVisible(), m.back);
            EXPECT_EQ(flow.testVisible(), m.test);
            EXPECT_EQ(step, m.step);
        }
    }
}

TEST_F(Schemes, ListTextsAndDeleteQuestion)
{
    EXPECT_EQ(marginLabelText(12), QStringLiteral("12mm"));
    EXPECT_EQ(marginLabelText(10.25), QStringLiteral("10.25mm"));
    EXPECT_EQ(marginEditText(QStringLiteral("12mm")), QStringLiteral("12"));

    schemes.saveCalibration(QStringLiteral("Office Laser"), 12, 8);
    // Two answers for two calls, used in order: Cancel keeps the row, OK deletes it.
    messages.script.answer(ui::Answer::Cancel).answer(ui::Answer::OK);
    EXPECT_FALSE(deleteSchemeAsked(schemes, QStringLiteral("Office Laser")));
    EXPECT_EQ(schemes.count(), 1);
    EXPECT_TRUE(deleteSchemeAsked(schemes, QStringLiteral("Office Laser")));
    EXPECT_EQ(schemes.count(), 0);
    EXPECT_EQ(messages.script.lastText(), QStringLiteral("确定删除\"Office Laser\"打印方案吗？"));
    EXPECT_EQ(messages.script.calls().back().buttons, ui::Buttons::OKCancel);
}

// A Jet catalogue: the same models
// in the same order as from an SQLite file (identifiers above 0 only),
// pictures as their bytes. Checked with mdbtools first.
TEST_F(Schemes, CatalogueIsReadFromAJetFile)
{
    namespace jw = test::jetwriter;
    const QString path = scratch_.path(kCatalogFileName);
    QByteArray picture(5000, '\0');
    // A varied pattern makes lost, shifted or zeroed bytes show in the comparison. Values wrap at
    // 256, so byte 37, 259, is stored as 3.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    jw::Table t{QStringLiteral("内置打印机参数"),
                {{QStringLiteral("ID"), jw::Type::Long, 0, true}, {QStringLiteral("打印机名称"), jw::Type::Text, 100},
                 {QStringLiteral("物理顶边距"), jw::Type::Double}, {QStringLiteral("物理左边距"), jw::Type::Double},
                 {QStringLiteral("打印机图片"), jw::Type::Ole}, {QStringLiteral("档板位置"), jw::Type::Text, 50}},
                {{7, QStringLiteral("Zeta 24"), 6.5, 3.0, picture, QStringLiteral("左侧第3格")},
                 {3, QStringLiteral("Alpha 9"), 8.0, 4.0, QVariant(), QStringLiteral("居中")},
                 {4, QStringLiteral("爱普生 LQ-630K"), 5.5, 2.5, QVariant(), QStringLiteral("右侧")},
                 {0, QStringLiteral("Nothing"), 1.0, 1.0, QVariant(), QString()}},
                {QStringLiteral("ID")}};
    ASSERT_EQ(test::jetcheck::writeChecked(path, {t}), QStringList());
    const auto catalog = PrinterCatalogFile::open(path);
    ASSERT_TRUE(catalog);
    QStringList names;
    for (const CatalogModel &m : catalog->models())
        names << m.name;
    // The models come sorted by name. The rows were written as 7, 3, 4, and sorting by ID would
    // have put 爱普生 LQ-630K before Zeta 24. The row with ID 0 is left out.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha 9"), QStringLiteral("Zeta 24"), QStringLiteral("爱普生 LQ-630K")}));
    // model() takes the ID, not a position in the list, and yields nothing for the excluded 0.
    const CatalogModel zeta = *catalog->model(7);
    EXPECT_EQ(zeta.top, 6.5);
    EXPECT_EQ(zeta.left, 3.0);
    EXPECT_EQ(zeta.picture, picture);
    EXPECT_EQ(zeta.baffle, QStringLiteral("左侧第3格"));
    EXPECT_FALSE(catalog->model(0));

    // A Jet file without the table, or one that cannot be read: no catalogue.
    t.name = QStringLiteral("其他");
    // The same rows under another table name, so the table's name alone decides that this is no
    // catalogue.
    jw::write(path, {t});
    EXPECT_FALSE(PrinterCatalogFile::open(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(3 * jw::kPageSize);
    // Closed by hand because f is still in scope when the file is opened again below.
    f.close();
    EXPECT_FALSE(PrinterCatalogFile::open(path));
}

TEST_F(Schemes, CatalogueIsReadOnlyFromAnSqliteFileWithItsTable)
{
    const QString path = scratch_.path(kCatalogFileName);
    EXPECT_FALSE(PrinterCatalogFile::open(path)); // absent
    {
        QFile jet(path);
        ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
        // The length has to be given because the data begins with a zero byte, at which QByteArray
        // would otherwise stop. Four bytes and the 15 characters of the name make 19.
        jet.write(QByteArray("\0\1\0\0Standard Jet DB\0", 19));
    }
    EXPECT_FALSE(PrinterCatalogFile::open(path)); // a Jet header alone: nothing to read
    // Removed so that the SQLite database is created from nothing and not on top of the Jet
    // header.
    QFile::remove(path);
    {
        // Each connection lives in a block of its own, so it is closed before the catalogue is
        // opened on the same path.
        db::Connection cat(path, db::Connection::Mode::Create);
        cat.exec(QStringLiteral("CREATE TABLE 其他 (ID INTEGER)"));
    }
    EXPECT_FALSE(PrinterCatalogFile::open(path)); // without the table
    {
        db::Connection cat(path);
        cat.exec(QStringLiteral("CREATE TABLE 内置打印机参数 (ID INTEGER, 打印机名称 TEXT, 物理顶边距 DOUBLE, "
                                "物理左边距 DOUBLE, 打印机图片 BLOB, 档板位置 TEXT)"));
        cat.exec(QStringLiteral("INSERT INTO 内置打印机参数 VALUES (7, 'Zeta 24', 6.5, 3, NULL, '左侧第3格'), "
                                "(3, 'Alpha 9', 8, 4, NULL, '居中'), (0, 'Nothing', 1, 1, NULL, '')"));
    }
    const auto catalog = PrinterCatalogFile::open(path);
    ASSERT_TRUE(catalog);
    // Three rows were inserted, but the one with ID 0 does not count. The size is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(catalog->models().size(), 2u);
    EXPECT_EQ(catalog->models()[0].name, QStringLiteral("Alpha 9"));
    const CatalogModel zeta = *catalog->model(7);
    EXPECT_EQ(zeta.baffle, QStringLiteral("左侧第3格"));

    // Saving from the catalogue stores the model's margins, no questions.
    EXPECT_TRUE(saveFromCatalog(schemes, print::printers(), QStringLiteral("Dot Matrix"), zeta));
    EXPECT_TRUE(messages.script.calls().empty());
    const PrintScheme s = *schemes.find(QStringLiteral("Dot Matrix"));
    EXPECT_EQ(s.top, 6.5);
    EXPECT_EQ(s.left, 3);
    EXPECT_TRUE(s.isDefault);
}

} // namespace
