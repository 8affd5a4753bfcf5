// Change handlers of the items that set how a field looks, where it lies on
// the canvas, how and where it prints and how it behaves in a bill.
#include "designer/hit_test.h"
#include "designer/sheet_items.h"

#include "platform/font_text.h"
#include "platform/num_text.h"

namespace tw::designer {

using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

// ---- values handed over by the item kinds ----
QVariant stateOf(const PropertyItem *item)
{
    return checkState(item);
}
QVariant wholeOf(const PropertyItem *item)
{
    return wholeValue(item);
}
QVariant colourOf(const PropertyItem *item)
{
    return QVariant::fromValue(quint32(item->value.toLongLong()));
}
QVariant decimalOf(const PropertyItem *item)
{
    return num::val(item->value.toString());
}
QVariant textOf(const PropertyItem *item)
{
    return item->value.toString();
}
QVariant fontTextOf(const PropertyItem *item)
{
    return FontText::parse(item->value.toString()).toString();
}

// An item that sets one control property (none when empty) and then one
// column, both from the same value.
struct Plain {
    QString caption;
    QString property;
    QVariant (*value)(const PropertyItem *);
    void (*write)(FieldRecord &row, const QVariant &v);
};

const std::vector<Plain> &plainItems()
{
    using R = FieldRecord;
    using V = const QVariant &;
    static const std::vector<Plain> items = {
        // appearance
        {"显示边框", "BorderStyle", stateOf, [](R &r, V v) { r.showBorder = v.toInt() != 0; }},
        {"背景样式", "BackStyle", wholeOf, [](R &r, V v) { r.backStyle = v.toInt(); }},
        {"字体颜色", "ForeColor", colourOf, [](R &r, V v) { r.foreColor = v.toLongLong(); }},
        {"边框颜色", "BorderColor", colourOf, [](R &r, V v) { r.borderColor = v.toLongLong(); }},
        {"背景颜色", "BackColor", colourOf, [](R &r, V v) { r.backColor = v.toLongLong(); }},
        {"焦点颜色", "", colourOf, [](R &r, V v) { r.focusColor = v.toLongLong(); }},
        // text layout of labels
        {"字符间距", "ChrSpace", wholeOf, [](R &r, V v) { templates::setParam(r, QStringLiteral("字符间距"), v.toInt()); }},
        // lines and rectangles
        {"粗细", "BorderWidth", wholeOf, [](R &r, V v) { templates::setParam(r, QStringLiteral("粗细"), v.toInt()); }},
        {"颜色", "BorderColor", colourOf,
         [](R &r, V v) { templates::setParam(r, QStringLiteral("颜色"), QString::number(v.toLongLong())); }},
        // scripts
        {"单击代码", "", textOf, [](R &r, V v) { r.script = v.toString(); }},
        {"运行代码", "", textOf, [](R &r, V v) { r.script = v.toString(); }},
        // print: columns only, never the control
        {"是否打印", "", stateOf, [](R &r, V v) { r.print = QString::number(v.toInt()); }},
        {"打印字体", "", fontTextOf, [](R &r, V v) { r.printFont = v.toString(); }},
        {"打印字体颜色", "", colourOf, [](R &r, V v) { r.printFontColor = v.toLongLong(); }},
        {"打印字符间隔", "", decimalOf, [](R &r, V v) { r.printCharSpacing = num::numberToText(v.toDouble()); }},
        {"打印顶边距", "", decimalOf, [](R &r, V v) { r.printTop = v.toDouble(); }},
        {"打印Y1", "", decimalOf, [](R &r, V v) { r.printTop = v.toDouble(); }},
        {"打印左边距", "", decimalOf, [](R &r, V v) { r.printLeft = v.toDouble(); }},
        {"打印X1", "", decimalOf, [](R &r, V v) { r.printLeft = v.toDouble(); }},
        {"打印高度", "", decimalOf, [](R &r, V v) { r.printHeight = v.toDouble(); }},
        {"打印Y2", "", decimalOf, [](R &r, V v) { r.printHeight = v.toDouble(); }},
        {"打印宽度", "", decimalOf, [](R &r, V v) { r.printWidth = v.toDouble(); }},
        {"打印X2", "", decimalOf, [](R &r, V v) { r.printWidth = v.toDouble(); }},
        // behaviour: the control is not changed
        {"可见", "", stateOf, [](R &r, V v) { r.visible = v.toInt() != 0; }},
        {"只读", "", stateOf, [](R &r, V v) { r.readOnly = v.toInt() != 0; }},
        {"启用", "", stateOf, [](R &r, V v) { r.enabled = v.toInt() != 0; }},
        {"必填", "", stateOf, [](R &r, V v) { r.required = v.toInt() != 0; }},
        {"回车转下一控件", "", stateOf, [](R &r, V v) { r.enterMovesOn = v.toInt() != 0; }},
        {"新开票重置", "", stateOf, [](R &r, V v) { r.resetOnNew = v.toInt() != 0; }},
        // only this field's number: the others keep theirs
        {"TAB键顺序", "", wholeOf, [](R &r, V v) { r.tab = v.toInt(); }},
    };
    return items;
}

// The layout entry of the current field; -1 when none carries its name.
int entryOf(PropertyFrame &f, const FieldRecord &row)
{
    return f.context().layout().indexOf(row.name + templates::kControlSuffix);
}

// One of the four numbers of an entry and of its control: left, top,
// width, height (a line's X1, Y1, X2, Y2).
void moveEntry(PropertyFrame &f, const FieldRecord &row, int which, int v)
{
    LayoutModel &model = f.context().layout();
    const int i = entryOf(f, row);
    if (i < 0)
        return;
    LayoutEntry &e = model.entry(i);
    ControlGeometry g = model.control(i);
    qint16 *entryValues[] = {&e.left, &e.top, &e.width, &e.height};
    double *controlValues[] = {&g.left, &g.top, &g.width, &g.height};
    *entryValues[which] = entryValue(v);
    *controlValues[which] = v;
    model.setControl(i, g);
    f.context().drawSelectionMarks();
}

int &geometryColumn(FieldRecord &row, int which)
{
    int *columns[] = {&row.left, &row.top, &row.width, &row.height};
    return *columns[which];
}

// A date field's new width goes to its last date part: the part widths on
// the control, in 日期间隔 and in its type parameter, so that they stay on reopening.
// Runs while M宽度 still holds the old width.
void spreadDateWidth(PropertyFrame &f, ChangeCall &c, int newWidth)
{
    SheetContext &ctx = f.context();
    const QString dateType = ctx.controlProperty(QStringLiteral("DateType")).toString();
    const int parts = int(dateType.size() - dateType.count(QStringLiteral("＿")));
    std::vector<int> widths = splitWidths(ctx.controlProperty(QStringLiteral("CtlSplit")).toString());
    if (parts >= 1 && int(widths.size()) >= parts)
        widths[size_t(parts - 1)] += newWidth - c.row.width;
    const QString split = joinWidths(widths);
    if (PropertyItem *item = f.item(kDisplayCategory, QStringLiteral("日期间隔")))
        item->value = split;
    ctx.setControlProperty(QStringLiteral("CtlSplit"), split);
    templates::setParam(c.row, QStringLiteral("日期间隔"), split);
}

// 左边距, 顶边距, 宽度, 高度: control, column, the partner's upper bound so
// the field stays on the canvas, the entry and the marks.
ChangeHandler position(int which)
{
    static const char *const properties[] = {"Left", "Top", "Width", "Height"};
    return [which](PropertyFrame &f, ChangeCall &c) {
        SheetContext &ctx = f.context();
        const int v = wholeValue(c.item);
        ctx.setControlProperty(QString::fromLatin1(properties[which]), v);
        if (which == 2 && c.row.typeCaption == kDateKind)
            spreadDateWidth(f, c, v);
        geometryColumn(c.row, which) = v;
        const QSize canvas = ctx.canvasPixels();
        if (PropertyItem *partner = f.positionItem(which ^ 2)) // left <-> width, top <-> height
            partner->upper = (which % 2 == 0 ? canvas.width() : canvas.height()) - v;
        moveEntry(f, c.row, which, v);
        ctx.refreshControl();
        f.sheet().refresh();
        return true;
    };
}

// X1, Y1, X2, Y2 of a line: control and column, and the entry with its
// marks, so the next drag starts from the new end.
ChangeHandler lineEnd(int which)
{
    static const char *const properties[] = {"X1", "Y1", "X2", "Y2"};
    return [which](PropertyFrame &f, ChangeCall &c) {
        const int v = wholeValue(c.item);
        f.context().setControlProperty(QString::fromLatin1(properties[which]), v);
        geometryColumn(c.row, which) = v;
        moveEntry(f, c.row, which, v);
        return true;
    };
}

bool lineStyle(PropertyFrame &f, ChangeCall &c)
{
    const int v = wholeValue(c.item);
    f.context().setControlProperty(QStringLiteral("BorderStyle"), v);
    templates::setParam(c.row, QStringLiteral("线型"), v);
    if (PropertyItem *width = f.item(kDisplayCategory, QStringLiteral("粗细")))
        width->readOnly = templates::paramInt(c.row, QStringLiteral("线型")) != 1; // only a solid line has a thickness
    f.sheet().refresh();
    return true;
}

bool screenFont(PropertyFrame &f, ChangeCall &c)
{
    const FontText font = FontText::parse(c.item->value.toString());
    f.context().setControlProperty(QStringLiteral("Font"), QVariant::fromValue(font.toQFont()));
    c.row.font = font.toString();
    return true;
}

// 垂直对齐 and 水平对齐 of labels, text boxes and drop-downs: the type
// parameter of the caption, and a label's control.
ChangeHandler alignment(bool horizontal)
{
    return [horizontal](PropertyFrame &f, ChangeCall &c) {
        const int v = wholeValue(c.item);
        const QString type = c.row.typeCaption;
        if (type == kLabelKind)
            f.context().setControlProperty(horizontal ? QStringLiteral("AlignHorizontal") : QStringLiteral("AlignVertical"), v);
        if (type == kLabelKind || type == kTextBoxKind || type == kComboBoxKind)
            templates::setParam(c.row, horizontal ? kHorizontalAlignment : kVerticalAlignment, v);
        return true;
    };
}

// 字符行距 of a label: a line spacing above 0 locks both alignments at top
// and left, on the sheet, in their type parameters and on the control alike.
bool lineSpacing(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    ctx.setControlProperty(QStringLiteral("LineSpace"), v);
    templates::setParam(c.row, QStringLiteral("字符行距"), v);
    const bool lock = v > 0;
    for (const QString &caption : {kVerticalAlignment, kHorizontalAlignment})
        if (PropertyItem *align = f.item(kLookCategory, caption)) {
            align->readOnly = lock;
            if (lock)
                align->value = 0;
        }
    if (lock && c.row.typeCaption == kLabelKind) {
        ctx.setControlProperty(QStringLiteral("AlignVertical"), 0);
        templates::setParam(c.row, kVerticalAlignment, 0);
        ctx.setControlProperty(QStringLiteral("AlignHorizontal"), 0);
        templates::setParam(c.row, kHorizontalAlignment, 0);
    }
    f.sheet().refresh();
    return true;
}

// 文字方向 of a label: a turned text only wraps or shrinks, so 文本控制
// loses 文本分散 and 固定打印间隔 and starts again at 自动换行, on the
// sheet, in its type parameter and on the control; the rows that depend on it follow.
bool textDirection(PropertyFrame &f, ChangeCall &c)
{
    SheetContext &ctx = f.context();
    const int v = wholeValue(c.item);
    ctx.setControlProperty(QStringLiteral("TextAngle"), v);
    templates::setParam(c.row, QStringLiteral("文字方向"), v);
    if (PropertyItem *control = f.item(kDisplayCategory, QStringLiteral("文本控制"))) {
        control->options = textControlOptions(false);
        control->options.pop_back(); // 自动换行, 缩小字体填充, 换行并缩小字体
        control->value = 0;
    }
    templates::setParam(c.row, QStringLiteral("文本控制"), 0);
    ctx.setControlProperty(QStringLiteral("TextStyle"), 0);
    applyLabelTextRules(f, c.row);
    f.sheet().refresh();
    return true;
}

// 加锁: the row and the entry; the canvas treats the field as locked. The
// control is not changed.
bool lock(PropertyFrame &f, ChangeCall &c)
{
    c.row.locked = checkState(c.item) != 0;
    const int i = entryOf(f, c.row);
    if (i < 0)
        return true;
    f.context().layout().entry(i).locked = c.row.locked ? -1 : 0;
    f.context().drawSelectionMarks();
    return true;
}

} // namespace

