// libFuzzer entry point of the script engine. Each input is a script text
// (UTF-8): it is added to a fresh engine with short limits, evaluated as one
// expression, its procedure Main run, and run once more through Execute
// inside a method of a class (where names are found at run time). Then its
// first line is taken as a regular expression and its second as a text:
// the matcher with bounded work and the backtracking one must find the
// same match and groups. A crash, a sanitizer report, a disagreement, a run
// far past the time limit or memory far past the budget is a fault. See
// bench/README.md.
#include "platform/messages.h"
#include "platform/script/engine.h"
#include "platform/script/errors.h"
#include "platform/script/regex.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Message and input boxes of the scripts answer at once.
class QuietResponder : public tw::ui::Responder {
public:
    tw::ui::Answer message(const tw::ui::Call &, QWidget *) override { return tw::ui::Answer::OK; }
    std::optional<QString> input(const tw::ui::Call &, QWidget *) override { return QStringLiteral("1"); }
    std::optional<QString> file(const tw::ui::Call &, QWidget *) override { return std::nullopt; }
};

const QString kScope = QStringLiteral(
    "Class FuzzScope\n"
    "  Private a, b\n"
    "  Public Sub Go(t)\n"
    "    Dim c\n"
    "    Execute t\n"
    "  End Sub\n"
    "End Class\n"
    "Sub FuzzRun(t)\n"
    "  Dim s : Set s = New FuzzScope\n"
    "  s.Go t\n"
    "End Sub\n");

void compareMatchers(const QString &input)
{
    namespace rx = tw::script::regex;
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    if (nl < 0 || nl > 64)
        return;
    const QString pattern = input.left(nl);
    const QString text = input.mid(nl + 1, 64);
    const rx::Flags flags{pattern.size() % 2 == 1, text.size() % 3 == 1};
    std::shared_ptr<const rx::Program> bounded, backtracking;
    try {
        bounded = rx::compile(pattern, flags);
        backtracking = rx::compile(pattern, flags, true);
    } catch (const tw::script::ScriptException &) {
        return;
    }
    if (rx::backtracks(*bounded))
        return;
    std::vector<qsizetype> a, b;
    bool foundA = false, foundB = false;
    rx::setStepLimit(quint64(1) << 20);
    try {
        foundA = rx::search(*bounded, text, 0, a);
        foundB = rx::search(*backtracking, text, 0, b);
    } catch (const tw::script::ScriptException &) {
        rx::setStepLimit(0);
        return;
    }
    rx::setStepLimit(0);
    if (foundA != foundB || (foundA && a != b)) {
        std::fprintf(stderr, "matchers disagree on /%s/ (ignore case %d, multiline %d) in \"%s\"\n",
                     pattern.toUtf8().constData(), flags.ignoreCase, flags.multiline, text.toUtf8().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QuietResponder responder;
    tw::ui::setResponder(&responder);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        tw::script::Engine engine;
        engine.setTimeout(100);
        engine.setMemoryLimit(qint64(64) << 20);
        engine.addCode(text);
        engine.evaluate(text);
        engine.run(QStringLiteral("Main"));
    }
    {
        tw::script::Engine engine;
        engine.setTimeout(100);
        engine.setMemoryLimit(qint64(64) << 20);
        engine.addCode(kScope);
        engine.run(QStringLiteral("FuzzRun"), {tw::script::Value::string(text)});
    }
    compareMatchers(text);
    return 0;
}
