/*
 * Carries the decisions of the scheme windows without owning their widgets. SchemeWizardFlow turns
 * button presses into a page, captions and a Step, and the caller answers a save step with
 * saveFromCatalog or saveFromMeasurement. Both check their input before they write margins through
 * PrintSchemes, and a refusal returns false with nothing written.
 */
#include "printing/scheme_core.h"

#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"

namespace tw::printing {

QString marginLabelText(double mm)
{
    return num::numberToText(mm) + QStringLiteral("mm");
}

QString marginEditText(const QString &labelText)
{
    QString t = labelText;
    return t.remove(QStringLiteral("mm"));
}

bool deleteSchemeAsked(PrintSchemes &schemes, const QString &printer)
{
    const QString text = QStringLiteral("确定删除\"") + printer + QStringLiteral("\"打印方案吗？");
    if (ui::msgBox(text, ui::Buttons::OKCancel, ui::Icon::Information) != ui::Answer::OK)
        return false;
    schemes.remove(printer);
    return true;
}

SchemeWizardFlow::Step SchemeWizardFlow::next(bool catalogPicked)
{
    backVisible_ = true;
    // The caption doubles as state. Picking a model on page 1 sets 确定 for page 2, so the next
    // press saves instead of turning the page. The page stays at 2, so a refused save can be tried
    // again.
    if (nextCaption_ == QStringLiteral("确定"))
        return Step::SaveFromCatalog;
    switch (page_) {
    case 1:
        page_ = 2;
        nextCaption_ = catalogPicked ? QStringLiteral("确定") : QStringLiteral("下一步");
        break;
    case 2:
        page_ = 3;
        nextCaption_ = QStringLiteral("下一步");
        testVisible_ = true;
        break;
    case 3:
        page_ = 4;
        nextCaption_ = QStringLiteral("完成");
        testVisible_ = false;
        break;
    case 4:
        // Page 4 is the last: the page does not change, and each further press asks for the save
        // again.
        if (nextCaption_ == QStringLiteral("完成"))
            return Step::SaveFromMeasurement;
        break;
    }
    return Step::None;
}

void SchemeWizardFlow::back()
{
    // Resetting the caption also drops a pending 确定, so the next press on page 1 decides afresh
    // from catalogPicked.
    nextCaption_ = QStringLiteral("下一步");
    testVisible_ = false;
    switch (page_) {
    case 2:
        page_ = 1;
        backVisible_ = false;
        break;
    case 3: page_ = 2; break;
    case 4:
        page_ = 3;
        testVisible_ = true;
        break;
    }
}

namespace {
// Both ends count: "0" and "100" pass, "100.5" gives nullopt.
std::optional<double> marginOf(const QString &text)
{
    const auto v = num::toNumber(text);
    if (!v || *v < 0 || *v > 100)
        return std::nullopt;
    return v;
}

// Shows the warning itself, so callers just return false. An empty name fails without a lookup.
bool installed(print::PrinterCatalog &printers, const QString &printer)
{
    if (!printer.isEmpty() && printers.hasPrinter(printer))
        return true;
    ui::warn(kMsgNoPrinter);
    return false;
}
} // namespace

bool saveFromMeasurement(PrintSchemes &schemes, print::PrinterCatalog &printers, const QString &printer,
                         const QString &topText, const QString &leftText, bool testPrinted)
{
    // The checks stop at the first refusal, so the user meets one message at a time.
    if (!testPrinted && !ui::confirm(kMsgNoTestPrint, ui::Buttons::YesNo))
        return false;
    const auto top = marginOf(topText);
    if (!top) {
        ui::warn(kMsgTopNotNumber);
        return false;
    }
    const auto left = marginOf(leftText);
    if (!left) {
        ui::warn(kMsgLeftNotNumber);
        return false;
    }
    if (!installed(printers, printer))
        return false;
    schemes.saveCalibration(printer, *top, *left);
    return true;
}

bool saveFromCatalog(PrintSchemes &schemes, print::PrinterCatalog &printers, const QString &printer,
                     const CatalogModel &model)
{
    if (!installed(printers, printer))
        return false;
    schemes.saveCalibration(printer, model.top, model.left);
    return true;
}

void drawCalibrationPage(print::PrintSurface &s, print::PrinterCatalog &printers, const QString &printer)
{
    s.setDevice(printer);
    s.setOrientation(0); // measured as the sheet is fed: upright
    const QString def = printers.defaultPrinter();
    // Without a default printer there is no paper to look up, and code 9 is used.
    s.setPaperSize(def.isEmpty() ? 9 : printers.defaultPaperSize(def));
    s.startDoc();
    // 567 twips is 10 mm (10 / 25.4 × 1440 ≈ 566.9). This vertical line serves the left margin,
    // the horizontal one below the top margin.
    s.drawLine(567, 1134, 567, 2264);
    s.textBox(QStringLiteral("↑测量顶边距校准线与纸张顶边的物理距离，填入【顶边距】中。"), 1660, 567, 8000, 567);
    s.drawLine(1134, 567, 2264, 567);
    s.textBox(QStringLiteral("←测量左边距校准线与纸张左边的物理距离，填入【左边距】中。"), 567, 1560, 8000, 567);
    s.endDoc();
}

bool printCalibrationPage(print::PrintSurface &s, print::PrinterCatalog &printers, const QString &printer)
{
    // Checked before drawing, so a refused printer leaves the surface untouched.
    if (!installed(printers, printer))
        return false;
    drawCalibrationPage(s, printers, printer);
    return s.printDoc(false);
}

} // namespace tw::printing
