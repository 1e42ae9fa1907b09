#pragma once

#include "LogChange.h"
#include "NetHandler.h"
#include "NetProtocol.h"
#include "NetSync.h"
#include "TeamLink.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class TDatabase;
class TLogBook;
class TPrompts;

// One station of a team: the server that clients connect to, or a client of it, on one TCP port
// (55733 in the program; tests give their own). The operator's changes of the log go to the peers
// as they are made; the peers' changes come in through the handler and the log book; a server
// answers the sender and relays to every other client. A client sends a heartbeat with its log
// checksum on every tick of the network's own clock (once a second) and reconnects by itself.
//
// No QSO is lost to a broken connection: a client keeps its new QSOs until the server confirms
// them, and a server keeps, for every client station it knows (by the name the client gives with
// "STATION[...]" on each connection), the QSOs that station may lack; both send them again after
// a reconnect (a QSO that arrives twice is stored once). A checksum difference that these will
// heal asks nobody.
//
// A log is replaced by a peer's only when this station's operator agreed (taking the server's
// log, or accepting a client's offer "ERASE"): the peer's QSOs are asked for one by one and kept
// aside, and only a reception that ends whole replaces the log, in one transaction, after a
// backup, together with the QSOs added meanwhile. A broken reception leaves the log as it was.
// Where the station stands in this is the sync object's (TNetSync), and only there.
//
// A deletion, edit or insertion names the QSO it was made on; a peer whose order differs changes
// nothing: a server tells the sender privately ("ERRCRC[DEL]" ...), a client asks its operator at
// once, as after a checksum error, and either takes the server's log or offers its own.
//
// With a team key set, a server greets every connection with a random challenge
// ("HELLO[nonce]"), and takes nothing from a client until it has answered "AUTH[HMAC-SHA256 of the
// nonce under the key]"; the key itself never travels. Peers without a key ignore both messages.
//
// What a peer may have waiting to be sent is bounded: a peer that does not read is dropped.
//
// Everything runs on the thread of the windows, driven by socket events and timers; the windows
// learn what to show through the team link's signals.
class TNetwork : public TTeamLink
{
    Q_OBJECT

public:
    static constexpr int ReceptionStartMs = 100;
    static constexpr int ReceptionTimeoutMs = 10000;
    // Requests of a log reception that may await their answers at once: the answers come in
    // order, and the round trips overlap instead of adding up.
    static constexpr int ReceptionWindow = 64;
    // A peer's log beyond this is refused (a peer that never ends).
    static constexpr int MaxReceivedQsos = 1000000;
    // What may wait to be sent to one peer; a peer that reads less is dropped.
    static constexpr qint64 MaxOutgoing = 1024 * 1024;
    // A client of a server with a team key has this long to answer the challenge.
    static constexpr int AuthTimeoutMs = 10000;
    // A client that offered its log waits this long for the server's operator.
    static constexpr int OfferWaitMs = 120000;
    // The QSOs a server keeps for one client station, and the stations it keeps them for.
    static constexpr size_t MaxPendingQsos = 65535;
    static constexpr size_t MaxStations = 64;
    // The network's own clock: a client's heartbeat and reconnection.
    static constexpr int ClockMs = 1000;

    // The database is the log book's; the network changes the log only through the log book.
    TNetwork(TLogBook &book, TDatabase &database, quint16 port = NetworkPort,
             QObject *parent = nullptr);
    ~TNetwork() override;

    TNetHandler &Handler() { return m_handler; }
    const TNetSync &Sync() const { return m_sync; }
    TNetSync &Sync() { return m_sync; }
    // The own clock's interval; 0 stops it (then only ClockTick ticks).
    void SetClockInterval(int ms);
    // Writes a copy of the log before it is erased for a reception; returns the file's name and
    // throws TKordvexError when the copy could not be written.
    void SetBackup(std::function<QString()> backup) { m_backup = std::move(backup); }
    void SetReceptionTimeout(int ms) { m_receptionTimeoutMs = ms; }
    // A server listens on every interface; tests keep to 127.0.0.1.
    void SetListenAddress(const QHostAddress &address) { m_listenAddress = address; }
    void SetMaxOutgoing(qint64 bytes) { m_maxOutgoing = bytes; }
    // This station's name for its server: the same name after a restart finds the QSOs the server
    // kept for it. A random one by default.
    void SetStationId(const QString &id);
    // The team's shared word; empty: none (the network works as without it). A server that gets
    // a new key lets its clients come again, to be asked for it.
    void SetTeamKey(const QString &key);

    Kind LinkKind() const override { return Kind::Tcp; }
    // (Re)starts the network for the mode: listen, or connect to the server's address; any other
    // mode shows no indicator (connections that are open stay open).
    void StartNetwork(int mode, const QString &serverAddress) override;
    // Sends one message (";" is added): a server to every client, a client to its server; a
    // client that is not connected drops it.
    void NetSend(const QString &message);
    // One tick of the network's clock: a client's heartbeat, or its reconnection.
    void ClockTick();

