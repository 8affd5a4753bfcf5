/*
 * Drives the real library window against a local server, with scripted answers in place of message
 * boxes. A test prepares the server and the responder first, because open() sends the search at
 * once; it then waits for the rows and clicks cells or buttons. A click on a download cell runs
 * through the window's client to the import, which writes to the account set at the fixture's
 * path; the tests read the result back through their own connection. Replies arrive while waitFor
 * runs the event loop, so a check placed right after a click sees the state before any answer.
 */
#include "jetcheck.h"
#include "platform/messages.h"
#include "templates/online_library_window.h"
#include "templates/template_package.h"
#include "httpfixture.h"
#include "templatefixture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace tw;
using namespace tw::templates;
using namespace tw::templates::online;
using tw::test::HttpFixture;
using tw::test::waitFor;

namespace {

using tw::test::S;

// Gives each test an account set that already holds the template 乙, and helpers to open the
// window, read its grid and build packages. Rows named 乙 therefore offer 更新 (update), and other
// names offer 下载 (download).
class LibraryWindowTest : public test::TemplateFixture {
protected:
    void SetUp() override
    {
        // The base class goes first: makeTemplate needs the account set that it prepares.
        TemplateFixture::SetUp();
        makeTemplate(S("乙"), {field(FieldType::TextBox, S("金额"))});
    }

    // Shows the window and starts its first search, without waiting for the reply. load() is
    // expected to return true even with no server set, as the message test below relies on that.
    std::unique_ptr<LibraryWindow> open(const QString &server, const QString &findText = S("支票"))
    {
        LibraryWindow::Setup setup;
        // The window opens its own connections through this lambda, which holds the fixture's
        // address, so a window must not outlive the test.
        setup.openConnection = [this] { return db::Connection(path_); };
        setup.import.folder = S("收据");
        setup.server = server;
        // The search text is therefore posted in GBK: 支 goes out as %D6%A7.
        setup.utf8 = false;
        auto w = std::make_unique<LibraryWindow>(std::move(setup));
        // The text must be in place before load(), which sends it.
        w->FindText = findText;
        w->show();
        EXPECT_TRUE(w->load());
        return w;
    }
    QString cell(LibraryWindow &w, int row, int col)
    {
        // A missing item reads as empty text, so a wrong grid shows up as a failed comparison and
        // not as a crash.
        const QTableWidgetItem *item = w.grid()->item(row, col);
        return item ? item->text() : QString();
    }
    QRgb colour(LibraryWindow &w, int row, int col)
    {
        // Unlike cell(), this needs the item to exist; call it once the rows are there.
        return w.grid()->item(row, col)->foreground().color().rgba();
    }
    // A package of a template made in a scratch account set of its own.
    QByteArray package(const QString &name, const QString &field)
    {
        // The separate account set keeps the template out of the tested one, which must learn of
        // it through the download. The folder 别处 is a marker: it should not turn up after an
        // import.
        db::Connection other(scratch_.copyAccountSet(name + S(".KVB")));
        templates::createTemplate(other, templates::newTemplate(S("别处"), name));
        // The class name is needed because the parameter called field hides the helper of the same
        // name.
        std::vector<FieldRecord> fields{TemplateFixture::field(FieldType::TextBox, field)};
        templates::saveFields(other, name, fields);
        // The file stays in the scratch folder under this name, and the download test reads it
        // again to make its Jet twin.
        const QString file = scratch_.path(name + S(".T13"));
        writeTemplatePackage(other, name, file);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(LibraryWindowTest, SearchFillsRowsWithDatesColoursAndCount)
{
    // The reply mixes a date with a time, a date with slashes and a blank line, which must come
    // out as three rows with dates in one form.
    HttpFixture http;
    http.response = HttpFixture::ok(S("甲|2013-5-7 10:01:02|210|99|http://h/a.jpg\r\n\r\n"
                                      "乙|2012/12/1|100|50|http://h/b.jpg\r\n"
                                      "丙|2014-01-02|1|2|http://h/c.jpg\r\n")
                                        .toUtf8());
    // The space and the "&" must reach the server escaped, as %20 and %26; a bare "&" would end
    // the field.
    auto w = open(http.address(), S("支 票&"));
    ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 3; }));
    EXPECT_TRUE(http.lastRequest.startsWith("POST /SQLActive/Tname.asp HTTP/1.1"));
    EXPECT_TRUE(http.lastRequest.toLower().contains("content-type: application/x-www-form-urlencoded"));
    EXPECT_EQ(http.lastBody, QByteArray("FindText=%D6%A7%20%C6%B1%26"));

