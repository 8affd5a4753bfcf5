#include "core/commands.h"
#include "platform/db.h"
#include "platform/messages.h"

namespace tw::core {

void Dispatcher::add(Command command)
{
    const QString caption = command.caption;
    commands_[caption] = std::move(command);
}

void Dispatcher::add(const std::vector<Command> &table)
{
    for (const Command &c : table)
        add(c);
}

void Dispatcher::add(const QString &caption, Handler handler)
{
    Command c;
    c.caption = caption;
    c.handler = std::move(handler);
    add(std::move(c));
}

void Dispatcher::remove(const QString &caption) { commands_.erase(caption); }
bool Dispatcher::has(const QString &caption) const { return commands_.count(caption) > 0; }

QStringList Dispatcher::captions() const
{
    QStringList out;
    for (const auto &[caption, command] : commands_)
        out << caption;
    return out;
}

const Command *Dispatcher::find(const QString &caption) const
{
    auto it = commands_.find(caption);
    return it == commands_.end() ? nullptr : &it->second;
}

bool Dispatcher::run(const QString &caption) const
{
    const Command *found = find(caption);
    if (!found || !found->handler)
        return false;
    // Copied: a command may change the dispatcher while it runs.
    const Command command = *found;
    try {
        if (!command.right.isEmpty() && rightsCheck_ && rightsCheck_(command.right))
            return true;
        if (command.precondition && !command.precondition())
            return true;
        command.handler();
    } catch (const db::DbError &e) {
        ui::error(e.message());
    } catch (const std::exception &e) {
        ui::error(QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace tw::core
