// Enter in the fill-in window and the new-bill reset.
#include "billfixture.h"
#include "fields/field_edit.h"
#include "fields/stextbox.h"
#include "fillin/enter_order.h"
#include "platform/dates.h"

#include <QKeyEvent>

using namespace tw;
using namespace tw::fillin;
using templates::FieldRecord;
using templates::FieldType;

namespace {

// Sets TAB, moving on and visibility explicitly, so the walk does not depend on the defaults of
// newField. Most records need only a type, a name and a TAB.
FieldRecord rec(FieldType type, const char *name, int tab, bool movesOn = true, bool visible = true)
{
    FieldRecord f = templates::newField(type, QStringLiteral("T"), QString::fromUtf8(name), tab, 0);
    f.tab = tab;
    f.enterMovesOn = movesOn;
    f.visible = visible;
    return f;
}

} // namespace

// planEnter decides without a window: from the records, the current field and a test for focus it
// works out whether the script runs, whether the key is swallowed and which field comes next.
TEST(EnterWalk, NextInputFieldByTab)
{
    // record order differs from TAB order on purpose
    const std::vector<FieldRecord> records = {
        rec(FieldType::TextBox, "丙", 3),
        rec(FieldType::TextBox, "甲", 1),
        rec(FieldType::Label, "标签", 2),
        rec(FieldType::Code, "条码", 2),
        rec(FieldType::Image, "图片", 2),
        rec(FieldType::TextBox, "隐藏", 2, true, false),
        rec(FieldType::TextBox, "乙", 2, false),
        rec(FieldType::CheckBox, "勾", 4),
        rec(FieldType::Button, "钮", 5),
        rec(FieldType::TextBox, "无序", -1),
        rec(FieldType::TextBox, "同序一", 6),
        rec(FieldType::TextBox, "同序二", 6),
        rec(FieldType::Money, "末", 7),
    };
    struct Case {
        const char *current;
        const char *disabled; // a control that cannot take the focus now
        // The two flags are separate because a field that does not move on still runs its script,
        // yet must leave the key to the editor. An empty target with swallow set means that the
        // key is used up but the focus stays, as at the last field.
        bool runScript, swallow;
        const char *target;
    };
    const Case cases[] = {
        {"", "", false, false, ""},               // no current field: nothing
        {"甲", "", true, true, "乙"},             // labels, codes, pictures and invisible fields are passed over
        {"乙", "", true, false, ""},              // keeps the key, its script still runs
        {"丙", "", true, true, "勾"},             // a check box takes the focus
        {"勾", "", true, true, "钮"},             // and a button
        {"无序", "", true, true, "甲"},           // TAB -1 sorts first
        {"同序一", "", true, true, "同序二"},     // equal TABs in record order
        {"末", "", true, true, ""},               // no wrap-around
        {"丙", "勾", true, true, "钮"},           // a control that cannot take the focus is passed over
        {"不存在", "", false, false, ""},
    };
    for (const Case &c : cases) {
        const QString disabled = QString::fromUtf8(c.disabled);
        // The callback stands in for the real controls. An empty "disabled" matches no field name,
        // so every control can take the focus. With 勾 disabled, the walk from 丙 goes from TAB 3
        // past TAB 4 to 钮 at TAB 5.
        const EnterStep step =
            planEnter(records, QString::fromUtf8(c.current), [&](const QString &name) { return name != disabled; });
        EXPECT_EQ(step.runScript, c.runScript) << c.current;
        EXPECT_EQ(step.swallow, c.swallow) << c.current;
        EXPECT_EQ(step.target, QString::fromUtf8(c.target)) << c.current;
    }
}

// The plan lists the fields to be written and their new values. A type or setting that must not be
// reset is recognised by its absence, not by an empty value.
TEST(NewBillResetPlan, PresetsByType)
{
    // A null preset stays a null QString, which differs from an empty one, and a null parameter
    // text leaves the defaults of newField in place.
    auto field = [](FieldType type, const char *name, const char *preset, std::pair<int, const char *> param = {0, nullptr},
                    bool reset = true) {
        FieldRecord f = templates::newField(type, QStringLiteral("T"), QString::fromUtf8(name), 0, 0);
        f.preset = preset ? QString::fromUtf8(preset) : QString();
        if (param.second)
            f.setParam(param.first, QString::fromUtf8(param.second));
        f.resetOnNew = reset;
        return f;
    };
    // For dates, parameter 8 decides: "0" takes the preset, "1" the current time, and "2" leaves
    // the field out. The check box takes its value from parameter 3 and not from its preset.
    // Labels, pictures, buttons and fields with resetOnNew off do not appear.
    const std::vector<FieldRecord> records = {
        field(FieldType::TextBox, "文本", "预置"),
        field(FieldType::ComboBox, "下拉", nullptr), // a Null preset resets to the empty text
        field(FieldType::Money, "金额", "0"),
        field(FieldType::Space, "间隔", "1234"),
        field(FieldType::Code, "条码", "AB"),
        field(FieldType::Date, "日期零", "2020-01-01", {8, "0"}),
        field(FieldType::Date, "日期今", "2020-01-01", {8, "1"}),
        field(FieldType::Date, "日期二", "2020-01-01", {8, "2"}),
        field(FieldType::CheckBox, "勾", "", {3, "1"}),
        field(FieldType::Label, "标签", "标签字"),
        field(FieldType::Image, "图片", ""),
        field(FieldType::Button, "钮", "按"),
        field(FieldType::TextBox, "不重置", "x", {0, nullptr}, false),
    };
    // Hour, minute and second each have one digit, so the expected "09:05:07" also checks the
    // leading zeros.
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 5, 7));
    const std::vector<ResetValue> expected = {
        {"文本", "预置"}, {"下拉", ""}, {"金额", "0"}, {"间隔", "1234"}, {"条码", "AB"},
        {"日期零", "2020-01-01"}, {"日期今", "2026-12-17 09:05:07"}, {"勾", "1"},
    };
    // Compares whole vectors, so the plan must keep the order of the records too.
    EXPECT_EQ(planNewBillReset(records, now), expected);
}

