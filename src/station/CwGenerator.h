#pragma once

#include <QObject>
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
// Timing, with d the dot length of the speed: RTS on, 30 ms, then for each character its elements
// (DTR on for d or 3d, off for d), then 3d; a blank waits 4d; RTS off after the last character's
// 3d. The stop flag is looked at before each character, element and wait; an element that was
// started is always finished. A speed change takes effect from the next character.
class TCwGenerator : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxText = 255;
    static constexpr int PttLeadMs = 30;

    // The port must be open; wpm is the speed to start with.
    TCwGenerator(TSerialPort &port, TKeyerClock &clock, int wpm, QObject *parent = nullptr);
    ~TCwGenerator() override; // stops sending and ends the thread

    // The window's side of the send state. The current text is written while idle, the queued
    // text (appended after the character being sent) while sending; both are cut to 255.
    void SetCurrentText(const QString &text);
    void QueueText(const QString &text);
    QString CurrentText() const;
    void SetSpeed(int wpm);
    void SetRepeat(bool on);
    // Starts sending the current text (and clears the stop flag).
    void Start();
    // Stops sending: the element being keyed is finished, then the lines drop and the text is
    // emptied.
    void Stop();
    bool Sending() const { return m_sending; }
    // Waits until the keyer is idle; false when it is still sending after the time-out.
    bool WaitUntilIdle(int timeoutMs) const;

signals:
    void PttChanged(bool on);
    void KeyChanged(bool on);
    // What is still to be sent, after every character and after a stop.
    void TextChanged(const QString &rest);
    // A text ended normally with the repeat flag set: the window starts its repeat timer.
    void RepeatRequested();
    // The port failed while keying (an adapter pulled out): sending stopped.
    void PortFailed(const QString &text);

private:
    void Run();
    void Send();
    bool Stopped() const { return m_stop.load(); }
    // Sets a line; on a failure the sending ends (returns false).
    bool SetKey(bool on);
    bool SetPtt(bool on);
    void Fail();
    void WaitDots(qint64 &moment, int dots, int dotMs);

    TSerialPort &m_port;
    TKeyerClock &m_clock;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    // The send state, guarded by m_mutex.
    QString m_current;
    QString m_queued;
    int m_speed;
    bool m_repeat = false;
    bool m_startRequested = false;
    bool m_terminate = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sending{false};
    bool m_failed = false; // keyer thread only
};
