#pragma once
#include "platform/db.h"
#include "templates/field_record.h"

#include <QString>
#include <QVariant>
#include <optional>

class QObject;

// Saving the bill on screen as one row of the template's bill register
// (FillInWindow::Save): what each register field writes into its column.
namespace tw::fillin {

inline const QString kSaveChoiceQuestion = QStringLiteral("选择票据数据保存类型？");
inline const QString kSaveNewCaption = QStringLiteral("新增");
inline const QString kSaveCoverCaption = QStringLiteral("覆盖");

// "[<field>]已设置了必填,请输入数据！"
QString requiredFieldMessage(const QString &fieldName);
// A register field whose column the bill register lacks.
QString missingColumnMessage(const QString &fieldName, const QString &table);
// Overwriting without a row of this template's bill register to overwrite.
QString noRowToOverwriteMessage(const QString &table);
// A write the database refused.
QString saveFailedMessage(const QString &reason);
// A number past the amounts the books hold, for a numeric register column:
// "[<field>]金额超出范围：…票据未保存。"
QString numberRangeMessage(const QString &fieldName);
// Amount boxes (金额明细) that refused the amount last written to them.
QString amountBoxesMessage(const QString &fieldName, const QString &amount);

// The value a field writes into its register column of the given type,
// read from the field's control (Value, DateStyle, FormatStr, FilePath,
// Embed). nullopt: the column is not written (no register field, or an
// embedded template picture without bytes, or a picture file that cannot be
// read); a null QVariant writes Null.
//   - a number only into a numeric column, a date only into a date column,
//     any value into a text column, else Null;
//   - 日期: a date formatted by its DateStyle (5: FormatStr, 4: "hh:mm:ss",
//     else "yyyy-MM-dd"), Null when the value is no date;
//   - 图片: "嵌入图片" the record's MImage bytes, an empty path Null, a
//     linked picture its path, else the file's bytes.
std::optional<QVariant> registerValue(const templates::FieldRecord &field, const QObject &control,
                                      db::ColumnType column);

} // namespace tw::fillin
