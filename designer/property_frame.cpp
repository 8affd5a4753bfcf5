/*
 * Shows the chosen field's row as categories of items in a property sheet and writes the user's
 * edits back to that row. showFieldProperties empties and refills the sheet: a section function
 * found by the field's type adds categories and returns flags for the last one. The sheet's
 * signals lead back: a changed value or flipped tick goes through applyChange to the handler
 * registered for its caption, other buttons to a picker. The add methods share category_, the
 * category being filled, so addCategory must run before them. Name list item 0 is no field, so
 * index n belongs to row n - 1.
 */
#include "designer/property_frame.h"

#include "fields/field_color.h"
#include "platform/dates.h"
#include "platform/font_text.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/paths.h"
#include "templates/field_schema.h"
#include "templates/register_tables.h"

#include <QColor>

namespace tw::designer {

using propgrid::ItemKind;
using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

const QString kCheckPictures = QStringLiteral("CheckImage.bmp");
const QString kButtonPicture = QStringLiteral("按钮图像");

QVariant colour(qint64 c)
{
    // Held as a 64-bit number because that is the type the sheet's colour rules, set in the
    // constructor, convert from and to.
    return QVariant::fromValue(c);
}

} // namespace

QString padded(const QString &caption)
{
    return QStringLiteral("  ") + caption;
}

QString sheetCaption(const QString &caption)
{
    QString c = caption;
    // Removes every pair of blanks, not just the leading one that padded() adds, so a caption used
    // as a handler or picker key must not contain two blanks in a row.
    return c.remove(QStringLiteral("  "));
}

PropertyFrame::PropertyFrame(propgrid::PropertySheet &sheet, SheetContext &context) : sheet_(sheet), context_(context)
{
    sheet_.setColourRules([](qint64 c) { return fields::toQColor(quint32(c)); },
                          [](const QColor &c) { return qint64(fields::fromQColor(c)); });
    // The sheet is the context object, so the connections end with it. The lambdas hold this
    // frame's address, so the frame has to stay alive and in place for as long as the sheet can
    // send signals.
    QObject::connect(&sheet_, &propgrid::PropertySheet::valueChanged, &sheet_,
                     [this](PropertyItem *item) { applyChange(item); });
    QObject::connect(&sheet_, &propgrid::PropertySheet::buttonPressed, &sheet_,
                     [this](PropertyItem *item, int id) { buttonPressed(item, id); });
    QObject::connect(&sheet_, &propgrid::PropertySheet::keyDown, &sheet_,
                     [this](int key, Qt::KeyboardModifiers) { keyDown(key); });
    // These are starting values: registerSection inserts under the same key, so a section
    // registered later replaces the shared one for its type and is used from the next fill on.
    for (const QString &type : templates::fieldTypeCaptions())
        sections_.insert(type, sharedSection(type));
    handlers_.insert(kNameCaption, [](PropertyFrame &f, ChangeCall &c) { return f.renameField(c); });
    // One handler serves two captions, since the preset value appears under a different caption
    // depending on the field; presetValue itself looks at the field's type.
    const ChangeHandler preset = [](PropertyFrame &f, ChangeCall &c) { return f.presetValue(c); };
    handlers_.insert(QStringLiteral("预置数据"), preset);
    handlers_.insert(QStringLiteral("文本"), preset);
}

void PropertyFrame::registerSection(const QString &typeCaption, TypeSection section)
{
    sections_.insert(typeCaption, std::move(section));
}

void PropertyFrame::registerHandler(const QString &caption, ChangeHandler handler)
{
    handlers_.insert(caption, std::move(handler));
}

void PropertyFrame::registerPicker(const QString &caption, Picker picker)
{
    pickers_.insert(caption, std::move(picker));
}

// ---- filling ----

propgrid::PropertyCategory *PropertyFrame::addCategory(const QString &caption)
{
    category_ = sheet_.addCategory(caption);
    category_->expanded = true;
    return category_;
}

