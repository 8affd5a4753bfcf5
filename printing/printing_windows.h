#pragma once
#include "core/window_registry.h"
#include "printing/scheme_windows.h"
#include "printing/settings_windows.h"

namespace tw::core {
class Session;
}

namespace tw::printing {

// The print settings dialog's public members, read and set through the
// registry as texts ("True"/"False" for yes/no).
inline const QString kPaperStyle = QStringLiteral("PaperStyle");
inline const core::WindowSpec kPrintSettingsSpec{
    kPrintSettingsWindow,
    {kPaperStyle, QStringLiteral("ResultDlg"), QStringLiteral("PrtName"), QStringLiteral("PaperName"),
     QStringLiteral("PaperLandscape"), QStringLiteral("LoadPaper"), QStringLiteral("RightMove"),
     QStringLiteral("BottomMove"), QStringLiteral("CopyMost")}};
inline const core::WindowSpec kSchemeListSpec{kSchemeListWindow, {}};

// Registers the scheme list and the print settings dialog, and lends the
// session's preview window to its reports.
void registerPrintingWindows(core::Session &session);

} // namespace tw::printing
