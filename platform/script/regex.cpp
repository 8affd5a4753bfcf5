/*
 * Turns a regular expression into a flat instruction list and runs that over UTF-16 text.
 * compile() has Parser build a tree of Nodes, which Compiler flattens into Program::code, with
 * jumps and choices held as instruction indexes. search() then runs the program with PikeVm, which
 * follows all paths in step, or with Backtracker when the program's backtrack flag is set, as it
 * is for back references and look-aheads. Both fill the same capture layout: group g starts at
 * slot 2g and ends at slot 2g+1, group 0 is the whole match, and -1 means unset. Both also call
 * checkClock() as they work, and the step limit and step count it uses belong to the thread.
 */
#include "platform/script/regex.h"

#include "platform/script/errors.h"
#include "platform/script/runtime.h"
#include "platform/script/value.h"

#include <algorithm>

namespace tw::script::regex {

namespace {

// A compiled program longer than this is refused ("a{1000}{1000}").
constexpr size_t kMaxProgram = 200000;
// Groups and look-aheads nest at most this deep.
constexpr int kMaxDepth = 200;
// The clock is looked at every this many steps.
constexpr unsigned kStepsPerCheck = 4096;

// The order of a Split's two targets carries the pattern's preferences: both matchers favour x
// over y, so greedy, lazy and alternation order are settled when the code is compiled.
enum class Op : quint8 {
    Char,    // ch
    Any,     // any but a line terminator
    Class,   // x: class index
    Split,   // try x, then y
    Jmp,     // x
    Save,    // x: capture slot
    Reset,   // capture slots x .. y-1 to -1 (a group inside a repeated part)
    Mark,    // register x = position
    Check,   // fail when register x = position (an iteration that matched nothing)
    Bol, Eol, WordB, NotWordB,
    Backref, // x: group
    Look,    // flag: negative; the look-ahead runs from the next instruction to its Match; x: continue here
    Match,
};

struct Inst {
    Op op = Op::Match;
    bool flag = false;
    char16_t ch = 0;
    int x = 0;
    int y = 0;
};

// Both ends of a range are included. inRanges() searches by halves, so ranges that are unsorted or
// overlap would give wrong answers.
struct CharClass {
    std::vector<std::pair<char16_t, char16_t>> ranges; // sorted, merged
    bool negated = false;
};

bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool isWordChar(char16_t c)
{
    // Only ASCII letters, digits and the underscore count, so a word boundary falls between "a"
    // and an accented letter. words() lists the same characters and has to stay in step with this.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The character a case-blind comparison uses: its upper case, unless that
// would take a character outside ASCII into it.
char16_t canonical(char16_t c)
{
    const char32_t u = QChar::toUpper(char32_t(c));
    // The long s (U+017F) has the upper case "S", which is ASCII, so it stays itself and a
    // case-blind "s" does not match it. The first test keeps the result within one UTF-16 unit.
    if (u > 0xFFFF || (c >= 128 && u < 128))
        return c;
    return char16_t(u);
}

bool inRanges(const CharClass &cls, char16_t c)
{
    // Finds the first range that starts after c, so only the range before it can hold c. In \w,
    // "^" (0x5E) stops at the "_" range; the one before is A-Z, which ends at 0x5A, so "^" is not
    // in the class.
    auto it = std::upper_bound(cls.ranges.begin(), cls.ranges.end(), c,
                               [](char16_t v, const std::pair<char16_t, char16_t> &r) { return v < r.first; });
    return it != cls.ranges.begin() && c <= std::prev(it)->second;
}

bool classMatches(const CharClass &cls, char16_t c, bool ignoreCase)
{
    bool in = inRanges(cls, c);
    // The ranges are stored as written, so the character is tried as it is, in upper case and in
    // lower case. Negation comes last: for a case-blind [^a], "A" is found through its lower case
    // and then refused.
    if (!in && ignoreCase) {
        const char32_t lower = QChar::toLower(char32_t(c));
        in = inRanges(cls, canonical(c)) || (lower <= 0xFFFF && inRanges(cls, char16_t(lower)));
    }
    return in != cls.negated;
}

// raise() must not return, because callers such as atom() have no return or break after a failure.
[[noreturn]] void fail(int number)
{
    raise(number);
}

// A limit of 0 means no limit. The limit stays in force on this thread until setStepLimit()
// changes it, while the count starts again with each search().
thread_local quint64 t_stepLimit = 0;
thread_local quint64 t_steps = 0;

// Every few thousand steps of a matcher.
void checkClock()
{
    checkRunningClock();
    // Each call is charged as 4096 steps, so the limit works in blocks: with a limit of 10000 the
    // counts 4096 and 8192 pass and the third call, at 12288, throws.
    if (t_stepLimit && (t_steps += kStepsPerCheck) > t_stepLimit) {
        ScriptException e;
        e.number = err::Timeout;
        e.description = describe(err::Timeout);
        e.trappable = false;
        throw e;
    }
}

} // namespace

// Parser fills in classes, groups and backtrack, Compiler adds code and registers, and compile()
// hands the result out as const. Matchers keep their changing state in themselves, not here.
class Program {
public:
    std::vector<Inst> code;
    std::vector<CharClass> classes;
    Flags flags;
    // Capturing groups without the whole match, hence the 2 * (groups + 1) capture slots used by
    // the matchers.
    int groups = 0;
    // One register for each compiled copy of an unlimited loop whose body may match nothing; see
    // Compiler::repeat().
    int registers = 0;
    bool backtrack = false;
};

namespace {

// ---------------------------------------------------------------- parsing

struct Node {
    enum class Kind : quint8 { Empty, Char, Any, Class, Seq, Alt, Group, Repeat, Bol, Eol, WordB, NotWordB, Backref, Look };
    Kind kind = Kind::Empty;
    char16_t ch = 0;
    int index = -1;   // Class: class index; Group: group number (-1 non-capturing); Backref: group
    int min = 0, max = 0; // Repeat; max -1: no limit
    bool greedy = true;
    bool negative = false; // Look
    int firstGroup = 0, endGroup = 0; // the groups inside, [first, end)
    std::vector<std::unique_ptr<Node>> kids;
};
using NodePtr = std::unique_ptr<Node>;

NodePtr node(Node::Kind k)
{
    auto n = std::make_unique<Node>();
    n->kind = k;
    return n;
}

class Parser {
public:
    // Keeps references to both arguments, so they must outlive the parser. The program's flags
    // must already be set, since charNode() reads ignoreCase.
    Parser(const QString &pattern, Program &program)
        : s_(pattern), n_(pattern.size()), prog_(program)
    {
        // Must come before parsing, because a back reference may stand ahead of its group, as in
        // \2(a)(b).
        totalGroups_ = countGroups();
    }