PropertyItem *PropertyFrame::addItem(ItemKind kind, const QString &caption, const QVariant &value,
                                     const QString &description)
{
    PropertyItem *item = category_->addItem(kind, caption, value);
    if (kind == ItemKind::Colour)
        item->editorStyle = 0;
    // Has to come last: it adds the blanks to the caption that addItem was given bare.
    setItemDescription(item, description);
    return item;
}

PropertyItem *PropertyFrame::addCheck(const QString &caption, bool on, const QString &description)
{
    PropertyItem *item = category_->addItem(ItemKind::Text, caption, on ? 1 : 0);
    // Must be set before setItemDescription, which looks at this flag to decide whether the item
    // gets its tick button.
    item->editFlags = propgrid::kEditCheck;
    setItemDescription(item, description);
    return item;
}

PropertyItem *PropertyFrame::addCode(const QString &caption, const QString &code, const QString &description)
{
    PropertyItem *item = category_->addItem(ItemKind::Text, caption, code);
    item->editFlags = propgrid::kEditCode;
    setItemDescription(item, description);
    return item;
}

void PropertyFrame::setItemDescription(PropertyItem *item, const QString &description)
{
    item->description = description;
    item->height = 20;
    // Adds two more blanks on each call, so an item should pass through here once. keyDown
    // compares with the padded form, whereas the searches strip the blanks first.
    item->caption = padded(item->caption);
    if (item->editFlags != propgrid::kEditCheck)
        return;
    propgrid::InplaceButton &b = item->addButton(1);
    b.hyperlink = true;
    b.showAlways = true;
    b.alignment = 0;
    // With the splitter at 0.5 this gives 0.5 * 240 - 15 = 105 pixels; fitPropertyGrid may widen
    // it once all rows are known.
    b.width = wholePixels((1 - sheet_.splitterPosition()) * 240 - 15);
    // From here on the tick lives in the icon index, 1 for on and 0 for off. The 1 or 0 passed in
    // as the value is read first and then blanked, so a handler for a check item has to read the
    // button, not the value.
    b.iconIndex = num::val(item->value.toString()) > 0 ? 1 : 0;
    item->value = QString();
}

void PropertyFrame::fitPropertyGrid()
{
    // Counts one row for each category heading and one for each item, taking all of them as
    // expanded, which is how addCategory leaves them.
    int rows = 0;
    for (const auto &cat : sheet_.categories())
        rows += 1 + cat->itemCount();
    const int available = sheet_.height() - sheet_.descriptionHeight();
    // Uses the 20 pixel row height that setItemDescription sets. With 400 pixels available, 20
    // rows leave 4 and the buttons are widened; 21 rows give -16 and they keep the narrower width.
    if (available - 20 * rows + 4 <= 0)
        return;
    for (const auto &cat : sheet_.categories())
        for (const auto &item : cat->items())
            if (item->editFlags == propgrid::kEditCheck)
                if (propgrid::InplaceButton *b = item->button(1))
                    b->width = wholePixels((1 - sheet_.splitterPosition()) * 244);
}

void PropertyFrame::addDataSourceCategory(const FieldRecord &row)
{
    addCategory(kDataSourceCategory);
    PropertyItem *table = addItem(ItemKind::Option, kLinkTable, 1, QStringLiteral("相关联的资料表的单表名称。"));
    // The item's value 1 is the key of this single option, so the stored table name shows without
    // the list of tables having been read.
    table->options.push_back({row.linkTable, 1});
    PropertyItem *column = addItem(ItemKind::Option, kLinkColumn, 1, QStringLiteral("相关联的资料表的单表列名。"));
    column->options.push_back({row.linkColumn, 1});
    table->addButton(propgrid::kListButtonId); // the lists are read when opened
    column->addButton(propgrid::kListButtonId);
    addCheck(kDefaultGroup, row.defaultGroup, QStringLiteral("自动将相同关联表名的控件分为一组。"));
    PropertyItem *group = addItem(ItemKind::Text, kGroup, row.group,
                                  QStringLiteral("将不同控件进行分组，相同组中项目自动关联。"));
    // While the default group is on, the group follows from the linked table and cannot be typed
    // in.
    group->readOnly = row.defaultGroup;
}

