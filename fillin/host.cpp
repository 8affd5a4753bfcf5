#include "fillin/host.h"
#include "core/form_icon.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tw::fillin {

void showWorkWindow(core::Session &session, QWidget *window)
{
    QMdiArea *area = session.mainWindow() ? session.mainWindow()->findChild<QMdiArea *>() : nullptr;
    if (!area) {
        window->show();
        return;
    }
    QMdiSubWindow *sub = nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (s->widget() == window)
            sub = s;
    if (!sub) {
        sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    }
    sub->setWindowTitle(window->windowTitle());
    sub->setWindowIcon(window->windowIcon());
    sub->showMaximized();
    window->show();
    area->setActiveSubWindow(sub);
}

void setFormIcon(QWidget *window)
{
    core::SetFormIcon(window);
}

void commitInput()
{
    if (QWidget *focus = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(focus, &press);
    }
    QApplication::processEvents();
}

} // namespace tw::fillin
