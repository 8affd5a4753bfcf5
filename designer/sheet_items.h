#pragma once
#include "designer/property_frame.h"
#include "templates/field_schema.h"

#include <QStringList>
#include <vector>

// Pieces the type sections and change handlers of the property sheet share:
// option lists, item builders, the read-only rules that both filling and
// changing apply, and the registration of every type's section and handler.
namespace tw::designer {

using Options = std::vector<propgrid::Option>;

// ---- option lists ----
// Options that are only captions: their text is the value.
Options captionsOnly(const QStringList &captions);
// Value formats (分类 of labels and text boxes); only a text box numbers.
Options formatOptions(bool withNumbering);
// Text controls (文本控制); the distributed text is a label's only.
Options textControlOptions(bool withDistributed);
// The currency prefixes, captions without data.
Options prefixOptions();
// 靠上 0, 居中 2, 靠下 1 and 靠左 0, 居中 2, 靠右 1.
Options verticalOptions();
Options horizontalOptions();
// 实线 1, 虚线 2, 点线 3, 点划线 4, 双点划线 5.
Options lineStyleOptions();

// ---- item builders (into the frame's current category) ----
propgrid::PropertyItem *addOptions(PropertyFrame &frame, const QString &caption, int value, Options options,
                                   const QString &description);
// An editable list: a typed value or a picked option's caption.
propgrid::PropertyItem *addEditableList(PropertyFrame &frame, propgrid::ItemKind kind, const QString &caption,
                                        const QVariant &value, Options options, const QString &description);
// Items showing the row's type parameter of their caption: the options'
// data, a number or a check's state as its whole number, any other kind as
// its text.
propgrid::PropertyItem *addParamOptions(PropertyFrame &frame, const templates::FieldRecord &row, const QString &caption,
                                        Options options, const QString &description);
propgrid::PropertyItem *addParamList(PropertyFrame &frame, propgrid::ItemKind kind, const templates::FieldRecord &row,
                                     const QString &caption, Options options, const QString &description);
propgrid::PropertyItem *addParamItem(PropertyFrame &frame, propgrid::ItemKind kind, const templates::FieldRecord &row,
                                     const QString &caption, const QString &description);
propgrid::PropertyItem *addParamCheck(PropertyFrame &frame, const templates::FieldRecord &row, const QString &caption,
                                      const QString &description);
// Replaces 打印字符间隔 with the spacing that may narrow (-100 .. 1000),
// read-only unless the text control (文本控制) is 0 or 4.
void replacePrintSpacing(PropertyFrame &frame, const templates::FieldRecord &row);

// 外观 (its back style only transparent or opaque), 位置, 打印 (without
// the print character spacing) and 关联数据源: check boxes and pictures.
void addOpaqueSharedCategories(PropertyFrame &frame, const templates::FieldRecord &row);

// ---- type parameters ----
// A row's type parameters by the sheet caption they show under, as the field
// schema gives them. A handler runs only for an item its type shows, so a
// caption without one throws std::logic_error, a fault of the sheet.

// ---- values of changed items ----
// A check item's state: the icon of its button, 0 or 1.
int checkState(const propgrid::PropertyItem *item);
// A whole number from a number, option or typed item (the leading number
// of a text, to the nearest whole number).
int wholeValue(const propgrid::PropertyItem *item);

// ---- read-only rules of dependent rows ----
// The item of that caption in that category (in 显示 when none is named),
// when the sheet shows one.
void setItemReadOnly(PropertyFrame &frame, const QString &category, const QString &caption, bool readOnly);
void setItemReadOnly(PropertyFrame &frame, const QString &caption, bool readOnly);
// Label: 格式 and 前缀 by the value format.
void applyLabelFormatRules(PropertyFrame &frame, int format);
// Label: 字符间距, 字符行距, the alignments of 外观 and 打印字符间隔 by
// 文本控制 and 字符行距; 文本控制 by 文字方向.
void applyLabelTextRules(PropertyFrame &frame, const templates::FieldRecord &row);
// Text box: 格式, 前缀 and 数值为零时清空 by the value format.
void applyTextBoxFormatRules(PropertyFrame &frame, int format);
// Label and text box: 打印字符间隔 by the text control.
void applyPrintSpacingRule(PropertyFrame &frame, int textControl);
// Date: 日期类型, 自定义日期, 标签格式, 日期间隔, 显示标签, 实时更新时间
// and 打印字符间隔 by the date format (日期格式).
void applyDateStyleRules(PropertyFrame &frame, int style);
// Drop-down: 列表项, 显示结构, 按钮图像, 根目录 and the data-source rows by
// 分类 and 显示结构.
void applyDropDownRules(PropertyFrame &frame, const templates::FieldRecord &row);
// Spaced boxes: the type items, 显示边框 and the options of 背景样式 by the
// box type (类型).
void applySpacedBoxRules(PropertyFrame &frame, int style);
// Picture: 图片位置 and 缩放比例 by the fit (图片格式), 查询实时显示 by
// 参与票据查询.
void applyPictureRules(PropertyFrame &frame, const templates::FieldRecord &row);
// Code: 编码类型 and 边距 of a QR code, 样式 and 显示数据 of a barcode.
void applyCodeRules(PropertyFrame &frame, int codeType);
// The date formats (日期格式) and part templates (日期类型, data 0 .. 7).
Options dateStyleOptions();
Options dateTypeOptions();

// A handler that runs the branch of the current row's field type; a type
// without a branch goes to the common exit.
ChangeHandler byFieldType(QHash<QString, ChangeHandler> branches);

// ---- registration ----
void registerShapeSections(PropertyFrame &frame);    // 直线, 矩形, 按钮
void registerTextSections(PropertyFrame &frame);     // 标签, 编辑框
void registerCheckBoxSection(PropertyFrame &frame);  // 检查框
void registerDateSections(PropertyFrame &frame);     // 日期, 下拉框
void registerBoxSections(PropertyFrame &frame);      // 金额明细, 间隔框
void registerMediaSections(PropertyFrame &frame);    // 图片, 条形码
// The branches of 类型: check boxes, spaced boxes, codes.
bool applyCheckBoxType(PropertyFrame &frame, ChangeCall &call);
bool applySpacedBoxType(PropertyFrame &frame, ChangeCall &call);
bool applyCodeType(PropertyFrame &frame, ChangeCall &call);
// The type items of codes, pictures, check boxes, boxes and amounts, the
// items several types share, and the items of drop-downs and dates.
void registerTypeItemHandlers(PropertyFrame &frame);
// The in-place pickers and the data link's handlers.
void registerPickers(PropertyFrame &frame);
// Appearance, alignment and text layout, line, position, print, behaviour
// and script items.
void registerLayoutHandlers(PropertyFrame &frame);
// Every section and handler of the sheet; the window calls this once after
// making its frame.
void installPropertySheets(PropertyFrame &frame);

} // namespace tw::designer
