/*
 * Checks how field values are put before a template's formula as script assignments, and that both
 * ways of running a formula agree. formulaScript writes one line for each field and then the
 * formula, as text for an engine's addCode; CompiledFormula takes the fields, formula and rule
 * once and is then run with one list of values after another. Values go with fields by position in
 * both. The later tests run the same lists through both ways in separate engines and compare the
 * variables or the error left behind. Engines keep their variables between runs, so the order of
 * the lists counts.
 */
#include "templates/formula_preamble.h"

#include "platform/script/engine.h"
#include "scripterror.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::templates;

namespace {

const PreambleField kText{QStringLiteral("客户"), PreambleForm::Text};
const PreambleField kNumber{QStringLiteral("金额"), PreambleForm::Number};
const PreambleField kDate{QStringLiteral("日期"), PreambleForm::Date};
// The third member is blankIsEmpty: a blank value is then written as Empty instead of "".
const PreambleField kEmptyBox{QStringLiteral("备注"), PreambleForm::Text, true};

// The assignment one field with one value gets.
QString line(const PreambleField &f, const QString &value, NumberRule rule)
{
    return formulaScript({f}, {value}, QString(), rule);
}

} // namespace

TEST(FormulaPreamble, ValueKindsPerNumberRule)
{
    struct Case {
        PreambleField field;
        const char *value;
        const char *fillIn, *zero, *null;
    };
    // The rules part where a value is not a plain number. FillIn passes such a value on as quoted
    // text, so "1,234.5" stays a string; the other two read it as 1234.5, and turn what can't be
    // read, such as 壹拾元, into 0 or Null. A blank number is 0 under FillIn too. Text and date
    // fields come out alike under all three rules.
    const Case cases[] = {
        {kNumber, "", "[金额]=0\n", "[金额]=0\n", "[金额]=Null\n"},
        {kNumber, "12.50", "[金额]=12.50\n", "[金额]=12.50\n", "[金额]=12.50\n"},
        {kNumber, "-7", "[金额]=-7\n", "[金额]=-7\n", "[金额]=-7\n"},
        {kNumber, "1,234.5", "[金额]=\"1,234.5\"\n", "[金额]=1234.5\n", "[金额]=1234.5\n"},
        {kNumber, "壹拾元", "[金额]=\"壹拾元\"\n", "[金额]=0\n", "[金额]=Null\n"},
        {kNumber, ".5", "[金额]=\".5\"\n", "[金额]=0.5\n", "[金额]=0.5\n"},
        {kNumber, "1\"+Quit", "[金额]=\"1\"\"+Quit\"\n", "[金额]=0\n", "[金额]=Null\n"},
        {kText, "", "[客户]=\"\"\n", "[客户]=\"\"\n", "[客户]=\"\"\n"},
        {kText, "12", "[客户]=\"12\"\n", "[客户]=\"12\"\n", "[客户]=\"12\"\n"},
        {kDate, "2026-12-17", "[日期]=#2026-12-17#\n", "[日期]=#2026-12-17#\n", "[日期]=#2026-12-17#\n"},
        {kDate, "明天", "[日期]=Null\n", "[日期]=Null\n", "[日期]=Null\n"},
        {kDate, "", "[日期]=Null\n", "[日期]=Null\n", "[日期]=Null\n"},
    };
    for (const Case &c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(line(c.field, v, NumberRule::FillIn), QString::fromUtf8(c.fillIn)) << c.value;
        EXPECT_EQ(line(c.field, v, NumberRule::ZeroOtherwise), QString::fromUtf8(c.zero)) << c.value;
        EXPECT_EQ(line(c.field, v, NumberRule::NullOtherwise), QString::fromUtf8(c.null)) << c.value;
    }
}

