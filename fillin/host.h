#pragma once
#include "app/menu_commands.h"
#include "app/window_registry.h"

#include <QString>

class QWidget;

namespace tw::db {
class Connection;
}

// What the fill-in window takes from the program's frame: the connection
// string of the open account set, the mode text handed to the next working
// window, the logged-in user, the hint pane, the frame that holds working
// windows, the rights check and the registry of openable windows. Every use
// of the application shell by this folder goes through here.
namespace tw::fillin {

class Host {
public:
    virtual ~Host() = default;
    virtual QString conStr() const = 0;
    virtual QString loadCaption() const = 0;
    virtual void setLoadCaption(const QString &text) = 0;
    // The user in the user pane (the rights check reads it).
    virtual QString currentUser() const = 0;
    // The hint pane: a free text, nothing reads it back.
    virtual void setHint(const QString &text) = 0;
    // Shows a working window, not modal, inside the frame when there is one.
    virtual void showWindow(QWidget *window) = 0;
};

// The host in use (never null): the program's frame, or the one a test set.
// Passing nullptr restores the frame.
Host &host();
void setHost(Host *h);

// The window's rights check: true (after the warning) when the current
// user lacks the right.
bool checkRight(db::Connection &connection, const QString &right);

// The program's window icon.
void setFormIcon(QWidget *window);
// Commits the field being edited: one Tab key, then pending events run.
void commitInput();

using Dispatcher = app::menu::Dispatcher;
using OpenRequest = app::OpenRequest;
using OpenResult = app::OpenResult;
using WindowOpener = app::WindowOpener;
void registerWindow(const QString &name, WindowOpener opener);
OpenResult openWindow(const OpenRequest &request);

} // namespace tw::fillin
