// The built-in functions and constants of the script language. Scripts get
// no file, process or registry access: CreateObject makes only the
// in-memory objects of objects.h, and fails with "ActiveX 部件不能创建对象"
// for every other, as GetObject always does.
// The functions of each kind are in builtins_<kind>.cpp; here are the type
// tests, the array, dialog and other functions, and the registration.
#include "platform/messages.h"
#include "platform/script/builtins_shared.h"
#include "platform/script/objects.h"

#include <QWidget>

namespace tw::script {

namespace builtins {
namespace {

// ---------------------------------------------------------------- tests

Value fIsArray(Interp &, Args &a) { return Value::boolean(a[0].isArray()); }
Value fIsEmpty(Interp &, Args &a) { return Value::boolean(a[0].isEmpty()); }
Value fIsNull(Interp &, Args &a) { return Value::boolean(a[0].isNull()); }
// Registered with deref false, like the other tests except IsDate, so the argument is judged as it
// was passed. If objects were dereferenced first, IsObject could not see them.
Value fIsObject(Interp &, Args &a) { return Value::boolean(a[0].isObject()); }
// Only a Date value or a string that parseDate accepts counts. A plain number gives False, even
// though CDate may be able to convert it.
Value fIsDate(Interp &, Args &a)
{
    if (a[0].type() == T::Date)
        return Value::boolean(true);
    if (a[0].isString())
        return Value::boolean(conv::parseDate(a[0].stringValue()).has_value());
    return Value::boolean(false);
}
// Empty and Boolean count as numeric and so does a string that parseNumber accepts. Date and Null
// fall to the default branch and give False.
Value fIsNumeric(Interp &, Args &a)
{
    Value v = a[0];
    // IsNumeric is registered with deref false, so an object is resolved here instead. That lets a
    // failing deref answer False rather than stop the script with an error.
    if (v.isObject()) {
        try {
            v = conv::deref(v);
        } catch (const ScriptException &) {
            return Value::boolean(false);
        }
    }
    switch (v.type()) {
    case T::Empty: case T::Boolean: case T::Byte: case T::Integer: case T::Long: case T::Single:
    case T::Double: case T::Currency:
        return Value::boolean(true);
    case T::String:
        return Value::boolean(conv::parseNumber(v.stringValue()).has_value());
    default:
        return Value::boolean(false);
    }
}
Value fTypeName(Interp &, Args &a) { return Value::string(a[0].typeName()); }
Value fVarType(Interp &, Args &a) { return Value::integer(a[0].varType()); }

// ---------------------------------------------------------------- arrays

Value fArray(Interp &, Args &a)
{
    // An argument left out, as in Array(1, , 3), becomes an Empty element, so later items keep
    // their positions. With no arguments the list stays empty. Deref is false for Array, so
    // objects are stored as objects.
    std::vector<Value> items;
    for (const Value &v : a)
        items.push_back(v.isMissing() ? Value() : v);
    return makeArray(items);
}

// Returns the dimension asked for, counted from 1 and defaulting to 1 when the argument is absent.
// An array with no dimensions yet fails here whatever is asked, so callers may index upper[] with
// the result minus 1.
int dimensionArg(const ArrayData &arr, const Args &a)
{
    const int dim = has(a, 1) ? lng(a[1]) : 1;
    if (arr.dims() == 0 || dim < 1 || dim > arr.dims())
        raise(err::SubscriptOutOfRange);
    return dim;
}
Value fLBound(Interp &, Args &a)
{
    // Every lower bound is 0, so the call is made only for its checks: LBound(a, 3) on a
    // two-dimensional array must still raise SubscriptOutOfRange.
    dimensionArg(arrayArg(a[0]), a);
    return Value::longValue(0);
}
Value fUBound(Interp &, Args &a)
{
    const ArrayData &arr = arrayArg(a[0]);
    // Dimensions count from 1 and upper[] from 0: for an array declared a(3, 5), UBound(a, 2)
    // reads upper[1] and gives 5.
    return Value::longValue(arr.upper[size_t(dimensionArg(arr, a) - 1)]);
}

// ---------------------------------------------------------------- dialogs

Value fMsgBox(Interp &in, Args &a)
{
    const QString prompt = conv::toStrOrEmpty(a[0]);
    const qint32 flags = has(a, 1) ? lng(a[1]) : 0;
    const QString title = has(a, 2) ? conv::toStrOrEmpty(a[2]) : ui::kAppTitle;
    ui::Buttons buttons;
    // The low three bits of the flags choose the buttons and bits 4 to 6 the icon. For 36, vbYesNo
    // + vbQuestion, 36 & 7 is 4 and 36 & 0x70 is 32. Value 2, vbAbortRetryIgnore, shares the Retry
    // and Cancel buttons with 5, and 6 and 7 show OK alone.
    switch (flags & 7) {
    case 1: buttons = ui::Buttons::OKCancel; break;
    case 2: case 5: buttons = ui::Buttons::RetryCancel; break;
    case 3: buttons = ui::Buttons::YesNoCancel; break;
    case 4: buttons = ui::Buttons::YesNo; break;
    default: buttons = ui::Buttons::OK; break;
    }
    ui::Icon icon;
    // The icon values exclude each other, so they are compared as a whole and not bit by bit: 80,
    // which is 16 + 64, matches no case and shows no icon.
    switch (flags & 0x70) {
    case 16: icon = ui::Icon::Critical; break;
    case 32: icon = ui::Icon::Question; break;
    case 48: icon = ui::Icon::Warning; break;
    case 64: icon = ui::Icon::Information; break;
    default: icon = ui::Icon::None; break;
    }
    ui::Answer answer;
    {
        // The inner block limits this scope object to the time the dialog is open; it ends before
        // the answer is turned into a value.
        HostCallScope host;
        // A title that is given but empty falls back to the application title, just as a missing
        // one does.
        answer = ui::msgBox(prompt, buttons, icon, title.isEmpty() ? ui::kAppTitle : title, in.dialogParent.data());
    }
    // The numbers must agree with the constants vbOK, vbCancel, vbRetry, vbYes and vbNo registered
    // below, since scripts compare the result with those. No button here leads to vbAbort (3) or
    // vbIgnore (5).
    switch (answer) {
    case ui::Answer::OK: return Value::integer(1);
    case ui::Answer::Cancel: return Value::integer(2);
    case ui::Answer::Retry: return Value::integer(4);
    case ui::Answer::Yes: return Value::integer(6);
    case ui::Answer::No: return Value::integer(7);
    }
    return Value::integer(1);
}

// Cancelling returns Empty, while confirming a blank field returns a string of length 0. A script
// can tell the two apart with IsEmpty.
Value fInputBox(Interp &in, Args &a)
{
    const QString prompt = conv::toStrOrEmpty(a[0]);
    const QString title = has(a, 1) ? conv::toStrOrEmpty(a[1]) : ui::kAppTitle;
    const QString def = has(a, 2) ? conv::toStrOrEmpty(a[2]) : QString();
    std::optional<QString> answer;
    {
        HostCallScope host;
        answer = ui::inputBox(prompt, title.isEmpty() ? ui::kAppTitle : title, def, in.dialogParent.data());
    }
    return answer ? Value::string(*answer) : Value();
}

// ---------------------------------------------------------------- misc

Value fRGB(Interp &, Args &a)
{
    // Each part is clamped to 0..255, so it cannot spill into its neighbour. Red is the lowest
    // byte: RGB(300, -5, 16) becomes 255 + 0 + 16 * 65536 = 1048831.
    auto part = [](const Value &v) { return std::clamp(lng(v), 0, 255); };
    return Value::longValue(part(a[0]) + part(a[1]) * 256 + part(a[2]) * 65536);
}

// Eval, Execute and ExecuteGlobal see the variables of the statement that
// calls them; Execute runs in its scope (a procedure's locals, a class's
// members), ExecuteGlobal at the top level.
Frame &callerOf(Interp &in)
{
    // Eval, Execute and ExecuteGlobal all pass through here, and they are the entries registered
    // with runsScript set. The interpreter must have set callerFrame before calling them; a null
    // one raises an internal error instead of being dereferenced.
    if (!in.callerFrame)
        raise(err::Internal);
    return *in.callerFrame;
}

Value fEval(Interp &in, Args &a) { return in.evalText(str(a[0]), callerOf(in)); }

Value fExecute(Interp &in, Args &a)
{
    // The last argument selects the scope: false runs the text in the caller's scope, true, as in
    // ExecuteGlobal, at the top level. Neither function has a result of its own, so both return
    // Empty, unlike Eval.
    in.executeText(str(a[0]), callerOf(in), false);
    return Value();
}

Value fExecuteGlobal(Interp &in, Args &a)
{
    in.executeText(str(a[0]), callerOf(in), true);
    return Value();
}

Value fGetRef(Interp &in, Args &a)
{
    const QString name = str(a[0]);
    // Uses find and not intern, so asking for an unknown name does not add it to the table. The id
    // is then -1, which procedure() has to answer with null for the check below to raise
    // InvalidCall.
    auto proc = in.procedure(in.names.find(name));
    if (!proc)
        raise(err::InvalidCall);
    return Value::object(std::make_shared<FunctionRef>(proc, in.home));
}

// Only the in-memory objects of the language's runtime can be made; files,
// processes and the network stay out of reach.
Value fCreateObject(Interp &in, Args &a)
{
    const QString progId = has(a, 0) ? conv::toStrOrEmpty(a[0]) : QString();
    // A second argument that is present but empty counts as absent. Any other text there makes the
    // call fail, even for a progId that could be created locally.
    const bool remote = has(a, 1) && !conv::toStrOrEmpty(a[1]).isEmpty();
    if (!remote) {
        Value v = createRuntimeObject(progId, in.home);
        // An Empty result means that no object was made for this progId, and control falls through
        // to the error.
        if (!v.isEmpty())
            return v;
    }
    raise(err::CannotCreateObject, progId);
}

Value fGetObject(Interp &, Args &a) { raise(err::CannotCreateObject, has(a, 0) ? conv::toStrOrEmpty(a[0]) : QString()); }

} // namespace
} // namespace builtins

// Fills the engine's function list first, then the index from name id to function, then the
// constants. The index holds pointers into the list, so nothing may be added to builtinList after
// this has run unless the index is rebuilt.
void registerBuiltins(Interp &in)
{
    using namespace builtins;
    // Tests, arrays, dialogs and the rest; the other parts come from their files.
    static const BuiltinDef others[] = {
        {"IsArray", 1, 1, fIsArray, false},
        {"IsDate", 1, 1, fIsDate},
        {"IsEmpty", 1, 1, fIsEmpty, false},
        {"IsNull", 1, 1, fIsNull, false},
        {"IsNumeric", 1, 1, fIsNumeric, false},
        {"IsObject", 1, 1, fIsObject, false},
        {"TypeName", 1, 1, fTypeName, false},
        {"VarType", 1, 1, fVarType, false},
        {"Array", 0, 255, fArray, false},
        {"LBound", 1, 2, fLBound},
        {"UBound", 1, 2, fUBound},
        {"MsgBox", 1, 5, fMsgBox},
        {"InputBox", 1, 7, fInputBox},
        {"RGB", 3, 3, fRGB},
        {"Eval", 1, 1, fEval, true, true},
        {"Execute", 1, 1, fExecute, true, true},
        {"ExecuteGlobal", 1, 1, fExecuteGlobal, true, true},
        {"GetRef", 1, 1, fGetRef},
        {"CreateObject", 1, 2, fCreateObject},
        {"GetObject", 0, 2, fGetObject},
    };
    // The order matters only if two parts define the same name. Names are interned without regard
    // to case, so both would get one id and the later part would win in builtinById.
    const std::span<const BuiltinDef> parts[] = {conversionBuiltins(), stringBuiltins(), formatBuiltins(),
                                                 mathBuiltins(), dateBuiltins(), others};
    // Counting first lets the list be allocated once for all parts.
    size_t count = 0;
    for (const std::span<const BuiltinDef> part : parts)
        count += part.size();
    in.builtinList.reserve(count);
    for (const std::span<const BuiltinDef> part : parts) {
        for (const BuiltinDef &d : part) {
            Builtin b;
            b.name = QString::fromLatin1(d.name);
            b.minArgs = d.minArgs;
            b.maxArgs = d.maxArgs;
            b.derefArgs = d.deref;
            b.runsScript = d.runsScript;
            b.fn = d.fn;
            in.builtinList.push_back(b);
        }
    }
    // This is a separate loop because it stores addresses of list elements. Taken while the list
    // was still being filled, they would depend on the reserve above being large enough.
    for (const Builtin &b : in.builtinList) {
        const int id = in.names.intern(b.name);
        // Ids are shared with variables and procedures, so those of built-ins need not be
        // consecutive. The index grows on demand and the gaps stay null, which marks a name that
        // is not a built-in: with 12 entries and id 40 it is resized to 41.
        if (id >= int(in.builtinById.size()))
            in.builtinById.resize(size_t(id) + 1, nullptr);
        in.builtinById[size_t(id)] = &b;
    }

    // Several groups mirror numbers used in code and must change together with it: the button,
    // icon and answer values with fMsgBox, vbSunday to vbSaturday and vbUseSystemDayOfWeek with
    // firstDay. The colours follow the byte order of fRGB, red lowest, and are Long because most
    // exceed the 16 bits of an Integer.
    const std::pair<const char *, Value> constants[] = {
        {"vbCrLf", Value::string(QStringLiteral("\r\n"))}, {"vbNewLine", Value::string(QStringLiteral("\r\n"))},
        {"vbCr", Value::string(QStringLiteral("\r"))}, {"vbLf", Value::string(QStringLiteral("\n"))},
        {"vbTab", Value::string(QStringLiteral("\t"))}, {"vbNullString", Value::string(QString())},
        {"vbNullChar", Value::string(QString(QChar(0)))}, {"vbFormFeed", Value::string(QStringLiteral("\f"))},
        {"vbVerticalTab", Value::string(QStringLiteral("\v"))},
        {"vbOKOnly", Value::integer(0)}, {"vbOKCancel", Value::integer(1)}, {"vbAbortRetryIgnore", Value::integer(2)},
        {"vbYesNoCancel", Value::integer(3)}, {"vbYesNo", Value::integer(4)}, {"vbRetryCancel", Value::integer(5)},
        {"vbCritical", Value::integer(16)}, {"vbQuestion", Value::integer(32)}, {"vbExclamation", Value::integer(48)},
        {"vbInformation", Value::integer(64)}, {"vbDefaultButton1", Value::integer(0)},
        {"vbDefaultButton2", Value::integer(256)}, {"vbDefaultButton3", Value::integer(512)},
        {"vbDefaultButton4", Value::integer(768)}, {"vbApplicationModal", Value::integer(0)},
        {"vbSystemModal", Value::integer(4096)},
        {"vbOK", Value::integer(1)}, {"vbCancel", Value::integer(2)}, {"vbAbort", Value::integer(3)},
        {"vbRetry", Value::integer(4)}, {"vbIgnore", Value::integer(5)}, {"vbYes", Value::integer(6)},
        {"vbNo", Value::integer(7)},
        {"vbTrue", Value::integer(-1)}, {"vbFalse", Value::integer(0)}, {"vbUseDefault", Value::integer(-2)},
        {"vbBinaryCompare", Value::integer(0)}, {"vbTextCompare", Value::integer(1)},
        {"vbSunday", Value::integer(1)}, {"vbMonday", Value::integer(2)}, {"vbTuesday", Value::integer(3)},
        {"vbWednesday", Value::integer(4)}, {"vbThursday", Value::integer(5)}, {"vbFriday", Value::integer(6)},
        {"vbSaturday", Value::integer(7)}, {"vbUseSystemDayOfWeek", Value::integer(0)},
        {"vbFirstJan1", Value::integer(1)}, {"vbFirstFourDays", Value::integer(2)},
        {"vbFirstFullWeek", Value::integer(3)}, {"vbUseSystem", Value::integer(0)},
        {"vbGeneralDate", Value::integer(0)}, {"vbLongDate", Value::integer(1)}, {"vbShortDate", Value::integer(2)},
        {"vbLongTime", Value::integer(3)}, {"vbShortTime", Value::integer(4)},
        {"vbEmpty", Value::integer(0)}, {"vbNull", Value::integer(1)}, {"vbInteger", Value::integer(2)},
        {"vbLong", Value::integer(3)}, {"vbSingle", Value::integer(4)}, {"vbDouble", Value::integer(5)},
        {"vbCurrency", Value::integer(6)}, {"vbDate", Value::integer(7)}, {"vbString", Value::integer(8)},
        {"vbObject", Value::integer(9)}, {"vbError", Value::integer(10)}, {"vbBoolean", Value::integer(11)},
        {"vbVariant", Value::integer(12)}, {"vbDataObject", Value::integer(13)}, {"vbDecimal", Value::integer(14)},
        {"vbByte", Value::integer(17)}, {"vbArray", Value::integer(8192)},
        {"vbBlack", Value::longValue(0)}, {"vbRed", Value::longValue(255)}, {"vbGreen", Value::longValue(65280)},
        {"vbYellow", Value::longValue(65535)}, {"vbBlue", Value::longValue(16711680)},
        {"vbMagenta", Value::longValue(16711935)}, {"vbCyan", Value::longValue(16776960)},
        {"vbWhite", Value::longValue(16777215)}, {"vbObjectError", Value::longValue(-2147221504)},
    };
    // Constants are keyed by name id, so a script may write them in any case.
    for (const auto &[name, value] : constants)
        in.constants.insert(in.names.intern(QString::fromLatin1(name)), value);
}

} // namespace tw::script
