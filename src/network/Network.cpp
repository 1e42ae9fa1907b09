#include "Network.h"

#include "Database.h"
#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "Prompts.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

// One connection and the bytes of it that make no whole message yet. The socket goes with it.
struct TNetwork::TPeer
{
    TPeer(QTcpSocket *s, quint64 n)
        : socket(s)
        , serial(n)
    {
        // What Qt reads ahead for us is bounded like what the framer keeps.
        socket->setReadBufferSize(TNetFramer::MaxPending);
    }
    ~TPeer()
    {
        socket->disconnect();
        socket->abort();
        socket->deleteLater(); // it may be in the middle of telling something
    }
    TPeer(const TPeer &) = delete;
    TPeer &operator=(const TPeer &) = delete;

    QTcpSocket *socket;
    quint64 serial; // tells this connection from a later one that reuses its memory
    TNetFramer framer;
    QString station;       // the client station's name, once it gave it
    QByteArray nonce;      // the challenge a server sent it
    bool admitted = true;  // a server with a team key admits a client when it answered
    bool dropping = false; // to be dropped once the current handling is over
    // A server: the ADDs sent to this client in order, each answered by one "OK[ADD]" in the
    // same order; the id of what the server keeps for its station, 0 for nothing kept.
    std::deque<quint64> addsInFlight;
    // A client: the server greeted it (and, with a key, was answered), so it may talk.
    bool greeted = false;

    QString Address() const { return socket->peerAddress().toString(); }
};

namespace {

const QString Spinner = QStringLiteral("-\\|/");

QByteArray Response(const QByteArray &key, const QByteArray &nonce)
{
    return QMessageAuthenticationCode::hash(nonce, key, QCryptographicHash::Sha256).toHex();
}

// The same QSO, whatever position and points each copy has.
bool SameQso(const TQso &a, const TQso &b)
{
    return a.CRC32 == b.CRC32 && a.DT == b.DT && a.OPERATOR == b.OPERATOR && a.NOTE == b.NOTE;
}

} // namespace

TNetwork::TNetwork(TLogBook &book, TDatabase &database, quint16 port, QObject *parent)
    : TTeamLink(parent)
    , m_book(book)
    , m_handler(book, m_sync)
    , m_port(port)
    , m_stationId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    Q_UNUSED(database); // the log book's: every change goes through the log book
    m_receptionStart.setSingleShot(true);
    m_receptionTimeout.setSingleShot(true);
    connect(&m_receptionStart, &QTimer::timeout, this, &TNetwork::RequestNext);
    connect(&m_receptionTimeout, &QTimer::timeout, this,
            [this] { BreakOffReception(QStringLiteral("no answer")); });
    connect(&m_handler, &TNetHandler::Problem, this, &TNetwork::Status);
    // What the status line says of the team link (connections, breaks, refusals) goes to the
    // trace too; it never holds the team key.
    connect(this, &TNetwork::Status, this,
            [](const QString &text) { qCInfo(lcNet).noquote() << text; });
    connect(&m_handler, &TNetHandler::CrcErrorReported, this, [this](const QString &about) {
        if (about == QLatin1String("EHLO")) {
            // QSOs of ours that the server has not confirmed explain the difference: they go
            // again after a reconnect, and the operator is not asked.
            if (m_outbox.empty())
                emit CrcError();
            return;
        }
        // A change of ours met another QSO at the server: no stale difference, a real one.
        emit Status(QStringLiteral("Network: the server's log differs at the QSO changed here"));
        m_ignoreNextCrcError = false;
        emit CrcError();
    });
    connect(&m_handler, &TNetHandler::QsoReceived, this, &TNetwork::QsoArrived);
    connect(&m_handler, &TNetHandler::ReceptionEnded, this, [this] {
        if (!m_sync.Receiving())
            return;
        // The answers come in the order asked: the end answers the position after the last QSO
        // received, and only a position that was asked for.
        if (!m_sync.Whole())
            BreakOffReception(QStringLiteral("the end came early"));
        else
            EndReception(true);
    });
    connect(&m_handler, &TNetHandler::LogServed, this,
            [this] { m_sync.Apply(TNetSync::Event::OfferOver); });
    connect(&m_handler, &TNetHandler::EraseRequested, this, &TNetwork::EraseRequested);
    connect(&m_handler, &TNetHandler::Misplaced, this, &TNetwork::Misplaced);
    connect(&m_book, &TLogBook::LogChanged, this, &TNetwork::LocalChange);
    m_clock.setInterval(ClockMs);
    connect(&m_clock, &QTimer::timeout, this, &TNetwork::ClockTick);
    m_clock.start();
}