    NodePtr parse()
    {
        NodePtr n = disjunction();
        if (pos_ < n_) // a ")" without its "("
            fail(err::RegexSyntax);
        prog_.groups = nextGroup_ - 1;
        return n;
    }

private:
    // Capturing groups of the whole pattern, for telling \10 from \1 0.
    int countGroups() const
    {
        int count = 0;
        bool inClass = false;
        for (qsizetype i = 0; i < n_; ++i) {
            const QChar c = s_[i];
            if (c == QLatin1Char('\\')) {
                // Skips the escaped character inside and outside a class, so \( is not counted and
                // [\]] does not end early. For (a)[(](?:b) the count is 1.
                ++i;
            } else if (inClass) {
                if (c == QLatin1Char(']'))
                    inClass = false;
            } else if (c == QLatin1Char('[')) {
                inClass = true;
            } else if (c == QLatin1Char('(') && !(i + 1 < n_ && s_[i + 1] == QLatin1Char('?'))) {
                ++count;
            }
        }
        return count;
    }

    bool more() const { return pos_ < n_; }
    // Gives 0 past the end. A NUL in the pattern looks the same, so callers that must tell them
    // apart ask more() as well.
    char16_t peek(qsizetype ahead = 0) const { return pos_ + ahead < n_ ? s_[pos_ + ahead].unicode() : 0; }

    NodePtr disjunction()
    {
        // Nested groups recurse through here, so this one count bounds the parser's recursion and
        // the depth of the tree that nullable() and Compiler later walk recursively.
        if (++depth_ > kMaxDepth)
            raise(err::OutOfStackSpace);
        NodePtr first = alternative();
        // A lone alternative is returned without an Alt node around it.
        if (!more() || peek() != u'|') {
            --depth_;
            return first;
        }
        NodePtr alt = node(Node::Kind::Alt);
        alt->kids.push_back(std::move(first));
        while (more() && peek() == u'|') {
            ++pos_;
            alt->kids.push_back(alternative());
        }
        --depth_;
        return alt;
    }

    NodePtr alternative()
    {
        NodePtr seq = node(Node::Kind::Seq);
        // May add no terms at all: "a|" gets an empty second sequence, which matches nothing at
        // the current position and succeeds.
        while (more() && peek() != u'|' && peek() != u')')
            seq->kids.push_back(term());
        return seq;
    }

    NodePtr term()
    {
        const int groupsBefore = nextGroup_;
        bool assertion = false;
        NodePtr atom = this->atom(assertion);
        int min = 0, max = 0;
        if (!quantifier(min, max))
            return atom;
        // Refuses a repeated ^, $, \b or \B. Look-aheads leave the flag false, so they may be
        // repeated.
        if (assertion)
            fail(err::RegexQuantifier);
        bool greedy = true;
        if (more() && peek() == u'?') {
            ++pos_;
            greedy = false;
        }
        // A max of -1 means no limit and must not be compared, so {3,} passes while {3,2} is a
        // syntax error.
        if (max >= 0 && min > max)
            fail(err::RegexSyntax);
        NodePtr rep = node(Node::Kind::Repeat);
        rep->min = min;
        rep->max = max;
        rep->greedy = greedy;
        // The numbers handed out while the atom was read are the groups inside it. If (a(b))*
        // opens the pattern, the range is 1 up to but not including 3, and iteration() clears
        // groups 1 and 2 on each round.
        rep->firstGroup = groupsBefore;
        rep->endGroup = nextGroup_;
        rep->kids.push_back(std::move(atom));
        return rep;
    }

    // A quantifier at the current position, read when there is one.
    bool quantifier(int &min, int &max)
    {
        if (!more())
            return false;
        switch (peek()) {
        case u'*': ++pos_; min = 0; max = -1; return true;
        case u'+': ++pos_; min = 1; max = -1; return true;
        case u'?': ++pos_; min = 0; max = 1; return true;
        case u'{': return braces(min, max);
        default: return false;
        }
    }

    // {n}, {n,} or {n,m}; anything else leaves "{" an ordinary character.
    bool braces(int &min, int &max)
    {
        // Reads ahead with its own position and moves pos_ only when the whole quantifier is
        // there. After a false result min and max may have been overwritten and must not be used.
        qsizetype p = pos_ + 1;
        auto number = [&](int &out) {
            const qsizetype start = p;
            qint64 v = 0;
            while (p < n_ && s_[p].isDigit() && s_[p].unicode() < 128) {
                // Capped at 1000000000 so that a long row of digits neither overflows the sum nor
                // the int it ends up in.
                v = std::min<qint64>(v * 10 + (s_[p].unicode() - '0'), 1000000000);
                ++p;
            }
            out = int(v);
            return p > start;
        };
        if (!number(min))
            return false;
        // {2} leaves max equal to min, {2,} gets -1 because no digits follow the comma, and {2,5}
        // gets 5.
        max = min;
        if (p < n_ && s_[p] == QLatin1Char(',')) {
            ++p;
            if (!number(max))
                max = -1;
        }
        if (p >= n_ || s_[p] != QLatin1Char('}'))
            return false;
        pos_ = p + 1;
        return true;
    }

