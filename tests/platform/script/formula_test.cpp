#include "platform/script/formula.h"

#include "platform/script/errors.h"
#include "scripterror.h"

#include <gtest/gtest.h>

using namespace tw::script;

namespace {

// What a run leaves behind: its error, or every field as type and text.
QString state(Engine &e, bool ok, const std::vector<FormulaField> &fields)
{
    if (!ok)
        return scriptErrorLine(e.error());
    QStringList parts;
    for (const FormulaField &f : fields) {
        auto v = e.evaluate(QLatin1Char('[') + f.name + QLatin1Char(']'));
        parts << (v ? v->typeName() + QLatin1Char(':') + v->toText() : QStringLiteral("#") + e.error().description);
    }
    return parts.join(QLatin1Char('|'));
}

const std::vector<FormulaField> kFields = {
    {QStringLiteral("单价"), FieldForm::Number},
    {QStringLiteral("数量"), FieldForm::Number},
    {QStringLiteral("金额"), FieldForm::Number},
    {QStringLiteral("备注"), FieldForm::Text, true},
    {QStringLiteral("客户"), FieldForm::Text},
    {QStringLiteral("账号"), FieldForm::Code},
    {QStringLiteral("合计"), FieldForm::Text, true},
};

// Runs every formula with every set of values, compiled in one engine and
// as the text in another, one after the other in the same two engines, and
// expects the same outcome each time.
void expectSameAsText(const std::vector<FormulaField> &fields, const std::vector<QString> &formulas,
                      const std::vector<QStringList> &valueSets)
{
    for (const QString &formula : formulas) {
        Engine compiledEngine, textEngine;
        Formula f(compiledEngine, fields, formula);
        for (const QStringList &values : valueSets) {
            const bool ok = f.run(values);
            const bool textOk = textEngine.addCode(f.script(values));
            EXPECT_EQ(state(compiledEngine, ok, fields), state(textEngine, textOk, fields))
                << formula.toStdString() << "\nvalues: " << values.join(QLatin1Char(',')).toStdString();
        }
    }
}

} // namespace

TEST(ScriptFormula, CompiledRunsAsTheText)
{
    const std::vector<QString> formulas = {
        QStringLiteral("[金额] = [单价] * [数量]\n[合计] = [金额] + [备注]\n"
                       "If [金额] > 100 Then [客户] = [客户] & \"-大\" Else [客户] = TypeName([单价])"),
        // an empty text box reads as 0, but is still assigned where "=" follows
        QStringLiteral("[合计]=[备注] + 1\n[备注]=\"写入\"\nx = [备注]"),
        QStringLiteral("Dim t\nt = [账号] & [客户]\n[备注] = Len(t)\nSub Helper()\nEnd Sub\nHelper"),
        // run-time errors, in the first line and further down
        QStringLiteral("[金额] = [客户] * 2"),
        QStringLiteral("[金额] = 1\n\n[金额] = 1 / 0"),
        QStringLiteral("On Error Resume Next\n[金额] = 1 / 0\n[合计] = Err.Number"),
        // syntax errors anywhere: nothing runs
        QStringLiteral("[金额] = ([单价]\n[合计] = 1"),
        QStringLiteral("If [金额] > 1 Then\n[合计] = 1\n"),
        QStringLiteral("Option Explicit\n[金额] = y"),
        QString(),
    };
    const std::vector<QStringList> values = {
        {QStringLiteral("12.5"), QStringLiteral("3"), QString(), QString(), QStringLiteral("A\"B"), QStringLiteral("62220"), QString()},
        {QStringLiteral("-7"), QStringLiteral("007"), QStringLiteral("1,234"), QStringLiteral("x"), QStringLiteral("a\r\nb"),
         QStringLiteral("1\r\n2"), QStringLiteral("5")},
        {QString(), QStringLiteral("40000"), QStringLiteral("abc"), QStringLiteral("lone\nLF"), QStringLiteral("&vbCrLf&"),
         QStringLiteral("x"), QString()},
        {QStringLiteral("99999999999999999999"), QStringLiteral("1.5"), QStringLiteral("-0"), QString(),
         QStringLiteral("\"\""), QString(), QStringLiteral("-32768")},
        {QStringLiteral("2"), QStringLiteral("3")}, // missing values are empty
    };
    expectSameAsText(kFields, formulas, values);
}

TEST(ScriptFormula, OddFieldNamesRunAsTheText)
{
    const std::vector<FormulaField> fields = {
        {QStringLiteral("a]b"), FieldForm::Number},
        {QStringLiteral("单价(元)"), FieldForm::Number},
        {QStringLiteral("Date"), FieldForm::Text},
    };
    expectSameAsText(fields, {QStringLiteral("[单价(元)] = [单价(元)] * 2\n[Date] = [Date] & \"!\"")},
                     {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("d")}});
}

