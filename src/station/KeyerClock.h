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

// The system's monotonic clock, with waits to an absolute deadline.
class TMonotonicClock : public TKeyerClock
{
public:
    qint64 NowNs() const override;
    void SleepUntil(qint64 momentNs) override;
    bool RealTime() const override { return true; }
};
