/*
 * Runs scripts against live Qt objects and checks what the engine reads, writes, calls and reports
 * through them. A Host registers its window as "My"; giving a field a new value emits
 * valueChanged, whose handler adds that field's script to the same engine and runs its Change
 * procedure, so one script can start another before it returns. Globals and procedures stay in the
 * engine between calls, while error() describes the latest call and has to be read before the next
 * one. The remaining tests cover time limits, dialogs answered by a responder, and a whole formula
 * with its preamble.
 */
#include "fixtures.h"

#include "platform/messages.h"
#include "platform/script/engine.h"
#include "platform/script/errors.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace tw::script;
using tw::test::FakeField;
using tw::test::FakeWindow;

namespace {

using tw::test::evalText;

// A fill-in window in miniature: fields named <field>_Name on a window that
// is the script object "My"; a field's Change runs its script the way the
// window does (add the whole text, then run the event's procedure), and a
// failing script is recorded instead of shown.
struct Host {
    // Declared before the engine, so it is destroyed after it: the engine is given this window's
    // address and must not outlive it.
    FakeWindow window;
    Engine engine;
    // Keyed by the name without the "_Name" suffix. Looking up a field that has no script inserts
    // an empty text, which runScript skips.
    std::map<QString, QString> scripts; // field name -> field script
    QStringList failures;

    Host() { engine.addObject(QStringLiteral("My"), &window); }

    // The window owns the new field as its parent, so tests keep plain pointers and never delete
    // them. The setter emits valueChanged only when the value differs, so assigning the same text
    // again runs no script.
    FakeField *field(const QString &name)
    {
        auto *f = new FakeField(name + QStringLiteral("_Name"), &window);
        QObject::connect(f, &FakeField::valueChanged, f, [this, name] { runScript(scripts[name], QStringLiteral("Change")); });
        return f;
    }

    void runScript(const QString &text, const QString &event)
    {
        // A plain, case-sensitive search for the event's name anywhere in the text. A script that
        // does not mention it is skipped without counting as a failure.
        if (text.isEmpty() || !text.contains(event))
            return;
        // The procedure runs only if the text was accepted. The error is turned into a message at
        // once, because the next call on the engine replaces it.
        if (!engine.addCode(text) || !engine.run(event))
            failures.append(codeErrorMessage(engine.error()));
    }
};

} // namespace

TEST(ScriptHost, PropertiesAndMethodsOfMyAndItsControls)
{
    Host h;
    FakeField *amount = h.field(QStringLiteral("金额"));
    amount->setValue(QStringLiteral("100"));
    Engine &e = h.engine;

    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"金额_Name\").Value")), QStringLiteral("100"));
    // The object's name, its members and the control's name are all matched without regard to
    // case.
    EXPECT_EQ(evalText(e, QStringLiteral("my.controls(\"金额_name\").value")), QStringLiteral("100"));
    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"金额_Name\").Text")), QStringLiteral("<100>"));
    // the default property stands for the object in a value
    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"金额_Name\") + 1")), QStringLiteral("101"));
    // Both operands are strings here, so + joins them to "100100", whereas the number 1 above made
    // it an addition.
    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"金额_Name\").Value + My.Controls(\"金额_Name\").Value")),
              QStringLiteral("100100"));

    // Each assignment converts to the C++ property's type: 250.5 becomes the text "250.5", the
    // string "12" an int, the date literal a QDate. MovePaperWidth without parentheses is still
    // called and gives 7.
    ASSERT_TRUE(e.addCode(QStringLiteral(
        "My.Controls(\"金额_Name\").Value = 250.5\n"
        "My.Controls(\"金额_Name\").MaxLength = \"12\"\n"
        "My.Controls(\"金额_Name\").Day = #2013-5-8#\n"
        "My.BatchPrt = True\n"
        "My.Caption = \"票据打印 - \" & My.MovePaperWidth\n"
        "My.Save\n"
        "My.Controls(\"金额_Name\").Refresh\n"
        "r = My.Controls(\"金额_Name\").Repeat(\"ab\", 2.5)\n"
        "s = My.Controls(\"金额_Name\").Scale(\"1.5\")")))
        << e.error().description.toStdString();
    EXPECT_EQ(amount->value(), QStringLiteral("250.5"));
    EXPECT_EQ(amount->maxLength(), 12);
    EXPECT_EQ(amount->day(), QDate(2013, 5, 8));
    EXPECT_TRUE(h.window.batchPrt);
    EXPECT_EQ(h.window.windowTitle(), QStringLiteral("票据打印 - 7"));
    EXPECT_EQ(h.window.saved, 1);
    EXPECT_EQ(amount->refreshed, 1);
    EXPECT_EQ(evalText(e, QStringLiteral("r")), QStringLiteral("abab")); // 2.5 rounds to even
    // The string "1.5" is converted to the double parameter, and 1.5 * 10 prints as "15" without a
    // decimal part.
    EXPECT_EQ(evalText(e, QStringLiteral("s")), QStringLiteral("15"));
}

