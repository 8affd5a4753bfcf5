/*
 * Drives STextBox through its own editor with focus changes, typed keys, pastes and mouse events,
 * then checks the stored value, the text shown and the events raised. Most tests share a fixture
 * with two fields in one window, where giving one field the focus takes it from the other and so
 * ends the visit. An EventLog records what a field raises from the moment the log is made, and the
 * ScopedResponder records the messages put to the user. Later tests compare pairs of fields set up
 * alike, one with its editor filled or built early and one where this happens late. Fields must be
 * refreshed after a change of Status before the layout follows it.
 */
#include "fieldtesthelpers.h"

#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/field_registry.h"
#include "fields/stextbox.h"
#include "fields/value_formatter.h"
#include "platform/messages.h"

#include <QClipboard>
#include <functional>
#include <gtest/gtest.h>

using namespace tw::fields;
using tw::test::EventLog;
using tw::test::HostWindow;
using tw::test::pump;
using tw::test::typeText;

namespace {

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tops 10 and 60 with a height of 30 keep the two boxes apart: the first ends at 40.
        a = makeField(10);
        b = makeField(60);
        pump();
    }

    // Builds a field in entry mode, with a fixed font so that fitted sizes do not depend on the
    // desktop's default. The window is handed over as the parent, and the tests do not delete the
    // field.
    STextBox *makeField(int top)
    {
        auto *f = new STextBox(&window);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        f->setGeometry(10, top, 160, 30);
        f->setStatus(1);
        f->show();
        // Must follow setStatus: the Status alone leaves the editor as it was, and the layout pass
        // run here is what shows or hides it.
        f->Refresh();
        return f;
    }

    // Starts a visit to one field and, if the other has the focus, ends the visit there, so
    // enter(b) is how the tests leave a. No mouse event is sent, yet a visit is expected to raise
    // MouseMove and MouseDown before CtlGotFocus.
    void enter(STextBox *f)
    {
        f->editor()->setFocus(Qt::MouseFocusReason);
        pump();
    }

    // Reads the editor, not Text, so the two can be compared. Asking for the editor also builds it
    // if the field has none yet, so this is no way to test whether one exists.
    QString shown(STextBox *f) const { return f->editor()->toPlainText(); }

    // Declared before the window so that it is destroyed after it: a message raised while the
    // fields are torn down still finds the responder in place.
    tw::ui::ScopedResponder responder;
    HostWindow window;
    STextBox *a = nullptr;
    STextBox *b = nullptr;
};

TEST_F(TextFieldTest, AVisitRaisesItsEventsInOrderAndFormatsOnExit)
{
    a->setFormatType(FormatCapital1);
    a->setValue(QStringLiteral("12.3"));
    EXPECT_EQ(shown(a), QStringLiteral("壹拾贰元叁角整"));

    EventLog log(a);
    enter(a);
    EXPECT_EQ(shown(a), QStringLiteral("壹拾贰元叁角整")) << "the focus alone changes nothing shown";
    EXPECT_EQ(a->text(), shown(a));
    EXPECT_TRUE(a->focusedFlag());
    // The key replaces the formatted text by the raw value 12.3 and adds the 4 at its end, giving
    // 12.34. On leaving, the same value is formatted again, now with 肆分 in place of 整.
    typeText(a->editor(), QStringLiteral("4"));
    EXPECT_EQ(shown(a), QStringLiteral("12.34")) << "the first change edits the raw value";
    enter(b);

    // The whole list is compared, so an event that is missing, repeated or out of order fails. 52
    // is the key code of the digit 4.
    EXPECT_EQ(log.names, (QStringList{"MouseMove(1,0,1,1)", "MouseDown(1,0,1,1)", "CtlGotFocus", "KeyDown(52)",
                                      "Change", "CtlLostFocus"}));
    EXPECT_EQ(a->value(), QStringLiteral("12.34"));
    EXPECT_EQ(shown(a), QStringLiteral("壹拾贰元叁角肆分"));
    EXPECT_EQ(a->text(), shown(a));
    EXPECT_FALSE(a->focusedFlag());
    EXPECT_TRUE(responder.script.texts().isEmpty());
}

TEST_F(TextFieldTest, LeavingUnchangedRaisesNoChange)
{
    a->setValue(QStringLiteral("abc"));
    EventLog log(a);
    enter(a);
    enter(b);
    EXPECT_FALSE(log.plain().contains("Change"));
    EXPECT_TRUE(log.plain().contains("CtlLostFocus"));
}

TEST_F(TextFieldTest, ZeroUnderBlankWhenZero)
{
    a->setFormatType(FormatNumber);
    a->setValue(QStringLiteral("0"));
    EXPECT_EQ(shown(a), QString());
    EventLog log(a);
    // A plain visit must not write the empty editor back as the value, or a stored 0 would be lost
    // by passing through the field.
    enter(a);
    enter(b);
    EXPECT_FALSE(log.plain().contains("Change")) << "a visit without a change changes nothing";
    EXPECT_EQ(a->value(), QStringLiteral("0"));
    enter(a);
    typeText(a->editor(), QStringLiteral("5"));
    EXPECT_EQ(shown(a), QStringLiteral("5")) << "a value of exactly 0 gives an empty editor";
    enter(b);
    EXPECT_TRUE(log.plain().contains("Change"));
    EXPECT_EQ(a->value(), QStringLiteral("5"));

    // Zero in amount, so it shows as empty too, but it is not the exact text 0. The first change
    // therefore edits the raw text, and Backspace turns 0.00 into 0.0.
    a->setValue(QStringLiteral("0.00"));
    EXPECT_EQ(shown(a), QString());
    enter(a);
    tw::test::pressKey(a->editor(), Qt::Key_Backspace);
    EXPECT_EQ(shown(a), QStringLiteral("0.0"));
}