void PropertyFrame::addPositionCategory(const FieldRecord &row)
{
    addCategory(kPositionCategory);
    // The upper limits keep the field on the canvas and are worked out from the row at filling
    // time. On a canvas 800 wide, a field at 50 with width 100 may move to a left of 700 or grow
    // to a width of 750.
    const QSize canvas = context_.canvasPixels();
    struct ItemDef {
        const char *caption;
        int value;
        int upper;
        const char *description;
    } defs[] = {
        {"左边距", row.left, canvas.width() - row.width, "控件与模板左边的距离(以像素为单位)。"},
        {"顶边距", row.top, canvas.height() - row.height, "控件与模板顶边的距离(以像素为单位)。"},
        {"宽度", row.width, canvas.width() - row.left, "控件的宽度(以像素为单位)。"},
        {"高度", row.height, canvas.height() - row.top, "控件的高度(以像素为单位)。"},
    };
    for (size_t i = 0; i < 4; ++i) {
        PropertyItem *item = addItem(ItemKind::Number, QString::fromUtf8(defs[i].caption), defs[i].value,
                                     QString::fromUtf8(defs[i].description));
        item->upper = defs[i].upper;
        // The array follows the order of defs: left, top, width, height. showFieldProperties
        // resets it together with the sheet, so these pointers belong to the current fill only.
        positionItems_[i] = item;
    }
}

void PropertyFrame::addAppearanceCategory(const FieldRecord &row)
{
    addCategory(kLookCategory);
    addCheck(QStringLiteral("显示边框"), row.showBorder, QStringLiteral("确定控件是否有可见的边框。"));
    PropertyItem *back = addItem(ItemKind::Option, kBackStyle, row.backStyle,
                                 QStringLiteral("指出控件背景是透明还是不透明。"));
    back->options = {{QStringLiteral("全透明"), 0}, {QStringLiteral("不透明"), 1}, {QStringLiteral("标签透明"), 2}};
    // The stored font text is parsed and written out again, so the item holds the form FontText
    // produces, not necessarily the text as stored.
    addItem(ItemKind::Font, QStringLiteral("字体"), FontText::parse(row.font).toString(),
            QStringLiteral("用于显示控件中文本的字体。"));
    addItem(ItemKind::Colour, QStringLiteral("字体颜色"), colour(row.foreColor), QStringLiteral("设置字体的颜色。"));
    addItem(ItemKind::Colour, QStringLiteral("边框颜色"), colour(row.borderColor), QStringLiteral("设置边框的颜色。"));
    addItem(ItemKind::Colour, QStringLiteral("背景颜色"), colour(row.backColor), QStringLiteral("设置背景的颜色。"));
}

void PropertyFrame::addPrintCategory(const FieldRecord &row)
{
    addCategory(kPrintCategory);
    // The row's print value is read as a number here, and every value other than zero shows as
    // ticked.
    addCheck(QStringLiteral("是否打印"), num::val(row.print) != 0, QStringLiteral("选择该控件是否打印。"));
    addItem(ItemKind::Font, QStringLiteral("打印字体"), FontText::parse(row.printFont).toString(),
            QStringLiteral("用于打印控件中文本的字体。"));
    addItem(ItemKind::Colour, QStringLiteral("打印字体颜色"), colour(row.printFontColor), QStringLiteral("设置打印字体的颜色。"));
    struct ItemDef {
        const char *caption;
        QVariant value;
        const char *description;
    } defs[] = {
        {"打印字符间隔", row.printCharSpacing, "用于调整打印中字符间的间隔(以毫米为单位)。"},
        {"打印顶边距", row.printTop, "打印时控件与纸张顶边的距离(以毫米为单位)。"},
        {"打印左边距", row.printLeft, "打印时控件与纸张左边的距离(以毫米为单位)。"},
        {"打印高度", row.printHeight, "打印时控件的高度(以毫米为单位)。"},
        {"打印宽度", row.printWidth, "打印时控件的宽度(以毫米为单位)。"},
    };
    for (const ItemDef &s : defs) {
        PropertyItem *item = addItem(ItemKind::Decimal, QString::fromUtf8(s.caption), s.value, QString::fromUtf8(s.description));
        item->upper = 1000;
    }
}

