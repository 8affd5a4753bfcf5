/*
 * Works on the paper forms of the printer catalogue and carries a chosen size over to a print
 * surface. Creation runs in a chain: createCustomPaper() checks the typed texts, useCustomPaper()
 * adds the failure warning, and setPrinterPaper() adds the form, looks it up again by size and
 * sets the surface. The default printer is asked for anew at each step, and nothing is cached
 * between calls.
 */
#include "printing/paper_forms.h"

#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/print/surface.h"

#include <cmath>

namespace tw::printing {

std::optional<QList<print::PaperForm>> defaultPrinterForms(print::PrinterCatalog &catalog)
{
    const QString printer = catalog.defaultPrinter();
    if (printer.isEmpty())
        return std::nullopt;
    return catalog.paperForms(printer);
}

QStringList paperListTexts(print::PrinterCatalog &catalog)
{
    QStringList out;
    if (const auto forms = defaultPrinterForms(catalog))
        for (const print::PaperForm &f : *forms)
            out << f.listText();
    return out;
}

FoundPaper findPaperBySize(print::PrinterCatalog &catalog, const QSize &size)
{
    FoundPaper found;
    const auto forms = defaultPrinterForms(catalog);
    if (!forms)
        return found;
    // The loop runs on after a match, so the last one wins. With equal sizes at places 1 and 9 the
    // result is 9, which puts a user's form ahead of a predefined one.
    for (int i = 0; i < forms->size(); ++i)
        if ((*forms)[i].size == size)
            found = FoundPaper{i + 1, (*forms)[i].name};
    return found;
}

QString addPaperForm(print::PrinterCatalog &catalog, const QSize &size, const QString &name)
{
    switch (catalog.addPaperForm(name, size)) {
    case print::FormChange::Done:
        return name;
    case print::FormChange::NotWritable:
        ui::msgBox(QStringLiteral("You do not have permissions to add a form to ") + catalog.defaultPrinter(),
                   ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Access Denied!"));
        break;
    default:
        ui::msgBox(QStringLiteral("Error: %1").arg(kErrorFileExists), ui::Buttons::OK, ui::Icon::None,
                   QStringLiteral("Error Adding Form"));
        break;
    }
    return QStringLiteral("none");
}

int setPrinterPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                    const QSize &size)
{
    if (catalog.defaultPrinter().isEmpty())
        return 0;
    // The result is not needed here: when the name is refused, the selection can still succeed
    // with a form of the same size that is already in the list.
    addPaperForm(catalog, size, name);
    const FoundPaper found = findPaperBySize(catalog, size);
    if (found.position == 0)
        return 0;
    // The surface is optional; without one the call still returns 2 once a form of the size
    // exists.
    if (surface) {
        const QSizeF t = print::PaperForm{found.name, size, false}.twips();
        // Forms are stored upright, so a landscape surface takes the two sides swapped: for A4 its
        // width comes from the 297 mm side and its height from the 210 mm side.
        const bool landscape = surface->orientation() == 1;
        surface->setPaperWidth(landscape ? t.height() : t.width());
        surface->setPaperHeight(landscape ? t.width() : t.height());
    }
    return 2;
}

int useCustomPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                   const QSize &size)
{
    const int result = setPrinterPaper(catalog, surface, name, size);
    if (result == 0)
        ui::msgBox(kMsgSelectPaperFailed, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("警告"));
    return result;
}

PaperDelete deletePaperForm(print::PrinterCatalog &catalog, const QString &name)
{
    if (catalog.defaultPrinter().isEmpty())
        return PaperDelete::Failed;
    switch (catalog.deletePaperForm(name)) {
    case print::FormChange::Done: return PaperDelete::Deleted;
    case print::FormChange::Predefined: return PaperDelete::Predefined;
    default: return PaperDelete::Failed;
    }
}

QSize micronsOf(double widthMm, double heightMm)
{
    // Rounding rather than cutting off matters because findPaperBySize() compares sizes exactly: a
    // product of 2299.9999 must become 2300, not 2299.
    return QSize(int(std::lround(widthMm * 1000)), int(std::lround(heightMm * 1000)));
}

std::optional<QString> createCustomPaper(print::PrinterCatalog &catalog, print::PrintSurface *surface, const QString &name,
                          const QString &widthText, const QString &heightText)
{
    if (name.isEmpty()) {
        ui::warn(kMsgEmptyPaperName);
        return std::nullopt;
    }
    const auto w = num::toNumber(widthText), h = num::toNumber(heightText);
    if (!w || !h || *w < 1 || *w > 5000 || *h < 1 || *h > 5000) {
        ui::warn(kMsgBadPaperSize);
        return std::nullopt;
    }
    const QSize size = micronsOf(*w, *h);
    // The empty string is a result, not a refusal: the optional holds a value, so the caller can
    // tell it from nullopt. The warning has already been shown by useCustomPaper().
    if (useCustomPaper(catalog, surface, name, size) <= 1)
        return QString();
    ui::inform(kMsgPaperCreated);
    return print::PaperForm{name, size, false}.listText();
}

bool confirmPaperTaken(print::PrinterCatalog &catalog, const QString &printer, int code, QWidget *parent)
{
    const QList<print::PaperForm> forms = catalog.paperForms(printer);
    // The code counts from 1, so code 1 reads forms[0].
    if (code < 1 || code > forms.size())
        return true;
    const print::PaperForm &form = forms[code - 1];
    if (catalog.takesPaperSize(printer, form.twips()))
        return true;
    return ui::msgBox(kMsgPaperNotTaken.arg(printer, form.listText()), ui::Buttons::YesNo, ui::Icon::Warning,
                      ui::kAppTitle, parent) == ui::Answer::Yes;
}

} // namespace tw::printing
