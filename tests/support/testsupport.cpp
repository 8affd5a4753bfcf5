#include "testsupport.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>

namespace tw::test {

QString programDir()
{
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
    QFile::remove(target);
    if (!QFile::copy(suppliedAccountSet(), target))
        throw std::runtime_error("cannot copy the supplied account set: " + suppliedAccountSet().toStdString());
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
        const std::function<void()> step = std::move(step_);
        step_ = nullptr;
        step();
    }
    return ScriptedResponder::message(call, parent);
}

ShortBusyTimeout::ShortBusyTimeout(int ms) : before_(db::busyTimeoutMs()) { db::setBusyTimeoutMs(ms); }

ShortBusyTimeout::~ShortBusyTimeout() { db::setBusyTimeoutMs(before_); }

} // namespace tw::test
