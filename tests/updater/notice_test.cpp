/*
 * Runs the notice parser on plain values, then the update window against a loopback HTTP server.
 * The table tests set the main program's file time, the server's reply and the settings, call the
 * fixture's open(), and read the outcome from the window's labels, buttons and list and from the
 * recorded message boxes. What a row needs must be in place before open(), which constructs the
 * window with env and waits for the result. The fixture is shared by the rows of a test, so the
 * loops clear or replace what the row before left behind.
 */
#include "updater/notice.h"
#include "endless_server.h"
#include "updater_fixture.h"

#include <QListWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace tw;
using namespace tw::updater;

namespace {

// Feeds raw bytes to noticeLines and compares whole lists, so a lost or an extra empty line fails
// as well as wrong text.
TEST(NoticeLines, OnlyCrOrCrLfEndALine)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    // In "a\r\r\nb" the first CR ends "a", the second ends an empty line and takes the LF with it,
    // and "b" is left as the unfinished last line. A lone LF is ordinary text, which is why "c\n"
    // keeps its own.
    const Case cases[] = {
        {"crlf", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"bare cr", "a\rb\r", {"a", "b"}},
        {"bare lf stays inside", "a\nb\r\nc\n", {"a\nb", "c\n"}},
        {"empty lines kept", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"cr lf split over a cr", "a\r\r\nb", {"a", "", "b"}},
        {"gb18030", QStringEncoder("GB18030").encode(QStringLiteral("版本\r\n更新日期：2013-5-8\r\n修正")),
         {QStringLiteral("版本"), QStringLiteral("更新日期：2013-5-8"), QStringLiteral("修正")}},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a failure; the name tells which
    // row it was.
    for (const Case &c : cases)
        EXPECT_EQ(noticeLines(c.bytes), c.lines) << c.name;
}

// Checks the text left once the label is removed: three year-first forms are read, anything else
// must give nullopt.
TEST(NoticeLines, DateLineReadWithFixedFormsNotTheLocale)
{
    const QDateTime may8(QDate(2013, 5, 8), QTime(0, 0));
    EXPECT_EQ(publicationDate(QStringLiteral("更新日期：2013-05-08")), may8);
    // The label stands at both ends here; with just the first one removed, the rest would no
    // longer be a plain date.
    EXPECT_EQ(publicationDate(QStringLiteral("更新日期：2013年5月8日更新日期：")), may8);
    EXPECT_EQ(publicationDate(QStringLiteral("更新日期：2013/5/8 14:30")), QDateTime(QDate(2013, 5, 8), QTime(14, 30)));
    // Month or day first would depend on the locale, so this order must be refused, not guessed.
    EXPECT_FALSE(publicationDate(QStringLiteral("更新日期：5/8/2013")).has_value());
    EXPECT_FALSE(publicationDate(QStringLiteral("更新日期：")).has_value());
}

class UpdateCheck : public test::UpdaterTest {};

// What the notice shows and decides, by the main program's file time.
TEST_F(UpdateCheck, NoticeDecidesByLineTwoOnly)
{
    // The publication day in the dated rows; the main program's file times are set around its
    // midnight.
    const QDate day(2013, 5, 9);
    struct Case {
        const char *name;
        QString notice;
        std::optional<QDateTime> mainTime; // nullopt: no main program
        QString message;                   // empty: the update is offered
        QString lblV, lblDate;
        QStringList list;
    };
    const QString date = QStringLiteral("更新日期：2013-05-09");
    // The first two rows pin the boundary: a file time of exactly 00:00:00 on 9 May is not later
    // than the publication date, so the update is offered, while 00:00:01 is later and means up to
    // date. The version text plays no part, as "V12.0" is offered too. Notes are listed just for
    // an offered update, so the refused rows expect an empty list even where the notice has a
    // third line.
    const Case cases[] = {
        {"offered, older version text", QStringLiteral("V12.0\r\n") + date + QStringLiteral("\r\n修正打印偏移\r\n\r\n新增模板\r\n"),
         QDateTime(day, QTime(0, 0)), {}, "V12.0", date, {QStringLiteral("修正打印偏移"), "", QStringLiteral("新增模板")}},
        {"up to date after midnight", QStringLiteral("V13\r\n") + date + QStringLiteral("\r\n不应列出"),
         QDateTime(day, QTime(0, 0, 1)), QStringLiteral("已是最新版本，无需更新！"), "V13", date, {}},
        {"two lines, label twice", QStringLiteral("V13\r\n更新日期：2013-05-09更新日期："), QDateTime(day.addDays(-1), QTime(23, 0)),
         {}, "V13", QStringLiteral("更新日期：2013-05-09更新日期："), {}},
        {"main program missing", QStringLiteral("V13\r\n") + date + QStringLiteral("\r\n修正"), std::nullopt,
         QStringLiteral("找不到Tallworks主程序"), "V13", date, {}},
        // No second line, no date: refused before anything is shown.
        {"one line refused", QStringLiteral("V13"), QDateTime(day, QTime(0, 0)),
         QStringLiteral("更新说明没有第二行（更新日期），不是有效的更新说明，不能判断是否需要更新。"),
         QStringLiteral("最新版本："), QStringLiteral("更新日期："), {}},
        {"bare lf inside a note", QStringLiteral("V13\r") + date + QStringLiteral("\r\n第一条\n续行\r\n"),
         QDateTime(day, QTime(0, 0)), {}, "V13", date, {QStringLiteral("第一条\n续行")}},
        {"unreadable date refused", QStringLiteral("V13\r\n更新日期：五月九日\r\n修正"), QDateTime(day, QTime(0, 0)),
         QStringLiteral("更新说明的第二行“更新日期：五月九日”中没有可读的日期，不能判断是否需要更新。"), "V13",
         QStringLiteral("更新日期：五月九日"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the program installed for the row before; otherwise the row without a main
        // program would still find one.
        QFile::remove(path("Tallworks"));
        if (c.mainTime)
            installMain(*c.mainTime);
        // a longer notice of an earlier run is replaced, not appended to
        writeFile(path("LastUpdateMsg.txt"), QByteArray(4000, 'x'));
        // The route is stored by path, so this replaces the notice of the previous row.
        serveNotice(gbk(c.notice));
        // Message boxes are recorded across rows; without this the exact comparison below would
        // see old ones.
        r.script.clear();

        // open() returns once the window has ended or its OK button is enabled, or after its wait
        // runs out, so the widgets can be read straight away.
        auto w = open();
        EXPECT_EQ(w->LblV->text(), c.lblV);
        EXPECT_EQ(w->LblDate->text(), c.lblDate);
        QStringList list;
        for (int i = 0; i < w->ListBox1->count(); ++i)
            list << w->ListBox1->item(i)->text();
        EXPECT_EQ(list, c.list);
        // Holds for both outcomes: the notice file is a temporary one, gone by the time the user
        // can act.
        EXPECT_FALSE(QFile::exists(path("LastUpdateMsg.txt")));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.script.texts().isEmpty()) << r.script.texts().join('|').toStdString();
            EXPECT_TRUE(w->BtnOK->isEnabled());
            EXPECT_FALSE(w->ended());
        } else {
            EXPECT_EQ(r.script.texts(), QStringList{c.message});
            EXPECT_EQ(r.script.calls().back().title, QStringLiteral("Kestrun"));
            EXPECT_FALSE(w->BtnOK->isEnabled());
            EXPECT_TRUE(w->ended());
            EXPECT_FALSE(w->isVisible());
        }
    }
}

// Replies that are no usable notice: a clear message, the window ends,
// nothing offered and no notice file left behind.
TEST_F(UpdateCheck, UnusableRepliesAreRefused)
{
    // Older than the notice's date, so a usable reply would lead to an offer and a refusal can
    // come from the reply alone.
    installMain(QDateTime(QDate(2013, 1, 1), QTime(0, 0)));
    const QByteArray good = gbk(QStringLiteral("V13\r\n更新日期：2013-05-09\r\n修正"));
    const test::EndlessServer endless(test::EndlessServer::Framing::Chunked, qint64(256) << 20);
    struct Case {
        const char *name;
        std::optional<test::HttpReply> reply; // nullopt: no route (404 page)
        QString server;                       // replaces the address setting when not empty
        QString fragment;                     // part of the message
        // The two limits are given in milliseconds, but the messages round up to whole seconds:
        // 200 and 300 both read as 1 秒.
        int silenceMs = 1500;                 // the transfer's inactivity timeout
        int deadlineMs = 60'000;              // the whole notice's deadline
    };
    // The replies are filled in field order: status, body, length header, bytes sent at once,
    // stall, trickle. So {200, good, nullopt, 10} declares the full size and sends 10 bytes, and a
    // further true keeps the connection open in silence. The largest two lengths lie on either
    // side of what a qint64 holds; both must be refused for size, with the server's own digits in
    // the message.
    const Case cases[] = {
        {"404 page", std::nullopt, {}, QStringLiteral("HTTP 404")},
        {"no length", test::HttpReply{200, good, QByteArray()}, {}, QStringLiteral("没有给出文件长度")},
        {"length not a number", test::HttpReply{200, good, QByteArray("12a")}, {}, QStringLiteral("没有给出文件长度")},
        {"length zero", test::HttpReply{200, {}, QByteArray("0")}, {}, QStringLiteral("没有给出文件长度")},
        {"short body", test::HttpReply{200, good, std::nullopt, 10}, {}, QStringLiteral("下载不完整")},
        {"silent server", test::HttpReply{200, good, std::nullopt, 10, true}, {}, QStringLiteral("在 1 秒内没有应答"), 200},
        {"no address", std::nullopt, QStringLiteral(" "), QStringLiteral("没有设置升级服务器的地址")},
        {"not http", std::nullopt, QStringLiteral("ftp://127.0.0.1"), QStringLiteral("地址“ftp://127.0.0.1”无效")},
        {"nobody listening", std::nullopt, QStringLiteral("http://127.0.0.1:1"),
         QStringLiteral("无法从升级服务器取得文件：无法连接到服务器（连接被拒绝）（")},
        {"lying length", test::HttpReply{200, good, QByteArray("999999999999999999")}, {},
         QStringLiteral("文件长度 999999999999999999 字节超过了允许的 1048576 字节")},
        // A byte every 20 ms keeps the connection from ever being silent
        // (a deadline restarted by each byte would never end it), and the
        // whole notice would take over half a second: the deadline ends it.
        // The deadline is due before any inactivity timeout could be, so a
        // slow machine cannot end it the other way.
        {"a byte now and then", test::HttpReply{200, good, std::nullopt, 0, false, 20}, {},
         QStringLiteral("升级服务器在 1 秒内没有送完文件"), 1500, 300},
        {"says 2^63-1 bytes", test::HttpReply{200, good, QByteArray("9223372036854775807")}, {},
         QStringLiteral("文件长度 9223372036854775807 字节超过了允许的 1048576 字节")},
        {"says more than 2^63 bytes", test::HttpReply{200, good, QByteArray("99999999999999999999")}, {},
         QStringLiteral("文件长度 99999999999999999999 字节超过了允许的 1048576 字节")},
        {"one line of HTML", test::HttpReply{200, "<html><body><h1>It works!</h1></body></html>\n"}, {},
         QStringLiteral("没有第二行")},
        // Checked below: refused while the chunks arrive, not at their end.
        {"chunks that never end", std::nullopt, endless.address(), QStringLiteral("没有给出文件长度")},
    };
    // The notice is 31 bytes in GB18030, so at 20 ms a byte it takes about 620 ms, well past the
    // 300 ms deadline. A much shorter notice could arrive in time and the trickle row would prove
    // nothing.
    ASSERT_GT(good.size() * 20, 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both limits are set in every row, so a row with short ones does not pass them on to the
        // next.
        env.transferTimeoutMs = c.silenceMs;
        env.noticeDeadlineMs = c.deadlineMs;
        // A new server for each row starts with no routes, which the 404 row needs. It is declared
        // before the window and therefore destroyed after it.
        test::HttpFixture local;
        if (c.reply)
            local.route(kNoticePath, *c.reply);
        // The single space of the "no address" row is not an empty string, so it does replace the
        // local address.
        settings::setValue(kServerSetting, c.server.isEmpty() ? local.base() : c.server);
        r.script.clear();

        auto w = open();
        EXPECT_TRUE(w->ended());
        // Fatal on purpose: the lines below read the last message and need one to exist.
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.lastText().contains(c.fragment)) << r.script.lastText().toStdString();
        EXPECT_EQ(r.script.calls().back().icon, ui::Icon::Warning);
        EXPECT_FALSE(w->BtnOK->isEnabled());
        // The label still has the text it shows before any notice is accepted, even for the HTML
        // reply, which arrived complete.
        EXPECT_EQ(w->LblV->text(), QStringLiteral("最新版本："));
        EXPECT_FALSE(QFile::exists(path("LastUpdateMsg.txt")));
    }
    // Far more than this would have been sent if the endless reply had been read on; the margin
    // allows for data already under way when the transfer is dropped.
    EXPECT_LT(endless.bodyBytesSent(), qint64(16) << 20);
}

