#pragma once
#include "platform/print/printers.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tw::print {
class PrintSurface;
}

// The paper forms of the system's default printer: listing, finding by
// size, adding, deleting and selecting a form for the print surface. The
// forms are the printer catalogue's (predefined, then the user's, one list
// for every printer); operations need a default printer as the spooler
// needed one to open. Sizes are thousandths of a millimetre.
namespace tw::printing {

// System error numbers of the form operations, as the messages show them.
inline constexpr int kErrorAccessDenied = 5;   // the forms cannot be stored
inline constexpr int kErrorFileExists = 80;    // a form of that name exists
inline constexpr int kErrorInvalidParameter = 87; // a predefined form

inline const QString kA4ListText = QStringLiteral("A4 - 210 mm X 297 mm");
inline const QString kMsgSelectPaperFailed = QStringLiteral(" 选择纸张失败！名称错误，无法设置！");
inline const QString kMsgEmptyPaperName = QStringLiteral("自定义打印纸名称不能为空！");
inline const QString kMsgBadPaperSize = QStringLiteral("纸张宽和纸张高须为1至5000之间的数字！");
inline const QString kMsgPaperCreated = QStringLiteral("新建成功！");
// %1 the printer, %2 the paper form's list text.
inline const QString kMsgPaperNotTaken =
    QStringLiteral("打印机“%1”的驱动程序不接受纸张“%2”的尺寸，将按打印机自己的纸张打印，票据内容可能不在原位。\n是否仍然打印？");

// The forms of the default printer in list order; nullopt when there is no
// default printer (it cannot be opened).
std::optional<QList<print::PaperForm>> defaultPrinterForms(print::PrinterCatalog &catalog);

// The forms' list texts ("A4 - 210 mm X 297 mm"); empty without a default
// printer.
QStringList paperListTexts(print::PrinterCatalog &catalog);

struct FoundPaper {
    int position = 0; // 1-based place in the form list; 0 when none
    QString name;
};
// The last form in list order whose size equals `size` exactly.
FoundPaper findPaperBySize(print::PrinterCatalog &catalog, const QSize &size);

// Adds a user form: the name on success, "none" after the error message
// ("Error: 80" titled "Error Adding Form" for a taken name, the
// permissions warning titled "Access Denied!" when the forms cannot be
// stored).
QString addPaperForm(print::PrinterCatalog &catalog, const QSize &size, const QString &name);

// Adds the form (its messages shown as they come), then selects the last
// form of that size: the surface's paper becomes that size (code 256).
// 2 when selected, 0 without a default printer or without a form of the
// size.
int setPrinterPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                    const QSize &size);
// setPrinterPaper, warning " 选择纸张失败！名称错误，无法设置！" (titled
// "警告") when it returns 0.
int useCustomPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                   const QSize &size);

enum class PaperDelete { Deleted, Predefined, Failed };
// Deletes a user form of the default printer by name.
PaperDelete deletePaperForm(print::PrinterCatalog &catalog, const QString &name);

// The custom paper dialog's creation: the name must not be empty; width and
// height must be numbers of 1 to 5000 mm. nullopt after a refusal (the
// dialog stays open); otherwise the dialog's result: the new form's list
// text after "新建成功！", empty when the selection failed.
std::optional<QString> createCustomPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                          const QString &widthText, const QString &heightText);

// A size in millimetres as thousandths, rounded to the nearest whole.
QSize micronsOf(double widthMm, double heightMm);

// Before a print on the paper form at `code` of the printer's form list:
// true when the printer takes the form's size, else the question naming the
// printer and the form ("是否仍然打印？") and its answer. A code naming no
// form asks nothing.
bool confirmPaperTaken(print::PrinterCatalog &catalog, const QString &printer, int code, QWidget *parent = nullptr);

} // namespace tw::printing
