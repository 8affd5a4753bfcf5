// The in-place pickers (data-table lists, picture file, script editor) and
// the change handlers of a field's data link.
#include "designer/sheet_items.h"

#include "platform/messages.h"
#include "platform/paths.h"

namespace tw::designer {

using propgrid::PropertyItem;
using templates::FieldRecord;

namespace {

const QString kPictureFilter = QStringLiteral("图像文件(*.bmp;*.ico;*.jpg;*.png;*.gif)|*.bmp;*.ico;*.jpg;*.png;*.gif");
const QString kSameColumn = QStringLiteral("关联列名和根目录不能同一列！");

FieldRecord *currentRow(PropertyFrame &f)
{
    const int index = f.context().nameListIndex();
    std::vector<FieldRecord> &rows = f.context().rows();
    return index >= 1 && index <= int(rows.size()) ? &rows[size_t(index - 1)] : nullptr;
}

// "<无>" (1), then the names (2, 3, …).
void setList(PropertyItem *item, const QStringList &names)
{
    item->options = {{kNoField, 1}};
    for (const QString &n : names)
        item->options.push_back({n, int(item->options.size()) + 1});
}

// The caption of the option an option item has chosen.
QString chosenText(const PropertyItem *item)
{
    const propgrid::Option *o = item->chosenOption();
    return o ? o->caption : item->value.toString();
}

// Shows a stored name in a list item again: its option when it has one,
// else a new option for it.
void showStored(PropertyItem *item, const QString &name)
{
    for (const propgrid::Option &o : item->options)
        if (o.caption == name) {
            item->value = o.data;
            return;
        }
    item->options.push_back({name, int(item->options.size()) + 1});
    item->value = int(item->options.size());
}

bool pickTable(PropertyFrame &f, PropertyItem *item)
{
    setList(item, f.context().dataCatalogue().tableNames());
    f.sheet().refresh();
    return true;
}

bool pickColumn(PropertyFrame &f, PropertyItem *item)
{
    setList(item, {});
    const FieldRecord *row = currentRow(f);
    if (!row || row->linkTable == kNoField)
        return false;
    setList(item, f.context().dataCatalogue().columns(row->linkTable));
    f.sheet().refresh();
    return true;
}

bool pickRoot(PropertyFrame &f, PropertyItem *item)
{
    setList(item, {});
    const FieldRecord *row = currentRow(f);
    if (!row || row->linkTable == kNoField || row->linkColumn == kNoField)
        return false;
    setList(item, f.context().dataCatalogue().columns(row->linkTable));
    f.sheet().refresh();
    return true;
}

// 图片路径, and 按钮图像 of a drop-down: a picture file, starting in the
// program's folder.
bool pickPicture(PropertyFrame &f, PropertyItem *item)
{
    ui::FileRequest request;
    request.filter = kPictureFilter;
    request.directory = paths::programDir();
    const std::optional<QString> path = ui::openFileName(request, f.sheet().window());
    if (!path)
        return false; // cancelled: nothing changes
    if (!path->isEmpty()) {
        item->value = *path;
        f.applyChange(item);
    }
    return true;
}

bool pickScript(PropertyFrame &f, PropertyItem *item)
{
    const PropertyItem *name = f.item(kDisplayCategory, kNameCaption);
    const QString field = name ? name->value.toString() : QString();
    const QString caption = sheetCaption(item->caption) + QStringLiteral(" - ") + field;
    const std::optional<QString> edited = f.context().editScript(field, caption, item->value.toString());
    if (edited) {
        item->value = *edited;
        f.applyChange(item);
    }
    return true; // closed without OK: nothing stored, still marked
}

// ---- the data link ----

bool linkTable(PropertyFrame &f, ChangeCall &c)
{
    const QString t = chosenText(c.item);
    const PropertyItem *grouped = f.item(kDataSourceCategory, kDefaultGroup);
    if (grouped && checkState(grouped) == 1) {
        if (PropertyItem *group = f.item(kDataSourceCategory, kGroup))
            group->value = t;
        c.row.group = t;
    }
    c.row.linkTable = t;
    // The column starts again at "<无>", in the sheet and in the row.
    c.row.linkColumn = kNoField;
    if (PropertyItem *column = f.item(kDataSourceCategory, kLinkColumn)) {
        setList(column, t == kNoField ? QStringList() : f.context().dataCatalogue().columns(t));
        column->value = 1;
    }
    f.sheet().refresh();
    return true;
}

// A drop-down's column and root may not be the same column: the warning,
// nothing stored, the item shows the stored name again.
bool refuseSameColumn(PropertyFrame &f, PropertyItem *item, const QString &stored)
{
    ui::warn(kSameColumn, f.sheet().window());
    showStored(item, stored);
    f.sheet().refresh();
    return false;
}

bool linkColumn(PropertyFrame &f, ChangeCall &c)
{
    const QString column = chosenText(c.item);
    if (c.row.typeCaption == QStringLiteral("下拉框") && templates::paramText(c.row, kRootColumn) != kNoField
        && column == templates::paramText(c.row, kRootColumn))
        return refuseSameColumn(f, c.item, c.row.linkColumn);
    c.row.linkColumn = column;
    return true;
}

bool rootColumn(PropertyFrame &f, ChangeCall &c)
{
    const QString root = chosenText(c.item);
    if (root != kNoField && root == c.row.linkColumn)
        return refuseSameColumn(f, c.item, templates::paramText(c.row, kRootColumn));
    templates::setParam(c.row, kRootColumn, root);
    return true;
}

} // namespace

void registerPickers(PropertyFrame &frame)
{
    frame.registerPicker(kLinkTable, pickTable);
    frame.registerPicker(kLinkColumn, pickColumn);
    frame.registerPicker(kRootColumn, pickRoot);
    frame.registerPicker(QStringLiteral("图片路径"), pickPicture);
    frame.registerPicker(QStringLiteral("按钮图像"), pickPicture);
    frame.registerPicker(QStringLiteral("单击代码"), pickScript);
    frame.registerPicker(QStringLiteral("运行代码"), pickScript);
    frame.registerHandler(kLinkTable, linkTable);
    frame.registerHandler(kLinkColumn, linkColumn);
    frame.registerHandler(kRootColumn, rootColumn);
}

} // namespace tw::designer
