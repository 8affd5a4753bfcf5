// libFuzzer entry point of the script engine. Each input is a script text
// (UTF-8): it is added to a fresh engine with short limits, then evaluated
// as one expression. A crash, a sanitizer report, a run far past the time
// limit or memory far past the budget is a fault. See bench/README.md.
#include "platform/messages.h"
#include "platform/script/engine.h"

#include <cstddef>
#include <cstdint>

namespace {

// Message and input boxes of the scripts answer at once.
class QuietResponder : public tw::ui::Responder {
public:
    tw::ui::Answer message(const tw::ui::Call &, QWidget *) override { return tw::ui::Answer::OK; }
    std::optional<QString> input(const tw::ui::Call &, QWidget *) override { return QStringLiteral("1"); }
    std::optional<QString> file(const tw::ui::Call &, QWidget *) override { return std::nullopt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QuietResponder responder;
    tw::ui::setResponder(&responder);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    tw::script::Engine engine;
    engine.setTimeout(250);
    engine.setMemoryLimit(qint64(64) << 20);
    engine.addCode(text);
    engine.evaluate(text);
    engine.run(QStringLiteral("Main"));
    return 0;
}
