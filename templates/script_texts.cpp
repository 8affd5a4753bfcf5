/*
 * Moves script texts between the database and an editor, and supplies the snippets the editor
 * inserts. A caption is turned into a Target, which then decides the table and column a text
 * belongs to and the form a field reference takes. Loading covers the two texts kept in the
 * template's own row, while saving also reaches the script in a field's row. The editing helpers
 * work on strings alone and need no connection.
 */
#include "templates/script_texts.h"
#include "platform/db.h"
#include "templates/field_record.h"
#include "templates/template_record.h"
#include "platform/text_order.h"

namespace tw::templates::scripts {

Target targetOf(const QString &caption)
{
    if (caption == kFormulaCaption)
        return Target::Formula;
    if (caption == kScriptCaption)
        return Target::TemplateScript;
    return Target::FieldScript;
}

namespace {

QString templateColumnOf(Target t)
{
    // Whatever is not Formula maps to the script column, so FieldScript must be branched off
    // before this call, as loading and saving both do.
    return templateColumn(t == Target::Formula ? TemplateColumn::Formula : TemplateColumn::Script);
}

} // namespace

QString loadTemplateText(db::Connection &c, const QString &templateName, Target t)
{
    if (t == Target::FieldScript)
        return QString();
    const QVariant v = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                    .arg(db::quoteTrusted(templateColumnOf(t)), db::quoteTrusted(kTemplateTable),
                                         db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                                {templateName});
    return db::toText(v);
}

void saveScriptText(db::Connection &c, const QString &templateName, Target t, const QString &fieldName,
                    const QString &text)
{
    int n = 0;
    if (t == Target::FieldScript) {
        n = c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=? AND %4=?")
                       .arg(db::quoteTrusted(kFieldTable), db::quoteTrusted(fieldColumn(FieldColumn::Script)),
                            db::quoteTrusted(fieldColumn(FieldColumn::Template)), db::quoteTrusted(fieldColumn(FieldColumn::Name))),
                   {text, templateName, fieldName});
    } else {
        n = c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                       .arg(db::quoteTrusted(kTemplateTable), db::quoteTrusted(templateColumnOf(t)),
                            db::quoteTrusted(templateColumn(TemplateColumn::Name))),
                   {text, templateName});
    }
    // The count is that of the rows matched by WHERE. Zero means the template or field is gone or
    // was renamed, and without this test the user's text would be lost silently.
    if (n == 0)
        throw db::DbError(t == Target::FieldScript
                              ? QStringLiteral("模板\"%1\"中没有控件\"%2\"。").arg(templateName, fieldName)
                              : QStringLiteral("没有模板\"%1\"。").arg(templateName));
}

QStringList fieldNames(db::Connection &c, const QString &templateName)
{
    const QString name = fieldColumn(FieldColumn::Name);
    // The sort key wraps the quoted column in text::collated, so the order is that collation's and
    // not plain ORDER BY order.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4")
                                         .arg(db::quoteTrusted(name), db::quoteTrusted(kFieldTable),
                                              db::quoteTrusted(fieldColumn(FieldColumn::Template)), text::collated(db::quoteTrusted(name))),
                                     {templateName});
    QStringList out;
    for (const auto &row : rs.rows)
        out << db::toText(row.at(0));
    return out;
}

QString fieldReference(Target target, const QString &fieldName)
{
    if (target == Target::Formula)
        return QLatin1Char('[') + fieldName + QLatin1Char(']');
    // The reference ends in a dot, ready for a member name to be typed after it.
    return QStringLiteral("My.Controls(\"") + fieldName + QStringLiteral("_Name\").");
}

const QStringList &operatorCaptions()
{
    static const QStringList captions = {"+", "=", "<>", "-", ">", ">=", "*", "<", "<=", "/", "(", ")"};
    return captions;
}

const QStringList &conditionCaptions()
{
    static const QStringList captions = {"IF...", "IF...ELSE...", "AND", "OR", "IS", "NOT IS"};
    return captions;
}

Insertion operatorInsertion(const QString &caption)
{
    // Offset 4 counts the line break, "IF" and one space, which puts the caret between the two
    // spaces before THEN, where the condition is typed.
    if (caption == QStringLiteral("IF..."))
        return {QStringLiteral("\nIF  THEN\n\nEND IF"), 4};
    if (caption == QStringLiteral("IF...ELSE..."))
        return {QStringLiteral("\nIF  THEN\n\nELSE\n\nEND IF"), 4};
    // This test must follow the two IF cases: conditionCaptions() lists them too, and they would
    // be inserted here as bare captions with their dots. "AND" becomes " AND " with the caret at
    // 5, behind the trailing space.
    if (conditionCaptions().contains(caption)) {
        const QString text = QLatin1Char(' ') + caption + QLatin1Char(' ');
        return {text, int(text.size())};
    }
    if (operatorCaptions().contains(caption))
        return {caption, int(caption.size())};
    return {};
}

QString capitaliseEndSub(const QString &text)
{
    QString out = text;
    // Tracks what the current character belongs to. Only single letters are overwritten, so the
    // length and the index i stay valid throughout.
    enum class In { Code, String, Comment } in = In::Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar ch = out[i];
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            in = In::Code; // neither a string nor a comment runs past its line
            continue;
        }
        if (in == In::String) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < out.size() && out[i + 1] == QLatin1Char('"'))
                    ++i; // a doubled quote stays inside the string
                else
                    in = In::Code;
            }
            continue;
        }
        if (in == In::Code && ch == QLatin1Char('"')) {
            in = In::String;
            continue;
        }
        // The Comment state only keeps a quote in a comment from opening a string; words in
        // comments are still capitalised.
        if (in == In::Code && ch == QLatin1Char('\''))
            in = In::Comment;
        // The match is case-sensitive and ignores word bounds: "end sub" becomes "End Sub",
        // "friend" becomes "friEnd", and "END" stays as it is.
        if (ch == QLatin1Char('e') && out.mid(i, 3) == QLatin1String("end"))
            out[i] = QLatin1Char('E');
        else if (ch == QLatin1Char('s') && out.mid(i, 3) == QLatin1String("sub"))
            out[i] = QLatin1Char('S');
    }
    return out;
}

} // namespace tw::templates::scripts