TEST(ScriptFormula, ErrorLinesCountThePreamble)
{
    Engine e;
    Formula f(e, kFields, QStringLiteral("[金额] = [单价] * [数量]\r\n[合计] = \r\n"));
    const QStringList values = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("x"),
                                QString(), QString(), QStringLiteral("y")};
    EXPECT_FALSE(f.run(values));
    EXPECT_EQ(formulaErrorMessage(e.error()), QStringLiteral("模板公式第9行语法错误，错误类型为：缺少表达式,请检查！"));
    // the formula is never rewritten: an empty text box is still assigned
    EXPECT_FALSE(f.run({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(formulaErrorMessage(e.error()), QStringLiteral("模板公式第9行语法错误，错误类型为：缺少表达式,请检查！"));

    Formula g(e, kFields, QStringLiteral("[金额] = [单价] * [客户]"));
    EXPECT_FALSE(g.run({QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QStringLiteral("x")}));
    EXPECT_EQ(e.error().line, 8);
    EXPECT_EQ(e.error().number, err::TypeMismatch);
    // a later good run clears it and keeps the engine's state
    EXPECT_TRUE(g.run({QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QStringLiteral("3")}));
    EXPECT_EQ(g.value(2)->toText(), QStringLiteral("3"));
    EXPECT_FALSE(e.error().isError());
}

TEST(ScriptFormula, EmptyTextBoxesAndReadBack)
{
    Engine e;
    Formula f(e, kFields, QStringLiteral("[合计]=[单价] + [备注]\n[客户] = [客户] & \"&vbCrLf&\" & \"尾\""));
    ASSERT_TRUE(f.run({QStringLiteral("5"), QString(), QString(), QString(), QStringLiteral("a\r\nb")}));
    EXPECT_EQ(f.value(6)->toText(), QStringLiteral("5"));                // 备注 empty: 0 in arithmetic
    EXPECT_EQ(f.value(4)->toText(), QStringLiteral("a&vbCrLf&b&vbCrLf&尾")); // the window turns it back into CR LF
    EXPECT_EQ(f.value(1)->toText(), QStringLiteral("0"));                // an empty number field holds 0
    ASSERT_TRUE(f.run({QStringLiteral("5"), QString(), QString(), QStringLiteral("7")}));
    EXPECT_EQ(f.value(6)->toText(), QStringLiteral("12"));
    EXPECT_FALSE(f.value(7).has_value());
}

TEST(ScriptFormula, TheTextItStandsFor)
{
    Engine e;
    const std::vector<FormulaField> fields = {
        {QStringLiteral("n"), FieldForm::Number},
        {QStringLiteral("t"), FieldForm::Text, true},
        {QStringLiteral("c"), FieldForm::Code},
    };
    Formula f(e, fields, QStringLiteral("[x]=[t]+[t] = 1\n[t]=[t]"));
    struct Case {
        QStringList values;
        const char *text;
    };
    const Case cases[] = {
        {{QString(), QString(), QString()}, "[n]=0\n[t]=Empty\n[c]=\"\"\n[x]=[t]+[t] = 1\n[t]=[t]"},
        {{QStringLiteral("-12.50"), QStringLiteral("a\"b"), QStringLiteral("1\r\n2")},
         "[n]=-12.50\n[t]=\"a\"\"b\"\n[c]=\"1\r\n2\"\n[x]=[t]+[t] = 1\n[t]=[t]"},
        {{QStringLiteral("1,234"), QStringLiteral("x\r\ny"), QStringLiteral("q")},
         "[n]=\"1,234\"\n[t]=\"x&vbCrLf&y\"\n[c]=\"q\"\n[x]=[t]+[t] = 1\n[t]=[t]"},
        {{QStringLiteral("1."), QStringLiteral(" "), QString()}, "[n]=\"1.\"\n[t]=\" \"\n[c]=\"\"\n[x]=[t]+[t] = 1\n[t]=[t]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(f.script(c.values), QString::fromUtf8(c.text)) << c.text;
}

// Runs one after the other with the same or nearly the same texts, as the
// window makes them: each starts from the texts, whatever the formula did
// to the fields' variables before, and a run with a written preamble in
// between does not leave its values behind.
TEST(ScriptFormula, EveryRunStartsFromTheFieldTexts)
{
    Engine e;
    Formula f(e, kFields, QStringLiteral("[客户] = [客户] & \"!\"\n[金额] = [金额] + [数量]"));
    const QStringList values = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString(), QStringLiteral("A")};
    QStringList twoChanged = values;
    twoChanged[1] = QStringLiteral("4");
    twoChanged[4] = QStringLiteral("B");
    auto fields = [&] { return f.value(4)->toText() + QLatin1Char('|') + f.value(2)->toText(); };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(f.run(values));
        EXPECT_EQ(fields(), QStringLiteral("A!|5")) << "run " << i;
    }
    ASSERT_TRUE(f.run(twoChanged));
    EXPECT_EQ(fields(), QStringLiteral("B!|7"));
    ASSERT_TRUE(f.run(values));
    EXPECT_EQ(fields(), QStringLiteral("A!|5"));
    ASSERT_TRUE(f.runWritten({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("Empty"),
                              QStringLiteral("\"C\""), QStringLiteral("\"\""), QStringLiteral("Empty")}));
    EXPECT_EQ(fields(), QStringLiteral("C!|12"));
    ASSERT_TRUE(f.run(values));
    EXPECT_EQ(fields(), QStringLiteral("A!|5"));
}
