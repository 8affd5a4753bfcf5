/*
 * Opens the scheme list and the print settings through the window registry and checks that both
 * work on the account set held by the main frame. The modal runner takes the place of the user: it
 * notes what each dialog shows and returns at once. The frame needs its account set, and the
 * windows must be registered, before the first open.
 */
#include "app/mdifrm.h"
#include "app/printing_windows.h"
#include "app/window_registry.h"
#include "platform/messages.h"
#include "printing/printinglink.h"
#include "printing/printschemes.h"
#include "printing/schemewindows.h"
#include "printing/settingswindows.h"
#include "testsupport.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;

namespace {

TEST(PrintingWindows, OpenThroughTheRegistryOnTheFramesAccountSet)
{
    test::Scratch scratch;
    const QString accountSet = scratch.copyAccountSet();
    {
        // The connection is closed at the end of the block, before the frame opens the same
        // account set.
        db::Connection c(accountSet);
        // Creates the scheme P1, which later appears as the list's single top-level entry and as
        // the settings' current choice.
        printing::PrintSchemes(c).saveCalibration(QStringLiteral("P1"), 10, 10);
        c.exec(QStringLiteral("INSERT INTO 票据模板表 (票据模板名称) VALUES ('支票')"));
    }
    MDIFrm frame;
    frame.CnDataSource = accountSet;
    frame.AddAccount();
    registerPrintingWindows();
    ui::ScopedResponder messages;

    QStringList seen;
    printing::modalRunner() = [&](QDialog &d) {
        seen << d.objectName();
        if (auto *list = dynamic_cast<printing::FrmSchemeList *>(&d))
            seen << QString::number(list->TreeView1->topLevelItemCount());
        if (auto *settings = dynamic_cast<printing::FrmPrintSettings *>(&d)) {
            settings->LoadPrintSettings();
            seen << settings->windowTitle() << settings->SComboBox1->currentText()
                 << (settings->PaperStyle ? QStringLiteral("batch") : QStringLiteral("bill"));
        }
        // 0 is the rejected result, hence accepted is false and ResultDlg is False below.
        return 0;
    };
    OpenRequest list;
    list.name = printing::kSchemeListWindow;
    EXPECT_TRUE(WindowRegistry::instance().open(list).available);

    OpenRequest settings;
    settings.name = printing::kPrintSettingsWindow;
    settings.caption = QStringLiteral("打印设置 - 支票");
    // Members travel as text; "True" has to arrive as the boolean PaperStyle, which the runner
    // records as "batch".
    settings.members = {{QStringLiteral("PaperStyle"), QStringLiteral("True")}};
    const OpenResult result = WindowRegistry::instance().open(settings);
    // The runner refers to local variables of this test and must not stay installed after it.
    printing::modalRunner() = nullptr;
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.members.at(QStringLiteral("ResultDlg")), QStringLiteral("False"));
    EXPECT_EQ(seen, (QStringList{printing::kSchemeListWindow, "1", printing::kPrintSettingsWindow,
                                 "打印设置 - 支票", "P1", "batch"}));
}

} // namespace