TEST(ScriptHost, WithSetIsAndForEach)
{
    Host h;
    FakeField *a = h.field(QStringLiteral("A"));
    h.field(QStringLiteral("B"));
    Engine &e = h.engine;
    ASSERT_TRUE(e.addCode(QStringLiteral(
        "With My.Controls(\"A_Name\")\n"
        "  .Value = \"x\"\n"
        "  t = .Text\n"
        "End With\n"
        "Set c = My.Controls(\"a_name\")\n"
        "same = c Is My.Controls(\"A_Name\")\n"
        "other = c Is My.Controls(\"B_Name\")\n"
        "n = My.Controls.Count\n"
        "For Each f In My.Controls\n"
        "  names = names & f.Value & \";\"\n"
        "Next\n"
        "v = c")))
        << e.error().description.toStdString();
    // A has no script in this test, so its Change handler finds an empty text and does nothing
    // more.
    EXPECT_EQ(a->value(), QStringLiteral("x"));
    EXPECT_EQ(evalText(e, QStringLiteral("t")), QStringLiteral("<x>"));
    EXPECT_EQ(evalText(e, QStringLiteral("same")), QStringLiteral("True"));
    EXPECT_EQ(evalText(e, QStringLiteral("other")), QStringLiteral("False"));
    EXPECT_EQ(evalText(e, QStringLiteral("n")), QStringLiteral("2"));
    // One value and one ";" per field, in the order they were created: "x;" for A, then only ";"
    // for B, whose value is empty.
    EXPECT_EQ(evalText(e, QStringLiteral("names")), QStringLiteral("x;;"));
    // Without Set, the assignment takes the default property's value instead of the object, so v
    // holds the text "x" while c still refers to the field.
    EXPECT_EQ(evalText(e, QStringLiteral("v")), QStringLiteral("x"));
    EXPECT_EQ(evalText(e, QStringLiteral("TypeName(c)")), QStringLiteral("tw::test::FakeField"));
}

TEST(ScriptHost, MemberErrors)
{
    Host h;
    h.field(QStringLiteral("A"));
    Engine &e = h.engine;
    struct Case {
        const char *program;
        const char *description;
    };
    // Text has no setter. objectName does have one in Qt and deleteLater is a QObject slot, yet
    // scripts may use neither: renaming a control would break the lookup by name, and deleting it
    // would pull it out from under the window. "My + 1" fails because FakeWindow declares no
    // default property.
    const Case cases[] = {
        {"x = My.Controls(\"Z_Name\").Value", "控件未找到: 'Z_Name'"},
        {"x = My.Nope", "对象不支持此属性或方法: 'Nope'"},
        {"My.Controls(\"A_Name\").Text = \"t\"", "错误的参数个数或无效的参数属性值: 'Text'"},
        {"My.Controls(\"A_Name\").objectName = \"B_Name\"", "错误的参数个数或无效的参数属性值: 'objectName'"},
        {"My.Controls(\"A_Name\").deleteLater", "对象不支持此属性或方法: 'deleteLater'"},
        {"My.Controls(\"A_Name\").MaxLength = \"abc\"", "类型不匹配"},
        {"x = My.Controls(\"A_Name\").Repeat(\"a\")", "错误的参数个数或无效的参数属性值: 'Repeat'"},
        {"x = My + 1", "对象不支持此属性或方法"},
        {"My = 1", "不能给变量赋值: 'My'"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(e.addCode(QString::fromUtf8(c.program))) << c.program;
        EXPECT_EQ(e.error().description, QString::fromUtf8(c.description)) << c.program;
        EXPECT_EQ(e.error().line, 1) << c.program;
    }
    // The refused assignment must also leave the name as it was, not merely report an error.
    EXPECT_EQ(h.window.findChild<QObject *>(QStringLiteral("A_Name"))->objectName(), QStringLiteral("A_Name"));
}

TEST(ScriptHost, HostWithItsOwnControlsLookup)
{
    tw::test::ListingWindow window;
    // Has no parent, so a search through the window's children could not find it; only the
    // window's own Controls method can return it.
    FakeField elsewhere(QStringLiteral("x"));
    elsewhere.setValue(QStringLiteral("found"));
    window.only = &elsewhere;
    Engine e;
    e.addObject(QStringLiteral("My"), &window);
    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"only\").Value")), QStringLiteral("found"));
    // A null pointer from the host's method becomes Nothing, unlike the engine's own lookup, which
    // raises an error for an unknown control.
    EXPECT_EQ(evalText(e, QStringLiteral("My.Controls(\"other\") Is Nothing")), QStringLiteral("True"));
}