TEST_F(TextFieldTest, TheFormattedTextStaysWhateverWritesTheValueDuringAVisit)
{
    a->setFormatType(FormatCapital1);
    enter(a);
    // a formula or a register row writes the field that has the focus
    a->setValue(QStringLiteral("1234.56"));
    EXPECT_EQ(shown(a), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
    EXPECT_EQ(a->text(), shown(a)) << "what prints";
    enter(b);
    EXPECT_EQ(a->value(), QStringLiteral("1234.56")) << "leaving unchanged keeps the value";
    EXPECT_EQ(shown(a), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));

    // once the user edits, a value written meanwhile shows in its editing form
    enter(a);
    // The key brings up the raw 1234.56 and cuts it to 1234.5, which makes this an edited visit.
    // The value set next replaces that text without being formatted, and the format returns on
    // leaving.
    tw::test::pressKey(a->editor(), Qt::Key_Backspace);
    a->setValue(QStringLiteral("1200.5"));
    EXPECT_EQ(shown(a), QStringLiteral("1200.5"));
    enter(b);
    EXPECT_EQ(shown(a), QStringLiteral("壹仟贰佰元伍角整"));
}

TEST_F(TextFieldTest, ReadOnlyAndLayoutModeFieldsMakeNoVisit)
{
    a->setFormatType(FormatCapital1);
    a->setValue(QStringLiteral("5"));
    a->setReadOnly(true);
    // Made after the value is set, so the empty list expected below speaks of the visit alone.
    EventLog log(a);
    enter(a);
    EXPECT_EQ(shown(a), QStringLiteral("伍元整"));
    EXPECT_EQ(a->editor()->palette().color(QPalette::Base), toQColor(a->backColor()));
    enter(b);
    EXPECT_TRUE(log.names.isEmpty()) << log.names.join(' ').toStdString();

    // layout mode: the editor is hidden once the layout pass has run
    b->setStatus(0);
    EXPECT_TRUE(b->editor()->isVisible()) << "setting Status alone changes nothing";
    // Status 0 takes effect here, when the layout pass hides the editor.
    b->Refresh();
    EXPECT_FALSE(b->editor()->isVisible());
}

TEST_F(TextFieldTest, FocusColorDuringTheVisit)
{
    a->setFocusColor(tw::fields::rgb(255, 255, 0));
    enter(a);
    EXPECT_EQ(a->editor()->palette().color(QPalette::Base), QColor(255, 255, 0));
    enter(b);
    // No back colour was set on the field, so what returns on leaving is its default, white.
    EXPECT_EQ(a->editor()->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(TextFieldTest, ExitCheckRefusesTextThatIsNoNumber)
{
    a->setFormatType(FormatCapital1);
    a->setValue(QStringLiteral("7"));
    EventLog log(a);
    enter(a);
    // Backspace works on the raw 7, not on the shown 柒元整, and leaves the editor empty. The minus
    // typed next stands alone, which the exit check does not take as a number.
    tw::test::pressKey(a->editor(), Qt::Key_Backspace);
    typeText(a->editor(), QStringLiteral("-"));
    enter(b);
    pump();

    EXPECT_EQ(responder.script.texts(), QStringList{kMsgEnterNumber});
    EXPECT_EQ(responder.script.calls().at(0).icon, tw::ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), a->editor()) << "the field takes the focus back";
    // A refused exit writes nothing: the value from before the visit stays while the editor holds
    // the text to be mended.
    EXPECT_EQ(a->value(), QStringLiteral("7"));
    EXPECT_EQ(shown(a), QStringLiteral("-")) << "the editor keeps the text";
    EXPECT_TRUE(a->focusedFlag());
    EXPECT_FALSE(log.plain().contains("CtlLostFocus"));
    EXPECT_EQ(log.plain().count("CtlGotFocus"), 1) << "the visit goes on";

    // fixing the text lets the field go
    typeText(a->editor(), QStringLiteral("8"));
    enter(b);
    pump();
    EXPECT_EQ(a->value(), QStringLiteral("-8"));
    EXPECT_EQ(shown(a), QStringLiteral("负捌元整"));
    EXPECT_EQ(log.plain().count("CtlLostFocus"), 1);
    EXPECT_EQ(responder.script.texts().size(), 1);
}

TEST_F(TextFieldTest, TwoInvalidFieldsDoNotPullTheFocusBackAndForth)
{
    // b holds a value its format refuses at the exit check
    {
        // While this scope lives, a value the format cannot show is stored without a message,
        // which is how b comes to hold abc.
        LoadingScope loading;
        b->setFormatType(FormatNumber);
        b->setValue(QStringLiteral("abc"));
    }
    a->setFormatType(FormatNumber);
    EventLog logB(b);
    enter(a);
    typeText(a->editor(), QStringLiteral("-"));
    enter(b); // a refuses; b must not start a visit of its own
    // Two fields that pull the focus from each other would do so over several rounds of events, so
    // one pump might end too early to show it.
    for (int i = 0; i < 10; ++i)
        pump();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgEnterNumber});
    EXPECT_EQ(QApplication::focusWidget(), a->editor());
    EXPECT_TRUE(logB.names.isEmpty()) << logB.names.join(' ').toStdString();
    EXPECT_FALSE(b->focusedFlag());
    // Asked of the class and not of one field: the mark of a refusal under way is shared by the
    // fields and has to be cleared once the focus has settled.
    EXPECT_EQ(FieldControl::refusingField(), nullptr);
}

