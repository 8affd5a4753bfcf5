#pragma once
#include "templates/field_type.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace tw::db {
class Connection;
class RecordSet;
} // namespace tw::db

// The queries of 模板明细表 that windows make beside whole field records
// (field_record.h): the field records as a record set, the fields of a data
// link, a check box's group, a button's script, a field by name or by key,
// the names of a template's fields, and the register settings a field keeps.

namespace tw::templates {

// Every column of 模板明细表 for a template, in key order (the fill-in
// window) or by TAB (the batch window and the reloads after 保存资料 and
// 设置关联方案). The record set writes back to 模板明细表 by its key.
enum class FieldOrder { Stored, ByTab };
void openFieldRecords(db::RecordSet &records, db::Connection &c, const QString &templateName, FieldOrder order);

// The names of the template's fields, of one type when one is given, in
// key order.
QStringList fieldNames(db::Connection &c, const QString &templateName, std::optional<FieldType> type = {});

// A subquery giving the key of a template's field by name, for statements
// that store a reference to a field: its two parameters are the template's
// name and the field's name.
QString fieldKeySubquery();

// A subquery giving the name of the field whose key is keyExpr (a column
// of the outer query), for queries of tables that keep a field by its key;
// with templateExpr, only a field of that template. NULL when there is no
// such field.
QString fieldNameSubquery(const QString &keyExpr, const QString &templateExpr = QString());

// The register settings of a field: 列宽 alone, or 显示, 列宽 and 排序.
void saveFieldWidth(db::Connection &c, const QString &templateName, const QString &field, double pixels);
void saveRegisterColumn(db::Connection &c, const QString &templateName, const QString &field, bool shown,
                        double width, int order);

// A data table or one of its columns took a new name: the fields linked to
// it follow (关联表名, 关联列名). An account set without 模板明细表 is
// passed over.
void renameLinkTable(db::Connection &c, const QString &from, const QString &to);
void renameLinkColumn(db::Connection &c, const QString &table, const QString &from, const QString &to);

// How many fields the template has.
qint64 fieldCount(db::Connection &c, const QString &templateName);

// The print places of the template's fields by TAB, writable by key: the
// key, 控件名称, M控件类型, p是否打印, p左边距, p顶边距, p宽度 and p高度.
void openPrintPlaces(db::RecordSet &records, db::Connection &c, const QString &templateName);

// A field's data link: its name, type caption, 关联表名, 关联列名 and 分组.
struct FieldLink {
    QString name;   // 控件名称
    QString type;   // M控件类型
    QString table;  // 关联表名
    QString column; // 关联列名
    QString group;  // 分组
};

// The template's fields linked to one table in one group, in key order.
std::vector<FieldLink> linkedFields(db::Connection &c, const QString &templateName, const QString &table,
                                    const QString &group);

// The (关联表名, 分组) pairs of the template's linked fields (关联表名 not
// "<无>"), each once, in the order of the first field of each pair.
std::vector<std::pair<QString, QString>> linkedTableGroups(db::Connection &c, const QString &templateName);

// The names of the template's other check boxes of one group (控件分组).
QStringList checkBoxGroupMates(db::Connection &c, const QString &templateName, const QString &field,
                               const QString &group);

// A field's script (运行代码); empty when it has none or there is no such
// field.
QString fieldScript(db::Connection &c, const QString &templateName, const QString &field);

// A field of a template by name: its key and type caption; nullopt when
// the template has none of that name.
struct FieldKey {
    qint64 id = 0;
    QString type;
};
std::optional<FieldKey> findField(db::Connection &c, const QString &templateName, const QString &field);

// The names of the template's fields of any type but the given ones, in
// the order of names (pinyin for Chinese).
QStringList fieldNamesExcept(db::Connection &c, const QString &templateName, const std::vector<FieldType> &types);

// The fields of these keys (name, type, 关联表名; 关联列名 and 分组 as
// well), by key; a key with no field is left out.
QHash<qint64, FieldLink> fieldLinksByKey(db::Connection &c, const std::vector<qint64> &keys);

} // namespace tw::templates
