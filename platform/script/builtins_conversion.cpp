// The conversion functions: the C* casts, Fix and Int, Hex and Oct, the
// character codes.
#include "platform/script/builtins_shared.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace tw::script::builtins {

namespace {

Value fCBool(Interp &, Args &a) { return Value::boolean(conv::toBool(a[0])); }
// Values outside 0..255 raise Overflow and are not wrapped: CByte(256) fails rather than giving 0.
Value fCByte(Interp &, Args &a)
{
    const qint32 v = lng(a[0]);
    if (v < 0 || v > 255)
        raise(err::Overflow);
    return Value::byte(v);
}
Value fCCur(Interp &, Args &a) { return Value::currency(conv::toDouble(a[0])); }
Value fCDate(Interp &, Args &a) { return Value::date(conv::toDate(a[0])); }
Value fCDbl(Interp &, Args &a) { return Value::number(conv::toDouble(a[0])); }
Value fCInt(Interp &, Args &a) { return Value::integer(conv::toInteger(a[0])); }
Value fCLng(Interp &, Args &a) { return Value::longValue(lng(a[0])); }
Value fCSng(Interp &, Args &a)
{
    const double d = conv::toDouble(a[0]);
    // The limit is the largest finite Single, about 3.4028235E+38. Without the test a larger
    // Double would become infinity when narrowed.
    if (std::fabs(d) > 3.402823466e38)
        raise(err::Overflow);
    return Value::single(d);
}
Value fCStr(Interp &, Args &a) { return Value::string(str(a[0])); }

// Shared by Fix and Int, which differ only below zero: for -2.5 Fix truncates to -2 and Int floors
// to -3. The numeric type is kept where it has a case here, so a Currency stays Currency and a
// Date loses its time of day. Null gives Null.
Value wholePart(const Value &in, bool floorIt)
{
    if (in.isNull())
        return Value::null();
    const Value v = conv::toNumeric(in);
    auto cut = [&](double d) { return floorIt ? std::floor(d) : std::trunc(d); };
    switch (v.type()) {
    case T::Byte: case T::Integer: case T::Long: return v;
    case T::Single: return Value::single(cut(v.doubleValue()));
    case T::Currency: return Value::currency(cut(v.doubleValue()));
    case T::Date: return Value::date(cut(v.doubleValue()));
    default: return Value::number(cut(v.doubleValue()));
    }
}
Value fFix(Interp &, Args &a) { return wholePart(a[0], false); }
Value fInt(Interp &, Args &a) { return wholePart(a[0], true); }

Value radixText(const Value &in, int base)
{
    if (in.isNull())
        return Value::null();
    const Value n = conv::toNumeric(in);
    // The value is read from n, and n is kept because its type decides the width of a negative
    // result below.
    const qint32 v = lng(n);
    quint32 bits = quint32(v);
    // A negative Integer is shown in 16 bits and a negative Long in 32: Hex(-1) gives FFFF,
    // Hex(CLng(-1)) gives FFFFFFFF.
    if (v < 0 && (n.type() == T::Integer || n.type() == T::Byte) && v >= -32768)
        bits &= 0xFFFFu;
    return Value::string(QString::number(bits, base).toUpper());
}
Value fHex(Interp &, Args &a) { return radixText(a[0], 16); }
Value fOct(Interp &, Args &a) { return radixText(a[0], 8); }

// Looks at the first character only. ASCII is returned directly; other characters go through GBK,
// and both bytes are packed into a signed 16-bit number. For 中, bytes D6 D0, that is 54992,
// returned as -10544.
Value fAsc(Interp &, Args &a)
{
    const QString s = str(a[0]);
    if (s.isEmpty())
        raise(err::InvalidCall);
    const QChar c = s[0];
    if (c.unicode() < 0x80)
        return Value::integer(c.unicode());
    QStringEncoder enc("GBK");
    const QByteArray b = enc.encode(QString(c));
    // A character without a two-byte GBK form gives the code of a question mark, 63, instead of an
    // error.
    if (enc.hasError() || b.size() != 2)
        return Value::integer('?');
    return Value::integer(qint16(quint16((quint8(b[0]) << 8) | quint8(b[1]))));
}
Value fAscW(Interp &, Args &a)
{
    const QString s = str(a[0]);
    if (s.isEmpty())
        raise(err::InvalidCall);
    // Code units above 32767 come out negative, since the result is a signed Integer: U+FF01 gives
    // -255.
    return Value::integer(qint16(s[0].unicode()));
}
Value fChr(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    // Both the signed and the unsigned form of a code are accepted, so -10544, as Asc returns it,
    // and 54992 name the same character.
    if (n < -32768 || n > 65535)
        raise(err::InvalidCall);
    // Codes up to 255 are taken as Unicode code points and not as GBK bytes.
    if (n >= 0 && n <= 255)
        return Value::string(QString(QChar(char16_t(n))));
    const quint16 code = quint16(n);
    QByteArray b;
    b.append(char(code >> 8));
    b.append(char(code & 0xFF));
    QStringDecoder dec("GBK");
    const QString s = dec.decode(b);
    // A byte pair that does not decode to exactly one UTF-16 unit is an error, not a replacement
    // character.
    if (dec.hasError() || s.size() != 1)
        raise(err::InvalidCall);
    return Value::string(s);
}
Value fChrW(Interp &, Args &a)
{
    const qint32 n = lng(a[0]);
    if (n < -32768 || n > 65535)
        raise(err::InvalidCall);
    // The cast to quint16 folds negative codes back, so -255 gives U+FF01. One call makes one
    // UTF-16 unit; a character beyond U+FFFF takes two calls, one for each surrogate.
    return Value::string(QString(QChar(char16_t(quint16(n)))));
}

} // namespace

std::span<const BuiltinDef> conversionBuiltins()
{
    // Static because the returned span only points at the table. The functions read a[0] without a
    // test, so they rely on the minimum of 1 argument given here.
    static const BuiltinDef defs[] = {
        {"CBool", 1, 1, fCBool},
        {"CByte", 1, 1, fCByte},
        {"CCur", 1, 1, fCCur},
        {"CDate", 1, 1, fCDate},
        {"CDbl", 1, 1, fCDbl},
        {"CInt", 1, 1, fCInt},
        {"CLng", 1, 1, fCLng},
        {"CSng", 1, 1, fCSng},
        {"CStr", 1, 1, fCStr},
        {"Fix", 1, 1, fFix},
        {"Int", 1, 1, fInt},
        {"Hex", 1, 1, fHex},
        {"Oct", 1, 1, fOct},
        {"Asc", 1, 1, fAsc},
        {"AscW", 1, 1, fAscW},
        {"Chr", 1, 1, fChr},
        {"ChrW", 1, 1, fChrW},
    };
    return defs;
}

} // namespace tw::script::builtins
