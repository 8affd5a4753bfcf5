/*
 * Checks the script language through tables of short scripts and expected texts. Expressions are
 * evaluated and compared as text, with errors folded into the same column as "#number
 * description"; programs are run first and their variables then read back by evaluating them.
 * Expression tables share one engine, so globals set beforehand are visible to them, while each
 * program or error case gets a new engine and cannot see names left by another. The later tests
 * follow one engine over several calls, to check what survives a new text, which line an error
 * reports and how values convert to Qt types.
 */
#include "fixtures.h"

#include "platform/dates.h"
#include "platform/script/engine.h"
#include "platform/script/errors.h"

#include <gtest/gtest.h>

using namespace tw::script;

namespace {

using tw::test::evalText;

// Both texts are UTF-8. An expected error is written the way evalText renders it, for example "#11
// 被零除".
struct ExprCase {
    const char *expr;
    const char *text;
};

// Takes the caller's engine so that a test can define variables first. A mismatch is reported with
// its expression and the remaining cases still run.
void checkExpressions(Engine &e, std::initializer_list<ExprCase> cases)
{
    for (const ExprCase &c : cases)
        EXPECT_EQ(evalText(e, QString::fromUtf8(c.expr)), QString::fromUtf8(c.text)) << c.expr;
}

} // namespace

TEST(ScriptExpressions, VariantRules)
{
    Engine e;
    checkExpressions(e, {
        {"\"12\" + \"3\"", "123"},
        {"\"12\" + 3", "15"},
        {"\"\" + 5", "#13 类型不匹配"},
        {"\"abc\" * 2", "#13 类型不匹配"},
        {"Empty + 5", "5"},
        {"Empty + \"a\"", "a"},
        {"TypeName(Null + 1)", "Null"},
        {"TypeName(Null & Null)", "Null"},
        {"Null & \"a\"", "a"},
        {"TypeName(Null = 1)", "Null"},
        {"IsNull(Len(Null))", "True"},
        {"\"a\" & 1 & True & 2.5", "a1True2.5"},
        {"1 + True", "0"},
        {"TypeName(32767 + 1)", "Long"},
        {"TypeName(2147483647 + 1)", "Double"},
        {"7 / 2", "3.5"},
        {"7 \\ 2", "3"},
        {"-7 Mod 3", "-1"},
        {"7.5 \\ 2", "4"},
        {"2 ^ 10", "1024"},
        {"-2 ^ 2", "-4"},
        {"2 ^ -1", "0.5"},
        {"1 + 2 * 3 - 4 / 2", "5"},
        {"\"a\" & 1 + 2", "a3"},
        {"1 / 0", "#11 被零除"},
        {"5 \\ 0", "#11 被零除"},
        {"0 / 0", "#6 溢出"},
    });
}

