/*
 * Registers the openers of the cashier windows, so that other code can open them by name with a
 * core::OpenRequest and read the outcome from a core::OpenResult. The journal and report filters
 * do not show a book themselves: on acceptance they store their choice in the members of the one
 * shared book window, and a later request for the book view displays it. The modal dialogs are
 * built for one request and gone when it returns, while the book window lives on between requests.
 * The openers capture the session by reference, so it has to outlive its registrations.
 */
#include "cashier/cashier_windows.h"
#include "core/modal.h"
#include "cashier/account_dialog.h"
#include "cashier/bank_recon_window.h"
#include "cashier/book_view_window.h"
#include "cashier/cashier_dialogs.h"
#include "cashier/entry_window.h"
#include "cashier/report_filter_core.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "cashier/journal_filter_dialog.h"
#include "core/session.h"
#include "core/work_area.h"

#include <QLineEdit>
#include <QPointer>

namespace tw::cashier {

namespace {

// The session's cashier windows: the one shared book window.
struct CashierWindows : QObject {
    using QObject::QObject;
    // A QPointer turns null when the window is destroyed, so sharedBookView can build a new one
    // instead of returning a dangling pointer.
    QPointer<FrmBookView> shared;
};

CashierWindows *windowsOf(core::Session &session) { return &core::sessionPart<CashierWindows>(session); }

// Unknown names are ignored. A new member has to be added here, in membersOf and in the name list
// of kBookView.
void setMember(BookMembers &m, const QString &name, const QString &value)
{
    if (name == kMyAcc) m.myAcc = value;
    else if (name == kMyAcc2) m.myAcc2 = value;
    else if (name == kBeginDate) m.beginDate = value;
    else if (name == kEndDate) m.endDate = value;
    else if (name == kC1) m.c1 = value;
    else if (name == kC2) m.c2 = value;
    else if (name == kC3) m.c3 = value;
    else if (name == kC4) m.c4 = value;
}

std::map<QString, QString> membersOf(const BookMembers &m)
{
    return {{kMyAcc, m.myAcc}, {kMyAcc2, m.myAcc2}, {kBeginDate, m.beginDate}, {kEndDate, m.endDate},
            {kC1, m.c1}, {kC2, m.c2}, {kC3, m.c3}, {kC4, m.c4}};
}

} // namespace

// Without create the result may be null. The main window is the parent and so deletes the book
// with itself.
FrmBookView *sharedBookView(core::Session &session, bool create)
{
    CashierWindows *w = windowsOf(session);
    if (!w->shared && create)
        w->shared = new FrmBookView(session, session.mainWindow());
    return w->shared;
}

void registerCashierWindows(core::Session &session)
{
    registerReconWindows(session);
    session.windows().add(kBookView, [&session](const core::OpenRequest &request) {
        FrmBookView *book = sharedBookView(session, true);
        // Only the members named in the request are overwritten; the others keep what an earlier
        // request or an accepted filter dialog left in the shared window.
        for (const auto &[name, value] : request.members)
            setMember(book->members, name, value);
        const QString caption = request.caption.isEmpty() ? session.loadCaption() : request.caption;
        book->setWindowTitle(caption);
        core::showWorkWindow(session, book, [book] { book->AddTable(); });
        book->AddTable();
        core::OpenResult r;
        r.available = true;
        r.accepted = true;
        // Read back after AddTable, so the caller gets the members as they stand once the table is
        // built, not as they were sent.
        r.members = membersOf(book->members);
        return r;
    });
    session.windows().add(kJournalFilter, [&session](const core::OpenRequest &request) {
        FrmJournalFilter dialog(session, request.caption, session.ownerFor(request.owner));
        core::runModal(dialog);
        core::OpenResult r;
        r.available = true;
        // -1 is the accepted value of ResultDlg throughout these openers; the raw number goes back
        // as text beside the flag.
        r.accepted = dialog.ResultDlg == -1;
        r.members = {{kResultDlg, QString::number(dialog.ResultDlg)}};
        // Creates the book if need be but does not show it here. The whole set of members is
        // replaced, so nothing of the previous filter remains.
        if (r.accepted)
            sharedBookView(session, true)->members = dialog.chosen;
        return r;
    });
    using Kind = FrmReportFilter::Kind;
    const std::pair<QString, Kind> filters[] = {{kDailyFilterName, Kind::Daily},
                                                {kMonthlyFilterName, Kind::Monthly},
                                                {kAdjustmentFilterName, Kind::Adjustment},
                                                {kOutstandingFilterName, Kind::Outstanding}};
    for (const auto &filter : filters) {
        // Copied out and captured by value, because the opener runs long after the loop and the
        // local array are gone.
        const Kind kind = filter.second;
        session.windows().add(core::WindowSpec{filter.first, {kResultDlg}}, [&session, kind](const core::OpenRequest &request) {
            FrmReportFilter dialog(session, kind, request.caption, session.ownerFor(request.owner));
            core::runModal(dialog);
            core::OpenResult r;
            r.available = true;
            r.accepted = dialog.ResultDlg == -1;
            r.members = {{kResultDlg, QString::number(dialog.ResultDlg)}};
            if (r.accepted)
                sharedBookView(session, true)->members = dialog.chosen;
            return r;
        });
    }
    session.windows().add(kPeriodClosingName, [&session](const core::OpenRequest &request) {
        FrmPeriodClosing dialog(session, session.ownerFor(request.owner));
        core::runModal(dialog);
        // Acceptance comes from QDialog's own result here, not from a ResultDlg member, and no
        // members go back.
        return core::OpenResult{true, dialog.result() == QDialog::Accepted, {}};
    });
    session.windows().add(kCashCountName, [&session](const core::OpenRequest &request) {
        FrmCashCount dialog(session, session.ownerFor(request.owner));
        core::runModal(dialog);
        // The cash count has no outcome for its caller: accepted is false however the dialog was
        // closed.
        return core::OpenResult{true, false, {}};
    });
    session.windows().add(kBasicList, [&session](const core::OpenRequest &request) {
        // The caption doubles as the name of the list to load; an empty one falls back to the
        // session's load caption.
        const QString table = request.caption.isEmpty() ? session.loadCaption() : request.caption;
        std::optional<BasicList> list;
        try {
            // The list is read before the dialog is built, and the connection closes with this
            // block, so this opener holds none while the dialog is open.
            db::Connection c = session.openConnection();
            list = BasicList::load(c, table);
        } catch (const db::DbError &e) {
            ui::error(e, session.ownerFor(request.owner));
            // A failed load and a missing list both answer like a cancelled dialog, with accepted
            // false and ResultDlg 0, after the user has been told.
            return core::OpenResult{true, false, {{kResultDlg, QStringLiteral("0")}}};
        }
        if (!list) {
            ui::warn(QStringLiteral("基础资料\"") + table + QStringLiteral("\"不存在！"), session.ownerFor(request.owner));
            return core::OpenResult{true, false, {{kResultDlg, QStringLiteral("0")}}};
        }
        FrmBasicList dialog(session, std::move(*list), session.ownerFor(request.owner));
        core::runModal(dialog);
        return core::OpenResult{true, dialog.ResultDlg == -1, {{kResultDlg, QString::number(dialog.ResultDlg)}}};
    });
    session.windows().add(core::WindowSpec{kEntryWindowName, {kID}}, [&session](const core::OpenRequest &request) {
        const auto it = request.members.find(kID);
        // A request without an ID passes an empty one on. Accepted then means only that a window
        // was obtained, not that anything was saved.
        FrmEntry *w = openEntryWindow(session, it == request.members.end() ? QString() : it->second, request.caption);
        return core::OpenResult{true, w != nullptr, {}};
    });
    session.windows().add(kAccountDialog, [&session](const core::OpenRequest &request) {
        FrmAccount dialog(session, session.ownerFor(request.owner));
        dialog.setWindowTitle(request.caption);
        // ID and AccItem are set before the dialog runs, and only when the request names them;
        // otherwise the dialog's own initial values stand.
        if (auto it = request.members.find(kID); it != request.members.end())
            dialog.ID = it->second;
        if (auto it = request.members.find(kAccItem); it != request.members.end())
            dialog.AccItem->setText(it->second);
        core::runModal(dialog);
        core::OpenResult r;
        r.available = true;
        r.accepted = dialog.ResultDlg == -1;
        r.members = {{kResultDlg, QString::number(dialog.ResultDlg)}};
        return r;
    });
}

} // namespace tw::cashier
