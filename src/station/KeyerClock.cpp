/*
 * Reads CLOCK_MONOTONIC in nanoseconds, and waits for an absolute moment by sleeping until
 * m_spinNs before it, then polling the clock.
 */
#include "KeyerClock.h"

#include <cerrno>
#include <time.h>

qint64 TMonotonicClock::NowNs() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void TMonotonicClock::SleepUntil(qint64 momentNs)
{
    // With the default spin of 1 ms, a moment 5 ms ahead sleeps for about 4 ms and polls for the
    // last one; a moment within the spin skips the sleep.
    const qint64 wake = momentNs - m_spinNs;
    if (NowNs() < wake) {
        timespec deadline{};
        deadline.tv_sec = time_t(wake / 1000000000);
        deadline.tv_nsec = long(wake % 1000000000);
        // A signal may wake the wait early; the deadline stays the same.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    while (NowNs() < momentNs) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}
