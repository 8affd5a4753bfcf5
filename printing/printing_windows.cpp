/*
 * Connects the scheme list and the print settings dialog to the session's window registry. Each
 * handler builds its window on the stack, runs it modally and returns an OpenResult; for the
 * settings dialog, the request's texts become members before the run and the members become texts
 * after it.
 */
#include "printing/printing_windows.h"
#include "core/modal.h"
#include "printing/report_preview.h"

#include "core/session.h"
#include "printing/printing_link.h"

namespace tw::printing {

namespace {
QString yesNo(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

void registerPrintingWindows(core::Session &session)
{
    installReportPreview(session);
    PrintingLink &link = printingLink(session);
    core::WindowRegistry &registry = session.windows();
    // The handlers keep references to the session and its link, so they must not be called once
    // either is gone.
    registry.add(kSchemeListSpec, [&session, &link](const core::OpenRequest &request) {
        FrmSchemeList list(link, session.ownerFor(request.owner));
        core::runModal(list);
        return core::OpenResult{true, true, {}};
    });
    registry.add(kPrintSettingsSpec, [&session, &link](const core::OpenRequest &request) {
        FrmPrintSettings dialog(link, nullptr, session.ownerFor(request.owner));
        dialog.setTemplateName(request.work.subject);
        auto style = request.members.find(kPaperStyle);
        // A missing member counts as false, and so does any text other than "True" in whatever
        // letter case.
        dialog.PaperStyle = style != request.members.end() &&
                            style->second.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        core::runModal(dialog);
        core::OpenResult result{true, dialog.ResultDlg, {}};
        // Read after the modal run and copied, because the dialog is destroyed when the handler
        // returns. The keys have to match the names in kPrintSettingsSpec.
        result.members = {{QStringLiteral("ResultDlg"), yesNo(dialog.ResultDlg)},
                          {QStringLiteral("PrtName"), dialog.PrtName},
                          {QStringLiteral("PaperName"), dialog.PaperName},
                          {QStringLiteral("PaperLandscape"), yesNo(dialog.PaperLandscape)},
                          {QStringLiteral("LoadPaper"), dialog.LoadPaper},
                          {QStringLiteral("RightMove"), QString::number(dialog.RightMove)},
                          {QStringLiteral("BottomMove"), QString::number(dialog.BottomMove)},
                          {QStringLiteral("CopyMost"), QString::number(dialog.CopyMost)}};
        return result;
    });
}

} // namespace tw::printing