void PropertyFrame::addMiscCategory(const FieldRecord &row, const MiscFlags &flags)
{
    // The lock and visible items appear for each type that has a section; the others depend on the
    // flags the section returned.
    addCategory(kMiscCategory);
    addCheck(QStringLiteral("加锁"), row.locked, QStringLiteral("确定是否可以移动控件或调整控件的大小。"));
    addCheck(QStringLiteral("可见"), row.visible, QStringLiteral("确定该控件是可见的还是隐藏的。"));
    if (flags.readOnly)
        addCheck(QStringLiteral("只读"), row.readOnly, QStringLiteral("控制能否更改控件的文本。"));
    if (flags.enabled)
        addCheck(QStringLiteral("启用"), row.enabled, QStringLiteral("指示是否已启用该控件。"));
    if (flags.required)
        addCheck(QStringLiteral("必填"), row.required, QStringLiteral("指示该控件是否需填入数据。"));
    if (flags.enterMovesOn)
        addCheck(QStringLiteral("回车转下一控件"), row.enterMovesOn,
                 QStringLiteral("指示该控件是否接受回车键跳转到下一个控件。"));
    if (flags.resetOnNew)
        addCheck(QStringLiteral("新开票重置"), row.resetOnNew, QStringLiteral("确定点击新开票时数据是否重置。"));
    if (flags.tabOrder) {
        PropertyItem *tab = addItem(ItemKind::Number, QStringLiteral("TAB键顺序"), row.tab,
                                    QStringLiteral("确定此控件将占用的Tab键顺序索引,值-1代表不可以使用TAB键来选定控件。"));
        // -1 has to be allowed, as it means that the field cannot be reached with the Tab key.
        tab->lower = -1;
        tab->upper = 1000;
    }
    if (flags.script)
        addCode(QStringLiteral("运行代码"), row.script, QStringLiteral("设置控件需要运行的VBA代码。"));
}

TypeSection sharedSection(const QString &typeCaption)
{
    using templates::FieldType;
    const std::optional<FieldType> type = templates::fieldTypeFromCaption(typeCaption);
    if (!type)
        return {};
    // The full set: 外观, 位置, 打印, 关联数据源 with the type's flags.
    const auto full = [](MiscFlags flags) {
        // The flags are captured by copy because the returned function runs long after this call
        // has ended. The order of the calls is the order of the categories on the sheet.
        return [flags](PropertyFrame &f, const FieldRecord &row) {
            f.addAppearanceCategory(row);
            f.addPositionCategory(row);
            f.addPrintCategory(row);
            f.addDataSourceCategory(row);
            return flags;
        };
    };
    switch (*type) {
    case FieldType::Line:
        // A section that adds nothing still differs from an empty function: showFieldProperties
        // goes on to add the last category for a line, but stops after the name for a type without
        // a section.
        return [](PropertyFrame &, const FieldRecord &) { return MiscFlags{}; };
    case FieldType::Rectangle:
        return [](PropertyFrame &f, const FieldRecord &row) {
            f.addPositionCategory(row);
            f.addPrintCategory(row);
            return MiscFlags{};
        };
    case FieldType::Button:
        return [](PropertyFrame &f, const FieldRecord &row) {
            f.addPositionCategory(row);
            MiscFlags m;
            m.enabled = m.tabOrder = true;
            return m;
        };
    case FieldType::Label:
    case FieldType::Code:
        return full({});
    case FieldType::TextBox:
    case FieldType::ComboBox:
        // The values are matched by position to the members of MiscFlags, so reordering or
        // inserting members there changes which items these types show.
        return full({true, true, true, true, true, true, true});
    case FieldType::Date:
        return full({true, true, false, true, false, true, true});
    case FieldType::Money:
    case FieldType::Space:
        return full({true, true, false, true, true, true, true});
    case FieldType::CheckBox:
        return full({true, true, false, false, true, true, false});
    case FieldType::Image:
        return full({false, false, false, false, true, false, false});
    }
    return {};
}