void TNetwork::SetClockInterval(int ms)
{
    if (ms <= 0) {
        m_clock.stop();
        return;
    }
    m_clock.start(ms);
}

TNetwork::~TNetwork()
{
    CloseAll();
}

void TNetwork::SetStationId(const QString &id)
{
    // The name travels inside "[...]": no brackets, no ";".
    QString clean = id;
    clean.remove(QRegularExpression(QStringLiteral("[\\[\\];%]")));
    if (!clean.trimmed().isEmpty())
        m_stationId = clean.trimmed().left(64);
}

void TNetwork::SetTeamKey(const QString &key)
{
    const QByteArray next = key.toUtf8();
    if (next == m_teamKey)
        return;
    m_teamKey = next;
    if (!m_isServer || m_clients.empty())
        return;
    for (auto &peer : m_clients)
        DropLater(peer.get());
}

int TNetwork::PendingFor(const QString &stationId) const
{
    const auto it = m_pending.find(stationId);
    return it == m_pending.end() ? -1 : int(it->second.adds.size());
}

bool TNetwork::Connected() const
{
    return m_link && m_link->socket->state() == QAbstractSocket::ConnectedState;
}

void TNetwork::StartNetwork(int mode, const QString &serverAddress)
{
    m_spinner = 0;
    m_spinnerText.clear();
    m_mode = mode;
    m_serverAddress = serverAddress;
    switch (mode) {
    case ModeServer:
        m_indicatorText = QStringLiteral("SRV");
        emit ChecksumBoxShown(true);
        m_link.reset();
        ShowIndicator(m_colour);
        Listen();
        break;
    case ModeClient:
        m_indicatorText = QStringLiteral("CLI");
        emit ChecksumBoxShown(true);
        if (m_isServer)
            CloseAll();
        Connect(false);
        break;
    default:
        // Connections that are open stay open.
        m_mode = ModeNone;
        m_colour = TNetColour::Default;
        emit ChecksumBoxShown(false);
        ShowIndicatorState(QString(), TNetColour::Default, false);
        break;
    }
}

void TNetwork::ShowIndicator(TNetColour colour)
{
    m_colour = colour;
    // The role (and a server's number of clients) stays in view; the spinner turns beside it.
    const QString text = m_spinnerText.isEmpty()
                             ? m_indicatorText
                             : m_indicatorText + QLatin1Char(' ') + m_spinnerText;
    ShowIndicatorState(text, m_colour, m_mode != ModeNone);
}

void TNetwork::Listen()
{
    if (m_server && m_server->isListening()) {
        ShowIndicator(TNetColour::Yellow);
        return;
    }
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &TNetwork::Accept);
    }
    if (!m_server->listen(m_listenAddress, m_port)) {
        qCWarning(lcNet).noquote() << "cannot listen on" << m_listenAddress.toString() << m_port
                                   << m_server->errorString();
        return; // the indicator keeps its colour
    }
    emit Status(QStringLiteral("Network Accepting connections"));
    m_isServer = true;
    ShowIndicator(TNetColour::Yellow);
}

void TNetwork::CloseAll()
{
    if (m_sync.Receiving())
        BreakOffReception(QStringLiteral("the connection was closed"));
    m_clients.clear();
    if (m_server)
        m_server->close();
    m_isServer = false;
    m_link.reset();
}

