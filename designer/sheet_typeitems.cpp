// Change handlers of the type items: codes, pictures, check boxes, spaced
// boxes, amounts, the items several types share, and the items of
// drop-downs and dates.
#include "designer/hittest.h"
#include "designer/sheetitems.h"

#include "platform/messages.h"
#include "platform/numtext.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

namespace tw::designer {

using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

// Applies changes made in the property grid to the control, to the numbered parameters of the
// field's row and to dependent grid items. registerTypeItemHandlers links captions to handlers,
// most simple ones generated from a table by typeItem. Both addressing schemes depend on the field
// type: parameter 5 is a spaced box's prefix but a date's part widths, and position 2 of group 1
// is a code's preset but a picture's path. A handler must therefore know the type before it picks
// a number. Old values are read before they are overwritten, and rules that take the row run after
// it is updated.
const QString kLabel = QStringLiteral("标签");
const QString kTextBox = QStringLiteral("编辑框");
const QString kComboBox = QStringLiteral("下拉框");
const QString kPicture = QStringLiteral("图片");

// The value of a changed item as a column text: a check item's state, an
// option's data or a number as a whole number, anything else as typed.
QString columnText(const PropertyItem *item)
{
    // A check item is known by its edit flags, so it is sorted out before the kind is looked at.
    if (item->editFlags == propgrid::kEditCheck)
        return QString::number(checkState(item));
    if (item->kind() == propgrid::ItemKind::Option || item->kind() == propgrid::ItemKind::Number)
        return QString::number(wholeValue(item));
    return item->value.toString();
}

// The value handed to a control: a whole number for checks, options and
// numbers, else the text.
QVariant controlValue(const PropertyItem *item)
{
    // Parallel to columnText, except that numbers are handed over as integers and not as text.
    if (item->editFlags == propgrid::kEditCheck)
        return checkState(item);
    if (item->kind() == propgrid::ItemKind::Option || item->kind() == propgrid::ItemKind::Number)
        return wholeValue(item);
    return item->value.toString();
}

// An item that sets a control property (none when empty) and then writes
// MTn; `when` names the control's CodeType the property waits for (-1:
// always).
struct TypeItem {
    QString caption;
    QString property;
    // Has no default, so every table entry must give its number; the same number may stand for
    // another setting in another field type.
    int column; // MTn
    int whenCodeType = -1;
};

// Makes a handler for an item whose change concerns only its own property and parameter.
ChangeHandler typeItem(TypeItem t)
{
    // The copy in the capture outlives the local table from which the handlers are registered.
    return [t](PropertyFrame &f, ChangeCall &c) {
        SheetContext &ctx = f.context();
        // An entry with code type 0 leaves a control of CodeType 1 alone; a negative code type
        // skips the comparison.
        if (!t.property.isEmpty()
            && (t.whenCodeType < 0 || ctx.controlProperty(QStringLiteral("CodeType")).toInt() == t.whenCodeType))
            ctx.setControlProperty(t.property, controlValue(c.item));
        // Runs regardless of the test above, so a setting that the present code type does not use
        // is still remembered.
        c.row.setParam(t.column, columnText(c.item));
        return true;
    };
}


// ---- items several types share ----

bool labelFormat(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    f.context().setControlProperty(QStringLiteral("FormatType"), v);
    c.row.setParam(1, v);
    // Called after control and row carry the new kind; the refresh then brings any changes to the
    // items into view.
    applyLabelFormatRules(f, v);
    f.sheet().refresh();
    return true;
}

// A new format kind also resets the pattern, which goes to the grid item and to parameter 2, the
// one formatText writes when the pattern is typed by hand.
bool textBoxFormat(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    c.row.setParam(1, v);
    // 12 yields ###,##0.00, 10 yields ES######DR, and all other kinds yield an empty pattern.
    const QString pattern = v == 12 ? QStringLiteral("###,##0.00") : v == 10 ? QStringLiteral("ES######DR") : QString();
    if (PropertyItem *format = f.itemAt(1, 4))
        format->value = pattern;
    c.row.setParam(2, pattern);
    applyTextBoxFormatRules(f, v);
    f.sheet().refresh();
    return true;
}

// A drop-down's source: choosing either clears the data-table binding.
bool dropDownSource(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    c.row.setParam(1, v);
    // Positions 1, 2 and 5 of group 5 are the binding items. Each is left with the one option
    // kNoField, whose data 1 is also set as the value, so that list and selection agree.
    for (int position : {1, 2, 5})
        if (PropertyItem *it = f.itemAt(5, position)) {
            it->options = {{kNoField, 1}};
            it->value = 1;
        }
    if (PropertyItem *group = f.itemAt(5, 4))
        group->value = QString();
    c.row.linkTable = kNoField;
    c.row.linkColumn = kNoField;
    // Parameter 10 holds the root column, the same one displayStructure resets.
    c.row.setParam(10, kNoField);
    c.row.group = QString();
    // Comes after the row has been cleared, because the rules work from the row they are given.
    applyDropDownRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// 显示结构 of a drop-down: a new structure starts without a root column.
bool displayStructure(PropertyFrame &f, ChangeCall &c)
{
    c.row.setParam(9, wholeValue(c.item));
    c.row.setParam(10, kNoField);
    // Position 5 is the root column's item; it falls back to the single kNoField entry so that it
    // agrees with parameter 10.
    if (PropertyItem *root = f.itemAt(5, 5)) {
        root->options = {{kNoField, 1}};
        root->value = 1;
    }
    applyDropDownRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// The prefix has parameter 3 in labels and text boxes but 5 in spaced boxes, hence the branches.
// Other types ignore the change.
bool prefix(PropertyFrame &f, ChangeCall &c)
{
    const QString v = c.item->value.toString();
    const QString type = c.row.typeCaption;
    if (type == kLabel) {
        // kNoField is stripped from a copy for the control only; the row stores the text
        // unaltered.
        f.context().setControlProperty(QStringLiteral("ProFix"), QString(v).remove(kNoField));
        c.row.setParam(3, v);
    } else if (type == kTextBox) {
        c.row.setParam(3, v);
    } else if (type == kSpaceKind) {
        c.row.setParam(5, v);
    }
    return true;
}

// 标签宽度 of a date field: every part gives up what the labels gain.
bool dateLabelWidth(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const QString text = c.item->value.toString();
    const std::optional<double> n = num::toNumber(text);
    // Thrown before anything is written, so a text that is no number leaves control and row as
    // they were.
    if (!n)
        throw std::runtime_error("类型不匹配");
    const int v = wholePixels(*n);
    // Must precede the assignment of the new width, or the difference would be lost. A change from
    // 20 to 15 gives -5, and parts of 60 grow to 65.
    const int d = v - ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
    ctx.setControlProperty(QStringLiteral("LabelWidth"), v);
    c.row.setParam(7, v);
    std::vector<int> widths = splitWidths(ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
    for (int &w : widths)
        w -= d;
    const QString split = joinWidths(widths);
    ctx.setControlProperty(QStringLiteral("CtlSplit"), split);
    // The row receives the same text as the control, so both describe the same parts.
    c.row.setParam(5, split);
    return true;
}

// Dates go through dateLabelWidth because their parts have to make room; spaced boxes just take
// the new width, and other types are left alone.
bool labelWidth(PropertyFrame &f, ChangeCall &c)
{
    if (c.row.typeCaption == kDateKind)
        return dateLabelWidth(f, c);
    if (c.row.typeCaption == kSpaceKind) {
        // The number is rounded to pixels only for the control; parameter 7 keeps it as entered.
        const double v = num::val(c.item->value.toString());
        f.context().setControlProperty(QStringLiteral("LabelWidth"), wholePixels(v));
        c.row.setParam(7, num::numberToText(v));
    }
    return true;
}

// Control property and meaning are the same for both types, but the parameter differs: 8 for
// spaced boxes, 6 for dates.
bool showLabel(PropertyFrame &f, ChangeCall &c)
{
    const int state = checkState(c.item);
    if (c.row.typeCaption == kSpaceKind) {
        f.context().setControlProperty(QStringLiteral("ShowLabel"), state);
        c.row.setParam(8, state);
    } else if (c.row.typeCaption == kDateKind) {
        f.context().setControlProperty(QStringLiteral("ShowLabel"), state);
        c.row.setParam(6, state);
    }
    return true;
}

// Stores the state in parameter 9 of a label or 6 of a picture. Only the picture has further items
// depending on it.
bool inRegister(PropertyFrame &f, ChangeCall &c)
{
    const int state = checkState(c.item);
    if (c.row.typeCaption == kLabel) {
        c.row.setParam(9, state);
    } else if (c.row.typeCaption == kPicture) {
        c.row.setParam(6, state);
        // The rules are passed the row and not the state, so this call has to follow the store.
        applyPictureRules(f, c.row);
        f.sheet().refresh();
    }
    return true;
}

// Gives the scaling choice to control and row first, since the rules afterwards judge by the row.
bool pictureFit(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    f.context().setControlProperty(QStringLiteral("ScaleMethod"), v);
    c.row.setParam(2, v);
    applyPictureRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// ---- pictures ----

const QString kEmbedded = QStringLiteral("嵌入图片");

// The whole file, unconverted, when it holds a picture; nullopt after a
// warning when it cannot be read or holds none.
std::optional<QByteArray> readPicture(PropertyFrame &f, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::warn(QStringLiteral("文件\"%1\"无法读取！").arg(path), f.sheet().window());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Loading into a throwaway image shows whether the bytes can be decoded; the bytes themselves
    // are returned as read.
    if (QImage probe; !probe.loadFromData(bytes)) {
        ui::warn(QStringLiteral("文件\"%1\"不是图片！").arg(path), f.sheet().window());
        return std::nullopt;
    }
    return bytes;
}

// Rejects empty paths, missing files and directories, so the callers stop quietly without a
// warning from readPicture.
bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// 图片路径: a file that is there is linked, or embedded when 连接模式 says
// so; the control goes on drawing the file itself.
bool picturePath(PropertyFrame &f, ChangeCall &c)
{
    const QString path = c.item->value.toString();
    if (!isFile(path))
        return true;
    const std::optional<QByteArray> bytes = readPicture(f, path);
    if (!bytes)
        return true;
    // Set only once the file is known to hold a picture, and for linked and embedded pictures
    // alike.
    f.context().setControlProperty(QStringLiteral("FilePath"), path);
    // Position 6 of group 1 is the link mode in a picture field. If it is absent, the path is
    // stored as a link.
    const PropertyItem *mode = f.itemAt(1, 6);
    if (mode && wholeValue(mode) == 1) {
        c.row.image = *bytes;
        c.row.setParam(1, kEmbedded);
        // From here on the item shows the marker and no longer the path, so pictureLink will
        // normally find no file in it.
        c.item->value = kEmbedded;
        f.sheet().refresh();
    } else {
        c.row.setParam(1, path);
    }
    return true;
}

// 连接模式: embedding reads the file 图片路径 names; linking writes the
// path back. Going back to a link keeps the stored bytes.
bool pictureLink(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    c.row.setParam(5, v);
    // Looks at what the path item shows, not at parameter 1, which may already hold the marker.
    // The item itself is not changed, so its path survives an embedding made here.
    const PropertyItem *pathItem = f.itemAt(1, 2);
    const QString path = pathItem ? pathItem->value.toString() : QString();
    // Without an existing file only the mode in parameter 5 changes.
    if (!isFile(path))
        return true;
    if (v == 1) {
        const std::optional<QByteArray> bytes = readPicture(f, path);
        if (!bytes)
            return true;
        c.row.image = *bytes;
        c.row.setParam(1, kEmbedded);
    } else {
        c.row.setParam(1, path);
    }
    return true;
}

// 按钮图像 of a drop-down: the chosen file's picture on the button and its
// bytes in MImage.
bool buttonPicture(PropertyFrame &f, ChangeCall &c)
{
    // The item holds a path right after a choice but raw bytes once this handler has run. Bytes
    // give an empty path here, and the handler then returns without doing anything.
    const QString path = c.item->value.typeId() == QMetaType::QString ? c.item->value.toString() : QString();
    if (!isFile(path))
        return true;
    const std::optional<QByteArray> bytes = readPicture(f, path);
    if (!bytes)
        return true;
    QPixmap picture;
    picture.loadFromData(*bytes);
    f.context().setControlProperty(QStringLiteral("DropDownPic"), picture);
    c.row.image = *bytes;
    // Replaces the path in the item by the picture itself, matching what the row stores.
    c.item->value = *bytes;
    f.sheet().refresh();
    return true;
}

// ---- text items of labels, text boxes and drop-downs ----

bool textControl(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    if (c.row.typeCaption == kLabel) {
        f.context().setControlProperty(QStringLiteral("TextStyle"), v);
        c.row.setParam(7, v);
        // Works from the row, so parameter 7 has to be set before; the spacing rule below takes
        // the value instead.
        applyLabelTextRules(f, c.row);
    } else if (c.row.typeCaption == kTextBox || c.row.typeCaption == kComboBox) {
        c.row.setParam(7, v);
        applyPrintSpacingRule(f, v);
    }
    f.sheet().refresh();
    return true;
}

// The pattern goes to parameter 2 for any type; the control property is set for labels alone.
bool formatText(PropertyFrame &f, ChangeCall &c)
{
    const QString v = c.item->value.toString();
    if (c.row.typeCaption == kLabel)
        f.context().setControlProperty(QStringLiteral("FormatStr"), v);
    c.row.setParam(2, v);
    return true;
}

// ---- dates ----

bool dateStyle(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    ctx.setControlProperty(QStringLiteral("DateStyle"), v);
    c.row.setParam(1, v);
    // The label characters depend on the style: 4 brings the time characters, anything else the
    // date characters. Whatever was chosen before is overwritten.
    const QString labels = v == 4 ? QStringLiteral("时间字符") : QStringLiteral("日期字符");
    // Style 5 leaves no room for labels, all other styles start again at 20.
    const int labelWidth = v == 5 ? 0 : 20;
    if (PropertyItem *it = f.itemAt(1, 6))
        it->value = labels;
    ctx.setControlProperty(QStringLiteral("LabelStyle"), labels);
    c.row.setParam(4, labels);
    if (PropertyItem *it = f.itemAt(1, 9))
        it->value = labelWidth;
    ctx.setControlProperty(QStringLiteral("LabelWidth"), labelWidth);
    c.row.setParam(7, labelWidth);
    applyDateStyleRules(f, v);
    // Comes last so that it overrides whatever lock the style rules put on the label width.
    setItemReadOnly(f, 1, 9, false);
    f.sheet().refresh();
    return true;
}

// Stores the caption of the chosen type and not its index. A caption of another length means
// another number of parts, so their widths are then divided afresh.
bool dateType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    const Options types = dateTypeOptions();
    // Guards the indexing below; an unknown value changes neither control nor row.
    if (v < 0 || v >= int(types.size()))
        return true;
    const QString text = types[size_t(v)].caption;
    ctx.setControlProperty(QStringLiteral("DateType"), text);
    // Parameter 2 still contains the former type, so it may be replaced only after this
    // comparison. With equal lengths the present widths stay.
    if (c.row.param(2).size() != text.size()) {
        const int w = ctx.controlProperty(QStringLiteral("Width")).toInt();
        const int l = ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
        const qsizetype n = text.size();
        QString split;
        if (n == 6) {
            // Each of three parts loses one label: a width of 242 and labels of 20 leave (242 - 60
            // - 2) / 3 = 60. Remainders are dropped.
            const int part = ((w - 3 * l) - 2) / 3;
            split = joinWidths({part, part, part});
        } else if (n == 4) {
            // Two parts and two labels: (162 - 40 - 2) / 2 = 60 for a width of 162.
            const int part = ((w - 2 * l) - 2) / 2;
            split = joinWidths({part, part});
        } else if (n == 2) {
            split = QString::number((w - l) - 2);
        }
        // A caption of any other length yields no split, and the control keeps its present one,
        // which is then copied to row and item.
        if (!split.isEmpty())
            ctx.setControlProperty(QStringLiteral("CtlSplit"), split);
        const QString current = ctx.controlProperty(QStringLiteral("CtlSplit")).toString();
        c.row.setParam(5, current);
        if (PropertyItem *parts = f.itemAt(1, 7))
            parts->value = current;
    }
    c.row.setParam(2, text);
    f.sheet().refresh();
    return true;
}

// Tells styles that put a separator between the parts from those that use characters, by exact
// text.
bool isSeparator(const QString &style)
{
    return style == QStringLiteral("连字符(－)") || style == QStringLiteral("斜杠(/)") || style == QStringLiteral("冒号(：)");
}

bool labelStyle(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const QString s = c.item->value.toString();
    // Fetched first because parameter 4 is replaced at the end of this function.
    const QString old = c.row.param(4);
    ctx.setControlProperty(QStringLiteral("LabelStyle"), s);
    PropertyItem *parts = f.itemAt(1, 7);
    // Switching between two separators, or between two character styles, needs no new widths.
    if (isSeparator(s) != isSeparator(old)) {
        std::vector<int> widths = splitWidths(ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
        const QString type = ctx.controlProperty(QStringLiteral("DateType")).toString();
        // Leaving out the ＿ marks counts the parts: a type of four characters with two marks has
        // 2.
        const int n = int(type.size() - type.count(QStringLiteral("＿")));
        const int l = ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
        // The last part gains the label width with a separator and gives it back otherwise. For
        // two parts of 60 and a label width of 20 the result is 60 and 80. An index outside the
        // list changes nothing.
        if (n >= 1 && n <= int(widths.size()))
            widths[size_t(n - 1)] += isSeparator(s) ? l : -l;
        if (parts)
            parts->value = joinWidths(widths);
    }
    // The item's text is the source for the control, whether or not the widths were just changed,
    // and the row then copies the control.
    if (parts)
        ctx.setControlProperty(QStringLiteral("CtlSplit"), parts->value.toString());
    c.row.setParam(5, ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
    c.row.setParam(4, s);
    f.sheet().refresh();
    return true;
}

// Records the check in parameter 8 and locks position 2 of group 1, the preset, as long as the
// state is 1.
bool systemTime(PropertyFrame &f, ChangeCall &c)
{
    const int s = checkState(c.item);
    c.row.setParam(8, s);
    setItemReadOnly(f, 1, 2, s == 1);
    f.sheet().refresh();
    return true;
}

// ---- data source ----

bool defaultGroup(PropertyFrame &f, ChangeCall &c)
{
    const int s = checkState(c.item);
    setItemReadOnly(f, 5, 4, s == 1);
    // Set for any non-zero state, while the lock above and the copy below ask for exactly 1.
    c.row.defaultGroup = s != 0;
    if (s == 1) {
        if (PropertyItem *group = f.itemAt(5, 4))
            group->value = c.row.linkTable;
        // The group follows the linked table at the moment of checking; clearing the check later
        // does not restore the former group.
        c.row.group = c.row.linkTable;
    }
    f.sheet().refresh();
    return true;
}

} // namespace

// Resets box count and label width to the values belonging to the chosen type, in grid, control
// and row alike.
bool applySpacedBoxType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    // Defaults for types other than 0 and 1. Type 0 changes them to 0 boxes and width 20, type 1
    // to 18 boxes and width 0.
    int count = 6;
    int width = 5;
    if (v == 0) {
        count = 0;
        width = 20;
    } else if (v == 1) {
        count = 18;
        width = 0;
    }
    if (PropertyItem *it = f.itemAt(1, 4))
        it->value = count;
    if (PropertyItem *it = f.itemAt(1, 9))
        it->value = width;
    applySpacedBoxRules(f, v);
    ctx.setControlProperty(QStringLiteral("NumberCount"), count);
    c.row.setParam(2, count);
    ctx.setControlProperty(QStringLiteral("LabelWidth"), width);
    c.row.setParam(7, width);
    ctx.setControlProperty(QStringLiteral("CtlStyle"), v);
    c.row.setParam(1, v);
    f.sheet().refresh();
    return true;
}

// 类型 of a code: the control's own sample first, then the row and the
// control's Value both carry the preset, so row and control agree.
bool applyCodeType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    // The property that typeItem compares with whenCodeType, so the code settings changed from now
    // on are matched against the new type.
    ctx.setControlProperty(QStringLiteral("CodeType"), v);
    c.row.setParam(1, v);
    const QString sample = v == 0 ? QStringLiteral("Tallisk2013") : QStringLiteral("4901234567894");
    // Position 2 of group 1 is the preset of a code field. Row and control get the sample even
    // without this item.
    if (PropertyItem *preset = f.itemAt(1, 2))
        preset->value = sample;
    c.row.preset = sample;
    ctx.setControlProperty(QStringLiteral("Value"), sample);
    applyCodeRules(f, v);
    f.sheet().refresh();
    return true;
}

// Hands the frame one handler for each caption; the captions must equal those of the grid items
// for a change to arrive.
void registerTypeItemHandlers(PropertyFrame &frame)
{
    // Entries give caption, property, parameter number and, for some codes, the code type. Numbers
    // recur, as with 2 for both check box groups and box counts, because they count within a field
    // type.
    const TypeItem plain[] = {
        // codes: a QR setting waits for a QR code, a bar setting for a barcode
        {QStringLiteral("编码类型"), QStringLiteral("ModelNo"), 2, 0},
        {QStringLiteral("样式"), QStringLiteral("style"), 3, 1},
        {QStringLiteral("显示数据"), QStringLiteral("ShowData"), 4, 1},
        {QStringLiteral("方向"), QStringLiteral("Direction"), 5},
        {QStringLiteral("边距"), QStringLiteral("QuietZone"), 6},
        // pictures
        {QStringLiteral("图片位置"), QStringLiteral("ScaleLocal"), 3},
        {QStringLiteral("缩放比例"), QStringLiteral("ScaleRate"), 4},
        {QStringLiteral("查询实时显示"), QString(), 7},
        // check boxes
        {QStringLiteral("控件分组"), QString(), 2},
        {QStringLiteral("默认状态"), QStringLiteral("Value"), 3},
        // spaced boxes and amounts
        {QStringLiteral("编码个数"), QStringLiteral("NumberCount"), 2},
        {QStringLiteral("最高位"), QStringLiteral("max"), 3},
        {QStringLiteral("最低位"), QStringLiteral("min"), 4},
        {QStringLiteral("全封口"), QString(), 6},
        {QStringLiteral("货币符号"), QString(), 1},
        {QStringLiteral("金额栏高度"), QStringLiteral("FixHeight"), 2},
        {QStringLiteral("显示金额栏"), QStringLiteral("FixRow"), 5},
        {QStringLiteral("显示限额框"), QString(), 6},
        {QStringLiteral("支持零数值"), QString(), 7},
        // drop-downs and dates
        {QStringLiteral("排序方式"), QString(), 2},
        {QStringLiteral("自动筛选"), QString(), 4},
        {QStringLiteral("列表项"), QString(), 8},
        {QStringLiteral("数值为零时清空"), QString(), 8},
        {QStringLiteral("自定义日期"), QStringLiteral("FormatStr"), 3},
        {QStringLiteral("日期间隔"), QStringLiteral("CtlSplit"), 5},
        {QStringLiteral("实时更新时间"), QString(), 9},
    };
    for (const TypeItem &t : plain)
        frame.registerHandler(t.caption, typeItem(t));
    // One caption, three meanings: the field type selects the function, and all three store the
    // choice in parameter 1.
    frame.registerHandler(QStringLiteral("分类"), byFieldType({{kLabel, labelFormat},
                                                               {kTextBox, textBoxFormat},
                                                               {kComboBox, dropDownSource}}));
    frame.registerHandler(QStringLiteral("前缀"), prefix);
    frame.registerHandler(QStringLiteral("显示结构"), displayStructure);
    frame.registerHandler(QStringLiteral("标签宽度"), labelWidth);
    frame.registerHandler(QStringLiteral("显示标签"), showLabel);
    frame.registerHandler(QStringLiteral("参与票据查询"), inRegister);
    frame.registerHandler(QStringLiteral("图片格式"), pictureFit);
    frame.registerHandler(QStringLiteral("图片路径"), picturePath);
    frame.registerHandler(QStringLiteral("连接模式"), pictureLink);
    frame.registerHandler(QStringLiteral("按钮图像"), buttonPicture);
    frame.registerHandler(QStringLiteral("文本控制"), textControl);
    frame.registerHandler(QStringLiteral("格式"), formatText);
    frame.registerHandler(QStringLiteral("日期格式"), dateStyle);
    frame.registerHandler(QStringLiteral("日期类型"), dateType);
    frame.registerHandler(QStringLiteral("标签格式"), labelStyle);
    frame.registerHandler(QStringLiteral("预置系统时间"), systemTime);
    frame.registerHandler(QStringLiteral("默认分组"), defaultGroup);
    // Written straight to the row's group, which has no parameter number.
    frame.registerHandler(QStringLiteral("分组"), [](PropertyFrame &, ChangeCall &c) {
        c.row.group = c.item->value.toString();
        return true;
    });
}

} // namespace tw::designer