void PropertyFrame::showFieldProperties()
{
    context_.hideFormatPanel();
    sheet_.clear();
    // category_ and positionItems_ point into the sheet that was just cleared, so both are reset
    // before anything is added.
    category_ = nullptr;
    positionItems_ = {};
    sheet_.loadImages(paths::binFile(kCheckPictures), 0, QColor(0xff, 0x00, 0xff)); // a missing file leaves drawn boxes

    // Each way out runs this, so the sheet is also redrawn when it stays empty or shows only the
    // name.
    const auto finish = [this] {
        fitPropertyGrid();
        sheet_.refresh();
    };
    if (context_.nameListIndex() <= 0)
        return finish();
    // The row is found by the text shown, not by the list index. A text the list lacks gives -1,
    // and the test below rejects it along with item 0 and positions past the last row.
    const int p = int(context_.nameList().indexOf(context_.nameListText()));
    std::vector<FieldRecord> &rows = context_.rows();
    if (p < 1 || p > int(rows.size()))
        return finish();
    // A reference into the live rows: a section function must not add or remove rows while it
    // fills the sheet.
    const FieldRecord &row = rows[size_t(p - 1)];

    const bool line = row.typeCaption == kLineKind;
    // The overlay is given the row's own geometry, held to 16 bits, with the field as the anchor.
    context_.markField({kAnchor, qint16(row.locked ? -1 : 0), saturate16(row.left), saturate16(row.top),
                        saturate16(row.width), saturate16(row.height), qint16(line ? -1 : 0)});

    addCategory(kDisplayCategory);
    addItem(ItemKind::Text, kNameCaption, context_.nameListText(),
            QStringLiteral("标识该控件的名称。控件名必须以字母开头或汉字，且最多 40 个字符(20个汉字)—包括汉字、字母、数字和下划线。"));

    const TypeSection section = sections_.value(row.typeCaption);
    if (!section)
        return finish();
    const MiscFlags flags = section(*this, row);
    addMiscCategory(row, flags);
    finish();
}

// ---- changes ----

namespace {

propgrid::PropertyCategory *categoryNamed(const propgrid::PropertySheet &sheet, const QString &caption)
{
    for (const auto &c : sheet.categories())
        if (c->caption == caption)
            return c.get();
    return nullptr;
}

// The position of an item in its category, from 1; 0 when it has none of
// that caption.
int positionOf(const propgrid::PropertyCategory *category, const QString &caption)
{
    if (!category)
        return 0;
    for (int i = 1; i <= category->itemCount(); ++i)
        if (sheetCaption(category->item(i)->caption) == caption)
            return i;
    return 0;
}

} // namespace

PropertyItem *PropertyFrame::item(const QString &category, const QString &caption) const
{
    const propgrid::PropertyCategory *c = categoryNamed(sheet_, category);
    const int position = positionOf(c, caption);
    // Position 0 also stands for a missing category, so c is not touched when it is null.
    return position ? c->item(position) : nullptr;
}

PropertyItem *PropertyFrame::itemAt(int category, int item) const
{
    const propgrid::PropertyCategory *c = sheet_.category(category);
    return c ? c->item(item) : nullptr;
}

void PropertyFrame::removeItem(const QString &category, const QString &caption)
{
    propgrid::PropertyCategory *c = categoryNamed(sheet_, category);
    if (const int position = positionOf(c, caption))
        c->removeItem(position);
}