// The counterpart of the exit check: 200000000000 is a number, so the visit ends and the value is
// stored. The refusal comes after that, from turning the amount into words, and the focus then
// returns as a second visit. Hence one CtlLostFocus but two CtlGotFocus.
TEST_F(TextFieldTest, FormatterRefusalCompletesTheExitAndEntersAgain)
{
    a->setFormatType(FormatEnglish);
    EventLog log(a);
    enter(a);
    typeText(a->editor(), QStringLiteral("200000000000"));
    enter(b);
    pump();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgWordsTooLarge});
    EXPECT_EQ(a->value(), QStringLiteral("200000000000")) << "Value keeps the refused text";
    EXPECT_EQ(log.plain().count("CtlLostFocus"), 1);
    EXPECT_EQ(log.plain().count("CtlGotFocus"), 2) << "the renewed focus is a new focus entry";
    EXPECT_EQ(QApplication::focusWidget(), a->editor());
    EXPECT_EQ(shown(a), QStringLiteral("200000000000"));
}

TEST_F(TextFieldTest, NegativeEnglishAmountShowsNoWords)
{
    a->setStatus(0); // as the batch window fills fields: no editing visit
    a->Refresh();
    a->setFormatType(FormatEnglish);
    a->setValue(QStringLiteral("12"));
    EXPECT_EQ(shown(a), QStringLiteral("SAY TWELVE ONLY"));
    // The words of the earlier 12 must not stay beside a value of -12, so the refusal empties the
    // shown text as well as raising the message.
    a->setValue(QStringLiteral("-12"));
    pump();
    EXPECT_EQ(shown(a), QString());
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgWordsNegative});
}

TEST_F(TextFieldTest, NoMessageWhileLoading)
{
    a->setFormatType(FormatCapital1);
    a->setValue(QStringLiteral("3"));
    {
        // The scope ends at the closing brace, before the pump, so a message that was only put off
        // until loading is over would be caught too.
        LoadingScope loading;
        a->setValue(QStringLiteral("abc"));
        b->setFormatType(FormatAutoNumber);
        b->setFormatStr(QStringLiteral("NO.##"));
        // Five digits do not fit the two places of NO.##. Outside a loading scope such a number
        // empties the value, as the test of the automatic number shows, but here it has to be
        // kept.
        b->setValue(QStringLiteral("12345"));
    }
    pump();
    EXPECT_TRUE(responder.script.calls().empty());
    EXPECT_EQ(a->value(), QStringLiteral("abc"));
    EXPECT_EQ(shown(a), QStringLiteral("叁元整")) << "the shown text is unchanged";
    EXPECT_EQ(b->value(), QStringLiteral("12345")) << "nothing is dropped without a word";
    EXPECT_NE(QApplication::focusWidget(), a->editor());
}

TEST_F(TextFieldTest, AutomaticNumberTooLongEmptiesTheValue)
{
    a->setFormatType(FormatAutoNumber);
    a->setFormatStr(QStringLiteral("NO.####"));
    // The four marks of NO.#### pad 12 to 0012. The 12345 set next has one digit too many, so the
    // value is emptied and not cut short.
    a->setValue(QStringLiteral("12"));
    EXPECT_EQ(shown(a), QStringLiteral("NO.0012"));
    a->setValue(QStringLiteral("12345"));
    pump();
    EXPECT_EQ(responder.script.texts(), QStringList{kMsgAutoNumberTooLong});
    EXPECT_EQ(responder.script.calls().at(0).icon, tw::ui::Icon::Information);
    EXPECT_EQ(a->value(), QString());
}

TEST_F(TextFieldTest, ChangingTheFormatWaitsForTheNextValue)
{
    a->setValue(QStringLiteral("15"));
    a->setFormatType(FormatEnglish);
    EXPECT_EQ(shown(a), QStringLiteral("15"));
    // Setting the value the field already holds still formats it, so this must not be skipped as
    // no change. It is the way to apply a new format to an existing value.
    a->setValue(a->value());
    EXPECT_EQ(shown(a), QStringLiteral("SAY FIFTEEN ONLY"));
}

