#include "QsoRate.h"

#include <cmath>

TQsoRate QsoRateAt(const QList<TQso> &qsos, TDateTime now)
{
    // Whole seconds, so that a QSO stamped exactly 10 minutes ago is on the edge, not beside it.
    auto seconds = [](TDateTime t) { return std::llround(t * 86400.0); };
    const long long at = seconds(now);
    const long long hourStart = at - at % 3600;
    TQsoRate rate;
    int last10 = 0;
    for (const TQso &q : qsos) {
        const long long t = seconds(q.DT);
        if (t > at)
            continue;
        if (t > at - 600)
            ++last10;
        if (t > at - 3600)
            ++rate.last60PerHour;
        if (t >= hourStart)
            ++rate.thisHour;
    }
    rate.last10PerHour = last10 * 6;
    return rate;
}

QString QsoRateText(const TQsoRate &rate)
{
    return QStringLiteral("Темп: %1/ч за 10 мин, %2/ч за 60 мин, %3 в этом часе")
        .arg(rate.last10PerHour)
        .arg(rate.last60PerHour)
        .arg(rate.thisHour);
}
