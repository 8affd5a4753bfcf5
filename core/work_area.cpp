#include "core/work_area.h"
#include "core/session.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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

QMdiSubWindow *subWindowOf(QWidget *window)
{
    for (QWidget *w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

} // namespace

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
        sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        if (onActivated)
            QObject::connect(area, &QMdiArea::subWindowActivated, window,
                             [sub, onActivated](QMdiSubWindow *active) {
                                 if (active == sub)
                                     onActivated();
                             });
    }
    sub->setWindowTitle(window->windowTitle());
    sub->setWindowIcon(window->windowIcon());
    window->show();
    sub->showMaximized();
    area->setActiveSubWindow(sub);
}

} // namespace tw::core
