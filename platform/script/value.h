#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The variant value of the script language: every variable, argument and
// result of a script is one Value. Its subtypes and conversions follow the
// language's rules ("12" + "3" is "123", "" + 5 is a type mismatch, Null
// propagates, numbers become text with up to 15 significant digits and dates
// become the short date, with the time when there is one).
namespace tw::script {

class Object;
struct ArrayData;

// The longest string a script may build (characters).
inline constexpr qsizetype kMaxStringLength = 16 * 1024 * 1024;

class Value {
public:
    enum class Type : quint8 {
        Empty, Null, Boolean, Byte, Integer, Long, Single, Double, Currency, Date, String,
        Object,  // a host or built-in object; a null object is Nothing
        Array,
        Missing, // an argument left out ("MsgBox x, , title")
    };

    Value() = default;
    Value(const Value &) = default;
    Value(Value &&) noexcept = default;
    // Assigning a text that shares the held one's characters leaves the
    // shared count alone (a variable set again to what it holds).
    Value &operator=(const Value &other)
    {
        t_ = other.t_;
        u_ = other.u_;
        if (!sameText(other))
            s_ = other.s_;
        o_ = other.o_;
        a_ = other.a_;
        return *this;
    }
    Value &operator=(Value &&) noexcept = default;
    ~Value() = default;

    static Value null();
    static Value boolean(bool b);
    static Value byte(int v);
    static Value integer(int v);   // 16-bit range
    static Value longValue(qint32 v);
    static Value single(double v);
    static Value number(double v); // Double
    static Value currency(double v);
    static Value date(double serial); // days since 1899-12-30, time as the fraction
    static Value dateTime(const QDateTime &dt);
    static Value string(const QString &s);
    static Value string(QString &&s);
    static Value object(std::shared_ptr<Object> o);
    static Value nothing();
    static Value array(std::shared_ptr<ArrayData> a);
    static Value missing();
    // The smallest integer subtype that holds v (Integer or Long).
    static Value whole(qint64 v);

    Type type() const { return t_; }
    bool isEmpty() const { return t_ == Type::Empty; }
    bool isNull() const { return t_ == Type::Null; }
    bool isString() const { return t_ == Type::String; }
    bool isObject() const { return t_ == Type::Object; }
    bool isNothing() const { return t_ == Type::Object && !o_; }
    bool isArray() const { return t_ == Type::Array; }
    bool isMissing() const { return t_ == Type::Missing; }
    bool isNumber() const; // Byte .. Currency
    bool isNumeric() const { return isNumber() || t_ == Type::Boolean || t_ == Type::Date; }

    bool boolValue() const { return u_.b; }
    qint32 intValue() const { return u_.i; }
    double doubleValue() const { return u_.d; } // Single, Double, Currency, Date
    const QString &stringValue() const { return s_; }
    const std::shared_ptr<Object> &objectValue() const { return o_; }
    const std::shared_ptr<ArrayData> &arrayValue() const { return a_; }
    // The array for writing: copied first when another value shares it, so
    // that arrays keep value semantics.
    ArrayData &mutableArray();

    // For callers outside scripts; none of these throws.
    // The value as text the way a script would turn it into a string; Empty
    // and Null give the empty text, objects their default property.
    QString toText() const;
    // Empty -> invalid QVariant, Null -> QVariant(nullptr), numbers -> int or
    // double, Date -> QDateTime, String -> QString, Array -> QVariantList,
    // objects -> QObject* when they wrap one.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

    // The language's TypeName ("Empty", "String", "Variant()", class name).
    QString typeName() const;
    int varType() const;

private:
    // The same characters in the same storage (or both without storage:
    // null, or a literal's static text).
    bool sameText(const Value &other) const
    {
        const QString::DataPointer &a = s_.data_ptr();
        const QString::DataPointer &b = other.s_.data_ptr();
        return a.data() == b.data() && a.size == b.size
            && (a.isSharedWith(b) || (!a.isMutable() && !b.isMutable()));
    }

    Type t_ = Type::Empty;
    union {
        bool b;
        qint32 i;
        double d;
    } u_{};
    QString s_;
    std::shared_ptr<Object> o_;
    std::shared_ptr<ArrayData> a_;
};

// What one engine's arrays and large strings take, held against one limit:
// an allocation that would pass it fails with "内存不够" before it is made.
// Arrays are charged while they live; strings of kTrackedChars or more that
// scripts make are counted until no value holds them any more.
class MemoryBudget : public std::enable_shared_from_this<MemoryBudget> {
public:
    static constexpr qint64 kDefaultLimit = qint64(256) << 20;
    static constexpr qsizetype kTrackedChars = 64;

