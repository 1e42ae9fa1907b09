#include "OperatingFigures.h"

#include <cmath>
#include <iterator>

namespace {

constexpr qint64 BreakSeconds = qint64(TOperatingFigures::BreakMinutes) * 60;

qint64 Seconds(TDateTime dt)
{
    return qint64(std::llround(dt * 86400.0));
}

} // namespace

void TOperatingFigures::CountGap(qint64 from, qint64 to, int sign)
{
    const qint64 gap = to - from;
    if (gap >= BreakSeconds)
        m_breaks += sign;
    else
        m_onSeconds += sign * gap;
}

void TOperatingFigures::Reset(const QList<TQso> &qsos)
{
    m_times.clear();
    m_onSeconds = 0;
    m_breaks = 0;
    m_counts = {};
    for (const TQso &qso : qsos)
        Add(qso);
}

void TOperatingFigures::Apply(const TLogChange &change, const QList<TQso> &qsos)
{
    switch (change.kind) {
    case TLogChange::Kind::Appended:
    case TLogChange::Kind::Inserted:
        Add(change.after);
        break;
    case TLogChange::Kind::Replaced:
        Remove(change.before);
        Add(change.after);
        break;
    case TLogChange::Kind::Deleted:
        Remove(change.before);
        break;
    case TLogChange::Kind::Reset:
        Reset(qsos);
        break;
    }
}

void TOperatingFigures::Add(const TQso &qso)
{
    const qint64 t = Seconds(qso.DT);
    const auto at = m_times.insert(t);
    const bool hasBefore = at != m_times.begin();
    const auto after = std::next(at);
    const bool hasAfter = after != m_times.end();
    // The QSO splits the period between its neighbours in two.
    if (hasBefore && hasAfter)
        CountGap(*std::prev(at), *after, -1);
    if (hasBefore)
        CountGap(*std::prev(at), t, +1);
    if (hasAfter)
        CountGap(t, *after, +1);
    ++m_counts[size_t(BandOfKhz(qso.FREQ) + 1)][size_t(qso.MODE < ModeCount ? qso.MODE : 0)];
}

void TOperatingFigures::Remove(const TQso &qso)
{
    const qint64 t = Seconds(qso.DT);
    const auto at = m_times.find(t);
    if (at == m_times.end())
        return; // never counted
    const bool hasBefore = at != m_times.begin();
    const auto after = std::next(at);
    const bool hasAfter = after != m_times.end();
    if (hasBefore)
        CountGap(*std::prev(at), t, -1);
    if (hasAfter)
        CountGap(t, *after, -1);
    if (hasBefore && hasAfter)
        CountGap(*std::prev(at), *after, +1);
    m_times.erase(at);
    int &count =
        m_counts[size_t(BandOfKhz(qso.FREQ) + 1)][size_t(qso.MODE < ModeCount ? qso.MODE : 0)];
    if (count > 0)
        --count;
}

int TOperatingFigures::Count(int band, int mode) const
{
    if (band < NoBand || band >= BandCount || mode < 0 || mode >= ModeCount)
        return 0;
    return m_counts[size_t(band + 1)][size_t(mode)];
}

QString TOperatingFigures::OperatingText() const
{
    const qint64 minutes = m_onSeconds / 60;
    return QStringLiteral("Время работы: %1 ч %2 мин, перерывов: %3")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(m_breaks);
}
