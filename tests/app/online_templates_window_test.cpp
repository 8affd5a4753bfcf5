/*
 * Runs the library window against a local HTTP fixture twice, once with an open template window
 * that refuses to close and once with one that agrees, and compares what is left in the account
 * set. Session::open leads into the modal runner, which clicks the download cell, waits and reads
 * its text; the replacement meanwhile reaches the test's own window through templateWindowsWanted.
 * The lambdas only fill local variables, and the checks follow once open has returned.
 */
#include "app/template_import.h"
#include "core/bill_accounts.h"
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "core/work_area.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "templates/online_library_window.h"
#include "templates/template_package.h"
#include "templates/template_record.h"
#include "templates/httpfixture.h"
#include "testsupport.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::templates::online;

namespace {

using tw::test::S;

// An open window of the template whose close question is answered as given.
class TemplateWindow : public QWidget, public core::CloseQuestion {
public:
    explicit TemplateWindow(bool agrees) : agrees_(agrees) {}
    bool askToClose() override
    {
        // Counted before the answer, so a refusal is seen as well; the test expects one question
        // in both cases.
        ++asked;
        return agrees_;
    }
    void keepAfterAll() override {}
    int asked = 0;

private:
    bool agrees_;
};

// The window as the main window's search opens it: the search text and the
// folder as members; a replaced template goes as the file import replaces
// one: its open windows are asked through the session first (a Cancel
// keeps the template as a No does), then its register goes and the
// link plans that name it stay; the bill accounts are read again.
TEST(OnlineTemplatesWindow, OpenedThroughTheRegistryReplacesAsTheFileImportDoes)
{
    struct Case {
        bool windowsClose;
        const char *cell;   // the download cell afterwards
        int registerRows;
    } cases[] = {{false, "更新", 1}, {true, "下载并导入成功", 0}};
    for (const Case &c : cases) {
        test::Scratch scratch;
        const QString path = scratch.copyAccountSet(S("t.KVB"));
        db::Connection target(path);
        // A second copy supplies the package. The target keeps its own template of the same name,
        // and that is what brings up the overwrite question.
        db::Connection source(scratch.copyAccountSet(S("s.KVB")));
        const QString packageFile = scratch.path(S("p.T13"));
        templates::writeTemplatePackage(source, S("现金支票"), packageFile);
        QFile f(packageFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Read before the import, because a refused replacement must leave exactly this folder in
        // place.
        const QString folderBefore = templates::loadTemplate(target, S("现金支票"))->folder;
        // A row that shows the register's fate: the count stays 1 when the template is kept and is
        // 0 after a replacement.
        target.exec(S("INSERT INTO \"批量套打_现金支票\" (ID) VALUES (9)"));
        target.exec(S("INSERT INTO 关联方案 (原票据, 关联票据, 原票据控件ID, 关联目的控件ID) VALUES (?, ?, 1, 2)"),
                    {S("转账支票"), S("现金支票")});

        test::HttpFixture http;
        // The general response is the one-line list; the package has a response of its own under
        // /a.T13. The fixture must already be running, since its address goes into the list and
        // into the server setting.
        http.response = test::HttpFixture::ok(S("现金支票|2013-05-07|210|99|%1/a.jpg").arg(http.address()).toUtf8());
        http.responses["/a.T13"] = test::HttpFixture::ok(f.readAll());

        settings::setValue(kServerSetting, http.address());
        core::Session session;
        session.setDataSource(path);
        session.setConStr(db::buildConStr(path));
        app::registerOnlineTemplatesWindow(session);
        QStringList closing;
        TemplateWindow window(c.windowsClose);
        QObject::connect(&session, &core::Session::templateWindowsWanted,
                         [&](const QString &name, QList<QPointer<QWidget>> *windows) {
                             closing << name;
                             windows->append(&window);
                         });
        QStringList changed;
        QObject::connect(&session, &core::Session::changed, [&](const QString &table) { changed << table; });
        QString cellText;
        QString caption;
        // Must be installed before open, because the whole dialog session takes place inside that
        // call.
        core::ScopedModalRunner modal([&](QDialog &dialog) {
            auto &w = dynamic_cast<LibraryWindow &>(dialog);
            caption = w.windowTitle();
            // If the list does not arrive, cellText stays empty and the comparison below fails,
            // instead of the code reaching for a row that is not there.
            if (!test::waitFor([&] { return w.grid()->rowCount() == 1; }))
                return;
            w.cellClicked(0, ColDownload);
            test::waitFor([&] { return !w.client()->downloading(); });
            cellText = w.grid()->item(0, ColDownload)->text();
            w.cancelButton()->click();
        });
        ui::ScopedResponder r;
        // This Yes answers only the overwrite question. In the first case the template still
        // stays, because its window then refuses to close.
        r.script.answer(ui::Answer::Yes);
        core::OpenRequest request;
        request.name = core::windows::kOnlineTemplatesName;
        request.modal = true;
        request.members = {{core::windows::kFindText, S("支票")}, {core::windows::kImportFolder, S("新票夹")}};
        EXPECT_TRUE(session.open(request).available);
        settings::remove(kServerSetting);

        EXPECT_EQ(caption, S("云端在线模板"));
        EXPECT_EQ(cellText, QString::fromUtf8(c.cell));
        EXPECT_EQ(http.lastRequest.startsWith("GET /a.T13"), true);
        EXPECT_EQ(r.script.texts(), QStringList{S("模板\"现金支票\"已存在，是否覆盖？")});
        EXPECT_EQ(closing, QStringList{S("现金支票")});
        EXPECT_EQ(window.asked, 1);
        EXPECT_EQ(changed, QStringList{core::bills::kTable}); // the overview reads the accounts again
        EXPECT_EQ(templates::loadTemplate(target, S("现金支票"))->folder, c.windowsClose ? S("新票夹") : folderBefore);
        EXPECT_EQ(db::toInt(target.scalar(S("SELECT count(*) FROM \"批量套打_现金支票\""))), c.registerRows);
        // The plan names the template as 关联票据 and must survive in both cases, unlike the register
        // row.
        EXPECT_EQ(db::toInt(target.scalar(S("SELECT count(*) FROM 关联方案 WHERE 关联票据='现金支票'"))), 1);
    }
}

} // namespace
