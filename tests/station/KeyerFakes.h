#pragma once

// A serial port that records every line change with the moment of the keyer's clock, and a clock
// whose time passes only when the keyer waits: keying runs instantly and its moments are exact.

#include "KeyerClock.h"
#include "SerialPort.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <mutex>

class TFakeKeyerClock : public TKeyerClock
{
public:
    qint64 NowNs() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }
    void SleepUntil(qint64 momentNs) override
    {
        // What is due on the way happens at its moment, on the keyer's thread.
        while (true) {
            std::function<void()> due;
            {
                const std::lock_guard lock(m_mutex);
                auto next = m_events.begin();
                if (next == m_events.end() || next->first >= momentNs)
                    break;
                m_now = std::max(m_now, next->first);
                due = next->second;
                m_events.erase(next);
            }
            due();
        }
        const std::lock_guard lock(m_mutex);
        m_now = std::max(m_now, momentNs);
    }
    // Runs work when the keyer's time passes the moment (in milliseconds).
    void At(int ms, std::function<void()> work)
    {
        const std::lock_guard lock(m_mutex);
        m_events.emplace(qint64(ms) * 1000000, std::move(work));
    }

private:
    mutable std::mutex m_mutex;
    qint64 m_now = 0;
    std::multimap<qint64, std::function<void()>> m_events;
};

class TRecordingPort : public TSerialPort
{
public:
    explicit TRecordingPort(const TKeyerClock &clock)
        : m_clock(clock)
    {}

    // "time line state", e.g. "30 DTR 1", the time in milliseconds.
    QStringList Changes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_changes;
    }
    // From this change on (counted from 1) every line change fails, as when the adapter is gone.
    void FailFrom(int change) { m_failFrom = change; }

    bool Open(const QString &, int) override { return m_open = true; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    QString ErrorText() const override { return m_failing ? QStringLiteral("no such device") : ""; }
    bool SetDtr(bool on) override { return Record("DTR", on); }
    bool SetRts(bool on) override { return Record("RTS", on); }
    bool Discard() override { return true; }
    bool Write(const QByteArray &) override { return true; }
    QByteArray ReceiveUntil(char, int, bool *, int) override { return {}; }

private:
    bool Record(const char *line, bool on)
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
        if (m_failFrom > 0 && m_count >= m_failFrom) {
            m_failing = true;
            return false;
        }
        m_changes << QStringLiteral("%1 %2 %3")
                         .arg(m_clock.NowNs() / 1000000)
                         .arg(QLatin1String(line))
                         .arg(on ? 1 : 0);
        return true;
    }

    const TKeyerClock &m_clock;
    mutable std::mutex m_mutex;
    QStringList m_changes;
    int m_count = 0;
    int m_failFrom = 0;
    bool m_failing = false;
    bool m_open = false;
};
