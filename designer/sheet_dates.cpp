// The sheets of date fields and drop-downs.
#include "designer/sheet_items.h"

#include <QPixmap>

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

// The data numbers are what applyDateStyleRules compares: 0 to 3 are dates, 4 is the time and 5
// the custom format. Renumbering them would lock the wrong rows.
Options dateStyleOptions()
{
    return {{QStringLiteral("贰零壹叁年零叁月零壹日"), 0}, {QStringLiteral("贰零壹叁年叁月零壹日"), 1},
            {QStringLiteral("二○一三年三月一日"), 2},     {QStringLiteral("2013年03月01日"), 3},
            {QStringLiteral("12时00分00秒"), 4},          {QStringLiteral("自定义格式"), 5}};
}

// An option's data is its place in the list, so a new template belongs at the end; put elsewhere,
// it would shift the numbers after it.
Options dateTypeOptions()
{
    const QStringList templates = {QStringLiteral("＿年＿月＿日"), QStringLiteral("＿日＿月＿年"),
                                   QStringLiteral("＿年＿日＿月"), QStringLiteral("＿年＿月"),
                                   QStringLiteral("＿月＿日"),     QStringLiteral("＿月＿年"),
                                   QStringLiteral("＿日＿月"),     QStringLiteral("＿年")};
    Options o;
    for (int i = 0; i < templates.size(); ++i)
        o.push_back({templates[i], i});
    return o;
}

// Styles 0 to 3 open the date type and close the custom format and the live update. Style 4 closes
// the date type but opens the live update and keeps the label rows and print spacing open. Style 5
// opens the custom format and the live update and closes the rest.
void applyDateStyleRules(PropertyFrame &frame, int style)
{
    setItemReadOnly(frame, QStringLiteral("日期类型"), style >= 4);
    setItemReadOnly(frame, QStringLiteral("自定义日期"), style != 5);
    // These are plain byte strings decoded as UTF-8, so they match the captions only if the
    // compiler's execution character set is UTF-8.
    for (const char *caption : {"标签格式", "日期间隔", "显示标签"})
        setItemReadOnly(frame, QString::fromUtf8(caption), style >= 5);
    setItemReadOnly(frame, QStringLiteral("实时更新时间"), style < 4);
    setItemReadOnly(frame, kPrintCategory, kPrintSpacing, style >= 5);
}

// 分类 decides the list items, the structure row and the link rows; 显示结构 decides the button picture
// and the root column. With 分类 0 and 显示结构 0, the list items and the root column are read-only,
// while the structure, the picture and the link rows can be edited.
void applyDropDownRules(PropertyFrame &frame, const FieldRecord &row)
{
    const int source = templates::paramInt(row, QStringLiteral("分类"));
    const int tree = templates::paramInt(row, QStringLiteral("显示结构"));
    setItemReadOnly(frame, QStringLiteral("列表项"), source != 1);
    setItemReadOnly(frame, QStringLiteral("显示结构"), source != 0);
    setItemReadOnly(frame, QStringLiteral("按钮图像"), tree != 0);
    setItemReadOnly(frame, kDataSourceCategory, kRootColumn, tree == 0);
    for (const QString &caption : {kLinkTable, kLinkColumn, kDefaultGroup})
        setItemReadOnly(frame, kDataSourceCategory, caption, source != 0);
}

