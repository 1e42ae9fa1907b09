#pragma once

#include <QtGlobal>

// The keyer's sense of time: a monotonic clock in nanoseconds and waits until an absolute moment,
// so that the errors of single waits do not add up over a text. Tests use a clock of their own.
class TKeyerClock
{
public:
    virtual ~TKeyerClock() = default;
    virtual qint64 NowNs() const = 0;
    // Returns at the given moment of NowNs() (or at once when it has passed).
    virtual void SleepUntil(qint64 momentNs) = 0;
    // Whether the thread that keys should ask for real-time priority.
    virtual bool RealTime() const { return false; }
};

// The system's monotonic clock, with waits to an absolute deadline. An ordinary user's thread may
// wake from a sleep a few milliseconds late when the cores are busy, so the wait sleeps only until
// shortly before the deadline and watches the clock for the rest: every edge lands within a small
// fraction of a millisecond without real-time priority, at the cost of one core for that moment.
class TMonotonicClock : public TKeyerClock
{
public:
    // How long before a deadline the sleep ends and the watching starts.
    static constexpr qint64 DefaultSpinNs = 1000000;

    explicit TMonotonicClock(qint64 spinNs = DefaultSpinNs)
        : m_spinNs(spinNs)
    {}
    qint64 NowNs() const override;
    void SleepUntil(qint64 momentNs) override;
    bool RealTime() const override { return true; }

private:
    qint64 m_spinNs;
};