    int Mode() const { return m_mode; }
    bool IsServer() const { return m_isServer; }
    bool Connected() const override;
    int ClientCount() const { return int(m_clients.size()); }
    // A client's QSOs that its server has not confirmed yet.
    int Unconfirmed() const { return int(m_outbox.size()); }
    // The QSOs a server keeps for a client station until that station is known to have them;
    // -1 for a station it does not know.
    int PendingFor(const QString &stationId) const;
    bool Receiving() const { return m_sync.Receiving(); }

    // What the operator decides when the server finds the logs different: the question of the
    // checksum error, asked through the prompts.
    void SyncDialog(TPrompts &prompts) override;
    void SetIgnoreNextCrcError(bool on) override { m_ignoreNextCrcError = on; }
    // A peer offered its log ("ERASE"): asks the operator whether to take it, and when the
    // answer is yes and the peer is still there, receives it.
    void DecideErase(TPrompts &prompts) override;
    // Asks the peer (a client's server) for its log QSO by QSO; the log is replaced when the
    // reception is whole. Only on the operator's word.
    void StartLogReception();

signals:
    // A log reception ended: complete (the log replaced), or broken off (the log as it was).
    void ReceptionFinished(bool complete);

private:
    struct TPeer;

    void Listen();
    void Connect(bool reconnect);
    void CloseAll();
    void Accept();
    TPeer *AddPeer(QTcpSocket *socket);
    bool Alive(const TPeer *peer) const;
    TPeer *PeerBySerial(quint64 serial) const;
    void Read(TPeer *peer);
    void Receive(TPeer *peer, const QByteArray &message);
    // Greeting, key and station name; true when the message was one of them (or refused).
    bool Introduction(TPeer *peer, const QString &command, const QString &argument);
    bool Send(TPeer *peer, const QByteArray &bytes);
    void Refuse(TPeer *peer, const QString &why);
    void DropLater(TPeer *peer);
    void DropPeer(TPeer *peer);
    void LocalChange(const TLogChange &change);
    void ShowIndicator(TNetColour colour);
    void BeginReception(quint64 peer);
    void RequestNext();
    void Request(int guid);
    void QsoArrived(const TNetQso &qso);
    void EndReception(bool complete);
    void BreakOffReception(const QString &why);
    void EraseRequested(quint64 serial);
    void Misplaced(const QString &command, int guid, quint64 serial);
    void SendOutbox();
    // A server's ADD to its clients: sent to those connected, and kept for every client station
    // that may lack it.
    void ServerSendAdd(const QByteArray &bytes, TPeer *except);
    // One ADD to one client, noted so that its answer confirms that very ADD.
    void SendAddTo(TPeer *peer, const QByteArray &bytes, quint64 id);
    void AddConfirmed(TPeer *peer);
    // A heartbeat from a client station that the server still sends QSOs to: true when it was
    // answered here (the difference is theirs).
    bool HeartbeatWhilePending(TPeer *peer, const QString &checksum);

    TLogBook &m_book;
    TNetSync m_sync;
    TNetHandler m_handler;
    QTimer m_clock;
    quint16 m_port;
    QHostAddress m_listenAddress{QHostAddress::Any};
    int m_mode = ModeNone;
    QString m_serverAddress;
    bool m_isServer = false;
    QTcpServer *m_server = nullptr;
    std::vector<std::unique_ptr<TPeer>> m_clients; // a server's clients
    std::unique_ptr<TPeer> m_link;                 // a client's connection to its server
    quint64 m_nextSerial = 1;
    bool m_wasConnected = false;
    int m_spinner = 0;
    QString m_indicatorText; // "SRV", "SRV 2", "CLI"
    QString m_spinnerText;   // one of "-\|/" after the first message
    TNetColour m_colour = TNetColour::Default;
    bool m_ignoreNextCrcError = false;
    std::function<QString()> m_backup;
    qint64 m_maxOutgoing = MaxOutgoing;
    QString m_stationId;
    QByteArray m_teamKey;
    // A client's ADD messages until the server confirms them ("OK[ADD]"), in order; the first
    // m_outboxSent of them are on their way.
    std::deque<QString> m_outbox;
    size_t m_outboxSent = 0;
    // A server's ADD messages for each client station, until its heartbeat shows it has them.
    struct TPendingAdd
    {
        quint64 id;
        QByteArray bytes;
    };
    struct TPending
    {
        std::deque<TPendingAdd> adds;
        int differingHeartbeats = 0;
    };
    std::map<QString, TPending> m_pending;
    quint64 m_nextAddId = 1;

    // Log reception: the requests' pace, and the answers still to come for an ended reception
    // from this peer (by serial).
    int m_owedAnswers = 0;
    quint64 m_owedPeer = 0;
    QTimer m_receptionStart;
    QTimer m_receptionTimeout;
    int m_receptionTimeoutMs = ReceptionTimeoutMs;
};
