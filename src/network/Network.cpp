#include "Network.h"

#include "Database.h"
#include "Errors.h"
#include "LogBook.h"
#include "Prompts.h"

#include <QTcpServer>
#include <QTcpSocket>

// One connection and the bytes of it that make no whole message yet. The socket goes with it.
struct TNetwork::TPeer
{
    explicit TPeer(QTcpSocket *s)
        : socket(s)
    {}
    ~TPeer()
    {
        socket->disconnect();
        socket->abort();
        socket->deleteLater(); // it may be in the middle of telling something
    }
    TPeer(const TPeer &) = delete;
    TPeer &operator=(const TPeer &) = delete;

    QTcpSocket *socket;
    TNetFramer framer;

    QString Address() const { return socket->peerAddress().toString(); }
};

namespace {

const QString Spinner = QStringLiteral("-\\|/");

} // namespace

TNetwork::TNetwork(TLogBook &book, TDatabase &database, quint16 port, QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_database(database)
    , m_handler(book)
    , m_port(port)
{
    m_receptionStart.setSingleShot(true);
    m_receptionTimeout.setSingleShot(true);
    connect(&m_receptionStart, &QTimer::timeout, this, &TNetwork::RequestNext);
    connect(&m_receptionTimeout, &QTimer::timeout, this, [this] {
        m_handler.SetSyncInProgress(false);
        EndReception(false);
    });
    connect(&m_handler, &TNetHandler::Problem, this, &TNetwork::Status);
    connect(&m_handler, &TNetHandler::CrcErrorReported, this, &TNetwork::CrcError);
    connect(&m_handler, &TNetHandler::QsoReceived, this, [this] {
        if (m_handler.LogReceiving())
            RequestNext();
    });
    connect(&m_handler, &TNetHandler::ReceptionEnded, this, [this] { EndReception(true); });
    connect(&m_book, &TLogBook::LogChanged, this, &TNetwork::LocalChange);
}

TNetwork::~TNetwork()
{
    CloseAll();
    if (m_handler.LogReceiving()) {
        try {
            m_database.ResumeCommits();
        } catch (const TKordvexError &) {
            // Nothing is left to tell at the end of the run.
        }
    }
}

bool TNetwork::Connected() const
{
    return m_link && m_link->socket->state() == QAbstractSocket::ConnectedState;
}

void TNetwork::SetSqlServerReached(bool reached)
{
    m_sqlServerReached = reached;
    if (m_mode == ModeSqlServer)
        ShowIndicator(reached ? TNetColour::Green : TNetColour::Red);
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
    case ModeSqlServer:
        emit ChecksumBoxShown(false);
        m_indicatorText = QStringLiteral("SQL");
        ShowIndicator(m_sqlServerReached ? TNetColour::Green : TNetColour::Red);
        break;
    default:
        // Connections that are open stay open.
        m_mode = ModeNone;
        m_colour = TNetColour::Default;
        emit ChecksumBoxShown(false);
        emit IndicatorChanged(QString(), TNetColour::Default, false);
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
    emit IndicatorChanged(text, m_colour, m_mode != ModeNone);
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
    if (!m_server->listen(m_listenAddress, m_port))
        return; // the indicator keeps its colour
    emit Status(QStringLiteral("Network Accepting connections"));
    m_isServer = true;
    ShowIndicator(TNetColour::Yellow);
}

void TNetwork::CloseAll()
{
    m_clients.clear();
    if (m_server)
        m_server->close();
    m_isServer = false;
    m_link.reset();
}

void TNetwork::Connect(bool reconnect)
{
    auto *socket = new QTcpSocket;
    m_link = std::make_unique<TPeer>(socket);
    TPeer *peer = m_link.get();
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        // Messages are small and each waits for its answer: no gathering of bytes (Nagle).
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_wasConnected = true;
        emit Status(QStringLiteral("Connected to remote host"));
        ShowIndicator(TNetColour::Green);
        // What the server did not confirm before the connection broke goes again.
        m_outboxSent = 0;
        SendOutbox();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_wasConnected)
            emit Status(QStringLiteral("Disconnect remote host"));
        m_wasConnected = false;
        ShowIndicator(TNetColour::Red);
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
        emit Status(QStringLiteral("Network connection server"));
    }
}

