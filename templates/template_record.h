#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace tw::db {
class Connection;
}

// A bill template: one row of 票据模板表, keyed by its name, and the two
// register tables the template owns.
namespace tw::templates {

// Columns of 票据模板表 in their stored order; templateColumn() gives the name.
enum class TemplateColumn {
    Folder,            // 票据种类
    Name,              // 票据模板名称
    BackgroundPicture, // 背景图片
    PrintBackground,   // 打印背景
    Zoom,              // 缩放背景
    Icon,              // 模板图标
    FilePath,          // 文件路径
    Embedded,          // 嵌入
    BlankPage,         // 空白背景
    BackColor,         // 背景颜色
    PageWidth,         // 页宽
    PageHeight,        // 页高
    PixelWidth,        // 像素宽
    PixelHeight,       // 像素高
    OffsetRight,       // 右移
    OffsetDown,        // 下移
    Landscape,         // 侧向
    PrinterName,       // 打印机名称
    PaperSize,         // 纸张大小
    PaperFeed,         // 进纸位置
    Formula,           // 模板公式
    Script,            // 模板代码
    FrozenColumns,     // 冻结列
    RowHeight,         // 行高
    Version,           // 模板版本
};
inline constexpr int kTemplateColumnCount = 25;

inline const QString kTemplateTable = QStringLiteral("票据模板表");
// The stored names of the 25 columns, in stored order.
const QStringList &templateColumns();
// Bytes (a picture) as a statement parameter: NULL when the bytes are null.
QVariant bytesParam(const QByteArray &b);
QString templateColumn(TemplateColumn c);

// Prefixes of the two register tables: 票据查询_<template>, 批量套打_<template>.
inline const QString kBillRegisterPrefix = QStringLiteral("票据查询");
inline const QString kBatchTablePrefix = QStringLiteral("批量套打");
QString billRegisterTable(const QString &templateName);
QString batchTable(const QString &templateName);

// A template's name as a parameter. The constructor is explicit, so a
// caption or a mode text cannot be passed where a template is meant.
struct TemplateName {
    explicit TemplateName(QString name) : text(std::move(name)) {}
    QString text;
};

// A row of 票据模板表. The member defaults are those of a new template and
// the table's own defaults for the columns a new template does not set.
struct TemplateRecord {
    QString folder;                // 票据种类
    QString name;                  // 票据模板名称
    QByteArray backgroundPicture;  // 背景图片; a null array is Null
    bool printBackground = false;  // 打印背景
    double zoom = 100;             // 缩放背景, percent
    QByteArray icon;               // 模板图标; a null array is Null
    QString filePath;              // 文件路径
    bool embedded = true;          // 嵌入
    bool blankPage = false;        // 空白背景
    qint64 backColor = 16777215;   // 背景颜色, RGB with red in the low byte
    double pageWidth = 0;          // 页宽, mm
    double pageHeight = 0;         // 页高, mm
    int pixelWidth = 0;            // 像素宽
    int pixelHeight = 0;           // 像素高
    double offsetRight = 0;        // 右移, mm
    double offsetDown = 0;         // 下移, mm
    bool landscape = false;        // 侧向
    QString printerName;           // 打印机名称; empty: the default print scheme's printer
    QString paperSize = QStringLiteral("A4 - 210 mm X 297 mm"); // 纸张大小
    QString paperFeed = QStringLiteral("靠左"); // 进纸位置
    QString formula;               // 模板公式
    QString script;                // 模板代码
    int frozenColumns = 0;         // 冻结列
    double rowHeight = 20;         // 行高, pixels
    QString version = QStringLiteral("13"); // 模板版本

    bool operator==(const TemplateRecord &) const = default;
};

// A new template's row in the given folder.
TemplateRecord newTemplate(const QString &folder, const QString &name);

// The longest template name: it also names the two register tables (and a
// table's temporary name while its letter case changes), which must stay
// within what a table name may hold.
inline constexpr int kTemplateNameMaxLength = 100;

// Why a text cannot be a template name (empty, control characters, blanks
// at its ends, longer than kTemplateNameMaxLength, or the register tables'
// names would not be usable); empty when it can.
QString templateNameProblem(const QString &name);
// The part of that check a template already stored must pass (its register
// tables can be named): templates named before the length limit keep working.
QString storedTemplateNameProblem(const QString &name);

bool templateExists(db::Connection &c, const QString &name);
// True when a template other than the one named exactly `except` has this
// name (the key compares without letter case).
bool templateNameTaken(db::Connection &c, const QString &name, const QString &except);
std::optional<TemplateRecord> loadTemplate(db::Connection &c, const QString &name);
// What a template tile shows: the rows of a folder in name order with the
// picture columns (背景图片, 文件路径, 嵌入, 空白背景, 模板图标).
struct TemplateTile {
    QString name;
    QVariant background;
    QString file;
    bool embedded = false;
    bool blank = false;
    QVariant icon;
};
std::vector<TemplateTile> templateTiles(db::Connection &c, const QString &folder);
// The template of that name (as the key compares), limited to a folder
// when one is given: its folder and stored name.
struct TemplatePlace {
    QString folder;
    QString name;
};
std::optional<TemplatePlace> findTemplate(db::Connection &c, const QString &name, const QString &folder = QString());

// Names of the templates of a folder, or of all templates when folder is
// null, in ascending order.
QStringList templateNames(db::Connection &c, const QString &folder = QString());

// The template's print columns of 票据模板表: read, and stored (all but the
// page size, which the template's properties set).
struct TemplatePrintRow {
    QString printer;        // 打印机名称
    bool landscape = false; // 侧向
    double rightMove = 0;   // 右移, mm
    double downMove = 0;    // 下移, mm
    double pageWidth = 0, pageHeight = 0; // 页宽, 页高
    QString paper;          // 纸张大小
    QString feed;           // 进纸位置
};
std::optional<TemplatePrintRow> readTemplatePrintRow(db::Connection &c, const QString &name);
void storeTemplatePrintRow(db::Connection &c, const QString &name, const TemplatePrintRow &row);

// 冻结列 of the register (nullopt when the template has no row or the value
// is empty), and storing it; 行高 of the register's rows, in pixels.
std::optional<int> readFrozenColumns(db::Connection &c, const QString &name);
void saveFrozenColumns(db::Connection &c, const QString &name, int columns);
void saveRowHeight(db::Connection &c, const QString &name, double pixels);

// The templates of folder `from` go to folder `to` (the folder's rename).
void moveFolderTemplates(db::Connection &c, const QString &from, const QString &to);

// Inserts the row. Throws db::DbError when a template of that name exists
// and db::NameError when the name cannot be used.
void insertTemplate(db::Connection &c, const TemplateRecord &t);
// Writes every column of the row named t.name. Throws db::DbError when there
// is no such row.
void updateTemplate(db::Connection &c, const TemplateRecord &t);

// Creates 票据查询_<name> and 批量套打_<name> with the single column ID (the
// autoincrement key). Throws db::DbError when either exists already.
void createRegisterTables(db::Connection &c, const QString &name);
// A new template: its row and both register tables, in one transaction.
void createTemplate(db::Connection &c, const TemplateRecord &t);

} // namespace tw::templates