TEST(ScriptExpressions, RoundingAndNumberText)
{
    Engine e;
    // Round and the C... conversions take a half to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    // FormatNumber takes it away from zero, so 0.125 gives 0.13 where Round gives 0.12. Number
    // text keeps 15 significant digits, which is why 0.1 + 0.2 prints 0.3. &HFFFF is read as a
    // signed 16-bit value, -1. A negative number that rounds to zero loses its sign: -0.001 prints
    // 0.00.
    checkExpressions(e, {
        {"Round(2.5)", "2"}, {"Round(3.5)", "4"}, {"Round(-2.5)", "-2"}, {"Round(2.675, 2)", "2.68"},
        {"Round(0.125, 2)", "0.12"}, {"CInt(2.5)", "2"}, {"CInt(3.5)", "4"}, {"CLng(-0.5)", "0"},
        {"CLng(1234567.5)", "1234568"}, {"CInt(40000)", "#6 溢出: 'CInt'"},
        {"1 / 3", "0.333333333333333"}, {"0.1 + 0.2", "0.3"}, {"100 * 1.1", "110"},
        {"1E+16", "1E+16"}, {"123456789012345678", "1.23456789012346E+17"}, {"0.00001", "1E-05"},
        {"CSng(1.1)", "1.1"}, {"CCur(1.23456)", "1.2346"}, {"Int(-2.5)", "-3"}, {"Fix(-2.5)", "-2"},
        {"&HFF", "255"}, {"&HFFFF", "-1"}, {"Hex(255)", "FF"}, {"Hex(-1)", "FFFF"}, {"Oct(8)", "10"},
        {"FormatNumber(1234.5)", "1,234.50"}, {"FormatNumber(0.125, 2)", "0.13"},
        {"FormatNumber(-1234.567, 1)", "-1,234.6"}, {"FormatNumber(0.5, 2, 0)", ".50"},
        {"FormatNumber(1234, 0, -1, 0, 0)", "1234"}, {"FormatNumber(-5, 2, -1, -1)", "(5.00)"},
        {"FormatPercent(0.256)", "25.60%"}, {"FormatCurrency(1234.5)", "¥1,234.50"},
        {"FormatNumber(1E+20, 2)", "100,000,000,000,000,000,000.00"}, {"FormatNumber(1.5, 16)", "1.5000000000000000"},
        {"FormatNumber(-0.001, 2)", "0.00"}, {"FormatNumber(-0.5, 2, 0, -1)", "(.50)"}, {"FormatNumber(123456, 0)", "123,456"},
        {"FormatNumber(-999.999, 2)", "-1,000.00"}, {"FormatCurrency(-5, 0, -1, -1)", "(¥5)"},
    });
}

TEST(ScriptExpressions, Comparisons)
{
    Engine e;
    // Variables are needed because a comparison treats a literal differently: "10" in s is greater
    // than the number in n whatever the digits, but against the literal 9 it is read as a number.
    ASSERT_TRUE(e.addCode(QStringLiteral("s = \"10\"\nn = 9\nt = \"abc\"")));
    // "abc" cannot be read as a number, so comparing t with the literal 0 is an error and not
    // False. Null And False is False because no value in place of Null could change it, while Null
    // Or False stays Null.
    checkExpressions(e, {
        {"s > n", "True"},          // a string is greater than any number
        {"s > 9", "True"},          // against a literal the string is read as a number
        {"s = 10", "True"},
        {"n = \"9\"", "True"},
        {"t = 0", "#13 类型不匹配"},
        {"\"a\" < \"b\"", "True"},
        {"\"a\" = \"A\"", "False"},
        {"StrComp(\"a\", \"A\", 1)", "0"},
        {"Empty = 0", "True"},
        {"Empty = \"\"", "True"},
        {"True = -1", "True"},
        {"#2013-5-8# < #2013-5-9#", "True"},
        {"1 < 2 And 2 < 3", "True"},
        {"Not 1 = 2", "True"},
        {"True Xor True", "False"},
        {"Null And False", "False"},
        {"TypeName(Null Or False)", "Null"},
        {"Nothing Is Nothing", "True"},
        {"1 Is Nothing", "#424 缺少对象"},
    });
}