    // The last column depends on the account set, not on the reply: 乙 exists there, so its row
    // says 更新.
    const QStringList expected[] = {{S("甲"), S("2013-05-07"), S("210"), S("99"), S("http://h/a.jpg"), S("查看"), S("下载")},
                                    {S("乙"), S("2012-12-01"), S("100"), S("50"), S("http://h/b.jpg"), S("查看"), S("更新")},
                                    {S("丙"), S("2014-01-02"), S("1"), S("2"), S("http://h/c.jpg"), S("查看"), S("下载")}};
    for (int row = 0; row < 3; ++row) {
        // The hidden picture column is compared too, since the window takes the addresses for its
        // requests from it.
        for (int col = 0; col < ColumnCount; ++col)
            EXPECT_EQ(cell(*w, row, col), expected[row][col]) << row << "," << col;
        EXPECT_EQ(w->grid()->rowHeight(row), 40);
    }
    // Blue marks a template that is new here, green one that can be updated.
    EXPECT_EQ(colour(*w, 0, ColDownload), qRgb(0, 128, 192));
    EXPECT_EQ(colour(*w, 1, ColDownload), qRgb(0, 255, 0));
    EXPECT_TRUE(w->grid()->isColumnHidden(ColPicture));
    EXPECT_EQ(w->countLabel()->text(), S("累计个数:3"));
    EXPECT_EQ(w->windowTitle(), S("云端在线模板"));

    // 刷  新 empties the list and asks again.
    http.response = HttpFixture::ok(S("丁|2014-01-02|1|2|http://h/d.jpg").toUtf8());
    // The list is emptied within the click itself; the new row cannot arrive before the event loop
    // runs again, so the count of 0 is certain to be seen.
    w->refreshButton()->click();
    EXPECT_EQ(w->grid()->rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 1; }));
    EXPECT_EQ(w->countLabel()->text(), S("累计个数:1"));
}

TEST_F(LibraryWindowTest, NotFoundNetworkErrorAndNoServerAreSaid)
{
    HttpFixture http;
    http.response = HttpFixture::ok(S("找不到符合条件的模板！").toUtf8());
    // Port 0 yields a free port, and closing the probe leaves an address where connections are
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    struct Case {
        const char *what;
        QString server;
        QString message;
        ui::Icon icon;
    } cases[] = {
        {"not found", http.address(), S("找不到符合\"支票\"的模板！"), ui::Icon::None},
        {"closed port", closed, S("网络连接错误"), ui::Icon::None},
        {"no server set", QString(), kMsgNoServer, ui::Icon::Warning},
    };
    for (const Case &c : cases) {
        // The responder must stand before open(), because without a server the message comes
        // during load(). A fresh one per case also keeps the call counts apart.
        ui::ScopedResponder r;
        auto w = open(c.server);
        ASSERT_TRUE(waitFor([&] { return !r.script.calls().empty(); })) << c.what;
        EXPECT_EQ(r.script.calls().front().text, c.message) << c.what;
        EXPECT_EQ(r.script.calls().front().icon, c.icon) << c.what;
        EXPECT_EQ(r.script.calls().front().buttons, ui::Buttons::OK) << c.what;
        EXPECT_EQ(r.script.calls().size(), 1u) << c.what;
        EXPECT_EQ(w->grid()->rowCount(), 0) << c.what;
    }
}