    NodePtr charNode(char16_t c)
    {
        NodePtr n = node(Node::Kind::Char);
        // The pattern's character is folded once here, so consumes() only has to fold the
        // character from the text.
        n->ch = prog_.flags.ignoreCase ? canonical(c) : c;
        return n;
    }

    NodePtr classNode(CharClass cls)
    {
        NodePtr n = node(Node::Kind::Class);
        // The index stays valid because classes are only appended. Copies of a repeated class
        // share one entry.
        n->index = int(prog_.classes.size());
        prog_.classes.push_back(std::move(cls));
        return n;
    }

    // Called with at least one character left, and not on "|" or ")", which end the loop in
    // alternative(). Sets assertion for atoms that term() must not let a quantifier follow.
    NodePtr atom(bool &assertion)
    {
        const char16_t c = peek();
        switch (c) {
        case u'^': ++pos_; assertion = true; return node(Node::Kind::Bol);
        case u'$': ++pos_; assertion = true; return node(Node::Kind::Eol);
        case u'.': ++pos_; return node(Node::Kind::Any);
        case u'*': case u'+': case u'?':
            // Reached when a quantifier has nothing to repeat: at the start, after "(" or "|", or
            // behind another complete quantifier as in "a**".
            fail(err::RegexQuantifier);
        case u'{': {
            int a = 0, b = 0;
            const qsizetype save = pos_;
            // A well-formed {2} here has nothing to repeat and is an error, while the brace in
            // "{x" is taken as a plain character.
            if (braces(a, b))
                fail(err::RegexQuantifier);
            pos_ = save + 1;
            return charNode(c);
        }
        case u'(':
            return group();
        case u'[':
            return characterClass();
        case u'\\':
            return escape(assertion);
        default:
            ++pos_;
            return charNode(c);
        }
    }

    NodePtr group()
    {
        ++pos_;
        NodePtr g;
        if (peek() == u'?') {
            const char16_t k = peek(1);
            if (k == u':') {
                g = node(Node::Kind::Group);
            } else if (k == u'=' || k == u'!') {
                g = node(Node::Kind::Look);
                g->negative = k == u'!';
                // PikeVm has no handling for Op::Look, so a look-ahead forces the backtracking
                // matcher.
                prog_.backtrack = true;
            } else {
                fail(err::RegexSyntax);
            }
            pos_ += 2;
        } else {
            g = node(Node::Kind::Group);
            // Numbered before its contents are parsed, so groups count by their opening
            // parenthesis: in ((a)b) the outer one is 1 and the inner one 2.
            g->index = nextGroup_++;
        }
        g->kids.push_back(disjunction());
        if (!more() || peek() != u')')
            fail(err::RegexExpectedParen);
        ++pos_;
        return g;
    }

    // escape() hands these sets to classNode() without going through merge(), so the lists here
    // must be written in character order and without overlaps.
    static CharClass digits() { return CharClass{{{u'0', u'9'}}, false}; }
    static CharClass words() { return CharClass{{{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}}, false}; }
    static CharClass spaces()
    {
        return CharClass{{{u'\t', u'\r'}, {u' ', u' '}, {0xA0, 0xA0}, {0x1680, 0x1680}, {0x2000, 0x200A},
                          {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}},
                         false};
    }

    // \d \D \w \W \s \S as a class, or nothing.
    static bool classEscape(char16_t k, CharClass &out)
    {
        switch (k) {
        case u'd': out = digits(); return true;
        case u'D': out = digits(); out.negated = true; return true;
        case u'w': out = words(); return true;
        case u'W': out = words(); out.negated = true; return true;
        case u's': out = spaces(); return true;
        case u'S': out = spaces(); out.negated = true; return true;
        default: return false;
        }
    }

    static int hexValue(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        // Also the answer for the 0 that peek() gives at the end of the pattern, so a cut-off \x4
        // is not read as an escape.
        return -1;
    }

    // After the backslash: a character escape (\n, \x41, \u4E2D, \cJ, \0,
    // an octal number, any other character standing for itself). pos_ is
    // on the character after "\".
    char16_t characterEscape()
    {
        const char16_t k = peek();
        ++pos_;
        switch (k) {
        case u'f': return u'\f';
        case u'n': return u'\n';
        case u'r': return u'\r';
        case u't': return u'\t';
        case u'v': return u'\v';
        case u'c':
            if (more() && ((peek() >= u'a' && peek() <= u'z') || (peek() >= u'A' && peek() <= u'Z'))) {
                const char16_t l = peek();
                ++pos_;
                // Keeps the low five bits, so upper and lower case agree: "J" is 74 and "j" is
                // 106, and both give 10, the line feed.
                return char16_t(l % 32);
            }
            return u'c';
        case u'x': case u'u': {
            const int len = k == u'x' ? 2 : 4;
            int v = 0;
            for (int i = 0; i < len; ++i) {
                const int h = hexValue(peek(i));
                // pos_ is still just after the letter, so for \x4G the result is "x", and "4" and
                // "G" are then read as ordinary characters.
                if (h < 0)
                    return k; // not an escape after all: the letter itself
                v = v * 16 + h;
            }
            pos_ += len;
            return char16_t(v);
        }
        default:
            if (k >= u'0' && k <= u'7') {
                // an octal number of up to three digits, at most 0377
                int v = k - u'0';
                // \101 runs 1, 8, 65 and gives "A". For \400 the third digit would make 256, more
                // than 0377 (255), so the escape ends at 32 and the last "0" is a character of its
                // own.
                for (int i = 0; i < 2 && more() && peek() >= u'0' && peek() <= u'7' && v * 8 + (peek() - u'0') <= 0377; ++i) {
                    v = v * 8 + (peek() - u'0');
                    ++pos_;
                }
                return char16_t(v);
            }
            return k;
        }
    }