PropertyItem *PropertyFrame::replaceItem(const QString &category, const QString &caption, ItemKind kind,
                                         const QVariant &value)
{
    propgrid::PropertyCategory *c = categoryNamed(sheet_, category);
    const int position = positionOf(c, caption);
    // A missing category ends here too. Thrown from a handler or a picker, the error reaches the
    // catch in applyChange or buttonPressed and is shown as a message.
    if (!position)
        throw std::logic_error("the sheet shows no such item");
    c->removeItem(position);
    // Positions count from 1, so position - 1 is the number of items standing before the removed
    // one; for the third item it is 2. The new item has a bare caption and no description until
    // setItemDescription is called on it.
    return c->insertItem(position - 1, kind, caption, value);
}

void PropertyFrame::refuse(const QString &message, PropertyItem *target, const std::optional<QVariant> &restore)
{
    ui::warn(message, sheet_.window());
    if (!target)
        return;
    // Without a restore value the item keeps what the user entered and is merely selected again
    // for correction.
    if (restore) {
        target->value = *restore;
        sheet_.refresh();
    }
    sheet_.select(target);
}

void PropertyFrame::applyChange(PropertyItem *item)
{
    const int index = context_.nameListIndex();
    std::vector<FieldRecord> &rows = context_.rows();
    if (!item || index < 1 || index > int(rows.size()))
        return;
    // The handler works on the row itself through this call, so it must not add or remove rows
    // while it still uses call.row.
    ChangeCall call{item, rows[size_t(index - 1)], index - 1};
    const ChangeHandler handler = handlers_.value(sheetCaption(item->caption));
    try {
        // A handler that returns false ends the change here, with no refresh and no modified mark.
        // An item without a handler skips this test and still gets both.
        if (handler && !handler(*this, call))
            return;
    } catch (const std::exception &e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, sheet_.window());
        return;
    }
    context_.refreshControl();
    context_.setModified();
}

bool PropertyFrame::renameField(ChangeCall &call)
{
    const QString name = call.item->value.toString();
    const QStringList list = context_.nameList();
    const QString old = list.value(context_.nameListIndex());
    const QString quoted = QStringLiteral("名称\"%1\"").arg(name);
    // The tests run in this order because the first character may be read only once the name is
    // known not to be empty. The code limit of 64 turns away digits, blanks and the signs up to @,
    // while A, at 65, passes. Keeping the old name is not counted as a duplicate.
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("名称不能为空！");
    else if (name != old && list.contains(name))
        problem = quoted + QStringLiteral("已被使用！");
    else if (name.at(0).unicode() <= 64)
        problem = quoted + QStringLiteral("不合法，请重设！");
    else if (name.contains(QLatin1Char(' ')))
        problem = quoted + QStringLiteral("含有空格不合法，请重设！");
    if (problem.isEmpty()) {
        // What saving would refuse is refused now, while the user is at it.
        std::vector<FieldRecord> renamed = context_.rows();
        // The check runs on a copy with the new name put in, so a refusal leaves the real rows
        // untouched.
        renamed[size_t(call.rowIndex)].name = name;
        problem = templates::fieldsProblem(renamed);
    }
    if (!problem.isEmpty()) {
        refuse(problem, call.item, call.row.name);
        return true;
    }

    // The new control first: when it cannot be built, the field keeps its
    // old name and control.
    const QString oldControl = old + templates::kControlSuffix;
    // The row carries the new name before its control is built again. If that throws, the old name
    // is put back and the error goes on to applyChange, which reports it.
    call.row.name = name;
    try {
        context_.recreateControl(call.rowIndex, oldControl);
    } catch (...) {
        call.row.name = old;
        throw;
    }
    const int entry = context_.layout().indexOf(oldControl);
    // The layout still knows the field by its old control name. renameEntry moves the real
    // geometry to the new key, so fractions of a pixel are not lost by the rename.
    if (entry >= 0)
        context_.layout().renameEntry(entry, name + templates::kControlSuffix);
    // The list item and the shown text have to change together, because showFieldProperties finds
    // the row by looking that text up in the list.
    context_.setNameListItem(context_.nameListIndex(), name);
    context_.setNameListTextSilently(name);
    return true;
}

