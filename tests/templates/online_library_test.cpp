/*
 * Checks the online library from its text functions, through the client's searches, downloads and
 * picture fetches, to the import of a downloaded package. The network tests set a local server's
 * answer first, then connect lambdas to the client's signals, then start a request. The call
 * itself returns just whether the request was started; its outcome comes by signal, and a lambda
 * stores it in a local variable. HttpFixture runs on the same event loop as the test, so waitFor
 * must keep that loop turning until the variable is set. A variable used for two requests has to
 * be reset in between.
 */
#include "platform/messages.h"
#include "platform/settings.h"
#include "templates/online_library.h"
#include "templates/template_package.h"
#include "endless_server.h"
#include "httpfixture.h"
#include "templatefixture.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

using namespace tw;
using namespace tw::templates;
using namespace tw::templates::online;
using tw::test::HttpFixture;
using tw::test::waitFor;

namespace {

using tw::test::S;

// ---- the texts --------------------------------------------------------------------

TEST(OnlineLibraryTexts, RepliesAndAddresses)
{
    // A row is name, date, length, width and picture, split by "|". The blank line between 甲 and 乙
    // gives no row, so four lines make three rows, and the empty date of 丙 does not drop its row.
    const SearchReply r = parseSearchReply(S("甲|2013-5-7 10:01:02|210|99|http://h/p/a.jpg\r\n\r\n"
                                             "乙|2012/12/1|100|50|http://h/b.jpg\r\n丙||1|2|x"));
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_FALSE(r.notFound);
    EXPECT_EQ(r.rows[0].name, S("甲"));
    // The time of day is cut off and month and day are padded to two digits.
    EXPECT_EQ(r.rows[0].updated, S("2013-05-07"));
    EXPECT_EQ(r.rows[0].length, S("210"));
    EXPECT_EQ(r.rows[0].width, S("99"));
    EXPECT_EQ(r.rows[0].picture, S("http://h/p/a.jpg"));
    // Slashes are taken as well as dashes: 2012/12/1 becomes 2012-12-01.
    EXPECT_EQ(r.rows[1].updated, S("2012-12-01"));
    // The not-found sentence sets a flag, while an empty reply is simply a list without rows.
    EXPECT_TRUE(parseSearchReply(kNotFoundReply).notFound);
    EXPECT_TRUE(parseSearchReply(QString()).rows.empty());

    // The exchange of .jpg for .T13 minds the case and reaches the whole address: .JPG stays as it
    // is, and a folder named x.jpg is changed along with the file name.
    const std::pair<const char *, const char *> packages[] = {
        {"http://h/a.jpg", "http://h/a.T13"},
        {"http://h/a.JPG", "http://h/a.JPG"},
        {"http://h/x.jpg/a.jpg", "http://h/x.T13/a.T13"},
    };
    for (const auto &[from, to] : packages)
        EXPECT_EQ(packageAddress(S(from)), S(to)) << from;
    for (const char *bad : {"file:///etc/passwd", "ftp://h/a.T13", "a.T13", "http:///a"})
        EXPECT_FALSE(isWebAddress(QUrl(S(bad)))) << bad;
    EXPECT_TRUE(isWebAddress(QUrl(S("https://h/a.T13"))));

    // The flag picks the encoding that is percent-escaped: 支 is D6 A7 in GBK (false) and E6 94 AF
    // in UTF-8 (true). The space becomes %20 and "&" becomes %26, which keeps it from starting a
    // second form field.
    EXPECT_EQ(searchBody(S("支票 &"), false), QByteArray("FindText=%D6%A7%C6%B1%20%26"));
    EXPECT_EQ(searchBody(S("支"), true), QByteArray("FindText=%E6%94%AF"));
    // No encoding is passed in, so the bytes decide. C4 A3 could pass for UTF-8, but B0 cannot
    // start a character there, so the whole text is read as GBK; valid UTF-8 is kept as such.
    EXPECT_EQ(decodeReply(QByteArray("\xC4\xA3\xB0\xE5")), S("模板"));
    EXPECT_EQ(decodeReply(S("支票").toUtf8()), S("支票"));
    EXPECT_EQ(notFoundMessage(S("x")), S("找不到符合\"x\"的模板！"));
    EXPECT_EQ(progressText(1024, 10240), S("正在下载...10%"));
    // Percentages are cut, not rounded: 3 of 7 is 42.86 and shows 42%. A total of -1 means the
    // length is unknown, and the amount received is shown instead.
    EXPECT_EQ(progressText(3, 7), S("正在下载...42%"));
    EXPECT_EQ(progressText(3, -1), S("正在下载...3 字节"));
    EXPECT_EQ(progressText(5 * 1024, -1), S("正在下载...5 KB"));

    // The library's answers, and what an error page or a stray text is not.
    for (const char *reply : {"甲|2013-5-7|210|99|http://h/a.jpg", "甲|2013-5-7|210|99|http://h/a.jpg\r\n\r\n", "",
                              "找不到符合条件的模板！"})
        EXPECT_TRUE(isLibraryReply(S(reply))) << reply;
    // One bad line spoils the whole reply, even after a good first row, and "a|b|c|d" is one field
    // short of the five a row has.
    for (const char *reply : {"<html><body>Service unavailable</body></html>",
                              "甲|2013-5-7|210|99|http://h/a.jpg\r\n<html>", "a|b|c|d"})
        EXPECT_FALSE(isLibraryReply(S(reply))) << reply;
}

// ---- search -------------------------------------------------------------------------

TEST(OnlineLibrarySearch, PostsTheSearchAndReadsRows)
{
    HttpFixture http;
    // The rows are sent as UTF-8 although the search below is posted in GBK: the flag given to
    // search() does not bind the reply.
    http.response = HttpFixture::ok(QByteArray("甲|2013-05-07|210|99|http://h/a.jpg\r\n") +
                                    "乙|2013-05-08|100|50|http://h/b.jpg\r\n丙|2013-05-09|1|2|http://h/c.jpg");
    LibraryClient client(http.address());
    std::optional<SearchReply> reply;
    QObject::connect(&client, &LibraryClient::searchFinished, [&](const SearchReply &r) { reply = r; });
    ASSERT_TRUE(client.search(S("支票"), false));
    // This has to come before the event loop runs, while the first search is still open.
    EXPECT_FALSE(client.search(S("again"), false)); // one search at a time
    ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->rows.size(), 3u);
    EXPECT_EQ(reply->rows[2].name, S("丙"));
    EXPECT_TRUE(http.lastRequest.startsWith("POST /SQLActive/Tname.asp HTTP/1.1"));
    EXPECT_TRUE(http.lastRequest.toLower().contains("content-type: application/x-www-form-urlencoded"));
    // The body is that of the first search, so the refused one left nothing on the wire.
    EXPECT_EQ(http.lastBody, QByteArray("FindText=%D6%A7%C6%B1"));