    // The order of the tests matters: assertions and class letters come first, then back
    // references, and what is left goes to characterEscape(), which would take \b or \d as the
    // bare letter.
    NodePtr escape(bool &assertion)
    {
        ++pos_;
        if (!more())
            fail(err::RegexSyntax);
        const char16_t k = peek();
        if (k == u'b' || k == u'B') {
            ++pos_;
            assertion = true;
            return node(k == u'b' ? Node::Kind::WordB : Node::Kind::NotWordB);
        }
        CharClass cls;
        if (classEscape(k, cls)) {
            ++pos_;
            return classNode(std::move(cls));
        }
        // \0 is left out and goes on to the octal reading, as does \1 in a pattern without groups.
        if (k >= u'1' && k <= u'9') {
            // a back reference when there are that many groups
            qsizetype p = pos_;
            int v = 0;
            while (p < n_ && s_[p].unicode() >= '0' && s_[p].unicode() <= '9' && v <= totalGroups_) {
                v = v * 10 + (s_[p].unicode() - '0');
                ++p;
            }
            // the longest prefix that names a group
            int n = 0;
            qsizetype used = pos_;
            // With 3 groups, \12 takes 1, finds 12 too large and stops: a reference to group 1
            // followed by the character "2". With 12 groups it refers to group 12.
            for (qsizetype q = pos_; q < p; ++q) {
                const int w = n * 10 + (s_[q].unicode() - '0');
                if (w > totalGroups_)
                    break;
                n = w;
                used = q + 1;
            }
            if (n >= 1) {
                pos_ = used;
                NodePtr b = node(Node::Kind::Backref);
                b->index = n;
                // PikeVm cannot compare with earlier text, so a back reference forces the
                // backtracking matcher.
                prog_.backtrack = true;
                return b;
            }
        }
        return charNode(characterEscape());
    }

    NodePtr characterClass()
    {
        ++pos_;
        CharClass cls;
        // Only a "^" right after the bracket negates; further on it is an ordinary member.
        if (peek() == u'^' && more()) {
            cls.negated = true;
            ++pos_;
        }
        std::vector<std::pair<char16_t, char16_t>> ranges;
        for (;;) {
            if (!more())
                fail(err::RegexExpectedBracket);
            // A bracket closed at once is allowed: [] has no ranges and matches no character,
            // while [^] matches any character, line terminators included.
            if (peek() == u']') {
                ++pos_;
                break;
            }
            CharClass set;
            char16_t lo = 0;
            const bool loIsSet = classAtom(lo, set);
            // A "-" makes a range only between two single characters. In [a-] and [\d-x] it is
            // left for the next round, which adds it as a member.
            if (!loIsSet && peek() == u'-' && peek(1) != u']' && pos_ + 1 < n_) {
                const qsizetype save = pos_;
                ++pos_;
                CharClass set2;
                char16_t hi = 0;
                if (!classAtom(hi, set2)) {
                    // [z-a] is an error; [a-a] is a range of one character.
                    if (hi < lo)
                        fail(err::RegexRange);
                    ranges.emplace_back(lo, hi);
                    continue;
                }
                // [a-\d]: the "-" is itself
                pos_ = save;
            }
            if (loIsSet)
                addSet(ranges, set);
            else
                ranges.emplace_back(lo, lo);
        }
        // Members come in the order written and may overlap, so they must pass merge() before
        // inRanges() can search them.
        cls.ranges = merge(std::move(ranges));
        return classNode(std::move(cls));
    }

    // One member of a class: a character (false) or a set such as \d (true).
    bool classAtom(char16_t &c, CharClass &set)
    {
        if (!more())
            fail(err::RegexExpectedBracket);
        c = peek();
        if (c != u'\\') {
            ++pos_;
            return false;
        }
        ++pos_;
        if (!more())
            fail(err::RegexExpectedBracket);
        const char16_t k = peek();
        if (classEscape(k, set)) {
            ++pos_;
            return true;
        }
        // Inside a class \b is the backspace character; outside, escape() has made it a word
        // boundary.
        if (k == u'b') {
            ++pos_;
            c = u'\b';
            return false;
        }
        c = characterEscape();
        return false;
    }

    // Negation applies to a whole CharClass, so a negated set inside brackets is added as the gaps
    // between its ranges. \D becomes 0 to "/" and ":" to 0xFFFF, which can then stand beside other
    // members, as in [\D5]. The set's ranges must be sorted.
    static void addSet(std::vector<std::pair<char16_t, char16_t>> &ranges, const CharClass &set)
    {
        if (!set.negated) {
            ranges.insert(ranges.end(), set.ranges.begin(), set.ranges.end());
            return;
        }
        char16_t next = 0;
        bool done = false;
        for (const auto &[lo, hi] : set.ranges) {
            if (lo > next)
                ranges.emplace_back(next, char16_t(lo - 1));
            // Stepping past 0xFFFF would wrap next round to 0 and add a range over everything.
            if (hi == 0xFFFF) {
                done = true;
                break;
            }
            next = char16_t(hi + 1);
        }
        if (!done)
            ranges.emplace_back(next, char16_t(0xFFFF));
    }

