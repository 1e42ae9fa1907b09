/*
 * Drives a WinKeyer chip over a serial port for TTextKeyer, on the keyer's thread. OpenDevice sets
 * up the line, sends host open, waits for the version byte and sends the setup commands. Transmit
 * collects text in m_out, and Flush hands the chip at most BufferWindow characters not yet echoed.
 * Service reads the chip's bytes: echoes count as sent characters, status bytes set XOFF, break-in
 * and busy, and knob bytes set the speed. The text counts as done when the chip is no longer busy
 * and nothing remains. ReadSome also watches the wake descriptor, so a request from the window
 * ends a wait.
 */
#include "WinKeyer.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Command bytes of the protocol table in the header.
constexpr char HostOpen[] = {0x00, 0x02};
constexpr char HostClose[] = {0x00, 0x03};
constexpr char SetMode = 0x0E;
constexpr char Sidetone = 0x01;
constexpr char SetWpm = 0x02;
constexpr char SetWeight = 0x03;
constexpr char SetPtt = 0x04;
constexpr char SetPot = 0x05;
constexpr char PinConfig = 0x09;
constexpr char ClearBuffer = 0x0A;
constexpr char RequestStatus = 0x15;

constexpr quint8 ModeSerialEcho = 0x04;
constexpr quint8 StatusXoff = 0x01;
constexpr quint8 StatusBreakIn = 0x02;
constexpr quint8 StatusBusy = 0x04;

// A keyer that heard text and says nothing for this long is gone.
constexpr qint64 SilenceNs = 6000000000LL;

// Each value is cut to its low 8 bits, so values such as 0x80 | n become single bytes.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes += char(quint8(v));
    return bytes;
}

} // namespace

TWinKeyer::TWinKeyer(const TWinKeyerSettings &settings, int wpm, QObject *parent)
    : TTextKeyer(wpm, parent)
    , m_settings(settings)
{}

TWinKeyer::~TWinKeyer()
{
    EndThread();
}

QString TWinKeyer::Name() const
{
    // Read once, since the keyer's thread writes it; 23 gives " v2.3".
    const int version = m_version;
    QString name = QStringLiteral("WinKeyer");
    if (version > 0)
        name += QStringLiteral(" v%1.%2").arg(version / 10).arg(version % 10);
    return name + QLatin1Char(' ') + m_settings.port;
}

QByteArray TWinKeyer::SetupCommands(const TWinKeyerSettings &s)
{
    QByteArray bytes;
    bytes += Bytes({SetMode, ModeSerialEcho});
    // The table's steps: 4000 Hz divided by 1 to 10.
    const int hz = s.sidetoneHz > 0 ? s.sidetoneHz : 600;
    // 600 Hz gives 4000 / 600 + 0.5 = 7.17, so step 7 (about 571 Hz); with no side tone, 600 is
    // used and bit 7 is set, giving 0x87.
    int n = std::clamp(int(4000.0 / hz + 0.5), 1, 10);
    if (s.sidetoneHz <= 0)
        n |= 0x80; // our text silent, the paddle still heard
    bytes += Bytes({Sidetone, n});
    bytes += Bytes({SetWeight, std::clamp(s.weight, 10, 90)});
    // For example, 30 ms gives 3; anything from 2550 ms upwards gives 255.
    bytes +=
        Bytes({SetPtt, std::clamp(s.pttLeadMs / 10, 0, 255), std::clamp(s.pttTailMs / 10, 0, 255)});
    bytes += Bytes({SetPot, std::clamp(s.potMinWpm, 5, 99), std::clamp(s.potRangeWpm, 1, 94), 0});
    // The PTT and side tone pins are enabled only when used; the defaults give 0x07.
    int pins = 0x04; // key output 1
    if (s.pttLeadMs > 0 || s.pttTailMs > 0)
        pins |= 0x01;
    if (s.sidetoneHz > 0)
        pins |= 0x02;
    bytes += Bytes({PinConfig, pins});
    // Last, so the first status byte sets up XOFF and busy before any text.
    bytes += Bytes({RequestStatus});
    return bytes;
}

