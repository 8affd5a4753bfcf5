/*
 * Registers openers with the session's windows that turn an OpenRequest into a modal dialog and
 * its outcome into an OpenResult. An opener builds its dialog on the stack, feeds it the request's
 * text members, runs it, and copies the answers out before the dialog is destroyed. The sort,
 * filter and column-properties openers first take a connection and move it into the dialog; the
 * replace opener needs none. The lambdas hold the session by reference, so it must outlive their
 * registration.
 */
#include "datatables/registration.h"
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "datatables/column_props_dialog.h"
#include "datatables/filter_dialog.h"
#include "datatables/replace_dialog.h"
#include "datatables/sort_dialog.h"
#include "platform/messages.h"

namespace tw::datatables {

namespace {

namespace w = core::windows;

// A member the request lacks reads as empty text, so the openers treat missing and empty alike.
QString member(const core::OpenRequest &r, const QString &name)
{
    auto it = r.members.find(name);
    return it == r.members.end() ? QString() : it->second;
}

QStringList lines(const QString &text)
{
    // Splitting an empty text would give one empty item, so it is turned into an empty list here.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

core::OpenResult result(int dialogResult)
{
    core::OpenResult r;
    r.available = true;
    // Any nonzero code counts as accepted, so the -1 of a save gives accepted = true and the
    // member text "-1".
    r.accepted = dialogResult != 0;
    r.members[w::kDialogResult] = QString::number(dialogResult);
    return r;
}

// The caption: the one the caller gave; the session's mode text when no
// caption was given.
QString captionOf(core::Session &session, const core::OpenRequest &r)
{
    return r.caption.isEmpty() ? session.loadCaption() : r.caption;
}

// The work mode the request names; the session's mode when it names none.
const core::WorkMode &workOf(core::Session &session, const core::OpenRequest &r)
{
    // When the request names a mode, the reference points into the request and is good only as
    // long as the request lives.
    return r.work.isEmpty() ? session.loadMode() : r.work;
}

WindowKey windowKeyOf(core::Session &session, const core::OpenRequest &r)
{
    const core::WorkMode &work = workOf(session, r);
    return {work.mode, work.subject};
}

// The dialogs open a connection of their own; a failure is shown and the
// dialog is not opened.
std::optional<db::Connection> connect(core::Session &session)
{
    try {
        return session.openConnection();
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()));
        return std::nullopt;
    }
}

} // namespace

void registerGridDialogs(core::Session &session)
{
    session.windows().add(w::kSortDialog, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        // To the caller a failed connection looks like a cancelled dialog: available is true,
        // accepted is false.
        if (!c)
            return result(0);
        FrmSortDialog d(std::move(*c), windowKeyOf(session, r), session.ownerFor(r.owner));
        d.setWindowTitle(captionOf(session, r));
        d.setCandidates(lines(member(r, w::kColumns)));
        return result(d.run());
    });
    session.windows().add(w::kFilterDialog, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        if (!c)
            return result(0);
        FrmFilterDialog d(std::move(*c), windowKeyOf(session, r), session.ownerFor(r.owner));
        d.setWindowTitle(captionOf(session, r));
        d.setFields(lines(member(r, w::kColumns)), lines(member(r, w::kCmbType)));
        core::OpenResult out = result(d.run());
        // Filled in after a cancel too; accepted tells the caller which way the dialog ended.
        out.members[w::kSqlResult] = d.SqlResult;
        out.members[w::kFilterRows] = d.spec().encode();
        return out;
    });
    session.windows().add(w::kColumnProps, [&session](const core::OpenRequest &r) {
        auto c = connect(session);
        if (!c)
            return result(0);
        FrmColumnProps d(std::move(*c), workOf(session, r), session.ownerFor(r.owner));
        d.setWindowTitle(captionOf(session, r));
        // Only the exact text "0" turns the buttons off; a missing member reads as empty and
        // leaves them on.
        d.setMoveButtonsVisible(member(r, w::kMoveButtons) != QStringLiteral("0"));
        return result(d.run());
    });
    session.windows().add(w::kReplaceDialog, [&session](const core::OpenRequest &r) {
        FrmReplaceDialog d(session.ownerFor(r.owner));
        // Exactly 查找 selects Find; any other caption, an empty one included, selects Replace.
        d.present(r.caption == QStringLiteral("查找") ? FrmReplaceDialog::Presentation::Find
                                                      : FrmReplaceDialog::Presentation::Replace,
                  lines(member(r, w::kColumns)));
        core::runModal(d);
        core::OpenResult out = result(d.DialogResult);
        out.members[w::kFindTxt] = d.FindTxt;
        out.members[w::kMatchStr] = QString::number(d.MatchStr);
        out.members[w::kReplaceTxt] = d.ReplaceTxt;
        out.members[w::kColReplace] = QString::number(d.ColReplace);
        out.members[w::kColStr] = d.ColStr;
        return out;
    });
}

} // namespace tw::datatables
