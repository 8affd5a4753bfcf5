/*
 * Holds the loaded register windows without owning them and chooses the first-show flags from a
 * caption text. The caller passes a null string when no register window is loaded; an empty but
 * non-null caption counts as a loaded one.
 */
#include "fillin/registerwindow.h"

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

FirstShowPlan planFirstShow(const QString &registerCaption, bool linkedBill)
{
    FirstShowPlan p;
    p.fillFromNewData = linkedBill;
    if (registerCaption.isNull()) {
        p.runFormActivate = true;
        return p;
    }
    // Only the first four characters are compared, so the template name after 票据管理 does not
    // matter.
    const bool management = registerCaption.left(4) == kManagementMode;
    p.sqlForm = !linkedBill && management;
    p.statusStamp = p.sqlForm;
    p.batchPrt = !linkedBill;
    p.disableNavigation = linkedBill;
    p.disableQuery = true;
    p.showRegisterRow = true;
    return p;
}

} // namespace tw::fillin