bool TWinKeyer::WriteAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    // Loops over partial writes. EAGAIN, EINTR or a zero write wait up to 1 s for room; a timeout
    // or any other error returns false with part of the bytes possibly written.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
    }
    return true;
}

bool TWinKeyer::ReadSome(int timeoutMs, QByteArray &bytes)
{
    pollfd p[2] = {{m_fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    // A timeout (0) is no error and leaves bytes empty. The wake descriptor is only watched here;
    // Run drains it.
    const int ready = ::poll(p, 2, timeoutMs);
    if (ready <= 0)
        return ready == 0 || errno == EINTR;
    if (p[0].revents & (POLLERR | POLLNVAL))
        return false;
    if (p[0].revents & (POLLIN | POLLHUP)) {
        char buffer[64];
        // At most 64 bytes per call; the rest stays for the next Service.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false; // the device went away
    }
    return true;
}

bool TWinKeyer::OpenDevice(QString &problem)
{
    const QByteArray path = m_settings.port.toLocal8Bit();
    // Non-blocking, so every read and write goes through poll with a timeout.
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        problem = QCoreApplication::translate("TWinKeyer", "Не открывается порт WinKeyer %1: %2")
                      .arg(m_settings.port, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios tio{};
    if (::tcgetattr(m_fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B1200);
        ::cfsetospeed(&tio, B1200);
        tio.c_cflag &= ~(CSIZE | PARENB | CRTSCTS);
        // Raw 1200 baud, 8 bits, no parity, 2 stop bits, no hardware flow control; CLOCAL ignores
        // the modem lines.
        tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ::tcflush(m_fd, TCIFLUSH);
    // State of an earlier session must not carry over into this one.
    m_out.clear();
    m_unechoed = 0;
    m_xoff = m_keyerBusy = m_sawBusy = m_breakIn = false;
    m_version = 0;
    if (!WriteAll(QByteArray(HostOpen, 2))) {
        problem = QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 не принимает команды")
                      .arg(m_settings.port);
        CloseDevice();
        return false;
    }
    // The answer is the version byte; a status byte may come before it.
    const qint64 deadline = NowNs() + qint64(AnswerMs) * 1000000;
    while (m_version == 0) {
        const qint64 left = (deadline - NowNs()) / 1000000;
        if (left <= 0)
            break;
        QByteArray bytes;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        char c = 0;
        // Bytes with both top bits set are status bytes and are skipped; any other byte is taken
        // as the version.
        if (::read(m_fd, &c, 1) == 1 && (quint8(c) & 0xC0) != 0xC0)
            m_version = quint8(c);
    }
    if (m_version == 0) {
        problem = QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 не отвечает")
                      .arg(m_settings.port);
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_lastHeardNs = NowNs();
    if (!WriteAll(SetupCommands(m_settings))) {
        problem = QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 не принимает команды")
                      .arg(m_settings.port);
        CloseDevice();
        return false;
    }
    return true;
}

void TWinKeyer::CloseDevice()
{
    if (m_fd < 0)
        return;
    // Back to its own keying, with the paddle and its messages.
    WriteAll(QByteArray(HostClose, 2));
    ::tcdrain(m_fd);
    ::close(m_fd);
    m_fd = -1;
}

bool TWinKeyer::ApplySpeed(int wpm)
{
    // Clamped to 5–99, since 0 would hand the speed to the knob.
    return WriteAll(Bytes({SetWpm, std::clamp(wpm, 5, 99)}));
}

bool TWinKeyer::Transmit(const QString &text, int)
{
    // The text is upper-case ASCII from Sendable. The wpm is not used here: the speed reaches the
    // chip through ApplySpeed.
    m_out += text.toLatin1();
    // With nothing outstanding, this starts a new text: the silence clock restarts and a busy
    // status from the last text no longer counts.
    if (m_unechoed == 0) {
        m_lastHeardNs = NowNs();
        m_sawBusy = false;
    }
    m_keyerBusy = true;
    TProgress progress;
    Flush(progress);
    return !progress.failed;
}

void TWinKeyer::Flush(TProgress &progress)
{
    // For example, with 30 characters unechoed, 18 more are written; under XOFF nothing is written
    // until the status clears.
    const int room = BufferWindow - m_unechoed;
    if (m_xoff || room <= 0 || m_out.isEmpty())
        return;
    const QByteArray chunk = m_out.left(room);
    if (!WriteAll(chunk)) {
        progress.failed = true;
        progress.problem =
            QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 не принимает текст")
                .arg(m_settings.port);
        return;
    }
    m_out.remove(0, chunk.size());
    m_unechoed += int(chunk.size());
}

void TWinKeyer::Abort()
{
    m_out.clear();
    m_unechoed = 0;
    m_keyerBusy = false;
    WriteAll(QByteArray(1, ClearBuffer));
}

TTextKeyer::TProgress TWinKeyer::Service(int timeoutMs)
{
    TProgress progress;
    Flush(progress);
    if (progress.failed)
        return progress;
    QByteArray bytes;
    if (!ReadSome(timeoutMs, bytes)) {
        progress.failed = true;
        progress.problem =
            QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 пропал").arg(m_settings.port);
        return progress;
    }
    if (!bytes.isEmpty())
        m_lastHeardNs = NowNs();
    bool breakIn = false;
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        if ((b & 0xC0) == 0xC0) {
            // Status bytes come whenever the status changes.
            m_xoff = b & StatusXoff;
            const bool broke = b & StatusBreakIn;
            if (broke != m_breakIn) {
                m_breakIn = broke;
                emit PaddleBreak(broke);
                // Only the start of a break-in clears the text; its end is only signalled.
                breakIn = breakIn || broke;
            }
            // The end of sending: busy over with nothing left here. What was not echoed (a
            // character the chip does not echo) has been sent all the same.
            if (b & StatusBusy) {
                m_sawBusy = true;
            } else if (m_out.isEmpty() && (m_unechoed == 0 || m_sawBusy)) {
                // Characters still unechoed when the chip stops being busy are counted as sent.
                progress.sent += m_unechoed;
                m_unechoed = 0;
                m_keyerBusy = false;
            }
            ReportState(m_xoff                            ? TKeyerState::BufferFull
                        : (b & StatusBusy || m_keyerBusy) ? TKeyerState::Sending
                                                          : TKeyerState::Ready);
        } else if ((b & 0xC0) == 0x80) {
            // The knob gives WPM above its minimum: potMinWpm 10 and byte 0x8F give 25.
            ReportSpeed(m_settings.potMinWpm + (b & 0x3F));
        } else if (m_unechoed > 0) {
            // An echo with nothing outstanding is ignored.
            --m_unechoed;
            ++progress.sent;
        }
    }
    if (breakIn) {
        // The paddle took over: the keyer has thrown its buffer away, and so do we.
        m_out.clear();
        m_unechoed = 0;
        m_keyerBusy = false;
    }
    // Counts as silence only while echoes are still owed, and only after 6 s without any byte.
    if (m_keyerBusy && m_unechoed > 0 && NowNs() - m_lastHeardNs > SilenceNs) {
        progress.failed = true;
        progress.problem = QCoreApplication::translate("TWinKeyer", "WinKeyer на %1 не отвечает")
                               .arg(m_settings.port);
        return progress;
    }
    // Echoes have made room in the window, so more text can go at once.
    Flush(progress);
    progress.idle = !m_keyerBusy && m_out.isEmpty() && m_unechoed == 0;
    return progress;
}