    static std::vector<std::pair<char16_t, char16_t>> merge(std::vector<std::pair<char16_t, char16_t>> r)
    {
        std::sort(r.begin(), r.end());
        std::vector<std::pair<char16_t, char16_t>> out;
        for (const auto &range : r) {
            // The + 1 also joins neighbours: a-c, b-b and d-f become a-f. Taking the larger end
            // keeps a range inside another, such as b-c in a-z, from cutting it short.
            if (!out.empty() && int(range.first) <= int(out.back().second) + 1)
                out.back().second = std::max(out.back().second, range.second);
            else
                out.push_back(range);
        }
        return out;
    }

    const QString &s_;
    const qsizetype n_;
    qsizetype pos_ = 0;
    Program &prog_;
    int totalGroups_ = 0;
    // Numbers start at 1 because 0 stands for the whole match.
    int nextGroup_ = 1;
    int depth_ = 0;
};

// ---------------------------------------------------------------- compiling

bool nullable(const Node &n)
{
    // Whether the node may succeed without taking a character. The default answers true for
    // assertions, look-aheads and back references; a true too many costs only a register, but a
    // wrong false would let Backtracker circle in a loop without advancing.
    switch (n.kind) {
    case Node::Kind::Char: case Node::Kind::Any: case Node::Kind::Class:
        return false;
    case Node::Kind::Seq:
        return std::all_of(n.kids.begin(), n.kids.end(), [](const NodePtr &k) { return nullable(*k); });
    case Node::Kind::Alt:
        return std::any_of(n.kids.begin(), n.kids.end(), [](const NodePtr &k) { return nullable(*k); });
    case Node::Kind::Group:
        return nullable(*n.kids[0]);
    case Node::Kind::Repeat:
        return n.min == 0 || nullable(*n.kids[0]);
    default:
        return true;
    }
}

class Compiler {
public:
    explicit Compiler(Program &p) : p_(p) {}

    // Call once on a fresh Program, since matching starts at instruction 0. The two Saves around
    // the pattern record the whole match as group 0.
    void program(const Node &root)
    {
        put(Op::Save, 0);
        compile(root);
        put(Op::Save, 1);
        put(Op::Match);
    }

private:
    int put(Op op, int x = 0, int y = 0)
    {
        // Checked on each instruction, so nested counts stop while being expanded and not after
        // the memory is used.
        if (p_.code.size() >= kMaxProgram)
            raise(err::OutOfMemory);
        Inst i;
        i.op = op;
        i.x = x;
        i.y = y;
        p_.code.push_back(i);
        return int(p_.code.size()) - 1;
    }
    // The index the next instruction will get, used as a jump target.
    int here() const { return int(p_.code.size()); }

    void compile(const Node &n)
    {
        switch (n.kind) {
        case Node::Kind::Empty: break;
        case Node::Kind::Char: p_.code[size_t(put(Op::Char))].ch = n.ch; break;
        case Node::Kind::Any: put(Op::Any); break;
        case Node::Kind::Class: put(Op::Class, n.index); break;
        case Node::Kind::Bol: put(Op::Bol); break;
        case Node::Kind::Eol: put(Op::Eol); break;
        case Node::Kind::WordB: put(Op::WordB); break;
        case Node::Kind::NotWordB: put(Op::NotWordB); break;
        case Node::Kind::Backref: put(Op::Backref, n.index); break;
        case Node::Kind::Seq:
            for (const NodePtr &k : n.kids)
                compile(*k);
            break;
        case Node::Kind::Alt: {
            std::vector<int> jumps;
            for (size_t i = 0; i < n.kids.size(); ++i) {
                if (i + 1 < n.kids.size()) {
                    // Alone in a pattern, a|b becomes 1 Split(2, 4), 2 Char a, 3 Jmp 5, 4 Char b,
                    // with Save 1 at 5. The last alternative needs neither Split nor Jmp.
                    const int split = put(Op::Split);
                    p_.code[size_t(split)].x = here();
                    compile(*n.kids[i]);
                    jumps.push_back(put(Op::Jmp));
                    p_.code[size_t(split)].y = here();
                } else {
                    compile(*n.kids[i]);
                }
            }
            // The common end is known only after the last alternative, so the jumps are filled in
            // afterwards.
            for (int j : jumps)
                p_.code[size_t(j)].x = here();
            break;
        }
        case Node::Kind::Group:
            if (n.index >= 0)
                put(Op::Save, 2 * n.index);
            compile(*n.kids[0]);
            if (n.index >= 0)
                put(Op::Save, 2 * n.index + 1);
            break;
        case Node::Kind::Look: {
            // The body gets a Match of its own, which ends only the nested run that Backtracker
            // starts for it. x then points past that Match, where the outer path goes on.
            const int look = put(Op::Look);
            p_.code[size_t(look)].flag = n.negative;
            compile(*n.kids[0]);
            put(Op::Match);
            p_.code[size_t(look)].x = here();
            break;
        }
        case Node::Kind::Repeat:
            repeat(n);
            break;
        }
    }

    void iteration(const Node &n)
    {
        // A round starts with the groups inside it unset. After (?:(a)|b)* matches "ab", group 1
        // is unset, because the second round took "b".
        if (n.endGroup > n.firstGroup)
            put(Op::Reset, 2 * n.firstGroup, 2 * n.endGroup);
        compile(*n.kids[0]);
    }