// One run of typing into an empty field: the format and pattern in force, the characters typed one
// by one, and what the editor holds afterwards. The texts are UTF-8.
struct FilterCase {
    int formatType;
    const char *formatStr;
    const char *typed;
    const char *result;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of FilterCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << "type " << c.formatType << " '" << c.formatStr << "' typed '" << c.typed << "'";
}

class TextFieldFilter : public TextFieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TextFieldFilter, TypedCharacters)
{
    const FilterCase &c = GetParam();
    // The format goes first because setting the pattern looks at it: whether the pattern's length
    // becomes the length limit depends on the format in force at that moment.
    a->setFormatType(c.formatType);
    a->setFormatStr(QString::fromUtf8(c.formatStr));
    enter(a);
    typeText(a->editor(), QString::fromUtf8(c.typed));
    EXPECT_EQ(shown(a).toStdString(), std::string(c.result));
}

// A refused character is dropped and typing goes on. With ###,##0.00 the sign, the comma and the
// third decimal go, so -12,3.456 ends as 123.45, and a leading point is refused. The pattern
// -9999999999.99 allows ten digits before the point and a sign at the start alone, so 1-2 gives
// 12. Format 0 with an empty pattern filters nothing here. Format 1 drops the second point and the
// letter of -1.2.3a; formats 5 and 7 let letters through.
INSTANTIATE_TEST_SUITE_P(Formats, TextFieldFilter, ::testing::Values(
    FilterCase{0, "###,##0.00", "-12,3.456", "123.45"},
    FilterCase{0, "###,##0.00", ".5", "5"},
    FilterCase{0, "-9999999999.99", "-99999999999", "-9999999999"},
    FilterCase{0, "-9999999999.99", "-9999999999.999", "-9999999999.99"},
    FilterCase{0, "-9999999999.99", "1-2", "12"},
    FilterCase{0, "", "a-b.c", "a-b.c"},
    FilterCase{1, "", "-1.2.3a", "-1.23"},
    FilterCase{9, "", "12-x", "12"},
    FilterCase{5, "", "abc", "abc"},
    FilterCase{7, "", "x.y", "x.y"}));

TEST_F(TextFieldTest, ANumericLimitPatternSetsTheLength)
{
    a->setFormatStr(QStringLiteral("-9999999999.99"));
    // The pattern's own characters are counted: one sign, ten digits, the point and two decimals
    // make 14.
    EXPECT_EQ(a->maxLength(), 14);
    a->setFormatType(FormatEnglish);
    a->setFormatStr(QStringLiteral("###"));
    EXPECT_EQ(a->maxLength(), 14) << "only formats 0 and 10 take the pattern's length";
}

TEST_F(TextFieldTest, KeyDownComesBeforeTheFilter)
{
    a->setFormatType(FormatNumber);
    EventLog log(a);
    enter(a);
    // Drops the events of the focus entry, so that the key's own events stand alone.
    log.names.clear();
    typeText(a->editor(), QStringLiteral("x"));
    // 88 is the code of the X key, the same for a small x. The event is raised although the filter
    // then drops the character.
    EXPECT_EQ(log.names, QStringList{"KeyDown(88)"});
    EXPECT_EQ(shown(a), QString());
}

TEST_F(TextFieldTest, PastedTextPassesTheFilterWhole)
{
    a->setFormatType(FormatText); // default pattern ###,##0.00
    enter(a);
    QApplication::clipboard()->setText(QStringLiteral("-5"));
    a->editor()->paste();
    EXPECT_EQ(shown(a), QString()) << "a sign the pattern does not allow refuses the whole paste";
    QApplication::clipboard()->setText(QStringLiteral("1,234.5"));
    // Typed, the comma alone would be dropped and the digits kept. Pasted, one character that is
    // not allowed refuses the whole text.
    a->editor()->paste();
    EXPECT_EQ(shown(a), QString());
    QApplication::clipboard()->setText(QStringLiteral("1234.5"));
    a->editor()->paste();
    EXPECT_EQ(shown(a), QStringLiteral("1234.5"));
    QApplication::clipboard()->setText(QStringLiteral("6"));
    // The paste is judged together with what is already there: 6 makes 1234.5 into 1234.56. The
    // same 6 pasted again would be a third decimal, so the text stays.
    a->editor()->paste();
    EXPECT_EQ(shown(a), QStringLiteral("1234.56"));
    a->editor()->paste();
    EXPECT_EQ(shown(a), QStringLiteral("1234.56")) << "a third decimal is refused";
}

TEST_F(TextFieldTest, PasswordCharacter)
{
    // An empty pattern lets the letters of the password through, as the filter case a-b.c shows.
    a->setFormatStr(QString());
    a->setPasswordChar(QStringLiteral("*"));
    a->Refresh();
    // A password character moves the input to another editor. The test stops here if it has not,
    // since the keys below would go to the wrong widget.
    ASSERT_NE(a->activeEditor(), a->editor());
    EXPECT_TRUE(a->activeEditor()->isVisible());
    EXPECT_FALSE(a->editor()->isVisible());
    a->activeEditor()->setFocus(Qt::MouseFocusReason);
    pump();
    typeText(a->activeEditor(), QStringLiteral("pw1"));
    EXPECT_EQ(a->text(), QStringLiteral("pw1"));
    enter(b);
    EXPECT_EQ(a->value(), QStringLiteral("pw1"));
}

