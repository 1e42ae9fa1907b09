// From F1 to the keyer's device, with the window thread blocked for 500 ms right after the key:
// the first text byte at a simulated WinKeyer on the master side of a pseudo-terminal (the keyer
// opens its slave side as it would a serial port), and cwdaemon's datagram at a UDP socket on
// 127.0.0.1. The keyers hand the text over on their own threads, so
// the blocked window must not delay it.
// Usage: bench_keyers [presses]

#include "BenchSupport.h"
#include "CwDaemonKeyer.h"
#include "CwMessages.h"
#include "WinKeyer.h"
#include "WinKeyerSim.h"

#include <QCoreApplication>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>

namespace {

qint64 NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A UDP socket on 127.0.0.1 that notes when each text datagram (not an ESC request) arrives.
class TDaemonEar
{
public:
    TDaemonEar()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t size = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            char buffer[512];
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (n > 0 && buffer[0] != '\x1b' && m_textNs == 0)
                    m_textNs = NowNs();
            }
        });
    }
    ~TDaemonEar()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 Port() const { return m_port; }
    void Arm() { m_textNs = 0; }
    qint64 TextNs() const { return m_textNs; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_textNs{0};
    std::thread m_thread;
};

// Presses F1 (the message "CQ TEST R1ABC") with the window thread blocked 500 ms after it, and
// returns the milliseconds from the press to the first byte at the device.
template <typename Arrival, typename Arm>
std::vector<double> Press(TKeyer &keyer, int presses, Arrival arrival, Arm arm)
{
    TCwMessages messages;
    messages.SetMyCall("R1ABC");
    messages.SetSpeed(30);
    messages.SetKeyer(&keyer);
    std::vector<double> delays;
    for (int i = 0; i < presses; ++i) {
        arm();
        const qint64 pressed = NowNs();
        messages.SendMessage(1);
        QThread::msleep(500); // the window is busy
        const qint64 arrived = arrival();
        if (arrived > 0)
            delays.push_back(double(arrived - pressed) / 1e6);
        messages.Escape();
        keyer.WaitUntilIdle(2000);
        QCoreApplication::processEvents();
    }
    return delays;
}

void Report(const char *what, const std::vector<double> &delays, int presses)
{
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    std::printf("| %s | %zu of %d | %.3f | %.3f | %.3f |\n", what, delays.size(), presses,
                Median(delays), Percentile(delays, 0.95), sorted.empty() ? 0.0 : sorted.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int presses = argc > 1 ? atoi(argv[1]) : 20;
    int master = -1;
    int slave = -1;
    char slaveName[256] = {};
    if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    TWinKeyerSim chip(23, 5);
    chip.Start(master);
    TWinKeyerSettings settings;
    settings.port = QString::fromLocal8Bit(slaveName);
    TWinKeyer winKeyer(settings, 30);
    winKeyer.Begin();
    for (int i = 0; i < 300 && winKeyer.State() != TKeyerState::Ready; ++i)
        QThread::msleep(10);
    const std::vector<double> chipDelays = Press(
        winKeyer, presses, [&] { return chip.FirstTextNs(); }, [&] { chip.Arm(); });

    TDaemonEar ear;
    TCwDaemonKeyer daemon("127.0.0.1:" + QString::number(ear.Port()), 30);
    daemon.Begin();
    for (int i = 0; i < 300 && daemon.State() != TKeyerState::Ready; ++i)
        QThread::msleep(10);
    const std::vector<double> daemonDelays = Press(
        daemon, presses, [&] { return ear.TextNs(); }, [&] { ear.Arm(); });

    double load[1] = {0};
    ::getloadavg(load, 1);
    std::printf("load average during the run: %.1f on %d cores\n\n", load[0],
                QThread::idealThreadCount());
    std::printf("| from F1 (window thread blocked 500 ms after it) | arrived | median ms | "
                "95th percentile ms | largest ms |\n|---|---:|---:|---:|---:|\n");
    ::close(slave);
    Report("first text byte at the WinKeyer's port", chipDelays, presses);
    Report("cwdaemon's text datagram at 127.0.0.1", daemonDelays, presses);
    return 0;
}
