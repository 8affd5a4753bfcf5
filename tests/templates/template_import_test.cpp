/*
 * Exports templates from one account set, imports the packages into another and compares what the
 * import left with what went in. Two databases are in play: conn, where exportTemplate makes a
 * template and writes its package, and target, which run imports into. Tests of bad input open or
 * copy a package and change it before the run, while T11 and Jet packages are built by helpers.
 * Questions arise inside the import, so a test queues its answers in a ScopedResponder before
 * calling run. Tests that loop over outcomes usually put a new copy into target, so that one case
 * leaves nothing behind for the next.
 */
#include "platform/messages.h"
#include "templates/template_import.h"
#include "templates/template_package.h"
#include "jetcheck.h"
#include "templatefixture.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include "platform/jet/jet_file.h"
#include "testsupport.h"

using namespace tw;
using namespace tw::templates;

namespace {

using tw::test::S;

// Adds the importing side to the shared fixture, which supplies scratch_, conn and the template
// helpers.
class TemplateImport : public test::TemplateFixture {
protected:
    // The base SetUp comes first, then target is opened on a copy of its own, so a template made
    // in conn is absent from target until a test imports or creates it there.
    void SetUp() override
    {
        TemplateFixture::SetUp();
        target = std::make_unique<db::Connection>(scratch_.copyAccountSet(QStringLiteral("target.KVB")));
    }

    // A template in the source account set, written to <file>.
    QString exportTemplate(const QString &name, const QString &file,
                           std::vector<FieldRecord> fields = {})
    {
        // An empty list stands for the default pair, a text box and a label, so this helper cannot
        // export a template without fields.
        if (fields.empty())
            fields = {field(FieldType::TextBox, QStringLiteral("金额"), {{1, "1"}}),
                      field(FieldType::Label, QStringLiteral("说明"))};
        // The package is written out of conn, so the template has to exist there first. Tests that
        // export several templates give each its own name and file.
        makeTemplate(name, fields);
        const QString path = scratch_.path(file);
        writeTemplatePackage(*conn, name, path);
        return path;
    }

    // Imports into whatever target points at now. Only the folder is set, so closeWindows keeps
    // its default; a test that needs the callback builds its own options. The result is returned
    // unchecked because many callers expect a failure.
    ImportResult run(const QStringList &files, const QString &folder = S("收据"))
    {
        ImportOptions o;
        o.folder = folder;
        return importTemplateFiles(*target, files, o);
    }

    // Returns the first value of the query as a number, so it serves for more than counts: the
    // rollback test reads an ID through it.
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db::toInt(target->scalar(sql, params));
    }

    // The account set imported into. It has the same type as conn, which lets a test swap the two
    // for a helper that only knows conn.
    std::unique_ptr<db::Connection> target;
};

// Export from one account set and import into another: the template row but
// its folder, the field records with new keys, both register tables with the
// batch table's columns and no rows; names with brackets and quotes pass.
TEST_F(TemplateImport, ExportThenImportCarriesTheTemplate)
{
    // The template's name becomes part of its table names. The bracket and the double quote could
    // end a quoted identifier early and the single quote a string literal, so one unquoted use on
    // either side would break the SQL.
    const QString name = S("支]票\"'一");
    const QString path = exportTemplate(name, QStringLiteral("a.T13"),
                                        {field(FieldType::TextBox, S("金]额\"'"), {{1, "1"}}),
                                         field(FieldType::Date, S("日期"), {{1, "1"}})});
    // Records in the exporting account set never travel.
    conn->exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (5)").arg(db::quoteIdent(billRegisterTable(name))));
    // A template of another name in the target: its keys are taken already.
    templates::createTemplate(*target, newTemplate(S("支票"), S("旧")));

    const ImportResult r = run({path});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lastTemplate, name);

    // The folder is the one value the import takes from its options, so the expected record is the
    // source's with only that replaced; all else must compare equal.
    TemplateRecord expected = *loadTemplate(*conn, name);
    expected.folder = S("收据");
    EXPECT_EQ(*loadTemplate(*target, name), expected);

    // Fields are compared by position, so the import must also keep the order in which loadFields
    // returns them.
    const std::vector<FieldRecord> from = loadFields(*conn, name), to = loadFields(*target, name);
    ASSERT_EQ(to.size(), from.size());
    for (size_t i = 0; i < to.size(); ++i) {
        FieldRecord a = from[i], b = to[i];
        // The key is checked before it is zeroed: the record needs a key of its own, but its value
        // depends on what target already held and cannot equal the source's.
        EXPECT_NE(b.id, 0);
        a.id = b.id = 0;
        EXPECT_EQ(a, b) << i;
    }
    // Read while conn is still the source. Both imported register tables are held against this one
    // list, so they must have the same columns.
    const QStringList batchColumns = columnsOf(batchTable(name));
    for (const QString &table : {billRegisterTable(name), batchTable(name)}) {
        // columnsOf takes no connection and reads through conn, so the pointers change places for
        // that one call. The check between the swaps is an EXPECT on purpose: an ASSERT would
        // leave the function with the two databases still exchanged.
        std::swap(conn, target);
        EXPECT_EQ(columnsOf(table), batchColumns) << table.toStdString();
        std::swap(conn, target);
        // The source's bill register got a row with ID 5 before the run, so a zero here shows that
        // rows are left behind and not just that there were none.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(table))), 0);
        const auto id = target->column(table, QStringLiteral("ID"));
        // The lookup may come back empty, and the next line dereferences it, so the test has to
        // stop here in that case.
        ASSERT_TRUE(id);
        EXPECT_TRUE(id->autoIncrementKey) << table.toStdString();
    }
}

