// Change handlers of the type items: codes, pictures, check boxes, spaced
// boxes, amounts, the items several types share, and the items of
// drop-downs and dates.
#include "designer/hit_test.h"
#include "designer/sheet_items.h"

#include "platform/messages.h"
#include "platform/num_text.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

namespace tw::designer {

using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

// Answers a change in the property grid by carrying the new value to three places: the control on
// the sheet, the parameters of the field's row, and other grid items that depend on it.
// registerTypeItemHandlers ties captions to handlers; simple items share the table-driven
// typeItem, while the rest have functions of their own. Parameters are addressed by caption, and
// many captions belong to several field types, so handlers branch on the row's typeCaption. Where
// an old value decides the outcome, it is read before it is overwritten, and rule functions that
// take the row run after the row is written.
const QString kPicture = QStringLiteral("图片");

// Looks up an item by caption in the display category alone. The result can be null, so callers
// test it before touching the item and still update control and row when it is absent.
PropertyItem *shownItem(PropertyFrame &f, const QString &caption) { return f.item(kDisplayCategory, caption); }

// Several of these texts serve twice, as the caption of a grid item and as the name of a row
// parameter; kPartWidths is used both ways. Changing one therefore moves the lookup and the stored
// parameter together.
const QString kFormatKind = QStringLiteral("分类");
const QString kFormat = QStringLiteral("格式");
const QString kPrefix = QStringLiteral("前缀");
const QString kLabelWidth = QStringLiteral("标签宽度");
const QString kShowLabel = QStringLiteral("显示标签");
const QString kPartWidths = QStringLiteral("日期间隔");
const QString kLabelStyle = QStringLiteral("标签格式");
const QString kPicturePath = QStringLiteral("图片路径");
const QString kPictureLink = QStringLiteral("连接模式");
const QString kTypeCaption = QStringLiteral("类型");
const QString kPreset = QStringLiteral("预置数据");

// The value of a changed item as a column text: a check item's state, an
// option's data or a number as a whole number, anything else as typed.
QString columnText(const PropertyItem *item)
{
    // Check items are recognised by their edit flags, not by their kind, so this test has to come
    // before the kind test.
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
    // Same order of tests as columnText, but numbers stay integers in the QVariant instead of
    // becoming text, so control and row receive the same value in different forms.
    if (item->editFlags == propgrid::kEditCheck)
        return checkState(item);
    if (item->kind() == propgrid::ItemKind::Option || item->kind() == propgrid::ItemKind::Number)
        return wholeValue(item);
    return item->value.toString();
}

// An item that sets a control property (none when empty) and then writes
// the type parameter of its caption; `when` names the control's CodeType
// the property waits for (-1: always).
struct TypeItem {
    QString caption;
    QString property;
    // A table entry that leaves this out keeps -1, and its property is then set whatever the
    // CodeType is.
    int whenCodeType = -1;
};

// Builds one handler out of a table entry, so items that need no side effects on other items
// require no function of their own.
ChangeHandler typeItem(TypeItem t)
{
    // The entry is captured by value because the table in registerTypeItemHandlers is a local
    // array that is gone by the time the handler runs.
    return [t](PropertyFrame &f, ChangeCall &c) {
        SheetContext &ctx = f.context();
        // With whenCodeType 1 and a control whose CodeType is 0, the property is skipped.
        if (!t.property.isEmpty()
            && (t.whenCodeType < 0 || ctx.controlProperty(QStringLiteral("CodeType")).toInt() == t.whenCodeType))
            ctx.setControlProperty(t.property, controlValue(c.item));
        // The row is written even when the control property was skipped, so the setting is kept
        // although the current code type does not use it.
        templates::setParam(c.row, t.caption, columnText(c.item));
        return true;
    };
}


// ---- items several types share ----

bool labelFormat(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    f.context().setControlProperty(QStringLiteral("FormatType"), v);
    templates::setParam(c.row, kFormatKind, v);
    // The rules get the new format kind directly, and the refresh comes last so that the grid
    // shows whatever they changed.
    applyLabelFormatRules(f, v);
    f.sheet().refresh();
    return true;
}

// Choosing a format kind replaces the format text as well: the grid item, the row's pattern and
// the dependent rules all follow the new kind. No control property is set here.
bool textBoxFormat(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    templates::setParam(c.row, kFormatKind, v);
    // Kind 12 gives ###,##0.00 and kind 10 gives ES######DR; for any other kind the pattern is
    // empty, which clears an earlier one.
    const QString pattern = v == 12 ? QStringLiteral("###,##0.00") : v == 10 ? QStringLiteral("ES######DR") : QString();
    if (PropertyItem *format = shownItem(f, kFormat))
        format->value = pattern;
    templates::setParam(c.row, kFormat, pattern);
    applyTextBoxFormatRules(f, v);
    f.sheet().refresh();
    return true;
}

// A drop-down's source: choosing either clears the data-table binding.
bool dropDownSource(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    templates::setParam(c.row, kFormatKind, v);
    // Each binding item is reduced to the single entry kNoField with data 1, and the value 1
    // selects exactly that entry. Options and value must change together, or the item would point
    // at an entry that is no longer in its list.
    for (const QString &caption : {kLinkTable, kLinkColumn, kRootColumn})
        if (PropertyItem *it = f.item(kDataSourceCategory, caption)) {
            it->options = {{kNoField, 1}};
            it->value = 1;
        }
    if (PropertyItem *group = f.item(kDataSourceCategory, kGroup))
        group->value = QString();
    // The row repeats what the grid items now show: no table, no column, no root column and an
    // empty group. This happens even if some of the items were not found.
    c.row.linkTable = kNoField;
    c.row.linkColumn = kNoField;
    templates::setParam(c.row, kRootColumn, kNoField);
    c.row.group = QString();
    // The rules are given the whole row, so the cleared binding has to be in place before this
    // call.
    applyDropDownRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// 显示结构 of a drop-down: a new structure starts without a root column.
bool displayStructure(PropertyFrame &f, ChangeCall &c)
{
    templates::setParam(c.row, QStringLiteral("显示结构"), wholeValue(c.item));
    templates::setParam(c.row, kRootColumn, kNoField);
    // The list of the root column is emptied down to kNoField too, so that no column chosen for
    // the former structure stays selected.
    if (PropertyItem *root = f.item(kDataSourceCategory, kRootColumn)) {
        root->options = {{kNoField, 1}};
        root->value = 1;
    }
    applyDropDownRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// Stores the prefix for labels, text boxes and spaced boxes, and leaves other types untouched.
// Only a label passes it on to its control.
bool prefix(PropertyFrame &f, ChangeCall &c)
{
    const QString v = c.item->value.toString();
    const QString type = c.row.typeCaption;
    // The control gets the text with each occurrence of kNoField taken out, while the row keeps it
    // as chosen. The copy is needed because remove changes the string it is called on.
    if (type == kLabelKind)
        f.context().setControlProperty(QStringLiteral("ProFix"), QString(v).remove(kNoField));
    if (type == kLabelKind || type == kTextBoxKind || type == kSpaceKind)
        templates::setParam(c.row, kPrefix, v);
    return true;
}

// 标签宽度 of a date field: every part gives up what the labels gain.
bool dateLabelWidth(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const QString text = c.item->value.toString();
    const std::optional<double> n = num::toNumber(text);
    // Text that is not a number stops the change here, before control or row has been touched.
    if (!n)
        throw std::runtime_error("类型不匹配");
    const int v = wholePixels(*n);
    // The difference needs the old LabelWidth, so it is taken before the next line overwrites it.
    // Going from 20 to 30 gives 10, and parts of 80, 80 and 80 shrink to 70 each; a narrower label
    // gives a negative difference and widens them.
    const int d = v - ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
    ctx.setControlProperty(QStringLiteral("LabelWidth"), v);
    templates::setParam(c.row, kLabelWidth, v);
    std::vector<int> widths = splitWidths(ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
    for (int &w : widths)
        w -= d;
    const QString split = joinWidths(widths);
    ctx.setControlProperty(QStringLiteral("CtlSplit"), split);
    templates::setParam(c.row, kPartWidths, split);
    return true;
}

// The same caption is handled in two ways: a date field also has to resize its parts, a spaced box
// only stores the width. For other types nothing happens.
bool labelWidth(PropertyFrame &f, ChangeCall &c)
{
    if (c.row.typeCaption == kDateKind)
        return dateLabelWidth(f, c);
    if (c.row.typeCaption == kSpaceKind) {
        // The control receives whole pixels, whereas the row stores the number itself as text.
        const double v = num::val(c.item->value.toString());
        f.context().setControlProperty(QStringLiteral("LabelWidth"), wholePixels(v));
        templates::setParam(c.row, kLabelWidth, num::numberToText(v));
    }
    return true;
}

// Sets the control and the row for spaced boxes and dates; for a field of another type the change
// has no effect here.
bool showLabel(PropertyFrame &f, ChangeCall &c)
{
    const int state = checkState(c.item);
    if (c.row.typeCaption == kSpaceKind || c.row.typeCaption == kDateKind) {
        f.context().setControlProperty(QStringLiteral("ShowLabel"), state);
        templates::setParam(c.row, kShowLabel, state);
    }
    return true;
}

// Labels only record the state, while for pictures other items depend on it, so the picture rules
// and a refresh follow.
bool inRegister(PropertyFrame &f, ChangeCall &c)
{
    const int state = checkState(c.item);
    if (c.row.typeCaption == kLabelKind) {
        templates::setParam(c.row, sheetCaption(c.item->caption), state);
    } else if (c.row.typeCaption == kPicture) {
        templates::setParam(c.row, sheetCaption(c.item->caption), state);
        // The rules take the row rather than the state, so the new parameter must already be
        // stored.
        applyPictureRules(f, c.row);
        f.sheet().refresh();
    }
    return true;
}

// Passes the scaling choice to the control and the row, then lets the picture rules adjust the
// dependent items from the updated row.
bool pictureFit(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    f.context().setControlProperty(QStringLiteral("ScaleMethod"), v);
    templates::setParam(c.row, QStringLiteral("图片格式"), v);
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
    // The decoded image is used only as a test and is dropped at once; what gets stored are the
    // original bytes, so nothing is lost by re-encoding.
    if (QImage probe; !probe.loadFromData(bytes)) {
        ui::warn(QStringLiteral("文件\"%1\"不是图片！").arg(path), f.sheet().window());
        return std::nullopt;
    }
    return bytes;
}

// False for an empty path, a missing file and a directory, which lets the picture handlers return
// before they try to read.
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
    // The control is given the path in both modes; the branch below decides only what the row
    // stores.
    f.context().setControlProperty(QStringLiteral("FilePath"), path);
    const PropertyItem *mode = shownItem(f, kPictureLink);
    // Without a link mode item the picture counts as linked, and the row gets the path instead of
    // the bytes.
    if (mode && wholeValue(mode) == 1) {
        c.row.image = *bytes;
        templates::setParam(c.row, kPicturePath, kEmbedded);
        // The grid shows the marker text in place of the path, so it has to be refreshed.
        c.item->value = kEmbedded;
        f.sheet().refresh();
    } else {
        templates::setParam(c.row, kPicturePath, path);
    }
    return true;
}

// 连接模式: embedding reads the file 图片路径 names; linking writes the
// path back. Going back to a link keeps the stored bytes.
bool pictureLink(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    templates::setParam(c.row, kPictureLink, v);
    // The path item is only read here and keeps its text, so after embedding through this handler
    // a switch back to linking can find the same file again.
    const PropertyItem *pathItem = shownItem(f, kPicturePath);
    const QString path = pathItem ? pathItem->value.toString() : QString();
    // If the item holds no existing file, for example because it shows the marker text, only the
    // mode is stored; path parameter and image stay as they were.
    if (!isFile(path))
        return true;
    if (v == 1) {
        const std::optional<QByteArray> bytes = readPicture(f, path);
        if (!bytes)
            return true;
        c.row.image = *bytes;
        templates::setParam(c.row, kPicturePath, kEmbedded);
    } else {
        templates::setParam(c.row, kPicturePath, path);
    }
    return true;
}

// 按钮图像 of a drop-down: the chosen file's picture on the button and its
// bytes in MImage.
bool buttonPicture(PropertyFrame &f, ChangeCall &c)
{
    // After an earlier choice the item holds the picture's bytes instead of a path, as set below.
    // The type test keeps those bytes from being turned into text and looked up as a file name.
    const QString path = c.item->value.typeId() == QMetaType::QString ? c.item->value.toString() : QString();
    if (!isFile(path))
        return true;
    const std::optional<QByteArray> bytes = readPicture(f, path);
    if (!bytes)
        return true;
    QPixmap picture;
    picture.loadFromData(*bytes);
    f.context().setControlProperty(QStringLiteral("DropDownPic"), picture);
    // Row and item both take the raw bytes, while the control gets the decoded pixmap.
    c.row.image = *bytes;
    c.item->value = *bytes;
    f.sheet().refresh();
    return true;
}

// ---- text items of labels, text boxes and drop-downs ----

bool textControl(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    if (c.row.typeCaption == kLabelKind) {
        f.context().setControlProperty(QStringLiteral("TextStyle"), v);
        templates::setParam(c.row, sheetCaption(c.item->caption), v);
        // The label rules read from the row, so they follow the stored parameter; the spacing rule
        // in the other branch is handed the value itself.
        applyLabelTextRules(f, c.row);
    } else if (c.row.typeCaption == kTextBoxKind || c.row.typeCaption == kComboBoxKind) {
        templates::setParam(c.row, sheetCaption(c.item->caption), v);
        applyPrintSpacingRule(f, v);
    }
    f.sheet().refresh();
    return true;
}

// Stores the format text for whichever type the field has, but only a label's control is told
// about it.
bool formatText(PropertyFrame &f, ChangeCall &c)
{
    const QString v = c.item->value.toString();
    if (c.row.typeCaption == kLabelKind)
        f.context().setControlProperty(QStringLiteral("FormatStr"), v);
    templates::setParam(c.row, kFormat, v);
    return true;
}

// ---- dates ----

bool dateStyle(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    ctx.setControlProperty(QStringLiteral("DateStyle"), v);
    templates::setParam(c.row, QStringLiteral("日期格式"), v);
    // Style 4 selects the time characters and style 5 a label width of 0. Style 1, for instance,
    // gives the date characters and a width of 20. Earlier choices for both settings are replaced.
    const QString labels = v == 4 ? QStringLiteral("时间字符") : QStringLiteral("日期字符");
    const int labelWidth = v == 5 ? 0 : 20;
    if (PropertyItem *it = shownItem(f, kLabelStyle))
        it->value = labels;
    ctx.setControlProperty(QStringLiteral("LabelStyle"), labels);
    templates::setParam(c.row, kLabelStyle, labels);
    if (PropertyItem *it = shownItem(f, kLabelWidth))
        it->value = labelWidth;
    ctx.setControlProperty(QStringLiteral("LabelWidth"), labelWidth);
    templates::setParam(c.row, kLabelWidth, labelWidth);
    applyDateStyleRules(f, v);
    // Placed after the style rules so that the label width ends up editable whatever they decided.
    setItemReadOnly(f, kLabelWidth, false);
    f.sheet().refresh();
    return true;
}

// Turns the chosen index into the type's caption, which is what control and row store. If the
// caption's length changes, the widths of the parts are worked out anew.
bool dateType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    const Options types = dateTypeOptions();
    // The value is used as an index into the options, so anything outside their range is ignored
    // before control or row changes.
    if (v < 0 || v >= int(types.size()))
        return true;
    const QString text = types[size_t(v)].caption;
    ctx.setControlProperty(QStringLiteral("DateType"), text);
    const QString caption = sheetCaption(c.item->caption); // 日期类型
    // The row still holds the former type at this point, which is why it is written only at the
    // end. Types of equal length keep their widths, including those set by hand.
    if (templates::paramText(c.row, caption).size() != text.size()) {
        const int w = ctx.controlProperty(QStringLiteral("Width")).toInt();
        const int l = ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
        const qsizetype n = text.size();
        QString split;
        if (n == 6) {
            // Three parts share what is left after three labels and 2 pixels: width 302 with
            // labels of 20 gives (302 - 60 - 2) / 3 = 80 each. Whole-number division drops any
            // remainder.
            const int part = ((w - 3 * l) - 2) / 3;
            split = joinWidths({part, part, part});
        } else if (n == 4) {
            // The same sum for two parts: width 202 and labels of 20 give (202 - 40 - 2) / 2 = 80.
            const int part = ((w - 2 * l) - 2) / 2;
            split = joinWidths({part, part});
        } else if (n == 2) {
            split = QString::number((w - l) - 2);
        }
        if (!split.isEmpty())
            ctx.setControlProperty(QStringLiteral("CtlSplit"), split);
        // Read back from the control, so that row and grid also get a valid text when the length
        // matched none of the cases and the split was left alone.
        const QString current = ctx.controlProperty(QStringLiteral("CtlSplit")).toString();
        templates::setParam(c.row, kPartWidths, current);
        if (PropertyItem *parts = shownItem(f, kPartWidths))
            parts->value = current;
    }
    templates::setParam(c.row, caption, text);
    f.sheet().refresh();
    return true;
}

// Compares the full text, full-width characters included; every other style, and an empty one,
// counts as not being a separator.
bool isSeparator(const QString &style)
{
    return style == QStringLiteral("连字符(－)") || style == QStringLiteral("斜杠(/)") || style == QStringLiteral("冒号(：)");
}

bool labelStyle(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const QString s = c.item->value.toString();
    // The former style is needed for the comparison below and is overwritten in the row near the
    // end.
    const QString old = templates::paramText(c.row, kLabelStyle);
    ctx.setControlProperty(QStringLiteral("LabelStyle"), s);
    PropertyItem *parts = shownItem(f, kPartWidths);
    // Widths move only when the style crosses between separators and other styles; going from
    // slash to hyphen leaves them alone.
    if (isSeparator(s) != isSeparator(old)) {
        std::vector<int> widths = splitWidths(ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
        const QString type = ctx.controlProperty(QStringLiteral("DateType")).toString();
        // The number of parts is the type's length without its ＿ marks: six characters with three
        // marks give 3.
        const int n = int(type.size() - type.count(QStringLiteral("＿")));
        const int l = ctx.controlProperty(QStringLiteral("LabelWidth")).toInt();
        // Only the last part takes the change. With a label width of 20, widths 80, 80, 80 become
        // 80, 80, 100 on a change to a separator, and the way back subtracts the 20 again. The
        // range test protects the index when type and widths disagree.
        if (n >= 1 && n <= int(widths.size()))
            widths[size_t(n - 1)] += isSeparator(s) ? l : -l;
        if (parts)
            parts->value = joinWidths(widths);
    }
    if (parts)
        ctx.setControlProperty(QStringLiteral("CtlSplit"), parts->value.toString());
    // Taken from the control after the update, so the row matches what the control really holds.
    templates::setParam(c.row, kPartWidths, ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
    templates::setParam(c.row, kLabelStyle, s);
    f.sheet().refresh();
    return true;
}

bool systemTime(PropertyFrame &f, ChangeCall &c)
{
    const int s = checkState(c.item);
    templates::setParam(c.row, QStringLiteral("预置系统时间"), s);
    // While the system time is the preset, the preset item is locked against typing; clearing the
    // check unlocks it.
    setItemReadOnly(f, kPreset, s == 1);
    f.sheet().refresh();
    return true;
}

// ---- data source ----

bool defaultGroup(PropertyFrame &f, ChangeCall &c)
{
    const int s = checkState(c.item);
    setItemReadOnly(f, kDataSourceCategory, kGroup, s == 1);
    // Any state other than 0 sets the flag, whereas locking the item and copying the table name
    // need state 1.
    c.row.defaultGroup = s != 0;
    if (s == 1) {
        if (PropertyItem *group = f.item(kDataSourceCategory, kGroup))
            group->value = c.row.linkTable;
        // The group takes the name of the linked table. Clearing the check leaves that name in
        // place and only makes it editable again.
        c.row.group = c.row.linkTable;
    }
    f.sheet().refresh();
    return true;
}

} // namespace

// Each type of spaced box brings its own box count and label width, which overwrite the earlier
// ones in grid, control and row.
bool applySpacedBoxType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    // These are the values for any type but 0 and 1: six boxes with labels of 5. Type 0 has a
    // count of 0 and labels of 20, type 1 has 18 boxes and no label width.
    int count = 6;
    int width = 5;
    if (v == 0) {
        count = 0;
        width = 20;
    } else if (v == 1) {
        count = 18;
        width = 0;
    }
    const QString countCaption = QStringLiteral("编码个数");
    if (PropertyItem *it = shownItem(f, countCaption))
        it->value = count;
    if (PropertyItem *it = shownItem(f, kLabelWidth))
        it->value = width;
    applySpacedBoxRules(f, v);
    ctx.setControlProperty(QStringLiteral("NumberCount"), count);
    templates::setParam(c.row, countCaption, count);
    ctx.setControlProperty(QStringLiteral("LabelWidth"), width);
    templates::setParam(c.row, kLabelWidth, width);
    ctx.setControlProperty(QStringLiteral("CtlStyle"), v);
    templates::setParam(c.row, kTypeCaption, v);
    f.sheet().refresh();
    return true;
}

// 类型 of a code: the control's own sample first, then the row and the
// control's Value both carry the preset, so row and control agree.
bool applyCodeType(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    // typeItem reads this property to decide whether a code setting reaches the control, so later
    // changes follow the new type.
    ctx.setControlProperty(QStringLiteral("CodeType"), v);
    templates::setParam(c.row, kTypeCaption, v);
    const QString sample = v == 0 ? QStringLiteral("Tallisk2013") : QStringLiteral("4901234567894");
    if (PropertyItem *preset = shownItem(f, kPreset))
        preset->value = sample;
    // The former preset is replaced in any case, since the sample depends on the type: type 0 gets
    // text with letters, the others digits only.
    c.row.preset = sample;
    ctx.setControlProperty(QStringLiteral("Value"), sample);
    applyCodeRules(f, v);
    f.sheet().refresh();
    return true;
}

// Connects each caption with its handler in the frame; a caption missing here gets no handler from
// this function.
void registerTypeItemHandlers(PropertyFrame &frame)
{
    // Order within an entry is caption, property, code type. An empty property means that the
    // value goes to the row alone.
    const TypeItem plain[] = {
        // codes: a QR setting waits for a QR code, a bar setting for a barcode
        {QStringLiteral("编码类型"), QStringLiteral("ModelNo"), 0},
        {QStringLiteral("样式"), QStringLiteral("style"), 1},
        {QStringLiteral("显示数据"), QStringLiteral("ShowData"), 1},
        {QStringLiteral("方向"), QStringLiteral("Direction")},
        {QStringLiteral("边距"), QStringLiteral("QuietZone")},
        // pictures
        {QStringLiteral("图片位置"), QStringLiteral("ScaleLocal")},
        {QStringLiteral("缩放比例"), QStringLiteral("ScaleRate")},
        {QStringLiteral("查询实时显示"), QString()},
        // check boxes
        {QStringLiteral("控件分组"), QString()},
        {QStringLiteral("默认状态"), QStringLiteral("Value")},
        // spaced boxes and amounts
        {QStringLiteral("编码个数"), QStringLiteral("NumberCount")},
        {QStringLiteral("最高位"), QStringLiteral("max")},
        {QStringLiteral("最低位"), QStringLiteral("min")},
        {QStringLiteral("全封口"), QString()},
        {QStringLiteral("货币符号"), QString()},
        {QStringLiteral("金额栏高度"), QStringLiteral("FixHeight")},
        {QStringLiteral("显示金额栏"), QStringLiteral("FixRow")},
        {QStringLiteral("显示限额框"), QString()},
        {QStringLiteral("支持零数值"), QString()},
        // drop-downs and dates
        {QStringLiteral("排序方式"), QString()},
        {QStringLiteral("自动筛选"), QString()},
        {QStringLiteral("列表项"), QString()},
        {QStringLiteral("数值为零时清空"), QString()},
        {QStringLiteral("自定义日期"), QStringLiteral("FormatStr")},
        {QStringLiteral("日期间隔"), QStringLiteral("CtlSplit")},
        {QStringLiteral("实时更新时间"), QString()},
    };
    for (const TypeItem &t : plain)
        frame.registerHandler(t.caption, typeItem(t));
    // Labels, text boxes and drop-downs share this caption but need different side effects, so the
    // handler is picked by field type.
    frame.registerHandler(QStringLiteral("分类"), byFieldType({{kLabelKind, labelFormat},
                                                               {kTextBoxKind, textBoxFormat},
                                                               {kComboBoxKind, dropDownSource}}));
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
    // The group is a member of the row itself and not a type parameter, so it is assigned
    // directly.
    frame.registerHandler(QStringLiteral("分组"), [](PropertyFrame &, ChangeCall &c) {
        c.row.group = c.item->value.toString();
        return true;
    });
}

} // namespace tw::designer
