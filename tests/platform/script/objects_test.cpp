// Classes, Execute / ExecuteGlobal / Eval, GetRef, and the objects
// CreateObject makes (Scripting.Dictionary, VBScript.RegExp).
#include "fixtures.h"

#include "platform/script/engine.h"
#include "platform/script/errors.h"
#include "platform/script/regex.h"

#include <gtest/gtest.h>

using namespace tw::script;

namespace {

// "#number" when the program failed, else the text of r.
QString outcome(Engine &e, const QString &program)
{
    // addCode parses the text and runs its top-level statements, so a syntax error and an
    // unhandled run-time error both leave through this branch. A program that handles its own
    // error with On Error Resume Next gets past it and reports through r.
    if (!e.addCode(program))
        return QStringLiteral("#%1").arg(e.error().number);
    // evaluate returns an optional, which is tested before toText is called on it. If reading r
    // fails, the number comes from that evaluation, not from the program that ran before it.
    auto r = e.evaluate(QStringLiteral("r"));
    return r ? r->toText() : QStringLiteral("#%1").arg(e.error().number);
}

// Both pointers are borrowed. A row built from a std::string needs that string to be a named local
// that outlives the table, which is why the tests store each composed program before taking its
// c_str().
struct Case {
    const char *program;
    const char *expected;
};

// Each program runs in a fresh engine.
void runTable(const Case *cases, size_t n)
{
    // A new Engine per row keeps globals, classes and the last error of one program from reaching
    // the next, so rows can reuse names such as C, d or r and be reordered freely.
    for (size_t i = 0; i < n; ++i) {
        Engine e;
        // The sources hold Chinese text as UTF-8, so both the program and the expected text are
        // decoded explicitly before they are compared.
        const QString program = QString::fromUtf8(cases[i].program);
        // All rows share this one assertion, so the message has to identify the row by its program
        // text. It is built only when the comparison fails, after outcome has run, so e.error()
        // then describes this row's run.
        EXPECT_EQ(outcome(e, program), QString::fromUtf8(cases[i].expected))
            << cases[i].program << "\n-> " << e.error().description.toStdString() << " line " << e.error().line;
    }
}

// N is deduced from the array, so rows can be added to a table without keeping a count in step.
// The call inside has two arguments and therefore picks the pointer overload, not this template
// again.
template <size_t N>
void runTable(const Case (&cases)[N])
{
    runTable(cases, N);
}

// Shared prefix for several programs. Their expected results rest on its details: m_balance is
// private, Balance has a Get but no Let, Deposit raises error 5 for zero or less, and no member is
// marked Default. The final newline lets the appended program start on a line of its own.
const char *const kAccount =
    "Class Account\n"
    "  Private m_name, m_balance\n"
    "  Public Currency\n"
    "  Private Sub Class_Initialize()\n"
    "    m_balance = 0 : Currency = \"CNY\" : m_name = \"(none)\"\n"
    "  End Sub\n"
    "  Public Property Get Name() : Name = m_name : End Property\n"
    "  Public Property Let Name(v) : m_name = Trim(v) : End Property\n"
    "  Public Property Get Balance()\n"
    "    Balance = m_balance\n"
    "  End Property\n"
    "  Public Sub Deposit(amount)\n"
    "    If amount <= 0 Then Err.Raise 5\n"
    "    m_balance = m_balance + amount\n"
    "  End Sub\n"
    "End Class\n";

// Returns a new string by value. Calling c_str() directly on the result inside a table would leave
// a dangling pointer once the initializer ends.
std::string withAccount(const char *program) { return std::string(kAccount) + program; }

} // namespace

