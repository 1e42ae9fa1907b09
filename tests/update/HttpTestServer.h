#pragma once

// An update server for the tests: HTTP/1.1 on 127.0.0.1, a free port, one request per connection.
// Each path answers as its route says; a path without a route answers 404 with an error page.
// Every request is recorded. Requests are bounded in size, and the server and its connections end
// with the object.

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct THttpRoute
{
    enum class Mode {
        Whole,          // the body with its Content-Length
        NoLength,       // the body without Content-Length, the connection closed after it
        Cut,            // the whole length announced, half the body sent, the connection closed
        CutUnannounced, // the length in the answer to HEAD only, half the body sent, closed
        Silent,         // the request is taken and never answered
        Endless,        // the body over and over without a length, as fast as the client reads,
                        // until the client closes
    };
    QByteArray body;
    Mode mode = Mode::Whole;
    int status = 200;
};

struct THttpRequest
{
    QByteArray method; // GET, HEAD
    QByteArray path;   // as sent, percent-encoded
    QByteArray userAgent;
    QByteArray acceptEncoding;
};

class THttpTestServer : public QObject
{
public:
    THttpTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }
    ~THttpTestServer() override { Stop(); }

    bool Listening() const { return m_server.isListening(); }
    QUrl Url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
    }

    // Closes the port and every connection: nothing answers any more.
    void Stop()
    {
        m_server.close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

    void Set(const QByteArray &path, THttpRoute route) { m_routes.insert(path, std::move(route)); }
    void Remove(const QByteArray &path) { m_routes.remove(path); }

    QList<THttpRequest> requests;
    qint64 endlessSent = 0; // bytes of Endless bodies handed to the sockets

    // The paths asked for with a method, in order.
    QList<QByteArray> Paths(const QByteArray &method) const
    {
        QList<QByteArray> paths;
        for (const THttpRequest &r : requests)
            if (r.method == method)
                paths << r.path;
        return paths;
    }

private:
    static constexpr qsizetype MaxRequestBytes = 16 * 1024;

    void Read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > MaxRequestBytes)
                socket->abort();
            return;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        m_buffers.remove(socket);
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        THttpRequest request{first.value(0), first.value(1), {}, {}};
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "user-agent")
                request.userAgent = value;
            else if (name == "accept-encoding")
                request.acceptEncoding = value;
        }
        requests << request;
        Answer(socket, request);
    }

    void Answer(QTcpSocket *socket, const THttpRequest &request)
    {
        THttpRoute route = m_routes.value(
            request.path, THttpRoute{"<html><body>404 Not Found</body></html>", {}, 404});
        if (route.mode == THttpRoute::Mode::Silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                          (route.status == 200 ? " OK" : " Error") +
                          "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
        const bool cut =
            route.mode == THttpRoute::Mode::Cut || route.mode == THttpRoute::Mode::CutUnannounced;
        if (route.mode != THttpRoute::Mode::NoLength && route.mode != THttpRoute::Mode::Endless &&
            (route.mode != THttpRoute::Mode::CutUnannounced || request.method == "HEAD"))
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        if (route.mode == THttpRoute::Mode::Endless && request.method != "HEAD") {
            // A little ahead of what the client has taken: the test's own memory stays small.
            auto more = [this, socket, body = route.body] {
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 4 * body.size()) {
                    socket->write(body);
                    endlessSent += body.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, this, more);
            more();
            return;
        }
        if (request.method != "HEAD")
            socket->write(cut ? route.body.left(route.body.size() / 2) : route.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, THttpRoute> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
