#pragma once
#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// An HTTP server on 127.0.0.1 whose body never ends: after the head it
// sends blocks as fast as the client takes them, until the client goes away,
// `maxBytes` are sent or `maxSeconds` have passed (it stops by itself). It
// runs on a thread of its own, so a client that does not run its event loop
// still meets a server that keeps sending. Each connection is answered so,
// except the paths given a fixed raw response.
namespace tw::test {

class EndlessServer {
public:
    // Declared: a Content-Length of maxBytes, and that many bytes sent.
    enum class Framing { Chunked, NoLength, Declared };

    explicit EndlessServer(Framing framing, qint64 maxBytes = qint64(4) << 30, int maxSeconds = 60,
                           std::map<QByteArray, QByteArray> fixed = {})
        : framing_(framing), maxBytes_(maxBytes), maxSeconds_(maxSeconds), fixed_(std::move(fixed))
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(listen_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr *>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~EndlessServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    EndlessServer(const EndlessServer &) = delete;
    EndlessServer &operator=(const EndlessServer &) = delete;

    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    // Body bytes sent so far, over all connections.
    qint64 bodyBytesSent() const { return sent_; }
    // True once a client closed its connection while the body went on.
    bool clientLeft() const { return clientLeft_; }

private:
    bool waitFor(int fd, short events) const
    {
        const auto deadline = started_ + std::chrono::seconds(maxSeconds_);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, 50);
            if (n > 0)
                return true;
        }
        return false;
    }

    void run()
    {
        started_ = std::chrono::steady_clock::now();
        while (waitFor(listen_, POLLIN)) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            serve(fd);
            ::close(fd);
        }
    }

    void serve(int fd)
    {
        QByteArray request;
        char buf[4096];
        while (!request.contains("\r\n\r\n") && waitFor(fd, POLLIN)) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            request.append(buf, n);
        }
        const QByteArray firstLine = request.left(request.indexOf("\r\n"));
        const auto fixed = fixed_.find(firstLine.split(' ').value(1));
        if (fixed != fixed_.end()) {
            sendAll(fd, fixed->second);
            return;
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        if (framing_ == Framing::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        if (framing_ == Framing::Declared)
            head += "Content-Length: " + QByteArray::number(maxBytes_) + "\r\n";
        head += "\r\n";
        if (!sendAll(fd, head))
            return;
        const QByteArray data(64 * 1024, 'x');
        const QByteArray block = framing_ == Framing::Chunked
                                     ? QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n"
                                     : data;
        qint64 left = maxBytes_;
        while (left > 0) {
            const QByteArray part = left < data.size() && framing_ != Framing::Chunked ? data.left(left) : block;
            if (!sendAll(fd, part))
                return;
            const qint64 n = std::min<qint64>(left, data.size());
            sent_ += n;
            left -= n;
        }
    }

    bool sendAll(int fd, const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (!waitFor(fd, POLLOUT))
                return false;
            const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0) {
                clientLeft_ = true;
                return false;
            }
            at += n;
        }
        return true;
    }

    const Framing framing_;
    const qint64 maxBytes_;
    const int maxSeconds_;
    const std::map<QByteArray, QByteArray> fixed_;
    int listen_ = -1;
    quint16 port_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> clientLeft_{false};
    std::atomic<qint64> sent_{0};
    std::thread thread_;
};

} // namespace tw::test
