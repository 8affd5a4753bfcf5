/*
 * Exports one template from an account set into a package file and checks the file, the messages
 * and what stays behind on disk. The fixture gives a test its own account set copy, already
 * holding bills and a picture, and a scripted responder that stands in for the user and records
 * the calls. A finished package is reopened as a database and compared with the source through
 * text dumps of columns and rows. Other tests cover failing exports, the command that asks for the
 * path first, and the removal of leftover temporary files.
 */
#include "app/template_export.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/field_record.h"
#include "templates/template_package.h"
#include "templates/template_record.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;

namespace {

using tw::test::messages;

using namespace tw::test::supplied;

// Members are destroyed in reverse order, so the connection closes before scratch goes away; keep
// scratch declared first.
struct ExportFixture : ::testing::Test {
    test::Scratch scratch;
    QString path;
    // Starts out default-built and is replaced in SetUp, because the path is known only once the
    // account set has been copied.
    db::Connection c;
    ui::ScopedResponder r;

    void SetUp() override
    {
        path = scratch.copyAccountSet();
        c = db::Connection(path);
        // bills in both tables: none of them may travel
        c.exec(QStringLiteral("INSERT INTO \"票据查询_现金支票\" (收款人, 金额) VALUES ('甲', 10)"));
        // The package test later expects exactly one row in this table to show that the source was
        // left alone, so another insert here would break it.
        c.exec(QStringLiteral("INSERT INTO \"批量套打_现金支票\" (收款人, 金额) VALUES ('丙', 30)"));
        // a picture in the row, to see bytes travel as stored
        c.exec(QStringLiteral("UPDATE 票据模板表 SET 背景图片=? WHERE 票据模板名称=?"),
               {QByteArray("\x00\x01\xff picture", 12), kCash});
    }

    // "name:DECLARED" of every column, in table order.
    static QStringList columnsOf(db::Connection &db, const QString &table)
    {
        // Covers names and declared types only. Key and not-null flags are left out, which lets a
        // package column equal its source column although the key was dropped.
        QStringList out;
        for (const db::ColumnInfo &col : db.columns(table))
            out << col.name + QLatin1Char(':') + col.declaredType;
        return out;
    }
    // Every row with every column, values with their storage class.
    static QStringList rowsOf(db::Connection &db, const QString &sql, const QVariantList &params = {})
    {
        // The type name in front keeps the number 10 and the text "10" apart. Byte arrays are
        // written as hex, because reading them as text would lose bytes that are not valid
        // characters, such as ff.
        QStringList out;
        const db::ResultSet rs = db.query(sql, params);
        for (const QVariantList &row : rs.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << QString::fromLatin1(v.typeName() ? v.typeName() : "null") + QLatin1Char('=') +
                             (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                  : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(ExportFixture, PackageHoldsTheThreeTablesWithTheRightRows)
{
    const QString file = scratch.path(QStringLiteral("现金支票.T13"));
    EXPECT_TRUE(exportTemplateTo(c, kCash, file));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("导出模板成功！")});
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);

    // an ordinary SQLite file, opened without password
    db::Connection pkg(file, db::Connection::Mode::ReadOnly);
    QStringList tables = pkg.tables();
    tables.sort();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("模板明细表"), QStringLiteral("票据查询"), QStringLiteral("票据模板表")}));
    // SQLite lists the automatic indexes of unique columns here too, so zero rules out more than
    // explicitly created indexes.
    EXPECT_EQ(db::toInt(pkg.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index'"))), 0);

    EXPECT_EQ(columnsOf(pkg, QStringLiteral("票据模板表")), columnsOf(c, QStringLiteral("票据模板表")));
    // The package side has no WHERE clause on purpose: a row of any other template would make the
    // two lists differ.
    EXPECT_EQ(rowsOf(pkg, QStringLiteral("SELECT * FROM 票据模板表")),
              rowsOf(c, QStringLiteral("SELECT * FROM 票据模板表 WHERE 票据模板名称=?"), {kCash}));
    EXPECT_EQ(db::toText(pkg.scalar(QStringLiteral("SELECT 票据种类 FROM 票据模板表"))), QStringLiteral("支票"));

    EXPECT_EQ(columnsOf(pkg, QStringLiteral("模板明细表")), columnsOf(c, QStringLiteral("模板明细表")));
    const QStringList fields =
        rowsOf(c, QStringLiteral("SELECT * FROM 模板明细表 WHERE 票据模板名称=? ORDER BY 模板明细ID"), {kCash});
    // Without this, two empty lists would compare equal below and prove nothing.
    EXPECT_FALSE(fields.isEmpty());
    EXPECT_EQ(rowsOf(pkg, QStringLiteral("SELECT * FROM 模板明细表 ORDER BY 模板明细ID")), fields);
    // no keys: the ID columns are plain whole numbers
    for (const QString &t : {QStringLiteral("模板明细表"), QStringLiteral("票据查询")})
        for (const db::ColumnInfo &col : pkg.columns(t))
            EXPECT_FALSE(col.autoIncrementKey || col.primaryKey || col.notNull) << col.name.toStdString();

    // The package table is called 票据查询, yet its columns are compared with the template's 批量套打
    // table.
    EXPECT_EQ(columnsOf(pkg, QStringLiteral("票据查询")), columnsOf(c, QStringLiteral("批量套打_现金支票")));
    EXPECT_EQ(db::toInt(pkg.scalar(QStringLiteral("SELECT count(*) FROM 票据查询"))), 0);

    // the account set is not changed and not left attached to anything
    EXPECT_EQ(db::toInt(c.scalar(QStringLiteral("SELECT count(*) FROM \"批量套打_现金支票\""))), 1);
    // Temporary names begin with a dot, so hidden files must be listed. The package itself has no
    // dot before 现金支票 and does not match the filter.
    EXPECT_EQ(QDir(scratch.path(QString())).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".现金支票")),
              QStringList());
}

