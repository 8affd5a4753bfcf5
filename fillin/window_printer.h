#pragma once
#include "fillin/bill_printer.h"
#include "printing/bill_print.h"
#include "printing/preview_core.h"

#include <QObject>

// The bill printer of the fill-in window: 打印 and 预览 run the print job,
// the render pass and the preview window of the printing, with the window
// as the bill they draw.
namespace tw::fillin {

// A fill-in window as the print job and the preview see it: its template,
// its fields in field-list order as the controls hold them now, and its
// render state (printOffsetX, printOffsetY, PrintBackPic, PrintMoveSet, PrintStopped). The
// window's preview is given it, so that the preview's background switch and
// move mode draw through the window and move its fields.
//
// The ending of a print (the template script's AfterPrint and the saving
// after print) belongs to the window's own PrintBill (fillin_commands.h),
// which runs it only after a confirmed, unstopped print: here runScript and
// afterPrintSave do nothing, so that nothing runs twice.
class BillWindowHost : public QObject, public printing::BillPrintHost, public printing::BillRenderHost {
    Q_OBJECT
public:
    // The window's host, made on first use; it goes with the window.
    static BillWindowHost &of(FillInWindow &window);

    FillInWindow &window() const { return window_; }

    // The job's view.
    QString templateName() const override;
    templates::TemplateRecord templateRecord() const override;
    std::vector<printing::FieldPrintView> fieldViews() override;
    printing::PrintOffsets offsets() const override;
    void setOffsets(const printing::PrintOffsets &offsets) override;
    bool printBackPic() const override;
    void setPrintBackPic(bool on) override;
    bool printMoveSet() const override;
    bool printStopped() const override;
    void setPrintStopped(bool stopped) override;
    void runScript(const QString &, const QString &) override {}
    void afterPrintSave() override {}

    // The preview's view.
    void setPrintMoveSet(bool on) override;
    void drawPrt(print::PrintSurface &surface) override;
    bool setFieldPosition(const QString &fieldName, double prtLeft, double prtTop) override;

private:
    explicit BillWindowHost(FillInWindow &window);
    FillInWindow &window_;
};

// The program's bill printer (billPrinting(session).printer). The
// services are the print job's: empty members take the program's printers,
// the window's session's printing link and the print settings dialog.
class WindowBillPrinter : public BillPrinter {
public:
    explicit WindowBillPrinter(printing::BillPrintServices services = {}) : services_(std::move(services)) {}

    void drawPreview(FillInWindow &window, const PreviewPage &page) override;
    bool showPreview(FillInWindow &window, const PreviewShow &show) override;
    bool printCopies(FillInWindow &window) override;

    printing::BillPrintServices &services() { return services_; }

private:
    printing::BillPrintServices servicesFor(FillInWindow &window) const;
    printing::BillPrintServices services_;
};

} // namespace tw::fillin
