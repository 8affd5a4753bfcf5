/*
 * Turns script text into a flat list of tokens that ends with an Eof token. The run loop looks at
 * the character at pos_, hands over to the scanner for that kind of token, and the scanner moves
 * pos_ past what it read and pushes the result. Blanks and comments leave no token, while line
 * breaks do, because they end statements. The first error throws a ScriptException marked as a
 * syntax error, so a caller gets the whole list or nothing.
 */
#include "platform/script/lexer.h"

#include "platform/script/errors.h"

#include <QHash>
#include <cmath>

namespace tw::script {

namespace {

// Keys are lower case, so a lookup must use the lowered word; that is what makes keywords
// case-insensitive. The table is built on the first call and shared afterwards.
const QHash<QString, Kw> &keywords()
{
    static const QHash<QString, Kw> map = {
        {QStringLiteral("and"), Kw::And}, {QStringLiteral("byref"), Kw::ByRef},
        {QStringLiteral("byval"), Kw::ByVal}, {QStringLiteral("call"), Kw::Call},
        {QStringLiteral("case"), Kw::Case}, {QStringLiteral("class"), Kw::Class},
        {QStringLiteral("const"), Kw::Const}, {QStringLiteral("dim"), Kw::Dim},
        {QStringLiteral("do"), Kw::Do}, {QStringLiteral("each"), Kw::Each},
        {QStringLiteral("else"), Kw::Else}, {QStringLiteral("elseif"), Kw::ElseIf},
        {QStringLiteral("empty"), Kw::Empty}, {QStringLiteral("end"), Kw::End},
        {QStringLiteral("eqv"), Kw::Eqv}, {QStringLiteral("erase"), Kw::Erase},
        {QStringLiteral("exit"), Kw::Exit}, {QStringLiteral("false"), Kw::False},
        {QStringLiteral("for"), Kw::For}, {QStringLiteral("function"), Kw::Function},
        {QStringLiteral("if"), Kw::If}, {QStringLiteral("imp"), Kw::Imp},
        {QStringLiteral("in"), Kw::In}, {QStringLiteral("is"), Kw::Is},
        {QStringLiteral("let"), Kw::Let}, {QStringLiteral("loop"), Kw::Loop},
        {QStringLiteral("mod"), Kw::Mod}, {QStringLiteral("new"), Kw::New},
        {QStringLiteral("next"), Kw::Next}, {QStringLiteral("not"), Kw::Not},
        {QStringLiteral("nothing"), Kw::Nothing}, {QStringLiteral("null"), Kw::Null},
        {QStringLiteral("on"), Kw::On}, {QStringLiteral("option"), Kw::Option},
        {QStringLiteral("or"), Kw::Or}, {QStringLiteral("private"), Kw::Private},
        {QStringLiteral("property"), Kw::Property}, {QStringLiteral("public"), Kw::Public},
        {QStringLiteral("redim"), Kw::ReDim}, {QStringLiteral("select"), Kw::Select},
        {QStringLiteral("set"), Kw::Set}, {QStringLiteral("sub"), Kw::Sub},
        {QStringLiteral("then"), Kw::Then}, {QStringLiteral("to"), Kw::To},
        {QStringLiteral("true"), Kw::True}, {QStringLiteral("until"), Kw::Until},
        {QStringLiteral("wend"), Kw::Wend}, {QStringLiteral("while"), Kw::While},
        {QStringLiteral("with"), Kw::With}, {QStringLiteral("xor"), Kw::Xor},
    };
    return map;
}

// Good for one run: the position is not reset and run() moves the token list out. It keeps a
// reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const QString &text) : s_(text), n_(text.size()) {}

