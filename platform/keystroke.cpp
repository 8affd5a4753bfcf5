/*
 * Turns a character code into one Qt key event for the focused widget, then drains the event queue
 * before returning.
 */
#include "platform/keystroke.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tw::ui {

void SendKeyStroke(int characterCode, bool release)
{
    // Only the low byte counts, so 265 acts as 9 (Tab).
    const int ch = characterCode & 0xff;
    int key = ch;
    QString text = QString(QChar(ch));
    switch (ch) {
    case 9: key = Qt::Key_Tab; text = QStringLiteral("\t"); break;
    case 13: key = Qt::Key_Return; text = QStringLiteral("\r"); break;
    case 27: key = Qt::Key_Escape; break;
    case 8: key = Qt::Key_Backspace; break;
    default:
        // Qt's letter keys follow the capitals: 'c' becomes Key_A + 2.
        if (ch >= 'a' && ch <= 'z')
            key = Qt::Key_A + (ch - 'a');
        break;
    }
    if (QWidget *focus = QApplication::focusWidget()) {
        QKeyEvent ev(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &ev);
    }
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace tw::ui
