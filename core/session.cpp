#include "core/session.h"
#include "core/work_area.h"
#include "platform/messages.h"

#include <QEvent>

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

void Session::showMessage(const QString &text, QWidget *from)
{
    setPaneText(StatusPanes::Message, text);
    if (from != messageFrom_) {
        if (auto *was = const_cast<QObject *>(messageFrom_)) {
            was->removeEventFilter(this);
            disconnect(was, &QObject::destroyed, this, nullptr);
        }
        messageFrom_ = from;
        if (from) {
            from->installEventFilter(this);
            connect(from, &QObject::destroyed, this, [this](QObject *gone) { clearMessageOf(gone); });
        }
    }
    message_ = text;
}

void Session::clearMessageOf(const QObject *window)
{
    if (!window || window != messageFrom_)
        return;
    if (auto *was = const_cast<QObject *>(messageFrom_)) {
        was->removeEventFilter(this);
        disconnect(was, &QObject::destroyed, this, nullptr);
    }
    messageFrom_ = nullptr;
    // Another text took its place meanwhile: that one stays.
    if (paneText(StatusPanes::Message) == message_)
        setPaneText(StatusPanes::Message, StatusPanes::kReady);
    message_.clear();
}

bool Session::eventFilter(QObject *watched, QEvent *event)
{
    // Closed: hidden of its own (a window that lives on after closing is
    // hidden when its tab goes), not with a parent or tab that hides.
    if (event->type() == QEvent::Hide && watched == messageFrom_) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isHidden())
            clearMessageOf(window);
    }
    return QObject::eventFilter(watched, event);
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

bool Session::writeDesignSettled(const QString &templateName, const QWidget *keep,
                                 const std::function<bool()> &write)
{
    QList<QPointer<QWidget>> windows;
    emit templateWindowsWanted(templateName, &windows);
    windows.removeAll(QPointer<QWidget>(const_cast<QWidget *>(keep)));
    if (!askWorkWindows(windows))
        return false;
    if (write())
        return true;
    // Nothing changed under them: a No given for the new design is taken
    // back, the work stays as it was.
    keepWorkWindows(windows);
    return false;
}

} // namespace tw::core
