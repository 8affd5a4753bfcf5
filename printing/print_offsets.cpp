/*
 * Works out where a job lands on the paper, in millimetres, from the scheme's corrections, the
 * user's shifts and the feed position, and finds a form's code by its place in a list.
 */
#include "printing/print_offsets.h"

#include "platform/num_text.h"
#include "platform/print/printers.h"
#include "platform/units.h"
#include "printing/paper_forms.h"
#include "printing/print_settings.h"

#include <cmath>

namespace tw::printing {

double feedTerm(const QString &feed, double paperHeightTwips, double pageHeight)
{
    const double paper = num::roundHalfEven(units::twipsToMm(paperHeightTwips));
    if (feed == kFeedLeft)
        return paper - pageHeight;
    // With paper 210 and a page of 93 the gap of 117 halves to 58.5 and gives 58; a gap of -5
    // gives -2, since trunc drops towards zero.
    if (feed == kFeedMiddle)
        return std::trunc(num::roundHalfEven(paper - pageHeight) / 2);
    return 0;
}

PrintOffsets printOffsets(const OffsetInput &in)
{
    PrintOffsets o;
    o.printOffsetX = in.scheme.offsetX(in.landscape) + in.rightMove;
    o.printOffsetY = in.scheme.offsetY(in.landscape) + in.bottomMove;
    if (in.landscape)
        o.printOffsetY += feedTerm(in.feed, in.paperHeightTwips, in.pageHeight);
    return o;
}

int NumberPrt(print::PrinterCatalog &catalog, const QString &name)
{
    const auto forms = defaultPrinterForms(catalog);
    if (!forms)
        return 0;
    for (int i = 0; i < forms->size(); ++i)
        if ((*forms)[i].name == name)
            return i + 1;
    return 0;
}

} // namespace tw::printing
