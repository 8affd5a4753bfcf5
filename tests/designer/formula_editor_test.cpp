/*
 * Drives the formula and script editor against a database file, with its prompts answered by a
 * scripted responder. The window title chooses what is edited: a template's formula, its code, or
 * the script of one field, whose text the opener supplies. Activation loads text and field names,
 * insertions and menu commands change the text, and saving corrects the case of keywords, writes
 * to the database and closes the window. Closing with unsaved changes asks first. The last test
 * opens the editor through the session's registry, which returns the saved text or nothing.
 */
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "designer/formula_editor.h"
#include "platform/messages.h"
#include "platform/rtf.h"
#include "templates/field_record.h"
#include "templates/script_texts.h"
#include "templates/template_record.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::designer;
using tw::ui::Answer;

namespace {

using tw::test::S;

// An existing file is replaced, as WriteOnly truncates, and it is closed when f goes out of scope.
// A failing ASSERT leaves only this helper; the calling test runs on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Members are built in the order declared, and it is needed: path comes from scratch, and c opens
// path. c is separate from the connections the editor opens, so it sees only what the editor has
// written to the database.
struct EditorFixture : ::testing::Test {
    test::Scratch scratch;
    QString path = scratch.copyAccountSet();
    db::Connection c{path};
    ui::ScopedResponder ui;
    // A name with both kinds of quote breaks a statement that pastes it in instead of binding it.
    const QString tname = S("现金\"支票'");

    void SetUp() override
    {
        templates::createTemplate(c, templates::newTemplate(S("支票"), tname));
        std::vector<templates::FieldRecord> fields;
        // Saved with 金额 first, whereas the editor's list is expected to start with a b.
        for (const char *name : {"金额", "a b"})
            fields.push_back(templates::newField(templates::FieldType::TextBox, tname, S(name), 0, 0));
        templates::saveFields(c, tname, fields);
        c.exec(S("UPDATE 票据模板表 SET 模板公式='[金额]*2', 模板代码='Sub A()' WHERE 票据模板名称=?"), {tname});
    }

