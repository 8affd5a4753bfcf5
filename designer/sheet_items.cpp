/*
 * Turns a field row's type parameters into property items and decides which of them can be edited.
 * The type sections call the builders, which read the row and add to the frame's current category,
 * and then the rules, which find items by category and caption; the items must therefore exist
 * before a rule runs. The rules keep no state and work out both outcomes, locked or open, on each
 * run, so they serve the first filling and later changes alike. installPropertySheets connects the
 * sections and handlers to the frame, and byFieldType splits a caption that several field types
 * share.
 */
#include "designer/sheet_items.h"

#include "platform/num_text.h"

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

// A missing item is passed over, so a rule may name rows that a given sheet does not show. A
// misspelt caption is passed over just as quietly.
void setItemReadOnly(PropertyFrame &frame, const QString &category, const QString &caption, bool readOnly)
{
    if (PropertyItem *it = frame.item(category, caption))
        it->readOnly = readOnly;
}

void setItemReadOnly(PropertyFrame &frame, const QString &caption, bool readOnly)
{
    setItemReadOnly(frame, kDisplayCategory, caption, readOnly);
}

Options captionsOnly(const QStringList &captions)
{
    Options o;
    for (const QString &c : captions)
        o.push_back({c, QVariant()});
    return o;
}

// The data are independent of the list order: 数字 is second but carries 11. applyLabelFormatRules
// and applyTextBoxFormatRules test these numbers, so an entry may move but must keep its number.
Options formatOptions(bool withNumbering)
{
    Options o = {{QStringLiteral("文本"), 0},       {QStringLiteral("数字"), 11},       {QStringLiteral("中文大写一"), 1},
                 {QStringLiteral("中文大写二"), 2}, {QStringLiteral("中文大写三"), 3}, {QStringLiteral("中文大写四"), 4},
                 {QStringLiteral("中文大写五"), 5}, {QStringLiteral("英文大写"), 9}};
    if (withNumbering)
        o.push_back({QStringLiteral("自动编号"), 10});
    o.push_back({QStringLiteral("自定义格式"), 12});
    return o;
}

// 固定打印间隔 stays 4 even when 3 is left out, because applyPrintSpacingRule tests for 4.
Options textControlOptions(bool withDistributed)
{
    Options o = {{QStringLiteral("自动换行"), 0}, {QStringLiteral("缩小字体填充"), 1}, {QStringLiteral("换行并缩小字体"), 2}};
    if (withDistributed)
        o.push_back({QStringLiteral("文本分散"), 3});
    o.push_back({QStringLiteral("固定打印间隔"), 4});
    return o;
}

Options prefixOptions()
{
    return captionsOnly({QStringLiteral("<无>"), QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("港币"),
                         QStringLiteral("日元"), QStringLiteral("欧元"), QStringLiteral("英镑"),
                         QStringLiteral("US DOLLARS"), QStringLiteral("HK DOLLARS")});
}

// The middle entry carries 2 and the last one 1, so the data must not be taken for list positions.
Options verticalOptions()
{
    return {{QStringLiteral("靠上"), 0}, {QStringLiteral("居中"), 2}, {QStringLiteral("靠下"), 1}};
}

Options horizontalOptions()
{
    return {{QStringLiteral("靠左"), 0}, {QStringLiteral("居中"), 2}, {QStringLiteral("靠右"), 1}};
}

Options lineStyleOptions()
{
    return {{QStringLiteral("实线"), 1}, {QStringLiteral("虚线"), 2}, {QStringLiteral("点线"), 3},
            {QStringLiteral("点划线"), 4}, {QStringLiteral("双点划线"), 5}};
}

// The value is the data of the option to show, not its position. The item is returned so that a
// caller can still change it, as dateSection does with the date type.
PropertyItem *addOptions(PropertyFrame &frame, const QString &caption, int value, Options options,
                         const QString &description)
{
    PropertyItem *item = frame.addItem(ItemKind::Option, caption, value, description);
    item->options = std::move(options);
    return item;
}

PropertyItem *addEditableList(PropertyFrame &frame, ItemKind kind, const QString &caption, const QVariant &value,
                              Options options, const QString &description)
{
    PropertyItem *item = frame.addItem(kind, caption, value, description);
    // The options are suggestions here: acceptsOtherValues lets a typed text stand that matches
    // none of them.
    item->editFlags = propgrid::kEditList;
    item->options = std::move(options);
    item->acceptsOtherValues = true;
    return item;
}

namespace {

// Number is the one kind read as a whole number; others, Decimal included, get the stored text.
QVariant paramValue(ItemKind kind, const FieldRecord &row, const QString &caption)
{
    if (kind == ItemKind::Number)
        return templates::paramInt(row, caption);
    return templates::paramText(row, caption);
}

} // namespace

PropertyItem *addParamOptions(PropertyFrame &frame, const FieldRecord &row, const QString &caption, Options options,
                              const QString &description)
{
    return addOptions(frame, caption, templates::paramInt(row, caption), std::move(options), description);
}

PropertyItem *addParamList(PropertyFrame &frame, ItemKind kind, const FieldRecord &row, const QString &caption,
                           Options options, const QString &description)
{
    return addEditableList(frame, kind, caption, paramValue(kind, row, caption), std::move(options), description);
}

PropertyItem *addParamItem(PropertyFrame &frame, ItemKind kind, const FieldRecord &row, const QString &caption,
                           const QString &description)
{
    return frame.addItem(kind, caption, paramValue(kind, row, caption), description);
}

