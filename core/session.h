#pragma once
#include "core/rights.h"
#include "core/window_registry.h"
#include "platform/db.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <typeinfo>

namespace tw::ui {
class Responder;
}

// The state of one login that every window and core of the program needs,
// in one object below every window folder: the account set and how to
// open a connection to it, the logged-in user and the rights check, the
// status bar panes, the registry of openable windows and the message
// service. Windows receive the session (constructor or opener) and listen
// to changed(table) instead of calling each other's refresh methods.
namespace tw::core {

// The status bar panes of the frame, by position: 0 messages, 1 the hidden
// progress pane, 3 company, 5 period, 7 user (2, 4, 6, 8 separators).
class StatusPanes {
public:
    enum Pane { Message = 0, Progress = 1, Company = 3, Period = 5, User = 7 };
    // The message pane when no window has a word for it.
    static inline const QString kReady = QStringLiteral("就绪");
    virtual ~StatusPanes() = default;
    virtual QString paneText(int position) const = 0;
    virtual void setPaneText(int position, const QString &text) = 0;
};

// What became of a template, for the windows that show it: its design was
// saved (its bill windows build their fields anew, its registers read their
// table again), or it was deleted with its register (its windows close).
enum class TemplateChange { Design, Deleted };

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // ---- the account set ------------------------------------------------
    // The account set's path as the login resolved it (CnDataSource).
    QString dataSource() const { return dataSource_; }
    void setDataSource(const QString &path) { dataSource_ = path; }
    // The connection string built from the path (ConStr).
    QString conStr() const { return conStr_; }
    void setConStr(const QString &conStr) { conStr_ = conStr; }
    // A new connection from conStr() for a window or a command. Throws
    // db::DbError when the account set cannot be opened.
    db::Connection openConnection() const;

    // The mode and template the next work window opens with; the register
    // and fill-in windows read it when they load.
    const WorkMode &loadMode() const { return loadMode_; }
    void setLoadMode(const WorkMode &mode) { loadMode_ = mode; }
    // The same as a caption (LoadCaption): "票据查询 - 发票", "出纳初始数据".
    // Setting it sets a mode without a subject (the cashier views, the data
    // tables' window keys, which are read only as texts).
    QString loadCaption() const { return loadMode_.caption(); }

    // ---- the user and the rights check ------------------------------------
    QString user() const { return user_; }
    // Sets the user and writes it into the user pane.
    void setUser(const QString &user);
    // The rights check of the current user: true when the right is denied
    // (the warning has been shown). The first form opens a connection of
    // its own; one that cannot be opened denies.
    bool rightDenied(const QString &right, RightsCaller caller = RightsCaller::MainWindow) const;
    bool rightDenied(db::Connection &connection, const QString &right,
                    RightsCaller caller = RightsCaller::MainWindow) const;

    // ---- the frame ----------------------------------------------------------
    // The status panes (the frame); null before the frame exists.
    StatusPanes *panes() const { return panes_; }
    void setPanes(StatusPanes *panes) { panes_ = panes; }
    QString paneText(int position) const { return panes_ ? panes_->paneText(position) : QString(); }
    void setPaneText(int position, const QString &text);
    // A window's text in the message pane: it goes (the pane says "就绪"
    // again) when the window closes, unless another text took its place.
    void showMessage(const QString &text, QWidget *from);
    // The window that owns windows opened without an owner (the frame);
    // null before the frame exists.
    QWidget *mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget *window) { mainWindow_ = window; }
    // An opener's owner: the request's, else the frame.
    QWidget *ownerFor(QWidget *requested) const { return requested ? requested : mainWindow_.data(); }

    // ---- services -------------------------------------------------------------
    WindowRegistry &windows() { return windows_; }
    const WindowRegistry &windows() const { return windows_; }
    // Opens a window through the registry, owned by the given window or
    // the frame.
    OpenResult open(OpenRequest request) const;
    // The message service every message box goes through.
    ui::Responder &messages() const;

    // Tells every listener that rows of a table changed.
    void notifyChanged(const QString &table) { emit changed(table); }
    // Tells the windows of a template what became of it.
    void notifyTemplateChanged(const QString &templateName, TemplateChange change)
    {
        emit templateChanged(templateName, change);
    }
    // Closes the open windows of a template (before it is renamed or
    // replaced) as closeWorkWindows does: each asked about its unsaved work
    // as its own close asks, all of them before any closes. False when one
    // answered Cancel: then every one stays open with its work.
    bool closeTemplateWindows(const QString &templateName);
    // Writes a template's new design (`write`, true when written) once its
    // open windows but `keep` (the designer writing it) settled their
    // unsaved work, asked as closeTemplateWindows asks and all before the
    // write: Yes saves the work on the design it was typed on, No gives it
    // up (it goes when the window follows the new design), Cancel calls the
    // write off. False when one answered Cancel or the write failed: then
    // every window asked keeps what it was asked about.
    bool writeDesignSettled(const QString &templateName, const QWidget *keep, const std::function<bool()> &write);

signals:
    void changed(const QString &table);
    void templateChanged(const QString &templateName, tw::core::TemplateChange change);
    // Every open window of the template adds itself to *windows.
    void templateWindowsWanted(const QString &templateName, QList<QPointer<QWidget>> *windows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearMessageOf(const QObject *window);

    QString dataSource_;
    QString conStr_;
    WorkMode loadMode_;
    QString user_;
    StatusPanes *panes_ = nullptr;
    QPointer<QWidget> mainWindow_;
    // The window whose text the message pane shows, and the text.
    const QObject *messageFrom_ = nullptr;
    QString message_;
    WindowRegistry windows_;
};

// What a session keeps for its whole life, made on first use and found
// again by its type: the shared instance of a window kind, say. T is a
// QObject taking its parent in the constructor; it goes with the session.
template <class T>
T &sessionPart(Session &session)
{
    const QString key = QString::fromLatin1(typeid(T).name());
    if (QObject *found = session.findChild<QObject *>(key, Qt::FindDirectChildrenOnly))
        return *static_cast<T *>(found);
    auto *part = new T(&session);
    part->setObjectName(key);
    return *part;
}

} // namespace tw::core
