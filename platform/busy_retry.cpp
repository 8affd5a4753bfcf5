/*
 * Repeats database work that fails with BusyError until it succeeds or the user cancels.
 */
#include "platform/busy_retry.h"
#include "platform/db.h"
#include "platform/messages.h"

namespace tw::db {

QString busyQuestion(const QString &busyMessage)
{
    return busyMessage + QStringLiteral("\n\n选“重试”再试一次，选“取消”放弃这次操作。");
}

bool retryWhileBusy(const std::function<void()> &work, QWidget *parent)
{
    for (;;) {
        try {
            // Starts over from the beginning on each retry, so a failed attempt must leave nothing
            // half done.
            work();
            return true;
        } catch (const BusyError &e) {
            if (ui::msgBox(busyQuestion(e.message()), ui::Buttons::RetryCancel, ui::Icon::Warning, ui::kAppTitle,
                           parent)
                != ui::Answer::Retry)
                return false;
        }
    }
}

} // namespace tw::db
