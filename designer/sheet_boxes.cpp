// The sheets of the boxed fields: amounts in boxes and spaced boxes.
#include "designer/sheet_items.h"

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

// The index in this list is the option value, so inserting or reordering entries would change what
// an existing value means.
const QStringList kPlaces = {QStringLiteral("十亿"), QStringLiteral("亿"), QStringLiteral("千万"), QStringLiteral("百万"),
                             QStringLiteral("十万"), QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                             QStringLiteral("十"),   QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")};

// Places first .. last by their index (0 十亿 .. 11 分).
Options places(int first, int last)
{
    // Each option keeps its index in the full list, whatever the range: places(1, 11) starts with
    // 亿 as value 1, not 0, so the highest and lowest place share one numbering.
    Options o;
    for (int i = first; i <= last; ++i)
        o.push_back({kPlaces[i], i});
    return o;
}

const QString kHighestAmount = QStringLiteral(
    "选择金额明细的最高位。一定要与实际票据保持一致，如果没有选择正确的位数，即使该部件整体位置设置正确，打印效果也会造成偏差。");
const QString kLowestAmount = QStringLiteral(
    "选择金额明细的最低位。一定要与实际票据保持一致，如果没有选择正确的位数，即使该部件整体位置设置正确，打印效果也会造成偏差。");

// The type's own items go in before the shared categories, because addItem fills the category that
// is current and each shared category starts a new one.
MiscFlags amountSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addParamList(f, ItemKind::Text, row, QStringLiteral("货币符号"),
                 captionsOnly({QStringLiteral("<无>"), QStringLiteral("￥"), QStringLiteral("＄"), QStringLiteral("￡"),
                               QStringLiteral("￠"), QStringLiteral("USD")}),
                 QStringLiteral("选择前面显示货币符号的类型，如果类型不存在可以自己设定。"));
    PropertyItem *height = addParamItem(f, ItemKind::Number, row, QStringLiteral("金额栏高度"),
                                        QStringLiteral("确定金额明细上方的金额栏高度（以像素为单位），在设计多行金额栏"
                                                       "的时候，第二行以后的金额栏高度设置为0即可。"));
    // 0 has to remain enterable here, as the description tells users to set it for the second and
    // later rows.
    height->upper = 3000;
    addParamOptions(f, row, QStringLiteral("最高位"), places(0, 10), kHighestAmount);
    addParamOptions(f, row, QStringLiteral("最低位"), places(1, 11), kLowestAmount);
    addParamCheck(
        f, row, QStringLiteral("显示金额栏"),
        QStringLiteral(
            "选择金额明细上方的金额栏汉字是否显示，在背景图片存在已印好的金额栏时，一般不选中显示金额栏汉字。"));
    addParamCheck(f, row, QStringLiteral("显示限额框"),
                  QStringLiteral("选择是否出现限额选择框，例如支票开具限额支票时应选中。"));
    addParamCheck(f, row, QStringLiteral("支持零数值"),
                  QStringLiteral("选择是否支持零数值显示，例如[000]格式的金额明细。"));
    f.addAppearanceCategory(row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    f.addDataSourceCategory(row);
    // Positional, in the order of MiscFlags: only the third, required, is false.
    return {true, true, false, true, true, true, true};
}

} // namespace