TEST_F(TextFieldTest, ClickOnTheSurfaceOnly)
{
    EventLog log(a);
    tw::test::mouse(a, QEvent::MouseButtonPress, QPoint(1, 1));
    tw::test::mouse(a, QEvent::MouseButtonRelease, QPoint(1, 1));
    // Positions are reported at 15 units to the pixel, so the point 1,1 comes out as 15,15. Click
    // follows MouseUp.
    EXPECT_EQ(log.names, (QStringList{"MouseDown(1,0,15,15)", "MouseUp(1,0,15,15)", "Click"}));
    log.names.clear();
    tw::test::mouse(a->editor()->viewport(), QEvent::MouseMove, QPoint(5, 3), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(log.names.size(), 1) << log.names.join(' ').toStdString();
    // The event goes to the viewport, which may lie inside the editor's frame, but the position
    // reported counts from the editor's corner. The point is mapped first and then multiplied by
    // 15.
    const QPoint inEditor = a->editor()->viewport()->mapTo(a->editor(), QPoint(5, 3));
    EXPECT_EQ(log.names[0], QStringLiteral("MouseMove(0,0,%1,%2)").arg(inEditor.x() * 15).arg(inEditor.y() * 15));
}

TEST_F(TextFieldTest, TextFitShrinksAndGrowsBack)
{
    a->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 12));
    EXPECT_EQ(a->designFontSize(), 12);
    a->setTextStyle(1);
    a->setText(QStringLiteral("a short one"));
    EXPECT_DOUBLE_EQ(a->editor()->font().pointSizeF(), 12.0);
    a->setText(QStringLiteral("a much longer text that cannot stand on one line at twelve points"));
    const double shrunk = a->editor()->font().pointSizeF();
    EXPECT_LT(shrunk, 12.0);
    EXPECT_GE(shrunk, 1.0);
    // Sizes go down in steps of a quarter point, so four times the size is a whole number: 8.25
    // gives 33.
    EXPECT_DOUBLE_EQ(shrunk * 4, std::floor(shrunk * 4)) << "quarter points";
    // The fit starts again from the design size of 12 and not from the last shrunk size, or a
    // field could never grow back.
    a->setText(QStringLiteral("short"));
    EXPECT_DOUBLE_EQ(a->editor()->font().pointSizeF(), 12.0);

    a->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(10.5);
    a->setFieldFont(f);
    // The design size is a whole number and halves go to the even neighbour: 10.5 becomes 10, and
    // 11.5 below becomes 12.
    EXPECT_EQ(a->designFontSize(), 10);
    f.setPointSizeF(11.5);
    a->setFieldFont(f);
    EXPECT_EQ(a->designFontSize(), 12);
}

