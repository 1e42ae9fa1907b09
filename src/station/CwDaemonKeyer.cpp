/*
 * Drives a cwdaemon keyer over UDP for the TTextKeyer base. OpenDevice resolves the address,
 * connects a non-blocking datagram socket and sends the weighting and the PTT lead; ApplySpeed,
 * Transmit and Abort then send one datagram each. The daemon reports nothing back, so Transmit
 * also enters the text into m_schedule with the Morse timing, and Service later takes the
 * characters whose time has passed as sent. A refused datagram, seen by either send or recv, is
 * kept in m_refused until Service reports it as a failure. CloseDevice drops the socket and the
 * schedule, so OpenDevice must run again before anything more is sent.
 */
#include "CwDaemonKeyer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds one daemon request as ESC, the code letter and the value as text: Request('2', "25")
// gives the four bytes ESC '2' '2' '5'.
QByteArray Request(char code, const QByteArray &value = {})
{
    return QByteArray(1, '\x1b') + code + value;
}

} // namespace

// A blank address falls back to DefaultAddress, and weight and lead are clamped: a weight of 80
// becomes 75, which OpenDevice sends as ESC 7 25.
TCwDaemonKeyer::TCwDaemonKeyer(const QString &address, int wpm, int weight, int pttLeadMs,
                               QObject *parent)
    : TTextKeyer(wpm, parent)
    , m_address(address.trimmed().isEmpty() ? DefaultAddress : address.trimmed())
    , m_weight(std::clamp(weight, 25, 75))
    , m_pttLeadMs(std::clamp(pttLeadMs, 0, 50))
{}

TCwDaemonKeyer::~TCwDaemonKeyer()
{
    EndThread();
}

bool TCwDaemonKeyer::OpenDevice(QString &problem)
{
    // host, host:port, [v6 address]:port or a bare v6 address.
    QString host = m_address;
    QString port = QString::number(DefaultPort);
    const qsizetype colon = m_address.lastIndexOf(QLatin1Char(':'));
    const bool bracketed = m_address.startsWith(QLatin1Char('['));
    // Splits at the last colon only when the text has a single colon, or when a bracket closes
    // right before it. "[::1]:7000" gives host ::1 and port 7000, while a bare "::1" and "[::1]"
    // keep the default port.
    if (colon > 0 && (bracketed ? m_address.at(colon - 1) == QLatin1Char(']')
                                : m_address.count(QLatin1Char(':')) == 1)) {
        host = m_address.left(colon);
        port = m_address.mid(colon + 1);
    }
    host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toLocal8Bit().constData(), port.toLocal8Bit().constData(), &hints,
                      &found) != 0 ||
        !found) {
        problem =
            QCoreApplication::translate("TCwDaemonKeyer", "Адрес cwdaemon не найден: ") + m_address;
        return false;
    }
    // The first resolved address that gives a socket and connects is kept; the loop ends as soon
    // as m_socket is set.
    for (addrinfo *a = found; a && m_socket < 0; a = a->ai_next) {
        m_socket = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // Connected, so that a daemon that is not running shows as a refused datagram.
        if (m_socket >= 0 && ::connect(m_socket, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ::freeaddrinfo(found);
    if (m_socket < 0) {
        problem =
            QCoreApplication::translate("TCwDaemonKeyer", "cwdaemon недоступен: ") + m_address;
        return false;
    }
    // A weight of 25..75 goes out as -25..25. If either request fails, the port is left closed.
    m_refused = false;
    if (!SendDatagram(Request('7', QByteArray::number(m_weight - 50))) ||
        !SendDatagram(Request('d', QByteArray::number(m_pttLeadMs)))) {
        problem =
            QCoreApplication::translate("TCwDaemonKeyer", "cwdaemon не отвечает: ") + m_address;
        CloseDevice();
        return false;
    }
    return true;
}

void TCwDaemonKeyer::CloseDevice()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_schedule.Clear();
}

bool TCwDaemonKeyer::SendDatagram(const QByteArray &bytes)
{
    while (true) {
        // Only a send of the whole datagram succeeds. An interrupted call is retried; any other
        // error, including a full buffer on the non-blocking socket, gives false.
        if (::send(m_socket, bytes.constData(), size_t(bytes.size()), 0) == bytes.size())
            return true;
        if (errno == EINTR)
            continue;
        if (errno == ECONNREFUSED) {
            // The refusal of an earlier datagram: this one may have gone; the next tells.
            m_refused = true;
            continue;
        }
        return false;
    }
}

bool TCwDaemonKeyer::ApplySpeed(int wpm)
{
    // Speeds outside 4..60 WPM are clamped before ESC 2 is sent.
    return SendDatagram(Request('2', QByteArray::number(std::clamp(wpm, 4, 60))));
}

bool TCwDaemonKeyer::Transmit(const QString &text, int wpm)
{
    if (!SendDatagram(text.toLatin1()))
        return false;
    TMorseTiming timing;
    timing.weight = m_weight;
    // Only text sent to an idle daemon is scheduled to start after the PTT lead; text queued
    // behind other text gets no lead added.
    const bool idle = m_schedule.Empty();
    m_schedule.Add(text, wpm, NowNs() + (idle ? qint64(m_pttLeadMs) * 1000000 : 0), timing);
    return true;
}

void TCwDaemonKeyer::Abort()
{
    m_schedule.Clear();
    // The schedule is emptied first, so nothing more is reported as sent; a failed stop request is
    // not reported.
    SendDatagram(Request('4'));
}

TTextKeyer::TProgress TCwDaemonKeyer::Service(int timeoutMs)
{
    TProgress progress;
    const qint64 now = NowNs();
    int wait = timeoutMs;
    // Waits until the next scheduled character, plus one millisecond, but never longer than
    // timeoutMs. A character due in 2.4 ms gives 2 + 1 = 3 ms, so poll does not return before it
    // is due.
    if (!m_schedule.Empty())
        wait = int(std::clamp<qint64>((m_schedule.NextNs() - now) / 1000000 + 1, 0, timeoutMs));
    pollfd p[2] = {{m_socket, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    ::poll(p, 2, wait);
    if (p[0].revents & (POLLIN | POLLERR)) {
        // Replies are not asked for; a refused datagram comes back as an error of the socket.
        char reply[512];
        // Drains the socket until recv fails. On this non-blocking socket that happens once no
        // data is left, and only EINTR reads again.
        while (true) {
            if (::recv(m_socket, reply, sizeof reply, 0) >= 0)
                continue;
            if (errno == ECONNREFUSED)
                m_refused = true;
            if (errno != EINTR)
                break;
        }
    }
    // A refusal ends this round as a failure before anything is counted as sent. The flag is
    // cleared, so the next round starts fresh.
    if (m_refused) {
        m_refused = false;
        progress.failed = true;
        progress.problem =
            QCoreApplication::translate("TCwDaemonKeyer", "cwdaemon не отвечает: ") + m_address;
        return progress;
    }
    progress.sent = m_schedule.TakeDone(NowNs());
    progress.idle = m_schedule.Empty();
    return progress;
}
