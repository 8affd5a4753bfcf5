// The fill-in window's field events and its template formula.
#include "billfixture.h"
#include "fields/control_items.h"
#include "fields/field_edit.h"
#include "fields/stextbox.h"
#include "fillin/choice_box.h"
#include "fillin/field_events.h"
#include "fillin/formulas.h"

#include <QAbstractButton>
#include <QMap>

using namespace tw;
using namespace tw::fillin;
using templates::FieldRecord;
using templates::FieldType;

namespace {

// Keeps the pane texts in memory. A position that was never written reads as an empty string.
struct FakePanes : core::StatusPanes {
    QMap<int, QString> texts;
    QString paneText(int position) const override { return texts.value(position); }
    void setPaneText(int position, const QString &text) override { texts[position] = text; }
};

// A responder that notes the window's current field at each message.
struct CurrentFieldAtMessage : ui::ScriptedResponder {
    // While this is null, a message is noted with an empty field name.
    FillInWindow *w = nullptr;
    QStringList seen;
    ui::Answer message(const ui::Call &call, QWidget *parent) override
    {
        // Noted before the call is passed on, so the entry shows the state at the moment of the
        // message. The base class still records the call and supplies the answer.
        seen << (w ? w->currentField : QString());
        return ScriptedResponder::message(call, parent);
    }
};

QString logTo(const QString &text) // appends to the label 日志
{
    // The text is placed in the script as it is, so it must be a script expression with its own
    // quotes: logTo("\"C,\"") appends C, to the label. No line break is added; the caller puts
    // them between statements.
    return QStringLiteral("My.Controls(\"日志_Name\").Value = My.Controls(\"日志_Name\").Value & ") + text;
}

} // namespace

