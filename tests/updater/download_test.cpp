#include "platform/instance.h"
#include "updater/transfer.h"
#include "updater_fixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

using namespace tw;
using namespace tw::updater;

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";

// A main program that answers "--version" with exit code `code`, padded
// with a comment to exactly `size` bytes.
QByteArray fixtureProgram(qint64 size, int code = 0)
{
    QByteArray s = "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'Tallworks 13.2'; exit " + QByteArray::number(code)
                   + "; fi\nexit 0\n#";
    s += QByteArray(size - s.size() - 1, 'x');
    s += '\n';
    return s;
}

class Download : public test::UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        installMain(QDateTime(QDate(2013, 1, 1), QTime(0, 0)), kOldProgram);
        serveNotice(gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09\r\n修正")));
    }

    // Opens the window with the update offered and clicks 开始升级.
    std::unique_ptr<FrmUpdate> startUpdate()
    {
        auto w = open();
        EXPECT_TRUE(w->BtnOK->isEnabled());
        r.script.clear();
        w->BtnOK->click();
        return w;
    }

    void expectOldProgramKept()
    {
        EXPECT_EQ(readFile(path("Tallworks")), kOldProgram);
        EXPECT_TRUE(QFileInfo(path("Tallworks")).isExecutable());
        EXPECT_FALSE(QFile::exists(path("Tallworks_Tmp")));
        EXPECT_TRUE(started.isEmpty());
    }
};

TEST_F(Download, CompleteDownloadReplacesAndStartsTheProgram)
{
    const QByteArray program = fixtureProgram(5 * Transfer::kBlockSize);
    server.route(kProgramPath, {200, program});
    // a longer download of an earlier run is replaced, never appended to
    writeFile(path("Tallworks_Tmp"), QByteArray(9000, 'z'));

    auto w = startUpdate();
    ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
    EXPECT_EQ(w->TransferMode, 2);
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("下载完成！")});
    EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Information);
    EXPECT_EQ(readFile(path("Tallworks")), program);
    const QFile::Permissions mode = QFileInfo(path("Tallworks")).permissions();
    EXPECT_TRUE(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                               | QFile::ReadOther | QFile::ExeOther));
    EXPECT_FALSE(mode & (QFile::WriteGroup | QFile::WriteOther));
    EXPECT_FALSE(QFile::exists(path("Tallworks_Tmp")));
    EXPECT_EQ(w->Lbl_Pro->text(), QStringLiteral("100%"));
    EXPECT_GE(w->Lbl_Pro->width(), w->Lbl_Pro->sizeHint().width()); // read whole
    EXPECT_LE(w->Lbl_Pro->geometry().right(), w->width());
    EXPECT_EQ(w->Lbl_Detail->text(), QStringLiteral("完成进度 5/ 5 KB"));
    EXPECT_EQ(w->ProgressBar1->maximum(), program.size());
    EXPECT_EQ(w->ProgressBar1->value(), program.size());
    EXPECT_EQ(started, QStringList{path("Tallworks")});
    EXPECT_EQ(server.requestsOf(kProgramPath), 1);
}

TEST_F(Download, ProgressTextsWhilePartWayThrough)
{
    const QByteArray program = fixtureProgram(345 * 1024 + 100);
    server.route(kProgramPath, {200, program, std::nullopt, 12 * 1024 + 500, true});
    auto w = startUpdate();
    ASSERT_TRUE(test::waitFor([&] { return w->ProgressBar1->value() == 12 * 1024 + 500; }));
    EXPECT_EQ(w->Lbl_Detail->text(), QStringLiteral("完成进度 12/ 345 KB"));
    EXPECT_EQ(w->Lbl_Pro->text(), QStringLiteral("3%"));
    w->CancelUpdate();
}