TEST_F(ExportFixture, TemplateWithoutFieldsGivesAnEmptyFieldTable)
{
    // This template gets no fields, so the field table must still carry its full set of columns,
    // while the bill table has nothing but ID.
    templates::createTemplate(c, templates::newTemplate(QStringLiteral("其他"), QStringLiteral("空白")));
    const QString file = scratch.path(QStringLiteral("空白.T13"));
    ASSERT_TRUE(exportTemplateTo(c, QStringLiteral("空白"), file));
    db::Connection pkg(file, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(columnsOf(pkg, QStringLiteral("模板明细表")).size(), templates::kFieldColumnCount);
    EXPECT_EQ(db::toInt(pkg.scalar(QStringLiteral("SELECT count(*) FROM 模板明细表"))), 0);
    EXPECT_EQ(columnsOf(pkg, QStringLiteral("票据查询")), QStringList{QStringLiteral("ID:INTEGER")});
}

TEST_F(ExportFixture, ExportingOverAnExistingFileWritesAFreshPackage)
{
    const QString file = scratch.path(QStringLiteral("旧.T13"));
    {
        // The inner block closes the file before the export replaces it. Its text is no SQLite
        // database, so an export that wrote into the old file instead of replacing it would fail.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a package");
    }
    ASSERT_TRUE(exportTemplateTo(c, kCash, file));
    db::Connection pkg(file, db::Connection::Mode::ReadOnly);
    EXPECT_EQ(db::toInt(pkg.scalar(QStringLiteral("SELECT count(*) FROM 票据模板表"))), 1);
}

TEST_F(ExportFixture, AFailedStepReportsFailureAndLeavesNoPartialFile)
{
    // This file is the target of a failing export below and must keep its content.
    const QString old = scratch.path(QStringLiteral("保留.T13"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier file");
    }
    struct Case {
        QString name;
        QString file;
        // Runs just before its own case, and a dropped table stays dropped for the later ones.
        // That is why the cases use different templates.
        std::function<void()> prepare;
    };
    // Four ways to fail: an unknown template, a dropped 批量套打 table with a new target and with an
    // existing one, and a target folder that does not exist.
    const Case cases[] = {
        {QStringLiteral("不存在"), scratch.path(QStringLiteral("a.T13")), [] {}},
        {kCash, scratch.path(QStringLiteral("b.T13")), [&] { c.dropTable(QStringLiteral("批量套打_现金支票")); }},
        {QStringLiteral("转账支票"), old, [&] { c.dropTable(QStringLiteral("批量套打_转账支票")); }},
        {QStringLiteral("银行进账单"), scratch.path(QStringLiteral("没有的文件夹/c.T13")), [] {}},
    };
    for (const Case &k : cases) {
        k.prepare();
        // Cleared in each round, so that the messages compared below belong to this case alone.
        r.script.clear();
        EXPECT_FALSE(exportTemplateTo(c, k.name, k.file)) << k.file.toStdString();
        EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("导出模板失败！")});
        EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);
        // The old file was there before the export, so its content is checked after the loop
        // instead.
        if (k.file != old)
            EXPECT_FALSE(QFileInfo::exists(k.file));
    }
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier file"));
    // Hidden files are included, so a forgotten temporary file or journal would show up beside the
    // two expected names.
    QStringList left = QDir(scratch.path(QString())).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("test.KVB"), QStringLiteral("保留.T13")}));
}

