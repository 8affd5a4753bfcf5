#include "platform/num_text.h"
#include "platform/print/surface.h"
#include "printing/field_branches.h"
#include "printing/render_rules.h"

// Text boxes, drop-downs and dates.
namespace tw::printing {

void printTextField(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    s.setTextAlign(alignmentCode(f.param("AlignVertical"), f.param("AlignHorizontal")));
    // Fits 0 to 2 draw into the record's print box; the fit tests and fit 4
    // use the control's print size.
    const FitBox box{f.width, f.height};
    const double fit = p.number("TextStyle");
    if (fit == 0) {
        s.setTextCharacterExtra(num::roundToInt(f.prtChrSpace));
        s.textBox(f.text, twips(p.left()), twips(p.top()), twips(box.width), twips(box.height));
    } else if (fit == 1) {
        shrinkOneLine(p, box);
    } else if (fit == 2) {
        wrapAndShrink(p, box);
    } else if (fit == 4) {
        perCharacter(p, 0, 0, f.prtChrSpace);
    }
}

void printDate(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    const double labelGap = p.number("LabelWidth"); // design pixels
    const bool custom = p.number("DateStyle") == 5;
    if (!custom && f.showLabel) {
        s.textBox(f.text, twips(p.left()), twips(p.top()), twips(f.width), twips(f.height));
        return;
    }
    // The other two forms scale design pixels; without a design width the
    // date prints nothing.
    if (f.designWidth <= 0)
        return;
    const double hs = f.prtWidth / f.designWidth;
    double x = 0;
    if (custom) {
        // A custom format: character by character on one line, each in a
        // box one line high, the label gap after every character.
        s.setTextAlign(print::Align::LeftMiddle);
        const double l = twips(p.left()), t = twips(p.top()), w = twips(f.width), h = twips(f.height);
        for (const QString &c : characters(f.text)) {
            s.textBox(c, l, t, w, h, true, true);
            s.textBox(c, twips(p.left() + x), t, s.measuredTextHeight(), h);
            x += hs * (pixelsOf(s.textWidth(c)) + labelGap);
        }
        return;
    }
    // Labels hidden: each part centred in a box of its own width, a label's
    // gap between two boxes, so the parts fall between the form's labels.
    const QStringList widths = listItems(f.prtChrSpaceList);
    const QStringList parts = listItems(f.text);
    for (int k = 0; k < widths.size(); ++k) {
        // A width that is not a number takes no room and prints no part.
        const std::optional<double> width = num::toNumber(widths[k]);
        if (width && k < parts.size())
            s.textBox(parts[k], twips(p.left() + x), twips(p.top()), twips(*width), twips(f.height));
        x += width.value_or(0) + labelGap * hs;
    }
}

} // namespace tw::printing
