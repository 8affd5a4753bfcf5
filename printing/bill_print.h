#pragma once
#include "printing/bill_render.h"
#include "printing/printing_link.h"
#include "printing/print_offsets.h"
#include "printing/print_settings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tw::print {
class PrintSurface;
class PrinterCatalog;
} // namespace tw::print
namespace tw::core {
class WindowRegistry;
}
namespace tw::templates {
struct TemplateRecord;
}

// Printing the bill of a fill-in window on a real printer at the printer's
// calibrated place, without the window: the job sees the bill through
// BillPrintHost, which the fill-in window implements. Also the paper-form
// operations of the fill-in window.
namespace tw::printing {

// The bill as the print job sees it.
class BillPrintHost {
public:
    virtual ~BillPrintHost() = default;
    // The template's name (the window's caption after " - ") and record.
    virtual QString templateName() const = 0;
    virtual templates::TemplateRecord templateRecord() const = 0;
    // The fields in the window's field-list order, as the controls hold them now.
    virtual std::vector<FieldPrintView> fieldViews() = 0;
    // The render state of the window (printOffsetX, printOffsetY, PrintBackPic, PrintMoveSet,
    // PrintStopped).
    virtual PrintOffsets offsets() const = 0;
    virtual void setOffsets(const PrintOffsets &offsets) = 0;
    virtual bool printBackPic() const = 0;
    virtual void setPrintBackPic(bool on) = 0;
    virtual bool printMoveSet() const = 0;
    virtual bool printStopped() const = 0;
    virtual void setPrintStopped(bool stopped) = 0;
    // The window's script run (RunScript) and its saving after a print.
    virtual void runScript(const QString &script, const QString &event) = 0;
    virtual void afterPrintSave() = 0;
};

// One render pass of the host's bill on the surface at the host's offsets
// and flags; sets the host's PrintStopped from the pass.
RenderResult DrawPrt(BillPrintHost &host, print::PrintSurface &surface, const BillBackground &background);
RenderResult DrawPrt(BillPrintHost &host, print::PrintSurface &surface);

// What the job asks the user: the print settings dialog of the template
// (paper preselection off); the choice, or nullopt when it was not closed
// by its print button.
using AskPrintSettings = std::function<std::optional<SettingsChoice>(const QString &templateName)>;
// The real dialog, shown through runModal on the link's account set.
AskPrintSettings printSettingsDialog(PrintingLink &link);

struct BillPrintServices {
    PrintingLink *link = nullptr;              // the account set and the preview window; required
    print::PrinterCatalog *printers = nullptr; // nullptr: print::printers()
    AskPrintSettings askSettings;              // empty: printSettingsDialog(*link)
};

// The print job of a filled-in bill: the settings, the printer's scheme
// margins on the preview window's surface, the device, the template's
// paper form when there is one (else the paper chosen in the dialog), the
// orientation as the surface reports it,
// the offsets, then one pass and one print without dialog per copy (a
// stopped pass prints nothing); the preview window is unloaded; when the
// last pass was not stopped, the template script's AfterPrint and the
// saving after print.
void PrintBill(BillPrintHost &host, const BillPrintServices &services = {});

// The fill-in window's 预览 after its BeforePrint: the offsets 0, the bill
// drawn on the screen device at the template's page size, the preview
// window captioned "打印预览 - " + template with the template's 打印背景,
// shown modally unless the pass stopped; the whole print job when the user
// chose to print there.
void PreviewBill(BillPrintHost &host, const BillPrintServices &services = {});

// The feed-position shift (mm) of a narrow bill in a wide printer: the
// widest paper W is 297 mm when the default printer's driver lists "A3",
// else 210 mm; "靠左" gives W − 页高 (halves to even), "居中" that halved
// with the fraction dropped, anything else 0.
int movePaperWidth(const QStringList &driverPaperNames, const QString &feed, double pageHeight);
int MovePaperWidth(print::PrinterCatalog &printers, const templates::TemplateRecord &t);

// Deletes the default printer's paper form named exactly like the template
// when the window closes, unless a register window is loaded (the batch
// prints from there on the same form). Nothing without such a form or
// without a default printer.
void DeleteTemplatePaper(print::PrinterCatalog &printers, const QString &templateName,
                         const core::WindowRegistry &windows);

} // namespace tw::printing