    std::vector<Token> run()
    {
        // A guess of one token per four characters, to save reallocations; 400 characters reserve
        // room for 116 tokens. The list still grows past it when needed.
        out_.reserve(size_t(n_ / 4) + 16);
        while (pos_ < n_) {
            const QChar c = s_[pos_];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
                ++pos_;
                space_ = true;
                continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Pushed before newline() advances the counters, so the token carries the line it
                // ends rather than the next one.
                push(Tk::Newline);
                newline();
                continue;
            }
            if (c == QLatin1Char('\'')) {
                // Stops in front of the line break, so the next turn still pushes the Newline that
                // ends the statement.
                skipToEol();
                continue;
            }
            // An underscore that continues nothing falls through to symbol(), which rejects it,
            // since a name cannot start with one.
            if (c == QLatin1Char('_') && continuation())
                continue;
            if (c == QLatin1Char('"')) {
                string();
                continue;
            }
            if (c == QLatin1Char('#')) {
                date();
                continue;
            }
            if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < n_ && s_[pos_ + 1].isDigit() && !memberDot())) {
                number();
                continue;
            }
            // An ampersand is also the concatenation operator, so it starts a number only when a
            // valid digit follows the letter: &H1F is one number, while &Other gives the operator
            // and then a name. This test has to come before symbol().
            if (c == QLatin1Char('&') && pos_ + 2 < n_) {
                const QChar k = s_[pos_ + 1].toUpper();
                if ((k == QLatin1Char('H') && isHex(s_[pos_ + 2])) || (k == QLatin1Char('O') && isOct(s_[pos_ + 2]))) {
                    radix(k == QLatin1Char('H') ? 16 : 8);
                    continue;
                }
            }
            // Letters in the Unicode sense, so names need not be Latin.
            if (c.isLetter()) {
                word();
                continue;
            }
            if (c == QLatin1Char('[')) {
                bracketed();
                continue;
            }
            symbol();
        }
        push(Tk::Eof);
        return std::move(out_);
    }

