#include "fixtures.h"

#include "platform/script/engine.h"
#include "platform/script/errors.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace tw::script;

namespace {

// The outcome of a program: "#number" when it failed, else the text of r.
QString limitOutcome(Engine &e, const QString &program)
{
    if (!e.addCode(program))
        return QStringLiteral("#%1").arg(e.error().number);
    return e.evaluate(QStringLiteral("r"))->toText();
}

struct LimitCase {
    const char *program;
    const char *expected; // "#number" or the text of r
    int timeoutMs = 10000; // the engine's own limit: a slow machine must not turn a result into a timeout
    qint64 memoryLimit = 64 << 20;
};

// Every program runs in a fresh engine and must end within a few seconds,
// whatever its built-ins are asked to do.
void runCases(std::initializer_list<LimitCase> cases)
{
    for (const LimitCase &c : cases) {
        Engine e;
        e.setTimeout(c.timeoutMs);
        e.setMemoryLimit(c.memoryLimit);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(limitOutcome(e, QString::fromUtf8(c.program)), QString::fromUtf8(c.expected)) << c.program;
        EXPECT_LT(clock.elapsed(), c.timeoutMs + 3000) << c.program;
        // the engine is still usable afterwards
        EXPECT_EQ(e.evaluate(QStringLiteral("1 + 1"))->toText(), QStringLiteral("2")) << c.program;
    }
}

} // namespace

TEST(ScriptLimits, ObjectBuiltinsWithoutArguments)
{
    runCases({
        {"r = GetObject", "#429"},
        {"r = GetObject()", "#429"},
        {"On Error Resume Next\nx = GetObject\nr = Err.Description", "ActiveX 部件不能创建对象: 'GetObject'"},
    });
}

TEST(ScriptLimits, NestedEvalCountsAsRecursion)
{
    // each level of Eval also nests deep parentheses: the stack check stops
    // it even where the call count alone would not yet
    const std::string parens = std::string(90, '(') + "Eval(x)" + std::string(90, ')');
    const std::string deep = "x = \"" + parens + "\"\nr = Eval(x)";
    runCases({
        {"x = \"Eval(x)\" : y = Eval(x)", "#28"},
        {"x = \"1 + Eval(x)\"\nr = Eval(x)", "#28"},
        {deep.c_str(), "#28"},
        {"Function F(n)\n F = Eval(\"G\")\nEnd Function\nFunction G()\n G = F(1)\nEnd Function\nr = F(1)", "#28"},
        {"On Error Resume Next\nx = \"Eval(x)\"\ny = Eval(x)\nr = Err.Description", "堆栈溢出"},
        // legitimate nesting still works
        {"x = \"Eval(\"\"1 + 1\"\")\"\nr = Eval(x) * 2", "4"},
    });
}

TEST(ScriptLimits, SearchesTakeLinearTime)
{
    // a pattern that a naive or skip-table search compares half-way at
    // every position of a long haystack
    const std::string setup = "h = String(400000, \"a\")\nn = String(50000, \"a\") & \"b\" & String(50000, \"a\")\n";
    auto program = [&](const char *rest) { return setup + rest; };
    const std::string cases[][2] = {
        {program("r = InStr(h, n)"), "0"},
        {program("r = InStr(1, h & \"B\" & String(50000, \"A\"), n, 1)"), "350001"},
        {program("r = InStrRev(h, n)"), "0"},
        {program("r = InStrRev(h, n, -1, 1)"), "0"},
        {program("r = Len(Replace(h, n, \"x\"))"), "400000"},
        {program("r = Len(Replace(h, String(1000, \"A\"), \"x\", 1, -1, 1))"), "400"},
        {program("r = UBound(Split(h, n))"), "0"},
        {program("r = UBound(Filter(Array(h, h & \"b\" & h), n))"), "0"},
        // the results match the short-text search
        {"r = InStr(\"xabcabd\", \"abd\") & InStrRev(\"abab\", \"ab\") & InStr(1, \"xABc\", \"bc\", 1)", "533"},
    };
    for (const auto &c : cases)
        runCases({{c[0].c_str(), c[1].c_str()}});
}