TEST_F(ExportFixture, CommandAsksForThePathAndEndsQuietlyOnCancel)
{
    r.script.cancel();
    EXPECT_FALSE(ExportTemplate(c, kCash));
    ASSERT_EQ(r.script.calls().size(), 1u);
    // Refers into the script's record of calls, so it must not be used after the clear below.
    const ui::Call &ask = r.script.calls().front();
    EXPECT_EQ(ask.kind, ui::Call::Kind::SaveFile);
    EXPECT_EQ(ask.file.title, QStringLiteral("导出模板文件"));
    EXPECT_EQ(ask.file.filter, QStringLiteral("Tallisk2013模板文件(*.T13)|*.T13"));
    EXPECT_EQ(ask.file.defaultExt, QStringLiteral("T13"));
    EXPECT_EQ(ask.file.fileName, kCash);
    EXPECT_TRUE(messages(r.script).isEmpty());

    r.script.clear();
    // The answer has no extension, yet the package has to appear as 导出.T13.
    r.script.answerText(scratch.path(QStringLiteral("导出")));
    EXPECT_TRUE(ExportTemplate(c, kCash));
    EXPECT_TRUE(QFileInfo::exists(scratch.path(QStringLiteral("导出.T13"))));
    EXPECT_EQ(messages(r.script), QStringList{QStringLiteral("导出模板成功！")});
}

} // namespace

// A leftover is known by its name and age together: a leading dot, a name ending in .T13 in either
// letter case, a dot and six more characters, optionally followed by -journal.
TEST_F(ExportFixture, TemporaryFilesOfAKilledExportAreRemovedByTheNextExport)
{
    const QString dir = scratch.path(QStringLiteral("out"));
    QDir().mkpath(dir);
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    auto put = [&](const QString &name, bool stale) {
        QFile f(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Written out before the time is set back, since a later write would make the file look
        // new again.
        f.flush();
        if (stale)
            EXPECT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        f.close();
    };
    struct Case { QString name; bool stale; bool removed; };
    const Case cases[] = {
        {QStringLiteral(".现金支票.T13.Ab3xYz"), true, true},
        {QStringLiteral(".现金支票.T13.Ab3xYz-journal"), true, true},
        {QStringLiteral(".其他.t13.000000"), true, true},
        {QStringLiteral(".新近.T13.Qw12Er"), false, false},       // maybe another run's export in progress
        {QStringLiteral("现金支票.T13"), true, false},            // a package
        {QStringLiteral(".现金支票.T13.Ab3xY"), true, false},      // not our naming
        {QStringLiteral(".现金支票.KVB.Ab3xYz"), true, false},
        {QStringLiteral(".现金支票.T13.Ab3xYz.bak"), true, false},
    };
    for (const Case &k : cases)
        put(k.name, k.stale);
    // The target lies in the same folder as the leftovers, because that is the folder the export
    // tidies.
    EXPECT_TRUE(exportTemplateTo(c, kCash, dir + QStringLiteral("/新.T13")));
    for (const Case &k : cases)
        EXPECT_EQ(QFileInfo::exists(dir + QLatin1Char('/') + k.name), !k.removed) << k.name.toStdString();
    // the export itself leaves only its package: no temporary file, no journal
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    // Takes away every prepared name, kept or removed, so that what remains can only come from the
    // export itself.
    for (const Case &k : cases)
        left.removeAll(k.name);
    EXPECT_EQ(left, QStringList{QStringLiteral("新.T13")});
}
