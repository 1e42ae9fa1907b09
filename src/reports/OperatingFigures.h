#pragma once

#include "Bands.h"
#include "LogChange.h"
#include "Qso.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <set>

// The figures a score report asks for beside the score: the operating time and the QSOs per band
// and mode. A period of at least BreakMinutes without a QSO is a break (as most committees count
// it); the operating time is the rest, from the first QSO to the last, repeats included (the
// operator was on the air). The QSO counts leave the repeats out, as the score table does. Both
// follow the log's changes at the cost of the QSOs a change touches: those it takes out or brings,
// and those whose repeat mark it turns (the change names them).
class TOperatingFigures
{
public:
    static constexpr int BreakMinutes = 30;
    // Whether the QSO at a 0-based index of the log repeats an earlier one.
    using TIsRepeat = std::function<bool(int index)>;

    // Every QSO of a log, in place of what was counted before; no isRepeat: none is a repeat.
    void Reset(const QList<TQso> &qsos, const TIsRepeat &isRepeat = {});
    // One change of the log; qsos and isRepeat: the log after it, read only for a change of the
    // whole log.
    void Apply(const TLogChange &change, const QList<TQso> &qsos, const TIsRepeat &isRepeat = {});
    // One QSO more or less, counted as no repeat.
    void Add(const TQso &qso);
    void Remove(const TQso &qso);

    qint64 OperatingSeconds() const { return m_onSeconds; }
    int Breaks() const { return m_breaks; }
    // QSOs of a band and mode, repeats left out; a band of NoBand counts those outside every band.
    int Count(int band, int mode) const;
    int Total() const { return int(m_times.size()); } // every QSO, repeats too

    // "Время работы: 5 ч 07 мин, перерывов: 2"
    QString OperatingText() const;

private:
    void AddTime(TDateTime dt);
    void RemoveTime(TDateTime dt);
    void CountGap(qint64 from, qint64 to, int sign);
    int &Cell(const TQso &qso);
    void Uncount(const TQso &qso); // one QSO fewer in its band and mode
    void CountBands(const QList<TQso> &qsos, const TIsRepeat &isRepeat);

    std::multiset<qint64> m_times; // seconds
    qint64 m_onSeconds = 0;
    int m_breaks = 0;
    // [band + 1][mode]: row 0 holds the QSOs outside every band.
    std::array<std::array<int, ModeCount>, BandCount + 1> m_counts{};
};