TEST(ScriptLimits, CaseMappingIsLinearAndCapped)
{
    runCases({
        {"r = Len(UCase(String(1600000, \"ß\")))", "3200000"},
        {"r = UCase(\"straße\") & LCase(\"ÄB\")", "STRASSEäb"},
        // the upper-case text would be longer than any string may be
        {"r = Len(UCase(String(9000000, \"ß\")))", "#14"},
    });
}

TEST(ScriptLimits, LongBuiltinsLookAtTheClock)
{
    runCases({
        {"a = Split(String(3000000, \",\"), \",\")", "#9001", 20, 256 << 20},
    });
}

TEST(ScriptLimits, OneMemoryBudgetForArraysAndStrings)
{
    runCases({
        {"ReDim a(3000000)", "#7"},
        {"Dim a(3000000)", "#7"},
        {"a = Split(String(3000000, \",\"), \",\")", "#7"},
        // copies of one array, each kept
        {"ReDim a(300000)\nDim keep(20)\nFor i = 0 To 20\n b = a\n b(0) = i\n keep(i) = b\nNext", "#7"},
        // distinct large strings, each kept
        {"Dim s(100)\nFor i = 0 To 100\n s(i) = String(1000000, \"x\") & i\nNext", "#7"},
        // within the budget, and what is let go is no longer counted
        {"ReDim a(100000)\nr = UBound(a)", "100000"},
        {"For i = 1 To 200\n s = String(1000000, \"x\") & i\n ReDim a(100000)\nNext\nr = Len(s)", "1000003"},
        {"a = Split(String(1000, \",\"), \",\")\nFor Each x In a\n n = n + 1\n a = 0\nNext\nr = n", "1001"},
    });
    // the default budget holds the largest array a script can declare
    runCases({{"ReDim a(9999999)", "#7", 2000, MemoryBudget::kDefaultLimit}});
}

TEST(ScriptLimits, NumbersOutOfRangeOverflow)
{
    runCases({
        {"r = DateAdd(\"s\", 1E+300, Now)", "#6"},
        {"r = DateAdd(\"yyyy\", -1E+300, Now)", "#6"},
        {"r = DateAdd(\"h\", 1E+11, #2013-5-8#)", "#5"},
        {"r = DateAdd(\"m\", 5000000000, #2013-5-8#)", "#5"},
        {"r = Year(1E+300)", "#6"},
        {"r = Month(-1E+300)", "#6"},
        {"r = FormatDateTime(-2.1E+35)", "#6"},
        {"r = CStr(CDate(1E+300))", "#6"},
        {"r = Rnd(-1E+300)", "#6"},
        {"Randomize 1E+300", "#6"},
        {"Randomize -5 : r = Rnd() < 1", "True"},
        {"r = DateAdd(\"d\", 1, #2013-5-8#)", "2013-5-9"},
    });
}

TEST(ScriptLimits, HostDatePropertyOutOfRangeOverflows)
{
    tw::test::FakeWindow window;
    new tw::test::FakeField(QStringLiteral("A_Name"), &window);
    Engine e;
    e.addObject(QStringLiteral("My"), &window);
    EXPECT_FALSE(e.addCode(QStringLiteral("My.Controls(\"A_Name\").Day = 1E+300")));
    EXPECT_EQ(e.error().number, err::Overflow);
    EXPECT_TRUE(e.addCode(QStringLiteral("My.Controls(\"A_Name\").Day = #2013-5-8#")));
}

