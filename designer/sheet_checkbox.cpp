// The sheet of check boxes and the check box's 类型.
#include "designer/sheet_items.h"

namespace tw::designer {

using propgrid::ItemKind;
using templates::FieldRecord;

namespace {

MiscFlags checkBoxSection(PropertyFrame &f, const FieldRecord &row)
{
    // The glyph strings; the item keeps the caption (the text) itself.
    addParamList(f, ItemKind::Text, row, QStringLiteral("类型"),
                 {{QStringLiteral("空√"), 0},
                  {QStringLiteral("×√"), 1},
                  {QStringLiteral("空○"), 2},
                  {QStringLiteral("×○"), 3},
                  {QStringLiteral("空√■"), 4}},
                 QStringLiteral("设置检查框的种类。"));
    addParamItem(f, ItemKind::Text, row, QStringLiteral("控件分组"),
                 QStringLiteral("将不同控件进行分组，相同组中项目自动关联。"));
    addParamCheck(f, row, QStringLiteral("默认状态"), QStringLiteral("选择控件开始的选择状态。"));

    addOpaqueSharedCategories(f, row);

    MiscFlags flags;
    flags.readOnly = true;
    flags.enabled = true;
    flags.resetOnNew = true;
    flags.tabOrder = true;
    return flags;
}

} // namespace

bool applyCheckBoxType(PropertyFrame &frame, ChangeCall &call)
{
    const QString glyphs = call.item->value.toString();
    const qsizetype count = glyphs.toUcs4().size();
    if (count < 2 || count > 3) {
        // The typed text stays in the item for the user to mend.
        frame.refuse(QStringLiteral("类型只能必须为两个或三个字符！"), call.item);
        return true;
    }
    frame.context().setControlProperty(QStringLiteral("CtlStyle"), glyphs);
    templates::setParam(call.row, QStringLiteral("类型"), glyphs);
    return true;
}

void registerCheckBoxSection(PropertyFrame &frame)
{
    frame.registerSection(QStringLiteral("检查框"), checkBoxSection);
}

} // namespace tw::designer