// Three files: a clash answered Yes replaces the old template (bills and
// all); answered No on the second file keeps the first and ends the run.
TEST_F(TemplateImport, RunOverSeveralFilesAsksBeforeReplacing)
{
    // The order matters: 乙 is the name that clashes and stands second, so there is one file before
    // the question and one after it.
    const QStringList files{exportTemplate(S("甲"), QStringLiteral("1.T13")),
                            exportTemplate(S("乙"), QStringLiteral("2.T13")),
                            exportTemplate(S("丙"), QStringLiteral("3.T13"))};
    // For each answer, the templates that must exist afterwards and the name reported as last.
    // With No, 丙 is never reached and the last name is 甲, the last one really imported, not 乙,
    // where the run stopped.
    struct Case {
        ui::Answer answer;
        bool ok;
        QStringList present;
        QString last;
    } cases[] = {
        {ui::Answer::Yes, true, {S("甲"), S("乙"), S("丙")}, S("丙")},
        {ui::Answer::No, false, {S("甲"), S("乙")}, S("甲")},
    };
    for (const Case &c : cases) {
        target = std::make_unique<db::Connection>(scratch_.copyAccountSet(QStringLiteral("t.KVB")));
        // The old 乙 sits in a folder other than the one run uses, so its folder later tells
        // whether the old or the new template is there.
        templates::createTemplate(*target, newTemplate(S("别的票夹"), S("乙")));
        // This row marks the old batch table: it is gone if the table was made anew and still
        // there if nothing was touched.
        target->exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(db::quoteIdent(batchTable(S("乙")))));
        // Plans of another template that lead to 乙: a replaced 乙 keeps them.
        target->exec(QStringLiteral("INSERT INTO 关联方案 (原票据, 关联票据, 原票据控件ID, 关联目的控件ID) VALUES (?, ?, 1, 2)"),
                     {S("现金支票"), S("乙")});

        ui::ScopedResponder responder;
        // One answer is enough, since 甲 and 丙 clash with nothing.
        responder.script.answer(c.answer);
        const ImportResult r = run(files);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 关联方案 WHERE 关联票据='乙'")), 1);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.lastTemplate, c.last);
        // Compares the whole list of texts, so a second question or an additional message would
        // fail as well.
        EXPECT_EQ(responder.script.texts(), QStringList{S("模板\"乙\"已存在，是否覆盖？")});
        EXPECT_EQ(responder.script.calls().at(0).icon, ui::Icon::Question);
        EXPECT_EQ(responder.script.calls().at(0).buttons, ui::Buttons::YesNo);
        for (const QString &n : {S("甲"), S("乙"), S("丙")})
            EXPECT_EQ(templateExists(*target, n), c.present.contains(n)) << n.toStdString();
        // Counted for both answers: with Yes the new table is empty, with No the marked row of the
        // old one is still in it.
        const qint64 batchRows =
            count(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(batchTable(S("乙")))));
        EXPECT_EQ(batchRows, c.answer == ui::Answer::Yes ? 0 : 1);
        EXPECT_EQ(loadTemplate(*target, S("乙"))->folder, c.answer == ui::Answer::Yes ? S("收据") : S("别的票夹"));
    }
}

// A template to be replaced has its open windows closed first; a window
// that stays (Cancel) ends the run as a No does, and nothing is replaced.
TEST_F(TemplateImport, AReplacedTemplatesWindowsCloseFirstOrTheRunStops)
{
    const QString package = exportTemplate(S("乙"), QStringLiteral("p.T13"));
    // The first round has the windows stay open and the second has them close, each on a new copy
    // with the old 乙 in it.
    for (const bool closes : {false, true}) {
        target = std::make_unique<db::Connection>(scratch_.copyAccountSet(QStringLiteral("t.KVB")));
        templates::createTemplate(*target, newTemplate(S("别的票夹"), S("乙")));
        ui::ScopedResponder responder;
        // The replacement is agreed to in both rounds, so when the run stops, it is the callback's
        // result that stopped it.
        responder.script.answer(ui::Answer::Yes);
        QStringList asked;
        ImportOptions o;
        o.folder = S("收据");
        // Called with the template's name; true means its windows are closed and the import may go
        // on. The lambda refers to asked and closes of this round, so the options must not outlive
        // it.
        o.closeWindows = [&](const QString &name) {
            asked << name;
            return closes;
        };
        const ImportResult r = importTemplateFiles(*target, {package}, o);
        // The callback runs once, for the replaced template alone.
        EXPECT_EQ(asked, QStringList{S("乙")});
        EXPECT_EQ(r.ok, closes);
        // declined tells a run stopped by the user from one that failed; both have ok false.
        EXPECT_EQ(r.declined, !closes);
        EXPECT_EQ(loadTemplate(*target, S("乙"))->folder, closes ? S("收据") : S("别的票夹"));
    }
}

