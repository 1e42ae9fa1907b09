#pragma once

// A scoreboard for the tests: HTTP on 127.0.0.1 at a free port that takes POSTs, records them and
// answers with the status set (or drops the connection at once, as a server that refuses).
// Requests are bounded in size; the server and its connections end with the object.

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct TReceivedPost
{
    QByteArray method, path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

class TScoreboardServer : public QObject
{
public:
    TScoreboardServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                if (drop) {
                    ++dropped;
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    ~TScoreboardServer() override
    {
        m_server.close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

    QUrl Url(const QString &path = QStringLiteral("/post")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    int status = 200;
    bool drop = false; // close every connection at once, unanswered
    int dropped = 0;
    QList<TReceivedPost> posts;

private:
    static constexpr qsizetype MaxRequestBytes = 256 * 1024;

    void Read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (buffer.size() > MaxRequestBytes) {
            socket->abort();
            return;
        }
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        TReceivedPost post;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        post.method = first.value(0);
        post.path = first.value(1);
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            post.headers.insert(line.left(colon).trimmed().toLower(),
                                line.mid(colon + 1).trimmed());
        }
        const qsizetype length = post.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return; // the body is still coming
        post.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        posts << post;
        const QByteArray reason = status == 200 ? "OK" : "Error";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                      "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
