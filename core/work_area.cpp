#include "core/work_area.h"
#include "core/session.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

namespace tw::core {

namespace {

QMdiArea *workAreaOf(Session &session)
{
    QWidget *frame = session.mainWindow();
    if (!frame)
        return nullptr;
    if (auto *area = qobject_cast<QMdiArea *>(frame))
        return area;
    return frame->findChild<QMdiArea *>();
}

// The tab holding `window` itself; not the tab of a window it was made
// inside of (a window opened with an owner in the main window).
QMdiSubWindow *subWindowOf(QWidget *window)
{
    auto *sub = window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
    return sub && sub->widget() == window ? sub : nullptr;
}

// The tab of one work window. It goes when its window goes: closed through
// the tab (the window is asked first), closed or hidden by the window
// itself (its 退出), or deleted. A window that outlives its closing is
// taken out first, so that deleting the tab does not delete it.
class WorkSubWindow : public QMdiSubWindow {
public:
    explicit WorkSubWindow(QWidget *window)
    {
        // Maximised for good: a title with the close button, no minimise
        // or restore.
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(window);
        window->installEventFilter(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closing_ = true;
        QMdiSubWindow::closeEvent(event);
        closing_ = event->isAccepted();
        if (closing_)
            release();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::HideToParent && !closing_)
            QTimer::singleShot(0, this, [this] { goneIfWindowGone(); });
        return QMdiSubWindow::eventFilter(watched, event);
    }

    // The window shown is maximised whatever restored or minimised it. The
    // area itself restores the window it leaves when it shows another, so
    // only the one shown is put back, and the others are maximised again
    // when they are shown.
    void changeEvent(QEvent *event) override
    {
        QMdiSubWindow::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || isMaximized() || closing_)
            return;
        QTimer::singleShot(0, this, [this] {
            QMdiArea *area = mdiArea();
            if (!closing_ && !isMaximized() && area && area->activeSubWindow() == this)
                showMaximized();
        });
    }

    void childEvent(QChildEvent *event) override
    {
        QMdiSubWindow::childEvent(event);
        // The window was deleted (or moved elsewhere): the empty tab goes.
        if (event->type() == QEvent::ChildRemoved && !widget() && !closing_)
            QTimer::singleShot(0, this, [this] { goneIfWindowGone(); });
    }

private:
    void goneIfWindowGone()
    {
        if (closing_)
            return;
        QWidget *window = widget();
        if (window && !window->isHidden())
            return;
        closing_ = true;
        release();
        deleteLater();
    }

    // Takes a window that lives on after closing out of the tab.
    void release()
    {
        QWidget *window = widget();
        if (!window || window->testAttribute(Qt::WA_DeleteOnClose))
            return;
        window->removeEventFilter(this);
        setWidget(nullptr);
        window->hide();
    }

