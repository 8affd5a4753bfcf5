#include "fields/seal_mark.h"
#include "platform/print/surface.h"
#include "printing/field_branches.h"
#include "printing/render_rules.h"

// Amounts in place columns and spaced boxes: one character per box.
namespace tw::printing {

namespace {

// The seal mark's em on paper: the boxes' font size plus 2 points.
constexpr double kSealExtraPoints = 2;

// Draws the seal mark as strokes in the text colour; the pen is left as it
// was, so lines and move boxes drawn later are not affected.
void drawSeal(print::PrintSurface &s, const QRectF &box)
{
    const fields::SealMark mark = fields::sealMarkIn(box, (s.fontSize() + kSealExtraPoints) * 20);
    if (mark.radius <= 0)
        return;
    const qint64 color = s.penColor();
    const int style = s.penStyle();
    const double width = s.penWidth();
    s.setPenColor(s.textColor());
    s.setPenStyle(0);
    s.setPenWidth(mark.penWidth);
    for (const QLineF &line : fields::sealMarkLines(mark))
        s.drawLine(line.x1(), line.y1(), line.x2(), line.y2());
    s.setPenColor(color);
    s.setPenStyle(style);
    s.setPenWidth(width);
}

} // namespace

void printAmount(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    // The header row takes the fraction FixHeight / M高度 of the field; a
    // field without a band below it prints nothing.
    const double header = p.number("FixHeight");
    if (f.designHeight <= 0 || header >= f.designHeight)
        return;
    const double fraction = header / f.designHeight;
    const double top = twips(p.top() + f.height * fraction);
    const double height = twips(f.height) * (1 - fraction);
    const QStringList chars = characters(f.text);
    for (int i = 0; i < chars.size(); ++i)
        s.textBox(chars[i], twips(p.left() + f.prtChrSpace * i), top, twips(f.prtChrSpace), height);
}

void printSpaced(FieldPrint &p)
{
    print::PrintSurface &s = p.s;
    const FieldPrintView &f = p.f;
    if (f.designWidth <= 0)
        return;
    const QString fontName = s.fontName();
    const double fontSize = s.fontSize();
    const bool amountPlaces = p.number("CtlStyle") == 0;
    const double pitch = f.prtChrSpace + p.number("LabelWidth") * (f.prtWidth / f.designWidth);
    const QStringList chars = characters(f.text);
    for (int i = 0; i < chars.size(); ++i) {
        const QRectF box(twips(p.left() + i * pitch), twips(p.top()), twips(f.prtChrSpace), twips(f.height));
        if (amountPlaces && chars[i] == QStringLiteral("×")) {
            drawSeal(s, box);
        } else {
            s.setFontName(fontName);
            s.setFontSize(fontSize);
            s.textBox(chars[i], box.left(), box.top(), box.width(), box.height());
        }
    }
}

} // namespace tw::printing
