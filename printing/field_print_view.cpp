/*
 * Gathers what the render pass needs of a field into one view, so that drawing does not go back to
 * the control. The template record gives the name, type, print mark and stored sizes; the control,
 * when there is one, adds its text, print box and font as they are at that moment. A later edit
 * shows only after the views are built again.
 */
#include "printing/field_print_view.h"

#include "fields/field_control.h"
#include "fields/scode.h"
#include "fields/sdatebox.h"
#include "fields/simage.h"
#include "fields/slabel.h"
#include "platform/num_text.h"
#include "templates/field_record.h"
#include "templates/field_schema.h"

namespace tw::printing {

const QString &FieldPrintView::param(const char *property) const
{
    // Static because a reference is returned: it must stay valid after the call, both for a view
    // without a type and for a property the type lacks.
    static const QString none;
    const std::optional<int> n = type ? templates::paramOf(*type, property) : std::nullopt;
    return n ? param(*n) : none;
}

FieldPrintView fieldPrintView(const templates::FieldRecord &record, fields::FieldControl *control)
{
    FieldPrintView v;
    v.name = record.name;
    v.type = record.type();
    v.print = record.print;
    v.left = record.printLeft;
    v.top = record.printTop;
    v.width = record.printWidth;
    v.height = record.printHeight;
    v.designWidth = record.width;
    v.designHeight = record.height;
    v.mt = record.mt;
    // The record's part is enough for lines and rectangles; renderBill skips other types without a
    // control.
    if (!control)
        return v;

    v.hasControl = true;
    v.prtLeft = control->prtLeft();
    v.prtTop = control->prtTop();
    v.prtWidth = control->prtWidth();
    v.prtHeight = control->prtHeight();
    v.prtFont = control->prtFont();
    v.prtFontColor = control->prtFontColor();
    v.prtChrSpace = control->prtChrSpace();
    // The single spacing as text, replaced below for a date field.
    v.prtChrSpaceList = num::numberToText(v.prtChrSpace);
    v.text = control->text();
    v.required = control->required();

    if (const auto *label = qobject_cast<const fields::SLabel *>(control)) {
        v.chrSpace = label->chrSpace();
        v.lineSpace = label->lineSpace();
    } else if (const auto *date = qobject_cast<const fields::SDateBox *>(control)) {
        // The date keeps its part widths as a list of its own.
        v.prtChrSpaceList = date->prtChrSpaceList();
        // A list that does not read as one number gives 0.
        v.prtChrSpace = num::toNumber(v.prtChrSpaceList).value_or(0);
        v.showLabel = date->showLabel();
    } else if (const auto *code = qobject_cast<const fields::SCode *>(control)) {
        v.code = code->code();
    } else if (auto *image = qobject_cast<fields::SImage *>(control)) {
        v.picture = image->image();
    }
    return v;
}

std::vector<FieldPrintView> fieldPrintViews(const std::vector<templates::FieldRecord> &records,
                                            const ControlFinder &find)
{
    std::vector<FieldPrintView> views;
    views.reserve(records.size());
    // One view per record in record order, which is also the drawing order. With an empty finder
    // no view gets a control.
    for (const templates::FieldRecord &r : records)
        views.push_back(fieldPrintView(r, find ? find(r.name) : nullptr));
    return views;
}

} // namespace tw::printing