class EnterInWindow : public test::fillin::BillFixture {
protected:
    void TearDown() override
    {
        // The test clock is set through a free function and would stay in force for later tests.
        // TearDown also runs after a failed assertion, so the clock is given back in that case as
        // well.
        dates::setClockForTests(std::nullopt);
        BillFixture::TearDown();
    }
};

TEST_F(EnterInWindow, EnterRunsTheScriptAndMovesTheFocus)
{
    FieldRecord first = field(FieldType::TextBox, QStringLiteral("甲"));
    first.tab = 0;
    first.enterMovesOn = true;
    // Appends one K per run, which shows a script that runs twice as "KK".
    first.script = QStringLiteral("Sub KeyReturnDown\r\n  My.Controls(\"日志_Name\").Value = My.Controls(\"日志_Name\").Value & \"K\"\r\nEnd Sub");
    FieldRecord log = field(FieldType::Label, QStringLiteral("日志"));
    // The label sits between the two text boxes in TAB order, so the focus must pass over it to
    // reach 乙.
    log.tab = 1;
    FieldRecord second = field(FieldType::TextBox, QStringLiteral("乙"));
    second.tab = 2;
    makeTemplate(QStringLiteral("回车"), {first, log, second});
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("回车"));
    ASSERT_TRUE(w);
    // Qt gives a widget the keyboard focus only in an active window; without this the hasFocus
    // checks would fail.
    w->activateWindow();
    auto *a = qobject_cast<fields::STextBox *>(control(w, "甲"));
    auto *b = qobject_cast<fields::STextBox *>(control(w, "乙"));
    a->editor()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The step is planned from the window's current field, so the key means nothing before this
    // holds.
    ASSERT_EQ(w->currentField, QStringLiteral("甲"));
    a->editor()->setPlainText(QStringLiteral("abc"));

    // The event carries the text of a real key press. If it reached the editor, a line break would
    // go into "abc", which the last check of 甲 would show.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(a->editor(), &enter);
    QApplication::processEvents();
    EXPECT_EQ(value(w, "日志"), QStringLiteral("K")) << "the script ran once";
    EXPECT_TRUE(b->editor()->hasFocus());
    EXPECT_EQ(w->currentField, QStringLiteral("乙"));
    EXPECT_EQ(value(w, "甲"), QStringLiteral("abc")) << "the swallowed key put no line break in";

    // the field without 回车转下一控件 keeps the key
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(b->editor(), &again);
    EXPECT_TRUE(b->editor()->hasFocus());
    // The log is unchanged because 乙 has no script of its own and the script of 甲 must not run for
    // it.
    EXPECT_EQ(value(w, "日志"), QStringLiteral("K"));
}

// Checks the order of the two steps: the presets are written first, then the formula calculates
// from them.
TEST_F(EnterInWindow, NewBillResetThenTheFormula)
{
    FieldRecord date = field(FieldType::Date, QStringLiteral("日期"), {{8, "1"}});
    FieldRecord amount = field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}});
    amount.preset = QStringLiteral("5");
    FieldRecord kept = field(FieldType::TextBox, QStringLiteral("保留"));
    kept.resetOnNew = false;
    // Has no preset of its own, so its value after the reset can come only from the formula.
    FieldRecord twice = field(FieldType::TextBox, QStringLiteral("两倍"), {{1, "1"}});
    makeTemplate(QStringLiteral("新票"), {date, amount, kept, twice});
    setTemplateText(QStringLiteral("新票"), templates::TemplateColumn::Formula, QStringLiteral("[两倍]=[金额]*2"));
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("新票"));
    ASSERT_TRUE(w);
    // If the formula ran before the reset, 两倍 would be worked out from this 40 and not from the
    // preset: 80 in place of 10.
    setValue(w, "金额", QStringLiteral("40"));
    setValue(w, "保留", QStringLiteral("留着"));
    // Set directly before the reset, so the date checked below is the one taken by NewBillReset.
    dates::setClockForTests(QDateTime(QDate(2026, 12, 17), QTime(8, 0, 1)));
    w->NewBillReset();
    EXPECT_EQ(value(w, "日期"), QStringLiteral("2026-12-17 08:00:01"));
    EXPECT_EQ(value(w, "金额"), QStringLiteral("5"));
    EXPECT_EQ(value(w, "保留"), QStringLiteral("留着"));
    EXPECT_EQ(value(w, "两倍"), QStringLiteral("10"));
}
