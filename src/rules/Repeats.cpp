#include "Repeats.h"

#include "Bands.h"

#include <cmath>

namespace {

// Times of day compared in whole milliseconds: a QSO at 08:30:00 must meet a sub-round that
// ends at 08:30 exactly, whatever the floating-point noise of its day number.
qint64 Milliseconds(TDateTime fraction)
{
    return std::llround(fraction * 86400000.0);
}

// Dates and times compared in whole seconds, as the log stores them.
qint64 Seconds(TDateTime dt)
{
    return std::llround(dt * 86400.0);
}

} // namespace

int PodturOf(const TPodturs &podturs, TDateTime dt)
{
    const qint64 t = Milliseconds(dt - std::floor(dt));
    for (int i = 0; i < PodturSlots; ++i) {
        const TPodtur &p = podturs[size_t(i)];
        if (!p.Defined())
            return 0;
        if (Milliseconds(p.start) <= t && t <= Milliseconds(p.end))
            return i + 1;
    }
    return 0;
}

int PodturCount(const TPodturs &podturs)
{
    int count = 0;
    while (count < PodturSlots && podturs[size_t(count)].Defined())
        ++count;
    return count;
}

TBandWindow RepeatBandWindow(int band)
{
    // The band's whole allocation, as the band lookup and the board see it.
    const TBandEdges edges = BandEdges(band);
    return {edges.lowKhz, edges.highKhz};
}

bool RepeatsQso(quint8 kind, const TPodturs &podturs, const TQso &qso, const TQso &earlier)
{
    if (kind < RepeatBand || kind > RepeatBandModePodtur || qso.CALS != earlier.CALS)
        return false;
    const int band = BandOfKhz(qso.FREQ);
    if (band == NoBand)
        return false;
    const TBandWindow window = RepeatBandWindow(band);
    if (earlier.FREQ < window.low || earlier.FREQ > window.high)
        return false;
    if ((kind == RepeatBandMode || kind == RepeatBandModePodtur) && qso.MODE != earlier.MODE)
        return false;
    if (kind == RepeatBandPodtur || kind == RepeatBandModePodtur) {
        // The sub-round of qso on its day, from its start up to (not including) its end.
        const int n = PodturOf(podturs, qso.DT);
        if (n == 0)
            return false;
        const TDateTime day = std::floor(qso.DT);
        const TPodtur &p = podturs[size_t(n - 1)];
        const qint64 at = Seconds(earlier.DT);
        return at >= Seconds(day + p.start) && at < Seconds(day + p.end);
    }
    return true;
}