TEST(ScriptClasses, Programs)
{
    // The first three values show that Class_Initialize ran before New returned. Afterwards Trim
    // in Property Let has removed the blanks around the name, and 100 + 20.5 gives 120.5.
    const std::string props = withAccount(
        "Set a = New Account\n"
        "r = a.Name & \"|\" & a.Currency & \"|\" & a.Balance\n"
        "a.Name = \"  现金 \" : a.Deposit 100 : a.Deposit 20.5\n"
        "r = r & \"|\" & a.Name & \"|\" & a.Balance & \"|\" & TypeName(a)");
    // Set copies the reference, so a name given through b is read back through a, while c is a
    // separate object and keeps its initial "(none)".
    const std::string identity = withAccount(
        "Set a = New Account : Set b = a : Set c = New Account\n"
        "r = (a Is b) & (a Is c) & (a Is Nothing)\n"
        "b.Name = \"shared\" : r = r & a.Name & c.Name");
    // From outside the class a private field answers with 438, the same number as a member that
    // does not exist.
    const std::string privateField = withAccount("Set a = New Account : r = a.m_balance");
    const std::string readOnly = withAccount("Set a = New Account : a.Balance = 5");
    // The error is raised inside the method, and with no handler anywhere it travels through the
    // call and fails addCode itself.
    const std::string methodError = withAccount("Set a = New Account : a.Deposit -1");
    // Assignment without Set asks the object for a value instead of copying the reference.
    const std::string letWithoutSet = withAccount("Set a = New Account : x = a");
    // Some rows, traced. Sly: x + o takes x as 1, then the property sets x to 100 and returns 5,
    // giving 6; o + x gives 6 the same way, and x ends at 100. Stack: items(1) has two slots, so
    // the third Push finds n = 2 above UBound 1 and grows to items(4), which holds all five; two
    // Pops give 5 and 4 and leave 3. Counter: Bump n raises n to 2, but Bump (n) passes a copy, so
    // n stays 2. Capped: 2 passes through, while 9 leaves early with 3.
    const Case cases[] = {
        {props.c_str(), "(none)|CNY|0|现金|120.5|Account"},
        {identity.c_str(), "TrueFalseFalseshared(none)"},
        {privateField.c_str(), "#438"},
        {readOnly.c_str(), "#438"},
        {methodError.c_str(), "#5"},
        // no default member: the object has no value of its own
        {letWithoutSet.c_str(), "#438"},
        // a default property stands for the object in a value
        {"Class Money\n"
         "  Private m_v\n"
         "  Public Default Property Get Value() : Value = m_v : End Property\n"
         "  Public Property Let Value(v) : m_v = CDbl(v) : End Property\n"
         "End Class\n"
         "Set m = New Money : m.Value = \"5\" : r = m + 1 & \"/\" & m",
         "6/5"},
        // reading the default property runs after both operands are taken
        {"Class Sly\n"
         "  Public Default Property Get Value() : x = 100 : Value = 5 : End Property\n"
         "End Class\n"
         "Set o = New Sly\n"
         "x = 1 : r = x + o : x = 1 : r = r & \"/\" & (o + x) & \"/\" & x",
         "6/6/100"},
        // Class_Terminate runs after the statement that lets the last
        // reference go: Set to Nothing, the end of a procedure, a new value
        {"Class T\n"
         "  Public Tag\n"
         "  Private Sub Class_Terminate() : trail = trail & \"~\" & Tag : End Sub\n"
         "End Class\n"
         "Sub Scope() : Dim t : Set t = New T : t.Tag = \"local\" : End Sub\n"
         "trail = \"\"\n"
         "Set a = New T : a.Tag = \"a\" : Set b = a\n"
         "Set a = Nothing : trail = trail & \"|a\"\n"
         "Set b = Nothing : trail = trail & \"|b\"\n"
         "Scope : trail = trail & \"|scope\"\n"
         "Set c = New T : c.Tag = \"c1\" : Set c = New T : c.Tag = \"c2\"\n"
         "r = trail",
         "|a~a|b~local|scope~c1"},
        // Me, methods returning the object, array fields, methods calling
        // each other unqualified
        {"Class Stack\n"
         "  Private items(), n\n"
         "  Private Sub Class_Initialize() : ReDim items(1) : n = 0 : End Sub\n"
         "  Public Function Push(v)\n"
         "    If n > UBound(items) Then Grow\n"
         "    items(n) = v : n = n + 1 : Set Push = Me\n"
         "  End Function\n"
         "  Private Sub Grow() : ReDim Preserve items(n * 2) : End Sub\n"
         "  Public Property Get Count() : Count = n : End Property\n"
         "  Public Function Pop() : n = n - 1 : Pop = items(n) : End Function\n"
         "End Class\n"
         "Set s = New Stack\n"
         "s.Push(1).Push(2).Push(3).Push(4).Push(5)\n"
         "r = s.Count & \":\" & s.Pop & s.Pop & \":\" & s.Count",
         "5:54:3"},
        // a member wins over a global of the same name inside the class
        {"Count = \"global\"\n"
         "Class K\n"
         "  Public Function Count() : Count = \"member\" : End Function\n"
         "  Public Function Show() : Show = Count : End Function\n"
         "End Class\n"
         "Set k = New K : r = k.Show() & \"/\" & Count",
         "member/global"},
        // ByRef parameters of methods, and Property Set
        {"Class Counter\n"
         "  Private m_o\n"
         "  Public Sub Bump(ByRef x) : x = x + 1 : End Sub\n"
         "  Public Property Set Owner(o) : Set m_o = o : End Property\n"
         "  Public Property Get Owner() : Set Owner = m_o : End Property\n"
         "End Class\n"
         "Set k = New Counter : n = 1 : k.Bump n : k.Bump (n)\n"
         "Set k.Owner = k : r = n & (k.Owner Is k)",
         "2True"},
        // array fields and an indexed default property, from outside and through With
        {"Class Grid\n"
         "  Public cells(2)\n"
         "  Private m(2)\n"
         "  Public Default Property Get Item(i) : Item = m(i) : End Property\n"
         "  Public Property Let Item(i, v) : m(i) = v & \"!\" : End Property\n"
         "End Class\n"
         "Set g = New Grid\n"
         "g.cells(1) = \"c\" : g.Item(0) = \"a\" : g(2) = \"b\"\n"
         "With g : .cells(2) = \"d\" : End With\n"
         "r = g.cells(1) & g.cells(2) & g(0) & g.Item(2)",
         "cda!b!"},
        {"Class C : End Class\nSet c = New C : For Each x In c : Next", "#451"},
        {"Set x = New Nowhere", "#506"},
        {"Class C\n Public Sub M(a) : End Sub\nEnd Class\nSet c = New C : c.M", "#450"},
        {"Class C\n Public Sub M() : End Sub\nEnd Class\nSet c = New C : c.Missing = 1", "#438"},
        // Exit Property, Const members
        {"Class C\n"
         "  Const LIMIT = 3\n"
         "  Public Property Get Capped(v)\n"
         "    Capped = LIMIT : If v > LIMIT Then Exit Property\n"
         "    Capped = v\n"
         "  End Property\n"
         "End Class\n"
         "Set c = New C : r = c.Capped(2) & c.Capped(9)",
         "23"},
        // a failing Class_Initialize fails the New, and the object is not ended
        {"Class C\n"
         "  Private Sub Class_Initialize() : x = 1 / 0 : End Sub\n"
         "  Private Sub Class_Terminate() : ended = True : End Sub\n"
         "End Class\n"
         "ended = False\nOn Error Resume Next\nSet c = New C\nr = Err.Number & \"/\" & IsEmpty(c) & \"/\" & ended",
         "11/True/False"},
    };
    // In the Class_Terminate row, Set a = Nothing ends nothing because b still refers to the
    // object, so "|a" comes before "~a". The object tagged c2 is still alive when r takes its copy
    // of trail, so "~c2" is absent from the expected text.
    runTable(cases);
}

