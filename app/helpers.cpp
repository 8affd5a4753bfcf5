/*
 * Builds a synthetic Qt key event from a character code and delivers it straight to the focused
 * widget, or to the active window when nothing has the focus. The event loop is then run once, so
 * effects such as a focus change have happened on return.
 */
#include "app/helpers.h"
#include "core/form_icon.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QWidget>

namespace tw::app {

void SendKeyStroke(int characterCode, bool release)
{
    // Only the low byte counts, so 265 is treated as 9, a Tab.
    const int ch = characterCode & 0xff;
    int key = ch;
    QString text = QString(QChar(ch));
    switch (ch) {
    case 9: key = Qt::Key_Tab; text = QStringLiteral("\t"); break;
    case 13: key = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case 27: key = Qt::Key_Escape; break;
    case 8: key = Qt::Key_Backspace; break;
    default:
        // Qt numbers letter keys by their capitals: 'b' (98) becomes Key_B (66) while the text
        // stays "b". Codes not handled here serve as the key unchanged.
        if (ch >= 'a' && ch <= 'z')
            key = Qt::Key_A + (ch - 'a');
        break;
    }
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target) {
        QKeyEvent ev(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &ev);
    }
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tw::app
