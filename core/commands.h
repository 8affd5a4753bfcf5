#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// Commands as tables: each window lists its commands as rows of {id,
// caption, right, precondition, handler} and runs them through one
// dispatcher. Commands are chosen by caption (item ids are not unique
// across menus and panels).
namespace tw::core {

struct Command {
    int id = 0;
    QString caption;
    QString right;                      // tested first; empty: no right is tested
    std::function<bool()> precondition; // tested after the right; false: the command does not run
    std::function<void()> handler;
};

class Dispatcher {
public:
    using Handler = std::function<void()>;
    // The rights check: true when the right is denied (the check has
    // warned). Without one, rights are not tested.
    using RightsCheck = std::function<bool(const QString &right)>;

    void setRightsCheck(RightsCheck check) { rightsCheck_ = std::move(check); }
    void add(Command command);
    void add(const std::vector<Command> &table);
    // A command without right or precondition.
    void add(const QString &caption, Handler handler);
    void remove(const QString &caption);
    bool has(const QString &caption) const;
    QStringList captions() const;
    const Command *find(const QString &caption) const;
    // Runs the command of a caption: its right, its precondition, then its
    // handler. False when no command has the caption. A command that fails
    // with an exception ends there; the failure is shown as an error
    // message (commands that must stay silent catch their own failures).
    bool run(const QString &caption) const;

private:
    std::map<QString, Command> commands_;
    RightsCheck rightsCheck_;
};

} // namespace tw::core