TEST(ScriptClasses, SyntaxErrors)
{
    // Unlike the run-time tables, these rows check where the error is reported and its full
    // message, because a wrong line would otherwise go unnoticed.
    struct SyntaxCase {
        const char *program;
        // Counted from 1. When the text stops too early, as in the first row, this is its last
        // line.
        int line;
        const char *description;
    };
    const SyntaxCase cases[] = {
        {"Class C\nSub F()\nEnd Sub", 3, "缺少 'End'"},
        {"Class C\nEnd Sub", 2, "缺少 'Class'"},
        {"Property Get X()\nEnd Property", 1, "必须在类中定义"},
        {"Class C\nPublic Default Property Let X(v)\nEnd Property\nEnd Class", 2, "'Default' 只能用于 'Property Get'"},
        {"Class C\nProperty Let X()\nEnd Property\nEnd Class", 2, "Property Let 或 Set 至少要有一个参数"},
        {"Class C\nSub Class_Initialize(a)\nEnd Sub\nEnd Class", 2, "类的初始化或终止过程不能有参数"},
        {"Class C\nPublic x\nSub x()\nEnd Sub\nEnd Class", 3, "名称重定义"},
        {"Class C\nProperty Get P(a)\nEnd Property\nProperty Let P(v)\nEnd Property\nEnd Class", 4,
         "同一属性的各过程参数个数必须一致"},
        {"Class C\nPublic Function F()\n Exit Sub\nEnd Function\nEnd Class", 3, "无效的 'Exit' 语句"},
        {"Sub S()\n Class C\n End Class\nEnd Sub", 2, "缺少语句"},
    };
    for (const SyntaxCase &c : cases) {
        Engine e;
        EXPECT_FALSE(e.addCode(QString::fromUtf8(c.program))) << c.program;
        // The flag separates text that does not parse from a program that failed while running;
        // ScriptExecute checks the opposite case.
        EXPECT_TRUE(e.error().syntax) << c.program;
        EXPECT_EQ(e.error().line, c.line) << c.program;
        EXPECT_EQ(e.error().description, QString::fromUtf8(c.description)) << c.program;
    }
}

