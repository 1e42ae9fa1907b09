#pragma once

#include "DateTime.h"
#include "Qso.h"

#include <QList>
#include <QString>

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

// "Темп: 42/ч за 10 мин, 35/ч за 60 мин, 28 в этом часе".
QString QsoRateText(const TQsoRate &rate);