    // x{min,max}: min copies, then either a loop or (max - min) optional
    // copies, each inside the one before.
    void repeat(const Node &n)
    {
        // Each required round is a separate copy of the code: a{2,4} becomes a, a, Split, a,
        // Split, a. With {0} no code is made, yet the groups inside keep their numbers and stay
        // unset.
        for (int i = 0; i < n.min; ++i)
            iteration(n);
        if (n.max < 0) {
            // In (a*)* the inner part can succeed without advancing, and the backtracker would
            // repeat it without end. Mark notes where the round began and Check ends the path if
            // the position is unchanged.
            const bool empty = nullable(*n.kids[0]);
            const int loop = put(Op::Split);
            const int body = here();
            int reg = 0;
            if (empty) {
                reg = p_.registers++;
                put(Op::Mark, reg);
            }
            iteration(n);
            if (empty)
                put(Op::Check, reg);
            put(Op::Jmp, loop);
            setSplit(loop, body, here(), n.greedy);
            return;
        }
        std::vector<int> splits;
        // No Mark or Check is needed here, since the number of copies is finite.
        for (int i = n.min; i < n.max; ++i) {
            splits.push_back(put(Op::Split));
            p_.code[size_t(splits.back())].x = here();
            iteration(n);
        }
        // All these Splits leave to the same end, because skipping one copy skips those inside it.
        // Until that end is known, x holds the address of the copy, and it is read here before
        // setSplit() overwrites it.
        for (int s : splits)
            setSplit(s, p_.code[size_t(s)].x, here(), n.greedy);
    }

    // Since x is tried first, a greedy repeat puts the body there and a lazy one puts the way out
    // there.
    void setSplit(int at, int take, int skip, bool greedy)
    {
        p_.code[size_t(at)].x = greedy ? take : skip;
        p_.code[size_t(at)].y = greedy ? skip : take;
    }

    Program &p_;
};

// ---------------------------------------------------------------- matching

struct Text {
    // Only points at the caller's characters, which must stay alive during the search. n bounds
    // the text, not a terminating NUL.
    const char16_t *s;
    qsizetype n;
    bool multiline;

    // The position is tested before the character is read, which keeps s[pos - 1] here and s[pos]
    // in eol() inside the text. In multiline mode the place between \r and \n is both a line start
    // and a line end.
    bool bol(qsizetype pos) const { return pos == 0 || (multiline && isLineTerminator(s[pos - 1])); }
    bool eol(qsizetype pos) const { return pos == n || (multiline && isLineTerminator(s[pos])); }
    bool wordBoundary(qsizetype pos) const
    {
        const bool before = pos > 0 && isWordChar(s[pos - 1]);
        const bool after = pos < n && isWordChar(s[pos]);
        // The outside of the text counts as no word character, so "a" has a boundary at 0 and at
        // 1, and an empty text has none.
        return before != after;
    }
};

// Room for a matcher's working memory, within the engine's budget.
void ensureRoom(qint64 bytes)
{
    // With a budget in force that decides; without one, a single request above 1 GiB (1 << 30
    // bytes) is refused.
    if (MemoryBudget *b = MemoryBudget::current())
        b->ensure(bytes);
    else if (bytes > (qint64(1) << 30))
        raise(err::OutOfMemory);
}

bool consumes(const Program &p, const Inst &in, const Text &t, qsizetype pos)
{
    // Nothing can be taken at the end of the text, so the callers may pass pos equal to n.
    if (pos >= t.n)
        return false;
    const char16_t c = t.s[pos];
    switch (in.op) {
    case Op::Char: return (p.flags.ignoreCase ? canonical(c) : c) == in.ch;
    case Op::Any: return !isLineTerminator(c);
    case Op::Class: return classMatches(p.classes[size_t(in.x)], c, p.flags.ignoreCase);
    default: return false;
    }
}

bool assertionHolds(const Inst &in, const Text &t, qsizetype pos)
{
    switch (in.op) {
    case Op::Bol: return t.bol(pos);
    case Op::Eol: return t.eol(pos);
    case Op::WordB: return t.wordBoundary(pos);
    case Op::NotWordB: return !t.wordBoundary(pos);
    default: return true;
    }
}

// Backtracking over every kind of pattern, with the clock looked at.
class Backtracker {
public:
    // Captures are written straight into the caller's vector, which must already have 2 * (groups
    // + 1) slots.
    Backtracker(const Program &p, const Text &t, std::vector<qsizetype> &caps)
        : p_(p), t_(t), caps_(caps), regs_(size_t(p.registers), -1)
    {
    }

    bool matchAt(qsizetype start)
    {
        // The registers are not reset, since a Check is reached only after the Mark of the same
        // round has set its register.
        std::fill(caps_.begin(), caps_.end(), -1);
        stack_.clear();
        return run(0, start);
    }

private:
    // pc >= 0: a choice point; kUndoCapture / kUndoRegister: restore slot.
    static constexpr int kUndoCapture = -1;
    static constexpr int kUndoRegister = -2;
    // Choice points and undo records share one stack. Unwinding to an older choice point passes
    // the undo records pushed since then, which puts captures and registers back as they were when
    // the choice was made. In an undo record, pos holds the old value.
    struct Entry {
        int pc;
        int slot;
        qsizetype pos;
    };

    void push(int pc, int slot, qsizetype pos)
    {
        // Grows by hand, 256 entries and then doubling, so that ensureRoom() is asked before the
        // memory is taken.
        if (stack_.size() == stack_.capacity()) {
            const size_t grown = std::max<size_t>(256, stack_.capacity() * 2);
            ensureRoom(qint64(grown) * qint64(sizeof(Entry)));
            stack_.reserve(grown);
        }
        stack_.push_back({pc, slot, pos});
    }

    void tick()
    {
        if (++steps_ % kStepsPerCheck == 0)
            checkClock();
    }