TEST_F(TextFieldTest, PropertiesByNameAndNotifications)
{
    QStringList changed;
    QObject::connect(a, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    // QObject::setProperty returns true just for a property the class declares, so these checks
    // also guard the names that stored records use.
    EXPECT_TRUE(a->setProperty("FormatType", 9));
    EXPECT_TRUE(a->setProperty("ProFix", QStringLiteral("US DOLLARS")));
    // Has to come after FormatType and ProFix, because a format takes effect with the next value
    // set.
    EXPECT_TRUE(a->setProperty("Value", QStringLiteral("3")));
    EXPECT_EQ(a->property("Text").toString(), QStringLiteral("SAY US DOLLARS THREE ONLY"));
    EXPECT_TRUE(a->setProperty("PrtLeft", 12.5));
    EXPECT_TRUE(a->setProperty("RunCode", QStringLiteral("x = 1")));
    EXPECT_EQ(a->prtLeft(), 12.5);
    EXPECT_TRUE(changed.contains("FormatType"));
    EXPECT_TRUE(changed.contains("Value"));
    EXPECT_TRUE(changed.contains("Text"));
    EXPECT_TRUE(changed.contains("PrtLeft"));
    EXPECT_TRUE(changed.contains("RunCode"));
    EXPECT_EQ(a->NumToHundred(120), QStringLiteral("ONE HUNDRED TWENTY "));
    // colours as stored in records: numbers, texts, and system colours as
    // negative 32-bit values
    EXPECT_TRUE(a->setProperty("BackColor", QStringLiteral("16777215")));
    EXPECT_EQ(a->backColor(), 0xFFFFFFu);
    // Read as an unsigned 32-bit number, -2147483630 is 2147483648 + 18, that is 0x80000012. A
    // conversion that clamped negative numbers would lose the system colour.
    EXPECT_TRUE(a->setProperty("ForeColor", qlonglong(-2147483630)));
    EXPECT_EQ(a->foreColor(), 0x80000012u);
}

TEST_F(TextFieldTest, StoredDesignIsReadWithoutFormatting)
{
    a->setFormatType(FormatCapital1);
    a->setValue(QStringLiteral("12"));
    a->setPrtFont(QStringLiteral("Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=黑体,Size=12"));
    a->setBorderColor(255);
    const PropertyBag bag = a->writeDesign();
    // Compared in order, so a property added to the design needs its place in this list as well.
    EXPECT_EQ(bag.keys(), (QStringList{"BackColor", "BorderColor", "BorderStyle", "Font", "ForeColor", "Locked",
                                       "ReadOnly", "Required", "Text", "Value", "AlignHorizontal", "AlignVertical",
                                       "Status", "ProFix", "FormatStr", "FormatType", "TextStyle", "ZeroStyle",
                                       "EditStyle", "Enabled", "PasswordChar", "FocusColor", "PrtLeft", "PrtTop",
                                       "PrtWidth", "PrtHeight", "PrtFont", "PrtFontColor", "PrtChrSpace", "RunCode",
                                       "MaxLength"}));

    auto *c = new STextBox(&window);
    QStringList changed;
    QObject::connect(c, &FieldControl::PropertyChanged, [&](const QString &n) { changed << n; });
    PropertyBag stored = bag;
    // Value 12 under this format would show as an amount in words. A Text that fits neither form
    // proves that reading takes the stored text as it is.
    stored.write(QStringLiteral("Text"), QStringLiteral("shown as stored"));
    c->readDesign(stored);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(' ').toStdString();
    EXPECT_EQ(c->value(), QStringLiteral("12"));
    EXPECT_EQ(c->text(), QStringLiteral("shown as stored"));
    EXPECT_EQ(c->formatType(), 1);
    EXPECT_EQ(c->borderColor(), 255u);
    EXPECT_EQ(c->prtFont(), a->prtFont());
    EXPECT_EQ(c->status(), 1);

    // missing keys take their defaults
    auto *d = new STextBox(&window);
    // With an empty bag each property read falls back to its default, so the values below fix what
    // an old record with missing keys turns into.
    d->readDesign(PropertyBag());
    EXPECT_EQ(d->borderColor(), 14001492u);
    EXPECT_EQ(d->formatStr(), QStringLiteral("###,##0.00"));
    EXPECT_TRUE(d->zeroStyle());
    EXPECT_EQ(d->foreColor(), 0x80000012u);
    EXPECT_EQ(d->prtFont(), kDefaultPrtFont);
    EXPECT_EQ(d->alignVertical(), 2);
}

TEST_F(TextFieldTest, CreatedByClassIdentifierInLayoutMode)
{
    // The field is made without a parent, so the pointer returned has to be owned here.
    std::unique_ptr<FieldControl> f(createFieldControl(QStringLiteral("CorvaneTallisk.STextBox")));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(qobject_cast<STextBox *>(f.get()), nullptr);
    EXPECT_EQ(f->status(), 0);
    EXPECT_EQ(createFieldControl(QStringLiteral("CorvaneTallisk.SNothing")), nullptr);
    // The class identifier is matched without regard to case.
    EXPECT_TRUE(isFieldClassId(QStringLiteral("corvanetallisk.stextbox")));
}

} // namespace

TEST_F(TextFieldTest, AStoredDesignKeepsItsMaxLength)
{
    // The pattern's length applies when the pattern is set, never while a
    // stored design is read (its FormatType may not be read yet).
    struct Case {
        int type;
        const char *pattern;
        // The stored lengths 3, 0 and 12 differ from the patterns' own 8, 4 and 7 characters and
        // from the 14 set beforehand, so whichever wrong source is used shows up in the check.
        int maxLength;
    } cases[] = {{FormatEnglish, "ABCDEFGH", 3}, {0, "9999", 0}, {10, "NO.####", 12}};
    for (const Case &c : cases) {
        a->setFormatType(0);
        a->setFormatStr(QStringLiteral("-9999999999.99"));
        PropertyBag bag = a->writeDesign();
        bag.write("FormatType", c.type);
        bag.write("FormatStr", QString::fromUtf8(c.pattern));
        bag.write("MaxLength", c.maxLength);
        a->readDesign(bag);
        EXPECT_EQ(a->maxLength(), c.maxLength) << c.pattern;
        EXPECT_EQ(a->formatStr(), QString::fromUtf8(c.pattern));
    }
}

namespace {

// Two text fields on a page that is not shown, set up alike: one as the
// batch window keeps its fields (detached), one as before (its editor filled
// at every change).
struct HiddenPair {
    // Parent of both fields, which are deleted with it. Since it is not shown, the fields stay
    // hidden and the detached one is not attached by a show event.
    QWidget page;
    STextBox *kept = nullptr;
    STextBox *filled = nullptr;
    int keptTextNotes = 0, filledTextNotes = 0;

    HiddenPair(int width, int height, int textStyle, int alignVertical, int formatType)
    {
        // Both fields go through the same steps while still attached, so that a later difference
        // can come from the detaching alone.
        for (STextBox **f : {&kept, &filled}) {
            *f = new STextBox(&page);
            (*f)->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 12));
            (*f)->setGeometry(0, 0, width, height);
            (*f)->setTextStyle(textStyle);
            (*f)->setAlignVertical(alignVertical);
            (*f)->setFormatType(formatType);
            (*f)->setStatus(1);
            (*f)->Refresh();
        }
        // Connected after the setup, so its notifications are not counted. The comparison adds 1
        // for Text and 0 for other names.
        QObject::connect(kept, &FieldControl::PropertyChanged, [this](const QString &n) {
            keptTextNotes += n == QLatin1String("Text");
        });
        QObject::connect(filled, &FieldControl::PropertyChanged, [this](const QString &n) {
            filledTextNotes += n == QLatin1String("Text");
        });
        kept->setDetached(true);
    }
};

