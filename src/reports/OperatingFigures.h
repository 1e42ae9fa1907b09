#pragma once

#include "Bands.h"
#include "LogChange.h"
#include "Qso.h"

#include <QList>
#include <QString>
#include <array>
#include <set>

// The figures a score report asks for beside the score: the operating time and the QSOs per band
// and mode. A period of at least BreakMinutes without a QSO is a break (as most committees count
// it); the operating time is the rest, from the first QSO to the last. Both follow every change of
// the log by itself, never by reading the whole log again (only a reset does).
class TOperatingFigures
{
public:
    static constexpr int BreakMinutes = 30;

    // Every QSO of a log, in place of what was counted before.
    void Reset(const QList<TQso> &qsos);
    // One change of the log; qsos: the log after it (read only when the whole log changed).
    void Apply(const TLogChange &change, const QList<TQso> &qsos);
    void Add(const TQso &qso);
    void Remove(const TQso &qso);

    qint64 OperatingSeconds() const { return m_onSeconds; }
    int Breaks() const { return m_breaks; }
    // QSOs of a band and mode; a band of NoBand counts those outside every band.
    int Count(int band, int mode) const;
    int Total() const { return int(m_times.size()); }

    // "Время работы: 5 ч 07 мин, перерывов: 2"
    QString OperatingText() const;

private:
    void CountGap(qint64 from, qint64 to, int sign);

    std::multiset<qint64> m_times; // seconds
    qint64 m_onSeconds = 0;
    int m_breaks = 0;
    // [band + 1][mode]: row 0 holds the QSOs outside every band.
    std::array<std::array<int, ModeCount>, BandCount + 1> m_counts{};
};
