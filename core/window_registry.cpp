/*
 * Maps window names to three separate things: the declared members, the function that opens the
 * window, and a count of loaded instances. Opening goes through one path that fills in the
 * caption, checks the request's members, calls the opener and checks the members it returns. An
 * opener may be missing while the declaration exists, and the loaded counts change only through
 * the enter and leave calls, not by opening.
 */
#include "core/window_registry.h"
#include "core/windows.h"
#include "platform/messages.h"

namespace tw::core {

UnknownMember::UnknownMember(const QString &window, const QString &member)
    : std::logic_error((QStringLiteral("窗口\"") + window + QStringLiteral("\"没有成员\"") + member + QStringLiteral("\""))
                           .toStdString())
{
}

QString WorkMode::caption() const { return subject.isEmpty() ? mode : mode + QStringLiteral(" - ") + subject; }

WindowRegistry::WindowRegistry()
{
    // Makes members known before an opener is registered, so requests can be checked from the
    // start.
    for (const WindowSpec &spec : windows::declaredWindows())
        declare(spec);
}

void WindowRegistry::declare(const WindowSpec &spec) { declared_[spec.name] = spec.members; }

void WindowRegistry::add(const WindowSpec &spec, WindowOpener opener)
{
    declare(spec);
    add(spec.name, std::move(opener));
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

QStringList WindowRegistry::members(const QString &name) const
{
    auto it = declared_.find(name);
    return it == declared_.end() ? QStringList() : it->second;
}

void WindowRegistry::check(const QString &name, const std::map<QString, QString> &members) const
{
    // A window with no declaration passes as long as no members travel; with one, the known list
    // is empty and the check throws.
    if (members.empty())
        return;
    const QStringList known = this->members(name);
    for (const auto &[member, value] : members)
        if (!known.contains(member))
            throw UnknownMember(name, member);
}

OpenResult WindowRegistry::open(const OpenRequest &given) const
{
    OpenRequest request = given;
    if (request.caption.isEmpty())
        request.caption = request.work.caption();
    // Comes before the opener lookup, so a wrong member throws even for a window that has no
    // opener.
    check(request.name, request.members);
    auto it = openers_.find(request.name);
    if (it == openers_.end()) {
        ui::inform(QStringLiteral("该功能窗口尚未提供：") + request.name, request.owner);
        return {};
    }
    OpenResult r = it->second(request);
    // The window has already been shown by now; a throw here loses its result.
    check(request.name, r.members);
    // Set here whatever the opener returned, so openers need not fill it in.
    r.available = true;
    return r;
}

void WindowRegistry::enterLoaded(const QString &name) { ++loaded_[name]; }

void WindowRegistry::leaveLoaded(const QString &name)
{
    auto it = loaded_.find(name);
    // Two instances count 2, then 1, and the entry goes with the last one, which isLoaded relies
    // on. A leave without an enter finds no entry and does nothing.
    if (it != loaded_.end() && --it->second <= 0)
        loaded_.erase(it);
}

bool WindowRegistry::isLoaded(const QString &name) const { return loaded_.count(name) > 0; }

} // namespace tw::core
