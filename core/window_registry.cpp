#include "core/window_registry.h"
#include "platform/messages.h"

namespace tw::app {

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(const QString &name, WindowOpener opener) { openers_[name] = std::move(opener); }
void WindowRegistry::remove(const QString &name) { openers_.erase(name); }
bool WindowRegistry::has(const QString &name) const { return openers_.count(name) > 0; }

QStringList WindowRegistry::names() const
{
    QStringList out;
    for (const auto &[name, opener] : openers_)
        out << name;
    return out;
}

OpenResult WindowRegistry::open(const OpenRequest &request) const
{
    auto it = openers_.find(request.name);
    if (it == openers_.end()) {
        ui::inform(QStringLiteral("该功能窗口尚未提供：") + request.name, request.owner);
        return {};
    }
    OpenResult r = it->second(request);
    r.available = true;
    return r;
}

} // namespace tw::app
