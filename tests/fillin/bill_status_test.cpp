// Showing a register row: navigation by position, the status stamp and the
// row's values in the fields.
#include "billfixture.h"
#include "fillin/bill_status.h"
#include "fillin/command_bars.h"

#include <QAction>

using namespace tw;
using namespace tw::fillin;
using templates::FieldType;
using test::fillin::TableRegister;

// Positions count from 1, so both 0 and count + 1 lie outside the rows and must give the default
// state with everything off. The four flags read First, Previous, Next, Last: at 1 of 3 the first
// two are off, at 3 of 3 the last two, and with a single row all four are off.
TEST(BillStatusRules, NavigationByPosition)
{
    struct Case {
        int count, position;
        NavigationState nav;
    };
    const Case cases[] = {
        {1, 1, {false, false, false, false}}, {3, 1, {false, false, true, true}}, {3, 3, {true, true, false, false}},
        {3, 2, {true, true, true, true}},     {2, 2, {true, true, false, false}}, {0, 0, {}},
        {3, 0, {}},                           {3, 4, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(navigationState(c.count, c.position), c.nav) << c.count << " rows at " << c.position;
}

// Rows here count from 0, unlike the positions above. With five rows, Next from 4 stays on 4 and
// Previous from 0 stays on 0, so a step at either end asks for the row it is already on.
TEST(BillStatusRules, StepsStayWithinTheRows)
{
    struct Case {
        RowStep step;
        int current, count, row;
    };
    const Case cases[] = {
        {RowStep::First, 2, 5, 0}, {RowStep::Previous, 2, 5, 1}, {RowStep::Next, 2, 5, 3}, {RowStep::Last, 2, 5, 4},
        {RowStep::Previous, 0, 5, 0}, {RowStep::Next, 4, 5, 4}, {RowStep::Next, 0, 1, 0},
        // no rows: every step leads outside them, and making it current does nothing
        {RowStep::First, -1, 0, 0}, {RowStep::Previous, -1, 0, 0}, {RowStep::Next, -1, 0, -1}, {RowStep::Last, -1, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(steppedRow(c.step, c.current, c.count), c.row)
            << int(c.step) << " from " << c.current << " of " << c.count;
}

// The marks are tested in the order issued, claimed, settled, voided, and the first one that is
// set decides the word. A row that is both issued and voided therefore reads "已出票". Null and the
// empty string both count as no mark, and a row with none of the four reads "空白票".
TEST(BillStatusRules, StateWordFromTheFirstMark)
{
    const QVariant null, empty = QString(), tick = QStringLiteral("√");
    struct Case {
        QVariant issued, claimed, settled, voided;
        const char *word;
    };
    const Case cases[] = {
        {tick, null, null, tick, "已出票"}, {null, tick, tick, null, "已报销"}, {empty, null, tick, tick, "已核销"},
        {null, empty, null, tick, "已作废"}, {null, null, null, null, "空白票"}, {empty, empty, empty, empty, "空白票"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(billStateWord(c.issued, c.claimed, c.settled, c.voided), QString::fromUtf8(c.word));
}

// The window is opened in SetUp while the register is listed but still without rows, and the rows
// are filled in afterwards. Each test then decides itself when ShowBillStatus reads them.
class BillStatus : public test::fillin::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        makeTemplate(QStringLiteral("状态票"), {
                                                field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}}),
                                                field(FieldType::TextBox, QStringLiteral("客户")),
                                                field(FieldType::Date, QStringLiteral("日期"), {{1, "3"}}),
                                                field(FieldType::Image, QStringLiteral("照片"), {{5, "1"}, {6, "1"}}),
                                                field(FieldType::Image, QStringLiteral("链图"), {{5, "0"}, {6, "1"}}),
                                                field(FieldType::Label, QStringLiteral("标签")),
                                            });
        // ID 7 matches the ID of the register rows below, while the stored bytes differ from the
        // ones those rows carry. That lets a test tell which source the picture came from.
        conn->exec(QStringLiteral("INSERT INTO [票据查询_状态票] (ID, 照片) VALUES (7, ?)"), {QByteArray("BYTES7")});
        w = FillInWindow::open(session, QStringLiteral("状态票"));
        ASSERT_TRUE(w);
        // Old values go in first so that a test can tell apart a field that was overwritten, one
        // that was emptied and one that was left alone.
        setValue(w, "金额", QStringLiteral("1"));
        setValue(w, "客户", QStringLiteral("旧客户"));
        setValue(w, "标签", QStringLiteral("旧标签"));
        control(w, "照片")->setProperty("FilePath", QStringLiteral("old.png"));

        // The headers and the fields deliberately do not match: "不是字段" has no field, and the field
        // "标签" has no header. "作废" is in the rows but not in the headers, and the register's
        // value() still returns it.
        reg.headers = {"ID", "金额", "客户", "日期", "照片", "链图", "不是字段", "票据号码"};
        QVariantMap row;
        row.insert("ID", 7);
        row.insert("金额", 25.5);
        row.insert("客户", QVariant());
        row.insert("日期", QStringLiteral("2026-12-17"));
        row.insert("照片", QByteArray("row bytes, not read"));
        row.insert("链图", QStringLiteral("C:/pics/a.png"));
        row.insert("票据号码", QStringLiteral("No.0007"));
        row.insert("作废", QStringLiteral("√"));
        reg.rows = {row, row, row};
        // The middle one of three rows, so that steps are possible in both directions.
        reg.pos = 2;
    }

    bool navEnabled(int id) const
    {
        const bool tool = w->commandBars()->toolAction(id)->isEnabled();
        EXPECT_EQ(tool, w->commandBars()->menuAction(id)->isEnabled()) << "toolbar and menu together";
        return tool;
    }

    // A member, so it is listed before SetUp opens the window and leaves the list only after
    // TearDown has deleted the windows.
    TableRegister reg{session, {QStringLiteral("票据管理"), QStringLiteral("状态票")}};
    FillInWindow *w = nullptr;
};

TEST_F(BillStatus, RowIntoFieldsWithNavigationAndStamp)
{
    w->BatchPrt = true;
    w->SqlForm = true;
    w->ShowBillStatus();

    EXPECT_TRUE(reg.highlight);
    // Setting pos directly leaves selected alone, so 2 shows that the window itself called
    // setCurrentRow(1).
    EXPECT_EQ(reg.selected, 2);
    for (int id : {cmd::First, cmd::Previous, cmd::Next, cmd::Last})
        EXPECT_TRUE(navEnabled(id));

    EXPECT_EQ(value(w, "金额"), QStringLiteral("25.5"));
    EXPECT_EQ(value(w, "客户"), QString()) << "a Null column empties the field";
    EXPECT_EQ(value(w, "日期"), QStringLiteral("2026-12-17"));
    // the date field presets the current time (MT8 1): a later layout pass
    // leaves the stored date
    QMetaObject::invokeMethod(control(w, "日期"), "Refresh");
    // A changed width forces the layout pass; resizing to the same size would do nothing.
    w->resize(w->width() + 10, w->height());
    EXPECT_EQ(value(w, "日期"), QStringLiteral("2026-12-17"));
    EXPECT_EQ(value(w, "标签"), QStringLiteral("旧标签")) << "no grid column: kept";
    EXPECT_EQ(control(w, "照片")->property("ImageStream").toByteArray(), QByteArray("BYTES7"))
        << "an embedded picture is read from the bill register by ID";
    EXPECT_EQ(control(w, "链图")->property("FilePath").toString(), QStringLiteral("C:/pics/a.png"));

    auto *stamp = qobject_cast<StatusStamp *>(w->statusStamp());
    ASSERT_TRUE(stamp);
    // isVisibleTo asks whether the stamp would show along with its window, so the window need not
    // be on screen.
    EXPECT_TRUE(stamp->isVisibleTo(w));
    EXPECT_EQ(stamp->number(), QStringLiteral("No.0007"));
    EXPECT_EQ(stamp->state(), QStringLiteral("已作废"));
    // The stamp lies over the form, so mouse events have to pass through to what is beneath it.
    EXPECT_TRUE(stamp->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(stamp->geometry(), QRect(0, 71, 120, 120));
    EXPECT_EQ(responder.script.calls().size(), 0u);

    // the ends of the register switch their side off
    reg.pos = 1;
    w->ShowBillStatus();
    EXPECT_FALSE(navEnabled(cmd::First));
    EXPECT_FALSE(navEnabled(cmd::Previous));
    EXPECT_TRUE(navEnabled(cmd::Next));
    reg.pos = 3;
    w->ShowBillStatus();
    EXPECT_TRUE(navEnabled(cmd::Previous));
    EXPECT_FALSE(navEnabled(cmd::Last));
    // With one row left, position 1 is both ends at once and both sides go off.
    reg.rows.resize(1);
    reg.pos = 1;
    w->ShowBillStatus();
    for (int id : {cmd::First, cmd::Previous, cmd::Next, cmd::Last})
        EXPECT_FALSE(navEnabled(id));
}

// Positions 0 and 4 give the current rows -1 and 3, both outside the three rows. "客户" is Null in
// every row and would read empty after any fill, so the old text proves that nothing was written.
TEST_F(BillStatus, NoCurrentRowKeepsTheFieldsAndTurnsNavigationOff)
{
    w->BatchPrt = true;
    for (int pos : {0, 4}) {
        reg.pos = pos;
        w->ShowBillStatus();
        EXPECT_EQ(value(w, "客户"), QStringLiteral("旧客户"));
        for (int id : {cmd::First, cmd::Previous, cmd::Next, cmd::Last})
            EXPECT_FALSE(navEnabled(id));
    }
}

TEST_F(BillStatus, WithoutRegisterModeOnlyTheFieldsAreFilled)
{
    // the first show beside the register took both modes; leave them
    w->BatchPrt = false;
    w->SqlForm = false;
    // Opening the window may already have touched these two, so they are reset to make any later
    // change the work of this call.
    reg.highlight = false;
    reg.selected = 0;
    setValue(w, "金额", QStringLiteral("1"));
    // Position 2 is rows[1]. The number is there to be shown, so an empty stamp comes from the
    // modes being off and not from missing data.
    reg.rows[1]["票据号码"] = QStringLiteral("No.9");
    w->ShowBillStatus();
    EXPECT_FALSE(reg.highlight);
    EXPECT_EQ(reg.selected, 0);
    EXPECT_TRUE(qobject_cast<StatusStamp *>(w->statusStamp())->number().isEmpty()) << "no stamp drawn outside bill management";
    EXPECT_EQ(value(w, "金额"), QStringLiteral("25.5"));
}

TEST_F(BillStatus, FirstShowBesideARegisterShowsItsRow)
{
    // The window from SetUp was first shown beside an empty register. Only a new one meets the
    // rows on its first show, and here ShowBillStatus is not called by the test.
    delete w;
    w = FillInWindow::open(session, QStringLiteral("状态票"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BatchPrt);
    EXPECT_TRUE(w->SqlForm);
    EXPECT_EQ(value(w, "金额"), QStringLiteral("25.5"));
    auto *stamp = qobject_cast<StatusStamp *>(w->statusStamp());
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->number(), QStringLiteral("No.0007"));
    EXPECT_TRUE(navEnabled(cmd::Next));
}