    // Title, names and preset are set before show, because activation picks what to load by the
    // title. The separator is three characters long, so mid(dash + 3) turns 运行代码 - 金额 into 金额. A
    // null preset leaves the text box untouched.
    std::unique_ptr<FormulaEditor> editor(const QString &caption, const QString &preset = QString())
    {
        auto e = std::make_unique<FormulaEditor>([this] { return db::Connection(path); });
        e->setWindowTitle(caption);
        e->Tname = tname;
        // A field's script, as its opener names the field: the name after " - ".
        if (const qsizetype dash = caption.indexOf(S(" - ")); dash >= 0)
            e->FieldName = caption.mid(dash + 3);
        if (!preset.isNull())
            e->RichTextBox1->setPlainText(preset);
        e->show();
        QApplication::setActiveWindow(e.get());
        return e;
    }
    // The anchor is put at from and the caret at to, so a from greater than to gives a selection
    // made leftwards. The text goes in first because setPlainText resets the cursor.
    void place(FormulaEditor &e, const QString &text, int from, int to)
    {
        e.RichTextBox1->setPlainText(text);
        QTextCursor cursor = e.RichTextBox1->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        e.RichTextBox1->setTextCursor(cursor);
    }
    QString stored(const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text;
        // the name of the template is bound.
        return c.scalar(S("SELECT %1 FROM 票据模板表 WHERE 票据模板名称=?").arg(S(column)), {tname}).toString();
    }
    QString fieldScript(const QString &field)
    {
        return c.scalar(S("SELECT 运行代码 FROM 模板明细表 WHERE 票据模板名称=? AND 控件名称=?"), {tname, field})
            .toString();
    }
};

TEST_F(EditorFixture, ActivationLoadsTheTextAndTheNames)
{
    auto f = editor(S("模板公式"));
    EXPECT_EQ(f->RichTextBox1->toPlainText(), S("[金额]*2"));
    // If loading counted as a change, an untouched window would ask before closing.
    EXPECT_FALSE(f->changed());
    ASSERT_EQ(f->ListBox1->count(), 2);
    EXPECT_EQ(f->ListBox1->item(0)->text(), S("a b"));
    EXPECT_EQ(f->ListBox1->item(1)->text(), S("金额"));
    EXPECT_EQ(f->popupMenu()->actions().size(), 6);

    auto s = editor(S("模板代码"));
    EXPECT_EQ(s->RichTextBox1->toPlainText(), S("Sub A()"));
    // A field's script shows what the opener put into the editor.
    auto field = editor(S("运行代码 - 金额"), S("MsgBox 1"));
    EXPECT_EQ(field->RichTextBox1->toPlainText(), S("MsgBox 1"));
    EXPECT_FALSE(field->changed());
    EXPECT_TRUE(ui.script.calls().empty());
}

// In a formula the name goes in as [金额], 4 characters, so from 2 the caret ends at 6; in code the
// 23 characters of the My.Controls form end at 25. The IF blocks begin with a line break and leave
// the caret between the two blanks after IF: 10 + 1 + 2 + 1 = 14. Word operators bring a blank on
// each side, so NOT IS put in at 2 ends at 10, while >= has none.
TEST_F(EditorFixture, InsertionsReplaceTheSelectionAndPlaceTheCaret)
{
    struct Case {
        const char *caption;
        const char *text;
        int from, to;         // the selection before
        const char *insert;   // "#name" a field name by double click, else a button caption
        const char *result;
        int caret;
    } cases[] = {
        {"模板公式", "ab cd", 2, 2, "#金额", "ab[金额] cd", 6},
        {"模板代码", "ab cd", 2, 2, "#金额", "abMy.Controls(\"金额_Name\"). cd", 25},
        {"运行代码 - 金额", "", 0, 0, "#a b", "My.Controls(\"a b_Name\").", 24},
        {"模板公式", "ab OLD cd", 3, 6, "#金额", "ab [金额] cd", 7},
        {"模板公式", "ab OLD cd", 6, 3, "#金额", "ab [金额] cd", 7}, // selected leftwards
        {"模板公式", "0123456789", 10, 10, "IF...", "0123456789\nIF  THEN\n\nEND IF", 14},
        {"模板代码", "x", 0, 0, "IF...ELSE...", "\nIF  THEN\n\nELSE\n\nEND IFx", 4},
        {"模板公式", "a OLD b", 2, 5, "NOT IS", "a  NOT IS  b", 10},
        {"模板公式", "ab", 1, 1, ">=", "a>=b", 3},
        {"模板公式", "ab", 2, 2, "OR", "ab OR ", 6},
    };
    for (const Case &k : cases) {
        auto e = editor(S(k.caption));
        place(*e, S(k.text), k.from, k.to);
        const QString insert = S(k.insert);
        if (insert.startsWith('#')) {
            const auto items = e->ListBox1->findItems(insert.mid(1), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << k.insert;
            // The list takes the focus first, as in a real double click, so the check at the end
            // shows that it returns to the text.
            e->ListBox1->setFocus();
            emit e->ListBox1->itemDoubleClicked(items.front());
        } else {
            ASSERT_NE(e->button(insert), nullptr) << k.insert;
            // click() moves no focus by itself, so the policy that keeps a real mouse click from
            // taking it is checked separately.
            EXPECT_EQ(e->button(insert)->focusPolicy(), Qt::NoFocus);
            e->button(insert)->click();
        }
        EXPECT_EQ(e->RichTextBox1->toPlainText(), S(k.result)) << k.caption << " " << k.insert;
        EXPECT_EQ(e->RichTextBox1->textCursor().position(), k.caret) << k.caption << " " << k.insert;
        EXPECT_FALSE(e->RichTextBox1->textCursor().hasSelection());
        EXPECT_TRUE(e->RichTextBox1->hasFocus()) << k.insert;
        EXPECT_TRUE(e->changed());
    }
}

// sub and end get a capital where they begin a word, in brackets and comments too, so [subtotal]
// becomes [Subtotal]. legend and send stay, as end does not begin them. The text box, ResultDlg
// and the database all get the corrected text.
TEST_F(EditorFixture, SavingFixesEndSubAndWritesTheTarget)
{
    struct Case {
        const char *caption;
        const char *text;
        const char *saved;
    } cases[] = {
        {"模板公式", "[subtotal] & \"legend\"", "[Subtotal] & \"legend\""},
        {"模板代码", "sub AfterPrint()\n  ' it's the end\nend sub", "Sub AfterPrint()\n  ' it's the End\nEnd Sub"},
        {"运行代码 - a b", "MsgBox \"send\" 'sub", "MsgBox \"send\" 'Sub"},
    };
    for (const Case &k : cases) {
        auto e = editor(S(k.caption), S("")); // a field's script starts empty
        e->RichTextBox1->setPlainText(S(k.text));
        e->button(S("确  定"))->click();
        EXPECT_FALSE(e->isVisible()) << k.caption;
        EXPECT_TRUE(e->DialogResult);
        EXPECT_EQ(e->ResultDlg, S(k.saved));
        EXPECT_EQ(e->RichTextBox1->toPlainText(), S(k.saved));
        EXPECT_FALSE(e->changed());
    }
    EXPECT_EQ(stored("模板公式"), S("[Subtotal] & \"legend\""));
    EXPECT_EQ(stored("模板代码"), S("Sub AfterPrint()\n  ' it's the End\nEnd Sub"));
    EXPECT_EQ(fieldScript(S("a b")), S("MsgBox \"send\" 'Sub"));
    EXPECT_EQ(fieldScript(S("金额")), QString());
    EXPECT_TRUE(ui.script.calls().empty());

    // The next activation starts afresh.
    auto e = editor(S("模板公式"));
    e->RichTextBox1->setPlainText(S("1"));
    e->button(S("确  定"))->click();
    // Showing the window again resets DialogResult and ResultDlg and loads the 1 just stored as
    // unchanged text.
    e->show();
    EXPECT_FALSE(e->DialogResult);
    EXPECT_TRUE(e->ResultDlg.isEmpty());
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("1"));
    EXPECT_FALSE(e->changed());
}

TEST_F(EditorFixture, AFailingWriteKeepsTheDialogAndTheText)
{
    // The trigger makes updates of the template table fail. The second case fails without it, as
    // its field has no row to write to.
    c.exec(S("CREATE TRIGGER refuse BEFORE UPDATE ON 票据模板表 BEGIN SELECT RAISE(ABORT, '写入被拒绝'); END"));
    for (const char *caption : {"模板代码", "运行代码 - 没有的控件"}) {
        auto e = editor(S(caption), S(""));
        e->RichTextBox1->setPlainText(S("typed end"));
        e->button(S("确  定"))->click();
        EXPECT_TRUE(e->isVisible()) << caption;
        EXPECT_FALSE(e->DialogResult);
        // The corrected case stays in the text box although nothing was stored.
        EXPECT_EQ(e->RichTextBox1->toPlainText(), S("typed End"));
        ASSERT_EQ(ui.script.calls().size(), 1u) << caption;
        EXPECT_EQ(ui.script.calls().front().icon, ui::Icon::Critical);
        ui.script.clear();
    }
    EXPECT_EQ(stored("模板代码"), S("Sub A()"));
}

TEST_F(EditorFixture, ClosingWithChangesAsks)
{
    struct Case {
        Answer answer;
        bool closed;
        bool saved;
    } cases[] = {{Answer::Yes, true, true}, {Answer::No, true, false}, {Answer::Cancel, false, false}};
    for (const Case &k : cases) {
        // The Yes case overwrites the formula, so each case first puts it back.
        c.exec(S("UPDATE 票据模板表 SET 模板公式='[金额]*2'"));
        auto e = editor(S("模板公式"));
        e->RichTextBox1->setPlainText(S("[a b]+1"));
        ui.script.clear();
        // Queued before the click, since the question is asked and answered within it.
        ui.script.answer(k.answer);
        e->button(S("取  消"))->click();
        ASSERT_EQ(ui.script.calls().size(), 1u);
        EXPECT_EQ(ui.script.calls().front().text, kMsgAskSave);
        EXPECT_EQ(ui.script.calls().front().buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(ui.script.calls().front().icon, ui::Icon::Question);
        EXPECT_EQ(!e->isVisible(), k.closed) << int(k.answer);
        EXPECT_EQ(e->DialogResult, k.saved) << int(k.answer);
        EXPECT_EQ(stored("模板公式"), k.saved ? S("[a b]+1") : S("[金额]*2")) << int(k.answer);
        if (e->isVisible()) { // the close box asks again
            ui.script.answer(Answer::No);
            e->close();
            EXPECT_FALSE(e->isVisible());
        }
    }
    // Without changes (loading is none) the window closes unasked, by Esc too.
    ui.script.clear();
    auto e = editor(S("模板代码"));
    static_cast<QDialog *>(e.get())->reject(); // Esc
    EXPECT_FALSE(e->isVisible());
    EXPECT_TRUE(ui.script.calls().empty());
}

TEST_F(EditorFixture, PopupMenuEditsThroughTheClipboard)
{
    auto e = editor(S("模板公式"));
    QStringList items;
    // Text and data are joined so that the number behind each item is checked along with the
    // order.
    for (QAction *a : e->popupMenu()->actions())
        items << (a->isSeparator() ? S("|") : a->text() + QLatin1Char(' ') + a->data().toString());
    EXPECT_EQ(items, (QStringList{S("剪切 2"), S("复制 1"), S("粘贴 3"), S("|"), S("导入 4"), S("导出 5")}));

    place(*e, S("abcdef"), 1, 3);
    e->RunEditMenuCommand(S("复制"));
    EXPECT_EQ(QApplication::clipboard()->text(), S("bc"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("abcdef"));
    // Copying left the selection at 1 to 3, so the cut takes out the same bc.
    e->RunEditMenuCommand(S("剪切"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("adef"));
    EXPECT_TRUE(e->changed());
    QTextCursor cursor = e->RichTextBox1->textCursor();
    cursor.setPosition(2);
    // Positions 2 to 4 of adef are ef, which the paste replaces with bc.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    e->RichTextBox1->setTextCursor(cursor);
    e->RunEditMenuCommand(S("粘贴"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("adbc"));
    // The menu's items run through the same dispatch.
    e->RichTextBox1->selectAll();
    e->popupMenu()->actions().at(0)->trigger();
    EXPECT_EQ(e->RichTextBox1->toPlainText(), QString());
}

TEST_F(EditorFixture, ImportAndExportRtf)
{
    auto e = editor(S("模板代码"));
    const QString rtfPath = scratch.path(S("in.rtf"));
    // The hex escapes are expected to come out as 金额 and \par as a line break.
    writeFile(rtfPath, "{\\rtf1\\ansi{\\fonttbl{\\f0 x;}}\\'bd\\'f0\\'b6\\'ee\\par end}");
    const QString plainPath = scratch.path(S("plain.rtf"));
    writeFile(plainPath, "not rtf at all");

    // Neither a file that is not RTF nor a cancelled dialog changes the text, and neither brings
    // up a message: the 3 calls counted below are the file dialogs themselves.
    ui.script.answerText(plainPath);
    e->RunEditMenuCommand(S("导入"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("Sub A()"));
    EXPECT_FALSE(e->changed());
    ui.script.cancel();
    e->RunEditMenuCommand(S("导入"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("Sub A()"));
    ui.script.answerText(rtfPath);
    e->RunEditMenuCommand(S("导入"));
    EXPECT_EQ(e->RichTextBox1->toPlainText(), S("金额\nend"));
    EXPECT_TRUE(e->changed());
    ASSERT_EQ(ui.script.calls().size(), 3u);
    for (const ui::Call &call : ui.script.calls()) {
        EXPECT_EQ(call.kind, ui::Call::Kind::OpenFile);
        EXPECT_EQ(call.file.title, S("导入"));
        EXPECT_EQ(call.file.filter, S("RTF 格式(*.rtf)|*.rtf"));
        EXPECT_TRUE(call.file.directory.isEmpty());
    }

    // Export: the caption proposed, the file written, then the message.
    ui.script.clear();
    // Braces and backslashes are control characters in RTF, so this text survives the round trip
    // only if the export escapes them.
    e->RichTextBox1->setPlainText(S("Sub 金额()\n  x = \"{\\}\"\nEnd Sub"));
    const QString out = scratch.path(S("模板代码.rtf"));
    writeFile(out, "an older file");
    ui.script.answerText(out);
    e->RunEditMenuCommand(S("导出"));
    ASSERT_EQ(ui.script.calls().size(), 2u);
    EXPECT_EQ(ui.script.calls().at(0).kind, ui::Call::Kind::SaveFile);
    EXPECT_EQ(ui.script.calls().at(0).file.title, S("导出"));
    EXPECT_EQ(ui.script.calls().at(0).file.fileName, S("模板代码"));
    EXPECT_EQ(ui.script.calls().at(0).file.filter, S("RTF 格式(*.rtf)|*.rtf"));
    EXPECT_EQ(ui.script.calls().at(1).text, S("导出\"") + out + S("\"成功！"));
    EXPECT_EQ(ui.script.calls().at(1).icon, ui::Icon::Information);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf::toPlainText(written.readAll()), std::optional<QString>(e->RichTextBox1->toPlainText()));

    // Cancelled: nothing; unwritable: a warning naming the file, no success.
    ui.script.clear();
    ui.script.cancel();
    e->RunEditMenuCommand(S("导出"));
    EXPECT_EQ(ui.script.calls().size(), 1u);
    ui.script.clear();
    // The folder does not exist, so the file cannot be opened for writing.
    const QString bad = scratch.path(S("no such folder/x.rtf"));
    ui.script.answerText(bad);
    e->RunEditMenuCommand(S("导出"));
    ASSERT_EQ(ui.script.calls().size(), 2u);
    EXPECT_EQ(ui.script.calls().at(1).text, exportFailedMessage(bad));
    EXPECT_EQ(ui.script.calls().at(1).icon, ui::Icon::Warning);
    EXPECT_TRUE(ui.script.calls().at(1).text.contains(bad));
}

// The editor as the designer opens it: through the session's registry.
TEST_F(EditorFixture, OpenedThroughTheRegistry)
{
    core::Session session;
    session.setDataSource(path);
    session.setConStr(db::buildConStr(path));
    registerFormulaEditor(session);
    QString shown;
    std::function<void(FormulaEditor &)> act;
    // Stands in for a blocking modal loop: it shows the dialog, keeps the loaded text and runs
    // act. Both variables are captured by reference, so act can be replaced before each opening.
    // The cast throws if another kind of dialog comes up.
    core::ScopedModalRunner modal([&](QDialog &dialog) {
        auto &e = dynamic_cast<FormulaEditor &>(dialog);
        e.show();
        shown = e.RichTextBox1->toPlainText();
        act(e);
    });

    act = [](FormulaEditor &e) {
        e.RichTextBox1->setPlainText(S("end sub"));
        e.SaveCodeText();
    };
    EXPECT_EQ(core::windows::editFormula(session, tname, S("模板代码")), std::optional<QString>(S("End Sub")));
    EXPECT_EQ(shown, S("Sub A()"));
    EXPECT_EQ(core::windows::editFieldScript(session, tname, S("金额"), S("运行代码 - 金额"), S("old")),
              std::optional<QString>(S("End Sub")));
    EXPECT_EQ(shown, S("old"));
    EXPECT_EQ(fieldScript(S("金额")), S("End Sub"));
    // The script goes to the field named, not to one the caption seems to name.
    act = [](FormulaEditor &e) {
        e.RichTextBox1->setPlainText(S("Beep"));
        e.SaveCodeText();
    };
    EXPECT_EQ(core::windows::editFieldScript(session, tname, S("a b"), S("单击代码 - 金额"), S("")),
              std::optional<QString>(S("Beep")));
    EXPECT_EQ(fieldScript(S("a b")), S("Beep"));
    EXPECT_EQ(fieldScript(S("金额")), S("End Sub"));

    act = [](FormulaEditor &e) {
        e.RichTextBox1->setPlainText(S("x"));
        e.tryClose();
    };
    // Queued before the opening because act runs inside editFormula, where tryClose asks about the
    // unsaved x. After No nothing is stored, and nullopt tells the caller so.
    ui.script.answer(Answer::No);
    EXPECT_EQ(core::windows::editFormula(session, tname, S("模板公式")), std::nullopt);
    EXPECT_EQ(stored("模板公式"), S("[金额]*2"));
}

} // namespace
