#pragma once
#include "printing/batch_print.h"
#include "printing/printing_link.h"

#include <QString>
#include <vector>

namespace tw::db {
class Connection;
}
namespace tw::print {
class PrintSurface;
}

// Generating and printing a batch: the preview run, the print job in
// copies, and page-by-page printing with the page asked for each sheet.
// The job records nothing: no register row, no printed mark, no AfterPrint.
namespace tw::printing {

inline const QString kSinglePagePrompt = QStringLiteral("选择打印页码：");
inline const QString kSinglePageTitle = QStringLiteral("单页打印");
inline const QString kMsgPrintDone = QStringLiteral("打印完毕！");
inline const QString kMsgPageOutOfRange = QStringLiteral("页码须为1至%1之间的整数！");

// The choice of the print settings dialog that a job prints with.
struct BatchPrintChoice {
    QString printer;   // PrtName
    QString paperName; // "name - 175 mm X 80 mm"
    QString feed;      // LoadPaper
    bool landscape = false;
    double rightMove = 0, bottomMove = 0;
    int copies = 1;
};

// The paper form named by a paper text: the text before its first " -";
// empty for a text without " -".
QString paperFormOf(const QString &paperText);

// The window's choice before a preview: the printer becomes the template's
// 打印机名称 and the error that printer's 连续纸误差, in one transaction.
void storeBatchPrinter(db::Connection &connection, const QString &templateName, const QString &printer,
                       double paperError);

class BatchPrinter {
public:
    // link: the print settings dialog's account set, the preview window and
    // the progress dialog of a run.
    BatchPrinter(BatchBill &bill, const templates::TemplateRecord &templ, db::Connection &connection,
                 PrintingLink &link);

    BatchOptions options;
    std::vector<int> selRows; // the selection blocks' first rows
    double printOffsetX = 0, printOffsetY = 0; // print offsets, mm
    QWidget *owner = nullptr;

    // The state of the last run or page.
    int billCount() const { return billCount_; }
    int billNo() const { return billNo_; }
    int paperOffset() const { return paperOffset_; }

    // The bills' register rows by the range option.
    std::vector<int> rows() const;

    // Generates every bill onto the surface inside the progress dialog:
    // for the preview (the pages are kept) or as a print job on the
    // surface's device, each page handed to the printer as it is finished.
    // False when cancelled (a print job's output is abandoned).
    bool generate(print::PrintSurface &surface, bool toPrinter);

    // The print settings dialog in its batch form; nullopt when it was
    // not confirmed.
    std::optional<BatchPrintChoice> askSettings(const QString &templateName);

    // The job after a confirmed settings dialog: scheme margins, device,
    // paper form code (also 0), orientation read back, offsets, then per
    // copy a generation printed as one document, or page by page when the
    // pause box is ticked. Returns the paper text to show. The preview
    // window is unloaded at the end.
    void printBatch(print::PrintSurface &surface, const BatchPrintChoice &choice);
    // PrintBatch: the settings dialog, then the job; false when the dialog
    // was not confirmed (the preview stays loaded).
    bool PrintBatch(print::PrintSurface &surface, const QString &templateName);
    // Page by page: asks "选择打印页码：" until the last page is passed
    // ("打印完毕！") or the answer is empty, cancelled or not a number
    // (silently). A page outside 1..bills is refused and asked again.
    void PrintSinglePages(print::PrintSurface &surface);

    // The paper text of the last job ("" before any).
    QString paperText() const { return paperText_; }

private:
    BatchBill &bill_;
    const templates::TemplateRecord &templ_;
    db::Connection &connection_;
    PrintingLink &link_;
    int billCount_ = 0, billNo_ = 0, paperOffset_ = 0;
    QString paperText_;
};

} // namespace tw::printing