// Records over which window each message stands.
class OwnerRecorder : public ui::ScriptedResponder {
public:
    // Notes the owner and the busy state at the moment of asking, then leaves the answer to the
    // script.
    ui::Answer message(const ui::Call &call, QWidget *parent) override
    {
        parents.push_back(parent);
        // Without a busy function the entry is false. Both lists grow together, so the same index
        // means the same message.
        busyWhileAsked.push_back(busy && busy());
        return ScriptedResponder::message(call, parent);
    }
    std::vector<QWidget *> parents;
    std::vector<bool> busyWhileAsked;
    std::function<bool()> busy;
};

TEST_F(LibraryWindowTest, WithoutAServerTheMessageStandsOverTheOwnerAndNothingLooksBusy)
{
    QWidget frame;
    frame.resize(800, 600);
    frame.show();
    OwnerRecorder recorder;
    // The responder is set by plain pointer, so it has to be taken back below, before the recorder
    // goes out of scope.
    ui::setResponder(&recorder);
    LibraryWindow::Setup setup;
    setup.openConnection = [this] { return db::Connection(path_); };
    setup.server = QString();
    LibraryWindow w(std::move(setup), &frame);
    auto *bar = w.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(bar);
    // isHidden() looks at the bar's own state. isVisible() would be false in any case while the
    // window is not shown, and the check would prove nothing.
    recorder.busy = [bar] { return !bar->isHidden(); };
    EXPECT_TRUE(w.load()); // as the opener does: the first search before the window shows
    w.show();
    ui::setResponder(nullptr);
    ASSERT_EQ(recorder.parents.size(), 1u);
    EXPECT_EQ(recorder.parents.front(), &frame) << "the window is not up yet: the message stands over its owner";
    EXPECT_FALSE(recorder.busyWhileAsked.front());
    // The window is shown by now, so isVisible() says something about the bar itself.
    EXPECT_FALSE(bar->isVisible()) << "no search was sent";

    // A search that is sent shows the bar until the timer hides it.
    HttpFixture http;
    http.response = HttpFixture::ok(S("丁|2014-01-02|1|2|http://h/d.jpg").toUtf8());
    LibraryWindow::Setup served;
    served.openConnection = [this] { return db::Connection(path_); };
    served.server = http.address();
    LibraryWindow sent(std::move(served), &frame);
    // This time the window is shown before the search, so the bar can be seen as soon as load()
    // returns.
    sent.show();
    EXPECT_TRUE(sent.load());
    auto *sentBar = sent.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    EXPECT_TRUE(sentBar->isVisible());
    // The row and the hiding of the bar need not come at the same moment, so the wait asks for
    // both.
    EXPECT_TRUE(waitFor([&] { return !sentBar->isVisible() && sent.grid()->rowCount() == 1; }));
}