// Files that are not imported: missing, another extension (compared
// exactly), even when they hold a template whose name exists.
TEST_F(TemplateImport, SkippedFilesWriteNothingAndAskNothing)
{
    const QString package = exportTemplate(S("乙"), QStringLiteral("p.T13"));
    // With 乙 present, any copy that was read after all would raise the question, so a wrong match
    // on the extension cannot pass unnoticed.
    templates::createTemplate(*target, newTemplate(S("别的票夹"), S("乙")));
    // The names probe the comparison: the right letters in lower case, a number between the two
    // known ones, no extension, and T13 in the middle of the name but not at its end.
    for (const char *name : {"x.t13", "x.T12", "x.t11", "x", "x.T13.bak"}) {
        const QString copy = scratch_.path(QString::fromUtf8(name));
        // QFile::copy returns false when the destination exists, so any earlier file of that name
        // is removed first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(package, copy));
        ui::ScopedResponder responder;
        // The second path is never created, so each round covers a missing file too.
        const ImportResult r = run({copy, scratch_.path(QStringLiteral("missing.T13"))});
        // Skipping is not a failure: ok stays true and imported shows that nothing came in.
        EXPECT_TRUE(r.ok) << name;
        EXPECT_EQ(r.imported, 0) << name;
        EXPECT_TRUE(responder.script.calls().empty()) << name;
        EXPECT_EQ(loadTemplate(*target, S("乙"))->folder, S("别的票夹")) << name;
    }
}

// A file that fails ends the run and leaves the account set as it was
// before that file, the replaced template included.
TEST_F(TemplateImport, FailingFileIsRolledBack)
{
    // A sound file goes first, to show how far back the undoing reaches.
    const QString good = exportTemplate(S("甲"), QStringLiteral("1.T13"));
    const QString bad = exportTemplate(S("乙"), QStringLiteral("2.T13"));
    {
        // The connection lives only in this block, so the package is closed again before run opens
        // it.
        db::Connection p(bad);
        // Two register rows of one key: the copy fails after the deletion.
        p.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (1), (1)").arg(db::quoteIdent(kPackageRegisterTable)));
    }
    templates::createTemplate(*target, newTemplate(S("别的票夹"), S("乙")));
    target->exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (7)").arg(db::quoteIdent(batchTable(S("乙")))));
    ui::ScopedResponder responder;
    // Agreeing to the replacement gets the import past the question, so the old 乙 is already
    // deleted when the copy fails.
    responder.script.answer(ui::Answer::Yes);
    const ImportResult r = run({good, bad});
    EXPECT_FALSE(r.ok);
    // 甲 stays, so each file is its own unit: a later failure does not undo the files before it.
    EXPECT_TRUE(templateExists(*target, S("甲")));
    EXPECT_EQ(loadTemplate(*target, S("乙"))->folder, S("别的票夹"));
    // Reads the ID itself, so it is the old row that must be back and not merely a table of the
    // same name.
    EXPECT_EQ(count(QStringLiteral("SELECT ID FROM %1").arg(db::quoteIdent(batchTable(S("乙"))))), 7);
    // A transaction left open would take in whatever is written to this connection next, so the
    // depth must be back at zero after a failure.
    EXPECT_EQ(target->transactionDepth(), 0);
}

