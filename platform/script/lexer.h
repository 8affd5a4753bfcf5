#pragma once
#include "platform/script/value.h"

#include <QString>
#include <optional>
#include <vector>

// Splits script text into tokens. Lines are counted from 1; CR LF, a lone
// LF and a lone CR each end a line. Comments (' and Rem) are dropped; a
// blank followed by "_" at the end of a line joins it with the next.
namespace tw::script {

enum class Tk : quint8 { Ident, Kw, Number, String, Date, Sym, Newline, Colon, Eof };

enum class Kw : quint8 {
    And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End, Eqv, Erase,
    Exit, False, For, Function, If, Imp, In, Is, Let, Loop, Mod, New, Next, Not, Nothing, Null, On,
    Option, Or, Private, Property, Public, ReDim, Select, Set, Sub, Then, To, True, Until, Wend,
    While, With, Xor,
};

enum class Sym : quint8 {
    Plus, Minus, Star, Slash, Backslash, Caret, Amp, Eq, Ne, Lt, Gt, Le, Ge, LParen, RParen, Comma, Dot,
};

struct Token {
    Tk kind = Tk::Eof;
    quint8 code = 0;          // Kw or Sym
    bool spaceBefore = false; // blank (or line start) right before the token
    bool bracketed = false;   // [name]
    int line = 1;
    int column = 1;
    QString text;             // identifier as written (without brackets), keyword text
    Value value;              // Number, String, Date literals

    bool is(Kw k) const { return kind == Tk::Kw && code == quint8(k); }
    bool is(Sym s) const { return kind == Tk::Sym && code == quint8(s); }
};

// Throws a syntax ScriptException (with line and column) for a bad token.
std::vector<Token> tokenize(const QString &text);

// The value of a number literal's digits (with a point or an exponent when
// real); nullopt when a real literal is no valid number.
std::optional<Value> numberLiteral(const QString &text, bool real);

} // namespace tw::script
