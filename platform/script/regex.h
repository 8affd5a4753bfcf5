#pragma once
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The regular expressions of the script's RegExp object: the pattern
// language of the script language (alternation, greedy and lazy
// quantifiers, {n,m}, groups (...) (?:...), look-ahead (?=...) (?!...),
// classes [...] with \d \w \s and their negations, ^ $ \b \B, back
// references \1, escapes \n \t \xhh \uhhhh \cX), over UTF-16 code units.
//
// Matching never runs away: a pattern without back references or
// look-ahead runs on a matcher whose work grows with the text times the
// pattern, whatever the pattern; the others backtrack, looking at the clock
// of the running engine call every few thousand steps, so that the engine's
// time limit stops them. Both keep their working memory within the engine's
// memory budget.
namespace tw::script::regex {

struct Flags {
    bool ignoreCase = false;
    bool multiline = false;
};

class Program;

// Compiles a pattern; a bad one throws the language's error (5017 syntax,
// 5018 quantifier, 5019 ']', 5020 ')', 5021 range). With backtrack set
// every pattern backtracks (tests compare the two matchers).
std::shared_ptr<const Program> compile(const QString &pattern, Flags flags, bool backtrack = false);

// The capturing groups of the pattern.
int groupCount(const Program &program);
// Whether the pattern needs the backtracking matcher.
bool backtracks(const Program &program);

// The leftmost match that starts at or after from. captures gets
// 2 * (groupCount + 1) offsets: start and end of the whole match, then of
// each group; -1 for a group that took no part.
bool search(const Program &program, QStringView text, qsizetype from, std::vector<qsizetype> &captures);

// Where no engine call runs there is no clock to look at: a search on this
// thread then stops with the time-out error after this many steps (0, the
// default: no limit). The fuzz harness uses it.
void setStepLimit(quint64 steps);

} // namespace tw::script::regex