void TNetwork::Connect(bool reconnect)
{
    auto *socket = new QTcpSocket;
    m_link = std::make_unique<TPeer>(socket, m_nextSerial++);
    TPeer *peer = m_link.get();
    connect(socket, &QTcpSocket::connected, this, [this, socket, peer] {
        // Messages are small and each waits for its answer: no gathering of bytes (Nagle).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_wasConnected = true;
        emit Status(QCoreApplication::translate("TNetwork", "Connected to remote host"));
        ShowIndicator(TNetColour::Green);
        // With a team key nothing is said before the server's challenge is answered; without
        // one, a server of any kind is talked to at once.
        peer->greeted = m_teamKey.isEmpty();
        // What the server did not confirm before the connection broke goes again.
        m_outboxSent = 0;
        SendOutbox();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_wasConnected)
            emit Status(QCoreApplication::translate("TNetwork", "Disconnect remote host"));
        m_wasConnected = false;
        ShowIndicator(TNetColour::Red);
        if (m_sync.Receiving())
            BreakOffReception(QStringLiteral("the connection broke"));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket, reconnect] {
        // Reconnecting once a second says its trouble once, not every second.
        if (!reconnect || m_wasConnected)
            emit Status(socket->errorString());
        ShowIndicator(TNetColour::Red);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, peer] { Read(peer); });
    socket->connectToHost(m_serverAddress, m_port);
    m_isServer = false;
    if (!reconnect) {
        ShowIndicator(TNetColour::Green);
        emit Status(QCoreApplication::translate("TNetwork", "Network connection server"));
    }
}

void TNetwork::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        TPeer *peer = AddPeer(socket);
        emit Status(QCoreApplication::translate("TNetwork", "Connection accepted"));
        // The challenge: a client with the team's key answers it, any other peer ignores it.
        peer->nonce = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                      QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        Send(peer, "HELLO[" + peer->nonce + "];");
        if (!m_teamKey.isEmpty()) {
            peer->admitted = false;
            const quint64 serial = peer->serial;
            QTimer::singleShot(AuthTimeoutMs, this, [this, serial] {
                TPeer *waiting = PeerBySerial(serial);
                if (waiting && !waiting->admitted)
                    Refuse(waiting, QStringLiteral("no answer to the team key"));
            });
        }
    }
    m_indicatorText = QStringLiteral("SRV %1").arg(ClientCount());
    ShowIndicator(m_colour);
}

TNetwork::TPeer *TNetwork::AddPeer(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_clients.push_back(std::make_unique<TPeer>(socket, m_nextSerial++));
    TPeer *peer = m_clients.back().get();
    connect(socket, &QTcpSocket::readyRead, this, [this, peer] { Read(peer); });
    connect(socket, &QTcpSocket::disconnected, this, [this, peer] {
        emit Status(QCoreApplication::translate("TNetwork", "Disconnect remote host"));
        DropPeer(peer);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket->error() != QAbstractSocket::RemoteHostClosedError) {
            emit Status(socket->errorString());
            ShowIndicator(TNetColour::Red);
        }
    });
    return peer;
}

bool TNetwork::Alive(const TPeer *peer) const
{
    return peer == m_link.get() || std::any_of(m_clients.begin(), m_clients.end(),
                                               [peer](const auto &p) { return p.get() == peer; });
}

TNetwork::TPeer *TNetwork::PeerBySerial(quint64 serial) const
{
    if (serial == 0)
        return nullptr;
    if (m_link && m_link->serial == serial)
        return m_link.get();
    for (const auto &p : m_clients)
        if (p->serial == serial)
            return p.get();
    return nullptr;
}

void TNetwork::DropPeer(TPeer *peer)
{
    if (m_sync.Receiving() && peer->serial == m_sync.Peer())
        BreakOffReception(QStringLiteral("the station left"));
    m_handler.ForgetPeer(peer->serial);
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->get() != peer)
            continue;
        m_clients.erase(it);
        break;
    }
    if (m_isServer) {
        m_indicatorText =
            ClientCount() > 0 ? QStringLiteral("SRV %1").arg(ClientCount()) : QStringLiteral("SRV");
        ShowIndicator(m_colour);
    }
}

void TNetwork::DropLater(TPeer *peer)
{
    if (peer->dropping)
        return;
    peer->dropping = true;
    // Not now: the caller may be walking the list of peers.
    const quint64 serial = peer->serial;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (TPeer *p = PeerBySerial(serial)) {
                if (p == m_link.get()) {
                    p->socket->abort();
                } else {
                    DropPeer(p);
                }
            }
        },
        Qt::QueuedConnection);
}