TEST(FormulaPreamble, QuotesAndLineBreaksStayInsideTheValue)
{
    struct Case {
        const char *value, *written;
    };
    // A quote is doubled, and each line break leaves the literal as a constant joined by &. CR LF
    // counts as one break, so "\n\r\r\n" gives vbLf, vbCr, vbCrLf, with no empty literals between
    // them. In the case with MsgBox, the quote and the break would otherwise end the literal and
    // the line, and the rest would run as code.
    const Case cases[] = {
        {"A\"B", "\"A\"\"B\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"a\r\nb", "\"a\" & vbCrLf & \"b\""},
        {"a\nb", "\"a\" & vbLf & \"b\""},
        {"a\rb", "\"a\" & vbCr & \"b\""},
        {"\n\r\r\n", "vbLf & vbCr & vbCrLf"},
        {"x\"\nMsgBox 1\n'", "\"x\"\"\" & vbLf & \"MsgBox 1\" & vbLf & \"'\""},
        {"&vbCrLf&", "\"&vbCrLf&\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scriptText(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;

    // run in the engine, every value arrives unchanged and nothing of it runs
    std::vector<PreambleField> fields;
    QStringList values;
    for (const Case &c : cases) {
        // The size is read before the field is added, so the names run f0, f1 and so on.
        fields.push_back({QStringLiteral("f%1").arg(fields.size()), PreambleForm::Text});
        values << QString::fromUtf8(c.value);
    }
    fields.push_back({QStringLiteral("n"), PreambleForm::Number}); // a non-number in a number field, FillIn
    values << QStringLiteral("1\r\n2");
    script::Engine e;
    const QString text = formulaScript(fields, values, QStringLiteral("ran = 1"), NumberRule::FillIn);
    // Eight cases and the number field make nine lines; the formula adds no break of its own. One
    // more would mean that a value had split its line.
    EXPECT_EQ(text.count(QLatin1Char('\n')), qsizetype(fields.size())); // one line per field
    ASSERT_TRUE(e.addCode(text)) << e.error().description.toStdString();
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(e.evaluate(QLatin1Char('[') + fields[i].name + QLatin1Char(']'))->toText(), values[qsizetype(i)]);
    // Shows that the formula behind the assignments was reached and ran.
    EXPECT_EQ(e.evaluate(QStringLiteral("ran"))->toText(), QStringLiteral("1"));
}

TEST(FormulaPreamble, AnEmptyTextBoxIsEmptyZeroInArithmeticBlankAsText)
{
    // 收款人 and 备注 are empty text boxes, 存根 a text box with a value.
    const std::vector<PreambleField> fields = {kNumber, {QStringLiteral("收款人"), PreambleForm::Text, true},
                                               {QStringLiteral("存根"), PreambleForm::Text, true}, kEmptyBox};
    // Empty counts as 0 in the sum, giving 2, and as nothing when joined, giving 元. It also equals
    // both 0 and "", so x becomes 1; a plain "" would not do for the sum.
    const QString formula = QStringLiteral("[存根]=[收款人]\n[金额]=[备注]+2\n[客户]=[备注] & \"元\"\n"
                                           "If [备注]=0 And [备注]=\"\" Then x=1");
    const QStringList values = {QStringLiteral("5"), QString(), QStringLiteral("旧"), QString()};
    EXPECT_EQ(line(fields[1], QString(), NumberRule::FillIn), QStringLiteral("[收款人]=Empty\n"));
    EXPECT_EQ(line(fields[1], QStringLiteral("张三"), NumberRule::FillIn), QStringLiteral("[收款人]=\"张三\"\n"));

    script::Engine e;
    ASSERT_TRUE(e.addCode(formulaScript(fields, values, formula, NumberRule::FillIn)))
        << e.error().description.toStdString() << e.error().line;
    // 存根 starts as 旧, so an empty text here proves that the copy took place.
    EXPECT_EQ(e.evaluate(QStringLiteral("[存根]"))->toText(), QString()) << "a blank copies as blank, not as 0";
    EXPECT_EQ(e.evaluate(QStringLiteral("[金额]"))->toText(), QStringLiteral("2"));
    EXPECT_EQ(e.evaluate(QStringLiteral("[客户]"))->toText(), QStringLiteral("元"));
    EXPECT_EQ(e.evaluate(QStringLiteral("x"))->toText(), QStringLiteral("1"));

    // The compiled form per bill gives the same.
    script::Engine compiledEngine;
    CompiledFormula compiled(compiledEngine, fields, formula, NumberRule::ZeroOtherwise);
    // The blank after 李四 shows that a run does not keep the payee of the run before.
    for (const QString &payee : {QString(), QStringLiteral("李四"), QString()}) {
        ASSERT_TRUE(compiled.run({QStringLiteral("5"), payee, QStringLiteral("旧"), QString()}));
        // Index 2 is 存根, into which the formula copies the payee.
        EXPECT_EQ(compiled.value(2)->toText(), payee);
    }
}

TEST(FormulaPreamble, ErrorLineCountsTheAssignments)
{
    const std::vector<PreambleField> fields = {kNumber, kText, kEmptyBox};
    script::Engine e;
    // the values' line breaks add no lines: the formula's line 1 is line 4
    const QStringList values = {QStringLiteral("1"), QStringLiteral("a\r\nb\nc"), QString()};
    EXPECT_FALSE(e.addCode(formulaScript(fields, values, QStringLiteral("[金额] = ([客户]"), NumberRule::FillIn)));
    EXPECT_EQ(script::formulaErrorMessage(e.error()).left(7), QStringLiteral("模板公式第4行"));
    EXPECT_FALSE(e.addCode(formulaScript(fields, values, QStringLiteral("x = 1\n[金额] = [客户] * 2"), NumberRule::FillIn)));
    EXPECT_EQ(e.error().line, 5);
}

TEST(FormulaPreamble, FieldFormsOfTheFieldTypes)
{
    struct Case {
        FieldType type;
        const char *mt1;
        std::optional<PreambleForm> form;
        bool blankIsEmpty;
    };
    // Type parameter 1 decides the form for some types, and not in the same sense: "1" makes a
    // text box a number, but makes a Space field text. Among these cases, blankIsEmpty is true
    // just for the text box in its text form. Types without a value to assign give nullopt.
    const Case cases[] = {
        {FieldType::Label, "0", PreambleForm::Text, false},
        {FieldType::Label, "2", PreambleForm::Number, false},
        {FieldType::TextBox, "0", PreambleForm::Text, true},
        {FieldType::TextBox, "1", PreambleForm::Number, false},
        {FieldType::Space, "0", PreambleForm::Number, false},
        {FieldType::Space, "1", PreambleForm::Text, false},
        {FieldType::Money, "0", PreambleForm::Number, false},
        {FieldType::ComboBox, "1", PreambleForm::Text, false},
        {FieldType::Date, "1", PreambleForm::Text, false},
        {FieldType::CheckBox, "0", PreambleForm::Text, false},
        {FieldType::Code, "0", PreambleForm::Text, false},
        {FieldType::Line, "0", std::nullopt, false},
        {FieldType::Rectangle, "0", std::nullopt, false},
        {FieldType::Button, "0", std::nullopt, false},
        {FieldType::Image, "0", std::nullopt, false},
    };
    for (const Case &c : cases) {
        FieldRecord f = newField(c.type, QStringLiteral("T"), QStringLiteral("f"), 0, 0);
        f.setParam(1, QString::fromUtf8(c.mt1));
        const std::optional<PreambleField> p = preambleField(f);
        // Past this assertion a present p means that c.form is present too, so *c.form can be read
        // below.
        ASSERT_EQ(p.has_value(), c.form.has_value()) << fieldTypeCaption(c.type).toStdString();
        if (p) {
            EXPECT_EQ(p->form, *c.form) << fieldTypeCaption(c.type).toStdString();
            EXPECT_EQ(p->blankIsEmpty, c.blankIsEmpty) << fieldTypeCaption(c.type).toStdString();
            EXPECT_EQ(p->name, QStringLiteral("f"));
        }
    }
}

namespace {

// What a run leaves behind: its error, or every field's variable as type
// and text.
QString outcome(script::Engine &e, bool ok, const std::vector<std::optional<script::Value>> &values)
{
    // After a failed run the variables are not compared, only the error and its line.
    if (!ok)
        return scriptErrorLine(e.error());
    QStringList parts;
    // The type name goes in front because the text alone can't tell the number 1 from the string
    // "1". A variable that could not be read adds the engine's error instead, so both ways must
    // fail alike there too.
    for (const std::optional<script::Value> &v : values)
        parts << (v ? v->typeName() + QLatin1Char(':') + v->toText() : QStringLiteral("#") + e.error().description);
    return parts.join(QLatin1Char('|'));
}

struct FormulaCase {
    // Null when the formula needs no script before it.
    const char *setup; // added to both engines first (a template script)
    const char *formula;
};

// Every formula under every rule runs through the value sets one after the
// other, compiled in one engine and as the text added per bill in another;
// each bill must leave the same fields and errors in both.
void expectCompiledAsText(const std::vector<PreambleField> &fields, const std::vector<FormulaCase> &formulas,
                          const std::vector<QStringList> &valueSets)
{
    for (const NumberRule rule : {NumberRule::ZeroOtherwise, NumberRule::FillIn, NumberRule::NullOtherwise}) {
        for (const FormulaCase &c : formulas) {
            const QString formula = QString::fromUtf8(c.formula);
            // New engines for each formula and rule, but shared by all the value sets: what one
            // bill leaves behind is there for the next, and has to be the same on both sides.
            script::Engine compiledEngine, textEngine;
            if (c.setup) {
                ASSERT_TRUE(compiledEngine.addCode(QString::fromUtf8(c.setup)));
                ASSERT_TRUE(textEngine.addCode(QString::fromUtf8(c.setup)));
            }
            // Made after the setup code has run, so both engines meet the template script first
            // and the formula second.
            CompiledFormula compiled(compiledEngine, fields, formula, rule);
            for (const QStringList &values : valueSets) {
                const bool ok = compiled.run(values);
                const bool textOk = textEngine.addCode(formulaScript(fields, values, formula, rule));
                std::vector<std::optional<script::Value>> got, want;
                // With ok false nothing is read and the list stays empty; outcome then goes by the
                // error alone. Reading first could replace the error it needs.
                for (size_t i = 0; ok && i < fields.size(); ++i)
                    got.push_back(compiled.value(int(i)));
                for (size_t i = 0; textOk && i < fields.size(); ++i)
                    want.push_back(textEngine.evaluate(QLatin1Char('[') + fields[i].name + QLatin1Char(']')));
                EXPECT_EQ(outcome(compiledEngine, ok, got), outcome(textEngine, textOk, want))
                    << "rule " << int(rule) << ", formula: " << c.formula
                    << "\nvalues: " << values.join(QLatin1Char(',')).toStdString();
            }
        }
    }
}

} // namespace

TEST(FormulaPreamble, CompiledFormulaRunsAsTheTextPerBill)
{
    // This order is also the order of the entries in each value list below: 金额, 日期, 客户, 备注, 数量.
    const std::vector<PreambleField> fields = {kNumber, kDate, kText, kEmptyBox, {QStringLiteral("数量"), PreambleForm::Number}};
    // The last formula counts the bills: n goes from 1 to 7 over the seven lists, so a way that
    // ran a bill twice or lost its variables would show another number. The one with Err.Number
    // checks that an error skipped by the script leaves the same trace in both.
    const std::vector<FormulaCase> formulas = {
        {nullptr, "[金额] = [金额] * 2\n[客户] = [客户] & \"-\" & TypeName([日期]) & TypeName([数量])\n[备注] = [备注] + 1"},
        // texts with line breaks, read with and without the formula naming the constants
        {nullptr, "[客户] = [客户] & \"!\" & Len([客户])"},
        {nullptr, "[客户] = Replace(Replace([客户], vbCrLf, \"|\"), vbLf, \"/\")"},
        // a template script's variables hide the line-break constants
        {"[vbLf] = \"<LF>\"\nvbCrLf2 = 1", "[客户] = [客户] & \".\""},
        // dates
        {nullptr, "If IsNull([日期]) Then [客户] = \"无\" Else [客户] = Month([日期]) & \"/\" & Day([日期])"},
        // run-time errors on the first line and further down, skipped ones, syntax errors
        {nullptr, "[金额] = [客户] * 2"},
        {nullptr, "[金额] = 1\n\n[数量] = 1 / [数量]"},
        {nullptr, "On Error Resume Next\n[金额] = 1 / 0\n[备注] = Err.Number"},
        {nullptr, "[金额] = ([数量]\n[客户] = 1"},
        {nullptr, "Option Explicit\n[金额] = y"},
        // state kept between bills
        {nullptr, "n = n + 1\n[数量] = n\n[备注] = [备注] & \"#\" & n"},
    };
    // Besides blanks and quotes, these go to the edges of the conversions: -32768 is the lowest
    // 16-bit integer, 99999999999999999999 does not fit into 64 bits, and 2026-02-30 is no real
    // date. The all-blank list follows two filled ones, so leftovers of an earlier bill would
    // show.
    const std::vector<QStringList> values = {
        {QStringLiteral("12.5"), QStringLiteral("2026-12-17"), QStringLiteral("甲\"乙"), QString(), QStringLiteral("3")},
        {QStringLiteral("1,234"), QStringLiteral("明天"), QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("x"),
         QStringLiteral("-32768")},
        {QString(), QString(), QString(), QString(), QString()},
        {QStringLiteral("壹拾"), QStringLiteral("2026-02-30"), QStringLiteral("\r\n"), QStringLiteral("5"),
         QStringLiteral(" 2.5E3 ")},
        {QStringLiteral("-0"), QStringLiteral("2026/1/5"), QStringLiteral("尾\n"), QString(), QStringLiteral("1E+20")},
        {QStringLiteral("99999999999999999999"), QStringLiteral("#"), QStringLiteral("\"\""), QString(),
         QStringLiteral("007")},
        {QStringLiteral("2")}, // missing values are empty
    };
    expectCompiledAsText(fields, formulas, values);

    // a field named like a line-break constant hides it for the fields after it
    const std::vector<PreambleField> odd = {{QStringLiteral("vbCr"), PreambleForm::Text}, kText};
    // In the first list the field vbCr holds "!", and "a\rb" is written as "a" & vbCr & "b". The
    // break therefore reads the field and gives a!b, to which the formula adds another "!". The
    // compiled form has to follow this as well.
    expectCompiledAsText(odd, {{nullptr, "[客户] = [客户] & [vbCr]"}},
                         {{QStringLiteral("!"), QStringLiteral("a\rb")}, {QStringLiteral("x\r\ny"), QString()}});
}
