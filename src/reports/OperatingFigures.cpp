/*
 * Keeps the operating time and break count up to date from a sorted multiset of QSO times in whole
 * seconds, and keeps a band-by-mode table of QSO counts that leaves repeats out. Each time put in
 * or taken out changes only the gaps to its two neighbours: the gap it splits or joins again is
 * undone or counted again through CountGap. The totals therefore stay equal to a sum over each
 * adjacent pair of times in the set. Reset rebuilds both from a whole log, while Apply, Add and
 * Remove adjust them one QSO at a time.
 */
#include "OperatingFigures.h"

#include <QCoreApplication>
#include <cmath>
#include <iterator>

namespace {

// 30 minutes gives 1800 seconds.
constexpr qint64 BreakSeconds = qint64(TOperatingFigures::BreakMinutes) * 60;

qint64 Seconds(TDateTime dt)
{
    // TDateTime counts days, so half a day (0.5) becomes 43200 s; rounding to the nearest second
    // lets equal stored times land on the same key.
    return qint64(std::llround(dt * 86400.0));
}

} // namespace

void TOperatingFigures::CountGap(qint64 from, qint64 to, int sign)
{
    const qint64 gap = to - from;
    // A gap of exactly BreakSeconds is already a break: 1800 s adds one break and no time, while
    // 1799 s adds 1799 s of operating time. A sign of -1 undoes an earlier count, so it must be
    // given the same two ends that were counted.
    if (gap >= BreakSeconds)
        m_breaks += sign;
    else
        m_onSeconds += sign * gap;
}

void TOperatingFigures::Reset(const QList<TQso> &qsos, const TIsRepeat &isRepeat)
{
    // AddTime measures gaps against whatever the set already holds, so everything is cleared
    // before the log is added again.
    m_times.clear();
    m_onSeconds = 0;
    m_breaks = 0;
    for (const TQso &qso : qsos)
        AddTime(qso.DT);
    CountBands(qsos, isRepeat);
}

void TOperatingFigures::Apply(const TLogChange &change, const QList<TQso> &qsos,
                              const TIsRepeat &isRepeat)
{
    using Kind = TLogChange::Kind;
    if (change.kind == Kind::Reset)
        return Reset(qsos, isRepeat);
    // What left the log is taken out, what came in put in, and so are the QSOs whose repeat mark
    // the change turned: no count over the whole log for one change.
    if (change.kind == Kind::Replaced || change.kind == Kind::Deleted) {
        // The old QSO's time and count come out before the new one goes in, and its count is only
        // taken back if it was counted, that is, if it was not a repeat.
        RemoveTime(change.before.DT);
        if (!change.repeatBefore)
            Uncount(change.before);
    }
    if (change.kind != Kind::Deleted) {
        AddTime(change.after.DT);
        if (!change.repeat)
            ++Cell(change.after);
    }
    // A rescored QSO keeps its time, so only its cell moves, by its repeat mark before and after.
    for (const TLogChange::TRescore &r : change.rescoredQsos) {
        if (!r.repeatBefore)
            Uncount(r.before);
        if (!r.repeat)
            ++Cell(r.after);
    }
}

void TOperatingFigures::Add(const TQso &qso)
{
    AddTime(qso.DT);
    ++Cell(qso);
}

void TOperatingFigures::Remove(const TQso &qso)
{
    // Times are looked up by second, so a QSO that was never added but shares a second with one
    // that was still passes this check.
    if (m_times.find(Seconds(qso.DT)) == m_times.end())
        return; // never counted
    RemoveTime(qso.DT);
    Uncount(qso);
}

void TOperatingFigures::Uncount(const TQso &qso)
{
    int &count = Cell(qso);
    // The count stops at zero, so taking back a QSO that never reached this cell cannot make it
    // negative.
    if (count > 0)
        --count;
}

int &TOperatingFigures::Cell(const TQso &qso)
{
    // Band b goes to row b + 1, so the row for QSOs outside every band comes first; a mode past
    // ModeCount is counted in column 0.
    return m_counts[size_t(BandOfKhz(qso.FREQ) + 1)][size_t(qso.MODE < ModeCount ? qso.MODE : 0)];
}

void TOperatingFigures::CountBands(const QList<TQso> &qsos, const TIsRepeat &isRepeat)
{
    // Every cell goes back to zero before the log is counted again.
    m_counts = {};
    for (int i = 0; i < qsos.size(); ++i)
        if (!isRepeat || !isRepeat(i))
            ++Cell(qsos[i]);
}

void TOperatingFigures::AddTime(TDateTime dt)
{
    const qint64 t = Seconds(dt);
    // On equal keys the multiset inserts after the equal run, so a neighbour can be an equal time,
    // and that gives a gap of 0 s.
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
}

void TOperatingFigures::RemoveTime(TDateTime dt)
{
    const qint64 t = Seconds(dt);
    const auto at = m_times.find(t);
    if (at == m_times.end())
        return;
    const bool hasBefore = at != m_times.begin();
    const auto after = std::next(at);
    const bool hasAfter = after != m_times.end();
    // The mirror of AddTime: both neighbour gaps are undone and the joined gap is counted. The
    // erase comes last because std::prev(at) needs at to be valid.
    if (hasBefore)
        CountGap(*std::prev(at), t, -1);
    if (hasAfter)
        CountGap(t, *after, -1);
    if (hasBefore && hasAfter)
        CountGap(*std::prev(at), *after, +1);
    m_times.erase(at);
}

int TOperatingFigures::Count(int band, int mode) const
{
    // An index out of range gives 0 rather than reading outside the table.
    if (band < NoBand || band >= BandCount || mode < 0 || mode >= ModeCount)
        return 0;
    return m_counts[size_t(band + 1)][size_t(mode)];
}

QString TOperatingFigures::OperatingText() const
{
    // Seconds are cut down to whole minutes: 4500 s gives 75 minutes, shown as 1 h and 15 min.
    const qint64 minutes = m_onSeconds / 60;
    return QCoreApplication::translate("TOperatingFigures",
                                       "Время работы: %1 ч %2 мин, перерывов: %3")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(m_breaks);
}