TEST_F(LibraryWindowTest, DownloadShowsProgressThenImportsIntoTheFolder)
{
    // The call also leaves 甲.T13 in the scratch folder, from which the Jet twin is made next.
    const QByteArray sqlite = package(S("甲"), S("单价"));
    // A library package may be a Jet file: the twin of the same one.
    const QString twin = scratch_.path(S("甲-jet.T13"));
    // An empty list means that the written file showed no problems; otherwise the assertion prints
    // them.
    ASSERT_EQ(test::jetcheck::writeChecked(twin, test::jetcheck::twinOfSqliteFile(scratch_.path(S("甲.T13")))),
              QStringList());
    QFile twinFile(twin);
    ASSERT_TRUE(twinFile.open(QIODevice::ReadOnly));
    const QByteArray jet = twinFile.readAll();
    struct Case {
        const char *what;
        QByteArray body;
        bool withLength;
        QString firstProgress;
        QString lastProgress;
    } cases[] = {
        {"with length", sqlite, true, S("正在下载...") + QString::number(100 / (sqlite.size() / 1024)) + S("%"),
         S("正在下载...100%")},
        {"chunks without a length", sqlite, false, S("正在下载...1 KB"), S("正在下载...") + sizeText(sqlite.size())},
        {"a Jet package", jet, true, S("正在下载...") + QString::number(100 / (jet.size() / 1024)) + S("%"),
         S("正在下载...100%")},
    };
    // With whole kilobytes the expected first percentage, 100 / (size / 1024), equals what the
    // first 1024 bytes give: a package of 40 KB starts at 2%.
    for (const Case &c : cases)
        ASSERT_EQ(c.body.size() % 1024, 0); // whole chunks: the last progress is 100%
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has imported 甲. Left in place, it would turn the cell's text into 更新 and
        // bring up the question about replacing.
        if (templateExists(*conn, S("甲")))
            deleteTemplateRows(*conn, S("甲"));
        HttpFixture http;
        // The server's own address is put into both rows, so the downloads come back to this
        // fixture; its port is known as soon as it is built.
        http.response = HttpFixture::ok(S("甲|2013-05-07|210|99|%1/lib/a.jpg\r\n丙|2013-05-07|1|2|%1/lib/c.jpg")
                                            .arg(http.address())
                                            .toUtf8());
        // The row names a.jpg, but the client asks for a.T13, so the package is filed under that
        // path.
        http.responses["/lib/a.T13"] = c.withLength ? HttpFixture::ok(c.body) : HttpFixture::chunked(c.body);
        ui::ScopedResponder r;
        auto w = open(http.address());
        ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 2; }));

        // Collects the texts that the download cell goes through. A change of colour also reports
        // changed data, so repeats are dropped, as is the text from before the click.
        QStringList shown;
        QObject::connect(w->grid()->model(), &QAbstractItemModel::dataChanged, w.get(), [&] {
            const QString t = cell(*w, 0, ColDownload);
            if (t != S("下载") && (shown.isEmpty() || shown.last() != t))
                shown << t;
        });
        QString file;
        bool fileExisted = false;
        // Existence is noted during the signal, because the file is expected to be gone by the
        // time the test can look again.
        QObject::connect(w->client(), &LibraryClient::packageReady, w.get(), [&](const QString &p) {
            file = p;
            fileExisted = QFileInfo::exists(p);
        });
        w->cellClicked(0, ColDownload);
        // The cell turns red within the click, before any byte has come.
        EXPECT_EQ(colour(*w, 0, ColDownload), qRgb(255, 0, 0));
        w->cellClicked(1, ColDownload); // ignored while the first runs
        EXPECT_EQ(cell(*w, 1, ColDownload), S("下载"));
        EXPECT_EQ(colour(*w, 1, ColDownload), qRgb(0, 128, 192));
        // The wait looks at the start of the text and the next line at all of it, so another
        // ending fails at once instead of running out the time.
        ASSERT_TRUE(waitFor([&] { return !shown.isEmpty() && shown.last().startsWith(S("下载并")); }));
        EXPECT_EQ(shown.last(), S("下载并导入成功"));
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown.first(), c.firstProgress);
        // The result text comes last, so the last progress is the one before it.
        EXPECT_EQ(shown.at(shown.size() - 2), c.lastProgress);
        // One text per kilobyte plus the result: 40 KB gives 41. As repeats are dropped, this
        // holds for packages up to 100 KB; beyond that, neighbouring steps can show the same
        // percentage.
        if (c.withLength)
            EXPECT_EQ(shown.size(), c.body.size() / 1024 + 1);
        EXPECT_EQ(http.requestLines.count(QByteArray("GET /lib/a.T13 HTTP/1.1")), 1);
        // The click on the second row was dropped, not kept for later.
        EXPECT_EQ(http.requestLines.count(QByteArray("GET /lib/c.T13 HTTP/1.1")), 0);
        // The folder is the one from the window's setup, not the 别处 stored with the package.
        EXPECT_EQ(loadTemplate(*conn, S("甲"))->folder, S("收据"));
        ASSERT_EQ(loadFields(*conn, S("甲")).size(), 1u);
        EXPECT_TRUE(fileExisted);
        EXPECT_EQ(QFileInfo(file).fileName(), S("Tmp.T13"));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
        // The template was new here, so there was nothing to ask.
        EXPECT_TRUE(r.script.calls().empty());
    }
}

