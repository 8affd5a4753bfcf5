#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QWidget;

// Commands as tables: each window lists its commands as rows of {id,
// caption, right, precondition, handler} and runs them through one
// dispatcher. Commands are chosen by caption (item ids are not unique
// across menus and panels). A row may also say where it stands on the
// window's menus, toolbar and context menu and how the window's modes trim
// it; the bars are built from the rows by core/command_bars.h.
namespace tw::core {

// Modes as a window numbers them: one bit each. A window of one mode uses
// none; masks then never match.
using ModeMask = unsigned;
inline constexpr ModeMask kEveryMode = ~0u;

// What a command is on a bar.
enum class BarKind {
    Action, // a menu item or a toolbar button
    Popup,  // a sub-menu; on the toolbar a split button, its drop-down the popup
    Widget, // on the toolbar a widget the window makes (a label, a list box)
};

// Where a command stands on one bar.
struct BarPlace {
    int menu = 0;          // the window's menu (index into its titles); unused on the toolbar
    int position = 0;      // place on its menu or toolbar slot, from 1; 0: not on this bar
    bool groupStart = false;
    ModeMask hiddenIn = 0;   // modes that hide the item
    ModeMask groupIn = 0;    // modes in which it starts a group
    ModeMask disabledIn = 0; // modes in which it is built disabled (the window may enable it)
    BarKind kind = BarKind::Action;
    int popup = 0;           // the id of the popup of this bar it stands in; 0: on the bar itself
    bool checkable = false;
    // A popup that shows the items of the window's menu of this index as
    // planned there (a menu repeated in the context menu); -1: its own rows.
    int repeatsMenu = -1;
    bool placed() const { return position > 0; }
};

// How a command's right is asked.
enum class RightKind {
    Fixed,      // the right as it stands, asked by the window's rights check
    ModeSuffix, // the window's mode name + the right ("批量套打" + "_删除"), asked by the window
    MainWindow, // the right as it stands, asked as the main window asks it
};

struct Command {
    int id = 0;
    QString caption;
    QString right;                      // tested first; empty: no right is tested
    std::function<bool()> precondition; // tested after the right; false: the command does not run
    std::function<void()> handler;
    RightKind rightKind = RightKind::Fixed;
    BarPlace menu{};                    // its place on the menus
    BarPlace toolbar{};                 // its slot on the toolbar
    BarPlace context{};                 // its place on the context menu
    ModeMask unavailableIn = 0;         // modes in which it neither runs nor is enabled on a bar
};

// The right a command asks under a mode name; empty when it asks none.
QString commandRight(const Command &command, const QString &modeName);

class Dispatcher {
public:
    using Handler = std::function<void()>;
    // The rights check: true when the right is denied (the check has
    // warned). Without one, rights are not tested.
    using RightsCheck = std::function<bool(const QString &right)>;

    // The window's check, and the main window's for rows of
    // RightKind::MainWindow (without it, the window's asks those too).
    void setRightsCheck(RightsCheck check, RightsCheck mainWindowCheck = {})
    {
        rightsCheck_ = std::move(check);
        mainWindowCheck_ = std::move(mainWindowCheck);
    }
    // The window's mode: its bit (for unavailableIn) and its name (for
    // rights of RightKind::ModeSuffix).
    void setMode(ModeMask mode, const QString &modeName = QString())
    {
        mode_ = mode;
        modeName_ = modeName;
    }
    ModeMask mode() const { return mode_; }
    // The window failures are shown over; none: no owner.
    void setOwner(QWidget *owner) { owner_ = owner; }

    void add(Command command);
    void add(const std::vector<Command> &table);
    // A command without right or precondition.
    void add(const QString &caption, Handler handler);
    void remove(const QString &caption);
    bool has(const QString &caption) const;
    QStringList captions() const;
    const Command *find(const QString &caption) const;
    const Command *findById(int id) const;
    // The rows in the order they were added.
    const std::vector<Command> &rows() const { return rows_; }
    // Runs the command of a caption: nothing in a mode it is unavailable
    // in, else its right, its precondition, then its handler. False when no
    // command has the caption. A command that fails with an exception ends
    // there; the failure is shown as an error message (commands that must
    // stay silent catch their own failures).
    bool run(const QString &caption) const;

private:
    std::vector<Command> rows_;
    std::map<QString, size_t> byCaption_;
    RightsCheck rightsCheck_;
    RightsCheck mainWindowCheck_;
    ModeMask mode_ = 0;
    QString modeName_;
    QWidget *owner_ = nullptr;
};

} // namespace tw::core
