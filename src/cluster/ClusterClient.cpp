/*
 * Connects to a DX cluster over TCP and turns what it sends into signals. Connect resets the line
 * joiner and drops any earlier socket before dialling. The socket's connected, disconnected and
 * error signals set m_connected and become Connected, Disconnected or Failed, and each readyRead
 * runs Read. Read passes the bytes through TTelnetLines, gathers the spots of one read into a
 * single SpotsReceived, hands other lines on as TextReceived, and answers login prompts with the
 * call given to Connect.
 */
#include "ClusterClient.h"

#include "Trace.h"

TClusterAddress TClusterAddress::Of(const QString &text)
{
    TClusterAddress address;
    const QString trimmed = text.trimmed();
    // Only the first colon splits host from port. A port that is not a number from 1 to 65535
    // keeps the default 23: "host:0" gives port 23.
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    address.host = (colon < 0 ? trimmed : trimmed.left(colon)).trimmed();
    if (colon >= 0) {
        bool ok = false;
        const uint port = trimmed.mid(colon + 1).trimmed().toUInt(&ok);
        if (ok && port > 0 && port < 65536)
            address.port = quint16(port);
    }
    return address;
}

TClusterClient::TClusterClient(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<TSpot>>();
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        qCInfo(lcCluster).noquote().nospace()
            << "connected to " << m_socket.peerName() << ":" << m_socket.peerPort();
        m_connected = true;
        emit Connected();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        // A disconnect with no connection standing (a failed dial, or the abort in Connect) emits
        // nothing, so a failed attempt is reported only through Failed.
        if (!m_connected)
            return;
        m_connected = false;
        qCInfo(lcCluster).noquote() << "disconnected from" << m_socket.peerName();
        emit Disconnected();
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A closed connection is said by Disconnected; any other error (refused, unknown host,
        // time-out) before the connection stood is a failure to connect.
        if (!m_connected) {
            qCWarning(lcCluster).noquote().nospace()
                << "cannot connect to " << m_socket.peerName() << ":" << m_socket.peerPort() << ": "
                << m_socket.errorString();
            emit Failed(m_socket.errorString());
        }
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &TClusterClient::Read);
}

void TClusterClient::Connect(const TClusterAddress &address, const QString &call)
{
    m_call = call;
    // The line state is reset so that bytes left from the old stream do not join the first line of
    // the new one.
    m_lines.Reset();
    m_socket.abort();
    m_connected = false;
    m_socket.connectToHost(address.host, address.port);
}

void TClusterClient::Disconnect()
{
    // Only a standing connection gets the goodbye; a dial still in progress is aborted.
    if (m_connected) {
        m_socket.write("EXIT\r\nBYE\r\n");
        m_socket.flush();
        m_socket.disconnectFromHost();
    } else {
        m_socket.abort();
    }
}

void TClusterClient::ClusterSend(const QString &text)
{
    if (m_connected)
        m_socket.write(text.toLatin1() + "\r\n");
}

void TClusterClient::Read()
{
    QList<TSpot> spots;
    // True only when the line asks for the call and a call is known; the call is then sent at
    // once.
    auto answerPrompt = [&](const QString &line) {
        if (!AsksForCall(line) || m_call.isEmpty())
            return false;
        ClusterSend(m_call);
        return true;
    };
    // Spot lines are never shown as text. One that looks like a spot but does not parse is
    // dropped.
    for (const QString &line : m_lines.Take(m_socket.readAll())) {
        if (line.isEmpty())
            continue;
        if (IsSpotLine(line)) {
            if (const auto spot = ParseSpotLine(line))
                spots << *spot;
            continue;
        }
        answerPrompt(line);
        emit TextReceived(line);
    }
    // A prompt waits for the answer on its own line, without an end.
    if (answerPrompt(m_lines.Pending())) {
        emit TextReceived(m_lines.Pending());
        m_lines.DropPending();
    }
    if (!spots.isEmpty())
        emit SpotsReceived(spots);
}