// Locks the items that the chosen style doesn't use: 0 is amounts, 1 identity number, 2 postcode,
// 3 custom code. Style 1, for example, leaves 编码个数 and 显示边框 editable and locks the five amount
// items and 标签宽度. Every call passes both the locked and the unlocked state, so it can run again on
// a filled sheet after the style changes.
void applySpacedBoxRules(PropertyFrame &frame, int style)
{
    setItemReadOnly(frame, QStringLiteral("编码个数"), style == 0);
    for (const char *caption : {"最高位", "最低位", "前缀", "全封口", "显示标签"})
        setItemReadOnly(frame, QString::fromUtf8(caption), style != 0);
    setItemReadOnly(frame, QStringLiteral("标签宽度"), style == 1);
    setItemReadOnly(frame, kLookCategory, QStringLiteral("显示边框"), style > 1);
    // An identity number has no labels to see through.
    if (PropertyItem *back = frame.item(kLookCategory, kBackStyle)) {
        // The option count shows whether 标签透明 is in the list: three with it, two without. Repeated
        // calls with the same style therefore neither remove nor append twice; the option returns
        // last, with value 2.
        if (style == 1 && back->options.size() == 3)
            back->removeOption(3);
        else if (style != 1 && back->options.size() == 2)
            back->options.push_back({QStringLiteral("标签透明"), 2});
    }
}

namespace {

MiscFlags spacedSection(PropertyFrame &f, const FieldRecord &row)
{
    // Read once, as it both selects the option of 类型 and drives the locking at the end.
    const int style = templates::paramInt(row, QStringLiteral("类型"));
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    // The values 0 to 3 are the styles that applySpacedBoxRules tests, so both must change
    // together.
    addOptions(f, QStringLiteral("类型"), style,
               {{QStringLiteral("金额间隔"), 0},
                {QStringLiteral("身份证号码"), 1},
                {QStringLiteral("邮政编码"), 2},
                {QStringLiteral("自定义编码"), 3}},
               QStringLiteral("金额间隔运用于票据金额位通常已预印好，自义定编码用于除邮编或身份证号码外自定义连续输入的方格。"));
    PropertyItem *count = addParamItem(f, ItemKind::Number, row, QStringLiteral("编码个数"),
                                       QStringLiteral("确定类型为编码时，间隔框的单位个数。"));
    // At least one box is required, unlike the amount column height, which may be 0.
    count->lower = 1;
    count->upper = 100;
    addParamOptions(
        f, row, QStringLiteral("最高位"), places(0, 10),
        QStringLiteral(
            "选择间隔框的最高位。一定要与实际票据保持一致，如果没有选择正确的位数，即使该部件整体位置设置正确，"
            "打印效果也会造成偏差。"));
    addParamOptions(
        f, row, QStringLiteral("最低位"), places(1, 11),
        QStringLiteral(
            "选择间隔框的最低位。一定要与实际票据保持一致，如果没有选择正确的位数，即使该部件整体位置设置正确，"
            "打印效果也会造成偏差。"));
    addParamList(f, ItemKind::Text, row, QStringLiteral("前缀"),
                 captionsOnly({QStringLiteral("<无>"), QStringLiteral("×"), QStringLiteral("零")}),
                 QStringLiteral("应用于金额间隔类型，最高位前带封口，可以选择【圆圈加叉号】，或选择【零】填充。"));
    addParamCheck(
        f, row, QStringLiteral("全封口"),
        QStringLiteral("选择是否所有空格位置显示前缀，选是为全部显示，选否为只在最前一位的大写金额前添加前缀。"));
    PropertyItem *labelWidth = addParamItem(f, ItemKind::Decimal, row, QStringLiteral("标签宽度"),
                                            QStringLiteral("确定标签之间的距离(以像素为单位)。"));
    labelWidth->upper = 1000;
    addParamCheck(f, row, QStringLiteral("显示标签"), QStringLiteral("选择是否显示标签。"));
    f.addAppearanceCategory(row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    f.addDataSourceCategory(row);
    // Has to come after the items of 显示 and the 外观 category are added, since it looks them up by
    // caption and adjusts the options of 背景样式.
    applySpacedBoxRules(f, style);
    return {true, true, false, true, true, true, true};
}

} // namespace

void registerBoxSections(PropertyFrame &frame)
{
    // The key must equal the field's type caption exactly; under another key the type would keep
    // showing only its shared categories.
    frame.registerSection(QStringLiteral("金额明细"), amountSection);
    frame.registerSection(QStringLiteral("间隔框"), spacedSection);
}

} // namespace tw::designer
