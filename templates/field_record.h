#pragma once
#include "templates/field_type.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// The fields of a template: rows of 模板明细表, joined to the template by
// 票据模板名称, keyed by 模板明细ID.
namespace tw::templates {

// Columns of 模板明细表 in their stored order (the key first); fieldColumn()
// gives the name.
enum class FieldColumn {
    Id,          // 模板明细ID
    Template,    // 票据模板名称
    Name,        // 控件名称
    Type,        // M控件类型
    Left,        // M左边距
    Top,         // M顶边距
    Width,       // M宽度
    Height,      // M高度
    Font,        // M字体
    ForeColor,   // M字体颜色
    BorderColor, // M边框颜色
    BackColor,   // M背景颜色
    FocusColor,  // M焦点颜色
    ShowBorder,  // M显示边框
    BackStyle,   // M背景样式
    Preset,      // M预置数据
    Locked,      // M加锁
    ReadOnly,    // M只读
    Visible,     // M可见
    Enabled,     // M启用
    Required,    // M必填
    MT1, MT2, MT3, MT4, MT5, MT6, MT7, MT8, MT9, MT10, MT11, MT12,
    Image,       // MImage
    Print,       // p是否打印
    PrintTextControl, // p文本控制
    PrintFont,   // p字体
    PrintFontColor, // P字体颜色
    PrintCharSpacing, // p字符间隔
    PrintTextDirection, // p文字方向
    PrintWidth,  // p宽度
    PrintHeight, // p高度
    PrintTop,    // p顶边距
    PrintLeft,   // p左边距
    LinkTable,   // 关联表名
    LinkColumn,  // 关联列名
    DefaultGroup, // 默认分组
    Group,       // 分组
    Tab,         // TAB
    ZOrder,      // ZOrder
    EnterMovesOn, // 回车转下一控件
    ResetOnNew,  // 新开票重置
    Script,      // 运行代码
    Shown,       // 显示
    ColumnWidth, // 列宽
    RegisterOrder, // 排序
};
inline constexpr int kFieldColumnCount = 56; // the key and 55 columns

inline const QString kFieldTable = QStringLiteral("模板明细表");
// The stored names of the key and the 55 columns, in stored order.
const QStringList &fieldColumns();
QString fieldColumn(FieldColumn c);

inline const QString kDefaultFontText =
    QStringLiteral("Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9");
inline const QString kNotSet = QStringLiteral("<无>");

// A row of 模板明细表. Flags are read as true when not 0 and written as 1/0.
// The member defaults are the type-independent values of a new field.
struct FieldRecord {
    qint64 id = 0;                 // 模板明细ID; 0 for a field not stored yet
    QString templateName;          // 票据模板名称
    QString name;                  // 控件名称
    QString typeCaption;           // M控件类型, one of fieldTypeCaptions()
    int left = 0, top = 0, width = 0, height = 0; // M左边距 M顶边距 M宽度 M高度, canvas pixels
    QString font = kDefaultFontText; // M字体
    qint64 foreColor = 0;          // M字体颜色
    qint64 borderColor = 14001492; // M边框颜色
    qint64 backColor = 16777215;   // M背景颜色
    qint64 focusColor = 16777215;  // M焦点颜色
    bool showBorder = true;        // M显示边框
    int backStyle = 0;             // M背景样式: 0 transparent, 1 opaque, 2 labels transparent
    QString preset;                // M预置数据
    bool locked = false;           // M加锁
    bool readOnly = false;         // M只读
    bool visible = true;           // M可见
    bool enabled = true;           // M启用
    bool required = false;         // M必填
    std::array<QString, 12> mt;    // MT1 … MT12 (mt[0] is MT1)
    QByteArray image;              // MImage; a null array is Null
    QString print = QStringLiteral("1"); // p是否打印: printed when "1"
    int printTextControl = 0;      // p文本控制
    QString printFont = kDefaultFontText; // p字体
    qint64 printFontColor = 0;     // P字体颜色
    QString printCharSpacing = QStringLiteral("0"); // p字符间隔
    int printTextDirection = 0;    // p文字方向
    double printWidth = 0, printHeight = 0, printTop = 0, printLeft = 0; // p宽度 p高度 p顶边距 p左边距, mm
    QString linkTable = kNotSet;   // 关联表名
    QString linkColumn = kNotSet;  // 关联列名
    bool defaultGroup = true;      // 默认分组
    QString group = kNotSet;       // 分组
    int tab = 0;                   // TAB; -1 no tab stop
    int zOrder = -1;               // ZOrder: -1 none, 0 front, 1 back
    bool enterMovesOn = false;     // 回车转下一控件
    bool resetOnNew = true;        // 新开票重置
    QString script;                // 运行代码
    bool shown = true;             // 显示
    double columnWidth = 100;      // 列宽, pixels
    int registerOrder = 0;         // 排序

    std::optional<FieldType> type() const { return fieldTypeFromCaption(typeCaption); }
    // MTn (1 … 12) as text and as a whole number (an empty or non-numeric
    // text reads as 0).
    const QString &param(int n) const { return mt.at(size_t(n - 1)); }
    int paramInt(int n) const;
    void setParam(int n, const QString &v) { mt.at(size_t(n - 1)) = v; }
    void setParam(int n, int v) { mt.at(size_t(n - 1)) = QString::number(v); }

    bool operator==(const FieldRecord &) const = default;
};

// A new field of the given type with every column as a newly drawn field
// gets it: the common defaults, the type parameters of its type, TAB -1 for
// lines, rectangles and labels (nextTab otherwise), the field name as a
// button's caption and "Tallisk2013" as a code's data. The geometry is left
// 0: the caller sets it, and for a date field also 日期间隔 (datePartWidths).
FieldRecord newField(FieldType type, const QString &templateName, const QString &name, int nextTab,
                     int nextRegisterOrder);
// Pixel widths of the three date parts of a date field of the given width
// ("14,13,13" for 100): three labels of 20 pixels are taken off, the first
// part takes the remainder.
QString datePartWidths(int fieldWidth);

// 1 + the largest TAB (or 排序) of the template's stored fields, 0 when it has
// none.
int nextTabNumber(db::Connection &c, const QString &templateName);
int nextRegisterOrder(db::Connection &c, const QString &templateName);
// The same over fields held in memory (a design not saved yet), so that
// fields drawn one after another are numbered in the order drawn.
int nextTabNumber(const std::vector<FieldRecord> &rows);
int nextRegisterOrder(const std::vector<FieldRecord> &rows);

// A field from the values of a 模板明细表 row, the key and the 55 columns in
// stored order (fieldColumns()).
FieldRecord fieldFromRow(const QVariantList &row);
// The values of a field as a 模板明细表 row (the inverse of fieldFromRow):
// flags as 1/0, a null type parameter or picture as Null.
QVariantList fieldToRow(const FieldRecord &field);

// The stored fields of a template, in the order of their keys.
std::vector<FieldRecord> loadFields(db::Connection &c, const QString &templateName);

// Saves the fields of a template as given and brings its register tables in
// step with them (register_tables.h), in one transaction: a failure changes
// neither the field rows nor the tables. Fields with an id that is not a
// stored field of the template are inserted and get their new id; stored
// fields that are not in the list are deleted; a stored field is rewritten
// only when it changed. Throws db::NameError with a message for the user when
// the template name or a field name cannot be used, db::DbError on a
// database failure.
void saveFields(db::Connection &c, const QString &templateName, std::vector<FieldRecord> &fields);

} // namespace tw::templates