void registerLayoutHandlers(PropertyFrame &frame)
{
    for (const Plain &p : plainItems())
        frame.registerHandler(p.caption, [p](PropertyFrame &f, ChangeCall &c) {
            const QVariant v = p.value(c.item);
            if (!p.property.isEmpty())
                f.context().setControlProperty(p.property, v);
            p.write(c.row, v);
            return true;
        });
    frame.registerHandler(QStringLiteral("字体"), screenFont);
    frame.registerHandler(kVerticalAlignment, alignment(false));
    frame.registerHandler(kHorizontalAlignment, alignment(true));
    frame.registerHandler(QStringLiteral("字符行距"), lineSpacing);
    frame.registerHandler(QStringLiteral("文字方向"), textDirection);
    frame.registerHandler(QStringLiteral("线型"), lineStyle);
    const char *const ends[] = {"X1", "Y1", "X2", "Y2"};
    const char *const places[] = {"左边距", "顶边距", "宽度", "高度"};
    for (int i = 0; i < 4; ++i) {
        frame.registerHandler(QString::fromLatin1(ends[i]), lineEnd(i));
        frame.registerHandler(QString::fromUtf8(places[i]), position(i));
    }
    frame.registerHandler(QStringLiteral("加锁"), lock);
}

} // namespace tw::designer
