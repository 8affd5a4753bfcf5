#pragma once
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <map>

namespace tw::test {

// An HTTP server on 127.0.0.1 for one test: records each request and
// answers it with the response set for its path (else `response`).
class HttpFixture : public QObject {
public:
    HttpFixture()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // The raw responses; the connection is closed after each unless
    // holdOpen (a transfer that never ends).
    QByteArray response;
    std::map<QByteArray, QByteArray> responses; // by request path
    bool holdOpen = false;
    // After the response, `trickleBytes` more bytes every `trickleMs` for as
    // long as the client listens (a trickling or endless body; the
    // connection stays open).
    int trickleMs = 0;
    int trickleBytes = 1;
    QByteArray lastRequest;
    QByteArray lastBody;
    QList<QByteArray> requestLines; // "GET /a.T13 HTTP/1.1", …

    static QByteArray ok(const QByteArray &body, bool withLength = true)
    {
        QByteArray r = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (withLength)
            r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return r + "\r\n" + body;
    }
    // The body in chunks of 4 KB: its end is marked, though no length is given.
    static QByteArray chunked(const QByteArray &body)
    {
        QByteArray r = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        for (qsizetype at = 0; at < body.size(); at += 4096) {
            const QByteArray part = body.mid(at, 4096);
            r += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        return r + "0\r\n\r\n";
    }

private:
    void onData(QTcpSocket *s)
    {
        QByteArray &buffer = buffers_[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        int length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        if (buffer.size() < end + 4 + length)
            return;
        lastRequest = head;
        lastBody = buffer.mid(end + 4, length);
        buffer.clear();
        const QByteArray line = head.left(head.indexOf("\r\n"));
        requestLines << line;
        const QByteArray path = line.split(' ').value(1);
        const auto it = responses.find(path);
        s->write(it == responses.end() ? response : it->second);
        if (trickleMs > 0) {
            auto *timer = new QTimer(s);
            connect(timer, &QTimer::timeout, s, [this, s] { s->write(QByteArray(trickleBytes, 'x')); });
            timer->start(trickleMs);
            return;
        }
        if (!holdOpen)
            s->disconnectFromHost();
    }
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

// Runs the event loop until done() or the time is up.
inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

} // namespace tw::test
