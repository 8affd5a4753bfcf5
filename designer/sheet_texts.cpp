// The sheets of the text fields: labels and text boxes.
#include "designer/sheet_items.h"

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

const QString kPrefixDescription = QStringLiteral(
    "编辑设计外币时，中文大写金额前缀的货币符号，英文大写金额前缀为“SAY”后面的货币符号，例如：SAY US DOLLARS");

// Must run after addAppearanceCategory and before addPositionCategory: addItem-style calls name no
// category, and the lineSpacing handler later looks for both items under kLookCategory.
void addAlignments(PropertyFrame &f, const FieldRecord &row)
{
    addParamOptions(f, row, kVerticalAlignment, verticalOptions(), QStringLiteral("确定控件中文本的位置"));
    addParamOptions(f, row, kHorizontalAlignment, horizontalOptions(), QStringLiteral("确定控件中文本的位置"));
}

// Adds the label's own items first, then the shared categories, and applies the two rule functions
// last, when all items they could touch are on the sheet.
MiscFlags labelSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addParamOptions(
        f, row, QStringLiteral("分类"), formatOptions(false),
        QStringLiteral("标签的种类，其中中文大写一为万后加零格式;中文大写二为元后加零格式;中文大写三为圆字符格式;"
                       "中文大写四为美元格式;中文大写五为零角零分格式。"));
    addParamItem(f, ItemKind::Text, row, QStringLiteral("格式"),
                 QStringLiteral("自定义时标签的显示格式，具体设置可参照EXCEL表格的单元格格式。"));
    addParamList(f, ItemKind::Text, row, QStringLiteral("前缀"), prefixOptions(), kPrefixDescription);
    // The true asks for the list that includes 文本分散, which text boxes do not offer. The
    // textDirection handler later swaps in a shorter list for a label.
    addParamOptions(
        f, row, QStringLiteral("文本控制"), textControlOptions(true),
        QStringLiteral(
            "选择控件文本的显示格式，自动换行为自动多行显示，缩小字体填充为缩小填充为一行，"
            "换行并缩小字体为先折行再缩小字体以合适字体填充，文本分散是指文本按字符间距和行距的设定进行分散显示，"
            "固定打印字符仅打印有效，用于对间隔精度要求较高的时候。"));
    addParamCheck(f, row, QStringLiteral("数值为零时清空"), QStringLiteral("确定是否在控件值等于零时不显示任何文本。"));
    addParamCheck(
        f, row, QStringLiteral("参与票据查询"),
        QStringLiteral("确定控件是否只做固定显示或通过公式运算得到还是允许输入不同值的，点击勾对代表控件在查询表显示，"
                       "允许输入不同值。"));
    PropertyItem *spacing =
        addParamItem(f, ItemKind::Number, row, QStringLiteral("字符间距"),
                     QStringLiteral("当文本控制选择文本分散时，用于调整字符间的间距(以像素为单位)。"));
    spacing->upper = 1000;
    // Once a value above 0 is entered, the lineSpacing handler sets both alignment items to 0 and
    // locks them.
    PropertyItem *lineSpacing =
        addParamItem(f, ItemKind::Number, row, QStringLiteral("字符行距"),
                     QStringLiteral("当文本控制选择文本分散时，用于调整字符间的行距(以像素为单位)。"));
    lineSpacing->upper = 1000;
    // The entries carry an empty QVariant and no option number. The textDirection handler reads
    // the item as a whole number and passes it on as the angle, 90 for "90", so the captions must
    // stay plain numbers.
    addParamList(f, ItemKind::Number, row, QStringLiteral("文字方向"),
                 {{QStringLiteral("0"), QVariant()},
                  {QStringLiteral("90"), QVariant()},
                  {QStringLiteral("180"), QVariant()},
                  {QStringLiteral("270"), QVariant()}},
                 QStringLiteral("用于调整文字的方向(以度为单位)。"));

    f.addAppearanceCategory(row);
    // The pointer is used without a test, so this relies on addAppearanceCategory having just
    // added the back style item.
    f.item(kLookCategory, kBackStyle)->removeOption(3); // no 标签透明
    addAlignments(f, row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    // Has to follow addPrintCategory, which brings in the print spacing item.
    replacePrintSpacing(f, row);
    f.addDataSourceCategory(row);

    // The format rules take the stored number of 分类, while the text rules take the whole row. The
    // textDirection handler runs the text rules again after it resets 文本控制.
    applyLabelFormatRules(f, templates::paramInt(row, QStringLiteral("分类")));
    applyLabelTextRules(f, row);
    return {};
}

// Resembles labelSection but has no spacing, direction or bill query items.
MiscFlags textBoxSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addParamOptions(
        f, row, QStringLiteral("分类"), formatOptions(true),
        QStringLiteral(
            "编辑框的种类，其中中文大写一为万后加零格式;中文大写二为元后加零格式;中文大写三为圆字符格式;"
            "中文大写四为美元格式;中文大写五为零角零分格式;自动编号为打印过后的票据编号在下一张中自动累积加1。"));
    addParamItem(f, ItemKind::Text, row, QStringLiteral("格式"),
                 QStringLiteral("分类为文本时,设置格式例如:-9999999999.99来限制是否能输入负数、最高位和小数点后位数,"
                                "自定义自动编号格式，其中\"#\"和\"0\"为占位符，不足位数自动前缀补零;"
                                "自定义时编辑框的显示格式，具体设置可参照EXCEL表格的单元格格式。"));
    addParamList(f, ItemKind::Text, row, QStringLiteral("前缀"), prefixOptions(), kPrefixDescription);
    addParamOptions(
        f, row, QStringLiteral("文本控制"), textControlOptions(false),
        QStringLiteral(
            "选择控件文本的显示格式，自动换行为自动多行显示，缩小字体填充为缩小填充为一行，"
            "换行并缩小字体为先折行再缩小字体以合适字体填充，固定打印字符仅打印有效，用于对间隔精度要求较高的时候。"));
    addParamCheck(f, row, QStringLiteral("数值为零时清空"), QStringLiteral("确定是否在控件值等于零时不显示任何文本。"));
    // Runs before the shared categories are added, so it can reach only the items above. Anything
    // it should lock must be added before this call.
    applyTextBoxFormatRules(f, templates::paramInt(row, QStringLiteral("分类")));

    f.addAppearanceCategory(row);
    f.removeItem(kLookCategory, kBackStyle); // a text box has no back style
    // Added here to land in the appearance category. Its change handler writes the column and sets
    // no control property.
    f.addItem(ItemKind::Colour, QStringLiteral("焦点颜色"), row.focusColor, QStringLiteral("设置控件获得焦点时的颜色。"));
    addAlignments(f, row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    replacePrintSpacing(f, row);
    f.addDataSourceCategory(row);
    // The values are matched to the members of MiscFlags by position, so a change to their order
    // or number there has to be checked here.
    return {true, true, true, true, true, true, true};
}

} // namespace

// Each caption selects the function that builds the sheet, so a further text kind needs its own
// entry here.
void registerTextSections(PropertyFrame &frame)
{
    frame.registerSection(QStringLiteral("标签"), labelSection);
    frame.registerSection(QStringLiteral("编辑框"), textBoxSection);
}

} // namespace tw::designer
