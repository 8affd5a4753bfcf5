// The one place where the data tables meet the application shell.
#include "datatables/datatables_window.h"
#include "datatables/host.h"

#include "app/mdifrm.h"
#include "app/rights.h"
#include "app/window_registry.h"

namespace tw::datatables {

// The functions look up the frame when they are called, not when the Host is built, so they follow
// whichever frame exists at that moment.
Host programHost()
{
    Host h;
    h.openConnection = [] {
        app::MDIFrm *frame = app::MDIFrm::instance();
        // Having no frame is reported as a DbError, so callers can handle it in the same place as
        // a database failure.
        if (!frame)
            throw db::DbError(QStringLiteral("没有打开的账套！"));
        return frame->openConnection();
    };
    h.denied = [](db::Connection &c, const QString &right) {
        app::MDIFrm *frame = app::MDIFrm::instance();
        const QString user = frame ? frame->currentUser() : QString();
        return app::CheckLimit(c, user, right, app::RightsCaller::DataTable);
    };
    h.openDialog = [](DialogCall &call, QWidget *owner) {
        app::OpenRequest request;
        request.name = call.name;
        request.caption = call.caption;
        request.owner = owner;
        request.modal = true;
        request.members = call.members;
        const app::OpenResult r = app::WindowRegistry::instance().open(request);
        call.available = r.available;
        call.accepted = r.accepted;
        // Returned members overwrite those of the same name; a name the window did not return
        // keeps the value set before the call.
        for (const auto &[k, v] : r.members)
            call.members[k] = v;
    };
    return h;
}

void registerDataTablesWindow()
{
    app::WindowRegistry::instance().add(kDataTablesWindowName, [](const app::OpenRequest &request) {
        DataTablesWindow w(programHost(), request.owner);
        auto member = [&](const QString &key) {
            auto it = request.members.find(key);
            return it == request.members.end() ? QString() : it->second;
        };
        w.SelTab = member(QStringLiteral("SelTab"));
        // toInt() gives 0 for a missing or non-numeric member.
        w.RowNoEdit = member(QStringLiteral("RowNoEdit")).toInt();
        w.run();
        app::OpenResult r;
        r.available = true;
        // Accepted needs a positive ResultDlg: 1 is accepted, 0 and -1 are not.
        r.accepted = w.ResultDlg > 0;
        r.members[QStringLiteral("ResultDlg")] = QString::number(w.ResultDlg);
        return r;
    });
}

} // namespace tw::datatables
