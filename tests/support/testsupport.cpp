/*
 * Gives tests their folders, fresh copies of the account set, simulated key strokes, temporary
 * changes to program-wide state, and a text form of menus and toolbars. The folder lookups feed
 * the scratch copy, so a changed program folder also changes which account set is copied. The two
 * guards save a global value when built and put it back when destroyed, so nested ones must end in
 * reverse order. The bar description walks a widget's actions and calls itself through each item's
 * menu, so one string covers the whole tree.
 */
#include "testsupport.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>

namespace tw::test {

QString programDir()
{
    // The environment wins over the path compiled in; a variable set to nothing counts as unset.
    const QByteArray env = qgetenv("TW_PROGRAM_DIR");
    return env.isEmpty() ? QStringLiteral(TW_TEST_PROGRAM_DIR) : QString::fromLocal8Bit(env);
}

QString sourceDir()
{
    const QByteArray env = qgetenv("TW_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(TW_TEST_SOURCE_DIR) : QString::fromLocal8Bit(env);
}

QString suppliedAccountSet() { return programDir() + QLatin1Char('/') + tw::paths::kSuppliedAccountSet; }

Scratch::Scratch() = default;

QString Scratch::path(const QString &name) const { return dir_.filePath(name); }

QString Scratch::copyAccountSet(const QString &name) const
{
    const QString target = path(name);
    // QFile::copy never overwrites, so a copy left by an earlier call must go first.
    QFile::remove(target);
    if (!QFile::copy(suppliedAccountSet(), target))
        throw std::runtime_error("cannot copy the supplied account set: " + suppliedAccountSet().toStdString());
    // The copy takes over the source's permissions; without this a read-only source would give a
    // set that tests cannot write to.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

void deliverKey(QWidget *to, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    QKeyEvent override(QEvent::ShortcutOverride, key, mods, text);
    QApplication::sendEvent(to, &override);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
    // Lets events posted by the key handlers run before the caller checks the result.
    QApplication::processEvents();
}

StepOnFirstMessage::StepOnFirstMessage(std::function<void()> step)
    : step_(std::move(step)), before_(&ui::responder())
{
    ui::setResponder(this);
}

StepOnFirstMessage::~StepOnFirstMessage() { ui::setResponder(before_); }

ui::Answer StepOnFirstMessage::message(const ui::Call &call, QWidget *parent)
{
    if (step_) {
        // The step is taken out and cleared before it runs, so a message raised inside it comes
        // back here without starting it again.
        const std::function<void()> step = std::move(step_);
        step_ = nullptr;
        step();
    }
    return ScriptedResponder::message(call, parent);
}

ShortBusyTimeout::ShortBusyTimeout(int ms) : before_(db::busyTimeoutMs()) { db::setBusyTimeoutMs(ms); }

ShortBusyTimeout::~ShortBusyTimeout() { db::setBusyTimeoutMs(before_); }

namespace {

QString itemText(QAction *a, const QWidget *bar)
{
    QString text = a->text(), tip = a->toolTip(), shown = text;
    QIcon icon = a->icon();
    bool enabled = a->isEnabled();
    const QMenu *menu = a->menu();
    QWidget *widget = nullptr;
    if (auto *w = qobject_cast<QWidgetAction *>(a))
        widget = w->defaultWidget();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return QStringLiteral("[label %1]").arg(label->text());
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return QStringLiteral("[box") + (box->toolTip().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(box->toolTip())) +
               (box->minimumWidth() > 0 ? QStringLiteral(" #%1").arg(box->minimumWidth()) : QString()) + QStringLiteral("]");
    // The button's own caption, tip, picture and menu replace the action's, but it shows as
    // enabled only when both are.
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        text = button->text();
        tip = button->toolTip();
        icon = button->icon();
        enabled = enabled && button->isEnabled();
        menu = button->menu();
        shown = text;
    }
    QString out = (enabled ? QString() : QStringLiteral("-")) + shown;
    if (a->isCheckable())
        out += a->isChecked() ? QLatin1Char('*') : QLatin1Char('~');
    if (!icon.isNull())
        out += QLatin1Char('@');
    if (!a->shortcut().isEmpty())
        out += QLatin1Char('{') + a->shortcut().toString() + QLatin1Char('}');
    // Tips are compared without the mnemonic mark: "&Save" with the tip "Save" adds nothing, while
    // the tip "Save all" adds "<Save all>".
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (!tip.isEmpty() && tip != plain && tip != text)
        out += QLatin1Char('<') + tip + QLatin1Char('>');
    // Sizes are given for toolbars only; clearing the pointer for menus also keeps the cast below
    // valid.
    if (bar && qobject_cast<const QToolBar *>(bar) == nullptr)
        bar = nullptr;
    if (bar) {
        QWidget *button = widget ? widget : static_cast<const QToolBar *>(bar)->widgetForAction(a);
        // Equal minimum and maximum mean a fixed size: 24 by 24 gives "#24x24", a mere minimum
        // width of 80 gives "#80".
        if (button && button->minimumSize() == button->maximumSize())
            out += QStringLiteral("#%1x%2").arg(button->width()).arg(button->height());
        else if (button && button->minimumWidth() > 0)
            out += QStringLiteral("#%1").arg(button->minimumWidth());
    }
    if (menu)
        out += QLatin1Char('(') + barText(menu) + QLatin1Char(')');
    return out;
}

} // namespace

QString barText(const QWidget *bar)
{
    QStringList out;
    for (QAction *a : bar->actions())
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("|") : itemText(a, bar));
    return out.join(QLatin1Char(' '));
}

} // namespace tw::test