private:
    // Reports the column of pos_, not of start_, so where a scanner leaves pos_ before failing
    // decides where the error points.
    [[noreturn]] void fail(int number)
    {
        ScriptException e;
        e.number = number;
        e.description = describe(number);
        e.syntax = true;
        e.line = line_;
        e.column = int(pos_ - lineStart_) + 1;
        throw e;
    }

    // Scanners set start_ before they move pos_, as the column comes from it. The returned
    // reference is for filling in the value or text at once; the next push may reallocate the
    // list.
    Token &push(Tk kind, quint8 code = 0)
    {
        Token t;
        t.kind = kind;
        t.code = code;
        // The first token of the text or of a line counts as having a space before it, even
        // without one.
        t.spaceBefore = space_ || out_.empty() || out_.back().kind == Tk::Newline;
        t.line = line_;
        t.column = int(start_ - lineStart_) + 1;
        // These two are pushed without a scanner setting start_, which still belongs to an earlier
        // token.
        if (kind == Tk::Newline || kind == Tk::Eof)
            t.column = int(pos_ - lineStart_) + 1;
        out_.push_back(std::move(t));
        space_ = false;
        return out_.back();
    }

    void newline()
    {
        // CR LF counts as one line break; a lone CR or LF counts as one too.
        if (s_[pos_] == QLatin1Char('\r') && pos_ + 1 < n_ && s_[pos_ + 1] == QLatin1Char('\n'))
            ++pos_;
        ++pos_;
        ++line_;
        lineStart_ = pos_;
        space_ = true;
    }

    void skipToEol()
    {
        while (pos_ < n_ && s_[pos_] != QLatin1Char('\r') && s_[pos_] != QLatin1Char('\n'))
            ++pos_;
    }

    // " _" at the end of a line: the statement goes on in the next line.
    bool continuation()
    {
        if (!space_)
            return false;
        qsizetype p = pos_ + 1;
        while (p < n_ && (s_[p] == QLatin1Char(' ') || s_[p] == QLatin1Char('\t')))
            ++p;
        // Only blanks may follow the underscore; even a comment there means this is no
        // continuation.
        if (p < n_ && s_[p] != QLatin1Char('\r') && s_[p] != QLatin1Char('\n'))
            return false;
        pos_ = p;
        // Advances the line count without pushing a Newline, so the parser sees one statement
        // while later tokens keep their true line.
        if (pos_ < n_)
            newline();
        space_ = true;
        return true;
    }

    // A dot right after a name or ")" is member access, not a number.
    bool memberDot() const
    {
        // A space before the dot rules out member access: "a .5" has the number .5, "a.5" has a
        // dot and then 5.
        if (out_.empty() || space_)
            return false;
        const Token &t = out_.back();
        return t.kind == Tk::Ident || t.is(Sym::RParen) || t.kind == Tk::Kw;
    }

    static bool isHex(QChar c) { return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')); }
    static bool isOct(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); }

    void string()
    {
        start_ = pos_;
        ++pos_;
        QString v;
        for (;;) {
            if (pos_ >= n_ || s_[pos_] == QLatin1Char('\r') || s_[pos_] == QLatin1Char('\n'))
                fail(err::UnterminatedString);
            const QChar c = s_[pos_++];
            if (c == QLatin1Char('"')) {
                // Two quotes in a row stand for one quote inside the string: "a""b" yields a"b. A
                // single one ends it.
                if (pos_ < n_ && s_[pos_] == QLatin1Char('"')) {
                    v.append(c);
                    ++pos_;
                    continue;
                }
                break;
            }
            v.append(c);
        }
        push(Tk::String).value = Value::string(v);
    }

    void date()
    {
        start_ = pos_;
        qsizetype p = pos_ + 1;
        while (p < n_ && s_[p] != QLatin1Char('#') && s_[p] != QLatin1Char('\r') && s_[p] != QLatin1Char('\n'))
            ++p;
        // The closing # must be on the same line. pos_ has not moved yet, so both errors here
        // point at the opening #.
        if (p >= n_ || s_[p] != QLatin1Char('#'))
            fail(err::SyntaxError);
        auto serial = conv::parseDate(s_.mid(pos_ + 1, p - pos_ - 1));
        if (!serial)
            fail(err::SyntaxError);
        pos_ = p + 1;
        push(Tk::Date).value = Value::date(*serial);
    }

    void number()
    {
        start_ = pos_;
        qsizetype p = pos_;
        bool real = false;
        while (p < n_ && s_[p].isDigit())
            ++p;
        if (p < n_ && s_[p] == QLatin1Char('.')) {
            real = true;
            ++p;
            while (p < n_ && s_[p].isDigit())
                ++p;
        }
        if (p < n_ && (s_[p] == QLatin1Char('e') || s_[p] == QLatin1Char('E'))) {
            qsizetype q = p + 1;
            if (q < n_ && (s_[q] == QLatin1Char('+') || s_[q] == QLatin1Char('-')))
                ++q;
            if (q < n_ && s_[q].isDigit()) {
                real = true;
                p = q;
                while (p < n_ && s_[p].isDigit())
                    ++p;
            } else {
                // An e after the digits must lead to an exponent: "1e" and "1e+" are errors
                // located at the e, not the number 1 followed by a name.
                pos_ = p;
                fail(err::InvalidNumber);
            }
        }
        const QString text = s_.mid(pos_, p - pos_);
        pos_ = p;
        std::optional<Value> v = numberLiteral(text, real);
        if (!v)
            fail(err::InvalidNumber);
        push(Tk::Number).value = *v;
    }

    void radix(int base)
    {
        start_ = pos_;
        qsizetype p = pos_ + 2;
        quint64 v = 0;
        int digits = 0;
        while (p < n_ && (base == 16 ? isHex(s_[p]) : isOct(s_[p]))) {
            // digitValue() is -1 for letters, which count from A as 10. For &H1F, v goes 1, then 1
            // * 16 + 15 = 31.
            v = v * quint64(base) + quint64(s_[p].digitValue() >= 0 ? s_[p].digitValue() : s_[p].toUpper().unicode() - 'A' + 10);
            ++p;
            // Ends the loop after twelve digits. That is at most 48 bits, so v cannot wrap around
            // and slip past the range check below.
            if (++digits > 11)
                break;
        }
        bool longSuffix = false;
        if (p < n_ && s_[p] == QLatin1Char('&')) {
            longSuffix = true;
            ++p;
        }
        pos_ = p;
        if (v > 0xFFFFFFFFull)
            fail(err::InvalidNumber);
        Value val;
        // Up to four hex digits' worth is read as a signed 16-bit value unless a trailing & asks
        // for a long: &HFFFF is -1, &HFFFF& is 65535. Larger values wrap at 32 bits in the same
        // way, so &HFFFFFFFF is -1 again.
        if (v <= 0xFFFF && !longSuffix)
            val = Value::integer(int(qint16(quint16(v))));
        else
            val = Value::longValue(qint32(quint32(v)));
        push(Tk::Number).value = val;
    }

    void word()
    {
        start_ = pos_;
        qsizetype p = pos_;
        while (p < n_ && (s_[p].isLetterOrNumber() || s_[p] == QLatin1Char('_')))
            ++p;
        const QString text = s_.mid(pos_, p - pos_);
        pos_ = p;
        const QString lower = text.toLower();
        // Rem starts a comment only where a statement can start: at the beginning of the text,
        // after a line break or after a colon. Elsewhere it becomes an ordinary identifier.
        if (lower == QLatin1String("rem") && (out_.empty() || out_.back().kind == Tk::Newline || out_.back().kind == Tk::Colon)) {
            skipToEol();
            return;
        }
        auto it = keywords().constFind(lower);
        if (it != keywords().constEnd()) {
            // The token keeps the spelling of the source; only the lookup used the lowered form.
            push(Tk::Kw, quint8(*it)).text = text;
            return;
        }
        push(Tk::Ident).text = text;
    }

    // Takes everything up to the closing bracket on the same line as a name, spaces included.
    // There is no keyword lookup, so [end] is an identifier.
    void bracketed()
    {
        start_ = pos_;
        qsizetype p = pos_ + 1;
        while (p < n_ && s_[p] != QLatin1Char(']') && s_[p] != QLatin1Char('\r') && s_[p] != QLatin1Char('\n'))
            ++p;
        if (p >= n_ || s_[p] != QLatin1Char(']'))
            fail(err::ExpectedIdentifier);
        const QString name = s_.mid(pos_ + 1, p - pos_ - 1);
        pos_ = p + 1;
        Token &t = push(Tk::Ident);
        t.text = name;
        t.bracketed = true;
    }

    void symbol()
    {
        start_ = pos_;
        const QChar c = s_[pos_];
        // At the end of the text this is a null character, which matches no second half of an
        // operator.
        const QChar next = pos_ + 1 < n_ ? s_[pos_ + 1] : QChar();
        Sym sym;
        int len = 1;
        switch (c.unicode()) {
        case '+': sym = Sym::Plus; break;
        case '-': sym = Sym::Minus; break;
        case '*': sym = Sym::Star; break;
        case '/': sym = Sym::Slash; break;
        case '\\': sym = Sym::Backslash; break;
        case '^': sym = Sym::Caret; break;
        case '&': sym = Sym::Amp; break;
        case '=': sym = Sym::Eq; break;
        case '(': sym = Sym::LParen; break;
        case ')': sym = Sym::RParen; break;
        case ',': sym = Sym::Comma; break;
        case '.': sym = Sym::Dot; break;
        case '<':
            if (next == QLatin1Char('>')) { sym = Sym::Ne; len = 2; }
            else if (next == QLatin1Char('=')) { sym = Sym::Le; len = 2; }
            else sym = Sym::Lt;
            break;
        case '>':
            if (next == QLatin1Char('=')) { sym = Sym::Ge; len = 2; }
            else sym = Sym::Gt;
            break;
        case ':':
            pos_ += 1;
            // A colon gets a token kind of its own instead of a Sym code, which word() relies on
            // to recognize a Rem after it.
            push(Tk::Colon);
            return;
        default:
            fail(err::InvalidCharacter);
        }
        pos_ += len;
        push(Tk::Sym, quint8(sym));
    }

    const QString &s_;
    const qsizetype n_;
    qsizetype pos_ = 0;
    // Where the current token began; pos_ runs ahead of it while scanning.
    qsizetype start_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
    // Whether blanks, a line break or a continuation came since the last token; push() records it
    // in the token and clears it.
    bool space_ = false;
    std::vector<Token> out_;
};

} // namespace

std::optional<Value> numberLiteral(const QString &text, bool real)
{
    bool ok = false;
    if (!real) {
        const qint64 i = text.toLongLong(&ok);
        // Digits too many for 64 bits become a floating-point value instead of an error, for
        // example 9223372036854775808. Only the real form below can return nothing.
        return ok ? Value::whole(i) : Value::number(text.toDouble());
    }
    const double d = text.toDouble(&ok);
    // A literal beyond the range of a double, such as 1e400, is refused rather than turned into
    // infinity.
    if (!ok || std::isinf(d))
        return std::nullopt;
    return Value::number(d);
}

std::vector<Token> tokenize(const QString &text)
{
    return Lexer(text).run();
}

} // namespace tw::script
