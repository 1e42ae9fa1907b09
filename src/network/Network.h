#pragma once

#include "LogChange.h"
#include "NetHandler.h"
#include "NetProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;
class TDatabase;
class TLogBook;
class TPrompts;

// The colour of the network indicator of the entry window.
enum class TNetColour { Default, Yellow, Green, Red };

// One station of a team: the server that clients connect to, or a client of it, on one TCP port
// (55733 in the program; tests give their own). The operator's changes of the log go to the peers
// as they are made; the peers' changes come in through the handler and the log book; a server
// answers the sender and relays to every other client. A client sends a heartbeat with its log
// checksum on every clock tick and reconnects by itself. A log that differs is replaced by the
// peer's, asked for QSO by QSO, after a backup of it is written.
//
// Everything runs on the thread of the windows, driven by socket events and timers; the windows
// learn what to show through the signals.
class TNetwork : public QObject
{
    Q_OBJECT

public:
    enum Mode { ModeNone = 0, ModeServer = 1, ModeClient = 2, ModeSqlServer = 3 };
    static constexpr int ReceptionStartMs = 100;
    static constexpr int ReceptionTimeoutMs = 10000;

    TNetwork(TLogBook &book, TDatabase &database, quint16 port = NetworkPort,
             QObject *parent = nullptr);
    ~TNetwork() override;

    TNetHandler &Handler() { return m_handler; }
    // Writes a copy of the log before it is erased for a reception; returns the file's name and
    // throws TKordvexError when the copy could not be written.
    void SetBackup(std::function<QString()> backup) { m_backup = std::move(backup); }
    void SetReceptionTimeout(int ms) { m_receptionTimeoutMs = ms; }
    // A server listens on every interface; tests keep to 127.0.0.1.
    void SetListenAddress(const QHostAddress &address) { m_listenAddress = address; }

    // (Re)starts the network for the mode: listen, or connect to the server's address. In the
    // SQL-server mode only the indicator shows whether the server's database is reached.
    void StartNetwork(int mode, const QString &serverAddress);
    // In the SQL-server mode: whether the group's database is in use (set at start, and by a
    // connection that drops or comes back).
    void SetSqlServerReached(bool reached);
    // Sends one message (";" is added): a server to every client, a client to its server; a
    // client that is not connected drops it.
    void NetSend(const QString &message);
    // The clock tick of the entry window: a client's heartbeat, or its reconnection.
    void ClockTick();

    int Mode() const { return m_mode; }
    bool IsServer() const { return m_isServer; }
    bool Connected() const;
    int ClientCount() const { return int(m_clients.size()); }
    // A client's QSOs that its server has not confirmed yet.
    int Unconfirmed() const { return int(m_outbox.size()); }
    bool Receiving() const { return m_handler.LogReceiving(); }

    // What the operator decides when the server finds the logs different: the question of the
    // checksum error, asked through the prompts.
    void SyncDialog(TPrompts &prompts);
    // The first checksum error after the entry window was shown is only noted.
    void SetIgnoreNextCrcError(bool on) { m_ignoreNextCrcError = on; }
    // Erases this station's log (after a backup) and asks the peer for its QSOs one by one.
    void StartLogReception();

signals:
    // A text for the entry window's status line.
    void Status(const QString &text);
    // The network indicator: its text, colour, and whether it is shown; the checksum box is shown
    // in the server and client modes.
    void IndicatorChanged(const QString &text, TNetColour colour, bool shown);
    void ChecksumBoxShown(bool shown);
    // The server reported a checksum error: the entry window asks the operator (SyncDialog).
    void CrcError();
    // A log reception ended (complete, or after its time-out).
    void ReceptionFinished(bool complete);

private:
    struct TPeer;

    void Listen();
    void Connect(bool reconnect);
    void CloseAll();
    void Accept();
    TPeer *AddPeer(QTcpSocket *socket);
    void Read(TPeer *peer);
    void Receive(TPeer *peer, const QByteArray &message);
    bool Send(TPeer *peer, const QByteArray &bytes);
    void DropPeer(TPeer *peer);
    void LocalChange(const TLogChange &change);
    void ShowIndicator(TNetColour colour);
    void RequestNext();
    void EndReception(bool complete);
    void EraseRequested(TPeer *from);
    void SendOutbox();

    TLogBook &m_book;
    TDatabase &m_database;
    TNetHandler m_handler;
    quint16 m_port;
    QHostAddress m_listenAddress{QHostAddress::Any};
    int m_mode = ModeNone;
    QString m_serverAddress;
    bool m_isServer = false;
    QTcpServer *m_server = nullptr;
    std::vector<std::unique_ptr<TPeer>> m_clients; // a server's clients
    std::unique_ptr<TPeer> m_link;                 // a client's connection to its server
    bool m_wasConnected = false;
    int m_spinner = 0;
    QString m_indicatorText; // "SRV", "SRV 2", "CLI", "SQL"
    QString m_spinnerText;   // one of "-\|/" after the first message
    TNetColour m_colour = TNetColour::Default;
    bool m_ignoreNextCrcError = false;
    bool m_sqlServerReached = false;
    std::function<QString()> m_backup;
    // A client's ADD messages until the server confirms them ("OK[ADD]"), in order; the first
    // m_outboxSent of them are on their way.
    std::deque<QString> m_outbox;
    size_t m_outboxSent = 0;

    // Log reception.
    TPeer *m_receptionPeer = nullptr; // a server receives from this client only
    quint16 m_requested = 0;
    QTimer m_receptionStart;
    QTimer m_receptionTimeout;
    int m_receptionTimeoutMs = ReceptionTimeoutMs;
};
