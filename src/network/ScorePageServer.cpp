/*
 * Serves fixed pages over HTTP/1.0 from a QTcpServer. Accept takes in each new socket and gives it
 * an entry in m_buffers, Read gathers its bytes there until a blank line ends the request head,
 * and Answer writes one reply and closes the connection. A socket in m_buffers is one still
 * waiting for its request; Answer removes it, so any bytes it sends later are only drained. Pages
 * are looked up by path without the query, and a page's body function is called only when a 200 is
 * sent.
 */
#include "ScorePageServer.h"

#include <QTcpSocket>
#include <QTimer>

TScorePageServer::TScorePageServer(QObject *parent)
    : QObject(parent)
{
    // Every queued connection is taken in Accept whenever the server signals one.
    connect(&m_server, &QTcpServer::newConnection, this, &TScorePageServer::Accept);
}

TScorePageServer::~TScorePageServer()
{
    Stop();
}

void TScorePageServer::SetPage(const QByteArray &path, TPage page)
{
    m_pages.insert(path, std::move(page));
}

bool TScorePageServer::Listen(const QHostAddress &address, quint16 port, QString *error)
{
    // A second Listen first drops the old listening socket and the connections still being read.
    Stop();
    if (m_server.listen(address, port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void TScorePageServer::Stop()
{
    m_server.close();
    // Only sockets still waiting for a request are in m_buffers; those already answered are left
    // to close on their own.
    for (QTcpSocket *socket : m_buffers.keys()) {
        socket->abort();
        socket->deleteLater();
    }
    m_buffers.clear();
}

void TScorePageServer::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // When MaxConnections sockets are still reading, a newcomer is refused at once; sockets
        // already answered no longer count toward the limit.
        if (m_buffers.size() >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        m_buffers.insert(socket, {});
        // The timer is the socket's child, so it is deleted with it; it aborts the socket IdleMs
        // after acceptance, whether or not a request came, and the disconnected handler then
        // clears the socket's entry.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start(IdleMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected would otherwise wait until more bytes
        // came.
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void TScorePageServer::Read(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) {
        socket->readAll(); // answered already: what more comes is dropped
        return;
    }
    QByteArray &buffer = *it;
    buffer += socket->readAll();
    // CRLF CRLF ends the head; a bare LF LF is accepted too when the first is not found.
    qsizetype end = buffer.indexOf("\r\n\r\n");
    qsizetype endLength = 4;
    if (end < 0) {
        end = buffer.indexOf("\n\n");
        endLength = 2;
    }
    // With no end yet, Read waits for more bytes unless over MaxRequestBytes have come without
    // one; an end found past the limit also means the buffer is over it, so that case is answered
    // 431 too.
    if (end < 0 || end + endLength > MaxRequestBytes) {
        if (buffer.size() > MaxRequestBytes)
            Answer(socket, 431, "Request Header Fields Too Large", "text/plain",
                   "Request too large\n");
        return;
    }
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // "GET /score.xml HTTP/1.0" splits into three words; two, as in "GET /", are also accepted.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    QByteArray path = first.value(1);
    // "/score.xml?t=5" is looked up as "/score.xml".
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    bool body = false;
    for (const QByteArray &line : lines.mid(1)) {
        // Only the header names are checked here: either of these names means the request carries
        // a body, which is refused.
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (name == "content-length" || name == "transfer-encoding")
            body = true;
    }
    // The checks run in this order, so a malformed request line gets 400 before its method is
    // judged.
    if (first.size() < 2 || first.size() > 3 || !path.startsWith('/'))
        Answer(socket, 400, "Bad Request", "text/plain", "Bad request\n");
    else if (method != "GET" && method != "HEAD")
        Answer(socket, 405, "Method Not Allowed", "text/plain", "Only GET\n");
    else if (body)
        Answer(socket, 413, "Content Too Large", "text/plain", "No body taken\n");
    else if (const auto page = m_pages.constFind(path); page == m_pages.cend())
        Answer(socket, 404, "Not Found", "text/plain", "Not found\n");
    else
        Answer(socket, 200, "OK", page->contentType, page->body ? page->body() : QByteArray(),
               method == "HEAD");
}

void TScorePageServer::Answer(QTcpSocket *socket, int status, const QByteArray &reason,
                              const QByteArray &contentType, const QByteArray &body, bool head)
{
    // Removed first, so bytes that still arrive are drained in Read instead of being parsed again.
    m_buffers.remove(socket); // nothing more is read from it
    QByteArray answer = "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    answer += "Content-Type: " + contentType + "\r\n";
    // For HEAD the length is still that of the body left out.
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += "Cache-Control: no-store\r\n";
    if (status == 405)
        answer += "Allow: GET, HEAD\r\n";
    answer += "Connection: close\r\n\r\n";
    if (!head)
        answer += body;
    socket->write(answer);
    // Qt closes the connection only after the reply written so far has been sent.
    socket->disconnectFromHost();
}
