// The sheets of the fields drawn with plain controls: lines, rectangles and
// buttons.
#include "designer/sheet_items.h"

#include "platform/num_text.h"

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

// 线型, 粗细 and 颜色 of lines and rectangles; only a solid line has a
// thickness to edit.
void addLineItems(PropertyFrame &f, const FieldRecord &row)
{
    // The caption is also the parameter name: the lineStyle handler stores the choice under it,
    // and the thickness lock below reads it from there.
    addParamOptions(f, row, QStringLiteral("线型"), lineStyleOptions(), QStringLiteral("设置线条控件的形状。"));
    PropertyItem *width =
        addParamItem(f, ItemKind::Number, row, QStringLiteral("粗细"), QStringLiteral("设置线条的粗细。"));
    width->lower = 1;
    width->upper = 100;
    // Sets the lock for the stored style when the sheet is built; the lineStyle handler repeats
    // the same test after each change, so the two must stay alike.
    width->readOnly = templates::paramInt(row, QStringLiteral("线型")) != 1;
    // The colour is stored as decimal text, so it is turned back into a number for the item: "255"
    // becomes 255. The change handler of 颜色 writes it in that form.
    f.addItem(ItemKind::Colour, QStringLiteral("颜色"), qint64(num::val(templates::paramText(row, QStringLiteral("颜色")))),
              QStringLiteral("设置线条的颜色。"));
}

// Builds the position and print categories by hand, because a line is described by two end points
// and not by a corner and a size.
MiscFlags lineSection(PropertyFrame &f, const FieldRecord &row)
{
    addLineItems(f, row);

    f.addCategory(kPositionCategory);
    // The width and height columns hold the second end point here. A line from X 10 to X 110 has
    // left 10 and width 110, not 100. The lineEnd handlers write the same columns under these
    // captions.
    struct Def {
        const char *caption;
        int value;
        const char *description;
    } ends[] = {
        {"X1", row.left, "设置线条控件在X轴线方向上的起始点(以像素为单位)。"},
        {"Y1", row.top, "设置线条控件在Y轴线方向上的起始点(以像素为单位)。"},
        {"X2", row.width, "设置线条控件在X轴线方向上的终止点(以像素为单位)。"},
        {"Y2", row.height, "设置线条控件在Y轴线方向上的终止点(以像素为单位)。"},
    };
    for (const Def &d : ends)
        f.addItem(ItemKind::Number, QString::fromUtf8(d.caption), d.value, QString::fromUtf8(d.description));

    f.addCategory(kPrintCategory);
    // The print column is text, so it is converted before the test: "0" shows an empty check box
    // and "1" a ticked one.
    f.addCheck(QStringLiteral("是否打印"), num::val(row.print) != 0, QStringLiteral("选择该控件是否打印。"));
    // The print columns are reused in the same way, with printWidth and printHeight as the end
    // point. They are decimals, separate from the whole pixel values above.
    struct PrintDef {
        const char *caption;
        double value;
        const char *description;
    } printed[] = {
        {"打印X1", row.printLeft, "设置打印线条控件在X轴线方向上的起始点(以毫米为单位)。"},
        {"打印Y1", row.printTop, "设置打印线条控件在Y轴线方向上的起始点(以毫米为单位)。"},
        {"打印X2", row.printWidth, "设置打印线条控件在X轴线方向上的终止点。"},
        {"打印Y2", row.printHeight, "设置打印线条控件在Y轴线方向上的终止点(以毫米为单位)。"},
    };
    for (const PrintDef &d : printed)
        f.addItem(ItemKind::Decimal, QString::fromUtf8(d.caption), d.value, QString::fromUtf8(d.description));
    return {};
}

// Shares the line items with lineSection, but takes the ordinary position category, so width and
// height are real sizes here.
MiscFlags rectangleSection(PropertyFrame &f, const FieldRecord &row)
{
    addLineItems(f, row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    // No fonts and no character spacing: 打印字符间隔, 打印字体颜色, 打印字体 go.
    for (const QString &caption : {kPrintSpacing, QStringLiteral("打印字体颜色"), QStringLiteral("打印字体")})
        f.removeItem(kPrintCategory, caption);
    return {};
}

// The button's text lives in the preset column and its code in the script column. It gets no
// appearance, print or data source category.
MiscFlags buttonSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("文本"), row.preset, QStringLiteral("与控件相关联的文本。"));
    f.addCode(QStringLiteral("单击代码"), row.script, QStringLiteral("设置单击后需要运行的VBA代码。"));
    f.addPositionCategory(row);
    // The flags are returned to the caller; this section adds no items for them itself.
    MiscFlags flags;
    flags.enabled = true;
    flags.tabOrder = true;
    return flags;
}

} // namespace

// Section captions are lookup keys, so they have to match the registered text exactly.
void registerShapeSections(PropertyFrame &frame)
{
    frame.registerSection(QStringLiteral("直线"), lineSection);
    frame.registerSection(QStringLiteral("矩形"), rectangleSection);
    frame.registerSection(QStringLiteral("按钮"), buttonSection);
}

} // namespace tw::designer