// Only https, unless the setting allows http, and then the window says so.
TEST_F(UpdateCheck, PlainHttpOnlyWhenTheSettingAllowsItAndThenSaidSo)
{
    installMain(QDateTime(QDate(2013, 1, 1), QTime(0, 0)));
    // Notice and file time would lead to an offer, so the address's scheme is the one reason left
    // to refuse.
    serveNotice(gbk(QStringLiteral("V13\r\n更新日期：2013-05-09\r\n修正")));
    // SetUp allows http for the other tests; removing the setting brings back the default.
    settings::remove(kAllowHttpSetting);
    auto refused = open();
    EXPECT_TRUE(refused->ended());
    ASSERT_EQ(r.script.texts().size(), 1);
    EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("不是加密的 https 地址"))) << r.script.lastText().toStdString();
    EXPECT_TRUE(r.script.lastText().contains(QStringLiteral("AllowHttp=true")));
    // The refusal must come before the network is used: the server was never asked for the notice.
    EXPECT_EQ(server.requestsOf(kNoticePath), 0);

    settings::setValue(kAllowHttpSetting, QStringLiteral("true"));
    r.script.clear();
    auto w = open();
    EXPECT_TRUE(w->BtnOK->isEnabled());
    // isVisible() also needs the window itself to be shown, which open() has done.
    EXPECT_TRUE(w->LblInsecure->isVisible());
    EXPECT_EQ(w->LblInsecure->text(), kInsecureNote);
    QString problem;
    settings::setValue(kServerSetting, QStringLiteral("https://updates.example.com:8443/x"));
    // The path /x is dropped and the port is kept, because the setting names a server and not a
    // page.
    EXPECT_EQ(serverAddress(&problem), QUrl(QStringLiteral("https://updates.example.com:8443")));
}

