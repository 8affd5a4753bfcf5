#include "platform/instance.h"
#include "updater/transfer.h"
#include "endless_server.h"
#include "updater_fixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>

using namespace tw;
using namespace tw::updater;

namespace {

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";

// The ELF header of this test program (an executable of this machine).
QByteArray ownElfHeader()
{
    QFile self(QStringLiteral("/proc/self/exe"));
    return self.open(QIODevice::ReadOnly) ? self.read(64) : QByteArray();
}

// A main program for this machine as the updater sees it (it never runs
// one): an ELF header padded to exactly `size` bytes.
QByteArray fixtureProgram(qint64 size)
{
    QByteArray s = ownElfHeader();
    for (qint64 i = s.size(); i < size; ++i)
        s += char(i * 31);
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
        int silenceMs = 1500; // the transfer's inactivity timeout
    };
    const Case cases[] = {
        {"short body", test::HttpReply{200, program, std::nullopt, 3000}, QStringLiteral("下载不完整")},
        {"length larger than sent, server silent", test::HttpReply{200, program, QByteArray("8192"), -1, true},
         QStringLiteral("在 1 秒内没有应答"), 200},
        {"404 page", std::nullopt, QStringLiteral("HTTP 404")},
        {"no length", test::HttpReply{200, program, QByteArray()}, QStringLiteral("没有给出文件长度")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.transferTimeoutMs = c.silenceMs;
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

// The running main program was closed for the update: whatever makes the
// update fail (a 404, a download cut off, a download that fails its check,
// 取消 part way), the unchanged program is started again.
TEST_F(Download, AFailedUpdateStartsTheClosedProgramAgain)
{
    struct Case {
        const char *name;
        std::optional<test::HttpReply> reply; // nullopt: 404 page
        bool cancel = false;
    };
    const Case cases[] = {
        {"404 page", std::nullopt},
        {"cut off", test::HttpReply{200, fixtureProgram(4096), std::nullopt, 3000}},
        {"fails its check", test::HttpReply{200, QByteArray(4096, 'x')}},
        {"cancelled", test::HttpReply{200, fixtureProgram(64 * 1024), std::nullopt, 20000, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        if (c.reply)
            local.route(kProgramPath, *c.reply);
        settings::setValue(kServerSetting, local.base());
        QList<qint64> ended;
        env.findProcess = [&ended](const QString &) { return ended.isEmpty() ? std::optional<qint64>(4242) : std::nullopt; };
        env.terminate = [&ended](qint64 pid) {
            ended << pid;
            return true;
        };
        started.clear();

        auto w = open();
        ASSERT_TRUE(w->BtnOK->isEnabled());
        r.script.clear();
        r.script.answer(ui::Answer::Yes);
        w->BtnOK->click();
        EXPECT_EQ(ended, QList<qint64>{4242});
        if (c.cancel) {
            ASSERT_TRUE(test::waitFor([&] { return w->ProgressBar1->value() >= 20000; }));
            EXPECT_TRUE(started.isEmpty()); // not while the download runs
            w->BtnCancel->click();
        }
        ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
        EXPECT_EQ(readFile(path("Tallworks")), kOldProgram);
        EXPECT_EQ(started, QStringList{path("Tallworks")});
        EXPECT_EQ(r.script.calls().size(), 2u); // the question, then the failure
    }
}

// Servers that lie about the length, trickle, or send the download
// elsewhere: the program is never replaced and the reason is said; a
// redirect on the same server is followed.
TEST_F(Download, HostileServersNeverReplaceTheProgram)
{
    const QByteArray program = fixtureProgram(4096);
    test::HttpFixture elsewhere(QHostAddress(QStringLiteral("127.0.0.2")));
    elsewhere.route(kProgramPath, {200, program});
    env.programMaxBytes = 64 * 1024;
    struct Case {
        const char *name;
        test::HttpReply reply;
        QString fragment;
        int deadlineMs = 60'000; // the whole program's deadline
    };
    const Case cases[] = {
        {"says 999999999999999999 bytes", test::HttpReply{200, program, QByteArray("999999999999999999")},
         QStringLiteral("文件长度 999999999999999999 字节超过了允许的 65536 字节")},
        {"says 2^63-1 bytes", test::HttpReply{200, program, QByteArray("9223372036854775807")},
         QStringLiteral("文件长度 9223372036854775807 字节超过了允许的 65536 字节")},
        // Never silent (a byte every 20 ms), far from done when the deadline
        // comes, which is due before the fixture's inactivity timeout.
        {"a byte now and then", test::HttpReply{200, program, std::nullopt, 100, false, 20},
         QStringLiteral("升级服务器在 1 秒内没有送完文件"), 300},
        {"another host", test::HttpReply{200, {}, std::nullopt, -1, false, 0, (elsewhere.base() + kProgramPath).toUtf8()},
         QStringLiteral("没有跟随")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.programDeadlineMs = c.deadlineMs;
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        local.route(kProgramPath, c.reply);
        settings::setValue(kServerSetting, local.base());
        auto w = startUpdate();
        ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.lastText().contains(c.fragment)) << r.script.lastText().toStdString();
        expectOldProgramKept();
    }
    EXPECT_EQ(elsewhere.requestsOf(kProgramPath), 0);

    test::HttpFixture local;
    local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
    local.route(kProgramPath, {200, {}, std::nullopt, -1, false, 0, (local.base() + "/moved/Tallworks").toUtf8()});
    local.route(QStringLiteral("/moved/Tallworks"), {200, program});
    settings::setValue(kServerSetting, local.base());
    auto w = startUpdate();
    ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
    EXPECT_EQ(r.script.texts(), QStringList{QStringLiteral("下载完成！")});
    EXPECT_EQ(readFile(path("Tallworks")), program);
}

// What a killed run left (a half download, a half notice) is cleared away
// when the updater starts.
TEST_F(Download, LeftoversOfAKilledRunAreRemoved)
{
    for (const char *name : {"Tallworks_Tmp", "LastUpdateMsg.txt"}) {
        writeFile(path(QString::fromUtf8(name)), QByteArray(50000, 'z'));
        QFile f(path(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    server.route(kNoticePath, {200, {}, std::nullopt, 0, true}); // the notice never comes
    updater::FrmUpdate w(env);
    w.LoadUpdateWindow();
    EXPECT_FALSE(QFile::exists(path("Tallworks_Tmp")));
    EXPECT_FALSE(QFile::exists(path("LastUpdateMsg.txt")));
    w.CancelUpdate();
}

// A download is never run to check it: whatever is not an executable of
// this machine is refused, and a script that would leave a mark if it ran
// leaves none.
TEST_F(Download, NothingDownloadedIsRunAndOnlyAProgramOfThisMachineIsTaken)
{
    const QString mark = path("ran");
    QByteArray script = "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\nexit 0\n#";
    script += QByteArray(8192, 'x');
    auto withHalfAt = [](QByteArray elf, int at, quint16 value) {
        elf[at] = char(value & 0xff); // this machine's ELF is little-endian
        elf[at + 1] = char(value >> 8);
        return elf;
    };
    const QByteArray program = fixtureProgram(8192);
    ASSERT_EQ(program.left(4), QByteArray("\x7f" "ELF"));
    struct Case {
        const char *name;
        QByteArray file;
        QString fragment;
    };
    const Case cases[] = {
        {"a shell script", script, QStringLiteral("不是可执行的程序")},
        {"bytes", QByteArray(8192, '\x7f'), QStringLiteral("不是可执行的程序")},
        {"an object file", withHalfAt(program, 16, 1 /* ET_REL */), QStringLiteral("不是可执行的程序")},
        {"a program for another machine", withHalfAt(program, 18, 183 /* AArch64 */),
         QStringLiteral("不是为本机的处理器编译的")},
        {"too small to be the program", fixtureProgram(1000), QStringLiteral("不可能是Tallworks主程序")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        local.route(kProgramPath, {200, c.file});
        settings::setValue(kServerSetting, local.base());
        auto w = startUpdate();
        ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("没有通过检查")));
        EXPECT_TRUE(r.script.lastText().contains(c.fragment)) << r.script.lastText().toStdString();
        expectOldProgramKept();
        EXPECT_FALSE(QFile::exists(mark)) << "the download was run";
    }
}

// A program whose body never ends (chunks, no length) is refused as soon as
// it starts, not when the server stops, and nothing of it is kept.
TEST_F(Download, EndlessProgramIsRefusedWhileItArrives)
{
    const QByteArray notice = gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"));
    const test::EndlessServer endless(
        test::EndlessServer::Framing::Chunked, qint64(1) << 30, 60,
        {{kNoticePath.toUtf8(), "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(notice.size())
                                    + "\r\nConnection: close\r\n\r\n" + notice}});
    settings::setValue(kServerSetting, endless.address());
    auto w = startUpdate();
    ASSERT_TRUE(test::waitFor([&] { return w->ended(); }, 60'000));
    ASSERT_EQ(r.script.texts().size(), 1);
    EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("没有给出文件长度"))) << r.script.lastText().toStdString();
    expectOldProgramKept();
    EXPECT_LT(endless.bodyBytesSent(), qint64(16) << 20);
}

// With a public key set, only a program with a valid detached Ed25519
// signature beside it on the server replaces the old one.
class Signed : public Download {
protected:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    static Key newKey() { return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free); }
    static QByteArray sign(EVP_PKEY *key, const QByteArray &data)
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray sig(64, '\0');
        size_t len = size_t(sig.size());
        EXPECT_EQ(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key), 1);
        EXPECT_EQ(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(sig.data()), &len,
                                 reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())),
                  1);
        return sig.left(qsizetype(len));
    }
    // The key as the setting holds it: the base64 of "openssl pkey -pubout".
    static QString publicText(EVP_PKEY *key)
    {
        unsigned char *der = nullptr;
        const int len = i2d_PUBKEY(key, &der);
        const QByteArray bytes(reinterpret_cast<const char *>(der), len);
        OPENSSL_free(der);
        return QString::fromLatin1(bytes.toBase64());
    }
    void TearDown() override
    {
        settings::remove(kPublicKeySetting);
        Download::TearDown();
    }
    Key key = newKey();
};

TEST_F(Signed, OnlyAValidSignatureLetsTheProgramIn)
{
    const QByteArray program = fixtureProgram(3 * 4096);
    QByteArray altered = program;
    altered[5000] = char(altered[5000] ^ 1);
    const Key other = newKey();
    struct Case {
        const char *name;
        std::optional<QByteArray> signature; // nullopt: none on the server
        QString fragment;                    // empty: installed
    };
    const Case cases[] = {
        {"valid", sign(key.get(), program), {}},
        {"missing", std::nullopt, QStringLiteral("无法取得Tallworks主程序的签名")},
        {"of other bytes", sign(key.get(), altered), QStringLiteral("签名不符")},
        {"by another key", sign(other.get(), program), QStringLiteral("签名不符")},
        {"not a signature", QByteArray("<html>404</html>"), QStringLiteral("不是 Ed25519 签名的 64 字节")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        installMain(QDateTime(QDate(2013, 1, 1), QTime(0, 0)), kOldProgram);
        started.clear();
        test::HttpFixture local;
        local.route(kNoticePath, {200, gbk(QStringLiteral("V13.2\r\n更新日期：2013-05-09"))});
        local.route(kProgramPath, {200, program});
        if (c.signature)
            local.route(kSignaturePath, {200, *c.signature});
        settings::setValue(kServerSetting, local.base());
        settings::setValue(kPublicKeySetting, publicText(key.get()));
        auto w = startUpdate();
        ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
        EXPECT_EQ(local.requestsOf(kSignaturePath), 1);
        EXPECT_FALSE(QFile::exists(path("Tallworks_Sig")));
        ASSERT_EQ(r.script.texts().size(), 1);
        if (c.fragment.isEmpty()) {
            EXPECT_EQ(r.script.lastText(), QStringLiteral("下载完成！"));
            EXPECT_EQ(readFile(path("Tallworks")), program);
            continue;
        }
        EXPECT_TRUE(r.script.lastText().contains(c.fragment)) << r.script.lastText().toStdString();
        expectOldProgramKept();
    }
}

// A key that is no Ed25519 public key stops the updater before it asks the
// server anything.
TEST_F(Signed, AnUnreadableKeyIsRefused)
{
    server.route(kProgramPath, {200, fixtureProgram(8192)});
    const Key rsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(1024)), EVP_PKEY_free);
    for (const QString &text : {QStringLiteral("not base64!"), publicText(rsa.get())}) {
        settings::setValue(kPublicKeySetting, text);
        r.script.clear();
        auto w = open();
        EXPECT_TRUE(w->ended());
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("不是有效的 Ed25519 公钥")))
            << r.script.lastText().toStdString();
    }
    EXPECT_EQ(server.requestsOf(kNoticePath), 0);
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