// Call it last: asking the kept field for its editor fills that editor, and later checks would no
// longer test the text held without it. The text offset covers the vertical placing, which equal
// text and size would not reveal.
void expectSameEditors(STextBox *kept, STextBox *filled)
{
    EXPECT_EQ(kept->editor()->toPlainText(), filled->editor()->toPlainText());
    EXPECT_DOUBLE_EQ(kept->editor()->font().pointSizeF(), filled->editor()->font().pointSizeF());
    EXPECT_EQ(kept->editor()->textOffset(), filled->editor()->textOffset());
}

} // namespace

// A detached field answers Text (what prints) exactly as the filled editor
// does, raises the same notifications, and its editor, once asked for, holds
// the same text at the same fitted size and place.
TEST(DetachedTextField, GivesWhatTheEditorWould)
{
    const QString longText = QStringLiteral("a much longer text that cannot stand on one line at twelve points");
    struct Case {
        const char *what;
        int width, height, textStyle, alignVertical, formatType;
        QStringList values;
    };
    const std::vector<Case> cases = {
        {"plain, then empty", 160, 30, 0, 2, 0, {QStringLiteral("plain"), QString()}},
        {"line breaks of every kind", 160, 90, 0, 0, 0,
         {QStringLiteral("第一行\r\n第二行\n第三\r末\r"), QStringLiteral("\r\n\r\n"), QStringLiteral("a\n\rb")}},
        {"separators, marks and spaces", 160, 60, 0, 1, 0,
         {QStringLiteral("a\u2028b\u2029c\u00a0d\ufdd0e\ufdd1f\tg\u202fh"), QString(QChar(0)) + QStringLiteral("x")}},
        {"wrapped and shrunk", 160, 30, 2, 2, 0, {longText, QStringLiteral("short"), longText + QStringLiteral("\n") + longText}},
        {"shrunk to one line", 120, 24, 1, 0, 0, {longText, QStringLiteral("ok")}},
        {"formatted amount", 200, 40, 2, 2, FormatCapital1, {QStringLiteral("1234.5"), QStringLiteral("0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HiddenPair p(c.width, c.height, c.textStyle, c.alignVertical, c.formatType);
        // The values of a case run through the same pair, so each also tests what the one before
        // left behind, such as a shrunk size before a short text or a full field before an empty
        // one.
        for (const QString &v : c.values) {
            p.kept->setValue(v);
            p.filled->setValue(v);
            EXPECT_EQ(p.kept->text(), p.filled->text());
            EXPECT_EQ(p.kept->property("Text"), p.filled->property("Text"));
            // Sets the shown text directly, without the value's format, and ends it with a line
            // break to see that both fields treat a last empty line alike.
            p.kept->setText(v + QStringLiteral("\r\n"));
            p.filled->setText(v + QStringLiteral("\r\n"));
            EXPECT_EQ(p.kept->text(), p.filled->text());
        }
        // A detached field that compared against the wrong old text would raise Text too often or
        // too seldom, even with the right text at the end.
        EXPECT_EQ(p.keptTextNotes, p.filledTextNotes);
        expectSameEditors(p.kept, p.filled);
    }
}

// What the fit depends on may change after a detached field kept its text:
// its editor still ends as the filled one, fitted where the text was set.
TEST(DetachedTextField, ChangesAfterTheTextKeepTheFitOfTheText)
{
    const QString longText = QStringLiteral("a much longer text that cannot stand on one line at twelve points");
    const std::vector<std::pair<const char *, std::function<void(STextBox *)>>> changes = {
        // A hidden field is laid out again when its host refreshes it.
        {"resized",
         [](STextBox *f) {
             f->setGeometry(0, 0, 400, 60);
             f->Refresh();
         }},
        {"resized in layout mode",
         [](STextBox *f) {
             f->setStatus(0);
             f->setGeometry(0, 0, 400, 60);
             f->Refresh();
         }},
        {"another font", [](STextBox *f) { f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 9)); }},
        {"shrunk to one line", [](STextBox *f) { f->setTextStyle(1); }},
        {"placed at the bottom", [](STextBox *f) { f->setAlignVertical(1); }},
        {"a password character and back",
         [](STextBox *f) {
             // Changes to the password editor and back, so the text has to survive passing through
             // a second editor.
             f->setPasswordChar(QStringLiteral("*"));
             f->setPasswordChar(QString());
         }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        HiddenPair p(160, 30, 2, 2, 0);
        for (STextBox *f : {p.kept, p.filled}) {
            // The text is set before the change on purpose. The other way round, both fields would
            // simply be fitted under the new settings and the kept fit would not be tested.
            f->setValue(longText + QStringLiteral("\r\n") + longText);
            change(f);
        }
        EXPECT_EQ(p.kept->text(), p.filled->text());
        expectSameEditors(p.kept, p.filled);
    }
}

// Showing a detached field attaches it: its editor shows the text.
TEST(DetachedTextField, ShowingAttaches)
{
    HostWindow window;
    auto *f = new STextBox(&window);
    f->hide();
    f->setGeometry(10, 10, 160, 30);
    f->setStatus(1);
    // Detached while hidden and before the value is set, so that the value arrives at a field that
    // does not fill its editor.
    f->setDetached(true);
    f->setValue(QStringLiteral("x\r\ny"));
    f->show();
    pump();
    EXPECT_FALSE(f->detached());
    // The pair \\r\\n counts as one line break, so two lines are expected and not three. The cast
    // holds because no password character is set, which leaves the plain text editor active.
    EXPECT_EQ(static_cast<QPlainTextEdit *>(f->activeEditor())->toPlainText(), QStringLiteral("x\ny"));
    f->setValue(QStringLiteral("z"));
    EXPECT_EQ(static_cast<QPlainTextEdit *>(f->activeEditor())->toPlainText(), QStringLiteral("z"));
}

namespace {

TEST_F(TextFieldTest, TheFieldPaintsItsWholeBoxInItsBackColourOverADarkPage)
{
    // The fill-in window's page shows the grey of the work area around the
    // bill; a tall box with its text centred, as the cheque's 人民币（大写）,
    // and a one-line box.
    QWidget page(&window);
    page.setGeometry(0, 0, 400, 200);
    page.setBackgroundRole(QPalette::Dark);
    page.setAutoFillBackground(true);
    // A child added to a window that is already visible stays hidden until it is shown itself; the
    // same goes for the fields below.
    page.show();
    for (const int height : {60, 24}) {
        auto *f = new STextBox(&page);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 10));
        f->setGeometry(10, 10, 300, height);
        f->setStatus(1);
        f->setAlignVertical(2);
        f->show();
        f->setValue(QStringLiteral("A1"));
        pump();
        const QImage shown = f->grab().toImage();
        const QColor back = toQColor(f->backColor());
        // Inside the two frame rings: the first row and the first two
        // columns carry no text, and show the back colour.
        for (int x = 2; x < shown.width() - 2; ++x)
            ASSERT_EQ(shown.pixelColor(x, 2), back) << "height " << height << ", x " << x;
        for (int y = 2; y < shown.height() - 2; ++y)
            for (int x = 2; x < 4; ++x)
                ASSERT_EQ(shown.pixelColor(x, y), back) << "height " << height << ", " << x << "," << y;
        // Takes the box away before the next height is tried at the same place. If a check above
        // ends the test early, the page deletes the field as its parent.
        delete f;
    }
}

} // namespace