void TNetwork::Refuse(TPeer *peer, const QString &why)
{
    emit Status(QStringLiteral("Network: [") + peer->Address() + QStringLiteral("] ") + why +
                QStringLiteral(": connection closed"));
    DropLater(peer);
}

void TNetwork::Read(TPeer *peer)
{
    if (peer->dropping)
        return;
    peer->framer.Append(peer->socket->readAll());
    while (std::optional<QByteArray> message = peer->framer.Next()) {
        Receive(peer, *message);
        // The handling may have dropped this connection (or all of them).
        if (!Alive(peer) || peer->dropping)
            return;
    }
    if (peer->framer.Overflowing()) {
        emit Status(QStringLiteral("Network: no message in ") +
                    QString::number(peer->framer.Pending()) + QStringLiteral(" bytes from [") +
                    peer->Address() + QStringLiteral("]: connection closed"));
        peer->framer.Clear();
        peer->socket->abort();
    }
}

bool TNetwork::Send(TPeer *peer, const QByteArray &bytes)
{
    if (peer->dropping || peer->socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A peer that does not read would make us keep everything for it.
    if (peer->socket->bytesToWrite() + bytes.size() > m_maxOutgoing) {
        Refuse(peer, QStringLiteral("reads nothing (") +
                         QString::number(peer->socket->bytesToWrite()) +
                         QStringLiteral(" bytes waiting)"));
        return false;
    }
    return peer->socket->write(bytes) == bytes.size();
}

bool TNetwork::Introduction(TPeer *peer, const QString &command, const QString &argument)
{
    if (m_isServer) {
        if (command == QLatin1String("AUTH")) {
            if (m_teamKey.isEmpty())
                return true; // a server without a key asks nothing
            if (argument.toLatin1() != Response(m_teamKey, peer->nonce)) {
                Refuse(peer, QStringLiteral("does not know the team key"));
                return true;
            }
            peer->admitted = true;
            return true;
        }
        if (!peer->admitted) {
            Refuse(peer, QStringLiteral("does not know the team key"));
            return true;
        }
        if (command == QLatin1String("STATION")) {
            if (argument.isEmpty())
                return true;
            peer->station = argument.left(64);
            auto it = m_pending.find(peer->station);
            if (it == m_pending.end()) {
                if (m_pending.size() >= MaxStations)
                    return true; // served, but nothing kept for it
                it = m_pending.emplace(peer->station, TPending{}).first;
            }
            // What it may have missed while it was away goes again; twice stored is once.
            it->second.differingHeartbeats = 0;
            for (const TPendingAdd &add : it->second.adds)
                SendAddTo(peer, add.bytes, add.id);
            return true;
        }
        return false;
    }
    if (command == QLatin1String("HELLO")) {
        if (!m_teamKey.isEmpty())
            Send(peer, "AUTH[" + Response(m_teamKey, argument.toLatin1()) + "];");
        Send(peer, "STATION[" + m_stationId.toUtf8() + "];");
        if (!peer->greeted) {
            peer->greeted = true;
            SendOutbox();
        }
        return true;
    }
    return command == QLatin1String("AUTH") || command == QLatin1String("STATION");
}

bool TNetwork::HeartbeatWhilePending(TPeer *peer, const QString &checksum)
{
    if (peer->station.isEmpty())
        return false;
    const auto it = m_pending.find(peer->station);
    if (it == m_pending.end())
        return false;
    TPending &pending = it->second;
    if (checksum == m_handler.ChecksumText()) {
        pending.adds.clear(); // it has all of them
        pending.differingHeartbeats = 0;
        return false;
    }
    if (pending.adds.empty()) {
        pending.differingHeartbeats = 0;
        return false;
    }
    // On their way, or lost on a connection that broke unnoticed: sent again after a while.
    // A difference that outlives them is the operator's to decide after all.
    constexpr int ResendAfter = 3, QuietFor = 8;
    ++pending.differingHeartbeats;
    if (pending.differingHeartbeats == ResendAfter)
        for (const TPendingAdd &add : pending.adds)
            SendAddTo(peer, add.bytes, add.id);
    if (pending.differingHeartbeats > QuietFor)
        return false;
    Send(peer, "OK[EHLO];");
    return true;
}

void TNetwork::Receive(TPeer *peer, const QByteArray &message)
{
    const TNetMessage parts = SplitNetMessage(QString::fromUtf8(message));
    if (Introduction(peer, parts.command, parts.argument))
        return;
    if (!m_isServer && parts.command == QLatin1String("OK") &&
        parts.argument == QLatin1String("ADD") && m_outboxSent > 0) {
        m_outbox.pop_front(); // the server has it
        --m_outboxSent;
    }
    if (m_isServer && parts.command == QLatin1String("OK") &&
        parts.argument == QLatin1String("ADD"))
        AddConfirmed(peer);
    // The answers to the requests of a reception that has ended are still on their way.
    if (parts.command == QLatin1String("QSO") && m_owedAnswers > 0 && peer->serial == m_owedPeer) {
        --m_owedAnswers;
        return;
    }
    // A server that receives a client's log takes the QSOs of that client only.
    if (m_isServer && parts.command == QLatin1String("QSO") && peer->serial != m_sync.Peer())
        return;
    if (m_isServer && parts.command == QLatin1String("EHLO") &&
        HeartbeatWhilePending(peer, parts.argument))
        return;
    m_spinner = m_spinner >= 3 ? 0 : m_spinner + 1;
    m_spinnerText = Spinner.at(m_spinner);
    ShowIndicator(m_colour);
    if (parts.command == QLatin1String("QSO") && !m_sync.Receiving()) {
        // Nobody asked for it: a log changes only by a reception its operator agreed to.
        emit Status(QStringLiteral("Network: a QSO that was not asked for is ignored"));
        return;
    }
    if (!m_isServer && parts.command == QLatin1String("NOERASE")) {
        // The server's operator did not take our log: the heartbeat goes on.
        m_sync.Apply(TNetSync::Event::OfferOver);
        emit Status(QStringLiteral("Network: the server did not take this station's log"));
        return;
    }
    if (!m_isServer && parts.command == QLatin1String("GETQSO") &&
        m_sync.Current() == TNetSync::State::Offering)
        m_sync.OfferAsked(); // the server takes our log
    QString answer = m_handler.Handle(parts, peer->serial);
    if (answer.startsWith(QLatin1Char('#')))
        answer.remove(0, 1); // the entry window follows the log by itself
    if (answer.isEmpty() || answer == QLatin1String("!"))
        return;
    const bool privateAnswer = answer.startsWith(QLatin1Char('*'));
    if (privateAnswer)
        answer.remove(0, 1);
    const QByteArray reply = answer.toUtf8() + ';';
    if (!m_isServer) {
        if (!Send(peer, reply))
            emit Status(QCoreApplication::translate("TNetwork", "Error on send [ to server ]"));
        return;
    }
    if (!Send(peer, reply))
        emit Status(QCoreApplication::translate("TNetwork", "Error on send [") + peer->Address() +
                    QLatin1Char(']'));
    if (privateAnswer)
        return;
    // The change goes on to every other client, with a ";" more.
    const QByteArray relayed = message + ';';
    if (parts.command == QLatin1String("ADD")) {
        ServerSendAdd(relayed, peer);
        return;
    }
    for (auto &other : m_clients)
        if (other.get() != peer && other->admitted && !Send(other.get(), relayed))
            emit Status(QCoreApplication::translate("TNetwork", "Error on send [") +
                        other->Address() + QLatin1Char(']'));
}

void TNetwork::ServerSendAdd(const QByteArray &bytes, TPeer *except)
{
    const QString from = except ? except->station : QString();
    const quint64 id = m_nextAddId++;
    for (auto &[station, pending] : m_pending)
        if (station != from && pending.adds.size() < MaxPendingQsos)
            pending.adds.push_back(TPendingAdd{id, bytes});
    for (auto &peer : m_clients) {
        if (peer.get() == except || !peer->admitted)
            continue;
        const bool kept = !peer->station.isEmpty() && m_pending.count(peer->station) > 0;
        SendAddTo(peer.get(), bytes, kept ? id : 0);
    }
}

void TNetwork::SendAddTo(TPeer *peer, const QByteArray &bytes, quint64 id)
{
    if (Send(peer, bytes))
        peer->addsInFlight.push_back(id);
    else
        emit Status(QStringLiteral("SRV:Error on send [") + peer->Address() + QLatin1Char(']'));
}

void TNetwork::AddConfirmed(TPeer *peer)
{
    if (peer->addsInFlight.empty())
        return;
    const quint64 id = peer->addsInFlight.front();
    peer->addsInFlight.pop_front();
    const auto it = m_pending.find(peer->station);
    if (id == 0 || it == m_pending.end())
        return;
    auto &adds = it->second.adds;
    const auto at = std::find_if(adds.begin(), adds.end(),
                                 [id](const TPendingAdd &add) { return add.id == id; });
    if (at != adds.end())
        adds.erase(at); // that station has it
}

void TNetwork::NetSend(const QString &message)
{
    const QByteArray bytes = message.toUtf8() + ';';
    if (m_isServer) {
        if (message.startsWith(QLatin1String("ADD["))) {
            ServerSendAdd(bytes, nullptr);
            return;
        }
        for (auto &peer : m_clients)
            if (peer->admitted && !Send(peer.get(), bytes))
                emit Status(QStringLiteral("SRV:Error on send [") + peer->Address() +
                            QLatin1Char(']'));
        return;
    }
    if (Connected() && m_link->greeted && !Send(m_link.get(), bytes))
        emit Status(QStringLiteral("CLIENT:Error on send [") + m_link->Address() +
                    QLatin1Char(']'));
}

void TNetwork::SendOutbox()
{
    if (!Connected() || !m_link->greeted || m_sync.Receiving())
        return;
    for (; m_outboxSent < m_outbox.size(); ++m_outboxSent)
        NetSend(m_outbox[m_outboxSent]);
}

void TNetwork::LocalChange(const TLogChange &change)
{
    if (change.kind == TLogChange::Kind::Appended)
        m_sync.AddedMeanwhile(change.after); // kept when a received log replaces this one
    if (change.remote || (m_mode != ModeServer && m_mode != ModeClient))
        return;
    if (change.kind == TLogChange::Kind::Appended && !m_isServer) {
        // A client keeps its new QSOs until the server has confirmed them: a connection that
        // breaks, or a log being received, only delays them.
        m_outbox.push_back(QStringLiteral("ADD[") + QsoToNetText(change.after, NetAppendGuid) +
                           QLatin1Char(']'));
        SendOutbox();
        return;
    }
    if (change.kind == TLogChange::Kind::Appended) {
        NetSend(QStringLiteral("ADD[") + QsoToNetText(change.after, NetAppendGuid) +
                QLatin1Char(']'));
        return;
    }
    if (m_sync.Receiving())
        return;
    // Each names the QSO that stood at its position here, so that a peer whose order differs
    // changes nothing rather than the wrong QSO.
    switch (change.kind) {
    case TLogChange::Kind::Appended:
        break;
    case TLogChange::Kind::Inserted: {
        TNetPlace place;
        if (change.guid < m_book.Count())
            place.crc = quint32(m_book.Qso(change.guid + 1).CRC32); // it moved up by one
        NetSend(QStringLiteral("INS[") + QsoToNetText(change.after, change.guid) +
                QLatin1Char(']') + NetPlaceText(place));
        break;
    }
    case TLogChange::Kind::Replaced:
        NetSend(QStringLiteral("EDIT[") + QsoToNetText(change.after, change.guid) +
                QLatin1Char(']') + NetPlaceText({quint32(change.before.CRC32)}));
        break;
    case TLogChange::Kind::Deleted:
        NetSend(QStringLiteral("DEL[") + QString::number(change.guid) + QLatin1Char(']') +
                NetPlaceText({quint32(change.before.CRC32)}));
        break;
    case TLogChange::Kind::Reset:
        break; // an erase or an import: the heartbeat finds the difference
    }
}

void TNetwork::ClockTick()
{
    if (m_mode == ModeServer) {
        m_sync.Apply(TNetSync::Event::ServerTick);
        return;
    }
    if (m_mode == ModeClient && m_sync.OfferOverdue(OfferWaitMs)) {
        m_sync.Apply(TNetSync::Event::OfferOver);
        emit Status(QStringLiteral("Network: the server did not take this station's log"));
    }
    if (m_mode != ModeClient || m_sync.InProgress())
        return;
    if (!m_link || m_link->socket->state() == QAbstractSocket::UnconnectedState) {
        Connect(true);
        return;
    }
    if (Connected())
        NetSend(QStringLiteral("EHLO[") + m_handler.ChecksumText() + QLatin1Char(']'));
}

void TNetwork::SyncDialog(TPrompts &prompts)
{
    if (m_ignoreNextCrcError) {
        m_ignoreNextCrcError = false;
        return;
    }
    if (!m_sync.Apply(TNetSync::Event::ChecksumError))
        return; // one question at a time, and none while a log goes either way
    using Kind = TPrompts::Kind;
    if (prompts.ConfirmYesNo(
            Kind::Error,
            QCoreApplication::translate(
                "TNetwork", "Ошибка синхронизации журнала\r\nполучить журнал с сервера ?"))) {
        if (prompts.ConfirmYesNo(Kind::Question,
                                 QCoreApplication::translate("TNetwork", "Очистить журнал ?"),
                                 TPrompts::Default::Cancel))
            StartLogReception();
        else
            m_sync.Apply(TNetSync::Event::Declined);
    } else if (prompts.ConfirmYesNo(
                   Kind::Question,
                   QCoreApplication::translate("TNetwork", "Передать журнал на сервер ?"),
                   TPrompts::Default::Cancel)) {
        // The server's operator decides; without a word from the server for a while, the
        // heartbeat goes on.
        m_sync.Offered();
        NetSend(QStringLiteral("ERASE[ALLQSO]"));
    } else {
        m_sync.Apply(TNetSync::Event::Declined);
    }
}

void TNetwork::EraseRequested(quint64 serial)
{
    TPeer *from = PeerBySerial(serial);
    if (!from)
        return;
    // A reception takes one station's log only, and the operator is asked one thing at a time.
    if (!m_sync.OfferFrom(serial)) {
        emit Status(m_sync.Receiving()
                        ? QStringLiteral("Network: ERASE refused while a log is being received")
                        : QStringLiteral("Network: ERASE refused while another offer is decided"));
        Send(from, "NOERASE[ALLQSO];");
        return;
    }
    emit EraseOffered(from->Address());
}

void TNetwork::Misplaced(const QString &command, int guid, quint64 serial)
{
    emit Status(QStringLiteral("Network: %1 at QSO %2 meets another QSO here; nothing changed")
                    .arg(command)
                    .arg(guid));
    if (m_isServer) {
        // The server's log is the team's: the sender is told its log differs, privately.
        if (TPeer *from = PeerBySerial(serial))
            Send(from, "ERRCRC[" + command.toUtf8() + "];");
        return;
    }
    // The server's log differs from this one: the operator brings them together, now.
    m_ignoreNextCrcError = false;
    emit CrcError();
}

void TNetwork::DecideErase(TPrompts &prompts)
{
    if (m_sync.Current() != TNetSync::State::Deciding || m_sync.Peer() == 0)
        return;
    const quint64 serial = m_sync.Peer();
    TPeer *from = PeerBySerial(serial);
    const QString address = from ? from->Address() : QString();
    const bool take = prompts.ConfirmYesNo(
        TPrompts::Kind::Question,
        QCoreApplication::translate(
            "TNetwork", "Станция %1 предлагает свой журнал.\r\nЗаменить им журнал этой станции "
                        "(копия текущего будет сохранена) ?")
            .arg(address),
        TPrompts::Default::Cancel);
    // The peer may have gone while the operator thought.
    from = PeerBySerial(serial);
    if (!take || !from)
        m_sync.Apply(TNetSync::Event::Declined);
    if (!take && from)
        Send(from, "NOERASE[ALLQSO];"); // its operator waits no longer
    if (!take) {
        emit Status(QStringLiteral("Network: the log of [") + address +
                    QStringLiteral("] was not taken"));
        return;
    }
    if (!from) {
        emit Status(QStringLiteral("Network: the station [") + address +
                    QStringLiteral("] is gone; the log stays as it was"));
        return;
    }
    BeginReception(serial);
}

void TNetwork::StartLogReception()
{
    BeginReception(m_isServer || !m_link ? 0 : m_link->serial);
}

void TNetwork::BeginReception(quint64 peer)
{
    // The log stays in place, and in use, until the peer's has come whole.
    if (!m_sync.StartReception(peer))
        return;
    m_receptionStart.start(ReceptionStartMs);
}

void TNetwork::RequestNext()
{
    // The first requests fill the window; then each answer asks for one more.
    const int first = m_sync.Requested() == 0 ? ReceptionWindow : 1;
    for (int k = 0; k < first; ++k)
        Request(m_sync.NextRequest());
    m_receptionTimeout.start(m_receptionTimeoutMs);
}

void TNetwork::Request(int guid)
{
    const QByteArray request = "GETQSO[" + QByteArray::number(guid) + "];";
    if (m_isServer) {
        if (TPeer *peer = PeerBySerial(m_sync.Peer()))
            Send(peer, request);
    } else if (Connected()) {
        Send(m_link.get(), request);
    }
}

void TNetwork::QsoArrived(const TNetQso &qso)
{
    if (!m_sync.Receiving())
        return;
    // The answer to the oldest request awaiting one, at its place; anything else breaks the
    // reception.
    if (!m_sync.Keep(qso)) {
        BreakOffReception(
            QStringLiteral("QSO %1 came for %2").arg(qso.guid).arg(m_sync.Received() + 1));
        return;
    }
    if (m_sync.Received() >= MaxReceivedQsos) {
        BreakOffReception(QStringLiteral("too many QSOs"));
        return;
    }
    RequestNext();
}

void TNetwork::BreakOffReception(const QString &why)
{
    if (!m_sync.Receiving())
        return;
    emit Status(QStringLiteral("Network: log reception broken off (") + why +
                QStringLiteral("); the log stays as it was"));
    EndReception(false);
}

void TNetwork::EndReception(bool complete)
{
    m_receptionStart.stop();
    m_receptionTimeout.stop();
    const bool wasReceiving = m_sync.Receiving();
    if (wasReceiving) {
        // Requests of the window beyond the end (or the break) are answered all the same.
        const int answered = m_sync.Received() + (complete ? 1 : 0);
        m_owedAnswers = std::max(0, m_sync.Requested() - answered);
        m_owedPeer = m_isServer ? m_sync.Peer() : (m_link ? m_link->serial : 0);
    }
    TNetSync::TReception reception = m_sync.EndReception();
    QList<TQso> &received = reception.received;
    if (wasReceiving && complete) {
        // What was added here during the reception stays, once.
        QList<TQso> stored;
        stored.reserve(received.size());
        for (const TQso &q : received)
            stored << TLogStore::StoredForm(q);
        for (const TQso &q : reception.meanwhile)
            if (std::none_of(stored.begin(), stored.end(),
                             [&q](const TQso &r) { return SameQso(r, q); })) {
                received << q;
                stored << q;
            }
        try {
            if (m_book.Count() > 0) {
                if (!m_backup)
                    throw TKordvexError(QCoreApplication::translate(
                        "TNetwork", "No backup of the log can be written."));
                emit Status(QCoreApplication::translate("TNetwork", "Log saved in ") + m_backup());
            }
            const bool any = std::any_of(received.begin(), received.end(),
                                         [](const TQso &q) { return TLogStore::Storable(q); });
            if (any)
                m_book.ReplaceAll(received); // one transaction: all or nothing
            else
                m_book.Erase();
            // The QSOs kept for the clients belonged to the log that is gone: they learn of the
            // new one by their heartbeats.
            for (auto &[station, pending] : m_pending)
                pending.adds.clear();
        } catch (const TKordvexError &error) {
            emit Status(error.Text() + QStringLiteral(" The log stays as it was."));
            complete = false;
        }
    }
    if (wasReceiving)
        emit ReceptionFinished(complete);
    SendOutbox();
}
