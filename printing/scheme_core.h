#pragma once
#include "printing/printer_catalog_file.h"
#include "printing/print_schemes.h"

#include <QString>
#include <QStringList>

namespace tw::print {
class PrintSurface;
class PrinterCatalog;
} // namespace tw::print

// The rules of the scheme list and the scheme wizard apart from their
// windows: texts, the page flow, saving and the calibration page.
namespace tw::printing {

inline const QString kMsgNoPrinter = QStringLiteral("系统上所有可用打印机检测不到当前设置的打印机！");
inline const QString kMsgNoTestPrint = QStringLiteral(
    "系统检测到尚未进行打印测试，打印测试结果将直观的确定物理页边距，是否继续而不进行打印测试？");
inline const QString kMsgTopNotNumber = QStringLiteral("顶边距非数字或为空！");
inline const QString kMsgLeftNotNumber = QStringLiteral("左边距非数字或为空！");
inline const QString kMsgNoSchemes = QStringLiteral("系统尚未创建打印方案,是否现在创建?");
inline const QString kSetDefaultCommand = QStringLiteral("设置为默认打印方案");
inline const QString kCustomByTest = QStringLiteral("通过测试自定义打印参数");
inline const QString kGeneralHint = QStringLiteral(
    "    提示：一般针式打印机才需确定档板位置,激光和喷墨打印机居中打印无须确定档板位置。");
inline const QString kBaffleHint = QStringLiteral("    提示：请移动档板至");
inline const QString kAddCaption = QStringLiteral("添加打印方案");
inline const QString kModifyCaption = QStringLiteral("修改打印方案");

// "12mm": a margin as the list's labels show it; and back (every "mm"
// removed) for the wizard's edits.
QString marginLabelText(double mm);
QString marginEditText(const QString &labelText);

// Asks "确定删除"<name>"打印方案吗？" and deletes the printer's rows on OK;
// true when deleted.
bool deleteSchemeAsked(PrintSchemes &schemes, const QString &printer);

// The wizard's pages 1 to 4 and its buttons.
class SchemeWizardFlow {
public:
    enum class Step { None, SaveFromCatalog, SaveFromMeasurement };

    int page() const { return page_; }
    QString nextCaption() const { return nextCaption_; }
    bool backVisible() const { return backVisible_; }
    bool testVisible() const { return testVisible_; }

    // 下一步; `catalogPicked`: a catalogue model is selected (position 1 or
    // more in the model list). What the wizard must do now.
    Step next(bool catalogPicked);
    void back();
    void reset() { *this = SchemeWizardFlow(); }

private:
    int page_ = 1;
    QString nextCaption_ = QStringLiteral("下一步");
    bool backVisible_ = false;
    bool testVisible_ = false;
};

// Saving from the measurement: asks about a missing test print (No: false),
// checks both edits are numbers of 0 to 100 and that the printer is
// installed (warnings: false), then saves. True when saved (the wizard
// closes).
bool saveFromMeasurement(PrintSchemes &schemes, print::PrinterCatalog &printers, const QString &printer,
                         const QString &topText, const QString &leftText, bool testPrinted);
// Saving a catalogue model's margins for the printer; false (warning) when
// the printer is not installed.
bool saveFromCatalog(PrintSchemes &schemes, print::PrinterCatalog &printers, const QString &printer,
                     const CatalogModel &model);

// Draws the calibration document (lines 10 mm from the printable origin and
// their two explanations) for the printer, upright on the default
// printer's default paper.
void drawCalibrationPage(print::PrintSurface &surface, print::PrinterCatalog &printers, const QString &printer);
// Draws it and prints it without a dialog; false (warning for a printer
// not installed) when nothing was printed.
bool printCalibrationPage(print::PrintSurface &surface, print::PrinterCatalog &printers, const QString &printer);

} // namespace tw::printing