    http.response = HttpFixture::ok(kNotFoundReply.toUtf8());
    // Without the reset the next waitFor would return at once with the old rows. The connection
    // made above also serves this second search.
    reply.reset();
    ASSERT_TRUE(client.search(S("x"), true));
    ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->notFound);
}

TEST(OnlineLibrarySearch, ClosedPortIsANetworkError)
{
    // Listening on port 0 lets the system pick a free port. Once the probe is closed nobody
    // listens there, so the connection is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    LibraryClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    bool failed = false;
    QObject::connect(&client, &LibraryClient::searchFailed, [&] { failed = true; });
    // The search counts as started, since the refusal is learnt later and comes by signal. With no
    // server set, as in the last check, nothing can start and the call itself says false.
    ASSERT_TRUE(client.search(S("x"), false));
    EXPECT_TRUE(waitFor([&] { return failed; }));
    EXPECT_FALSE(LibraryClient(QString()).search(S("x"), false)); // no server set
}

// ---- download ---------------------------------------------------------------------

struct Download {
    QStringList progress;
    bool failed = false;
    QString why;
    bool refused = false;
    QString path;
    QByteArray content;
    // Whether the file could be opened inside the packageReady handler; the tests expect it to be
    // gone afterwards.
    bool existedWhileReady = false;

    // The lambdas hold this object's address, so it must not be copied or moved, and must live for
    // as long as the client may emit. Build it before starting the download, or early signals are
    // missed.
    explicit Download(LibraryClient &client)
    {
        QObject::connect(&client, &LibraryClient::downloadProgress, [this](const QString &t) { progress << t; });
        QObject::connect(&client, &LibraryClient::downloadFailed, [this](const QString &w, bool r) {
            failed = true;
            why = w;
            refused = r;
        });
        // The content has to be read here, inside the signal, because the client removes the file
        // once the download is over.
        QObject::connect(&client, &LibraryClient::packageReady, [this](const QString &p) {
            path = p;
            QFile f(p);
            existedWhileReady = f.open(QIODevice::ReadOnly);
            content = f.readAll();
        });
    }
    // A path arrives with packageReady and a failure with downloadFailed, so either one ends the
    // wait; a test then checks which it was.
    bool done() const { return failed || !path.isEmpty(); }
};