class FieldEventsTest : public test::fillin::BillFixture {
protected:
    // The signals of CtrlItems carry the item around a control, not the control itself, so the
    // item is searched by its control. Gives nullptr when none matches.
    fields::ControlItem *item(FillInWindow *w, const char *field)
    {
        for (fields::ControlItem *i : w->CtrlItems()->findChildren<fields::ControlItem *>())
            if (i->control() == control(w, field))
                return i;
        return nullptr;
    }
    FillInWindow *open(const QString &name)
    {
        FillInWindow *w = FillInWindow::open(session, name);
        // The ASSERT macros return without a value and cannot be used in a function with a result.
        // Each caller therefore checks the returned window with its own ASSERT_TRUE.
        EXPECT_TRUE(w);
        if (w)
            w->activateWindow();
        QApplication::processEvents();
        return w;
    }
    // Works for text boxes only: the result of the cast is used unchecked. Running the event loop
    // afterwards lets the focus events and what they set off finish before the test reads a value.
    void focus(FillInWindow *w, const char *field)
    {
        qobject_cast<fields::STextBox *>(control(w, field))->editor()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(FieldEventsTest, FocusChangeAndFormulaRunInOrder)
{
    FieldRecord a = field(FieldType::TextBox, QStringLiteral("甲"));
    // LostFocus logs the value of 乙, which only the formula writes. The log therefore shows
    // whether the formula had already run at that point.
    a.script = QStringLiteral("Sub GotFocus\r\n  MsgBox \"G\"\r\n") + logTo(QStringLiteral("\"G,\"")) +
               QStringLiteral("\r\nEnd Sub\r\nSub Change\r\n") + logTo(QStringLiteral("\"C,\"")) +
               QStringLiteral("\r\nEnd Sub\r\nSub LostFocus\r\n") +
               logTo(QStringLiteral("\"L\" & My.Controls(\"乙_Name\").Value & \",\"")) + QStringLiteral("\r\nEnd Sub");
    makeTemplate(QStringLiteral("事件"), {a, field(FieldType::TextBox, QStringLiteral("乙")), field(FieldType::Label, QStringLiteral("日志"))});
    setTemplateText(QStringLiteral("事件"), templates::TemplateColumn::Formula, QStringLiteral("[乙]=[甲] & \"!\""));
    FillInWindow *w = FillInWindow::open(session, QStringLiteral("事件"));
    ASSERT_TRUE(w);
    CurrentFieldAtMessage atMessage;
    atMessage.w = w;
    // The tests' usual responder is replaced after opening, so that the window is known when the
    // first message comes.
    ui::setResponder(&atMessage);
    w->activateWindow();

    focus(w, "甲");
    EXPECT_EQ(value(w, "日志"), QStringLiteral("G,"));
    EXPECT_EQ(atMessage.seen, QStringList{"甲"}) << "the current field is set before GotFocus";
    qobject_cast<fields::STextBox *>(control(w, "甲"))->editor()->setPlainText(QStringLiteral("x"));
    focus(w, "乙");
    // G comes from entering 甲, C from its changed text, and L is followed by "x!", the formula's
    // result for "x".
    EXPECT_EQ(value(w, "日志"), QStringLiteral("G,C,Lx!,")) << "the formula runs before LostFocus";
    EXPECT_EQ(w->currentField, QStringLiteral("乙"));
    EXPECT_EQ(atMessage.calls().size(), 1u);
    // The replaced responder is a local object, so the usual one has to be back before it goes out
    // of scope.
    ui::setResponder(&responder.script);
}

TEST_F(FieldEventsTest, CheckBoxGroupsUntickEachOther)
{
    // The group text is the field's parameter 2. Boxes with the same text belong together.
    auto box = [&](const char *name, const char *group) {
        return field(FieldType::CheckBox, QString::fromUtf8(name), {{2, group}});
    };
    makeTemplate(QStringLiteral("勾选"), {box("A1", "A"), box("A2", "A"), box("B1", "B"), box("N1", ""), box("N2", ""), box("X", "")});
    // Turns the empty group text of X into a real Null, which is done in the stored template and
    // so has to come before the window is opened.
    setNull(QStringLiteral("勾选"), QStringLiteral("X"), templates::FieldColumn::MT2);
    // Another template uses the group name A as well. Its box A3 is not in the window under test,
    // and a click here must not depend on it.
    makeTemplate(QStringLiteral("别的勾选"), {box("A3", "A")});
    FillInWindow *w = open(QStringLiteral("勾选"));
    ASSERT_TRUE(w);
    struct Case {
        const char *clicked;
        const char *state; // the clicked box's own state after its click
        const char *after; // A1 A2 B1 N1 N2 X, every box ticked before
    };
    const Case cases[] = {
        {"A1", "1", "101111"}, // only the clicked box's group is unticked
        {"A2", "1", "011111"},
        {"B1", "1", "111111"}, // alone in its group
        {"N1", "1", "111101"}, // an empty group text is a group too; a Null one is none
        {"A2", "0", "001111"}, // a box unticked by its click still unticks its group
    };
    const char *names[] = {"A1", "A2", "B1", "N1", "N2", "X"};
    for (const Case &c : cases) {
        // Every case starts from all boxes ticked, because the clicks of the case before have
        // changed them.
        for (const char *name : names)
            setValue(w, name, QStringLiteral("1"));
        // The signal below is emitted without a real click, so the state that the click would have
        // left is set by hand.
        setValue(w, c.clicked, QString::fromUtf8(c.state));
        emit w->CtrlItems()->CtlClick(item(w, c.clicked), true);
        QString state;
        for (const char *name : names)
            state += value(w, name);
        // The digits follow the order of names. A click on A1 clears just A2, giving 101111; with
        // A2 unticked by its own click, A1 is cleared as well, giving 001111.
        EXPECT_EQ(state, QString::fromUtf8(c.after)) << c.clicked;
    }
}

TEST_F(FieldEventsTest, ButtonClickScriptsAndTheHintPane)
{
    FieldRecord good = field(FieldType::Button, QStringLiteral("好钮"));
    // A button's script is plain statements without a Sub around them, unlike the event scripts of
    // the text boxes.
    good.script = logTo(QStringLiteral("\"点\""));
    FieldRecord bad = field(FieldType::Button, QStringLiteral("坏钮"));
    bad.script = QStringLiteral("x = 1 /");
    FieldRecord empty = field(FieldType::Button, QStringLiteral("空钮"));
    makeTemplate(QStringLiteral("按钮"), {good, bad, empty, field(FieldType::Label, QStringLiteral("日志"))});
    FakePanes panes;
    // The panes are set before the window is opened and taken out again at the end, since the
    // session holds only a pointer to this local object.
    session.setPanes(&panes);
    FillInWindow *w = open(QStringLiteral("按钮"));
    ASSERT_TRUE(w);

    qobject_cast<QAbstractButton *>(control(w, "好钮"))->click();
    EXPECT_EQ(value(w, "日志"), QStringLiteral("点"));
    qobject_cast<QAbstractButton *>(control(w, "空钮"))->click();
    // Covers both clicks above: neither a working script nor an empty one shows a message.
    EXPECT_EQ(responder.script.calls().size(), 0u);
    qobject_cast<QAbstractButton *>(control(w, "坏钮"))->click();
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_EQ(responder.script.lastText(), script::codeErrorMessage(w->engine().error(), clickScriptText(bad.script)));
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("代码第2行语法错误")));

