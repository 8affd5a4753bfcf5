#pragma once
#include "platform/messages.h"

#include <QString>
#include <QTemporaryDir>
#include <Qt>
#include <functional>

class QWidget;

// Helpers shared by the tests of every folder.
namespace tw::test {

// The program's folder of this build (holds the supplied account set).
QString programDir();
// The source tree (fixtures).
QString sourceDir();
// Path of the supplied account set in the program's folder.
QString suppliedAccountSet();

// A scratch folder that lives as long as the object; copyAccountSet()
// puts a fresh copy of the supplied account set into it.
class Scratch {
public:
    Scratch();
    QString path(const QString &name) const;
    QString copyAccountSet(const QString &name = QStringLiteral("test.KVB")) const;
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

// A key as the window system delivers it to a widget: the shortcut check
// first (a window's command may take the key), then press and release.
void deliverKey(QWidget *to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {});

// A scripted responder that runs a step when the first message is asked
// (to change the world between a question and its answer), then answers as
// scripted. Installed for its lifetime; the one before it comes back after.
class StepOnFirstMessage : public ui::ScriptedResponder {
public:
    explicit StepOnFirstMessage(std::function<void()> step);
    ~StepOnFirstMessage() override;
    ui::Answer message(const ui::Call &call, QWidget *parent) override;

private:
    std::function<void()> step_;
    ui::Responder *before_;
};

// The items a menu, menu bar or toolbar shows, as one line of text, to pin
// a window's bars: "|" a line; then per item "-" when disabled, the
// caption, "~" checkable or "*" checked, "@" a picture, "{keys}" its
// shortcut, "<tip>" a tooltip other than the caption, "#WxH" a button's
// fixed size ("#W" a minimum width), and its menu's items in "( )" (a split
// button's too); a label or box on a toolbar as "[label text]", "[box]".
QString barText(const QWidget *bar);

// Shortens how long a connection waits for a locked account set, for the
// lifetime of the guard (a locked set is then reported at once).
class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(int ms = 20);
    ~ShortBusyTimeout();

private:
    int before_;
};

} // namespace tw::test