// Template scripts are added again for every event: the class they define
// is defined again each time, and objects made before go on working.
TEST(ScriptClasses, AddingTheTextAgainReplacesTheClass)
{
    // One engine serves the whole test on purpose, since the point is what survives from one
    // addCode to the next.
    Engine e;
    // arg() fills in the version number, so Hello returns "v1" or "v2" and shows which definition
    // of the class an object was made from.
    const QString script = QStringLiteral(
        "Class Greeter\n Public Function Hello() : Hello = \"v%1\" : End Function\nEnd Class\n"
        "Sub Change() : Set g = New Greeter : trail = trail & g.Hello() : End Sub\n");
    // The three names must exist as globals before Change runs. A name first assigned inside a
    // procedure becomes local to it, so g and trail would be lost when Change returned.
    ASSERT_TRUE(e.addCode(QStringLiteral("trail = \"\"\nSet keep = Nothing\nSet g = Nothing")));
    ASSERT_TRUE(e.addCode(script.arg(1)));
    ASSERT_TRUE(e.run(QStringLiteral("Change")));
    // Takes a second reference to the first object before the next Change points g at a new one;
    // from then on keep alone holds the old object.
    ASSERT_TRUE(e.addCode(QStringLiteral("Set keep = g")));
    ASSERT_TRUE(e.addCode(script.arg(2)));
    ASSERT_TRUE(e.run(QStringLiteral("Change")));
    // The two runs of Change append "v1" and "v2", and the kept object still answers "v1",
    // although Greeter now names the second definition.
    EXPECT_EQ(e.evaluate(QStringLiteral("trail & keep.Hello()"))->toText(), QStringLiteral("v1v2v1"));
}

// An object the host held when the script let it go ends when the host lets
// it go too: at the start of the engine's next call.
TEST(ScriptClasses, ObjectTheHostLetGoEndsAtTheNextCall)
{
    Engine e;
    ASSERT_TRUE(e.addCode(QStringLiteral(
        "trail = \"\"\nClass T\n Private Sub Class_Terminate() : trail = trail & \"~\" : End Sub\nEnd Class\n"
        "Set t = New T")));
    {
        // The host's Value is a reference of its own, so it keeps the object alive after the
        // script drops t. The enclosing braces set the moment this reference goes.
        const std::optional<Value> held = e.evaluate(QStringLiteral("t"));
        ASSERT_TRUE(e.addCode(QStringLiteral("Set t = Nothing")));
        // Still empty: Class_Terminate must not run while held exists. A null and an empty QString
        // compare equal, so QString() matches the empty text.
        EXPECT_EQ(e.evaluate(QStringLiteral("trail"))->toText(), QString());
    }
    // The host's reference went at the closing brace, outside any call, so the pending
    // Class_Terminate waits for this one. It has to run before the added statement: the order
    // "~|next" proves that, where a late run would give "|next~".
    ASSERT_TRUE(e.addCode(QStringLiteral("trail = trail & \"|next\"")));
    EXPECT_EQ(e.evaluate(QStringLiteral("trail"))->toText(), QStringLiteral("~|next"));
}

// An object of a script read by the host after the call that made it
// ended: its default property runs as a call of its own.
TEST(ScriptClasses, HostReadsAnObjectOutsideACall)
{
    Engine e;
    // Square brackets let a script use a name that is not a plain identifier. The sum inside Text
    // makes the result depend on code running at the time of the read, not on a stored string.
    ASSERT_TRUE(e.addCode(QStringLiteral(
        "Class Total\n Public Default Function Text() : Text = \"合计\" & (1 + 1) : End Function\nEnd Class\n"
        "Set [金额] = New Total")));
    // Evaluating the name yields the object itself; the default function has not been asked for
    // its text yet. The Value is declared after the engine, so it is destroyed before it.
    const std::optional<Value> v = e.evaluate(QStringLiteral("[金额]"));
    ASSERT_TRUE(v);
    // No engine call is in progress here, so toText has to start one to run Text, which joins the
    // word with 1 + 1.
    EXPECT_EQ(v->toText(), QStringLiteral("合计2"));
    // The type is the name of the class, not the type of the text its default function returns.
    EXPECT_EQ(v->typeName(), QStringLiteral("Total"));
}

