#pragma once
// What the files of the built-in functions share: the argument helpers and
// each file's part of the registration table.
#include "platform/script/interp.h"
#include "platform/script/runtime.h"

#include <algorithm>
#include <span>
#include <vector>

namespace tw::script::builtins {

using T = Value::Type;

inline bool has(const Args &a, size_t i) { return i < a.size() && !a[i].isMissing(); }

inline QString str(const Value &v) { return conv::toStr(v); }
inline qint32 lng(const Value &v) { return conv::toLong(v); }

inline void checkSize(qint64 n)
{
    if (n < 0)
        raise(err::InvalidCall);
    if (n > kMaxStringLength)
        raise(err::OutOfStringSpace);
}

inline bool textCompare(const Args &a, size_t i) { return has(a, i) && lng(a[i]) == 1; }
inline Qt::CaseSensitivity cs(bool text) { return text ? Qt::CaseInsensitive : Qt::CaseSensitive; }

inline Value makeArray(std::vector<Value> items) { return Value::array(ArrayData::list(std::move(items))); }

// Room for one more item of a list a built-in is making: within the array
// cap and the engine's memory, and the clock looked at now and then.
inline void growList(Interp &in, const std::vector<Value> &items)
{
    const size_t n = items.size() + 1;
    if (n > ArrayData::kMaxItems)
        raise(err::OutOfMemory);
    if (n > items.capacity())
        in.budget->ensure(qint64(std::max<size_t>(n, items.capacity() * 2)) * qint64(sizeof(Value)));
    in.tick();
}

inline const ArrayData &arrayArg(const Value &v)
{
    if (!v.isArray())
        raise(err::TypeMismatch);
    return *v.arrayValue();
}

// One row of the registration table.
struct BuiltinDef {
    const char *name;
    int minArgs, maxArgs;
    Value (*fn)(Interp &, Args &);
    bool deref = true;
    bool runsScript = false;
};

// The parts of the table, each from its file, in the order they are
// registered (the type tests, arrays, dialogs and the rest follow them).
std::span<const BuiltinDef> conversionBuiltins();
std::span<const BuiltinDef> stringBuiltins();
std::span<const BuiltinDef> formatBuiltins();
std::span<const BuiltinDef> mathBuiltins();
std::span<const BuiltinDef> dateBuiltins();

} // namespace tw::script::builtins