PropertyItem *addParamCheck(PropertyFrame &frame, const FieldRecord &row, const QString &caption,
                            const QString &description)
{
    // A parameter other than 0 counts as ticked, not just 1.
    return frame.addCheck(caption, templates::paramInt(row, caption) != 0, description);
}

// The print category must already be there. The replacement is a new item, so its bounds and
// description are set here, and the spacing rule runs last: earlier, it would have marked the item
// being replaced.
void replacePrintSpacing(PropertyFrame &frame, const FieldRecord &row)
{
    PropertyItem *item = frame.replaceItem(kPrintCategory, kPrintSpacing, ItemKind::Decimal, row.printCharSpacing);
    item->lower = -100;
    item->upper = 1000;
    frame.setItemDescription(
        item, QStringLiteral("用于调整打印中字符间的间隔(固定打印间隔单位为毫米,其他为倍数),正数代表加大间隔,负数代表减少间隔。"));
    applyPrintSpacingRule(frame, templates::paramInt(row, QStringLiteral("文本控制")));
}

// The back style row is used without a null check, so addAppearanceCategory has to run first;
// likewise the spacing row can be removed only once addPrintCategory has made it.
void addOpaqueSharedCategories(PropertyFrame &frame, const FieldRecord &row)
{
    frame.addAppearanceCategory(row);
    frame.item(kLookCategory, kBackStyle)->removeOption(3); // no 标签透明
    frame.addPositionCategory(row);
    frame.addPrintCategory(row);
    frame.removeItem(kPrintCategory, kPrintSpacing);
    frame.addDataSourceCategory(row);
}

// The state is held in the icon of the button with id 1, not in the item's value. An icon index
// above 0 counts as 1; an item without that button counts as 0.
int checkState(const PropertyItem *item)
{
    for (const propgrid::InplaceButton &b : item->buttons)
        if (b.id == 1)
            return b.iconIndex > 0 ? 1 : 0;
    return 0;
}

// Goes through the value's text, so numbers and typed text take the same path: "12.6mm" is read as
// 12.6 and gives 13.
int wholeValue(const PropertyItem *item)
{
    return wholePixels(num::val(item->value.toString()));
}

// Format 12 opens 格式 and closes 前缀, format 0 closes both, and the other formats, such as 11, open
// just the prefix.
void applyLabelFormatRules(PropertyFrame &frame, int format)
{
    setItemReadOnly(frame, QStringLiteral("格式"), format != 12);
    setItemReadOnly(frame, QStringLiteral("前缀"), format == 0 || format == 12);
}

// Reads the row and not the items, so a change must be stored in the row before this runs.
void applyLabelTextRules(PropertyFrame &frame, const FieldRecord &row)
{
    const int textControl = templates::paramInt(row, QStringLiteral("文本控制"));
    const bool distributed = textControl == 3;
    setItemReadOnly(frame, QStringLiteral("文本控制"), templates::paramInt(row, QStringLiteral("文字方向")) != 0);
    setItemReadOnly(frame, QStringLiteral("字符间距"), !distributed);
    setItemReadOnly(frame, QStringLiteral("字符行距"), !distributed);
    // The alignments close only when the text is distributed and the line spacing is above 0: text
    // control 3 with spacing 2 locks them, while 3 with spacing 0 leaves them open.
    const bool locked = distributed && templates::paramInt(row, QStringLiteral("字符行距")) > 0;
    setItemReadOnly(frame, kLookCategory, kVerticalAlignment, locked);
    setItemReadOnly(frame, kLookCategory, kHorizontalAlignment, locked);
    applyPrintSpacingRule(frame, textControl);
}

// Differs from the label's rule: 格式 also opens for 0 and 10, and the prefix closes for 11. Format
// 5 opens the prefix and locks 格式; format 10 does the reverse and also locks the clearing of
// zeros.
void applyTextBoxFormatRules(PropertyFrame &frame, int format)
{
    setItemReadOnly(frame, QStringLiteral("格式"), format != 0 && format != 10 && format != 12);
    setItemReadOnly(frame, QStringLiteral("前缀"), format <= 0 || format >= 10);
    setItemReadOnly(frame, QStringLiteral("数值为零时清空"), format == 10);
}

// Text controls 1, 2 and 3 lock the spacing; 0 and 4 leave it open.
void applyPrintSpacingRule(PropertyFrame &frame, int textControl)
{
    setItemReadOnly(frame, kPrintCategory, kPrintSpacing, textControl != 0 && textControl != 4);
}

// The returned handler owns the branch table, so the caller's map need not outlive the call. For a
// type not in the table, value() gives an empty handler, and the test turns that into true instead
// of calling it.
ChangeHandler byFieldType(QHash<QString, ChangeHandler> branches)
{
    return [branches = std::move(branches)](PropertyFrame &frame, ChangeCall &call) {
        const ChangeHandler branch = branches.value(call.row.typeCaption);
        return branch ? branch(frame, call) : true;
    };
}

void installPropertySheets(PropertyFrame &frame)
{
    registerShapeSections(frame);
    registerTextSections(frame);
    registerCheckBoxSection(frame);
    registerDateSections(frame);
    registerBoxSections(frame);
    registerMediaSections(frame);
    registerLayoutHandlers(frame);
    registerTypeItemHandlers(frame);
    registerPickers(frame);
    // Check boxes, spaced boxes and codes each have a row captioned 类型, and handlers are
    // registered by caption, so one dispatcher picks the branch from the row's field type.
    frame.registerHandler(QStringLiteral("类型"), byFieldType({{QStringLiteral("检查框"), applyCheckBoxType},
                                                               {QStringLiteral("间隔框"), applySpacedBoxType},
                                                               {QStringLiteral("条形码"), applyCodeType}}));
}

} // namespace tw::designer
