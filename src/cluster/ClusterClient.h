#pragma once

// The telnet connection to a DX cluster: the address as the operator gives it, the login with
// the station's call, the spot lines of every read handed on at once, the commands sent.

#include "ClusterLines.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>

// Host and port of an address "host" or "host:port" (23 when there is no port or it is not a
// number). An empty host when there is no address.
struct TClusterAddress
{
    static constexpr quint16 TelnetPort = 23;

    QString host;
    quint16 port = TelnetPort;

    static TClusterAddress Of(const QString &text);
};

class TClusterClient : public QObject
{
    Q_OBJECT

public:
    explicit TClusterClient(QObject *parent = nullptr);

    // Connects; the call answers the cluster's login prompts. The result comes as Connected or
    // Failed.
    void Connect(const TClusterAddress &address, const QString &call);
    // Says goodbye to the cluster ("EXIT", "BYE") and closes the connection.
    void Disconnect();
    bool IsConnected() const { return m_connected; }
    // A command with CR LF; nothing while not connected.
    void ClusterSend(const QString &text);

signals:
    void Connected();
    void Disconnected();
    void Failed(const QString &text);
    // The spots of one read, in the order they came.
    void SpotsReceived(const QList<TSpot> &spots);
    // Every other complete line, for the operator to read.
    void TextReceived(const QString &line);

private:
    void Read();

    QTcpSocket m_socket;
    TTelnetLines m_lines;
    QString m_call;
    bool m_connected = false;
};
