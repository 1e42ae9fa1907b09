#pragma once

#include "DateTime.h"
#include "LogChange.h"
#include "Qso.h"

#include <QList>
#include <QString>
#include <vector>

// How fast the log grows: the QSOs of the last 10 and 60 minutes as QSOs per hour, and the QSOs
// of the clock hour under way. QSOs stamped after now (typed ahead in write-log mode) count in
// none of them.
struct TQsoRate
{
    int last10PerHour = 0;
    int last60PerHour = 0;
    int thisHour = 0;

    bool operator==(const TQsoRate &) const = default;
};

TQsoRate QsoRateAt(const QList<TQso> &qsos, TDateTime now);

// The same figures kept up with the log: the QSOs' times in order, so that the rate at any moment
// is a few searches in them instead of a pass over the log. Every change of the log puts in and
// takes out the times it brings; a change of the whole log takes the log again.
class TQsoRateCounter
{
public:
    void Reset(const QList<TQso> &qsos);
    // A change of some QSOs; false for a change of the whole log, which needs Reset.
    bool Follow(const TLogChange &change);
    TQsoRate At(TDateTime now) const;
    qsizetype Count() const { return qsizetype(m_seconds.size()); }

private:
    void Add(TDateTime dt);
    void Remove(TDateTime dt);

    std::vector<long long> m_seconds; // ascending
};

// "Темп: 42/ч за 10 мин, 35/ч за 60 мин, 28 в этом часе".
QString QsoRateText(const TQsoRate &rate);
