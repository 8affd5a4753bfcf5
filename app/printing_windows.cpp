/*
 * Connects the printing windows to the frame. It fills two hooks, one that opens a connection and
 * one that sets a window's icon, then registers the scheme list and the print settings. The
 * openers turn text members into dialog fields and the dialog's results back into text.
 */
#include "app/printing_windows.h"

#include "app/helpers.h"
#include "app/mdifrm.h"
#include "app/window_registry.h"
#include "printing/printinglink.h"
#include "printing/schemewindows.h"
#include "printing/settingswindows.h"

namespace tw::app {

namespace {
QWidget *ownerOf(const OpenRequest &request)
{
    // Before the first login there is no frame either, so the owner can be null.
    return request.owner ? request.owner : MDIFrm::instance();
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

void registerPrintingWindows()
{
    printing::accountSetConnection() = []() -> db::Connection {
        // The frame is looked up at each call, not at registration, so this may be installed
        // before a login. Without a frame it throws, and callers must be ready for db::DbError.
        if (!MDIFrm::instance())
            throw db::DbError(QStringLiteral("没有打开的账套。"));
        return MDIFrm::instance()->openConnection();
    };
    printing::formIconSetter() = [](QWidget *w) { SetFormIcon(w); };

    WindowRegistry &registry = WindowRegistry::instance();
    registry.add(printing::kSchemeListWindow, [](const OpenRequest &request) {
        // accountSetConnection() yields the hook itself, so the window receives the function and
        // not an open connection.
        printing::FrmSchemeList list(printing::accountSetConnection(), ownerOf(request));
        printing::runModal(list);
        OpenResult result;
        result.available = true;
        result.accepted = true;
        return result;
    });
    registry.add(printing::kPrintSettingsWindow, [](const OpenRequest &request) {
        printing::FrmPrintSettings dialog(printing::accountSetConnection(), nullptr, ownerOf(request));
        dialog.setWindowTitle(request.caption);
        auto style = request.members.find(QStringLiteral("PaperStyle"));
        // A missing member reads as false; "true" and "TRUE" both count as true.
        dialog.PaperStyle = style != request.members.end() &&
                            style->second.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        printing::runModal(dialog);
        OpenResult result;
        result.available = true;
        result.accepted = dialog.ResultDlg;
        // The members are filled even when the dialog was not accepted, so callers should look at
        // accepted or ResultDlg before using the rest.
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

} // namespace tw::app
