/*
 * Writes a package from one account set copy and imports it into another through the command, with
 * scripted answers for the file dialog and the overwrite question. The cases run in order against
 * the same target, so each starts from what the one before left. The target is examined after the
 * last case, which is the one that overwrites.
 */
#include "app/template_import.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "templates/template_package.h"
#include "templates/template_record.h"
#include "testsupport.h"
#include "supplied_names.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::app;

namespace {

using namespace tw::test::supplied;

// The command: the several-files dialog, the run, the message; an
// overwritten template goes with its bill account and register tables.
TEST(ImportTemplatesCommand, ChosenFilesAreImportedAndReported)
{
    test::Scratch scratch;
    db::Connection source(scratch.copyAccountSet(QStringLiteral("s.KVB")));
    db::Connection target(scratch.copyAccountSet(QStringLiteral("t.KVB")));
    const QString package = scratch.path(QStringLiteral("p.T13"));
    templates::writeTemplatePackage(source, kCash, package);
    // A marker bill: the overwriting import has to remove it, which the count of 0 after the loop
    // confirms.
    target.exec(QStringLiteral("INSERT INTO \"批量套打_现金支票\" (ID) VALUES (9)"));

    struct Case {
        // No value stands for a cancelled dialog, which gives chosen as false and no message.
        std::optional<QString> files;
        ui::Answer overwrite;
        bool chosen, ok;
        QStringList texts;
    } cases[] = {
        {std::nullopt, ui::Answer::Yes, false, false, {}},
        {package + ui::kFileListSeparator + scratch.path(QStringLiteral("gone.T13")), ui::Answer::No, true, false,
         {QStringLiteral("模板\"现金支票\"已存在，是否覆盖？"), kMsgImportFailed}},
        {package, ui::Answer::Yes, true, true,
         {QStringLiteral("模板\"现金支票\"已存在，是否覆盖？"), kMsgImportDone}},
    };
    for (const Case &c : cases) {
        ui::ScopedResponder r;
        r.script.answerText(c.files).answer(c.overwrite);
        const ImportOutcome out = ImportTemplates(target, QStringLiteral("新票夹"), nullptr);
        EXPECT_EQ(out.chosen, c.chosen);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(r.script.texts(), c.texts);
        EXPECT_EQ(r.script.calls().at(0).kind, ui::Call::Kind::OpenFiles);
        EXPECT_EQ(r.script.calls().at(0).file.filter, kImportFilter);
    }
    EXPECT_EQ(templates::loadTemplate(target, kCash)->folder, QStringLiteral("新票夹"));
    EXPECT_EQ(db::toInt(target.scalar(QStringLiteral("SELECT count(*) FROM \"批量套打_现金支票\""))), 0);

    // A file that is no package: its reason follows the message.
    const QString empty = scratch.path(QStringLiteral("empty.T13"));
    // The temporary QFile closes at once and leaves a file of zero bytes. SQLite opens that as a
    // database without tables, so the reason reported is the missing table.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    ui::ScopedResponder r;
    r.script.answerText(empty);
    EXPECT_FALSE(ImportTemplates(target, QStringLiteral("新票夹"), nullptr).ok);
    EXPECT_EQ(r.script.texts(),
              QStringList{kMsgImportFailed + QStringLiteral("\n模板文件中没有表“%1”！").arg(templates::kPackageTemplateTable)});
}

} // namespace
