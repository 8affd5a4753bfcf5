#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>

// A small HTTP server on 127.0.0.1 for the updater's tests: each path gets
// a scripted reply, which may lie about its length, stop early or stall.
namespace tw::test {

struct HttpReply {
    int status = 200;
    QByteArray body;
    // The Content-Length header: nullopt sends the body's size, an empty
    // value leaves the header out, anything else is sent as it stands.
    std::optional<QByteArray> contentLength;
    qint64 sendBytes = -1; // body bytes actually sent at once; -1: all of them
    bool stall = false;    // keep the connection open afterwards, silent
    int trickleMs = 0;     // then one more byte of the body every trickleMs (the connection stays open)
    QByteArray location;   // a redirect (status 302) to this address
};

class HttpFixture : public QObject {
public:
    // On 127.0.0.1, or another loopback address (a second host).
    explicit HttpFixture(const QHostAddress &address = QHostAddress::LocalHost);
    ~HttpFixture() override;

    QString base() const; // "http://<address>:<port>"
    void route(const QString &path, const HttpReply &reply) { routes_[path] = reply; }
    // Every path asked for, in order.
    const QStringList &requests() const { return requests_; }
    int requestsOf(const QString &path) const { return int(requests_.count(path)); }

private:
    void onConnection();
    void answer(QTcpSocket *socket);

    QTcpServer server_;
    QHash<QString, HttpReply> routes_;
    QStringList requests_;
    QHash<QTcpSocket *, QByteArray> pending_;
    QList<QPointer<QTcpSocket>> sockets_;
};

// Runs the event loop until pred holds or ms have passed.
bool waitFor(const std::function<bool()> &pred, int ms = 10000);

} // namespace tw::test
