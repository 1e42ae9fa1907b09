#pragma once

// A keyer chip of the WinKeyer family on the far end of a pseudo-terminal pair, answering the
// host as its data sheet gives it: host open with the version byte, the status byte on request
// and by itself when it changes (busy while sending, XOFF when its buffer fills), each character
// echoed once it has been "sent" (one every charMs), the clear-buffer command, the speed knob and
// the paddle. Everything the host sent is recorded as it came. Plain POSIX on its own thread.

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

class TWinKeyerSim
{
public:
    TWinKeyerSim(int version, int charMs, int xoffAt = 85)
        : m_version(version)
        , m_charMs(charMs)
        , m_xoffAt(xoffAt)
    {}
    ~TWinKeyerSim() { Stop(); }

    bool Start(const QString &device)
    {
        return Start(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    }
    // On a descriptor of the caller's (the master side of a pseudo-terminal); closed by Stop.
    bool Start(int fd)
    {
        m_fd = fd;
        if (m_fd < 0)
            return false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Everything the host sent, in order.
    QByteArray Received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    // The characters keyed (echoed) so far.
    QByteArray Sent() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sent;
    }
    // When the first text byte after Arm() came, in nanoseconds of the monotonic clock; 0 before.
    void Arm() { m_firstTextNs = 0; }
    qint64 FirstTextNs() const { return m_firstTextNs; }
    bool HostOpen() const { return m_open; }
    int Speed() const { return m_speed; }
    int LongestQueue() const { return m_longest; }
    // Text that came after the keyer had said XOFF and had keyed a character since (so the
    // host had read the XOFF before it wrote).
    int XoffViolations() const { return m_violations; }

    // The operator turns the speed knob: value steps above the knob's minimum.
    void TurnKnob(int value) { Push(char(0x80 | (value & 0x3F))); }
    // The operator touches the paddle: the buffer is dropped, break-in reported, then cleared.
    void TouchPaddle() { m_paddle = true; }

private:
    void Push(char byte)
    {
        const std::lock_guard lock(m_writeMutex);
        if (::write(m_fd, &byte, 1) != 1) {
            // The host's side is gone; the test will notice what did not arrive.
        }
    }
    quint8 Status() const
    {
        return quint8(0xC0 | (m_queue.size() >= size_t(m_xoffAt) ? 0x01 : 0) | (m_busy ? 0x04 : 0));
    }
    void PushStatusIfChanged()
    {
        const quint8 status = Status();
        if (status != m_lastStatus) {
            m_lastStatus = status;
            if (status & 0x01) {
                m_xoff = true;
                m_echoedSinceXoff = 0;
            } else {
                m_xoff = false;
            }
            Push(char(status));
        }
    }
    // Bytes of arguments after each command below 0x20.
    static int Arguments(quint8 command)
    {
        static const int counts[32] = {1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
                                       1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};
        return counts[command];
    }
    void Command(const QByteArray &c)
    {
        const quint8 code = quint8(c[0]);
        if (code == 0x00) {
            const quint8 admin = quint8(c[1]);
            if (admin == 0x02) {
                m_open = true;
                Push(char(m_version));
            } else if (admin == 0x03) {
                m_open = false;
            }
        } else if (code == 0x02) {
            m_speed = quint8(c[1]);
        } else if (code == 0x0A) {
            m_queue.clear();
            m_busy = false;
        } else if (code == 0x15) {
            m_lastStatus = Status();
            Push(char(m_lastStatus));
        }
    }
    void Run()
    {
        QByteArray command;
        int need = 0;
        auto next = std::chrono::steady_clock::now();
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 2);
            char buffer[256];
            const ssize_t n = (p.revents & POLLIN) ? ::read(m_fd, buffer, sizeof buffer) : 0;
            for (ssize_t i = 0; i < n; ++i) {
                const quint8 b = quint8(buffer[i]);
                {
                    const std::lock_guard lock(m_mutex);
                    m_received += char(b);
                }
                if (!command.isEmpty()) {
                    command += char(b);
                    // The admin command's own code decides nothing here but its one byte.
                    if (--need == 0) {
                        Command(command);
                        command.clear();
                    }
                } else if (b < 0x20) {
                    command = QByteArray(1, char(b));
                    need = b == 0x00 ? 1 : Arguments(b);
                    if (need == 0) {
                        Command(command);
                        command.clear();
                    }
                } else if (m_open) {
                    if (m_firstTextNs == 0) {
                        timespec now{};
                        clock_gettime(CLOCK_MONOTONIC, &now);
                        m_firstTextNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
                    }
                    if (m_xoff && m_echoedSinceXoff > 0)
                        ++m_violations;
                    if (m_queue.empty())
                        next =
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_charMs);
                    m_queue.push_back(char(b));
                    m_busy = true;
                    m_longest = std::max<int>(m_longest, int(m_queue.size()));
                }
            }
            if (m_paddle.exchange(false)) {
                m_queue.clear();
                m_busy = false;
                Push(char(0xC2));
                Push(char(0xC0));
                m_lastStatus = 0xC0;
                continue;
            }
            if (!m_queue.empty() && std::chrono::steady_clock::now() >= next) {
                const char c = m_queue.front();
                m_queue.erase(m_queue.begin());
                {
                    const std::lock_guard lock(m_mutex);
                    m_sent += c;
                }
                ++m_echoedSinceXoff;
                Push(c);
                next += std::chrono::milliseconds(m_charMs);
                if (m_queue.empty())
                    m_busy = false;
            }
            if (m_open)
                PushStatusIfChanged();
        }
    }

    const int m_version;
    const int m_charMs;
    const int m_xoffAt;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_paddle{false};
    std::atomic<int> m_speed{0};
    std::atomic<int> m_longest{0};
    std::atomic<int> m_violations{0};
    std::atomic<qint64> m_firstTextNs{0};
    mutable std::mutex m_mutex;
    std::mutex m_writeMutex;
    QByteArray m_received;
    QByteArray m_sent;
    std::vector<char> m_queue;
    bool m_busy = false;
    bool m_xoff = false;
    int m_echoedSinceXoff = 0;
    quint8 m_lastStatus = 0xC0;
};
