#pragma once

#include "Keyer.h"
#include "Morse.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The keyers that take text and key it themselves (a keyer chip, a keying daemon, the radio): the
// send state of the window's side, and a thread of the keyer's own that hands the text to the
// device, follows what has been sent and stops it on request. A derived class speaks the device's
// language through the functions below, all called on that thread.
//
// The window's calls never wait for the device: they change the send state and wake the thread
// through a file descriptor that the device's wait watches too, so a start reaches the device at
// once, also while the thread is waiting for the device's answer.
class TTextKeyer : public TKeyer
{
    Q_OBJECT

public:
    ~TTextKeyer() override;

    void SetCurrentText(const QString &text) override;
    void QueueText(const QString &text) override;
    QString CurrentText() const override;
    void SetSpeed(int wpm) override;
    void SetRepeat(bool on) override;
    void Start() override;
    void Stop() override;
    bool Sending() const override { return m_sending; }
    bool WaitUntilIdle(int timeoutMs) const override;
    // Starts the keyer's thread, which opens the device: after the signals are connected, so that
    // none of its reports is lost.
    void Begin();
    // The state last reported.
    TKeyerState State() const { return m_state; }

    // The characters a keyer sends: those with a Morse pattern, and blanks; others are left out.
    static QString Sendable(const QString &text);

protected:
    TTextKeyer(int wpm, QObject *parent);
    // The derived class ends the thread at the start of its destructor (the thread calls its
    // functions).
    void EndThread();

    // What the device reports after a wait.
    struct TProgress
    {
        int sent = 0;        // characters sent completely since the last report
        bool idle = false;   // the device has sent everything it was given
        bool failed = false; // the device went away or stopped answering
        QString problem;     // why, when failed
    };

    // Opens the device and brings it to the settings; false with the text to show.
    virtual bool OpenDevice(QString &problem) = 0;
    virtual void CloseDevice() = 0;
    virtual bool ApplySpeed(int wpm) = 0;
    // Appends text (sendable characters only) to what the device sends.
    virtual bool Transmit(const QString &text, int wpm) = 0;
    // Stops the device at once and throws away what it still has to send.
    virtual void Abort() = 0;
    // Waits up to timeoutMs for news from the device, or until WakeFd() becomes readable.
    virtual TProgress Service(int timeoutMs) = 0;

    // Readable while the window side has something for the thread.
    int WakeFd() const { return m_wakeFd; }
    // For the derived class, on the thread.
    void ReportState(TKeyerState state, const QString &detail = QString());
    // The operator turned the device's speed knob: the speed of the send state follows.
    void ReportSpeed(int wpm);
    // Nanoseconds of the system's monotonic clock.
    static qint64 NowNs();

    // Makes the thread look at the send state (and the device's news) at once.
    void Wake();

private:
    void Run();
    void ClearWake();
    void Finish(bool stopped);
    void Failed(const QString &problem);

    std::thread m_thread;
    int m_wakeFd = -1;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_idle;
    // The send state, guarded by m_mutex.
    QString m_current;
    QString m_queued;
    int m_speed = 20;
    bool m_repeat = false;
    bool m_startRequested = false;
    bool m_stopRequested = false;
    bool m_terminate = false;
    std::atomic<bool> m_sending{false};
    std::atomic<TKeyerState> m_state{TKeyerState::NotAnswering};

    // The thread's own.
    bool m_open = false;
    bool m_busy = false;
    QString m_inFlight; // handed to the device, not yet sent
    QString m_lastDetail;
};

// When each character handed to a device that does not tell will have been sent: by the standard
// timing at the speed it was handed over with. For the keyers that only take text (a daemon over
// UDP, a radio over CAT).
class TSendSchedule
{
public:
    void Add(const QString &text, int wpm, qint64 nowNs, const TMorseTiming &timing = {});
    // The characters whose end has passed, taken off the schedule.
    int TakeDone(qint64 nowNs);
    // The end of the next character; 0 when there is none.
    qint64 NextNs() const { return m_ends.empty() ? 0 : m_ends.front(); }
    bool Empty() const { return m_ends.empty(); }
    int Size() const { return int(m_ends.size()); }
    void Clear() { m_ends.clear(); }

private:
    std::deque<qint64> m_ends;
};