TEST(ScriptHost, SettingAFieldRunsItsScriptNested)
{
    Host h;
    FakeField *a = h.field(QStringLiteral("A"));
    FakeField *b = h.field(QStringLiteral("B"));
    FakeField *c = h.field(QStringLiteral("C"));
    h.scripts[QStringLiteral("A")] = QStringLiteral(
        "Sub Change()\n My.Controls(\"B_Name\").Value = My.Controls(\"A_Name\").Value * 2\n"
        " trail = trail & \"A\"\nEnd Sub");
    h.scripts[QStringLiteral("B")] = QStringLiteral(
        "Sub Change()\n My.Controls(\"C_Name\").Value = My.Controls(\"B_Name\").Value + 1\n"
        " trail = trail & \"B\"\nEnd Sub");
    // Makes trail a global first. A name first assigned inside a procedure is local to it, and the
    // letters would be lost when each Change returns.
    ASSERT_TRUE(h.engine.addCode(QStringLiteral("trail = \"\"")));

    // a script sets A; A's Change sets B, whose Change sets C, all inside
    // the first call; the procedure replaced meanwhile still finishes
    ASSERT_TRUE(h.engine.addCode(QStringLiteral("My.Controls(\"A_Name\").Value = 5\ndone = True")));
    EXPECT_EQ(a->value(), QStringLiteral("5"));
    EXPECT_EQ(b->value(), QStringLiteral("10"));
    // 5 * 2 gives B its 10, and 10 + 1 gives C its 11. C has no script, so the chain ends there.
    EXPECT_EQ(c->value(), QStringLiteral("11"));
    // "B" comes first because A's procedure appends its letter only after the assignment that ran
    // the whole of B's Change.
    EXPECT_EQ(evalText(h.engine, QStringLiteral("trail")), QStringLiteral("BA"));
    EXPECT_EQ(evalText(h.engine, QStringLiteral("done")), QStringLiteral("True"));
    EXPECT_TRUE(h.failures.isEmpty());
    EXPECT_EQ(h.engine.nesting(), 0);
}

TEST(ScriptHost, ChangeLoopStopsAtTheDepthLimit)
{
    Host h;
    FakeField *a = h.field(QStringLiteral("A"));
    h.field(QStringLiteral("B"));
    // A and B keep changing each other
    h.scripts[QStringLiteral("A")] = QStringLiteral(
        "Sub Change()\n My.Controls(\"B_Name\").Value = My.Controls(\"A_Name\").Value + 1\nEnd Sub");
    h.scripts[QStringLiteral("B")] = QStringLiteral(
        "Sub Change()\n My.Controls(\"A_Name\").Value = My.Controls(\"B_Name\").Value + 1\nEnd Sub");

    // The chain starts from C++ rather than from a script. B becomes 1, A becomes 2, and so on;
    // since every value is new, the setter's check for equal text never ends it and only the depth
    // limit can.
    a->setValue(QStringLiteral("0"));

    ASSERT_FALSE(h.failures.isEmpty());
    // The first recorded failure comes from the innermost call, since the outer ones can record
    // nothing until it returns.
    EXPECT_EQ(h.failures.first(), QStringLiteral("代码第0行语法错误，错误类型为：堆栈溢出,请检查！"));
    EXPECT_EQ(h.engine.nesting(), 0);
    // the values went round a bounded number of times, and the engine still works
    EXPECT_LE(a->value().toInt(), 2 * Engine::kDefaultMaxNesting);
    EXPECT_EQ(evalText(h.engine, QStringLiteral("1 + 1")), QStringLiteral("2"));
}

