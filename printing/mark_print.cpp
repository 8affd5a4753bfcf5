#include "platform/print/surface.h"
#include "printing/field_branches.h"

// Check boxes, codes and pictures.
namespace tw::printing {

void printCheckBox(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    // The mark is drawn 2 points smaller than the field's font, 3 when bold.
    s.setFontSize(s.fontSize() - 2 - (s.fontBold() ? 1 : 0));
    s.textBox(f.text, twips(p.left()), twips(p.top()), twips(f.width), twips(f.height));
}

void printPicture(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    const double l = twips(p.left()), t = twips(p.top()), w = twips(f.width), h = twips(f.height);
    s.setPrintQuality(-4);
    if (f.code)
        s.drawCode(*f.code, l, t, w, h);
    else
        s.drawPicture(f.picture, l, t, w, h);
    s.setPrintQuality(-1);
}

} // namespace tw::printing
