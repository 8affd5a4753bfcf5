/*
 * Adds the data-table window to the session's window registry, along with the grid dialogs. Each
 * opening builds a fresh window, copies the request's members in, runs it and reports its
 * ResultDlg back as the open result.
 */
#include "datatables/registration.h"
#include "datatables/datatables_window.h"

#include "core/session.h"
#include "core/windows.h"

namespace tw::datatables {

void registerDataTablesWindow(core::Session &session)
{
    registerGridDialogs(session);
    namespace w = core::windows;
    // The handler keeps a reference to the session, so the session must outlive its registry
    // entry.
    session.windows().add(w::kDataTables, [&session](const core::OpenRequest &request) {
        DataTablesWindow window(session, session.ownerFor(request.owner));
        // A member missing from the request reads as an empty string, which toInt() turns into 0
        // for RowNoEdit.
        auto member = [&](const QString &key) {
            auto it = request.members.find(key);
            return it == request.members.end() ? QString() : it->second;
        };
        window.SelTab = member(w::kSelTab);
        window.RowNoEdit = member(w::kRowNoEdit).toInt();
        window.run();
        core::OpenResult r;
        r.available = true;
        r.accepted = window.ResultDlg > 0;
        r.members[w::kResultDlg] = QString::number(window.ResultDlg);
        return r;
    });
}

} // namespace tw::datatables