TEST(ScriptLimits, RunawayLoopStopsAfterTheTimeLimit)
{
    Engine e;
    e.setTimeout(100);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(e.addCode(QStringLiteral("x = 1\nDo\n n = n + 1\nLoop")));
    // A loose upper bound: it shows that the loop ends without failing on a slow machine that
    // overshoots the 100 ms.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(e.error().number, err::Timeout);
    EXPECT_EQ(e.error().line, 2);

    // On Error Resume Next does not keep it running
    EXPECT_FALSE(e.addCode(QStringLiteral("On Error Resume Next\nWhile True\n x = 1 / 0\nWend")));
    EXPECT_EQ(e.error().number, err::Timeout);

    // recursion without end and a procedure run by name stop too
    ASSERT_TRUE(e.addCode(QStringLiteral("Sub Spin()\n For i = 1 To 2 Step 0\n Next\nEnd Sub")));
    // With Step 0 the counter stays at 1 and never passes 2, so only the time limit can end this
    // loop.
    EXPECT_FALSE(e.run(QStringLiteral("Spin")));
    EXPECT_EQ(e.error().number, err::Timeout);

    // each call has its own budget
    EXPECT_TRUE(e.addCode(QStringLiteral("For i = 1 To 1000: s = s + i: Next")));
}

namespace {
// Answers every message box after a pause, like a user reading it.
class SlowResponder : public tw::ui::Responder {
public:
    tw::ui::Answer message(const tw::ui::Call &, QWidget *) override
    {
        // Longer than the 100 ms limit of the test below, so even a single box would use up the
        // budget if its time were counted.
        QThread::msleep(150);
        return tw::ui::Answer::OK;
    }
    std::optional<QString> input(const tw::ui::Call &, QWidget *) override { return std::nullopt; }
    std::optional<QString> file(const tw::ui::Call &, QWidget *) override { return std::nullopt; }
};
} // namespace

TEST(ScriptLimits, TimeInAMessageBoxDoesNotCount)
{
    SlowResponder slow;
    // The responder is a local object, so it has to be unset before the test returns. The check in
    // between is an EXPECT, which lets execution reach that reset even when it fails.
    tw::ui::setResponder(&slow);
    Engine e;
    e.setTimeout(100);
    // the loop afterwards looks at the clock
    EXPECT_TRUE(e.addCode(QStringLiteral("MsgBox \"a\"\nMsgBox \"b\"\nFor i = 1 To 3\nNext")))
        << e.error().description.toStdString();
    tw::ui::setResponder(nullptr);
}

