#include "core/session.h"
#include "core/work_area.h"
#include "platform/messages.h"

namespace tw::core {

Session::Session(QObject *parent) : QObject(parent) {}
Session::~Session() = default;

db::Connection Session::openConnection() const { return db::Connection::fromConStr(conStr_); }

void Session::setUser(const QString &user)
{
    user_ = user;
    setPaneText(StatusPanes::User, user);
}

void Session::setPaneText(int position, const QString &text)
{
    if (panes_)
        panes_->setPaneText(position, text);
}

bool Session::rightDenied(const QString &right, RightsCaller caller) const
{
    db::Connection c;
    try {
        c = openConnection();
    } catch (const db::DbError &) {
        // No account set: the check reads no row and denies.
    }
    return rightDenied(c, right, caller);
}

bool Session::rightDenied(db::Connection &connection, const QString &right, RightsCaller caller) const
{
    return core::rightDenied(connection, user_, right, caller);
}

OpenResult Session::open(OpenRequest request) const
{
    request.owner = ownerFor(request.owner);
    return windows_.open(request);
}

ui::Responder &Session::messages() const { return ui::responder(); }

bool Session::closeTemplateWindows(const QString &templateName)
{
    QList<QPointer<QWidget>> windows;
    emit templateWindowsWanted(templateName, &windows);
    return closeWorkWindows(windows);
}

} // namespace tw::core
