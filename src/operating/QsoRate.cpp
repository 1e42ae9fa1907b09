/*
 * Computes the QSO rate at a moment in two ways. QsoRateAt passes over the whole log on each call.
 * TQsoRateCounter keeps whole-second times in sorted order: Reset fills it, Follow keeps it up
 * with each log change, and At answers with binary searches. Both count (now-600, now] times 6,
 * (now-3600, now] and [start of the clock hour, now], and skip QSOs after now.
 */
#include "QsoRate.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// Whole seconds, so that a QSO stamped exactly 10 minutes ago is on the edge, not beside it.
long long Seconds(TDateTime t)
{
    // t counts days, so 0.5 gives 43200 seconds.
    return std::llround(t * 86400.0);
}

} // namespace

TQsoRate QsoRateAt(const QList<TQso> &qsos, TDateTime now)
{
    auto seconds = Seconds;
    const long long at = seconds(now);
    // For example, at = 7325 gives 7325 - 125 = 7200.
    const long long hourStart = at - at % 3600;
    TQsoRate rate;
    int last10 = 0;
    for (const TQso &q : qsos) {
        const long long t = seconds(q.DT);
        if (t > at)
            continue;
        // The test is strict, so a QSO exactly 600 s old falls outside the window.
        if (t > at - 600)
            ++last10;
        if (t > at - 3600)
            ++rate.last60PerHour;
        if (t >= hourStart)
            ++rate.thisHour;
    }
    // Seven QSOs in 10 minutes give 42 per hour.
    rate.last10PerHour = last10 * 6;
    return rate;
}

QString QsoRateText(const TQsoRate &rate)
{
    return QCoreApplication::translate("TQsoRate",
                                       "Темп: %1/ч за 10 мин, %2/ч за 60 мин, %3 в этом часе")
        .arg(rate.last10PerHour)
        .arg(rate.last60PerHour)
        .arg(rate.thisHour);
}

void TQsoRateCounter::Reset(const QList<TQso> &qsos)
{
    m_seconds.clear();
    m_seconds.reserve(size_t(qsos.size()));
    for (const TQso &q : qsos)
        m_seconds.push_back(Seconds(q.DT));
    std::sort(m_seconds.begin(), m_seconds.end());
}

void TQsoRateCounter::Add(TDateTime dt)
{
    const long long t = Seconds(dt);
    // Mostly the latest time: the end of the list.
    m_seconds.insert(std::upper_bound(m_seconds.begin(), m_seconds.end(), t), t);
}

void TQsoRateCounter::Remove(TDateTime dt)
{
    const auto found = std::lower_bound(m_seconds.begin(), m_seconds.end(), Seconds(dt));
    // Only one entry with that second is erased; a time not held leaves the list unchanged.
    if (found != m_seconds.end() && *found == Seconds(dt))
        m_seconds.erase(found);
}

bool TQsoRateCounter::Follow(const TLogChange &change)
{
    using Kind = TLogChange::Kind;
    switch (change.kind) {
    case Kind::Appended:
    case Kind::Inserted:
        Add(change.after.DT);
        return true;
    case Kind::Replaced:
        Remove(change.before.DT);
        Add(change.after.DT);
        return true;
    case Kind::Deleted:
        Remove(change.before.DT);
        return true;
    case Kind::Reset:
        // Returning false tells the caller to call Reset with the whole log.
        break;
    }
    return false;
}

TQsoRate TQsoRateCounter::At(TDateTime now) const
{
    const long long at = Seconds(now);
    const long long hourStart = at - at % 3600;
    // QSOs in (from, at]: the times after from up to the last one not after now.
    const auto end = std::upper_bound(m_seconds.begin(), m_seconds.end(), at);
    auto after = [&](long long from) {
        // Subtracting the iterators counts the times in (from, at].
        return int(end - std::upper_bound(m_seconds.begin(), end, from));
    };
    TQsoRate rate;
    rate.last10PerHour = after(at - 600) * 6;
    rate.last60PerHour = after(at - 3600);
    // lower_bound counts a QSO exactly at hourStart, like the >= test in QsoRateAt.
    rate.thisHour = int(end - std::lower_bound(m_seconds.begin(), end, hourStart));
    return rate;
}
