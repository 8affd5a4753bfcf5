/*
 * Opens the scheme list and the print settings by name through a session, as a caller outside the
 * printing code would. A modal runner takes the place of the user and notes what each window
 * shows, and the notes are compared at the end in the order of opening.
 */
#include "printsetup_fixture.h"
#include "core/session.h"
#include "printing/printing_windows.h"
#include "printing/print_schemes.h"
#include "core/modal.h"

#include <QComboBox>
#include <QTreeWidget>

using namespace tw;
using namespace tw::printing;

namespace {

class PrintingWindows : public test::PrintSetupFixture {};

TEST_F(PrintingWindows, OpenThroughTheRegistryOnTheSessionsAccountSet)
{
    {
        // The inner block closes this connection before any window opens its own.
        db::Connection c = connect();
        PrintSchemes(c).saveCalibration(QStringLiteral("Dot Matrix"), 10, 10);
    }
    addTemplate(QStringLiteral("支票"));
    core::Session session;
    // The windows find their account set through the session, so the connection string is set
    // before they are opened.
    session.setConStr(db::buildConStr(accountSet));
    registerPrintingWindows(session);

    QStringList seen;
    core::setModalRunner([&](QDialog &d) {
        seen << d.objectName();
        if (auto *list = dynamic_cast<FrmSchemeList *>(&d))
            seen << QString::number(list->TreeView1->topLevelItemCount());
        if (auto *settings = dynamic_cast<FrmPrintSettings *>(&d)) {
            // The printer box is read right after this, so the settings have to be loaded first.
            settings->LoadPrintSettings();
            seen << settings->windowTitle() << settings->SComboBox1->currentText()
                 << (settings->PaperStyle ? QStringLiteral("batch") : QStringLiteral("bill"));
        }
        return 0;
    });
    core::OpenRequest list;
    list.name = kSchemeListWindow;
    EXPECT_TRUE(session.open(list).available);

    core::OpenRequest settings;
    settings.name = kPrintSettingsWindow;
    settings.work = {kPrintSettingsMode, QStringLiteral("支票")};
    // Members travel as text: "True" arrives as the paper style that the runner notes as "batch".
    settings.members = {{kPaperStyle, QStringLiteral("True")}};
    const core::OpenResult result = session.open(settings);
    // The runner returns 0 without pressing a button, so the request counts as not accepted and
    // ResultDlg keeps "False".
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.member(QStringLiteral("ResultDlg")), QStringLiteral("False"));
    EXPECT_EQ(seen, (QStringList{kSchemeListWindow, "1", kPrintSettingsWindow, "打印设置 - 支票", "Dot Matrix", "batch"}));
}

} // namespace
