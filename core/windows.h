#pragma once
#include "core/window_registry.h"

#include <QString>
#include <optional>
#include <vector>

// The faces of the windows that code of several folders opens: each
// window's name and public members as constants, and small typed requests
// for the windows opened most often from code. A window folder that builds
// one of these windows registers its opener under the same spec.
namespace tw::core {
class Session;
}

namespace tw::core::windows {

// ---- data tables ------------------------------------------------------------
inline const QString kDataTablesName = QStringLiteral("Frm票据打印_资料表");
inline const QString kSelTab = QStringLiteral("SelTab");       // the table whose tab shows first
inline const QString kRowNoEdit = QStringLiteral("RowNoEdit"); // "-1" pick mode, else editing
inline const QString kResultDlg = QStringLiteral("ResultDlg"); // the picked row's ID, "0" for none
inline const WindowSpec kDataTables{kDataTablesName, {kSelTab, kRowNoEdit, kResultDlg}};

// ---- the formula and script editor --------------------------------------------
inline const QString kFormulaEditorName = QStringLiteral("Frm票据打印_模板公式");
inline const QString kTname = QStringLiteral("Tname");               // the template's name
inline const QString kDialogResult = QStringLiteral("DialogResult"); // "-1" after OK
inline const QString kRichTextBox1 = QStringLiteral("RichTextBox1"); // a field's script, shown as it stands
inline const QString kFieldName = QStringLiteral("FieldName");       // the field whose script is edited
inline const WindowSpec kFormulaEditor{kFormulaEditorName, {kTname, kDialogResult, kResultDlg, kRichTextBox1, kFieldName}};

// ---- the bill register ----------------------------------------------------------
inline const QString kRegisterName = QStringLiteral("Frm票据打印_票据查询");
inline const QString kFilterStr = QStringLiteral("FilterStr"); // the condition the register opens with
inline const QString kMySum = QStringLiteral("MySum");         // the query of a result mode
inline const QString kMyGroup = QStringLiteral("MyGroup");     // a result's grouping column: not empty
inline const QString kMySumParams = QStringLiteral("MySumParams"); // MySum's values (registers::encodeSqlParams)
inline const WindowSpec kRegister{kRegisterName, {kFilterStr, kMySum, kMyGroup, kMySumParams}};

// The register's dialogs of bill management: the summary writes the
// query of its result (MySum, MyGroup) after OK; the number registration
// takes its template from the request's work ({"票据登记", template}).
inline const QString kSummaryDialogName = QStringLiteral("Frm票据打印_票据汇总");
inline const WindowSpec kSummaryDialog{kSummaryDialogName, {kMySum, kMySumParams, kMyGroup, kDialogResult}};
inline const QString kNumberRegistrationName = QStringLiteral("Frm票据管理_票据登记");
inline const WindowSpec kNumberRegistration{kNumberRegistrationName, {kDialogResult}};

// ---- other windows opened with members ------------------------------------------
inline const QString kImportFileName = QStringLiteral("ImportFile");
inline const QString kImportFolder = QStringLiteral("票据种类"); // the folder the templates go into
inline const WindowSpec kImportFile{kImportFileName, {kImportFolder}};

inline const QString kOnlineTemplatesName = QStringLiteral("Frm票据打印_在线模板");
inline const QString kFindText = QStringLiteral("FindText");
// FindText the search text; 票据种类 the folder a downloaded template goes into.
inline const WindowSpec kOnlineTemplates{kOnlineTemplatesName, {kFindText, kImportFolder}};

inline const QString kBillAccountName = QStringLiteral("Frm票据管理_票据账户");
inline const QString kCell1 = QStringLiteral("Cell1"); // the template of the account edited
inline const WindowSpec kBillAccount{kBillAccountName, {kCell1}};

// ---- the shared grid dialogs (data tables, registers, cashier) ----------------------
// Each is opened modally with the window key as the request's work ({资料表,
// table}, {register mode, template}, {cashier view}; the session's load
// mode when the request has none) and its caption; accepted is its
// DialogResult.
inline const QString kColumns = QStringLiteral("Columns"); // the caller's column captions, one a line

// Sort: rewrites the stored keys of the key's table or template.
inline const QString kSortDialogName = QStringLiteral("Frm公共_排序");
inline const WindowSpec kSortDialog{kSortDialogName, {kColumns, kDialogResult}};

// Filter: CmbType gives a type text per column ("文本", "数字", "日期"),
// one a line; SqlResult is the condition in its readable form, FilterRows
// the same filter as rows (datatables::FilterSpec::decode) for the SQL
// with parameters or the grid's row predicate.
inline const QString kFilterDialogName = QStringLiteral("Frm公共_过滤");
inline const QString kCmbType = QStringLiteral("CmbType");
inline const QString kSqlResult = QStringLiteral("SqlResult");
inline const QString kFilterRows = QStringLiteral("FilterRows");
inline const WindowSpec kFilterDialog{kFilterDialogName, {kColumns, kCmbType, kSqlResult, kFilterRows, kDialogResult}};

// Column properties: MoveButtons "0" hides ↑ and ↓.
inline const QString kColumnPropsName = QStringLiteral("Frm公共_列属性");
inline const QString kMoveButtons = QStringLiteral("MoveButtons");
inline const WindowSpec kColumnProps{kColumnPropsName, {kMoveButtons, kDialogResult}};

// Find and replace: the caption "查找" gives the find presentation, any
// other the replace presentation (Columns fills its column list).
inline const QString kReplaceDialogName = QStringLiteral("Frm公共_替换");
inline const QString kFindTxt = QStringLiteral("FindTxt");
inline const QString kMatchStr = QStringLiteral("MatchStr");     // "-1" whole-cell match
inline const QString kReplaceTxt = QStringLiteral("ReplaceTxt");
inline const QString kColReplace = QStringLiteral("ColReplace"); // "-1" whole-column replacement
inline const QString kColStr = QStringLiteral("ColStr");
inline const WindowSpec kReplaceDialog{kReplaceDialogName,
                                       {kColumns, kFindTxt, kMatchStr, kReplaceTxt, kColReplace, kColStr, kDialogResult}};

// Every spec above; the registry knows them from the start.
const std::vector<WindowSpec> &declaredWindows();

// ---- typed requests -------------------------------------------------------------

// The data-table window in pick mode on a table: the picked row's ID, or
// nullopt when the window closed without a pick (or is not in this build).
std::optional<qint64> pickDataTableRow(Session &session, const QString &table, QWidget *owner = nullptr);

// The formula editor on a template's script text (the caption names the
// column: "模板公式", "模板代码", …): the edited text after OK, else nullopt.
std::optional<QString> editFormula(Session &session, const QString &templateName, const QString &caption,
                                   QWidget *owner = nullptr);

// The formula editor on the script of the field named, captioned as given
// (the item's caption, " - " and the field's name: "运行代码 - 金额"); the
// editor box shows the script. The edited text after OK, else nullopt
// (also when the editor is not in this build: the registry has said so).
std::optional<QString> editFieldScript(Session &session, const QString &templateName, const QString &fieldName,
                                       const QString &caption, const QString &script, QWidget *owner = nullptr);

// Opens the register window of a template in a mode ("票据查询",
// "批量套打", …), the session's load mode and the request's work being
// {mode, template} and its caption mode + " - " + template, with a filter
// condition (empty for none).
OpenResult openRegister(Session &session, const QString &mode, const QString &templateName,
                        const QString &filter = QString(), QWidget *owner = nullptr);

} // namespace tw::core::windows
