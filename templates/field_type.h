#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The twelve kinds of field a template can hold. A field record stores the
// caption (模板明细表.M控件类型); this is the one table of captions.
namespace tw::templates {

enum class FieldType {
    Line,      // 直线
    Rectangle, // 矩形
    Button,    // 按钮
    Label,     // 标签
    TextBox,   // 编辑框
    Date,      // 日期
    ComboBox,  // 下拉框
    Money,     // 金额明细
    Space,     // 间隔框
    CheckBox,  // 检查框
    Code,      // 条形码
    Image,     // 图片
};

inline constexpr int kFieldTypeCount = 12;

// The caption of a field type as stored and shown ("编辑框").
QString fieldTypeCaption(FieldType type);
// The field type of a stored caption (exact match); nullopt for any other text.
std::optional<FieldType> fieldTypeFromCaption(const QString &caption);
// All captions in the order of the enum.
const QStringList &fieldTypeCaptions();

} // namespace tw::templates