TEST_F(LibraryWindowTest, AFailedDownloadSaysWhyAndADeclinedReplacementIsNoFailure)
{
    // The package has the field 新的 where the local 乙 has 金额, so the field name later tells which
    // of the two was kept.
    const QByteArray body = package(S("乙"), S("新的"));
    HttpFixture http;
    http.response = HttpFixture::ok(S("乙|2013-05-07|210|99|%1/a.jpg\r\n乙|2013-05-07|210|99|%1/b.jpg\r\n"
                                      "丁|2013-05-07|210|99|%1/d.jpg")
                                        .arg(http.address())
                                        .toUtf8());
    // The header gives the full size but half the body follows, so the transfer breaks off. The
    // second row has the same name and a complete package.
    http.responses["/a.T13"] = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body.left(body.size() / 2);
    http.responses["/b.T13"] = HttpFixture::ok(body);
    http.responses["/d.T13"] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ui::ScopedResponder r;
    auto w = open(http.address());
    ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 3; }));

    // Cut short, or not found: the cell goes back to its text, red, and the
    // network's error is said; nothing asked or imported.
    for (const auto &[row, was] : {std::pair{0, S("更新")}, std::pair{2, S("下载")}}) {
        SCOPED_TRACE(row);
        // Clearing lets the counts below start from zero for each row.
        r.script.clear();
        w->cellClicked(row, ColDownload);
        ASSERT_TRUE(waitFor([&] { return !w->client()->downloading(); }));
        EXPECT_EQ(cell(*w, row, ColDownload), was);
        EXPECT_EQ(colour(*w, row, ColDownload), qRgb(255, 0, 0));
        ASSERT_EQ(r.script.texts().size(), 1);
        EXPECT_TRUE(r.script.texts().front().startsWith(kMsgDownloadFailed)) << r.script.texts().front().toStdString();
        // The text is longer than the fixed beginning, so a reason follows it.
        EXPECT_GT(r.script.texts().front().size(), kMsgDownloadFailed.size());
        EXPECT_EQ(r.script.calls().front().icon, ui::Icon::Warning);
    }
    EXPECT_FALSE(templateExists(*conn, S("丁")));

    // Complete, but the existing template is kept: No is no failure, the
    // cell keeps its text.
    r.script.clear();
    QString file;
    QObject::connect(w->client(), &LibraryClient::packageReady, w.get(), [&](const QString &p) { file = p; });
    // The answer is queued after the clearing and before the click, so it is there when the
    // question comes.
    r.script.answer(ui::Answer::No);
    w->cellClicked(1, ColDownload);
    // The path shows that the whole package arrived, and the end of downloading() that the client
    // is through with it.
    ASSERT_TRUE(waitFor([&] { return !file.isEmpty() && !w->client()->downloading(); }));
    EXPECT_EQ(cell(*w, 1, ColDownload), S("更新"));
    EXPECT_EQ(r.script.texts(), QStringList{S("模板\"乙\"已存在，是否覆盖？")});
    // Folder and field are still the local ones: No left both the template and its fields
    // untouched.
    EXPECT_EQ(loadTemplate(*conn, S("乙"))->folder, S("支票"));
    ASSERT_EQ(loadFields(*conn, S("乙")).size(), 1u);
    EXPECT_EQ(loadFields(*conn, S("乙")).front().name, S("金额"));
    // The file is removed after a declined import too.
    EXPECT_FALSE(QFileInfo::exists(file));

    // An address that is no web address is not followed, and said so.
    r.script.clear();
    // Changing the hidden cell is enough to steer the download, because the address is read from
    // the grid at the click.
    w->grid()->item(0, ColPicture)->setText(S("file:///etc/passwd.jpg"));
    w->cellClicked(0, ColDownload);
    // The refusal happens within the click, so no waiting is needed. The message names the address
    // after .jpg was exchanged for .T13.
    EXPECT_FALSE(w->client()->downloading());
    EXPECT_EQ(r.script.texts(), QStringList{badPackageAddressMessage(S("file:///etc/passwd.T13"))});
}