TEST(ScriptLimits, RegularExpressionsKeepTheLimits)
{
    runCases({
        // a pattern that can only backtrack stops at the time limit
        {"Set re = New RegExp : re.Pattern = \"^(a|a)*\\1$\" : r = re.Test(String(40, \"a\") & \"b\")", "#9001", 300},
        // without back references the same kind of pattern is answered at once
        {"Set re = New RegExp : re.Pattern = \"^(a|a)*$\" : r = re.Test(String(5000, \"a\") & \"b\")", "False", 3000},
        {"Set re = New RegExp : re.Pattern = \"(x+x+)+y\" : r = re.Test(String(20000, \"x\"))", "False", 3000},
        // a long text looks at the clock
        {"Set re = New RegExp : re.Pattern = \"(a|aa)*c\" : r = re.Test(String(3000000, \"a\"))", "#9001", 20},
        {"Set re = New RegExp : re.Pattern = \"a\" : re.Global = True\n"
         "r = re.Execute(String(3000000, \"a\")).Count",
         "#9001", 20},
        // working memory and results count in the budget
        {"Set re = New RegExp : re.Pattern = \"(a|b)*\\1c\" : r = re.Test(String(2000000, \"a\"))", "#7", 10000,
         16 << 20},
        {"Set re = New RegExp : re.Pattern = \"\" : re.Global = True\n"
         "Set m = re.Execute(String(1000000, \"a\"))",
         "#7", 10000, 16 << 20},
        {"Set re = New RegExp : re.Pattern = \"a\" : re.Global = True\n"
         "r = Len(re.Replace(String(3000000, \"a\"), String(10, \"b\")))",
         "#14"},
        {"Set re = New RegExp : re.Pattern = \"(a{1000}){1000}\" : r = re.Test(\"a\")", "#7"},
    });
}

TEST(ScriptLimits, DictionariesAndObjectsKeepTheLimits)
{
    runCases({
        {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 10000000 : d.Add i, i : Next", "#7", 10000,
         16 << 20},
        // reading a key the dictionary lacks adds it: that counts too
        {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 10000000 : x = d(i) : Next", "#7", 10000,
         16 << 20},
        // what is let go no longer counts
        {"For k = 1 To 5\n Set d = CreateObject(\"Scripting.Dictionary\")\n For i = 1 To 20000 : d.Add i, i : Next\n"
         " d.RemoveAll : For i = 1 To 20000 : d(i) = i : Next\nNext\nr = d.Count",
         "20000", 10000, 16 << 20},
        {"Class N : Public nxt : End Class\n"
         "Set head = Nothing\nFor i = 1 To 10000000 : Set n = New N : Set n.nxt = head : Set head = n : Next",
         "#7", 10000, 16 << 20},
        // a long chain of objects, or of nested arrays, is let go without
        // using up the stack
        {"Class N : Public nxt : End Class\n"
         "Set head = Nothing\nFor i = 1 To 300000 : Set n = New N : Set n.nxt = head : Set head = n : Next\n"
         "Set n = Nothing : Set head = Nothing : r = \"freed\"",
         "freed", 10000, 256 << 20},
        {"For i = 1 To 300000 : a = Array(a) : Next : a = 0 : r = \"freed\"", "freed", 10000, 256 << 20},
        // depth: methods, Class_Initialize, Execute
        {"Class R\n Public Function Down(n) : Down = Me.Down(n + 1) : End Function\nEnd Class\n"
         "Set x = New R : r = x.Down(1)",
         "#28"},
        {"Class R\n Private Sub Class_Initialize() : Set inner = New R : End Sub\nEnd Class\nSet x = New R", "#28"},
        {"Sub Again() : Execute \"Again\" : End Sub\nAgain", "#28"},
        // time inside Class_Terminate
        {"Class T\n Private Sub Class_Terminate() : Do : Loop : End Sub\nEnd Class\n"
         "Set t = New T : Set t = Nothing : r = 1",
         "#9001", 200},
        // names that run-time text makes count
        {"For i = 1 To 10000000 : Execute \"v\" & i & \" = 1\" : Next", "#7", 10000, 16 << 20},
        {"For i = 1 To 10000000 : x = Eval(\"w\" & i) : Next", "#7", 10000, 16 << 20},
        // procedures made again and again do not pile up
        {"x = 0 : For i = 1 To 20000 : ExecuteGlobal \"Sub P() : x = \" & i & \" : End Sub\" : Next : P : r = x", "20000",
         10000, 16 << 20},
    });
}