    // Moving over a field puts its name into the message pane. The two calls differ in the last
    // argument, and the name is shown for both.
    emit w->CtrlItems()->MouseMove(item(w, "空钮"), 0, 0, 1, 1, false);
    EXPECT_EQ(panes.texts.value(core::StatusPanes::Message), QStringLiteral("空钮"));
    emit w->CtrlItems()->MouseMove(item(w, "日志"), 0, 0, 1, 1, true);
    EXPECT_EQ(panes.texts.value(core::StatusPanes::Message), QStringLiteral("日志"));
    // The field's name goes with the window.
    w->close();
    EXPECT_EQ(panes.texts.value(core::StatusPanes::Message), core::StatusPanes::kReady);
    session.setPanes(nullptr);
}

TEST_F(FieldEventsTest, PictureDoubleClickOffersLoadAndClear)
{
    makeTemplate(QStringLiteral("图片"), {field(FieldType::Image, QStringLiteral("照片"), {{6, "1"}}),
                                          field(FieldType::TextBox, QStringLiteral("文本"))});
    FillInWindow *w = open(QStringLiteral("图片"));
    ASSERT_TRUE(w);
    QWidget *photo = control(w, "照片");
    struct Case {
        ui::Answer choice;
        // Tells a cancelled dialog (no value) from one that returned an empty name. Both must
        // leave the picture as it was.
        std::optional<QString> file; // the file dialog's answer, when it is shown
        const char *path;
    };
    // The cases build on each other: the first sets the path, the next three must keep it, and the
    // last clears it. Their order matters.
    const Case cases[] = {
        {ui::Answer::Yes, QStringLiteral("/tmp/新.png"), "/tmp/新.png"},
        {ui::Answer::Yes, std::nullopt, "/tmp/新.png"}, // cancelled: unchanged
        {ui::Answer::Yes, QString(), "/tmp/新.png"},    // an empty name: unchanged
        {ui::Answer::Cancel, {}, "/tmp/新.png"},
        {ui::Answer::No, {}, ""},
    };
    for (const Case &c : cases) {
        responder.script.clear();
        // The answers are queued before the double click because the dialogs open while the signal
        // is being handled.
        responder.script.answer(c.choice);
        // Only loading goes on to the file dialog, so only then is a second answer needed; the
        // other choices make a single call.
        if (c.choice == ui::Answer::Yes)
            responder.script.answerText(c.file);
        emit w->CtrlItems()->DblClick(item(w, "照片"));
        // Stops before the index below if no dialog was shown.
        ASSERT_GE(responder.script.calls().size(), 1u);
        EXPECT_EQ(responder.script.calls()[0].text, QStringLiteral("选择更新\"照片\"中的图片！"));
        EXPECT_EQ(responder.script.calls()[0].buttonCaptions, (QStringList{"加载图片", "清除图片", "退出"}));
        if (c.choice == ui::Answer::Yes) {
            ASSERT_EQ(responder.script.calls().size(), 2u);
            EXPECT_EQ(responder.script.calls()[1].text, QStringLiteral("加载图片"));
            EXPECT_EQ(responder.script.calls()[1].file.filter, kPictureFilter);
        }
        EXPECT_EQ(photo->property("FilePath").toString(), QString::fromUtf8(c.path));
    }
    responder.script.clear();
    emit w->CtrlItems()->DblClick(item(w, "文本"));
    EXPECT_EQ(responder.script.calls().size(), 0u) << "other fields do nothing";
}

// ---- the template formula -------------------------------------------------------