// A field in layout mode builds its editor only when it is needed: what was
// set on the field before must reach the editor when it is built, as it
// reaches an editor that was there from the start.
TEST(LateTextEditor, TakesWhatWasSetBeforeItWasBuilt)
{
    tw::ui::ScopedResponder responder;
    HostWindow window;
    // Gives both fields the same settings, so that the sole difference is whether an editor
    // existed when they were made.
    const auto setUp = [](STextBox *f, int top) {
        f->setGeometry(10, top, 160, 30);
        f->setFieldFont(QFont(QStringLiteral("Liberation Sans"), 14));
        f->setAlignHorizontal(2);
        f->setReadOnly(true);
        f->setFieldEnabled(false);
        f->setBackColor(0x00FFFF);
        f->setForeColor(0x0000FF);
        f->setValue(QStringLiteral("a text longer than the box shows at this size"));
    };
    auto *early = new STextBox(&window);
    // Asking for the editor builds it, and this must happen before the settings are made.
    early->editor();
    setUp(early, 10);
    auto *late = new STextBox(&window);
    setUp(late, 60);
    // hasEditor() asks without building one, which editor() would do.
    EXPECT_FALSE(late->hasEditor()) << "a field in layout mode has no editor yet";
    EXPECT_EQ(late->text(), early->text());
    for (STextBox *f : {early, late}) {
        f->setStatus(1);
        f->show();
        f->Refresh();
    }
    pump();
    // Must stand before late->editor() below, since that call would itself build the editor and
    // hide a failure of the layout pass to do so.
    ASSERT_TRUE(late->hasEditor()) << "entry mode builds it";
    FieldTextEdit *e = early->editor();
    FieldTextEdit *l = late->editor();
    EXPECT_EQ(l->toPlainText(), e->toPlainText());
    EXPECT_EQ(l->font(), e->font()) << "the field's font, fitted to the box";
    EXPECT_EQ(l->alignment(), e->alignment());
    EXPECT_TRUE(l->isReadOnly());
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(l->palette().color(QPalette::Base), e->palette().color(QPalette::Base));
    EXPECT_EQ(l->palette().color(QPalette::Text), e->palette().color(QPalette::Text));
    // Just the sizes are compared, as the two fields stand at different heights in the window.
    EXPECT_EQ(l->geometry().size(), e->geometry().size());
    EXPECT_EQ(l->isVisible(), e->isVisible());
    // With the proxy set, Qt passes focus given to the field on to its editor. An editor built
    // late has to set this up too.
    EXPECT_EQ(late->focusProxy(), l);
}