    bool run(int startPc, qsizetype startPos)
    {
        // Look-aheads call run() again on the same stack, and base keeps that inner run from using
        // up the outer path's entries. A failed run ends at base with its changes undone; a
        // successful one leaves its entries above base.
        const size_t base = stack_.size();
        push(startPc, 0, startPos);
        while (stack_.size() > base) {
            const Entry e = stack_.back();
            stack_.pop_back();
            if (e.pc == kUndoCapture) {
                caps_[size_t(e.slot)] = e.pos;
                continue;
            }
            if (e.pc == kUndoRegister) {
                regs_[size_t(e.slot)] = e.pos;
                continue;
            }
            if (thread(e.pc, e.pos))
                return true;
        }
        return false;
    }

    // Runs one path until it fails (false) or matches (true).
    bool thread(int pc, qsizetype pos)
    {
        for (;;) {
            tick();
            const Inst &in = p_.code[size_t(pc)];
            switch (in.op) {
            case Op::Char: case Op::Any: case Op::Class:
                if (!consumes(p_, in, t_, pos))
                    return false;
                ++pc;
                ++pos;
                break;
            case Op::Split:
                // The second choice waits on the stack with the current position, and is taken
                // only if the path through x fails.
                push(in.y, 0, pos);
                pc = in.x;
                break;
            case Op::Jmp:
                pc = in.x;
                break;
            case Op::Save:
                push(kUndoCapture, in.x, caps_[size_t(in.x)]);
                caps_[size_t(in.x)] = pos;
                ++pc;
                break;
            case Op::Reset:
                for (int slot = in.x; slot < in.y; ++slot) {
                    // A slot already unset needs no undo record, which keeps the stack small in
                    // long loops.
                    if (caps_[size_t(slot)] < 0)
                        continue;
                    push(kUndoCapture, slot, caps_[size_t(slot)]);
                    caps_[size_t(slot)] = -1;
                }
                ++pc;
                break;
            case Op::Mark:
                push(kUndoRegister, in.x, regs_[size_t(in.x)]);
                regs_[size_t(in.x)] = pos;
                ++pc;
                break;
            case Op::Check:
                // The round took no text. The path fails, and unwinding goes back to a choice that
                // leaves the loop.
                if (regs_[size_t(in.x)] == pos)
                    return false;
                ++pc;
                break;
            case Op::Bol: case Op::Eol: case Op::WordB: case Op::NotWordB:
                if (!assertionHolds(in, t_, pos))
                    return false;
                ++pc;
                break;
            case Op::Backref: {
                const qsizetype s = caps_[size_t(2 * in.x)], e = caps_[size_t(2 * in.x + 1)];
                // A group that is unset, or still open as in (a\1), has no end yet, and the
                // reference then matches the empty string.
                if (s >= 0 && e >= s) {
                    const qsizetype len = e - s;
                    if (pos + len > t_.n)
                        return false;
                    for (qsizetype i = 0; i < len; ++i) {
                        char16_t a = t_.s[s + i], b = t_.s[pos + i];
                        if (p_.flags.ignoreCase) {
                            a = canonical(a);
                            b = canonical(b);
                        }
                        if (a != b)
                            return false;
                        // The comparison is one instruction however long the group is, so it ticks
                        // every 1024 characters to keep the clock running.
                        if ((i & 1023) == 1023)
                            tick();
                    }
                    pos += len;
                }
                ++pc;
                break;
            }
            case Op::Look: {
                // runs to its own Match without backtracking into it later;
                // the groups it set stay, undone when this path fails
                const std::vector<qsizetype> before = caps_;
                const size_t mark = stack_.size();
                const bool matched = run(pc + 1, pos);
                // Drops the inner choice points, so the look-ahead is not tried another way later.
                // Its undo records go too, which is why the captures are compared with the copy
                // below.
                stack_.resize(mark);
                // Fails for a positive look-ahead that did not match and for a negative one that
                // did. In the second case the inner captures are still set and have to be put back
                // by hand.
                if (matched == in.flag) {
                    caps_ = before;
                    return false;
                }
                if (matched) {
                    for (size_t slot = 0; slot < caps_.size(); ++slot)
                        if (caps_[slot] != before[slot])
                            push(kUndoCapture, int(slot), before[slot]);
                }
                // pos is unchanged, so a look-ahead takes no text.
                pc = in.x;
                break;
            }
            case Op::Match:
                return true;
            }
        }
    }

    const Program &p_;
    const Text &t_;
    std::vector<qsizetype> &caps_;
    std::vector<qsizetype> regs_;
    std::vector<Entry> stack_;
    unsigned steps_ = 0;
};

// All paths at once, one step per character: the work is bounded by the
// text's length times the program's, whatever the pattern.
class PikeVm {
public:
    // The memory is asked for before the lists are filled. On a 64-bit build a pattern with one
    // group has 4 slots, so 3 * (4 * 8 + 32) = 192 bytes are reckoned for each instruction.
    PikeVm(const Program &p, const Text &t) : p_(p), t_(t), ncaps_(size_t(2 * (p.groups + 1)))
    {
        // two lists of at most one thread per instruction, and the closure's stack
        ensureRoom(qint64(p.code.size()) * qint64(3 * (ncaps_ * sizeof(qsizetype) + 32)));
        for (List *l : {&a_, &b_})
            l->mark.assign(p.code.size(), 0);
    }