TEST_F(FieldEventsTest, FormulaReadsFieldsAndWritesOnlyChangedResults)
{
    // The fields cover what a formula has to read: numbers, text with quotes and line breaks, an
    // empty box, a check box and a picture.
    makeTemplate(QStringLiteral("公式"), {
                                           field(FieldType::TextBox, QStringLiteral("单价"), {{1, "1"}}),
                                           field(FieldType::TextBox, QStringLiteral("数量"), {{1, "1"}}),
                                           field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}}),
                                           field(FieldType::TextBox, QStringLiteral("备注")),
                                           field(FieldType::TextBox, QStringLiteral("多行")),
                                           field(FieldType::TextBox, QStringLiteral("空框")),
                                           field(FieldType::CheckBox, QStringLiteral("勾")),
                                           field(FieldType::Image, QStringLiteral("照片"), {{6, "1"}}),
                                       });
    // Line one gives 2.5*4 plus the empty box as 0, so 10. In line two Len counts the six
    // characters of 备注: two characters, a quote, 好, a quote and the line feed. The string
    // "&vbCrLf&" in quotes is no operator, yet it arrives in the field as a line break, followed
    // by 1 for the ticked box.
    setTemplateText(QStringLiteral("公式"), templates::TemplateColumn::Formula,
                    QStringLiteral("[金额]=[单价]*[数量]+[空框]\n[多行]=[多行] & vbCrLf & Len([备注]) & \"&vbCrLf&\" & [勾]"));
    FillInWindow *w = open(QStringLiteral("公式"));
    ASSERT_TRUE(w);
    setValue(w, "单价", QStringLiteral("2.5"));
    setValue(w, "数量", QStringLiteral("4"));
    setValue(w, "备注", QStringLiteral("他说\"好\"\n"));
    // Holds a CR LF and a single CR. Both must pass through the script text and back without being
    // changed.
    setValue(w, "多行", QStringLiteral("一\r\n二\r三"));
    setValue(w, "勾", QStringLiteral("1"));
    int unitWrites = 0;
    // Connected after the values above were set, so the counter sees only writes made by the
    // recalculation.
    QObject::connect(qobject_cast<fields::FieldControl *>(control(w, "单价")), &fields::FieldControl::PropertyChanged,
            [&](const QString &name) { unitWrites += name == QStringLiteral("Value"); });
    w->RecalcFormulas();
    EXPECT_EQ(responder.script.calls().size(), 0u) << responder.script.lastText().toStdString();
    EXPECT_EQ(value(w, "金额"), QStringLiteral("10"));
    EXPECT_EQ(value(w, "多行"), QStringLiteral("一\r\n二\r三\r\n6\r\n1")) << "values arrive whole, \"&vbCrLf&\" comes back as CR LF";
    EXPECT_EQ(value(w, "空框"), QString()) << "an empty text box read as 0 is not written";
    EXPECT_EQ(unitWrites, 0) << "unchanged values are not written";
}

// The first window has no formula, the second a broken one. Both must leave the fields as they
// were; only the second reports something.
TEST_F(FieldEventsTest, FormulaErrorsAndTheEmptyFormula)
{
    makeTemplate(QStringLiteral("坏公式"), {field(FieldType::TextBox, QStringLiteral("甲"), {{1, "1"}}),
                                            field(FieldType::TextBox, QStringLiteral("乙")),
                                            field(FieldType::Line, QStringLiteral("线"))});
    FillInWindow *w = open(QStringLiteral("坏公式"));
    ASSERT_TRUE(w);
    // no formula: nothing runs, an empty number field stays empty
    w->RecalcFormulas();
    EXPECT_EQ(value(w, "甲"), QString());
    EXPECT_EQ(responder.script.calls().size(), 0u);
    delete w;

    setTemplateText(QStringLiteral("坏公式"), templates::TemplateColumn::Formula, QStringLiteral("[乙]=\"写\"\n[甲]=(1"));
    w = open(QStringLiteral("坏公式"));
    ASSERT_TRUE(w);
    w->RecalcFormulas();
    ASSERT_EQ(responder.script.calls().size(), 1u);
    // two lines of fields (the line field has none), then the formula's second line
    EXPECT_TRUE(responder.script.lastText().startsWith(QStringLiteral("模板公式第4行语法错误，错误类型为：")))
        << responder.script.lastText().toStdString();
    EXPECT_EQ(responder.script.calls()[0].icon, ui::Icon::Warning);
    // The formula is checked as a whole, so the valid assignment to 乙 in its first line must not
    // have happened either.
    EXPECT_EQ(value(w, "乙"), QString()) << "a syntax error runs nothing";
}