bool PropertyFrame::presetValue(ChangeCall &call)
{
    const QString type = call.row.typeCaption;
    QString v = call.item->value.toString();
    // Numbers only: a label or text box whose 分类 is not 文本, spaced boxes
    // whose 类型 is not 金额间隔, and amounts.
    const QString kind = type == kSpaceKind ? QStringLiteral("类型") : QStringLiteral("分类");
    // A parameter of 0 allows free text and any other number demands a numeric value: with 1, a
    // label refuses "abc" but accepts "12". An empty preset passes for each type.
    const bool numericOnly = ((type == QStringLiteral("标签") || type == QStringLiteral("编辑框") || type == kSpaceKind)
                              && templates::paramInt(call.row, kind) != 0)
                             || type == kMoneyKind;
    QString problem;
    if (numericOnly && !v.isEmpty() && !num::isNumeric(v))
        problem = QStringLiteral("预置数据必须为数字格式！");
    else if (type == kDateKind && !v.isEmpty() && !dates::isDate(v))
        problem = QStringLiteral("预置数据必须为日期格式！");
    if (!problem.isEmpty()) {
        refuse(problem, call.item, call.row.preset);
        // After a refusal the method carries on with the stored preset, so the control and the row
        // below are given the old value again.
        v = call.row.preset;
    }
    if (type == QStringLiteral("标签") || type == QStringLiteral("条形码"))
        context_.setControlProperty(QStringLiteral("Value"), v);
    else if (type == QStringLiteral("按钮"))
        context_.setControlProperty(QStringLiteral("Caption"), v);
    call.row.preset = v;
    return true;
}

void PropertyFrame::buttonPressed(PropertyItem *item, int id)
{
    if (!item)
        return;
    if (item->editFlags != propgrid::kEditCheck) {
        const Picker picker = pickers_.value(sheetCaption(item->caption));
        if (!picker)
            return;
        try {
            // False from the picker means nothing was changed, so the template is not marked
            // modified. This path bypasses applyChange, so a picker has to update the row and the
            // control itself.
            if (!picker(*this, item))
                return;
        } catch (const std::exception &e) {
            ui::msgBox(QString::fromUtf8(e.what()), ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, sheet_.window());
            return;
        }
        context_.setModified();
        return;
    }
    propgrid::InplaceButton *b = item->button(1);
    if (!b)
        return;
    // Flipped before applyChange runs, because the icon is the only place where a handler can read
    // the new state.
    b->iconIndex = b->iconIndex > 0 ? 0 : 1;
    sheet_.refresh();
    applyChange(item);
    context_.setModified();
}

void PropertyFrame::keyDown(int key)
{
    // Only the selected picture item reacts, and only to the Delete key; its caption is compared
    // in the padded form in which the sheet holds it.
    PropertyItem *item = sheet_.selectedItem();
    if (!item || item->caption != padded(kButtonPicture) || key != Qt::Key_Delete)
        return;
    if (ui::msgBox(QStringLiteral("确定删除按钮图像吗?"), ui::Buttons::OKCancel, ui::Icon::Question, ui::kAppTitle,
                   sheet_.window())
        != ui::Answer::OK)
        return;
    const int index = context_.nameListIndex();
    std::vector<FieldRecord> &rows = context_.rows();
    if (index < 1 || index > int(rows.size()))
        return;
    rows[size_t(index - 1)].image = QByteArray();
    context_.setControlProperty(QStringLiteral("DropDownPic"), QVariant());
    item->value = QVariant();
    context_.setModified();
    // Comes last because it clears and refills the sheet, after which item must no longer be used.
    showFieldProperties();
}

} // namespace tw::designer
