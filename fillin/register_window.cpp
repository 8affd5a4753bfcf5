/*
 * Keeps the session's register windows in load order and derives the fill-in window's first-show
 * flags from the first of them. The list holds plain pointers it does not own, so a window has to
 * be removed before it is destroyed.
 */
#include "fillin/register_window.h"

#include "core/session.h"

#include <algorithm>

namespace tw::fillin {

RegisterWindows &registerWindows(core::Session &session)
{
    return core::sessionPart<RegisterWindows>(session);
}

void RegisterWindows::add(RegisterWindow *w)
{
    if (w && std::find(windows_.begin(), windows_.end(), w) == windows_.end())
        windows_.push_back(w);
}

void RegisterWindows::remove(RegisterWindow *w) { std::erase(windows_, w); }

RegisterWindow *RegisterWindows::first() const { return windows_.empty() ? nullptr : windows_.front(); }

FirstShowPlan planFirstShow(const RegisterWindow *reg, bool linkedBill)
{
    FirstShowPlan p;
    // Set before the null test, so a linked bill still gets its preset values when no register
    // window is loaded.
    p.fillFromNewData = linkedBill;
    if (!reg) {
        p.runFormActivate = true;
        return p;
    }
    const bool management = reg->work().mode == kManagementMode;
    p.sqlForm = !linkedBill && management;
    p.statusStamp = p.sqlForm;
    p.batchPrt = !linkedBill;
    p.disableNavigation = linkedBill;
    p.disableQuery = true;
    p.showRegisterRow = true;
    return p;
}

// With 5 rows, Next from 4 stays at 4, Previous from 0 stays at 0, and Next from -1 (no row)
// enters at 0.
int steppedRow(RowStep step, int current, int count)
{
    switch (step) {
    case RowStep::First: return 0;
    case RowStep::Previous: return std::max(0, current - 1);
    case RowStep::Next: return std::min(count - 1, current + 1);
    case RowStep::Last: return count - 1;
    }
    return current;
}

} // namespace tw::fillin