// Packages that cannot be read fail before anything is asked or written.
TEST_F(TemplateImport, UnreadablePackagesFail)
{
    const QString name = S("甲");
    struct Case {
        const char *what;
        // Damages an open copy of the package in one way. what names the case in the failure
        // messages.
        std::function<void(db::Connection &)> spoil;
    } cases[] = {
        {"two template rows",
         [](db::Connection &p) {
             // Copies the table into itself, which turns its single row into two.
             p.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %1").arg(db::quoteIdent(kPackageTemplateTable)));
         }},
        {"no template row",
         [](db::Connection &p) { p.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(kPackageTemplateTable))); }},
        {"null name",
         [](db::Connection &p) {
             p.exec(QStringLiteral("UPDATE %1 SET %2=NULL")
                        .arg(db::quoteIdent(kPackageTemplateTable), db::quoteIdent(S("票据模板名称"))));
         }},
        {"no ID", [](db::Connection &p) { p.dropColumn(kPackageRegisterTable, QStringLiteral("ID")); }},
        {"missing field column", [](db::Connection &p) { p.dropColumn(kPackageFieldTable, S("排序")); }},
        {"missing table", [](db::Connection &p) { p.dropTable(kPackageFieldTable); }},
    };
    // Exported once and copied for each case, so every package has exactly one thing wrong with
    // it.
    const QString exported = exportTemplate(name, QStringLiteral("orig.T13"));
    // The name is taken in target, so a package read far enough to yield its name would raise the
    // question. The empty call list below therefore shows that the refusal comes before it.
    templates::createTemplate(*target, newTemplate(S("别的票夹"), name));
    for (const Case &c : cases) {
        const QString path = scratch_.path(QStringLiteral("bad.T13"));
        // All cases use one path, and QFile::copy does not overwrite.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(exported, path));
        // spoil writes to the copy, so it is made writable whatever permissions it came with.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            db::Connection p(path);
            c.spoil(p);
        }
        ui::ScopedResponder responder;
        EXPECT_FALSE(run({path}).ok) << c.what;
        // No answer is queued: the package must fail without a question and without a warning.
        EXPECT_TRUE(responder.script.calls().empty()) << c.what;
        EXPECT_EQ(loadTemplate(*target, name)->folder, S("别的票夹")) << c.what;
    }
    // Not a database at all.
    const QString text = scratch_.path(QStringLiteral("text.T13"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello, not a package");
    // QFile buffers its writes, so the file is closed before run looks at it; f itself lives on to
    // the end of the test.
    f.close();
    EXPECT_FALSE(run({text}).ok);
}

// A package whose numbers cannot mean what their columns mean (a field
// width of 1e308, a position past 16 bits) is refused before anything is
// written; so is the hostile fixture.
TEST_F(TemplateImport, NumbersOutOfTheirColumnsRangeRefuseThePackage)
{
    // Unlike in the test before, this name is not in target, so templateExists alone shows whether
    // something was written.
    const QString name = S("乙");
    const QString exported = exportTemplate(name, QStringLiteral("orig.T13"));
    struct Case {
        const char *column;
        // A QVariant, because a column may hold text as well as numbers. The cases pass different
        // limits: 40000 is above 32767, the signed 16-bit maximum, 9.3e18 is just above the
        // largest signed 64-bit integer (about 9.22e18), -1e12 is below the 32-bit minimum, and
        // "1e300" is a number held as text, which must be refused too.
        QVariant value;
    } cases[] = {{"M宽度", 1e308}, {"M左边距", 40000}, {"TAB", 9.3e18}, {"p宽度", -1e12},
                 {"M顶边距", QStringLiteral("1e300")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const QString path = scratch_.path(QStringLiteral("bad.T13"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(exported, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            db::Connection p(path);
            // Without a WHERE clause, both fields of the default template get the value. The
            // two-argument arg call fills both places in one pass, so a percent sign in a name is
            // not taken for a placeholder.
            p.exec(QStringLiteral("UPDATE %1 SET %2=?").arg(db::quoteIdent(kPackageFieldTable), db::quoteIdent(S(c.column))),
                   {c.value});
        }
        // Checked at both levels: the reader throws, and the import turns the same fault into a
        // result with ok false instead of letting the exception out.
        EXPECT_THROW(readTemplatePackage(path, PackageLayout::Current), db::DbError);
        EXPECT_FALSE(run({path}).ok);
        EXPECT_FALSE(templateExists(*target, name));
    }
    // An import makes register tables, so an unchanged table list shows that none was begun.
    const QStringList tablesBefore = target->tables();
    const QString hostile = test::sourceDir() + QStringLiteral("/tests/fixtures/hostile/width_1e308.T13");
    // A try block instead of EXPECT_THROW, because the message is examined too; ADD_FAILURE covers
    // the case in which nothing is thrown.
    try {
        readTemplatePackage(hostile, PackageLayout::Current);
        ADD_FAILURE() << "the hostile package was read";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(S("超出了它能有的范围"))) << e.message().toStdString();
    }
    EXPECT_FALSE(run({hostile}).ok);
    EXPECT_EQ(target->tables(), tablesBefore);

    // Values held in an account set already read as the nearest they can be.
    QVariantList row(kFieldColumnCount);
    // The other columns stay null, so fieldFromRow has to take those as well.
    row[int(FieldColumn::Width)] = 1e308;
    row[int(FieldColumn::Left)] = -1e308;
    const FieldRecord read = fieldFromRow(row);
    // Reading a row clamps where reading a package refuses: 1e308 becomes INT_MAX and -1e308
    // becomes INT_MIN. The clamp has to come before the conversion, since casting a double outside
    // the range of int is undefined in C++.
    EXPECT_EQ(read.width, INT_MAX);
    EXPECT_EQ(read.left, INT_MIN);
}

// A Jet package that cannot be read is refused with a warning naming it;
// nothing is written.
TEST_F(TemplateImport, DamagedJetPackageIsRefusedByName)
{
    const QString path = scratch_.path(QStringLiteral("old.T13"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal contains zero bytes, so its length is passed: 4 + 15 + 2 = 21. Without it the
    // text would end at its first byte. Zeros fill the file up to three pages of 4096 bytes, so it
    // begins like a Jet file but has no content to read.
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21) + QByteArray(3 * 4096 - 21, '\0'));
    f.close();
    const QStringList before = target->tables();
    ui::ScopedResponder responder;
    EXPECT_FALSE(run({path}).ok);
    // The checks below look at the first call, so the test stops here if there is none.
    ASSERT_EQ(responder.script.calls().size(), 1u);
    EXPECT_EQ(responder.script.calls().at(0).icon, ui::Icon::Warning);
    EXPECT_TRUE(responder.script.lastText().contains(QStringLiteral("old.T13"))) << responder.script.lastText().toStdString();
    EXPECT_EQ(target->tables(), before);
}

// A file that is not a package says why: the reason of a readable file
// comes back for the caller to say after its message; an .accdb is
// refused by name, like a damaged Jet file.
TEST_F(TemplateImport, RefusedPackagesSayWhy)
{
    namespace jw = test::jetwriter;
    // False if the file cannot be opened or is written short. The file closes when the lambda
    // returns, so the bytes are on disk by the time a caller goes on.
    const auto writeAll = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString other = scratch_.path(QStringLiteral("other.T13"));
    // A sound Jet file whose only table is not one of a package. writeChecked returns a list of
    // complaints, so an empty list means the file was written as asked.
    ASSERT_EQ(test::jetcheck::writeChecked(other, {{S("别的表"), {{S("ID"), jw::Type::Long}}, {{1}}, {}}}), QStringList());
    // SQLite opens a file of zero bytes as an empty database, so this one gets as far as the
    // missing table and not to an error on opening.
    const QString empty = scratch_.path(QStringLiteral("empty.T11"));
    ASSERT_TRUE(writeAll(empty, QByteArray()));
    const QString accdb = scratch_.path(QStringLiteral("newer.T13"));
    // Same length and padding as the damaged Jet file above; only the format's name and the last
    // header byte differ.
    ASSERT_TRUE(writeAll(accdb, QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21) + QByteArray(3 * 4096 - 21, '\0')));
    const QString noTemplates = S("模板文件中没有表“%1”！").arg(kPackageTemplateTable);
    // Each case fills either reason or warning. A reason goes back in the result with nothing
    // shown, while a warning has been shown by the import itself and leaves the reason empty.
    const struct {
        QString file, reason, warning;
    } cases[] = {
        {other, noTemplates, {}},
        {empty, noTemplates, {}},
        {accdb, {}, QStringLiteral("Access 2007")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ui::ScopedResponder responder;
        const ImportResult r = run({c.file});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(responder.script.calls().empty());
        } else {
            // One message has to carry both the format and the file's name, so that the user can
            // tell which file of several was refused.
            ASSERT_EQ(responder.script.calls().size(), 1u);
            EXPECT_TRUE(responder.script.lastText().contains(c.warning) &&
                        responder.script.lastText().contains(QFileInfo(c.file).fileName()))
                << responder.script.lastText().toStdString();
        }
    }
}

// ---- T11 packages -------------------------------------------------------------

const char *kFont = "Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9";

// A T11 package in SQLite: the earlier column set of the three tables.
class T11Package {
public:
    // Creates the file with the three tables and one template row; field then adds the records.
    // The connection stays open as long as the object, so callers keep it in a block that ends
    // before the import.
    T11Package(const QString &path, const QString &name) : p_(path, db::Connection::Mode::Create), name_(name)
    {
        // 模板明细ID is a plain integer column here and not a key, which lets field give every record
        // the same number. 票据查询 is the only register table, with one column besides the ID.
        p_.execScript(S("CREATE TABLE 票据模板表 (票据种类 TEXT, 票据模板名称 TEXT, 背景图片 LONGBINARY, 文件路径 TEXT,"
                        " 嵌入 YESNO, 空白背景 YESNO, 背景颜色 INTEGER, 页宽 DOUBLE, 页高 DOUBLE, 像素宽 INTEGER,"
                        " 像素高 INTEGER, 右移 DOUBLE, 下移 DOUBLE, 侧向 YESNO, 模板公式 LONGTEXT, 冻结列 INTEGER,"
                        " 行高 DOUBLE);"
                        "CREATE TABLE 模板明细表 (模板明细ID INTEGER, 票据模板名称 TEXT, 控件名称 TEXT, M控件类型 TEXT,"
                        " M左边距 INTEGER, M顶边距 INTEGER, M宽度 INTEGER, M高度 INTEGER, M字体 TEXT, M预置数据 TEXT,"
                        " M加锁 YESNO, MT1 TEXT, MT2 TEXT, MT3 TEXT, MT4 TEXT, MT5 TEXT, MT6 TEXT, MT7 TEXT, MT8 TEXT,"
                        " MT9 TEXT, p是否打印 YESNO, p字体 TEXT, p字符间隔 DOUBLE, p宽度 INTEGER, p高度 INTEGER,"
                        " p顶边距 INTEGER, p左边距 INTEGER, 关联表名 TEXT, 关联列名 TEXT, 默认分组 YESNO, 分组 TEXT,"
                        " TAB INTEGER, 列宽 INTEGER, 排序 INTEGER);"
                        "CREATE TABLE 票据查询 (ID INTEGER, 金额 DOUBLE);"));
        // The folder 旧票夹 must not come through, since the import puts the template into the folder
        // it was given. The path, the colour 255 and the row height 18 are looked for again after
        // the conversion.
        p_.exec(S("INSERT INTO 票据模板表 VALUES ('旧票夹', ?, NULL, 'a.jpg', 1, 0, 255, 210, 99, 800, 400, 1.5, 2,"
                  " 0, 'f', 1, 18)"),
                {name});
    }
    // mt holds the values from MT1 on; missing ones up to MT9 become empty and any beyond nine are
    // ignored. Both fonts end in a Color part by default, which the conversion needs.
    void field(const QString &control, const char *type, const QStringList &mt,
               const QString &font = S(kFont) + S(",Color=255"), const QString &pFont = S(kFont) + S(",Color=16"))
    {
        // The first five entries are fixed, so MT1 to MT9 land at indexes 5 to 13.
        QVariantList v{name_, control, S(type), font, pFont};
        for (int i = 0; i < 9; ++i)
            v << (i < mt.size() ? QVariant(mt.at(i)) : QVariant(QString()));
        // The bound values do not follow the order of v: p字体 comes after the MT columns in the
        // statement, so v[4] is passed last.
        p_.exec(S("INSERT INTO 模板明细表 (模板明细ID, 票据模板名称, 控件名称, M控件类型, M左边距, M顶边距, M宽度,"
                  " M高度, M字体, M预置数据, M加锁, MT1, MT2, MT3, MT4, MT5, MT6, MT7, MT8, MT9, p是否打印, p字体,"
                  " p字符间隔, p宽度, p高度, p顶边距, p左边距, 关联表名, 关联列名, 默认分组, 分组, TAB, 列宽, 排序)"
                  " VALUES (99, ?, ?, ?, 10, 20, 30, 40, ?, 'x', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 31, 41, 21,"
                  " 11, '', '', 0, '', 3, 80, 2)")
                    ,
                {v[0], v[1], v[2], v[3], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[4]});
    }

private:
    db::Connection p_;
    QString name_;
};

// The conversion by field type, on a T11 package imported end to end.
TEST_F(TemplateImport, T11PackageIsConvertedByFieldType)
{
    const QString path = scratch_.path(QStringLiteral("old.T11"));
    const QString name = S("旧模板");
    struct Case {
        const char *control;
        const char *type;
        // The nine values before the conversion. In the check box case each pair of signs is
        // turned round: √空 becomes 空√ and ○× becomes ×○.
        QStringList oldMt;
        // The twelve values expected after it. For a date the old MT2 moves to MT3 and MT4 to MT8
        // move up by one to MT5 to MT9, which makes room for two format texts; the old MT9 is
        // dropped.
        QStringList mt; // MT1..MT12
        const char *showBorder;
        const char *backStyle;
    };
    // Nine different letters, so a value that moves can be traced. For the picture field c goes
    // from MT3 to MT5 and e from MT5 to MT6, while d is lost.
    const QStringList o{S("a"), S("b"), S("c"), S("d"), S("e"), S("f"), S("g"), S("h"), S("i")};
    const QString e;
    // For labels and edit boxes the old MT6, 1 or 0, becomes M显示边框 and is emptied. Their MT1 is
    // translated: 6 gives 12 for both, an edit box's 7 gives 10, and a label's 0 stays 0. That
    // last label also loses its MT2, which the label with 6 keeps. A button keeps none of its nine
    // values.
    const std::vector<Case> cases = {
        {"线", "直线", o, {S("a"), S("b"), S("c"), e, e, e, e, e, e, e, e, e}, "1", "0"},
        {"标签6", "标签", {S("6"), S("b"), S("c"), S("d"), S("e"), S("1"), S("g"), S("h"), S("i")},
         {S("12"), S("b"), S("c"), S("d"), S("e"), e, S("g"), S("h"), S("i"), S("0"), S("0"), S("0")}, "1", "0"},
        {"标签0", "标签", {S("0"), S("b"), S("c"), S("d"), S("e"), S("0"), S("g"), S("h"), S("i")},
         {S("0"), e, S("c"), S("d"), S("e"), e, S("g"), S("h"), S("i"), S("0"), S("0"), S("0")}, "0", "0"},
        {"编辑7", "编辑框", {S("7"), S("b"), S("c"), S("d"), S("e"), S("1"), S("g"), S("h"), S("i")},
         {S("10"), S("b"), S("c"), S("d"), S("e"), e, S("g"), S("h"), e, e, e, e}, "1", "0"},
        {"编辑6", "编辑框", {S("6"), S("b"), S("c"), S("d"), S("e"), S("1"), S("g"), S("h"), S("i")},
         {S("12"), S("b"), S("c"), S("d"), S("e"), e, S("g"), S("h"), e, e, e, e}, "1", "0"},
        {"日期", "日期", {S("1"), S("b"), S("年月日－时分秒：/"), S("d"), S("e"), S("f"), S("g"), S("h"), S("i")},
         {S("1"), S("＿年＿月＿日"), S("b"), S("日期字符连字符(－)时间字符冒号(：)斜杠(/)"), S("d"), S("e"), S("f"),
          S("g"), S("h"), e, e, e},
         "1", "2"},
        {"下拉", "下拉框", o, {S("a"), S("b"), e, S("d"), S("e"), S("f"), S("g"), S("h"), S("0"), e, e, e}, "1", "0"},
        {"金额", "金额明细", o, {S("a"), S("b"), S("c"), S("d"), S("e"), S("f"), e, e, e, e, e, e}, "1", "2"},
        {"间隔", "间隔框", o, {S("a"), S("b"), S("c"), S("d"), S("e"), S("f"), S("g"), S("h"), e, e, e, e}, "1", "2"},
        {"检查", "检查框", {S("√空|√×|○空|○×"), S("b"), S("c")},
         {S("空√|×√|空○|×○"), S("b"), S("c"), e, e, e, e, e, e, e, e, e}, "1", "0"},
        {"条码", "条形码", o, {S("1"), S("1"), S("a"), S("b"), S("c"), S("0"), e, e, e, e, e, e}, "1", "0"},
        {"图片", "图片", o, {S("a"), S("b"), S("0"), S("100"), S("c"), S("e"), S("1"), e, e, e, e, e}, "1", "0"},
        {"按钮", "按钮", o, {e, e, e, e, e, e, e, e, e, e, e, e}, "", ""},
    };
    {
        // Leaving this block closes the package before the import opens it.
        T11Package p(path, name);
        for (const Case &c : cases)
            p.field(S(c.control), c.type, c.oldMt);
    }
    ASSERT_TRUE(run({path}).ok);

    const TemplateRecord t = *loadTemplate(*target, name);
    EXPECT_EQ(t.folder, S("收据"));
    // The T11 template table has no columns for zoom, paper size, paper feed or version, so these
    // four values are filled in by the conversion.
    EXPECT_EQ(t.zoom, 100);
    EXPECT_EQ(t.paperSize, S("A4 - 210 mm X 297 mm"));
    EXPECT_EQ(t.paperFeed, S("靠左"));
    EXPECT_EQ(t.version, S("13"));
    EXPECT_EQ(t.filePath, S("a.jpg"));
    EXPECT_EQ(t.backColor, 255);
    EXPECT_EQ(t.rowHeight, 18);

    for (const Case &c : cases) {
        // Looks the record up by control name, because the keys are given anew on import.
        const db::ResultSet rs = target->query(
            S("SELECT * FROM 模板明细表 WHERE 票据模板名称=? AND 控件名称=?"), {name, S(c.control)});
        ASSERT_EQ(rs.size(), 1) << c.control;
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(db::toText(rs.value(0, QStringLiteral("MT%1").arg(i))), c.mt.at(i - 1))
                << c.control << " MT" << i;
        EXPECT_EQ(db::toText(rs.value(0, S("M显示边框"))), S(c.showBorder)) << c.control;
        EXPECT_EQ(db::toText(rs.value(0, S("M背景样式"))), S(c.backStyle)) << c.control;
        // The old font text carries its colour at the end: "...,Size=9,Color=255" is split into
        // the text up to Size=9 and the number 255 in a column of its own. The print font is split
        // the same way and gives 16.
        EXPECT_EQ(db::toText(rs.value(0, S("M字体"))), S(kFont));
        EXPECT_EQ(db::toInt(rs.value(0, S("M字体颜色"))), 255);
        EXPECT_EQ(db::toText(rs.value(0, S("p字体"))), S(kFont));
        EXPECT_EQ(db::toInt(rs.value(0, S("P字体颜色"))), 16);
        // The package gives 99 to all its records, so this number must not be carried over as a
        // key.
        EXPECT_NE(db::toInt(rs.value(0, S("模板明细ID"))), 99);
        // ZOrder and the border colour checked next have no counterpart in the T11 table either,
        // so every record gets the same fixed values.
        EXPECT_EQ(db::toInt(rs.value(0, S("ZOrder"))), -1);
        EXPECT_EQ(db::toInt(rs.value(0, S("M边框颜色"))), 14001492);
        EXPECT_EQ(db::toInt(rs.value(0, S("TAB"))), 3);
    }
    // The package has 票据查询 alone, so the batch table must have got its 金额 column from there.
    EXPECT_TRUE(target->hasColumn(batchTable(name), S("金额")));
}

// A T11 row that cannot be converted fails the whole file.
TEST_F(TemplateImport, T11RowWithoutColourFails)
{
    const QString path = scratch_.path(QStringLiteral("bad.T11"));
    {
        T11Package p(path, S("旧"));
        // A record that converts comes first, so the failure also has to take back what was done
        // before it.
        p.field(S("好"), "标签", {S("0")});
        // This font text lacks the Color part, which is the only difference from the record above.
        p.field(S("坏"), "标签", {S("0")}, S(kFont));
    }
    EXPECT_FALSE(run({path}).ok);
    EXPECT_FALSE(templateExists(*target, S("旧")));
    EXPECT_FALSE(target->hasTable(billRegisterTable(S("旧"))));
}

// ---- Jet packages ----------------------------------------------------------

// What an import left in an account set for a template: its row, its field
// records without their keys, and both register tables (columns and rows).
struct Imported {
    QVariantList templateRow;
    std::vector<QVariantList> fields;
    QStringList registerColumns;
    // Rows of both register tables one after the other, the bill register's first, so the size is
    // the sum of the two.
    std::vector<QVariantList> registerRows;
};

// Needs the template to be there, since it takes the first row of the query unchecked; call it
// only after an import that succeeded.
Imported imported(db::Connection &c, const QString &name)
{
    Imported out;
    out.templateRow = c.query(S("SELECT * FROM 票据模板表 WHERE 票据模板名称=?"), {name}).rows.at(0);
    const db::ResultSet fields = c.query(S("SELECT * FROM 模板明细表 WHERE 票据模板名称=? ORDER BY 模板明细ID"), {name});
    const int id = fields.columnIndex(S("模板明细ID"));
    // Each row is copied, because the key column is taken out of it. Two account sets may number
    // the same fields differently, and the sorting by key above already fixes the order.
    for (QVariantList row : fields.rows) {
        row.removeAt(id);
        out.fields.push_back(row);
    }
    // Each column becomes one line of text, such as table.ID:type key, so that a difference in
    // name, type, order or key shows up when the lists are compared.
    for (const QString &table : {billRegisterTable(name), batchTable(name)}) {
        for (const db::ColumnInfo &col : c.columns(table))
            out.registerColumns << table + QLatin1Char('.') + col.name + QLatin1Char(':') + col.declaredType +
                                       (col.autoIncrementKey ? QStringLiteral(" key") : QString());
        for (const QVariantList &row : c.query(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(db::quoteIdent(table))).rows)
            out.registerRows.push_back(row);
    }
    return out;
}

// A package may be a Jet 4 file. Read through the same
// import run it gives exactly what its SQLite twin gives: for the current
// layout and for the T11 one (converted field type by field type), with
// a field of every type and register rows of every kind of column.
TEST_F(TemplateImport, JetPackagesImportLikeTheirSqliteTwins)
{
    // The current layout: a template with a field of every type.
    std::vector<FieldRecord> fields;
    // Runs over the whole enumeration, so a new field type is included without a change here; the
    // fixed count of 12 further down then has to be raised.
    for (int t = 0; t < kFieldTypeCount; ++t) {
        const FieldType type = FieldType(t);
        fields.push_back(field(type, S("字段%1").arg(t), {{1, "1"}}));
    }
    const QString current = exportTemplate(S("现金支票甲"), QStringLiteral("twin.T13"), fields);
    {
        // Register rows: a value of each column's kind, and a row of Nulls.
        db::Connection p(current);
        // The three lists grow together: entry i of each belongs to the same column.
        QStringList names, marks;
        QVariantList values;
        for (const db::ColumnInfo &col : p.columns(kPackageRegisterTable)) {
            names << db::quoteIdent(col.name);
            marks << QStringLiteral("?");
            // Picks a value by the column's kind, so that dates, amounts, flags and bytes all pass
            // through both file formats. ID gets 5, which leaves 6 free for the second row.
            switch (col.type) {
            case db::ColumnType::Integer: values << (col.name == QLatin1String("ID") ? 5 : 42); break;
            case db::ColumnType::Double: values << 1234.5; break;
            case db::ColumnType::Currency: values << 99.99; break;
            case db::ColumnType::DateTime: values << QDate(2013, 5, 8); break;
            case db::ColumnType::YesNo: values << true; break;
            case db::ColumnType::Binary: values << QByteArray("\x89PNG\r\n", 6); break;
            default: values << S("文字 text"); break;
            }
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(db::quoteIdent(kPackageRegisterTable), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        p.exec(insert, values);
        // Relies on ID being the first column: the key becomes 6, and the loop from 1 on sets all
        // the others to null. The same statement can then run again.
        values[0] = 6;
        for (int i = 1; i < values.size(); ++i)
            values[i] = QVariant();
        p.exec(insert, values);
    }
    // The T11 layout: a field of every type (the conversion's cases).
    const QString t11 = scratch_.path(QStringLiteral("twin.T11"));
    {
        T11Package p(t11, S("旧模板乙"));
        // The type names as a T11 package spells them, twelve in all, the same number as in the
        // current layout.
        const char *types[] = {"直线", "矩形", "标签", "编辑框", "日期", "下拉框", "金额明细", "间隔框", "检查框", "条形码", "图片", "按钮"};
        for (const char *type : types)
            p.field(S(type) + S("字段"), type, {S("1"), S("b"), S("年月日－"), S("√空"), S("e"), S("1"), S("g"), S("h"), S("i")});
    }
    struct Case {
        const char *what;
        QString sqlite;
        QString name;
    } cases[] = {{"T13", current, S("现金支票甲")}, {"T11", t11, S("旧模板乙")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The Jet file keeps the extension of its twin, because the import goes by the extension
        // and both must take the same way through it.
        const QString jet = scratch_.path(QStringLiteral("jet.") + QFileInfo(c.sqlite).suffix());
        ASSERT_EQ(test::jetcheck::writeChecked(jet, test::jetcheck::twinOfSqliteFile(c.sqlite)), QStringList());
        // Makes sure that the comparison below really is between two formats and not between two
        // SQLite files.
        ASSERT_TRUE(jet::isJetFile(jet));

        // Each format is imported into a new copy, so both start from the same state and neither
        // finds the name taken.
        target = std::make_unique<db::Connection>(scratch_.copyAccountSet(QStringLiteral("from-sqlite.KVB")));
        ASSERT_TRUE(run({c.sqlite}).ok);
        const Imported fromSqlite = imported(*target, c.name);
        target = std::make_unique<db::Connection>(scratch_.copyAccountSet(QStringLiteral("from-jet.KVB")));
        ui::ScopedResponder responder;
        const ImportResult r = run({jet});
        // Has to hold before imported is called, which needs the template's row.
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(responder.script.calls().empty());
        EXPECT_EQ(r.lastTemplate, c.name);
        const Imported fromJet = imported(*target, c.name);

        EXPECT_EQ(fromJet.templateRow, fromSqlite.templateRow);
        EXPECT_EQ(fromJet.fields.size(), 12u); // a field of every type
        ASSERT_EQ(fromJet.fields.size(), fromSqlite.fields.size());
        // Compared one by one, so that a failure names the field concerned.
        for (size_t i = 0; i < fromJet.fields.size(); ++i)
            EXPECT_EQ(fromJet.fields[i], fromSqlite.fields[i]) << db::toText(fromSqlite.fields[i].value(2)).toStdString();
        EXPECT_EQ(fromJet.registerColumns, fromSqlite.registerColumns);
        EXPECT_EQ(fromJet.registerRows, fromSqlite.registerRows);
        // Two rows were put into the package and each goes into both register tables, which makes
        // 4. The T11 package has no register rows, so the count is checked for T13 only.
        if (QLatin1String(c.what) == QLatin1String("T13"))
            EXPECT_EQ(fromJet.registerRows.size(), 4u); // two rows in each register table
    }
}

} // namespace
