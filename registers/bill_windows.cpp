/*
 * Ties the four bill dialogs to the session's window registry, so that a caller opens one by
 * request and reads the outcome from an OpenResult. Except for the summary, a handler first opens
 * a database connection and moves it into its dialog; without one it answers 0 and shows no
 * dialog. The dialog then runs modally and its result code is read afterwards. The summary and
 * linked-query handlers also hand their SQL on twice, to a register window and to the result's
 * members.
 */
#include "registers/bill_windows.h"
#include "core/modal.h"
#include "core/session.h"
#include "platform/messages.h"
#include "registers/dialog_grid.h"
#include "registers/register_window.h"
#include "templates/template_record.h"

namespace tw::registers {

namespace {

// A dialog's own connection; a failure is shown and the dialog not opened.
std::optional<db::Connection> connect(core::Session &session)
{
    std::optional<db::Connection> c;
    // When opening fails, c stays empty, and the handlers turn that into answer(0).
    dbStep(nullptr, [&] { c = session.openConnection(); });
    return c;
}

core::OpenResult answer(int dialogResult)
{
    // Any nonzero code counts as success: -1 gives true and the member "-1", while 0 gives false
    // and "0".
    core::OpenResult r{true, dialogResult != 0, {}};
    r.members[w::kDialogResult] = QString::number(dialogResult);
    return r;
}

// Writes a result query into a register window and the answer.
void giveResult(RegisterForm *form, core::OpenResult &r, const SqlText &sum, const QString &group)
{
    // The form may be null, since a linked query can run with no register window open; the members
    // below carry the query even then.
    if (form) {
        form->MySum = sum.text;
        form->MySumParams = sum.params;
        form->MyGroup = group;
    }
    r.members[w::kMySum] = sum.text;
    r.members[w::kMySumParams] = encodeSqlParams(sum.params);
    r.members[w::kMyGroup] = group;
}

} // namespace

void registerBillWindows(core::Session &session)
{
    // The handlers hold session by reference, so it must outlive them.
    session.windows().add(w::kSummaryDialog, [&session](const core::OpenRequest &r) {
        RegisterForm *source = qobject_cast<RegisterForm *>(r.owner);
        if (!source)
            source = sharedRegister(session);
        if (!source)
            return answer(0);
        // Cleared before the dialog runs, so a cancel leaves the register without a summary query
        // instead of with the previous one.
        source->MySum.clear();
        source->MyGroup.clear();
        source->MySumParams.clear();
        const std::optional<SummaryQuery> q = runSummaryDialog(summarySourceOf(*source), r.caption, source);
        core::OpenResult out = answer(q ? -1 : 0);
        if (q)
            giveResult(source, out, q->sum, q->group);
        return out;
    });
    session.windows().add(kLinkedQueryDialog, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        if (!c)
            return answer(0);
        FrmLinkedQueryDialog d(std::move(*c), session.ownerFor(r.owner));
        RegisterForm *shared = sharedRegister(session);
        if (shared)
            shared->MySum.clear();
        core::runModal(d);
        core::OpenResult out = answer(d.DialogResult);
        if (d.DialogResult == -1)
            giveResult(shared, out, d.result().sql, kLinkedGroupMark);
        return out;
    });
    session.windows().add(w::kBillAccount, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        if (!c)
            return answer(0);
        // A request that names an account changes it; one without creates one.
        auto it = r.members.find(w::kCell1);
        // The presence of Cell1 decides, not its text: an empty Cell1 still means change.
        const bool change = it != r.members.end();
        FrmBillAccountDialog d(std::move(*c), change ? BillAccountAction::Change : BillAccountAction::Create,
                               change ? it->second : QString(), session.ownerFor(r.owner));
        core::runModal(d);
        // A new account starts on an empty register: its open windows read
        // it again.
        if (d.ResultDlg == -1 && !change && d.TemplateList->currentIndex() >= 0)
            session.notifyChanged(templates::billRegisterTable(d.TemplateList->currentText()));
        // Here -1 alone is success, and no dialog result member is returned, unlike with answer().
        return core::OpenResult{true, d.ResultDlg == -1, {}};
    });
    session.windows().add(w::kNumberRegistration, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        if (!c)
            return answer(0);
        FrmNumberDialog d(std::move(*c), templates::TemplateName(r.work.subject), session.ownerFor(r.owner));
        d.setWindowTitle(r.caption);
        core::runModal(d);
        return answer(d.DialogResult);
    });
}

} // namespace tw::registers
