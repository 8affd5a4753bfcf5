#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tw::db {

// Runs work; while it fails because the account set is busy (db::BusyError:
// another program or window holds it locked), shows that message with the
// buttons 重试 and 取消 and runs work again on 重试. True when work ran
// through, false after 取消. Other errors pass through to the caller.
bool retryWhileBusy(const std::function<void()> &work, QWidget *parent = nullptr);

// The question shown: the busy message and what the buttons do.
QString busyQuestion(const QString &busyMessage);

} // namespace tw::db
