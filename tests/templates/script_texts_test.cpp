/*
 * Covers the text side of script editing and its storage. The first tests pin pure functions: what
 * an operator button inserts and where the caret goes, how a field is referred to, and how
 * keywords are capitalised. The store test then saves into a template's formula, its script and a
 * field's script, and reads them back both through the script functions and through the record
 * loaders.
 */
#include "templates/script_texts.h"
#include "templatefixture.h"
#include "testsupport.h"

using namespace tw;
using namespace tw::templates;
using namespace tw::templates::scripts;

namespace {

using tw::test::S;

TEST(ScriptTexts, InsertionsByButtonAndReferenceForms)
{
    struct Case {
        const char *button;
        const char *text;
        // Counted from the start of the inserted text. For IF, 4 passes the line break, the word
        // and one blank, so the caret stands between the two blanks where the condition goes; for
        // AND, 5 is the end.
        int caret;
    } cases[] = {
        {"IF...", "\nIF  THEN\n\nEND IF", 4},
        {"IF...ELSE...", "\nIF  THEN\n\nELSE\n\nEND IF", 4},
        {"AND", " AND ", 5},
        {"OR", " OR ", 4},
        {"IS", " IS ", 4},
        {"NOT IS", " NOT IS ", 8},
        {"+", "+", 1},
        {"<>", "<>", 2},
        {">=", ">=", 2},
        {"<=", "<=", 2},
        {"(", "(", 1},
        {"?", "", 0}, // no such button
    };
    for (const Case &c : cases) {
        const Insertion i = operatorInsertion(S(c.button));
        EXPECT_EQ(i.text, S(c.text)) << c.button;
        EXPECT_EQ(i.caretOffset, c.caret) << c.button;
    }
    EXPECT_EQ(operatorInsertion(S("IF...")).text.size(), 17);
    EXPECT_EQ(operatorCaptions().size(), 12);
    // These buttons insert exactly their caption. AND and the other words are not among them,
    // since they are padded with blanks.
    for (const QString &op : operatorCaptions())
        EXPECT_EQ(operatorInsertion(op).text, op);

    EXPECT_EQ(fieldReference(Target::Formula, S("金额")), S("[金额]"));
    EXPECT_EQ(fieldReference(Target::TemplateScript, S("金额")), S("My.Controls(\"金额_Name\")."));
    EXPECT_EQ(fieldReference(Target::FieldScript, S("金额")), S("My.Controls(\"金额_Name\")."));

    EXPECT_EQ(targetOf(S("模板公式")), Target::Formula);
    EXPECT_EQ(targetOf(S("模板代码")), Target::TemplateScript);
    // The two template entries are matched exactly. With a trailing blank the text is no longer
    // one of them and is taken for a field.
    EXPECT_EQ(targetOf(S("模板公式 ")), Target::FieldScript);
}

TEST(ScriptTexts, EndAndSubCapitalisedOutsideStrings)
{
    // The letters are replaced even inside a word, so legend becomes legEnd, but only the first
    // letter changes, and END stays. A doubled quote does not end a string, while a line break
    // does. In a comment, quotes open no string, so the text after one is still changed.
    const std::pair<const char *, const char *> cases[] = {
        {"sub x\nend sub", "Sub x\nEnd Sub"},
        {"[subtotal]+[legend]", "[Subtotal]+[legEnd]"},
        {"x = \"legend sub\" & endval", "x = \"legend sub\" & Endval"},
        {"x = \"say \"\"end\"\" now\" : end", "x = \"say \"\"end\"\" now\" : End"},
        {"x = \"unclosed end\nend", "x = \"unclosed end\nEnd"},
        {"' a comment's end and \"sub\nsub", "' a comment's End and \"Sub\nSub"},
        {"END SUB Endsub", "END SUB EndSub"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(capitaliseEndSub(S(in)), S(out)) << in;
}

class ScriptTextsStore : public test::TemplateFixture {};

TEST_F(ScriptTextsStore, SavesIntoTheThreeTargetsByParameters)
{
    // Quotes, a bracket and a blank in the names would break any statement that pasted them in
    // unescaped.
    const QString tname = S("现金\"支票' ]");
    makeTemplate(tname, {field(FieldType::TextBox, S("乙 b")), field(FieldType::TextBox, S("a\"'x")),
                         field(FieldType::TextBox, S("甲"))});
    // Shares a field name with the first template, to show that saving a field's script is limited
    // to one template.
    makeTemplate(S("别的"), {field(FieldType::TextBox, S("a\"'x"))});

    EXPECT_EQ(scripts::fieldNames(*conn, tname), (QStringList{S("a\"'x"), S("甲"), S("乙 b")})); // pinyin: jia, yi
    EXPECT_EQ(loadTemplateText(*conn, tname, Target::Formula), QString());

    const QString formula = S("[a\"'x] = 'it''s \"q\"");
    // The field name is left empty for the two targets that belong to the template itself.
    saveScriptText(*conn, tname, Target::Formula, {}, formula);
    saveScriptText(*conn, tname, Target::TemplateScript, {}, S("Sub BeforePrint()\nEnd Sub"));
    saveScriptText(*conn, tname, Target::FieldScript, S("a\"'x"), S("x = \"'\""));
    saveScriptText(*conn, tname, Target::FieldScript, S("乙 b"), S("MsgBox 1"));

    EXPECT_EQ(loadTemplateText(*conn, tname, Target::Formula), formula);
    EXPECT_EQ(loadTemplateText(*conn, tname, Target::TemplateScript), S("Sub BeforePrint()\nEnd Sub"));
    // Read again through the record loader, so both paths must use the same column.
    const std::optional<TemplateRecord> t = loadTemplate(*conn, tname);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->formula, formula);
    std::map<QString, QString> scriptOf;
    for (const FieldRecord &f : loadFields(*conn, tname))
        scriptOf[f.name] = f.script;
    EXPECT_EQ(scriptOf[S("a\"'x")], S("x = \"'\""));
    EXPECT_EQ(scriptOf[S("乙 b")], S("MsgBox 1"));
    EXPECT_EQ(scriptOf[S("甲")], QString());
    EXPECT_EQ(loadFields(*conn, S("别的")).front().script, QString()); // the same field name elsewhere
    EXPECT_EQ(loadTemplate(*conn, S("别的"))->formula, QString());

    // A target that is not there is an error, not a silent nothing.
    EXPECT_THROW(saveScriptText(*conn, tname, Target::FieldScript, S("没有"), S("x")), db::DbError);
    EXPECT_THROW(saveScriptText(*conn, S("没有"), Target::TemplateScript, {}, S("x")), db::DbError);
}

} // namespace
