/*
 * Builds the data-table window's Host from a session and registers the opener that runs the window
 * on it. The Host's functions and the opener hold the session by reference, so it must outlive
 * both. Most of the functions merely forward; openDialog translates a DialogCall into an
 * OpenRequest, opens it through the session and writes the outcome back into the same DialogCall.
 */
#include "datatables/datatables_window.h"
#include "datatables/host.h"
#include "datatables/grid_dialogs.h"

#include "core/report_runner.h"
#include "core/session.h"
#include "core/windows.h"

namespace tw::datatables {

Host sessionHost(core::Session &session)
{
    Host h;
    h.openConnection = [&session] { return session.openConnection(); };
    h.denied = [&session](db::Connection &c, const QString &right) {
        return session.rightDenied(c, right, core::RightsCaller::DataTable);
    };
    h.openDialog = [&session](DialogCall &call, QWidget *owner) {
        // The filter and column-properties dialogs are told the window key
        // through the mode text as well.
        if (call.name == core::windows::kFilterDialogName || call.name == core::windows::kColumnPropsName)
            session.setLoadCaption(call.caption);
        core::OpenRequest request{.name = call.name,
                                  .caption = call.caption,
                                  .owner = owner,
                                  .modal = true,
                                  .members = {}};
        // Only the members a window declares travel (an undeclared window
        // takes the caption alone).
        const QStringList declared = session.windows().members(call.name);
        for (const auto &[k, v] : call.members)
            if (declared.contains(k))
                request.members[k] = v;
        const core::OpenResult r = session.open(request);
        call.available = r.available;
        call.accepted = r.accepted;
        // Results are merged over the members the call came with, so names the window did not
        // return still hold their input values.
        for (const auto &[k, v] : r.members)
            call.members[k] = v;
    };
    h.paneText = [&session](int position) { return session.paneText(position); };
    h.reportPreview = [&session]() -> core::ReportPreview & { return core::reportPreview(session); };
    return h;
}

void registerDataTablesWindow(core::Session &session)
{
    // Registered along with the window because its Host opens such dialogs by name through the
    // session; one call sets up both.
    registerGridDialogs(session);
    namespace w = core::windows;
    session.windows().add(w::kDataTables, [&session](const core::OpenRequest &request) {
        DataTablesWindow window(sessionHost(session), session.ownerFor(request.owner));
        auto member = [&](const QString &key) {
            auto it = request.members.find(key);
            return it == request.members.end() ? QString() : it->second;
        };
        window.SelTab = member(w::kSelTab);
        window.RowNoEdit = member(w::kRowNoEdit).toInt();
        window.run();
        core::OpenResult r;
        r.available = true;
        // The sign matters: the grid dialogs report a save as -1, while here only a value above 0
        // is accepted.
        r.accepted = window.ResultDlg > 0;
        r.members[w::kResultDlg] = QString::number(window.ResultDlg);
        return r;
    });
}

} // namespace tw::datatables