TEST(ScriptExecute, ScopesAndErrors)
{
    // In Setup, Execute doubles local to 10 and creates fresh in the procedure, while
    // ExecuteGlobal sets a global g, so Eval gives 10 + 7 = 17; afterwards fresh is Empty outside
    // and g is still 7. In the On Error row the first division is skipped over, but the second,
    // after the text has ended, fails S before reached is set, and the caller's handler sees 11.
    // In the last row Execute called as a function adds no text of its own, so only q shows.
    const Case cases[] = {
        // a procedure made by Execute is there for the statements after it
        {"Execute \"Function Twice(x) : Twice = x * 2 : End Function\"\nr = Twice(21)", "42"},
        // Execute works in the caller's scope, ExecuteGlobal and Eval as told
        {"r = \"\"\n"
         "Sub Setup()\n"
         "  Dim local : local = 5\n"
         "  Execute \"local = local * 2 : fresh = 1\"\n"
         "  ExecuteGlobal \"g = 7\"\n"
         "  r = local & \",\" & fresh & \",\" & Eval(\"local + g\")\n"
         "End Sub\n"
         "Setup\n"
         "r = r & \",\" & IsEmpty(fresh) & \",\" & g",
         "10,1,17,True,7"},
        // inside a method they see the fields
        {"Class P\n"
         "  Private secret\n"
         "  Public Function Peek()\n"
         "    secret = 3 : Peek = Eval(\"secret * 2\")\n"
         "    Execute \"secret = secret + 1\" : Peek = Peek & secret\n"
         "  End Function\n"
         "End Class\n"
         "Set p = New P : r = p.Peek()",
         "64"},
        // Dim inside Execute declares in the caller's scope
        {"Function F() : Execute \"Dim a(2) : a(1) = 9\" : F = a(1) & UBound(a) : End Function\nr = F() & IsEmpty(a)",
         "92True"},
        // a syntax error in the text is a run-time error of the statement
        {"On Error Resume Next\nExecute \"x = (\"\nr = Err.Number", "1023"},
        {"On Error Resume Next\nExecuteGlobal \"Sub (\"\nr = Err.Number", "1010"},
        {"On Error Resume Next\nr = Eval(\"1 +\")\nr = Err.Number", "1023"},
        // the text's own On Error does not outlive it
        {"reached = False\n"
         "Sub S() : Execute \"On Error Resume Next : x = 1 / 0\" : y = 1 / 0 : reached = True : End Sub\n"
         "On Error Resume Next\nS\nr = Err.Number & reached",
         "11False"},
        {"r = Eval(\"Execute(\"\"q = 3\"\")\") & q", "3"},
    };
    runTable(cases);

    // The table compares numbers only, so the line, message and kind of an error inside executed
    // text are checked here by hand.
    Engine e;
    // The division by zero is on the second line of the inner text, and the Execute statement is
    // on the third line of the outer one, so the two possible line numbers differ.
    EXPECT_FALSE(e.addCode(QStringLiteral("x = 1\n\nExecute \"y = 2\" & vbCrLf & \"y = y / 0\"")));
    // The line reported is that of the Execute statement in the outer program, not the position
    // inside its text.
    EXPECT_EQ(e.error().line, 3);
    EXPECT_EQ(e.error().description, QStringLiteral("被零除"));
    EXPECT_FALSE(e.error().syntax);
}

TEST(ScriptGetRef, HandlersAndErrors)
{
    // The first Click finds OnClick Empty and does nothing, so "clicked" appears once. In the
    // second row GetRef("up") finds Up whatever the case, and the three call forms, m, Call m()
    // and m, bring marked to 3. An unknown name fails with 5 at GetRef itself, while a wrong
    // number of arguments shows only at the call, as 450.
    const Case cases[] = {
        // an object calls back through a reference a script gave it
        {"Class Button\n"
         "  Public OnClick, Caption\n"
         "  Public Sub Click() : If Not IsEmpty(OnClick) Then OnClick Me\n"
         "  End Sub\n"
         "End Class\n"
         "Sub Saved(sender) : trail = trail & \"clicked \" & sender.Caption : End Sub\n"
         "trail = \"\"\n"
         "Set b = New Button : b.Caption = \"保存\"\n"
         "b.Click\n"
         "Set b.OnClick = GetRef(\"Saved\")\n"
         "b.Click\n"
         "r = trail & \"|\" & TypeName(b.OnClick)",
         "clicked 保存|Object"},
        // a table of handlers by event name, functions called for a value
        {"marked = 0\n"
         "Function Up(s) : Up = UCase(s) : End Function\n"
         "Sub Mark() : marked = marked + 1 : End Sub\n"
         "Set f = GetRef(\"up\") : Set m = GetRef(\"Mark\")\n"
         "m : Call m() : m\n"
         "r = f(\"ab\") & marked",
         "AB3"},
        {"Set f = GetRef(\"Nowhere\")", "#5"},
        {"Sub One(a) : End Sub\nSet f = GetRef(\"One\") : f 1, 2", "#450"},
    };
    runTable(cases);
}