namespace {

// Rows land in the frame's current category, so the date's own rows come before the shared
// categories. The date rules run last, because setItemReadOnly passes over a row that does not
// exist yet.
MiscFlags dateSection(PropertyFrame &f, const FieldRecord &row)
{
    const int style = templates::paramInt(row, QStringLiteral("日期格式"));
    // The pointer is kept because this row's read-only state depends on 预置系统时间, which is read
    // further down.
    PropertyItem *preset =
        f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addOptions(f, QStringLiteral("日期格式"), style, dateStyleOptions(),
               QStringLiteral("提供常用的四种格式日期、一种常用时间和自定义格式。其中第一种与第二种大写日期格式的区别是是否在叁至玖月份前添加【零】。"));
    // The stored template shows as its option; one that is none of them
    // shows as its text.
    PropertyItem *type = addOptions(f, QStringLiteral("日期类型"), 0, dateTypeOptions(), QStringLiteral("提供常用的八种日期类型。"));
    // The row stores the template's text while the options carry numbers, so the 0 passed above is
    // only a placeholder. A stored "＿年＿月" matches the fourth option and becomes 3; a text such as
    // "＿日" matches none and stays as it is.
    const QString &dateType = templates::paramText(row, QStringLiteral("日期类型"));
    type->value = dateType;
    for (const propgrid::Option &o : type->options)
        if (o.caption == dateType) {
            type->value = o.data;
            break;
        }
    addParamItem(f, ItemKind::Text, row, QStringLiteral("自定义日期"),
                 QStringLiteral("自定义时日期的显示格式，具体设置可参照EXCEL表格的单元格格式。"));
    addParamList(f, ItemKind::Text, row, QStringLiteral("标签格式"),
                 {{QStringLiteral("日期字符"), QVariant()},
                  {QStringLiteral("时间字符"), QVariant()},
                  {QStringLiteral("连字符(－)"), QVariant()},
                  {QStringLiteral("斜杠(/)"), QVariant()},
                  {QStringLiteral("冒号(：)"), QVariant()}},
                 QStringLiteral("设置标签字符，设置为标签字符的将不会打印并使用间隔为字符间隔。"));
    addParamItem(f, ItemKind::Text, row, QStringLiteral("日期间隔"), QStringLiteral("类型中各标签的间隔。"));
    addParamCheck(f, row, QStringLiteral("显示标签"), QStringLiteral("确定标签是否显示。"));
    PropertyItem *labelWidth =
        addParamItem(f, ItemKind::Text, row, QStringLiteral("标签宽度"), QStringLiteral("设置标签的宽度。"));
    // The label may take up at most a third of the field: a width of 100 gives an upper bound of
    // 33.
    labelWidth->upper = row.width / 3; // whole division, toward zero
    addParamCheck(f, row, QStringLiteral("预置系统时间"), QStringLiteral("选择是否在加载票据时自动显示当前时间。"));
    // With the system time preset, typed preset data is closed to editing.
    preset->readOnly = templates::paramInt(row, QStringLiteral("预置系统时间")) != 0;
    addParamCheck(f, row, QStringLiteral("实时更新时间"),
                  QStringLiteral("选择是否实时更新当前时间，一般用于动态显示时分秒的时候。"));

    f.addAppearanceCategory(row);
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    // The parts' widths in millimetres, as a list.
    PropertyItem *spacing = f.replaceItem(kPrintCategory, kPrintSpacing, ItemKind::Text, row.printCharSpacing);
    f.setItemDescription(spacing, QStringLiteral("用于调整打印中字符间的间隔(以毫米为单位)。"));
    f.addDataSourceCategory(row);
    applyDateStyleRules(f, style);
    // The values are positional and follow the member order of MiscFlags, so reordering that type
    // would change their meaning here without a compile error. The third and fifth are off;
    // dropDownSection turns on all seven.
    return {true, true, false, true, false, true, true};
}

MiscFlags dropDownSection(PropertyFrame &f, const FieldRecord &row)
{
    f.addItem(ItemKind::Text, QStringLiteral("预置数据"), row.preset, QStringLiteral("预先置入与控件相关联的数据。"));
    addParamOptions(
        f, row, QStringLiteral("分类"), {{QStringLiteral("关联数据源"), 0}, {QStringLiteral("列表"), 1}},
        QStringLiteral("下拉框的种类，如果与资料表相关联，选择关联数据源;如果只需列表显示有限的项目，选择列表。"));
    addParamOptions(f, row, QStringLiteral("排序方式"),
                    {{QStringLiteral("不排序"), 0}, {QStringLiteral("升序"), 1}, {QStringLiteral("降序"), 2}},
                    QStringLiteral("下拉框数据的排序方式。"));
    addParamCheck(f, row, QStringLiteral("自动筛选"), QStringLiteral("确定是否在输入数据时自动打开下拉框进行筛选。"));
    // Without the distributed text the data run 0, 1, 2, 4. The gap is kept so that 4 means the
    // same to applyPrintSpacingRule as it does for labels.
    addParamOptions(
        f, row, QStringLiteral("文本控制"), textControlOptions(false),
        QStringLiteral(
            "选择控件文本的显示格式，自动换行为自动多行显示，缩小字体填充为缩小填充为一行，"
            "换行并缩小字体为先折行再缩小字体以合适字体填充，固定打印字符仅打印有效，用于对间隔精度要求较高的时候。"));
    addParamItem(f, ItemKind::MultiLine, row, QStringLiteral("列表项"),
                 QStringLiteral("当分类选中列表时，填充下拉框列表，Ctrl键+Enter键为接受录入值。"));
    addParamOptions(
        f, row, QStringLiteral("显示结构"), {{QStringLiteral("列表结构"), 0}, {QStringLiteral("树型结构"), 1}},
        QStringLiteral("下拉框的显示结构，直排为列表结构，根据根目录列示为树型结构，树型结构需设置根目录关联列名。"));
    // The stored button picture, decoded in memory; none shows the arrow.
    PropertyItem *picture =
        f.addItem(ItemKind::Picture, QStringLiteral("按钮图像"), row.image.isNull() ? QVariant(QString()) : QVariant(row.image),
                  QStringLiteral("下拉框的下拉按钮图像，默认为下拉箭头，其他图片格式在关联资料表下直接打开资料表。"));
    picture->addButton(propgrid::kListButtonId); // a click picks a picture file

    f.addAppearanceCategory(row);
    f.removeItem(kLookCategory, kBackStyle); // no back style
    // The focus colour and the two alignments are added before addPositionCategory, so that they
    // join the appearance rows.
    f.addItem(ItemKind::Colour, QStringLiteral("焦点颜色"), row.focusColor, QStringLiteral("设置控件获得焦点时的颜色。"));
    addParamOptions(f, row, kVerticalAlignment, verticalOptions(), QStringLiteral("确定控件中文本的位置"));
    addParamOptions(f, row, kHorizontalAlignment, horizontalOptions(), QStringLiteral("确定控件中文本的位置"));
    f.addPositionCategory(row);
    f.addPrintCategory(row);
    // Has to follow addPrintCategory, whose spacing row it replaces.
    replacePrintSpacing(f, row);
    f.addDataSourceCategory(row);
    // The list has a single option, whose data 1 equals the item's value, so the row shows that
    // option's caption, the stored column name.
    PropertyItem *root = addOptions(f, kRootColumn, 1, {{templates::paramText(row, kRootColumn), 1}},
                                    QStringLiteral("确定根目录关联资料表的单表列名。"));
    root->readOnly = templates::paramInt(row, QStringLiteral("显示结构")) == 0;
    root->addButton(propgrid::kListButtonId);
    // Comes after the data-source category, since the rules also set the root column and the link
    // rows there.
    applyDropDownRules(f, row);
    return {true, true, true, true, true, true, true};
}

} // namespace

void registerDateSections(PropertyFrame &frame)
{
    frame.registerSection(QStringLiteral("日期"), dateSection);
    frame.registerSection(QStringLiteral("下拉框"), dropDownSection);
}

} // namespace tw::designer
