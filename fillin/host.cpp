/*
 * Ends an edit in progress the way a user leaving the field would, with a synthetic Tab press.
 */
#include "fillin/host.h"
#include "core/form_icon.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>

namespace tw::fillin {

void commitInput()
{
    if (QWidget *focus = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QApplication::sendEvent(focus, &press);
    }
    QApplication::processEvents();
}

} // namespace tw::fillin