TEST(ScriptLimits, HostWorkCountsWaitingForTheUserDoesNot)
{
    FakeWindow window;
    Engine e;
    e.addObject(QStringLiteral("My"), &window);
    e.setTimeout(100);
    // The nested event loop lasts 150 ms, beyond the limit, and is left out of the count. The For
    // loop then gives the engine an occasion to check the time.
    EXPECT_TRUE(e.addCode(QStringLiteral("My.WaitForUser\nFor i = 1 To 3\nNext"))) << e.error().description.toStdString();
    QElapsedTimer clock;
    clock.start();
    // Busy blocks for 20 ms without an event loop, so its time does count, and the limit is
    // reached after about five passes.
    EXPECT_FALSE(e.addCode(QStringLiteral("Do\n My.Busy\nLoop")));
    EXPECT_EQ(e.error().number, err::Timeout);
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(ScriptDialogs, MsgBoxAndInputBoxGoThroughTheMessageService)
{
    tw::ui::ScopedResponder r;
    // Replies are used up in call order: No for the first MsgBox, "42" for the first InputBox, and
    // a cancel for the second, which the script sees as Empty.
    r.script.answer(tw::ui::Answer::No).answerText(QStringLiteral("42")).cancel();
    FakeWindow window;
    Engine e;
    e.addObject(QStringLiteral("My"), &window);
    ASSERT_TRUE(e.addCode(QStringLiteral(
        "a = MsgBox(\"保存吗？\", vbYesNo + vbQuestion)\n"
        "b = InputBox(\"行高：\", , 18)\n"
        "c = IsEmpty(InputBox(\"x\"))\n"
        "MsgBox \"完成\", 64, \"标题\"")));
    EXPECT_EQ(evalText(e, QStringLiteral("a")), QStringLiteral("7"));
    EXPECT_EQ(evalText(e, QStringLiteral("b")), QStringLiteral("42"));
    EXPECT_EQ(evalText(e, QStringLiteral("c")), QStringLiteral("True"));
    // Has to stop the test on a mismatch, because the lines below index into the calls.
    ASSERT_EQ(r.script.calls().size(), 4u);
    const tw::ui::Call &ask = r.script.calls()[0];
    EXPECT_EQ(ask.text, QStringLiteral("保存吗？"));
    EXPECT_EQ(ask.buttons, tw::ui::Buttons::YesNo);
    EXPECT_EQ(ask.icon, tw::ui::Icon::Question);
    EXPECT_EQ(ask.title, tw::ui::kAppTitle);
    // The title argument is left out between the commas, and the number 18 arrives as the text
    // "18".
    EXPECT_EQ(r.script.calls()[1].defaultValue, QStringLiteral("18"));
    EXPECT_EQ(r.script.calls()[3].title, QStringLiteral("标题"));
    EXPECT_EQ(r.script.calls()[3].icon, tw::ui::Icon::Information);
}

TEST(ScriptFormula, PreambleFormulaAndReadBack)
{
    // the shape the fill-in window uses: one line per field, the formula,
    // then every field read back by evaluating "[name]"
    Host h;
    Engine &e = h.engine;
    const QString formula = QStringLiteral(
        "[金额] = [单价] * [数量]\n"
        "If [金额] > 1000 Then\n"
        "  [备注] = \"大额\" & \"&vbCrLf&\" & [客户]\n"
        "Else\n"
        "  [备注] = \"\"\n"
        "End If\n"
        "[大写] = FormatNumber([金额], 2)");
    auto recalc = [&](const QString &price, const QString &count) {
        // Every field is set again, because the engine keeps its globals and a second run would
        // otherwise see the first run's results. Price and count are pasted in bare as numbers,
        // while the customer's name needs stringLiteral for its embedded quote.
        const QString preamble = QStringLiteral("[单价]=") + price + QStringLiteral("\n[数量]=") + count
            + QStringLiteral("\n[客户]=") + stringLiteral(QStringLiteral("A\"B")) + QStringLiteral("\n[金额]=0\n[备注]=\"\"\n[大写]=\"\"\n");
        return e.addCode(preamble + formula);
    };
    ASSERT_TRUE(recalc(QStringLiteral("120.5"), QStringLiteral("10")));
    EXPECT_EQ(e.evaluate(QStringLiteral("[金额]"))->toText(), QStringLiteral("1205"));
    // 1205 is over 1000, so the first branch ran. "&vbCrLf&" stands inside quotes in the formula,
    // so it stays plain text and is not the line-break constant.
    EXPECT_EQ(e.evaluate(QStringLiteral("[备注]"))->toText(), QStringLiteral("大额&vbCrLf&A\"B"));
    EXPECT_EQ(e.evaluate(QStringLiteral("[大写]"))->toText(), QStringLiteral("1,205.00"));
    ASSERT_TRUE(recalc(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(e.evaluate(QStringLiteral("[备注]"))->toText(), QString());
    // A name that was never assigned evaluates to an empty value, not to an error.
    EXPECT_EQ(e.evaluate(QStringLiteral("[不存在]"))->toText(), QString());
}