// The running main program: this folder's "Tallworks" is a copy of sleep,
// started. Another copy of the same name in another folder runs too, and
// must be left alone: only the program of this folder (and this user) is
// looked for, by the real search of the running processes.
class RunningMain : public Download {
protected:
    void SetUp() override
    {
        Download::SetUp();
        ASSERT_TRUE(procDir.isValid());
        const QString mine = path(QStringLiteral("Tallworks"));
        const QString theirs = procDir.filePath(QStringLiteral("Tallworks"));
        for (const QString &exe : {mine, theirs}) {
            QFile::remove(exe);
            ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
            QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        }
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2013, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
        f.close();
        other.start(theirs, {QStringLiteral("30")});
        dummy.start(mine, {QStringLiteral("30")});
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(dummy.waitForStarted());
        oldProgram = readFile(mine);
        env.findProcess = {}; // the real search
        server.route(kProgramPath, {200, fixtureProgram(8192)});
    }
    void TearDown() override
    {
        for (QProcess *p : {&dummy, &other}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        Download::TearDown();
    }
    QTemporaryDir procDir;
    QProcess dummy; // this folder's main program
    QProcess other; // a program of the same name elsewhere
    QByteArray oldProgram;
};

TEST_F(RunningMain, ClosedAfterYes)
{
    EXPECT_EQ(instance::processesRunning(path("Tallworks")), QList<qint64>{dummy.processId()});
    r.script.answer(ui::Answer::Yes);
    auto w = open();
    w->BtnOK->click();
    EXPECT_TRUE(dummy.waitForFinished(5000));
    EXPECT_EQ(other.state(), QProcess::Running) << "a Tallworks of another folder is not closed";
    ASSERT_TRUE(test::waitFor([&] { return w->ended(); }));
    ASSERT_EQ(r.script.calls().size(), 2u);
    EXPECT_EQ(r.script.calls()[0].text, QStringLiteral("Kestrun必须关闭正在运行的Tallisk软件，是否继续？"));
    EXPECT_EQ(r.script.calls()[0].icon, ui::Icon::Question);
    EXPECT_EQ(r.script.calls()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(r.script.calls()[1].text, QStringLiteral("下载完成！"));
    EXPECT_EQ(readFile(path("Tallworks")), fixtureProgram(8192));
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
    EXPECT_EQ(dummy.state(), QProcess::Running);
    EXPECT_EQ(server.requestsOf(kProgramPath), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_EQ(readFile(path("Tallworks")), oldProgram);
    EXPECT_TRUE(started.isEmpty());
}

} // namespace