TEST_F(LibraryWindowTest, ClosingAbortsTheDownloadAndRemovesTheFile)
{
    HttpFixture http;
    http.response = HttpFixture::ok(S("甲|2013-05-07|210|99|%1/a.jpg").arg(http.address()).toUtf8());
    // Promises 100000 bytes and sends 4096: enough for some progress, but the download cannot
    // finish.
    http.responses["/a.T13"] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(4096, 'x');
    ui::ScopedResponder r;
    auto w = open(http.address());
    ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 1; }));
    // Keeps the connection open after those bytes; otherwise it would break off by itself and the
    // test would not be about closing.
    http.holdOpen = true;
    w->cellClicked(0, ColDownload);
    ASSERT_TRUE(waitFor([&] { return cell(*w, 0, ColDownload).startsWith(S("正在下载...")); }));
    // The path is taken while the download runs, so that the file can be looked for after the
    // window has closed.
    const QString file = w->client()->downloadPath();
    ASSERT_TRUE(QFileInfo::exists(file));
    // Closing stops the transfer and clears file and folder within the click; the checks below run
    // without the event loop.
    w->cancelButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->client()->downloading());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
    EXPECT_FALSE(templateExists(*conn, S("甲")));
    // A download the user broke off is not reported as a failure.
    EXPECT_TRUE(r.script.calls().empty());
}

TEST_F(LibraryWindowTest, PictureViewAndBack)
{
    // A real picture is encoded in memory, and its odd size of 8 by 6 makes it easy to recognise.
    // It is a PNG under a .jpg address, so it has to be recognised by its bytes.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    HttpFixture http;
    http.response = HttpFixture::ok(S("甲|2013-05-07|210|99|%1/p/a.jpg").arg(http.address()).toUtf8());
    // Pictures are fetched from the address as it stands, without the exchange for .T13 that
    // packages get.
    http.responses["/p/a.jpg"] = HttpFixture::ok(png);
    auto w = open(http.address());
    ASSERT_TRUE(waitFor([&] { return w->grid()->rowCount() == 1; }));

    w->cellClicked(0, ColView);
    // The view changes at once, before the picture has arrived; until then the pixmap is null.
    EXPECT_TRUE(w->pictureShown());
    EXPECT_TRUE(w->grid()->isHidden());
    EXPECT_TRUE(w->refreshButton()->isHidden());
    EXPECT_TRUE(w->countLabel()->isHidden());
    EXPECT_EQ(w->cancelButton()->text(), S("返  回"));
    ASSERT_TRUE(waitFor([&] { return !w->pictureView()->pixmap().isNull(); }));
    EXPECT_EQ(w->pictureView()->pixmap().size(), QSize(8, 6));

    // While a picture is shown this button leads back to the list and the window stays open; the
    // next click, from the list, closes it.
    w->cancelButton()->click();
    EXPECT_FALSE(w->pictureShown());
    EXPECT_FALSE(w->grid()->isHidden());
    EXPECT_FALSE(w->countLabel()->isHidden());
    EXPECT_EQ(w->cancelButton()->text(), S("取  消"));
    EXPECT_TRUE(w->isVisible());
    w->cancelButton()->click();
    EXPECT_FALSE(w->isVisible());
    // Closing by this button ends the dialog as rejected.
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

} // namespace
