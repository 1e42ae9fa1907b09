#pragma once

// A read-only web server for the station's score page, HTTP/1.0: one GET per connection, the
// answer with its length, then the connection is closed. Only GET (and HEAD) of its own paths
// are answered; any other method gets 405, a request head over MaxRequestBytes 431 (431 Request
// Header Fields Too Large), a request with a body 413, an unknown path 404. Nothing it serves can
// change anything: it only asks its page functions for their bytes.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;
class QTimer;

class TScorePageServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxRequestBytes = 4096;
    static constexpr int MaxConnections = 16;
    static constexpr int IdleMs = 10000; // a connection that sends no whole request is closed

    struct TPage
    {
        QByteArray contentType;
        std::function<QByteArray()> body;
    };

    explicit TScorePageServer(QObject *parent = nullptr);
    ~TScorePageServer() override;

    // Serves path ("/", "/score.xml") with what body gives when it is asked for.
    void SetPage(const QByteArray &path, TPage page);

    // Listens on address and port (0: any free port); false and the reason when it cannot.
    bool Listen(const QHostAddress &address, quint16 port, QString *error = nullptr);
    void Stop();
    bool Listening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QHostAddress Address() const { return m_server.serverAddress(); }

private:
    void Accept();
    void Read(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, int status, const QByteArray &reason,
                const QByteArray &contentType, const QByteArray &body, bool head = false);

    QTcpServer m_server;
    QHash<QByteArray, TPage> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