TEST(OnlineLibraryDownload, ProgressPerKilobyteAndTheFileIsRemoved)
{
    // Bytes that differ from their neighbours let the comparison below notice a body that was
    // shifted; the pattern repeats after 256 bytes.
    QByteArray body(10 * 1024, 'x');
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7);
    // Progress comes once per kilobyte, so 10 KB gives ten texts either way: 10% to 100% when the
    // length is known, 1 KB to 10 KB when it is not.
    struct Case {
        const char *what;
        bool withLength;
        QStringList firstAndLast;
    } cases[] = {
        {"length", true, {S("正在下载...10%"), S("正在下载...100%")}},
        {"chunks without a length", false, {S("正在下载...1 KB"), S("正在下载...10 KB")}},
    };
    for (const Case &c : cases) {
        HttpFixture http;
        http.response = c.withLength ? HttpFixture::ok(body) : HttpFixture::chunked(body);
        LibraryClient client(http.address());
        Download d(client);
        ASSERT_TRUE(client.download(http.address() + QStringLiteral("/lib/a.jpg")));
        // A second download is turned down while the first runs, before the event loop has turned.
        EXPECT_FALSE(client.download(http.address() + QStringLiteral("/lib/b.jpg"))) << c.what;
        ASSERT_TRUE(waitFor([&] { return d.done(); })) << c.what;
        EXPECT_FALSE(d.failed) << c.what;
        // The client was given the picture's address and has worked out the package's address
        // itself.
        EXPECT_TRUE(http.lastRequest.startsWith("GET /lib/a.T13 ")) << c.what;
        // The chunked server sends parts of 4096, 4096 and 2048 bytes, yet there are ten steps:
        // they follow the kilobytes, not the chunks.
        ASSERT_EQ(d.progress.size(), 10) << c.what;
        EXPECT_EQ(d.progress.first(), c.firstAndLast.first()) << c.what;
        EXPECT_EQ(d.progress.last(), c.firstAndLast.last()) << c.what;
        EXPECT_TRUE(d.existedWhileReady);
        EXPECT_EQ(d.content, body) << c.what;
        EXPECT_EQ(QFileInfo(d.path).fileName(), kDownloadFileName);
        // Both the file and the folder made for it are gone when the download is over, so whoever
        // wants the package must use it during the signal.
        EXPECT_FALSE(QFileInfo::exists(d.path)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(d.path).path())) << c.what;
    }
}

TEST(OnlineLibraryDownload, ShortBodyOrRefusedAddressImportsNothing)
{
    HttpFixture http;
    // The header promises 5000 bytes and the server closes after 1500, so the missing 3500 must
    // turn the download into a failure.
    http.response = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + QByteArray(1500, 'x');
    LibraryClient client(http.address());
    Download d(client);
    ASSERT_TRUE(client.download(http.address() + QStringLiteral("/a.jpg")));
    ASSERT_TRUE(waitFor([&] { return d.done(); }));
    EXPECT_TRUE(d.failed);
    EXPECT_TRUE(d.path.isEmpty());
    EXPECT_FALSE(client.downloading());
    // Nothing is running any more, as the line before shows, so the address alone is the reason
    // for this refusal.
    EXPECT_FALSE(client.download(QStringLiteral("file:///tmp/a.jpg")));
}