// Every way a download can go wrong leaves the old program as it was.
TEST_F(Download, FailuresKeepTheOldProgram)
{
    const QByteArray program = fixtureProgram(4096);
    struct Case {
        const char *name;
        std::optional<test::HttpReply> reply; // nullopt: 404 page
        QString fragment;
    };
    const Case cases[] = {
        {"short body", test::HttpReply{200, program, std::nullopt, 3000}, QStringLiteral("下载不完整")},
        {"length larger than sent, server silent", test::HttpReply{200, program, QByteArray("8192"), -1, true},
         QStringLiteral("没有应答")},
        {"404 page", std::nullopt, QStringLiteral("HTTP 404")},
        {"no length", test::HttpReply{200, program, QByteArray()}, QStringLiteral("没有给出文件长度")},
        {"trial start fails", test::HttpReply{200, fixtureProgram(4096, 3)}, QStringLiteral("试运行失败")},
        {"not a program", test::HttpReply{200, QByteArray(4096, '\x7f')}, QStringLiteral("无法启动")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        if (c.reply)
            local.route(kProgramPath, *c.reply);
        settings::setValue(kServerSetting, local.base());

        auto w = startUpdate();
        ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.lastText().contains(c.fragment)) << r.script.lastText().toStdString();
        EXPECT_TRUE(r.script.lastText().endsWith(QStringLiteral("Tallworks主程序没有改变。")));
        expectOldProgramKept();
    }
}

// 取消 and the title bar both abandon a running download; a second
// 开始升级 meanwhile asks for nothing more.
TEST_F(Download, CancelPartWay)
{
    for (bool byTitleBar : {false, true}) {
        SCOPED_TRACE(byTitleBar ? "title bar" : "cancel button");
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        local.route(kProgramPath, {200, fixtureProgram(64 * 1024), std::nullopt, 20000, true});
        settings::setValue(kServerSetting, local.base());

        auto w = startUpdate();
        ASSERT_TRUE(test::waitFor([&] { return w->ProgressBar1->value() >= 20000; }));
        EXPECT_TRUE(QFile::exists(path("Tallworks_Tmp")));
        w->BtnOK->click();
        EXPECT_EQ(local.requestsOf(kProgramPath), 1);

        if (byTitleBar)
            w->close();
        else
            w->BtnCancel->click();
        EXPECT_TRUE(w->ended());
        EXPECT_TRUE(w->Cancelled);
        EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("下载中止！")});
        expectOldProgramKept();
        test::waitFor([] { return false; }, 200); // nothing arrives afterwards
        EXPECT_FALSE(QFile::exists(path("Tallworks_Tmp")));
    }
}

// A stand-in for the running main program: a copy of sleep named as the
// main program, in a folder of its own. Only this process may be ended.
class RunningMain : public Download {
protected:
    void SetUp() override
    {
        Download::SetUp();
        ASSERT_TRUE(procDir.isValid());
        const QString exe = procDir.filePath(QStringLiteral("tallWORKS"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        dummy.start(exe, {QStringLiteral("30")});
        ASSERT_TRUE(dummy.waitForStarted());
        env.findProcess = [this](const QString &name) -> std::optional<qint64> {
            for (qint64 pid : instance::processesNamed(name))
                if (pid == dummy.processId())
                    return pid;
            return std::nullopt;
        };
        server.route(kProgramPath, {200, fixtureProgram(2048)});
    }
    void TearDown() override
    {
        if (dummy.state() != QProcess::NotRunning) {
            dummy.kill();
            dummy.waitForFinished();
        }
        Download::TearDown();
    }
    QTemporaryDir procDir;
    QProcess dummy;
};

TEST_F(RunningMain, ClosedAfterYes)
{
    r.script.answer(ui::Answer::Yes);
    auto w = open();
    w->BtnOK->click();
    EXPECT_TRUE(dummy.waitForFinished(5000));
    ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
    ASSERT_EQ(r.script.calls().size(), 2u);
    EXPECT_EQ(r.script.calls()[0].text, QStringLiteral("Kestrun必须关闭正在运行的Tallisk软件，是否继续？"));
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(r.script.calls()[1].text, QStringLiteral("下载完成！"));
    EXPECT_EQ(readFile(path("Tallworks")), fixtureProgram(2048));
}

TEST_F(RunningMain, KeptAfterNo)
{
    r.script.answer(ui::Answer::No);
    auto w = open();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    w->BtnOK->click();
    EXPECT_TRUE(w->Cancelled);
    EXPECT_TRUE(w->ended());
    EXPECT_EQ(r.script.texts().size(), 1);
    EXPECT_FALSE(dummy.waitForFinished(300));
    EXPECT_EQ(dummy.state(), QProcess::Running);
    EXPECT_EQ(server.requestsOf(kProgramPath), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    expectOldProgramKept();
}

} // namespace