TEST_F(FieldEventsTest, ScriptWritingTheFieldBeingEditedLeavesItConsistent)
{
    FieldRecord amount = field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}});
    // Writes to the field at the moment it receives the focus, while its editor is active.
    amount.script = QStringLiteral("Sub GotFocus\r\n  My.Controls(\"金额_Name\").Value = 13\r\nEnd Sub");
    makeTemplate(QStringLiteral("大写"), {amount, field(FieldType::TextBox, QStringLiteral("其他"))});
    FillInWindow *w = open(QStringLiteral("大写"));
    ASSERT_TRUE(w);
    auto *box = qobject_cast<fields::STextBox *>(control(w, "金额"));
    focus(w, "金额");
    // The editor shows the amount in words although the script wrote 13. The stored value stays
    // the number, as the checks after leaving the field show.
    EXPECT_EQ(box->editor()->toPlainText(), QStringLiteral("壹拾叁元整")) << "formatted, focus or not";
    focus(w, "其他");
    // Lets a refusal that is still pending come out before the messages are counted; otherwise one
    // arriving later would go unnoticed.
    fields::FieldControl::processPendingRefusals();
    EXPECT_EQ(responder.script.calls().size(), 0u) << "leaving is not refused";
    EXPECT_EQ(value(w, "金额"), QStringLiteral("13"));
    EXPECT_EQ(box->editor()->toPlainText(), QStringLiteral("壹拾叁元整"));
}

TEST_F(FieldEventsTest, ScriptsRunByTheEventNameInTheirText)
{
    makeTemplate(QStringLiteral("脚本"), {field(FieldType::Label, QStringLiteral("日志"))});
    FillInWindow *w = open(QStringLiteral("脚本"));
    ASSERT_TRUE(w);
    // Once added, this procedure stays known to the window, so a later text that merely mentions
    // Change can run it again.
    const QString earlier = QStringLiteral("Sub Change\r\n") + logTo(QStringLiteral("\"早,\"")) + QStringLiteral("\r\nEnd Sub");
    struct Case {
        QString script;
        // The label is never emptied between cases, so each entry is the whole log up to that
        // point and the cases cannot be reordered.
        const char *log; // 日志 afterwards
        bool message;    // the script message
    };
    // The name is matched by case: "Sub change" is not run for the event Change. The text with the
    // syntax error neither replaces the earlier procedure nor runs it. In the last case the outer
    // statement writes 外, and the new, empty Change takes the place of the earlier one, so no
    // further 早 appears.
    const Case cases[] = {
        {QString(), "", false},
        {QStringLiteral("Sub change\r\n") + logTo(QStringLiteral("\"小,\"")) + QStringLiteral("\r\nEnd Sub"), "", false},
        {earlier, "早,", false},
        // the name in a comment only: the earlier text's procedure runs
        {QStringLiteral("' Change\r\nx = 1"), "早,早,", false},
        {QStringLiteral("Sub Change\r\n  y = 1 /\r\nEnd Sub"), "早,早,", true},
        // statements outside procedures run each time the text is added
        {logTo(QStringLiteral("\"外,\"")) + QStringLiteral("\r\nSub Change\r\nEnd Sub"), "早,早,外,", false},
    };
    for (const Case &c : cases) {
        // Only the messages are cleared here; the window and the procedures it already knows carry
        // over.
        responder.script.clear();
        w->RunScript(c.script, QStringLiteral("Change"));
        EXPECT_EQ(value(w, "日志"), QString::fromUtf8(c.log)) << c.script.toStdString();
        EXPECT_EQ(responder.script.calls().size(), c.message ? 1u : 0u) << c.script.toStdString();
        // The message begins with the full script text, followed by the line of the error, here
        // the second line with the unfinished division.
        if (c.message)
            EXPECT_TRUE(responder.script.lastText().startsWith(c.script + QStringLiteral("代码第2行")))
                << responder.script.lastText().toStdString();
    }
    // a comment naming an event no text defines: the script message each time
    w->RunScript(QStringLiteral("' AfterPrint"), QStringLiteral("AfterPrint"));
    // The text mentions AfterPrint, so the event is attempted, but no procedure of that name was
    // ever added. It ends in a message and not in silence.
    EXPECT_EQ(responder.script.calls().size(), 1u);
}