// Servers that stall, trickle, lie about lengths or never end: every
// request is given up by its deadline or its size, says why, and the next
// search can start; no such package reaches the import.
TEST(OnlineLibraryLimits, StallingTricklingLyingAndEndlessServersAreRefused)
{
    Limits limits;
    // Long enough for a loaded machine to answer the cases that are not
    // about the deadline; a case about it gets a short one of its own. Its
    // server never finishes (it stalls, or trickles a long body a byte at a
    // time), so nothing but the deadline can end it, and a deadline
    // restarted by each byte would never end the trickle.
    limits.searchMs = 10'000;
    limits.downloadMs = 10'000;
    limits.pictureMs = 10'000;
    constexpr int kDeadlineMs = 200;
    // Small sizes let the fixture pass a limit within a few packets; the real limits have their
    // own test below.
    limits.replyBytes = 4096;
    limits.packageBytes = 64 * 1024;
    limits.pictureBytes = 8192;
    const QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    struct Case {
        const char *what;
        QByteArray response;
        int trickleMs;
        int trickleBytes;
        // The exact text tells which rule ended the request, so a case that is stopped by the
        // wrong limit fails.
        QString why;
        int deadlineMs = 0; // 0: the roomy one
    };
    // The first two cases can end by the deadline alone. The third sends just three bytes, so its
    // declared length must be enough to refuse it. The fourth declares nothing and adds 1024 bytes
    // every 5 ms, so the bytes received must be counted against the 4096.
    const Case searches[] = {
        {"stalls before its body", head + "Content-Length: 100\r\n\r\n", 0, 0, timeoutText(kDeadlineMs), kDeadlineMs},
        {"a byte now and then", head + "Content-Length: 1000\r\n\r\n", 20, 1, timeoutText(kDeadlineMs),
         kDeadlineMs},
        {"says a gigabyte", head + "Content-Length: 1073741824\r\n\r\nabc", 0, 0,
         tooLargeText(S("云端模板服务器的回复"), 4096)},
        {"no length, no end", head + "\r\n", 5, 1024, tooLargeText(S("云端模板服务器的回复"), 4096)},
    };
    for (const Case &c : searches) {
        SCOPED_TRACE(c.what);
        HttpFixture http;
        // If the server closed after its response, the stalling case would end as a broken
        // connection and not by the deadline.
        http.holdOpen = true;
        http.response = c.response;
        http.trickleMs = c.trickleMs;
        http.trickleBytes = c.trickleBytes;
        LibraryClient client(http.address());
        // A copy per case keeps the short deadline out of the cases about size, which need the
        // roomy one.
        Limits caseLimits = limits;
        if (c.deadlineMs)
            caseLimits.searchMs = c.deadlineMs;
        client.setLimits(caseLimits);
        std::optional<QString> failed;
        QObject::connect(&client, &LibraryClient::searchFailed, [&](const QString &why, bool refused) {
            // The flag tells a refusal by the client's own rules from an error of the network.
            EXPECT_TRUE(refused);
            failed = why;
        });
        ASSERT_TRUE(client.search(S("x"), true));
        ASSERT_TRUE(waitFor([&] { return failed.has_value(); }));
        EXPECT_EQ(*failed, c.why);
        EXPECT_FALSE(client.searching());
        // The same server now behaves, and the same client must recover. The trickle setting is
        // read when a request is answered, so the change takes effect for the next one.
        http.holdOpen = false;
        http.trickleMs = 0;
        http.response = HttpFixture::ok(kNotFoundReply.toUtf8());
        // The roomy deadline is put back, or the second search would have just 200 ms in two of
        // the cases.
        client.setLimits(limits);
        bool found = false;
        QObject::connect(&client, &LibraryClient::searchFinished, [&] { found = true; });
        ASSERT_TRUE(client.search(S("x"), true)) << "the next search runs";
        EXPECT_TRUE(waitFor([&] { return found; }));
    }

    // The first case must be refused for its declared size, not for the six bytes that came. The
    // last one stays far below the limit and ends by closing, but without a length nothing shows
    // that its 3000 bytes are the whole file.
    const Case downloads[] = {
        {"says 999999999999999999 bytes", head + "Content-Length: 999999999999999999\r\n\r\nSQLite", 0, 0,
         tooLargeText(S("模板文件"), 64 * 1024)},
        {"no length, no end", head + "\r\n", 5, 4096, tooLargeText(S("模板文件"), 64 * 1024)},
        {"a byte now and then", head + "Content-Length: 5000\r\n\r\n", 20, 1, timeoutText(kDeadlineMs),
         kDeadlineMs},
        {"no length, ends", head + "\r\n" + QByteArray(3000, 'x'), 0, 0,
         S("服务器没有给出模板文件的长度，无法确认文件完整，没有导入。")},
    };
    for (const Case &c : downloads) {
        SCOPED_TRACE(c.what);
        HttpFixture http;
        // The server has to close in the cases without a trickle: the last one is about a body
        // that does end.
        http.holdOpen = c.trickleMs > 0;
        http.response = c.response;
        http.trickleMs = c.trickleMs;
        http.trickleBytes = c.trickleBytes;
        LibraryClient client(http.address());
        Limits caseLimits = limits;
        if (c.deadlineMs)
            caseLimits.downloadMs = c.deadlineMs;
        client.setLimits(caseLimits);
        Download d(client);
        ASSERT_TRUE(client.download(http.address() + S("/a.jpg")));
        ASSERT_TRUE(waitFor([&] { return d.done(); }));
        EXPECT_TRUE(d.failed);
        EXPECT_TRUE(d.refused);
        EXPECT_EQ(d.why, c.why);
        EXPECT_TRUE(d.path.isEmpty());
        EXPECT_FALSE(client.downloading());
    }

    // A picture of 9000 bytes, sent properly and with its length, is 808 over the limit of 8192.
    HttpFixture http;
    http.response = HttpFixture::ok(QByteArray(9000, 'p'));
    LibraryClient client(http.address());
    client.setLimits(limits);
    std::optional<QString> pictureFailed;
    QObject::connect(&client, &LibraryClient::pictureFailed, [&](const QString &why) { pictureFailed = why; });
    ASSERT_TRUE(client.fetchPicture(http.address() + S("/a.jpg")));
    ASSERT_TRUE(waitFor([&] { return pictureFailed.has_value(); }));
    EXPECT_EQ(*pictureFailed, tooLargeText(S("背景图片"), 8192));
}

