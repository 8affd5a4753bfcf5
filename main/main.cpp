// Tallworks: the main program.
#include "app/maintenance_windows.h"
#include "app/startup.h"
#include "cashier/cashier_windows.h"
#include "core/session.h"
#include "fillin/batch_print_window.h"
#include "fillin/fillin_window.h"
#include "fillin/window_printer.h"
#include "platform/messages.h"
#include "platform/ui_probe.h"
#include "platform/print/printers.h"
#include "printing/bill_print.h"
#include "printing/printing_windows.h"
#include "registers/register_window.h"
#include "registers/bill_windows.h"
#include "registers/status_colours.h"

#include "platform/version.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before any window or display is needed: the updater runs a
    // downloaded program this way to see that it starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tallworks %s\n", tw::programVersion());
            return 0;
        }
    }
    tw::ui::prepareChineseLocale();
    QApplication app(argc, argv);
    tw::ui::settleChineseLocale();
    QApplication::setApplicationName(QStringLiteral("Tallworks"));
    QApplication::setApplicationVersion(QString::fromLatin1(tw::programVersion()));
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    tw::ui::installQtTranslations();
    tw::ui::startUiProbe(&app);
    // 打印 and 预览 of the fill-in windows, for as long as the session.
    tw::fillin::WindowBillPrinter billPrinter;
    // Every window folder registers its windows here, the only place that
    // sees them all.
    const int result = tw::app::runProgram(app, [&billPrinter](tw::core::Session &session) {
        tw::printing::registerPrintingWindows(session);
        tw::app::registerAppWindows(session);
        tw::fillin::registerFillInWindows(session);
        tw::fillin::BillPrinting &bills = tw::fillin::billPrinting(session);
        bills.deleteTemplatePaper = [&session](tw::fillin::FillInWindow &w) {
            tw::printing::DeleteTemplatePaper(tw::print::printers(), w.templateName(), session.windows());
        };
        bills.printer = &billPrinter;
        tw::fillin::registerBatchPrintWindow(session);
        tw::app::registerMaintenanceWindows(session);
        tw::registers::registerRegisterWindows(session);
        tw::registers::registerBillWindows(session);
        tw::registers::registerStatusColoursWindow(session);
        tw::cashier::registerCashierWindows(session);
    });
    return result;
}