    qint64 limit = kDefaultLimit;

    qint64 used() const { return arrays_ + strings_; }
    // Throws "内存不够" when extra more bytes would pass the limit.
    void ensure(qint64 extra);
    void charge(qint64 bytes); // ensure, then count
    void release(qint64 bytes);
    // Counts a string a script made (short ones are ignored).
    void track(const QString &s)
    {
        if (s.size() >= kTrackedChars)
            trackLarge(s);
    }
    // Forgets the strings no value holds any more.
    void sweep();

    // The budget of the engine call running on this thread, or null.
    static MemoryBudget *current();
    static void setCurrent(MemoryBudget *budget);

private:
    void trackLarge(const QString &s);

    qint64 arrays_ = 0;
    qint64 strings_ = 0;
    qint64 sinceSweep_ = 0;
    QHash<const void *, QString> tracked_; // by the string's data
};

// A script array: values stored with the first index varying fastest; every
// dimension starts at 0. An array declared with sizes ("Dim a(5)") is fixed.
// Its items are charged to the budget of the engine that made or copied it.
struct ArrayData {
    static constexpr size_t kMaxItems = 10 * 1000 * 1000;

    std::vector<Value> items;
    std::vector<int> upper; // upper bound per dimension; empty: not yet dimensioned
    bool fixed = false;

    ArrayData() = default;
    ArrayData(const ArrayData &other); // throws "内存不够" past the budget
    ArrayData &operator=(const ArrayData &) = delete;
    ~ArrayData();

    int dims() const { return int(upper.size()); }
    // Throws "下标越界" for a bad index list.
    Value &at(const std::vector<qint32> &index);
    void dimension(const std::vector<int> &upperBounds, bool preserve);
    // A one-dimensional array of these items.
    static std::shared_ptr<ArrayData> list(std::vector<Value> items);
    // Charges n items to the running engine's budget, before they are made.
    void reserveItems(size_t n);

private:
    std::shared_ptr<MemoryBudget> budget_;
    qint64 charged_ = 0;
};

// Lets go of values without deep recursion: values that hold others (arrays,
// objects) are freed one after the other, so that a long chain of objects
// or nested arrays does not use up the stack. Empties items.
void releaseValues(std::vector<Value> &items);

// Conversions with the language's rules; they throw ScriptException.
namespace conv {
// An object is replaced by its default property; other values pass.
Value deref(const Value &v);
double toDouble(const Value &v);             // CDbl
qint32 toLong(const Value &v);               // CLng: banker's rounding, overflow checked
qint32 toInteger(const Value &v);            // CInt
bool toBool(const Value &v);                 // CBool
QString toStr(const Value &v);               // CStr: Null is an error
QString toStrOrEmpty(const Value &v);        // "&" rules: Null is ""
double toDate(const Value &v);               // CDate as a serial
Value toNumeric(const Value &v);             // operand of arithmetic (Empty -> 0, String -> Double)
// Value of a numeric text as the language reads it; nullopt when not numeric.
std::optional<double> parseNumber(const QString &text);
std::optional<double> parseDate(const QString &text);
// The text of a number subtype.
QString numberText(const Value &v);
QString dateText(double serial);

double serialFromDateTime(const QDateTime &dt);
// Throws "溢出" for a serial outside the years 100 to 9999.
QDateTime dateTimeFromSerial(double serial);
// Whether a serial lies in the years 100 to 9999.
bool dateInRange(double serial);
} // namespace conv

// Operators; Null propagates as the language defines.
namespace ops {
enum class Op : quint8 {
    Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, Is,
    And, Or, Xor, Eqv, Imp,
    Neg, Not,
};
Value binary(Op op, const Value &a, const Value &b, bool aLiteral = false, bool bLiteral = false);
Value negate(const Value &a);
Value logicalNot(const Value &a);
// Equality as Select Case and comparisons use it; Null is never equal.
bool equals(const Value &a, const Value &b, bool bLiteral = false);
// The truth of a condition (If, While): Null and Empty are false.
bool truth(const Value &v);
} // namespace ops

} // namespace tw::script
