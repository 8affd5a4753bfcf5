#pragma once
#include <QObject>
#include <QString>
#include <functional>

// The bill print rendering as the fill-in window's commands 打印 and 预览
// use it. The rendering itself lives with the printing; the window holds
// only this interface (billPrinting(session).printer) and says "not
// available" while none is set. The program sets WindowBillPrinter
// (window_printer.h).
//
// The render state is the window's: the print shifts `printOffsetX` and `printOffsetY`
// (millimetres, across and down) and the required-field stop
// `PrintStopped`, which a drawing clears when it starts and sets when it
// meets an empty required field (after reporting it).
namespace tw::core {
class Session;
}

namespace tw::fillin {

class FillInWindow;

// The surface a preview is drawn on, as the command 预览 sets it up.
struct PreviewPage {
    QString device = QStringLiteral("DISPLAY");
    int paperSize = 256;     // a user size
    double widthTwips = 0;   // 页宽 × 56.7
    double heightTwips = 0;  // 页高 × 56.7
};

// How the preview window shows the drawn bill.
struct PreviewShow {
    QString templateName;   // the bill's template (the caption "打印预览 - " + template)
    bool printBack = false; // 打印背景 of the template
    int printStyle = 0;     // 0: a bill of the fill-in window
};

class BillPrinter {
public:
    virtual ~BillPrinter() = default;

    // Draws the bill of the window (DrawPrt) onto the preview surface set
    // up for the page. Clears the window's PrintStopped first and sets it
    // when an empty required field stopped the drawing.
    virtual void drawPreview(FillInWindow &window, const PreviewPage &page) = 0;

    // Shows the preview drawn last, modally; true when the user chose to
    // print in it (PrtClick).
    virtual bool showPreview(FillInWindow &window, const PreviewShow &show) = 0;

    // The print run (PrintBill without its ending): asks the print
    // settings and prints every copy at the printer's calibration, setting
    // the window's printOffsetX, printOffsetY and PrintStopped. True when the print settings
    // were confirmed. The window runs "AfterPrint" and the after-print
    // saving itself, only when this returns true and PrintStopped is false.
    virtual bool printCopies(FillInWindow &window) = 0;
};

// Work of the bill rendering done around the fill-in windows of a session;
// empty until the program sets it.
class BillPrinting : public QObject {
    Q_OBJECT
public:
    explicit BillPrinting(QObject *parent = nullptr) : QObject(parent) {}
    // Deletes the template's paper form when its window unloads.
    std::function<void(FillInWindow &)> deleteTemplatePaper;
    // The rendering of 打印 and 预览; null: not available.
    BillPrinter *printer = nullptr;
};

// The session's bill printing (made on first use, kept by the session).
BillPrinting &billPrinting(core::Session &session);

} // namespace tw::fillin
