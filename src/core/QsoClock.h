#pragma once

#include "DateTime.h"

#include <QDateTime>
#include <functional>

// The clock that stamps QSOs: UTC from the system, or the write-log clock that the operator sets
// and steps by hand when a paper log is typed in after the contest.
class TQsoClock
{
public:
    using UtcSource = std::function<QDateTime()>;

    // Tests pass their own source; the program uses the system clock.
    explicit TQsoClock(UtcSource source = {});

    TDateTime UtcNow() const;          // with milliseconds
    TDateTime CurrentQsoClock() const; // the write-log clock when it runs, else UtcNow
    TDateTime QsoNow() const;          // CurrentQsoClock truncated to whole seconds

    void StepQsoClock(int minutes); // +1 or -1; starts the write-log clock from UTC when off
    void ResetQsoClock(bool contestInWriteLogMode); // stops it unless the contest is typed in

    bool WriteLogClockOn() const { return m_writeLogOn; }
    TDateTime WriteLogClockValue() const { return m_writeLogValue; }
    void SetWriteLogClock(TDateTime value);

private:
    UtcSource m_source;
    bool m_writeLogOn = false;
    TDateTime m_writeLogValue = 0;
};