// Looks at the window as constructed: LoadUpdateWindow is not called, so the texts and states are
// those from before any notice.
TEST_F(UpdateCheck, WindowDesign)
{
    FrmUpdate w(env);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kestrun"));
    EXPECT_EQ(w.size(), QSize(566, 377));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // The masked value is zero only if neither of the two buttons is requested.
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.TransferMode, 1);
    EXPECT_FALSE(w.Cancelled);
    EXPECT_EQ(w.UpdatesTitle->text(), QStringLiteral("当前有以下可用更新"));
    EXPECT_TRUE(w.UpdatesTitle->font().bold());
    EXPECT_EQ(w.GroupBox1->title(), QStringLiteral("详细信息"));
    EXPECT_EQ(w.ListBox1->parentWidget(), w.GroupBox1);
    EXPECT_EQ(w.ProgressBar1->maximum(), 100);
    EXPECT_EQ(w.Lbl_Pro->text(), QStringLiteral("0%"));
    EXPECT_EQ(w.Lbl_Pro->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(w.Lbl_Detail->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_EQ(w.BtnOK->text(), QStringLiteral("开始升级"));
    EXPECT_FALSE(w.BtnOK->isEnabled());
    EXPECT_EQ(w.BtnCancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(w.BtnCancel->geometry(), QRect(472, 344, 79, 24));
}

} // namespace
