#pragma once

#include "Keyer.h"
#include "Morse.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TKeyerClock;
class TSerialPort;

// The Morse keyer: turns text into timed changes of a serial port's lines, RTS as the push-to-talk
// line and DTR as the key, on a thread of its own. Every line change happens at an absolute moment
// of the keyer's clock, whatever the windows are doing: what they are told (PTT, key, the text
// still to come) reaches them as queued signals and never holds the keying up.
//
// Timing, with d the dot length of the speed (1200 / WPM ms): RTS on, the PTT lead (30 ms), then
// for each character its elements (DTR on for d or 3d, off for d), then 2d more, so 3d between
// characters; a blank waits 4d more, so 7d between words; RTS off after the last character's gap.
// Weighting and extra character spacing change that for those who want it (TMorseTiming). The
// stop flag is looked at before each character, element and wait; an element that was started is
// always finished. A speed change takes effect from the next character.
class TCwGenerator : public TKeyer
{
    Q_OBJECT

public:
    static constexpr int PttLeadMs = 30;

    // The port must be open; wpm is the speed to start with.
    TCwGenerator(TSerialPort &port, TKeyerClock &clock, int wpm, QObject *parent = nullptr);
    ~TCwGenerator() override; // stops sending and ends the thread

    QString Name() const override { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    // Weighting and character spacing; a PTT lead in milliseconds (0 to 250).
    void SetTiming(const TMorseTiming &timing, int pttLeadMs = PttLeadMs);

    // The window's side of the send state. The current text is written while idle, the queued
    // text (appended after the character being sent) while sending; both are cut to 255.
    void SetCurrentText(const QString &text) override;
    void QueueText(const QString &text) override;
    QString CurrentText() const override;
    void SetSpeed(int wpm) override;
    void SetRepeat(bool on) override;
    void Start() override;
    // Stops sending: the element being keyed is finished, then the lines drop and the text is
    // emptied.
    void Stop() override;
    bool Sending() const override { return m_sending; }
    bool WaitUntilIdle(int timeoutMs) const override;

private:
    void Run();
    void Send();
    bool Stopped() const { return m_stop.load(); }
    // Sets a line; on a failure the sending ends (returns false).
    bool SetKey(bool on);
    bool SetPtt(bool on);
    void Fail();
    void Wait(qint64 &moment, qint64 ns);

    TSerialPort &m_port;
    TKeyerClock &m_clock;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    // The send state, guarded by m_mutex.
    QString m_current;
    QString m_queued;
    int m_speed;
    TMorseTiming m_timing;
    int m_pttLeadMs = PttLeadMs;
    QString m_name;
    bool m_repeat = false;
    bool m_startRequested = false;
    bool m_terminate = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sending{false};
    bool m_failed = false; // keyer thread only
};
