#pragma once
#include "designer/layout_model.h"
#include "designer/sheet_context.h"
#include "fields/sframe.h"
#include "platform/property_grid/property_sheet.h"
#include "templates/data_catalogue.h"
#include "templates/field_record.h"

#include <QHash>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The designer's property sheet for the current field: filling it from the
// field's row and applying the values the user changes to the row and the
// field's control. The window is reached through SheetContext only.
namespace tw::designer {

// The seven misc flags of a type, in their order.
struct MiscFlags {
    bool readOnly = false;     // 只读
    bool enabled = false;      // 启用
    bool required = false;     // 必填
    bool enterMovesOn = false; // 回车转下一控件
    bool resetOnNew = false;   // 新开票重置
    bool tabOrder = false;     // TAB键顺序
    bool script = false;       // 运行代码
};

// The categories of the sheet, by caption.
inline const QString kDisplayCategory = QStringLiteral("显示");
inline const QString kLookCategory = QStringLiteral("外观");
inline const QString kPositionCategory = QStringLiteral("位置");
inline const QString kPrintCategory = QStringLiteral("打印");
inline const QString kDataSourceCategory = QStringLiteral("关联数据源");
inline const QString kMiscCategory = QStringLiteral("杂项");

// Captions of items that several sections and handlers reach.
inline const QString kNameCaption = QStringLiteral("名称");
inline const QString kBackStyle = QStringLiteral("背景样式");
inline const QString kVerticalAlignment = QStringLiteral("垂直对齐");
inline const QString kHorizontalAlignment = QStringLiteral("水平对齐");
inline const QString kPrintSpacing = QStringLiteral("打印字符间隔");
inline const QString kLinkTable = QStringLiteral("关联表名");
inline const QString kLinkColumn = QStringLiteral("关联列名");
inline const QString kDefaultGroup = QStringLiteral("默认分组");
inline const QString kGroup = QStringLiteral("分组");
inline const QString kRootColumn = QStringLiteral("根目录");

// The captions in the sheet with their two leading blanks.
QString padded(const QString &caption);
// The dispatch key: the caption with every pair of blanks removed.
QString sheetCaption(const QString &caption);

class PropertyFrame;

// A field type's section: appends its items to 显示, adds the shared
// categories it shows and returns its misc flags.
using TypeSection = std::function<MiscFlags(PropertyFrame &frame, const templates::FieldRecord &row)>;

// A change handler for one sheet caption. Returns false when it ends
// without the common exit. Throws std::exception on a run-time error.
struct ChangeCall {
    propgrid::PropertyItem *item;
    templates::FieldRecord &row;
    int rowIndex;
};
using ChangeHandler = std::function<bool(PropertyFrame &frame, ChangeCall &call)>;
// The in-place button of an item that is no check item, for one sheet
// caption. Returns false when it ends quietly, without the modified flag.
// Throws std::exception on a run-time error.
using Picker = std::function<bool(PropertyFrame &frame, propgrid::PropertyItem *item)>;

class PropertyFrame {
public:
    // Takes the sheet's notifications: a changed value is applied, a pressed
    // button picked, a key handled. The frame must not outlive the sheet.
    PropertyFrame(propgrid::PropertySheet &sheet, SheetContext &context);

    // Type sections by type caption; every type has the shared categories
    // of its kind until its own section is registered.
    void registerSection(const QString &typeCaption, TypeSection section);
    void registerHandler(const QString &caption, ChangeHandler handler);
    void registerPicker(const QString &caption, Picker picker);

    // Fills the sheet with the current field's properties.
    void showFieldProperties();
    // Applies a changed sheet item, with dispatch on its caption.
    void applyChange(propgrid::PropertyItem *item);
    // A pressed in-place button: a check item's button flips its state and
    // applies it; any other runs the picker of its caption.
    void buttonPressed(propgrid::PropertyItem *item, int id);
    // A key on the sheet: Delete on 按钮图像 removes the drop-down picture
    // after asking.
    void keyDown(int key);

    // Builders for the type sections. Each item gets its description right
    // after it is added, into the category being filled.
    propgrid::PropertyCategory *addCategory(const QString &caption);
    propgrid::PropertyCategory *currentCategory() const { return category_; }
    propgrid::PropertyItem *addItem(propgrid::ItemKind kind, const QString &caption, const QVariant &value,
                                    const QString &description);
    propgrid::PropertyItem *addCheck(const QString &caption, bool on, const QString &description);
    propgrid::PropertyItem *addCode(const QString &caption, const QString &code, const QString &description);
    void addDataSourceCategory(const templates::FieldRecord &row);
    void addPositionCategory(const templates::FieldRecord &row);
    void addAppearanceCategory(const templates::FieldRecord &row);
    void addPrintCategory(const templates::FieldRecord &row);
    void addMiscCategory(const templates::FieldRecord &row, const MiscFlags &flags);

    // An item's description; the sheet's height fitted to its items.
    void setItemDescription(propgrid::PropertyItem *item, const QString &description);
    void fitPropertyGrid();

    // The item of a caption (without its leading blanks) in the category of
    // a caption; nullptr when the sheet shows none.
    propgrid::PropertyItem *item(const QString &category, const QString &caption) const;
    // The item at (category, item), both from 1, as the sheet shows them;
    // nullptr outside.
    propgrid::PropertyItem *itemAt(int category, int item) const;
    // Takes an item off the sheet; one the sheet does not show is passed over.
    void removeItem(const QString &category, const QString &caption);
    // Puts a new item in the place of one the sheet shows (it must show it)
    // and returns it; the new item has no description yet.
    propgrid::PropertyItem *replaceItem(const QString &category, const QString &caption, propgrid::ItemKind kind,
                                        const QVariant &value);
    // A refusal: the warning, the item selected and, when given, the stored
    // value put back into it.
    void refuse(const QString &message, propgrid::PropertyItem *item, const std::optional<QVariant> &restore = {});

    propgrid::PropertySheet &sheet() { return sheet_; }
    SheetContext &context() { return context_; }
    // The spin items of 位置: 左边距, 顶边距, 宽度, 高度.
    propgrid::PropertyItem *positionItem(int i) const { return positionItems_[size_t(i)]; }

private:
    bool renameField(ChangeCall &call);
    bool presetValue(ChangeCall &call);

    propgrid::PropertySheet &sheet_;
    SheetContext &context_;
    propgrid::PropertyCategory *category_ = nullptr;
    std::array<propgrid::PropertyItem *, 4> positionItems_{};
    QHash<QString, TypeSection> sections_;
    QHash<QString, ChangeHandler> handlers_;
    QHash<QString, Picker> pickers_;
};

// The shared categories and misc flags of each field type, as its section
// starts out (the type's own items of 显示 come with its own section).
TypeSection sharedSection(const QString &typeCaption);

} // namespace tw::designer