    bool closing_ = false;
};

void bringForward(QMdiArea *area, QMdiSubWindow *sub, QWidget *window)
{
    window->show();
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    // The area passes the focus on only when it changes windows; a window
    // asked for again takes it too.
    if (!window->isAncestorOf(window->focusWidget()) || !window->focusWidget()) {
        if (QWidget *inside = window->nextInFocusChain(); inside && window->isAncestorOf(inside))
            inside->setFocus(Qt::ActiveWindowFocusReason);
        else
            window->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        window->focusWidget()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace

void setUpWorkArea(QMdiArea *area)
{
    area->setViewMode(QMdiArea::TabbedView);
    area->setDocumentMode(true);
    area->setTabsClosable(true);
    area->setTabsMovable(true);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    if (auto *tabs = area->findChild<QTabBar *>()) {
        tabs->setExpanding(false);
        tabs->setElideMode(Qt::ElideNone);
    }
    // Ctrl+Tab and Ctrl+Shift+Tab walk the open windows, wherever the focus
    // is in them.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), area);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(next, &QShortcut::activated, area, &QMdiArea::activateNextSubWindow);
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), area);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(previous, &QShortcut::activated, area, &QMdiArea::activatePreviousSubWindow);
}

QMdiSubWindow *addWorkWindow(QMdiArea *area, QWidget *window)
{
    // A window made as a window of its own becomes a child of the area.
    if (window->isWindow())
        window->setWindowFlags(window->windowFlags() & ~Qt::WindowType_Mask);
    auto *sub = new WorkSubWindow(window);
    area->addSubWindow(sub);
    sub->setWindowTitle(window->windowTitle());
    sub->setWindowIcon(window->windowIcon());
    QObject::connect(window, &QWidget::windowIconChanged, sub, &QWidget::setWindowIcon);
    return sub;
}

void showWorkWindow(Session &session, QWidget *window, std::function<void()> onActivated)
{
    if (!window)
        return;
    QMdiArea *area = workAreaOf(session);
    if (!area) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    QMdiSubWindow *sub = subWindowOf(window);
    if (!sub) {
        sub = addWorkWindow(area, window);
        if (onActivated) {
            QPointer<QMdiSubWindow> tab = sub;
            QObject::connect(area, &QMdiArea::subWindowActivated, window,
                             [tab, onActivated](QMdiSubWindow *active) {
                                 if (active && active == tab)
                                     onActivated();
                             });
        }
    }
    bringForward(area, sub, window);
}

void maximiseModalWorkWindow(QWidget *window)
{
    placeOverWorkArea(window);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void placeOverWorkArea(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->resize(area.size());
    window->move(area.topLeft()); // the outer frame's corner: the title bar stays on the screen
}

QRect fitFrameWithin(const QRect &client, const QMargins &decorations, const QRect &area)
{
    const QRect outer = client.marginsAdded(decorations);
    if (area.isEmpty() || area.contains(outer))
        return client;
    const QSize room(area.width() - decorations.left() - decorations.right(),
                     area.height() - decorations.top() - decorations.bottom());
    if (client.width() >= room.width() && client.height() >= room.height()) {
        QRect middle(QPoint(), area.size() * 4 / 5);
        middle.moveCenter(area.center());
        return middle;
    }
    QRect fitted(client.topLeft(), client.size().boundedTo(room).expandedTo(QSize(1, 1)));
    QRect frame = fitted.marginsAdded(decorations);
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame.marginsRemoved(decorations);
}

void keepFrameOnScreen(QWidget *window)
{
    if (!window || !window->isVisible() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect client = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins decorations(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                               outer.bottom() - client.bottom());
    const QRect fitted = fitFrameWithin(client, decorations, screen->availableGeometry());
    if (fitted != client)
        window->setGeometry(fitted);
}

bool closeWorkWindow(QWidget *window)
{
    if (!window)
        return true;
    if (QMdiSubWindow *sub = subWindowOf(window))
        return sub->close();
    return window->close();
}

bool closeWorkWindows(Session &session, const QWidget *keep)
{
    QMdiArea *area = workAreaOf(session);
    if (!area)
        return true;
    QList<QPointer<QWidget>> windows;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        QWidget *window = sub->widget();
        if (window && window != keep && !window->isAncestorOf(keep))
            windows << window;
    }
    return closeWorkWindows(windows);
}

namespace {

// The windows from `from` to `to` that were asked take their answers back.
void keepWindows(const QList<QPointer<QWidget>> &windows, qsizetype from, qsizetype to)
{
    for (qsizetype j = from; j < to; ++j)
        if (auto *q = dynamic_cast<CloseQuestion *>(windows[j].data()))
            q->keepAfterAll();
}

} // namespace

bool askWorkWindows(const QList<QPointer<QWidget>> &windows)
{
    for (qsizetype i = 0; i < windows.size(); ++i) {
        auto *question = dynamic_cast<CloseQuestion *>(windows[i].data());
        if (question && !question->askToClose()) {
            keepWindows(windows, 0, i + 1);
            return false;
        }
    }
    return true;
}

void keepWorkWindows(const QList<QPointer<QWidget>> &windows) { keepWindows(windows, 0, windows.size()); }

bool closeWorkWindows(const QList<QPointer<QWidget>> &windows)
{
    // First every question, then the closing.
    if (!askWorkWindows(windows))
        return false;
    for (qsizetype i = 0; i < windows.size(); ++i)
        if (windows[i] && !closeWorkWindow(windows[i])) {
            // The rest are not closing after all.
            keepWindows(windows, i, windows.size());
            return false;
        }
    return true;
}

} // namespace tw::core
