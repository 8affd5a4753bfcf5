/*
 * Keeps a window's commands as rows in the order they were added, with a map from caption to row
 * index; both have to change together. run takes a command from its caption through the mode, the
 * right and the precondition to its handler, and turns exceptions into messages.
 */
#include "core/commands.h"
#include "platform/db.h"
#include "platform/messages.h"

namespace tw::core {

QString commandRight(const Command &command, const QString &modeName)
{
    // Tested first, so that a ModeSuffix command without a right does not ask for the bare mode
    // name.
    if (command.right.isEmpty())
        return {};
    return command.rightKind == RightKind::ModeSuffix ? modeName + command.right : command.right;
}

void Dispatcher::add(Command command)
{
    const auto it = byCaption_.find(command.caption);
    if (it != byCaption_.end()) {
        // A known caption is replaced in place: the row keeps its index, and the map stays valid.
        rows_[it->second] = std::move(command);
        return;
    }
    byCaption_[command.caption] = rows_.size();
    rows_.push_back(std::move(command));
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

void Dispatcher::remove(const QString &caption)
{
    const auto it = byCaption_.find(caption);
    if (it == byCaption_.end())
        return;
    // Rows behind the erased one move down, so the map is rebuilt: without B, the rows A 0, B 1, C
    // 2 become A 0, C 1.
    rows_.erase(rows_.begin() + std::ptrdiff_t(it->second));
    byCaption_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        byCaption_[rows_[i].caption] = i;
}

bool Dispatcher::has(const QString &caption) const { return byCaption_.count(caption) > 0; }

QStringList Dispatcher::captions() const
{
    QStringList out;
    // The captions come in the map's sorted order, not in row order.
    for (const auto &[caption, index] : byCaption_)
        out << caption;
    return out;
}

const Command *Dispatcher::find(const QString &caption) const
{
    auto it = byCaption_.find(caption);
    return it == byCaption_.end() ? nullptr : &rows_[it->second];
}

const Command *Dispatcher::findById(int id) const
{
    // Ids may repeat; the first row added with the id wins.
    for (const Command &c : rows_)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool Dispatcher::run(const QString &caption) const
{
    const Command *found = find(caption);
    // A row without a handler counts as not found. Once past this test the result is true, even
    // when the command is refused or fails.
    if (!found || !found->handler)
        return false;
    // Copied: a command may change the dispatcher while it runs.
    const Command command = *found;
    // Comes before the rights check, so an unavailable command brings up no warning about rights.
    if (command.unavailableIn & mode_)
        return true;
    try {
        const QString right = commandRight(command, modeName_);
        const RightsCheck &check =
            command.rightKind == RightKind::MainWindow && mainWindowCheck_ ? mainWindowCheck_ : rightsCheck_;
        if (!right.isEmpty() && check && check(right))
            return true;
        if (command.precondition && !command.precondition())
            return true;
        command.handler();
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()), owner_);
    } catch (const std::exception &e) {
        ui::error(QString::fromLocal8Bit(e.what()), owner_);
    }
    return true;
}

} // namespace tw::core
