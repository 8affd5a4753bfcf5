/*
 * Draws one bill onto a print surface in a single pass over its field views. billBackground turns
 * the template into a page picture or a clear colour, and renderBill lays that down first and then
 * walks the fields, choosing the drawing by field type. Pen, font and alignment live on the
 * surface and carry over from field to field, so the set-up helpers must run before the drawing
 * that relies on them. Positions stay in millimetres with the offsets added and become twips only
 * in the surface calls.
 */
#include "printing/bill_render.h"

#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/picture_draw.h"
#include "platform/print/surface.h"
#include "printing/field_branches.h"
#include "printing/render_rules.h"
#include "templates/field_type.h"
#include "templates/template_record.h"

#include <QFileInfo>

namespace tw::printing {

using templates::FieldType;

namespace {

// 128 in each of the three colour bytes (0x808080), so their order does not matter.
constexpr qint64 kMoveBoxGrey = 8421504;

void drawBackground(print::PrintSurface &s, const BillBackground &bg, const RenderOptions &o)
{
    // The page box holds the picture stretched over it, or is only cleared;
    // the box is then stretched to the page size at the print offsets.
    QImage page = bg.picture;
    if (page.isNull()) {
        // One pixel of the clear colour, stretched below to the page size, lets a cleared page
        // take the same path as a picture.
        page = QImage(1, 1, QImage::Format_RGB32);
        page.fill(bg.clearColor);
    }
    s.drawPicture(page, twips(o.printOffsetX), twips(o.printOffsetY), twips(bg.pageWidth), twips(bg.pageHeight));
}

void drawMoveBox(print::PrintSurface &s, const FieldPrintView &f, double printOffsetX, double printOffsetY)
{
    FontText font;
    font.name = QStringLiteral("宋体");
    font.size = 9;
    s.setFont(font);
    // The box's whole look is set here: nothing left by earlier drawing (a
    // field's pen, the drag outline over the preview) may change it.
    s.setPenColor(kMoveBoxGrey);
    s.setTextColor(kMoveBoxGrey);
    s.setTextAlign(print::Align::CenterMiddle);
    s.setTextAngle(0);
    s.setTextCharacterExtra(0);
    s.setPenStyle(0);
    s.setPenWidth(0.0); // one screen pixel at every zoom
    s.setBrushStyle(1);
    const double l = f.prtLeft + printOffsetX, t = f.prtTop + printOffsetY;
    // The rectangle takes two corners, the text box a corner and a size: at left 10, offset 2 and
    // width 30 the rectangle runs from 12 to 42 mm, while the text box gets 12 and 30.
    s.drawRectangle(twips(l), twips(t), twips(l + f.prtWidth), twips(t + f.prtHeight));
    s.textBox(f.name, twips(l), twips(t), twips(f.prtWidth), twips(f.prtHeight));
    s.setPenColor(qint64(0));
}

// Lines and rectangles: style BorderStyle − 1, width 12·BorderWidth − 11
// twips, colour BorderColor.
// The width falls to 0 for the dotted and dash-dot styles of a line, and
// only for the dotted style of a rectangle.
void setPen(print::PrintSurface &s, const FieldPrintView &f, bool rectangle)
{
    // BorderStyle 4 with BorderWidth 2 gives style 3 and 13 twips; a line then drops to width 0,
    // while a rectangle keeps the 13.
    s.setPenStyle(num::roundToInt(paramNumber(f.param("BorderStyle"))) - 1);
    s.setPenWidth(penWidthTwips(paramNumber(f.param("BorderWidth"))));
    const int style = s.penStyle();
    if (rectangle ? style == 2 : style >= 2)
        s.setPenWidth(0.0);
    s.setPenColor(qint64(num::roundToInt(paramNumber(f.param("BorderColor")))));
}

// Must run before the field's own drawing: printSpaced and its seal mark read the font and text
// colour back from the surface.
void textSetUp(print::PrintSurface &s, const FieldPrintView &f)
{
    s.setFont(FontText::parse(f.prtFont));
    s.setTextAlign(print::Align::CenterMiddle);
    s.setTextColor(f.prtFontColor);
    s.setTextCharacterExtra(0);
}

bool stopsAsRequired(const FieldPrintView &f)
{
    // Only a text of no characters counts as empty; a single space passes.
    return f.required && f.text.isEmpty();
}

} // namespace

double FieldPrint::number(const char *property) const
{
    return paramNumber(f.param(property));
}

BillBackground billBackground(const templates::TemplateRecord &t)
{
    BillBackground bg;
    bg.printBackground = t.printBackground;
    bg.pageWidth = t.pageWidth;
    bg.pageHeight = t.pageHeight;
    // A blank page returns before any picture is loaded, so the null picture makes drawBackground
    // fill the page with this colour.
    if (t.blankPage) {
        bg.clearColor = print::colorFromNumber(t.backColor);
        return bg;
    }
    // Embedded bytes win over the file path. With neither, the picture stays null and the page is
    // cleared to white.
    if (t.embedded)
        bg.picture = picture::loadPictureBytes(t.backgroundPicture);
    else if (!t.filePath.isEmpty() && QFileInfo(t.filePath).isFile())
        bg.picture = picture::loadPictureFile(t.filePath);
    return bg;
}

RenderResult renderBill(print::PrintSurface &s, const BillBackground &background,
                        const std::vector<FieldPrintView> &fields, const RenderOptions &options)
{
    RenderResult result;
    const bool moveMode = options.moveMode && !options.batch;
    s.setBrushStyle(1);
    if (!options.batch)
        s.startDoc();

    if (background.printBackground || (options.printBackPic && !options.batch))
        drawBackground(s, background, options);

    const double printOffsetX = options.printOffsetX;
    // In a batch with a vertical offset of 3 and a paper offset of 50, the fields move down 53 mm
    // and the background 3.
    const double printOffsetY = options.printOffsetY + (options.batch ? options.paperOffset : 0);
    for (const FieldPrintView &f : fields) {
        if (f.print != QLatin1String("1"))
            continue;
        const std::optional<FieldType> type = f.type;
        const bool shape = type == FieldType::Line || type == FieldType::Rectangle;
        const bool noText = shape || type == FieldType::Button;

        // Move mode ends here for every field, so lines, rectangles and buttons are not shown and
        // the required check below cannot stop the pass.
        if (moveMode) {
            if (!noText && f.hasControl)
                drawMoveBox(s, f, printOffsetX, printOffsetY);
            continue;
        }
        // A field without its control has nothing to print.
        if (!shape && !f.hasControl)
            continue;
        if (!noText)
            textSetUp(s, f);

        FieldPrint p{s, f, printOffsetX, printOffsetY};
        if (type == FieldType::TextBox || type == FieldType::ComboBox) {
            // Checked when the field's turn comes, so earlier fields are already drawn. The return
            // skips endDoc, and PrintBill sees the stop and does not print that copy.
            if (stopsAsRequired(f)) {
                ui::warn(QStringLiteral("[") + f.name + QStringLiteral("]已设置了必填,请输入数据！"));
                result.stopped = true;
                result.stoppedField = f.name;
                return result;
            }
        }
        if (!type)
            continue;
        switch (*type) {
        case FieldType::Line:
            setPen(s, f, false);
            // For a line, width and height hold the end point, which is why the offsets are added
            // to them too. With left 10, width 60 and offset 2 a line runs from 12 to 62 mm; a
            // rectangle with the same numbers runs from 12 to 72.
            s.drawLine(twips(f.left + printOffsetX), twips(f.top + printOffsetY), twips(f.width + printOffsetX),
                       twips(f.height + printOffsetY));
            break;
        case FieldType::Rectangle:
            setPen(s, f, true);
            s.drawRectangle(twips(f.left + printOffsetX), twips(f.top + printOffsetY),
                            twips(f.left + printOffsetX + f.width), twips(f.top + printOffsetY + f.height));
            break;
        case FieldType::Label: printLabel(p); break;
        case FieldType::TextBox:
        case FieldType::ComboBox: printTextField(p); break;
        case FieldType::Date: printDate(p); break;
        case FieldType::Money: printAmount(p); break;
        case FieldType::Space: printSpaced(p); break;
        case FieldType::CheckBox: printCheckBox(p); break;
        case FieldType::Code:
        case FieldType::Image: printPicture(p); break;
        case FieldType::Button: break;
        }
    }
    if (!options.batch)
        s.endDoc();
    return result;
}

} // namespace tw::printing