TEST(ScriptObjects, Dictionary)
{
    // In the first row d.Item("a") = 10 overwrites, so Count is 3; "B" is not found because keys
    // compare by case unless CompareMode says otherwise. After b is removed, reading "missing"
    // brings Count back to 3. In the second row 1.0 and CLng(1) both find the number key 1, but
    // the text "1" is a key of its own, which makes four keys. The removal loop stops at 299 and
    // spares 100 and 200, so 300 also stays, with 300 * 300 = 90000.
    const Case cases[] = {
        {"Set d = CreateObject(\"Scripting.Dictionary\")\n"
         "d.Add \"a\", 1 : d.Add \"b\", 2 : d(\"c\") = 3 : d.Item(\"a\") = 10\n"
         "r = d.Count & d.Exists(\"b\") & d.Exists(\"B\") & d(\"a\")\n"
         "d.Remove \"b\"\n"
         "For Each k In d : r = r & \",\" & k & \"=\" & d(k) : Next\n"
         "r = r & \"|\" & Join(d.Keys, \"\") & Join(d.Items(), \"\")\n"
         "x = d(\"missing\") : r = r & \"|\" & d.Count\n"
         "d.Key(\"c\") = \"z\" : r = r & d.Exists(\"z\") & d.Exists(\"c\")\n"
         "d.RemoveAll : r = r & d.Count & TypeName(d)",
         "3TrueFalse10,a=10,c=3|ac103|3TrueFalse0Dictionary"},
        // numbers by value, texts by case as CompareMode says, objects by identity
        {"Set d = CreateObject(\"scripting.dictionary\")\n"
         "d.Add 1, \"one\" : d.Add \"1\", \"text\" : d.Add #2013-5-8#, \"day\"\n"
         "Set o = CreateObject(\"Scripting.Dictionary\") : d.Add o, \"object\"\n"
         "r = d(1.0) & d(CLng(1)) & d(\"1\") & d(#2013-5-8#) & d(o) & d.Count",
         "oneonetextdayobject4"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.CompareMode = vbTextCompare\n"
         "d.Add \"Key\", 1 : r = d.Exists(\"KEY\") & d(\"key\") & d.CompareMode",
         "True11"},
        {"Set d = CreateObject(\"Scripting.Dictionary\")\nSet d(\"self\") = d : r = d(\"self\").Count", "1"},
        // many removals keep the order of what is left
        {"Set d = CreateObject(\"Scripting.Dictionary\")\n"
         "For i = 1 To 300 : d.Add i, i * i : Next\n"
         "For i = 1 To 299 : If i Mod 100 <> 0 Then d.Remove i\n"
         "Next\n"
         "r = Join(d.Keys, \",\") & \"|\" & d(300)",
         "100,200,300|90000"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.Add \"a\", 1 : d.Add \"a\", 2", "#457"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.Remove \"a\"", "#32811"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.Add 1, 1 : d.CompareMode = 1", "#5"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.Add 1, 1 : d.Add 2, 2 : d.Key(1) = 2", "#457"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : d.Add Array(1), 1", "#13"},
        {"Set d = CreateObject(\"Scripting.Dictionary\") : r = d.Keys(0)", "#450"},
        {"On Error Resume Next\nSet d = CreateObject(\"Scripting.Dictionary\") : d.Add 1, 1 : d.Add 1, 1\n"
         "r = Err.Description",
         "此键已经与该集合的一个元素相关联"},
        // everything else stays out of reach
        {"Set f = CreateObject(\"Scripting.FileSystemObject\")", "#429"},
        {"Set f = CreateObject(\"WScript.Shell\")", "#429"},
        {"Set f = CreateObject(\"Scripting.Dictionary\", \"server\")", "#429"},
        {"Set f = GetObject(\"Scripting.Dictionary\")", "#429"},
    };
    // CompareMode can change only while the dictionary is empty, hence the 5. The last rows show
    // that even the known name "Scripting.Dictionary" is refused with 429 when a server is given
    // or when GetObject asks for it.
    runTable(cases);
}

TEST(ScriptObjects, RegExp)
{
    // FirstIndex counts characters from 0: the first date fills 0 to 7, then come a blank, one
    // Chinese character and a blank, so the second starts at 11. On "baaa", a* matches empty
    // before b, then "aaa", then empty at the end, which gives X, b, X, X. In the replacement
    // "$$<$`|$'>" for b in "abc", $$ gives a dollar sign, $` the text before the match and $' the
    // text after it: "$<a|c>". The default value of a match is its text, so & m adds a final b.
    const Case cases[] = {
        {"Set re = New RegExp\n"
         "re.Pattern = \"(\\d{4})-(\\d{1,2})-(\\d{1,2})\"\n"
         "r = re.Test(\"日期 2013-5-8\") & re.Test(\"无\")\n"
         "re.Global = True\n"
         "Set ms = re.Execute(\"2013-5-8 至 2014-12-31\")\n"
         "r = r & \"|\" & ms.Count & \"|\" & ms(1).Value & \"@\" & ms(1).FirstIndex & \"+\" & ms(1).Length\n"
         "r = r & \"|\" & ms(0).SubMatches(0) & \"/\" & ms(0).SubMatches.Count\n"
         "r = r & \"|\" & re.Replace(\"2013-5-8\", \"$3.$2.$1\") & \"|\" & TypeName(re)",
         "TrueFalse|2|2014-12-31@11+10|2013/3|8.5.2013|IRegExp2"},
        {"Set re = CreateObject(\"VBScript.RegExp\") : re.Pattern = \"^ab\"\n"
         "re.IgnoreCase = True : re.Global = True : re.Multiline = True\n"
         "r = Replace(re.Replace(\"AB1\" & vbLf & \"ab2\" & vbLf & \"xab\", \"#\"), vbLf, \"/\")",
         "#1/#2/xab"},
        // without Global only the first; $& $$ $` $'
        {"Set re = New RegExp : re.Pattern = \"b+\"\n"
         "r = re.Replace(\"abbcb\", \"[$&]\") & \"|\" & re.Replace(\"abc\", \"$$<$`|$'>\")",
         "a[bb]cb|a$<a|c>c"},
        {"Set re = New RegExp : re.Pattern = \"a*\" : re.Global = True : r = re.Replace(\"baaa\", \"X\")", "XbXX"},
        {"Set re = New RegExp : re.Pattern = \"(a)|(b)\"\n"
         "Set m = re.Execute(\"b\")(0) : r = IsEmpty(m.SubMatches(0)) & m.SubMatches(1) & m",
         "Truebb"},
        {"Set re = New RegExp : re.Pattern = \"\\w+\" : re.Global = True\n"
         "For Each m In re.Execute(\"one two  three\") : r = r & m.FirstIndex & m.Value & \";\" : Next",
         "0one;4two;9three;"},
        // a field check of the kind templates carry
        {"Set re = New RegExp : re.Pattern = \"^\\d{17}[\\dXx]$\"\n"
         "r = re.Test(\"11010519491231002X\") & re.Test(\"1101051949123100\")",
         "TrueFalse"},
        {"Set re = New RegExp : re.Pattern = \"(a\" : r = re.Test(\"a\")", "#5020"},
        {"Set re = New RegExp : re.Pattern = \"a**\" : r = re.Test(\"a\")", "#5018"},
        {"Set re = New RegExp : re.Pattern = \"[z-a]\" : r = re.Test(\"a\")", "#5021"},
        {"Set re = New RegExp : re.Pattern = \"[abc\" : r = re.Test(\"a\")", "#5019"},
        {"Set re = New RegExp : re.Pattern = \"a)\" : r = re.Test(\"a\")", "#5017"},
        {"On Error Resume Next\nSet re = New RegExp : re.Pattern = \"(?<x>a)\" : r = re.Test(\"a\")\n"
         "r = Err.Number & Err.Description",
         "5017正则表达式中的语法错误"},
        {"Set re = New RegExp : re.Pattern = \"a\" : Set m = re.Execute(\"b\") : r = m.Count : x = m(0)", "#5"},
        {"Set re = New RegExp : r = re.Test(Null)", "#94"},
    };
    // The rows for broken patterns assign Pattern and call Test in one program, so they fix the
    // error number but not which of the two statements raises it.
    runTable(cases);
}

// The two matchers give the same first match and groups; patterns with back
// references or look-ahead always backtrack.
TEST(ScriptRegex, MatchersAgree)
{
    struct RegexCase {
        const char *pattern;
        const char *text;
        const char *expected; // the match and its groups, "|"-joined, "-" for a group that took no part; "none"
        // The defaults let most rows stop after the expected text; a row that needs multiline must
        // also spell out ignoreCase, because the fields are filled in order.
        bool ignoreCase = false;
        bool multiline = false;
    };
    // Alternatives are tried in order and the first that works wins, not the longest: in "abcd"
    // the first group takes a, the second bcd, and d* is left with empty text. (a*)* on "b" drops
    // its empty round, so the group took no part, while (a*)+ must run once and leaves it empty.
    // \2 before its group has matched stands for empty text. The look-ahead captures 123 although
    // only 1 is consumed. \101 is octal for 65, the letter A.
    const RegexCase cases[] = {
        {"a|ab", "abc", "a"},
        {"(a|ab)(c|bcd)(d*)", "abcd", "abcd|a|bcd|"},
        {"a*?b", "aaab", "aaab"},
        {"(a+?)(a*)", "aaa", "aaa|a|aa"},
        // groups inside a repeated part start afresh on every round
        {"(z)((a+)?(b+)?(c))*", "zaacbbbcac", "zaacbbbcac|z|ac|a|-|c"},
        // a round that matches nothing ends the repetition
        {"(a*)*", "b", "|-"},
        {"(a*)+", "b", "|"},
        {"(?:ab)+", "ababa", "abab"},
        {"\\bfoo\\b", "a foo.", "foo"},
        {"\\Boo", "foo", "oo"},
        {"^abc$", "x\nabc\ny", "abc", false, true},
        {"^abc$", "x\nabc\ny", "none"},
        {"a.c", "a\nc", "none"},
        {"[^\\d\\s]+", "12 ab3", "ab"},
        {"[\\w-]+", "--a_b c", "--a_b"},
        {"[\\D]+", "12ab3", "ab"},
        {"A[B-D]", "xacz", "ac", true},
        {"STRASSE", "straße strasse", "strasse", true},
        {"\\u4e2d\\x41\\t", "中A\t", "中A\t"},
        {"[一-龥]+", "abc汉字def", "汉字"},
        {"\\s+", "a\u3000\u3000b", "\u3000\u3000"},
        {"x{2,3}", "xxxx", "xxx"},
        {"x{2,3}?", "xxxx", "xx"},
        {"x{2,}", "xxxxx", "xxxxx"},
        {"a{,2}", "a{,2}", "a{,2}"},
        {"\\.\\$", "a.$b", ".$"},
        {"", "abc", ""},
        {"(a)|b", "b", "b|-"},
        {"(\\d+)-\\1", "12-13 12-12", "12-12|12"},
        {"(a)\\2(b)", "ab", "ab|a|b"},
        {"(?=(\\d+))\\d", "a123", "1|123"},
        {"a(?!b)\\w", "abac", "ac"},
        {"\\101", "xA", "A"},
    };
    // Case is ignored one character at a time: STRASSE passes over "straße" and matches the later
    // "strasse", though UCase would turn ß into SS.
    for (const RegexCase &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = QString::fromUtf8(c.text);
        // With false, compile picks the matcher the pattern allows; true forces backtracking. Both
        // rounds are held to the same expected text, so a difference between the matchers fails in
        // at least one of them.
        for (bool backtrack : {false, true}) {
            // The options are filled by position, ignoreCase first and then multiline; both are
            // bool, so swapping them would still compile. The program is dereferenced directly
            // below, so this table is for valid patterns; the rows for broken ones are in the
            // RegExp table.
            auto program = regex::compile(pattern, {c.ignoreCase, c.multiline}, backtrack);
            // search fills this with pairs of offsets: entry 2g is the start of group g and 2g + 1
            // its end, with group 0 as the whole match.
            std::vector<qsizetype> caps;
            // Stays as it is when search finds nothing, which keeps "no match" apart from a match
            // of empty text, expected as "".
            QString got = QStringLiteral("none");
            if (regex::search(*program, text, 0, caps)) {
                QStringList parts;
                // A negative start marks a group that took no part and becomes "-", while an empty
                // group has equal offsets and becomes empty text. So "|-" reads as an empty match
                // whose one group was not used.
                for (size_t g = 0; g < caps.size(); g += 2)
                    parts << (caps[g] < 0 ? QStringLiteral("-") : text.mid(caps[g], caps[g + 1] - caps[g]));
                got = parts.join(QLatin1Char('|'));
            }
            EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.pattern << " on " << c.text << (backtrack ? " (backtracking)" : "");
        }
    }
}