    bool search(qsizetype from, std::vector<qsizetype> &caps)
    {
        List *cur = &a_, *next = &b_;
        clear(*cur);
        bool matched = false;
        for (qsizetype pos = from;; ++pos) {
            // Until something matches, a new path starts at each position. It is added behind the
            // paths already running, so an earlier start wins over a later one.
            if (!matched) {
                std::vector<qsizetype> start(ncaps_, -1);
                add(*cur, 0, pos, std::move(start));
            }
            if (cur->threads.empty()) {
                if (matched || pos >= t_.n)
                    break;
                // The failed attempt marked the instructions it visited. Without a new generation,
                // add() would stop at instruction 0 at the next position.
                clear(*cur);
                continue; // no path yet: try from the next position
            }
            clear(*next);
            for (Thread &th : cur->threads) {
                tick();
                const Inst &in = p_.code[size_t(th.pc)];
                // Paths behind this one have lower priority and are dropped; those ahead are
                // already in next and may still replace the result. For a* on "aa" the recorded
                // end goes from 0 to 1 to 2.
                if (in.op == Op::Match) {
                    matched = true;
                    caps = std::move(th.caps);
                    break; // the threads after it come second
                }
                if (consumes(p_, in, t_, pos))
                    add(*next, th.pc + 1, pos + 1, std::move(th.caps));
            }
            std::swap(cur, next);
            // Tested after the threads have run, so position n gets its round too and a match
            // ending there is found.
            if (pos >= t_.n)
                break;
        }
        return matched;
    }

private:
    // Paths run side by side, so each thread carries its own captures and needs no undo records.
    struct Thread {
        int pc;
        std::vector<qsizetype> caps;
    };
    // An instruction counts as visited when its mark equals generation, so raising generation
    // clears the list without touching the marks. This holds a list to one thread per instruction.
    struct List {
        std::vector<unsigned> mark;
        unsigned generation = 1;
        std::vector<Thread> threads;
    };

    static void clear(List &l)
    {
        l.threads.clear();
        // When the counter wraps to 0, marks from long ago could look current, so they are wiped
        // once and counting starts at 1 again.
        if (++l.generation == 0) {
            std::fill(l.mark.begin(), l.mark.end(), 0);
            l.generation = 1;
        }
    }

    void tick()
    {
        if (++steps_ % kStepsPerCheck == 0)
            checkClock();
    }

    // Follows the instructions that take no character, in priority order,
    // and adds the threads that wait for one.
    void add(List &l, int pc0, qsizetype pos, std::vector<qsizetype> caps0)
    {
        work_.clear();
        work_.push_back({pc0, std::move(caps0)});
        while (!work_.empty()) {
            Thread th = std::move(work_.back());
            work_.pop_back();
            int pc = th.pc;
            for (;;) {
                tick();
                // The first path to arrive has the higher priority, so later ones end here. This
                // also stops loops that take no character.
                if (l.mark[size_t(pc)] == l.generation)
                    break;
                l.mark[size_t(pc)] = l.generation;
                const Inst &in = p_.code[size_t(pc)];
                bool alive = true;
                switch (in.op) {
                case Op::Jmp:
                    pc = in.x;
                    continue;
                case Op::Split:
                    // y gets a copy of the captures as they are now. The stack is last in, first
                    // out, so everything reachable through x is listed before y is looked at,
                    // which gives the priority order search() relies on.
                    work_.push_back({in.y, th.caps});
                    pc = in.x;
                    continue;
                case Op::Save:
                    th.caps[size_t(in.x)] = pos;
                    ++pc;
                    continue;
                case Op::Reset:
                    std::fill(th.caps.begin() + in.x, th.caps.begin() + in.y, -1);
                    ++pc;
                    continue;
                // Nothing to do here, since the visited marks already end a round that comes back
                // to the same instruction.
                case Op::Mark: case Op::Check:
                    ++pc;
                    continue;
                case Op::Bol: case Op::Eol: case Op::WordB: case Op::NotWordB:
                    if (assertionHolds(in, t_, pos)) {
                        ++pc;
                        continue;
                    }
                    alive = false;
                    break;
                default: // waits for a character, or matches
                    l.threads.push_back({pc, std::move(th.caps)});
                    alive = false;
                    break;
                }
                if (!alive)
                    break;
            }
        }
    }

    const Program &p_;
    const Text &t_;
    const size_t ncaps_;
    List a_, b_;
    // A member and not a local, so its storage is reused from one add() to the next.
    std::vector<Thread> work_;
    unsigned steps_ = 0;
};

} // namespace

std::shared_ptr<const Program> compile(const QString &pattern, Flags flags, bool backtrack)
{
    auto p = std::make_shared<Program>();
    // Must be set before parsing, because the parser folds characters according to ignoreCase.
    p->flags = flags;
    NodePtr root = Parser(pattern, *p).parse();
    Compiler(*p).program(*root);
    // The caller can ask for backtracking but cannot turn it off for a pattern that needs it.
    p->backtrack = p->backtrack || backtrack;
    return p;
}

int groupCount(const Program &program) { return program.groups; }
bool backtracks(const Program &program) { return program.backtrack; }

void setStepLimit(quint64 steps)
{
    t_stepLimit = steps;
}

// Looks for the first match starting at from or later. from is an offset into the whole text, so ^
// and \b still see the characters before it. The captures are offsets into the whole text too, and
// are all -1 when the result is false.
bool search(const Program &program, QStringView text, qsizetype from, std::vector<qsizetype> &captures)
{
    t_steps = 0;
    const Text t{text.utf16(), text.size(), program.flags.multiline};
    captures.assign(size_t(2 * (program.groups + 1)), -1);
    // from may equal the length, since an empty match or $ can succeed there.
    if (from < 0 || from > t.n)
        return false;
    if (!program.backtrack) {
        PikeVm vm(program, t);
        return vm.search(from, captures);
    }
    // One matcher serves all the starts, so its stack keeps the room it has grown to.
    Backtracker bt(program, t, captures);
    for (qsizetype start = from; start <= t.n; ++start) {
        if (bt.matchAt(start))
            return true;
        // Looks at the clock by start position as well, because starts that fail at once add few
        // steps. Under a step limit each of these calls also counts as 4096 steps.
        if ((start & 255) == 255)
            checkClock();
    }
    std::fill(captures.begin(), captures.end(), -1);
    return false;
}

} // namespace tw::script::regex
