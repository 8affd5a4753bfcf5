/*
 * Serves scripted HTTP replies from the event loop of the thread that owns it. Bytes gather per
 * socket until the blank line ending the request header, then the requested path is counted and
 * its route, or a 404 page, is sent. As the fixture has no thread of its own, a test has to wait
 * through waitFor, which keeps events running.
 */
#include "httpfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <memory>

namespace tw::test {

HttpFixture::HttpFixture(const QHostAddress &address)
{
    // Port 0 lets the system pick a free port, so several fixtures can listen at once; base()
    // reports the one chosen.
    server_.listen(address, 0);
    connect(&server_, &QTcpServer::newConnection, this, &HttpFixture::onConnection);
}

HttpFixture::~HttpFixture()
{
    for (const QPointer<QTcpSocket> &s : sockets_)
        if (s)
            s->abort();
}

QString HttpFixture::base() const
{
    return QStringLiteral("http://%1:%2").arg(server_.serverAddress().toString()).arg(server_.serverPort());
}

void HttpFixture::onConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        sockets_ << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            pending_[socket] += socket->readAll();
            if (pending_[socket].contains("\r\n\r\n"))
                answer(socket);
        });
    }
}

void HttpFixture::answer(QTcpSocket *socket)
{
    const QByteArray request = pending_.take(socket);
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
    requests_ << path;

    HttpReply reply;
    if (routes_.contains(path)) {
        reply = routes_.value(path);
    } else {
        reply.status = 404;
        reply.body = "<html><body>404 Not Found</body></html>";
    }
    if (!reply.location.isEmpty()) {
        reply.status = 302;
        reply.body.clear();
    }
    const QByteArray reason = reply.status < 300 ? " OK" : reply.status < 400 ? " Found" : " Not Found";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + reason
                      + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    // Unset means the true body size, empty omits the header, and other text goes out unchecked:
    // "8192" over a 4096-byte body keeps the client waiting for more.
    const QByteArray length = reply.contentLength.value_or(QByteArray::number(reply.body.size()));
    if (!length.isEmpty())
        head += "Content-Length: " + length + "\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(reply.sendBytes < 0 ? reply.body : reply.body.left(reply.sendBytes));
    if (reply.trickleMs > 0 && reply.sendBytes >= 0) {
        // The timer belongs to the socket and dies with it. With sendBytes 100, the first tick
        // sends body[100]; the connection stays open even after the last byte.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(reply.sendBytes);
        connect(timer, &QTimer::timeout, socket, [socket, sent, body = reply.body] {
            if (*sent < body.size())
                socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.trickleMs);
        return;
    }
    if (!reply.stall)
        socket->disconnectFromHost();
}

bool waitFor(const std::function<bool()> &pred, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one already true succeeds even with ms 0.
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace tw::test