TEST(ScriptExpressions, DatesUseTheShortDate)
{
    // Pins the clock so that Date, Now and Time give fixed texts.
    tw::dates::setClockForTests(QDateTime(QDate(2013, 5, 8), QTime(10, 30, 15)));
    Engine e;
    // A time of midnight is left out of the text. DateAdd keeps to the shorter month, so January
    // 31 plus one month is February 28. DateDiff "m" counts month boundaries, so December 31 to
    // January 1 is 1. DateSerial carries over: month 13 is January of the next year, and day 0 is
    // the last day of the month before. Weekday counts from Sunday as 1, which makes this
    // Wednesday 4.
    checkExpressions(e, {
        {"#2013-5-8#", "2013-5-8"}, {"#5/8/2013#", "2013-5-8"}, {"#2013-05-08 10:30#", "2013-5-8 10:30:00"},
        {"Date", "2013-5-8"}, {"Now", "2013-5-8 10:30:15"}, {"Time", "10:30:15"},
        {"CDate(\"2013-5-8\") + 1", "2013-5-9"}, {"#2013-5-9# - #2013-5-8#", "1"},
        {"DateAdd(\"m\", 1, #2013-1-31#)", "2013-2-28"}, {"DateAdd(\"d\", -1, #2013-3-1#)", "2013-2-28"},
        {"DateDiff(\"d\", #2013-1-1#, #2013-3-1#)", "59"}, {"DateDiff(\"m\", #2012-12-31#, #2013-1-1#)", "1"},
        {"DateSerial(2013, 13, 1)", "2014-1-1"}, {"DateSerial(2013, 3, 0)", "2013-2-28"},
        {"Year(#2013-5-8#) & \"-\" & Month(#2013-5-8#) & \"-\" & Day(#2013-5-8#)", "2013-5-8"},
        {"Weekday(#2013-5-8#)", "4"}, {"WeekdayName(2)", "星期一"}, {"MonthName(5)", "五月"},
        {"DatePart(\"q\", #2013-5-8#)", "2"}, {"FormatDateTime(#2013-5-8#, 1)", "2013年5月8日"},
        {"IsDate(\"2013-5-8\")", "True"}, {"IsDate(\"2013-13-8\")", "False"}, {"CDate(\"x\")", "#13 类型不匹配: 'CDate'"},
        {"TimeSerial(10, 90, 0)", "11:30:00"},
    });
    // Releases the clock again; otherwise later tests in the same process would still see the
    // fixed time.
    tw::dates::setClockForTests(std::nullopt);
}

