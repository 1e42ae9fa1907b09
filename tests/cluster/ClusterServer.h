#pragma once

// A DX cluster of the test's own on 127.0.0.1: it takes one connection, records what the client
// sends and writes what the test gives it. It lives as long as the test's object.

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class TClusterServer : public QObject
{
public:
    TClusterServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this,
                    [this] { m_received += m_socket->readAll(); });
        });
    }
    ~TClusterServer() override { m_server.close(); }

    quint16 Port() const { return m_server.serverPort(); }
    bool WaitForClient()
    {
        return QTest::qWaitFor([this] { return m_socket != nullptr; }, 5000);
    }
    // Writes the bytes as one segment and lets them go out before the next write.
    void Send(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
        m_socket->waitForBytesWritten(1000);
        QTest::qWait(30);
    }
    bool WaitForReceived(const QByteArray &text)
    {
        return QTest::qWaitFor([&] { return m_received.contains(text); }, 5000);
    }
    QByteArray Received() const { return m_received; }
    void Close() { m_socket->disconnectFromHost(); }

private:
    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_received;
};
