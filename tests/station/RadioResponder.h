#pragma once

// A transceiver on the far end of a pseudo-terminal pair (socat): it reads requests up to their
// end byte (FD for CI-V, ";" for the Kenwood texts), records them, and answers from a table. A
// CI-V radio's line also brings the request back first (the echo). Requests without an answer in
// the table get none: a radio that is switched off. Plain POSIX on its own thread, independent of
// the serial port code under test.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

class TRadioResponder
{
public:
    // end: the byte that ends a request; echo: send every request back before the answer.
    TRadioResponder(char end, bool echo)
        : m_end(end)
        , m_echo(echo)
    {}
    ~TRadioResponder() { Stop(); }

    bool Start(const QString &device)
    {
        m_fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return false;
        m_stop = false;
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
    void Answer(const QByteArray &request, const QByteArray &answer)
    {
        const std::lock_guard lock(m_mutex);
        m_answers[request] = answer;
    }
    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_answers.clear();
        m_requests.clear();
    }
    QList<QByteArray> Requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void Run()
    {
        QByteArray pending;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, n);
            qsizetype end;
            while ((end = pending.indexOf(m_end)) >= 0) {
                const QByteArray request = pending.left(end + 1);
                pending.remove(0, end + 1);
                QByteArray reply = m_echo ? request : QByteArray();
                {
                    const std::lock_guard lock(m_mutex);
                    m_requests << request;
                    reply += m_answers.value(request);
                }
                if (!reply.isEmpty() && ::write(m_fd, reply.constData(), size_t(reply.size())) < 0)
                    return;
            }
        }
    }

    const char m_end;
    const bool m_echo;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QMap<QByteArray, QByteArray> m_answers;
    QList<QByteArray> m_requests;
};

// Two joined pseudo-terminals, reached through links at the paths given; stopped with the object.
class TPtyPair
{
public:
    bool Start(const QString &a, const QString &b)
    {
        m_a = a;
        m_b = b;
        m_socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        if (!m_socat.waitForStarted(5000))
            return false;
        for (int i = 0; i < 250 && !(QFile::exists(a) && QFile::exists(b)); ++i)
            QTest::qWait(20);
        return QFile::exists(a) && QFile::exists(b);
    }
    // Like an adapter pulled out: the devices go away.
    void Stop()
    {
        if (m_socat.state() == QProcess::NotRunning)
            return;
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
    ~TPtyPair() { Stop(); }

private:
    QString m_a, m_b;
    QProcess m_socat;
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes += char(v);
    return bytes;
}