TEST(ScriptExpressions, StringAndArrayFunctions)
{
    Engine e;
    // Positions start at 1, and InStr counts from the start of the string even when the search
    // begins later, hence 6 for the second "c". Asc gives a two-byte character's GBK code as a
    // signed 16-bit number: 中 is 54992, minus 65536 is -10544, and Chr accepts that negative form.
    // An empty array has the upper bound -1. RGB puts red in the lowest byte: 255 + 1 * 65536 =
    // 65791.
    checkExpressions(e, {
        {"Len(\"中文abc\")", "5"}, {"Left(\"abcdef\", 2)", "ab"}, {"Right(\"abcdef\", 2)", "ef"},
        {"Mid(\"abcdef\", 2, 3)", "bcd"}, {"Mid(\"abcdef\", 4)", "def"}, {"Mid(\"abc\", 0)", "#5 无效的过程调用或参数: 'Mid'"},
        {"UCase(\"abc\") & LCase(\"DEF\")", "ABCdef"}, {"\"[\" & Trim(\"  a b  \") & \"]\"", "[a b]"},
        {"InStr(\"abcabc\", \"c\")", "3"}, {"InStr(4, \"abcabc\", \"c\")", "6"}, {"InStr(\"abc\", \"C\")", "0"},
        {"InStr(1, \"abc\", \"C\", 1)", "3"}, {"InStrRev(\"abcabc\", \"b\")", "5"},
        {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"}, {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "ab-c"},
        {"Space(3) & \"x\"", "   x"}, {"String(3, \"*\")", "***"}, {"StrReverse(\"abc\")", "cba"},
        {"Asc(\"A\")", "65"}, {"Asc(\"中\")", "-10544"}, {"Chr(65) & Chr(-10544)", "A中"}, {"AscW(\"中\")", "20013"},
        {"UBound(Split(\"a,b,c\", \",\"))", "2"}, {"Split(\"a,b,c\", \",\")(1)", "b"}, {"UBound(Split(\"\"))", "-1"},
        {"Join(Array(1, \"x\", 2.5), \"|\")", "1|x|2.5"}, {"UBound(Array())", "-1"},
        {"Join(Filter(Array(\"ab\", \"cd\", \"ad\"), \"a\"))", "ab ad"},
        {"IsNumeric(\"1,234.5\")", "True"}, {"IsNumeric(\"\")", "False"}, {"IsNumeric(Empty)", "True"},
        {"IsNumeric(\"12abc\")", "False"}, {"IsEmpty(Empty)", "True"}, {"IsArray(Array(1))", "True"},
        {"TypeName(\"a\") & TypeName(1) & TypeName(70000) & TypeName(1.5) & TypeName(True)", "StringIntegerLongDoubleBoolean"},
        {"VarType(\"a\")", "8"}, {"CStr(True)", "True"}, {"CBool(\"true\")", "True"}, {"CBool(\"x\")", "#13 类型不匹配: 'CBool'"},
        {"Abs(-3)", "3"}, {"Sgn(-3)", "-1"}, {"Sqr(16)", "4"}, {"RGB(255, 0, 1)", "65791"}, {"Eval(\"1 + 1\")", "2"},
    });
}

TEST(ScriptExpressions, NoObjectCreationAndUnknownNames)
{
    Engine e;
    // Scripts cannot reach outside objects: both functions fail with 429 and name what was asked
    // for. An unknown name by itself is an empty variable, but with an argument list it is a call,
    // and so an error.
    checkExpressions(e, {
        {"CreateObject(\"Scripting.FileSystemObject\")", "#429 ActiveX 部件不能创建对象: 'Scripting.FileSystemObject'"},
        {"GetObject(\"winmgmts:\")", "#429 ActiveX 部件不能创建对象: 'winmgmts:'"},
        {"Foo(1)", "#35 子程序或函数未定义: 'Foo'"},
        {"undefinedName", ""},
        {"[金额]", ""},
        {"Left(\"a\")", "#450 错误的参数个数或无效的参数属性值: 'Left'"},
    });
}

// Each program runs in a fresh engine; then every name=value pair is checked.
TEST(ScriptPrograms, VariablesAfterRun)
{
    struct Case {
        const char *program;
        // The first of each pair is evaluated as an expression, so it may also be an element such
        // as "a(2)" or a call such as "Len(s)".
        std::vector<std::pair<const char *, const char *>> vars;
    };
    // A finished For leaves its counter one step past the end: 1, 4, 7, 10, then 13. "Bump (a)"
    // passes the value of a parenthesised expression and leaves a alone, while "Call Bump(a)"
    // passes the variable itself, so a ends at 2 and not 3. An error inside F abandons the rest of
    // F, and Resume Next continues in the caller, so r stays empty. In x + Bump() + x the first x
    // is read before the call and the last after it: 1 + 5 + 11 = 17.
    const Case cases[] = {
        {"[金额]=\"100\"\n[税率 %]=0.17\n[税额] = [金额] * [税率 %]", {{"[税额]", "17"}, {"[金额]", "100"}}},
        {"X = 1 : y = x + 1 : Y = Y * 10", {{"x", "1"}, {"y", "20"}}},
        {"a = 5\nIf a > 3 Then b = \"big\" Else b = \"small\"", {{"b", "big"}}},
        {"a = 2\nIf a = 1 Then\n  r = \"one\"\nElseIf a = 2 Then\n  r = \"two\"\nElse\n  r = \"many\"\nEnd If", {{"r", "two"}}},
        {"if 1 then x = 1: y = 2 else z = 3", {{"x", "1"}, {"y", "2"}, {"z", ""}}},
        {"For i = 1 To 10 Step 3\n s = s & i & \",\"\nNext", {{"s", "1,4,7,10,"}, {"i", "13"}}},
        {"For i = 3 To 1 Step -1: s = s & i: Next", {{"s", "321"}}},
        {"For i = 1 To 10\n If i = 4 Then Exit For\nNext", {{"i", "4"}}},
        {"For Each v In Array(1, 2, 3)\n t = t + v\nNext", {{"t", "6"}}},
        {"Do While n < 5\n n = n + 1\nLoop", {{"n", "5"}}},
        {"Do\n n = n + 2\nLoop Until n >= 7", {{"n", "8"}}},
        {"Do\n n = n + 1\n If n = 3 Then Exit Do\nLoop", {{"n", "3"}}},
        {"While n < 3\n n = n + 1\nWend", {{"n", "3"}}},
        {"x = \"b\"\nSelect Case x\n Case \"a\", \"b\"\n r = 1\n Case Else\n r = 2\nEnd Select", {{"r", "1"}}},
        {"Select Case 7\nCase 1: r = \"a\"\nCase Else: r = \"z\"\nEnd Select", {{"r", "z"}}},
        {"Dim a(2)\na(0) = \"x\" : a(2) = \"z\"\nn = UBound(a)", {{"a(2)", "z"}, {"n", "2"}}},
        {"Dim m(1, 2)\nm(1, 2) = 5\nu = UBound(m, 2)", {{"m(1, 2)", "5"}, {"u", "2"}}},
        {"Dim d()\nReDim d(1)\nd(1) = \"k\"\nReDim Preserve d(3)\nd(3) = \"q\"", {{"d(1) & d(3)", "kq"}, {"UBound(d)", "3"}}},
        {"a = Array(1, 2)\nb = a\nb(0) = 9", {{"a(0)", "1"}, {"b(0)", "9"}}},
        {"Const RATE = 0.5, NAME = \"n\"\nv = 10 * RATE", {{"v", "5"}, {"NAME", "n"}}},
        {"Private Const K = 2\nPublic Const RATE = 0.5\nv = K * RATE", {{"v", "1"}}},
        {"Function Twice(x)\n Twice = x * 2\nEnd Function\nr = Twice(21)", {{"r", "42"}}},
        {"Function Fact(n)\n If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function\nr = Fact(10)", {{"r", "3628800"}}},
        {"Function Acc()\n Acc = \"a\"\n Acc = Acc & \"b\"\nEnd Function\nr = Acc()", {{"r", "ab"}}},
        {"Sub Bump(ByRef x, ByVal y)\n x = x + 1 : y = y + 1\nEnd Sub\na = 1 : b = 1\nBump a, b", {{"a", "2"}, {"b", "1"}}},
        {"Sub Bump(x)\n x = x + 1\nEnd Sub\na = 1\nBump (a)\nCall Bump(a)", {{"a", "2"}}},
        {"Sub Setit()\n g = \"set\"\n Dim l\n l = 1\nEnd Sub\ng = \"global\"\nSetit", {{"g", "set"}, {"l", ""}}},
        {"Sub Local()\n implicitOnly = 5\nEnd Sub\nLocal", {{"implicitOnly", ""}}},
        {"On Error Resume Next\nx = 1 / 0\nn = Err.Number\nd = Err.Description\ny = 2", {{"n", "11"}, {"d", "被零除"}, {"y", "2"}}},
        {"On Error Resume Next\nErr.Raise 1000, \"me\", \"自定义\"\nn = Err.Number & Err.Description\nErr.Clear\nm = Err.Number", {{"n", "1000自定义"}, {"m", "0"}}},
        {"Function F()\n F = 1 / 0\n F = 5\nEnd Function\nOn Error Resume Next\nr = F()\nn = Err.Number", {{"r", ""}, {"n", "11"}}},
        {"x = 1 _\n  + 2", {{"x", "3"}}},
        {"' comment\nx = 1 ' trailing\nRem whole line\ny = 2: Rem after colon", {{"x", "1"}, {"y", "2"}}},
        {"s = \"say \"\"hi\"\"\"", {{"s", "say \"hi\""}, {"Len(s)", "8"}}},
        {"x = 5\nDim x\ny = x", {{"y", "5"}}},
        {"Set o = Nothing\nr = o Is Nothing", {{"r", "True"}}},
        {"s = \"\" : For i = 1 To 3 : s = s & Chr(64 + i) : Next", {{"s", "ABC"}}},
        {"x = \"line1\" & vbCrLf & \"line2\"", {{"Len(x)", "12"}}},
        {"IF 1 = 1 THEN\nr = 1\nEND IF", {{"r", "1"}}},
        {"r = \"\"\nSub Two(a, b)\n r = a & \"|\" & b\nEnd Sub\nTwo (1) + 2, 3", {{"r", "3|3"}}},
        // an operand's value is taken before the next one runs, which may change its variable
        {"Function Swap()\n x = \"b\" : Swap = \"c\"\nEnd Function\nx = \"a\"\nr = x & Swap()", {{"r", "ac"}, {"x", "b"}}},
        {"Function Bump()\n x = x + 10 : Bump = 5\nEnd Function\nx = 1\nr = x + Bump() + x", {{"r", "17"}}},
        {"x = \"a\"\ny = x\nx = x & \"b\"\nz = (x)", {{"y", "a"}, {"z", "ab"}}},
    };
    for (const Case &c : cases) {
        Engine e;
        const QString program = QString::fromUtf8(c.program);
        // Stops the test here, because the variables of a program that failed would only add
        // misleading mismatches.
        ASSERT_TRUE(e.addCode(program)) << c.program << " -> " << e.error().description.toStdString() << " line "
                                        << e.error().line;
        for (const auto &[name, text] : c.vars)
            EXPECT_EQ(evalText(e, QString::fromUtf8(name)), QString::fromUtf8(text)) << c.program << " : " << name;
    }
}

TEST(ScriptPrograms, NamesAndKeywordsIgnoreCase)
{
    Engine e;
    // The first line makes result a global; without it the assignment in foo would create a local,
    // and the last line would find nothing to extend.
    ASSERT_TRUE(e.addCode(QStringLiteral("result = \"\"\nSUB foo()\n Result = \"ok\"\nend sub\nCALL FOO()\nresult = RESULT & \"!\"")));
    EXPECT_EQ(evalText(e, QStringLiteral("Result")), QStringLiteral("ok!"));
}

TEST(ScriptPrograms, LaterTextsReplaceProceduresAndKeepGlobals)
{
    Engine e;
    // who is global: a name first assigned inside a procedure would be local to it
    ASSERT_TRUE(e.addCode(QStringLiteral("who = \"\"\ncount = count + 1\nSub Change()\n who = \"first\"\nEnd Sub")));
    ASSERT_TRUE(e.run(QStringLiteral("Change")));
    EXPECT_EQ(evalText(e, QStringLiteral("who")), QStringLiteral("first"));
    // the top-level statements run every time a text is added
    ASSERT_TRUE(e.addCode(QStringLiteral("count = count + 1\nSub change()\n who = \"second\"\nEnd Sub")));
    // The second text spelled the procedure "change" and the call spells it "CHANGE"; both mean
    // the same one, so the newer body has replaced the older.
    ASSERT_TRUE(e.run(QStringLiteral("CHANGE")));
    EXPECT_EQ(evalText(e, QStringLiteral("who")), QStringLiteral("second"));
    // Two texts were added, so count went from empty to 1 to 2. Running the procedures by name did
    // not repeat the top-level statements.
    EXPECT_EQ(evalText(e, QStringLiteral("count")), QStringLiteral("2"));

    Value result;
    ASSERT_TRUE(e.addCode(QStringLiteral("Function Add(a, b)\n Add = a + b\nEnd Function")));
    // Arguments are passed as engine values and the function's result comes back through the last
    // parameter. A number plus a numeric string is an addition, so 2 and "3" give 5.
    ASSERT_TRUE(e.run(QStringLiteral("Add"), {Value::integer(2), Value::string(QStringLiteral("3"))}, &result));
    EXPECT_EQ(result.toText(), QStringLiteral("5"));
}

TEST(ScriptPrograms, SyntaxErrorAnywhereRunsNothing)
{
    Engine e;
    // The unclosed parenthesis is on the last line, after an assignment and a complete procedure,
    // so the checks below can tell whether either of them took effect.
    EXPECT_FALSE(e.addCode(QStringLiteral("x = 5\nSub Foo()\nEnd Sub\ny = (")));
    EXPECT_TRUE(e.error().syntax);
    EXPECT_EQ(e.error().line, 4);
    EXPECT_EQ(evalText(e, QStringLiteral("x")), QString());
    // Foo was well formed, but it belonged to the rejected text and was therefore never defined.
    // The failure comes from the call by name and not from a line of script, so its line is 0.
    EXPECT_FALSE(e.run(QStringLiteral("Foo")));
    EXPECT_EQ(e.error().description, QStringLiteral("子程序或函数未定义: 'Foo'"));
    EXPECT_EQ(e.error().line, 0);
    // a later good text still works, and a success clears the error
    EXPECT_TRUE(e.addCode(QStringLiteral("x = 6")));
    EXPECT_FALSE(e.error().isError());
}

TEST(ScriptErrors, LineAndDescription)
{
    struct Case {
        const char *program;
        int line;
        const char *description;
    };
    const Case cases[] = {
        {"x = 1\ny = \"abc\" + 1", 2, "类型不匹配"},
        {"a = 1\nb = 2\nc = a / 0", 3, "被零除"},
        {"x = 1\nFoo 1, 2", 2, "子程序或函数未定义: 'Foo'"},
        {"x = 1\nBar", 2, "子程序或函数未定义: 'Bar'"},
        {"Sub A()\n x = 1\n x = x + \"a\"\nEnd Sub\nA", 3, "类型不匹配"},
        {"x = \"abc", 1, "未结束的字符串常量"},
        {"x = (1 + 2", 1, "缺少 ')'"},
        {"x = 1 +", 1, "缺少表达式"},
        {"x = 1 2", 1, "语句未结束"},
        {"If x Then\n y = 1\n", 3, "缺少 'End'"},
        {"If x\n y = 1\nEnd If", 1, "缺少 'Then'"},
        {"For i = 1 To 3\n x = i\n", 3, "缺少 'Next'"},
        {"x = 1\nLoop", 2, "'Loop' 语句缺少 'Do'"},
        {"Dim a\nDim a", 2, "名称重定义"},
        {"x = 1\nExit For", 2, "无效的 'Exit' 语句"},
        {"MsgBox(1, 2)", 1, "调用 Sub 时不能使用括号"},
        {"a = Array(1, 2)\nb = a(5)", 2, "下标越界"},
        {"x = Null\ny = CStr(x)", 2, "无效使用 Null: 'CStr'"},
        {"Set x = 5", 1, "缺少对象"},
        {"x = 1\ny = x.Value", 2, "缺少对象: 'x'"},
        {"Const K = 1\nK = 2", 2, "不能给变量赋值: 'K'"},
        {"Date = 1", 1, "不能给变量赋值: 'Date'"},
        {"Option Explicit\nDim a\na = 1\nb = 2", 4, "变量未定义: 'b'"},
        {"x = 1 ? 2", 1, "无效字符"},
        {"x = 1\nSet y = New", 2, "缺少标识符"},
        {"Dim a(n)", 1, "要求整数常数"},
        {"x = 1\r\ny = 2\r\nz = 1 / 0", 3, "被零除"},
        {"x = 1\ry = \"a\" * 2", 2, "类型不匹配"},
    };
    for (const Case &c : cases) {
        // Needed per case, since constants and procedures of an earlier program would otherwise
        // still be defined for the next.
        Engine e;
        EXPECT_FALSE(e.addCode(QString::fromUtf8(c.program))) << c.program;
        EXPECT_EQ(e.error().line, c.line) << c.program;
        EXPECT_EQ(e.error().description, QString::fromUtf8(c.description)) << c.program;
    }
}

TEST(ScriptErrors, LineCountsThePreambleOfAFormula)
{
    // the fill-in window adds one LF-ended line per field, then the formula
    const QString preamble = QStringLiteral("[金额]=\"100\"\n[数量]=3\n[备注]=\"a\"\"b\"\n");
    const QString formula = QStringLiteral("[合计] = [金额] * [数量]\r\nIf [合计] > 100 Then\r\n[备注] = \r\nEnd If");
    Engine e;
    EXPECT_FALSE(e.addCode(preamble + formula));
    // Three preamble lines plus the third line of the formula. The preamble ends its lines with LF
    // and the formula with CR LF, and each counts as one line break.
    EXPECT_EQ(e.error().line, 6);
    EXPECT_EQ(formulaErrorMessage(e.error()), QStringLiteral("模板公式第6行语法错误，错误类型为：缺少表达式,请检查！"));

    // an error in the formula's first line is the line after the preamble
    EXPECT_FALSE(e.addCode(preamble + QStringLiteral("[合计] = [备注] * 2")));
    EXPECT_EQ(e.error().line, 4);
    // The second argument is put in front of the message unchanged, so it has to bring its own
    // line break.
    EXPECT_EQ(codeErrorMessage(e.error(), QStringLiteral("Sub X()\n")),
              QStringLiteral("Sub X()\n代码第4行语法错误，错误类型为：类型不匹配,请检查！"));
}

TEST(ScriptErrors, NestingTooDeepIsASyntaxErrorNotACrash)
{
    Engine e;
    // Far deeper than the parser accepts. It must give up with an ordinary syntax error and no
    // value before the recursion exhausts the real stack.
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    EXPECT_FALSE(e.evaluate(deep).has_value());
    EXPECT_TRUE(e.error().syntax);
    // This text is valid and fails only while running: R has no case that ends the recursion, so
    // the engine's own depth limit has to stop it.
    EXPECT_FALSE(e.addCode(QStringLiteral("Function R(n)\n R = R(n + 1)\nEnd Function\nx = R(1)")));
    EXPECT_EQ(e.error().number, err::OutOfStackSpace);
}

TEST(ScriptHelpers, StringLiteralRoundTrips)
{
    Engine e;
    // Contains quotes, which have to be doubled inside a literal, and "&vbCrLf&", which has to
    // come back as plain characters.
    const QString text = QStringLiteral("他说\"好\"&vbCrLf&");
    ASSERT_TRUE(e.addCode(QStringLiteral("[备注]=") + stringLiteral(text)));
    EXPECT_EQ(e.evaluate(QStringLiteral("[备注]"))->toText(), text);
}

TEST(ScriptErrors, ErrorInAProcedureCountsInTheTextThatDefinedIt)
{
    Engine e;
    ASSERT_TRUE(e.addCode(QStringLiteral("x = 0\nSub Fail()\n y = 1\n y = y / x\nEnd Sub")));
    EXPECT_FALSE(e.addCode(QStringLiteral("a = 1\nFail")));
    // The calling text has just two lines, so 4 can only be the line within the earlier text that
    // defined Fail. Running Fail directly gives the same line.
    EXPECT_EQ(e.error().line, 4);
    EXPECT_EQ(e.error().description, QStringLiteral("被零除"));
    EXPECT_FALSE(e.run(QStringLiteral("fail")));
    EXPECT_EQ(e.error().line, 4);
}

TEST(ScriptValues, ConvertForCallers)
{
    Engine e;
    ASSERT_TRUE(e.addCode(QStringLiteral("n = 1.5\ni = 3\nd = #2013-5-8 10:00#\ns = \"t\"\nz = Null\nb = True\na = Array(1, \"x\")")));
    EXPECT_EQ(e.evaluate(QStringLiteral("n"))->toVariant(), QVariant(1.5));
    EXPECT_EQ(e.evaluate(QStringLiteral("i"))->toVariant(), QVariant(3));
    EXPECT_EQ(e.evaluate(QStringLiteral("d"))->toVariant(), QVariant(QDateTime(QDate(2013, 5, 8), QTime(10, 0))));
    EXPECT_EQ(e.evaluate(QStringLiteral("s"))->toVariant(), QVariant(QStringLiteral("t")));
    // Null and Empty stay distinguishable for callers by validity: Null is checked as a null
    // variant, Empty as an invalid one.
    EXPECT_TRUE(e.evaluate(QStringLiteral("z"))->toVariant().isNull());
    EXPECT_FALSE(e.evaluate(QStringLiteral("empty"))->toVariant().isValid());
    EXPECT_EQ(e.evaluate(QStringLiteral("b"))->toVariant(), QVariant(true));
    EXPECT_EQ(e.evaluate(QStringLiteral("a"))->toVariant(), QVariant(QVariantList{1, QStringLiteral("x")}));
    // An invalid date has no day to hold, so it becomes Empty instead of some default date.
    EXPECT_EQ(Value::fromVariant(QVariant(QDate())).type(), Value::Type::Empty);
    EXPECT_TRUE(Value::fromVariant(QVariant(QStringList{QStringLiteral("p"), QStringLiteral("q")})).isArray());
    // 2 ^ 40 does not fit in 32 bits, and its text still has to show all 13 digits without an
    // exponent.
    EXPECT_EQ(Value::fromVariant(QVariant(qlonglong(1) << 40)).toText(), QStringLiteral("1099511627776"));
}
