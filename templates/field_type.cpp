/*
 * Converts between field types and their stored captions through one list, using a caption's
 * position as the enum value.
 */
#include "templates/field_type.h"

namespace tw::templates {

const QStringList &fieldTypeCaptions()
{
    // The order must match the enum: TextBox has the value 4, so 编辑框 is the fifth entry here.
    static const QStringList captions{
        QStringLiteral("直线"),   QStringLiteral("矩形"),   QStringLiteral("按钮"),     QStringLiteral("标签"),
        QStringLiteral("编辑框"), QStringLiteral("日期"),   QStringLiteral("下拉框"),   QStringLiteral("金额明细"),
        QStringLiteral("间隔框"), QStringLiteral("检查框"), QStringLiteral("条形码"),   QStringLiteral("图片"),
    };
    return captions;
}

QString fieldTypeCaption(FieldType type) { return fieldTypeCaptions().at(int(type)); }

std::optional<FieldType> fieldTypeFromCaption(const QString &caption)
{
    const int i = fieldTypeCaptions().indexOf(caption);
    if (i < 0)
        return std::nullopt;
    return FieldType(i);
}

} // namespace tw::templates