void TNetwork::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        TPeer *peer = AddPeer(socket);
        Q_UNUSED(peer);
        emit Status(QStringLiteral("Connection accepted"));
    }
    m_indicatorText = QStringLiteral("SRV %1").arg(ClientCount());
    ShowIndicator(m_colour);
}

TNetwork::TPeer *TNetwork::AddPeer(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_clients.push_back(std::make_unique<TPeer>(socket));
    TPeer *peer = m_clients.back().get();
    connect(socket, &QTcpSocket::readyRead, this, [this, peer] { Read(peer); });
    connect(socket, &QTcpSocket::disconnected, this, [this, peer] {
        emit Status(QStringLiteral("Disconnect remote host"));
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

void TNetwork::DropPeer(TPeer *peer)
{
    if (peer == m_receptionPeer)
        m_receptionPeer = nullptr; // its reception runs out of time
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

void TNetwork::Read(TPeer *peer)
{
    peer->framer.Append(peer->socket->readAll());
    while (std::optional<QByteArray> message = peer->framer.Next()) {
        Receive(peer, *message);
        // The handling may have dropped this connection (or all of them).
        const bool alive =
            peer == m_link.get() || std::any_of(m_clients.begin(), m_clients.end(),
                                                [peer](const auto &p) { return p.get() == peer; });
        if (!alive)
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
    return peer->socket->state() == QAbstractSocket::ConnectedState &&
           peer->socket->write(bytes) == bytes.size();
}

void TNetwork::Receive(TPeer *peer, const QByteArray &message)
{
    const QString text = QString::fromUtf8(message);
    const TNetMessage parts = SplitNetMessage(text);
    if (!m_isServer && parts.command == QLatin1String("OK") &&
        parts.argument == QLatin1String("ADD") && m_outboxSent > 0) {
        m_outbox.pop_front(); // the server has it
        --m_outboxSent;
    }
    // A server that receives a client's log takes the QSOs of that client only.
    if (m_isServer && m_handler.LogReceiving() && parts.command == QLatin1String("QSO") &&
        peer != m_receptionPeer)
        return;
    m_spinner = m_spinner >= 3 ? 0 : m_spinner + 1;
    m_spinnerText = Spinner.at(m_spinner);
    ShowIndicator(m_colour);
    if (parts.command == QLatin1String("ERASE")) {
        m_handler.HandleNetMessage(text); // its answer is nothing
        EraseRequested(peer);
        return;
    }
    QString answer = m_handler.HandleNetMessage(text);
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
            emit Status(QStringLiteral("Error on send [ to server ]"));
        return;
    }
    if (!Send(peer, reply))
        emit Status(QStringLiteral("Error on send [") + peer->Address() + QLatin1Char(']'));
    if (privateAnswer)
        return;
    // The change goes on to every other client, with a ";" more.
    const QByteArray relayed = message + ';';
    for (auto &other : m_clients)
        if (other.get() != peer && !Send(other.get(), relayed))
            emit Status(QStringLiteral("Error on send [") + other->Address() + QLatin1Char(']'));
}

void TNetwork::NetSend(const QString &message)
{
    const QByteArray bytes = message.toUtf8() + ';';
    if (m_isServer) {
        for (auto &peer : m_clients)
            if (!Send(peer.get(), bytes))
                emit Status(QStringLiteral("SRV:Error on send [") + peer->Address() +
                            QLatin1Char(']'));
        return;
    }
    if (Connected() && !Send(m_link.get(), bytes))
        emit Status(QStringLiteral("CLIENT:Error on send [") + m_link->Address() +
                    QLatin1Char(']'));
}

void TNetwork::SendOutbox()
{
    if (!Connected() || m_handler.LogReceiving())
        return;
    for (; m_outboxSent < m_outbox.size(); ++m_outboxSent)
        NetSend(m_outbox[m_outboxSent]);
}

void TNetwork::LocalChange(const TLogChange &change)
{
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
    if (m_handler.LogReceiving())
        return;
    switch (change.kind) {
    case TLogChange::Kind::Appended:
        NetSend(QStringLiteral("ADD[") + QsoToNetText(change.after, NetAppendGuid) +
                QLatin1Char(']'));
        break;
    case TLogChange::Kind::Inserted:
        NetSend(QStringLiteral("INS[") + QsoToNetText(change.after, change.guid) +
                QLatin1Char(']'));
        break;
    case TLogChange::Kind::Replaced:
        NetSend(QStringLiteral("EDIT[") + QsoToNetText(change.after, change.guid) +
                QLatin1Char(']'));
        break;
    case TLogChange::Kind::Deleted:
        NetSend(QStringLiteral("DEL[") + QString::number(change.guid) + QLatin1Char(']'));
        break;
    case TLogChange::Kind::Reset:
        break; // an erase or an import: the heartbeat finds the difference
    }
}

void TNetwork::ClockTick()
{
    if (m_mode == ModeServer) {
        m_handler.SetSyncInProgress(false);
        return;
    }
    if (m_mode != ModeClient || m_handler.SyncInProgress())
        return;
    if (!m_link || m_link->socket->state() == QAbstractSocket::UnconnectedState) {
        Connect(true);
        return;
    }
    if (Connected() && !m_handler.LogReceiving())
        NetSend(QStringLiteral("EHLO[") + m_handler.ChecksumText() + QLatin1Char(']'));
}

void TNetwork::SyncDialog(TPrompts &prompts)
{
    if (m_mode == ModeSqlServer)
        return;
    if (m_ignoreNextCrcError) {
        m_ignoreNextCrcError = false;
        return;
    }
    if (m_handler.SyncInProgress())
        return;
    m_handler.SetSyncInProgress(true);
    using Kind = TPrompts::Kind;
    if (prompts.ConfirmYesNo(
            Kind::Error,
            QStringLiteral("Ошибка синхронизации журнала\r\nполучить журнал с сервера ?"))) {
        if (prompts.ConfirmYesNo(Kind::Question, QStringLiteral("Очистить журнал ?"),
                                 TPrompts::Default::Cancel))
            StartLogReception();
        else
            m_handler.SetSyncInProgress(false);
    } else if (prompts.ConfirmYesNo(Kind::Question, QStringLiteral("Передать журнал на сервер ?"),
                                    TPrompts::Default::Cancel)) {
        NetSend(QStringLiteral("ERASE[ALLQSO]"));
    } else {
        m_handler.SetSyncInProgress(false);
    }
}

void TNetwork::EraseRequested(TPeer *from)
{
    if (m_handler.LogReceiving()) {
        emit Status(QStringLiteral("Network: ERASE refused while a log is being received"));
        return;
    }
    if (m_isServer)
        m_receptionPeer = from;
    StartLogReception();
}

void TNetwork::StartLogReception()
{
    if (m_handler.LogReceiving())
        return;
    if (m_book.Count() > 0) {
        try {
            if (!m_backup)
                throw TKordvexError(QStringLiteral("No backup of the log can be written."));
            emit Status(QStringLiteral("Log saved in ") + m_backup());
        } catch (const TKordvexError &error) {
            emit Status(error.Text() + QStringLiteral(" The log is not erased."));
            m_handler.SetSyncInProgress(false);
            m_receptionPeer = nullptr;
            return;
        }
    }
    // The whole reception is committed at its end, in one go.
    m_database.SuspendCommits();
    try {
        m_book.Erase();
    } catch (const TKordvexError &error) {
        m_database.ResumeCommits();
        emit Status(error.Text());
        m_handler.SetSyncInProgress(false);
        m_receptionPeer = nullptr;
        return;
    }
    m_handler.SetLogReceiving(true);
    m_requested = 0;
    m_receptionStart.start(ReceptionStartMs);
}

void TNetwork::RequestNext()
{
    ++m_requested;
    const QString request =
        QStringLiteral("GETQSO[") + QString::number(m_requested) + QLatin1Char(']');
    if (m_isServer) {
        if (m_receptionPeer)
            Send(m_receptionPeer, request.toUtf8() + ';');
    } else {
        NetSend(request);
    }
    m_receptionTimeout.start(m_receptionTimeoutMs);
}

void TNetwork::EndReception(bool complete)
{
    m_receptionStart.stop();
    m_receptionTimeout.stop();
    const bool wasReceiving = m_handler.LogReceiving();
    m_handler.SetLogReceiving(false);
    m_receptionPeer = nullptr;
    // What was received is committed, however the reception ended.
    try {
        m_database.ResumeCommits();
    } catch (const TKordvexError &error) {
        emit Status(error.Text());
    }
    if (wasReceiving)
        emit ReceptionFinished(complete);
    SendOutbox();
}
