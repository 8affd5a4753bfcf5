#pragma once
#include <QString>
#include <QStringList>

namespace tw::db {
class Connection;
}

// The script texts of a template: its formula (票据模板表.模板公式), its
// script (票据模板表.模板代码) and each field's script (模板明细表.运行代码),
// as the formula editor reads, edits and stores them. The template's two
// texts are opened by the designer's commands "模板公式" and "模板代码"; a
// field's script by its opener, which names the field.
namespace tw::templates::scripts {

inline const QString kFormulaCaption = QStringLiteral("模板公式");
inline const QString kScriptCaption = QStringLiteral("模板代码");

enum class Target { Formula, TemplateScript, FieldScript };

// The template text a command caption names; any other caption is a
// field's script.
Target targetOf(const QString &caption);

// The template's stored text (empty for a missing row or value). A field's
// script is not read here: the opener hands it over.
QString loadTemplateText(db::Connection &c, const QString &templateName, Target target);
// Writes the text into the template's column, or into the script of the
// field named (FieldScript); throws db::DbError, also when no row matched.
void saveScriptText(db::Connection &c, const QString &templateName, Target target, const QString &fieldName,
                    const QString &text);
// The 控件名称 of every field of the template, ascending.
QStringList fieldNames(db::Connection &c, const QString &templateName);

// ---- editing ----------------------------------------------------------------------

// What a double click on a field name inserts: "[name]" in the formula,
// My.Controls("name_Name"). in the scripts.
QString fieldReference(Target target, const QString &fieldName);

struct Insertion {
    QString text;
    int caretOffset = 0; // the caret afterwards, counted from the insertion's start
};
// The text an operator or condition button inserts, by its caption;
// nullopt-like empty text for a caption that inserts nothing.
Insertion operatorInsertion(const QString &buttonCaption);
const QStringList &operatorCaptions();  // "+", "=", "<>", … in their rows
const QStringList &conditionCaptions(); // "IF...", "IF...ELSE...", "AND", …

// Every "end" becomes "End" and every "sub" "Sub", also inside words, but
// not inside a quoted string (a string ends at its closing quote or the
// line's end; "" inside it is a quote).
QString capitaliseEndSub(const QString &text);

} // namespace tw::templates::scripts