// A body that never ends, chunked or without a length, is refused as soon
// as the bytes that arrived pass the limit: the server has sent little more
// than the limit when the client lets go (the client holds at most that).
TEST(OnlineLibraryLimits, EndlessBodiesAreRefusedWhileTheyArrive)
{
    // Defaults are used on purpose, so the expected texts and bounds below follow them if they
    // change.
    const Limits limits; // the real ones
    using Framing = test::EndlessServer::Framing;
    enum class Request { Search, Download, Picture };
    struct Case {
        const char *what;
        Request request;
        Framing framing;
        QString why;
        qint64 limit;
    };
    const Case cases[] = {
        {"search, chunked", Request::Search, Framing::Chunked, tooLargeText(S("云端模板服务器的回复"), limits.replyBytes),
         limits.replyBytes},
        {"package, chunked", Request::Download, Framing::Chunked, tooLargeText(S("模板文件"), limits.packageBytes),
         limits.packageBytes},
        {"package, no length", Request::Download, Framing::NoLength, tooLargeText(S("模板文件"), limits.packageBytes),
         limits.packageBytes},
        {"picture, chunked", Request::Picture, Framing::Chunked, tooLargeText(S("背景图片"), limits.pictureBytes),
         limits.pictureBytes},
    };
    // Far past every limit: without a bound on what is held, the refusal
    // would come only when this much was sent.
    constexpr qint64 kServerStopsAt = qint64(256) << 20;
    // Bytes can be sent and still wait in socket buffers when the client lets go, so 16 MB are
    // allowed on top. The check has meaning as long as limit plus slack stays below the 256 MB at
    // which the server stops.
    constexpr qint64 kSlack = qint64(16) << 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::EndlessServer server(c.framing, kServerStopsAt, 60);
        LibraryClient client(server.address());
        std::optional<QString> failed;
        // One variable serves all three failure signals, since a client makes a single request
        // here.
        QObject::connect(&client, &LibraryClient::searchFailed, [&](const QString &why, bool) { failed = why; });
        QObject::connect(&client, &LibraryClient::downloadFailed, [&](const QString &why, bool) { failed = why; });
        QObject::connect(&client, &LibraryClient::pictureFailed, [&](const QString &why) { failed = why; });
        const QString at = server.address() + S("/a.jpg");
        // The search goes to the client's own path on the server, so the picture address is used
        // by the other two alone.
        ASSERT_TRUE(c.request == Request::Search ? client.search(S("x"), true)
                    : c.request == Request::Download ? client.download(at)
                                                     : client.fetchPicture(at));
        // The real limits take many more bytes to reach than the small ones above, hence a minute
        // instead of the usual ten seconds.
        ASSERT_TRUE(waitFor([&] { return failed.has_value(); }, 60'000));
        EXPECT_EQ(*failed, c.why);
        EXPECT_LT(server.bodyBytesSent(), c.limit + kSlack);
        // The signal alone does not prove that the transfer ended; the server must also see the
        // connection go.
        EXPECT_TRUE(waitFor([&] { return server.clientLeft(); }, 10'000)) << "the transfer was stopped";
    }
}

// A redirect is followed on the same server only; an error page is no list.
TEST(OnlineLibrarySearch, RedirectElsewhereAndErrorPagesAreRefused)
{
    HttpFixture other;
    // The other server has a valid list ready, so following the redirect would show up as a
    // successful search.
    other.response = HttpFixture::ok("甲|2013-5-7|210|99|http://h/a.jpg");
    HttpFixture http;
    const QByteArray elsewhere = (other.address() + kSearchPath).toUtf8(); // another port: another server
    http.responses[kSearchPath.toUtf8()] =
        "HTTP/1.1 302 Found\r\nLocation: " + elsewhere + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    LibraryClient client(http.address());
    std::optional<QString> failed;
    bool found = false;
    QObject::connect(&client, &LibraryClient::searchFailed, [&](const QString &why, bool) { failed = why; });
    QObject::connect(&client, &LibraryClient::searchFinished, [&] { found = true; });
    ASSERT_TRUE(client.search(S("x"), true));
    // Waiting for either outcome lets a wrong success fail at once instead of running out the
    // time.
    ASSERT_TRUE(waitFor([&] { return failed.has_value() || found; }));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, redirectText(QUrl(QString::fromUtf8(elsewhere))));
    // The other server was not even asked: the redirect is refused before a request goes out, not
    // after the answer.
    EXPECT_TRUE(other.requestLines.isEmpty());

    // On the same server the redirect is followed.
    http.responses[kSearchPath.toUtf8()] =
        "HTTP/1.1 302 Found\r\nLocation: /moved\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    http.responses["/moved"] = HttpFixture::ok("甲|2013-5-7|210|99|http://h/a.jpg");
    // Only the failure needs a reset; found is still false, because the first search did not
    // succeed.
    failed.reset();
    ASSERT_TRUE(client.search(S("x"), true));
    ASSERT_TRUE(waitFor([&] { return failed.has_value() || found; }));
    EXPECT_TRUE(found);

    // With no response set for the search path, the fixture falls back to the page below. Its
    // status is 200, so the content alone can give it away.
    http.responses.clear();
    http.response = HttpFixture::ok("<html><head><title>Welcome</title></head><body>It works</body></html>");
    failed.reset();
    found = false;
    ASSERT_TRUE(client.search(S("x"), true));
    ASSERT_TRUE(waitFor([&] { return failed.has_value() || found; }));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, notLibraryText());
}

// A downloaded package whose template exists asks; No imports nothing and
// is no failure.
class OnlineImport : public test::TemplateFixture {};

TEST_F(OnlineImport, DownloadedPackageAsksBeforeReplacing)
{
    // The package is made from this template in the fixture's own account set; the import goes
    // into a separate copy, where a template of the same name is filed in another folder.
    makeTemplate(S("甲"), {field(FieldType::TextBox, S("金额"), {{1, "1"}})});
    const QString path = scratch_.path(QStringLiteral("Tmp.bin")); // the extension does not matter here
    writeTemplatePackage(*conn, S("甲"), path);
    db::Connection target(scratch_.copyAccountSet(QStringLiteral("t.KVB")));
    templates::createTemplate(target, newTemplate(S("别的"), S("甲")));

    ui::ScopedResponder responder;
    // Answers are used up in order: No for the first import, Yes for the second.
    responder.script.answer(ui::Answer::No).answer(ui::Answer::Yes);
    // An empty result is neither the success text nor an error, so a caller can tell a declined
    // import from a failed one.
    EXPECT_EQ(importDownloadedPackage(target, path, {.folder = S("收据")}), std::nullopt);
    EXPECT_EQ(loadTemplate(target, S("甲"))->folder, S("别的"));
    EXPECT_EQ(importDownloadedPackage(target, path, {.folder = S("收据")}), kDownloadImported);
    // The folder is the one asked for in the import options. The field of the package came along,
    // while the template that stood here was created without fields being saved.
    EXPECT_EQ(loadTemplate(target, S("甲"))->folder, S("收据"));
    EXPECT_EQ(loadFields(target, S("甲")).size(), 1u);
}

} // namespace
