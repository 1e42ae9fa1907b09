/*
 * Keeps recent cluster spots in memory, grouped by call in m_byCall, while m_count holds the total
 * number of rows across all the lists. StoreSpots merges each report into the call's rows or adds
 * a row, then Trim drops expired rows and, past MaxSpots, the oldest ones. Spots reads the rows
 * back filtered by band and sorted, and SpotLine formats one row for display. Every change to the
 * lists must adjust m_count to match.
 */
#include "SpotStore.h"

#include <algorithm>
#include <cstdlib>

bool TBandFilter::Filters() const
{
    // Nothing is filtered when all is set or no band is checked.
    return !all && std::any_of(bands.begin(), bands.end(), [](bool b) { return b; });
}

void TSpotStore::StoreSpots(const QList<TSpot> &spots, TDateTime now)
{
    if (spots.isEmpty())
        return;
    for (const TSpot &spot : spots) {
        QList<TSpotRow> &ofCall = m_byCall[spot.call];
        bool near = false;
        // Every row within 200 Hz is refreshed, not just the first. Rows at 140250 and 140253 both
        // become 140252 on a report at 140252.
        for (TSpotRow &row : ofCall) {
            if (std::abs(row.freq - spot.freq) > Neighbourhood)
                continue;
            near = true;
            row.dt = now;
            row.freq = spot.freq;
        }
        if (!near) {
            ofCall << TSpotRow{now, spot.freq, spot.call};
            ++m_count;
        }
    }
    Trim(now);
}

void TSpotStore::Trim(TDateTime now)
{
    // Whole seconds, as the times are shown and compared.
    const TDateTime oldest = now - KeepMinutes / (24.0 * 60.0) - 0.5 / 86400.0;
    // The times of the surviving rows, for choosing the cut in a flood.
    QList<TDateTime> times;
    for (auto it = m_byCall.begin(); it != m_byCall.end();) {
        const qsizetype before = it->size();
        it->removeIf([oldest](const TSpotRow &row) { return row.dt < oldest; });
        m_count -= int(before - it->size());
        if (it->isEmpty()) {
            it = m_byCall.erase(it);
            continue;
        }
        for (const TSpotRow &row : *it)
            times << row.dt;
        ++it;
    }
    if (m_count <= MaxSpots)
        return;
    // A flood: the oldest reports go until MaxSpots are left.
    std::nth_element(times.begin(), times.begin() + (m_count - MaxSpots), times.end());
    const TDateTime cut = times[m_count - MaxSpots];
    int excess = m_count - MaxSpots;
    for (auto it = m_byCall.begin(); it != m_byCall.end() && excess > 0;) {
        const qsizetype before = it->size();
        it->removeIf([&](const TSpotRow &row) {
            if (excess > 0 && row.dt <= cut) {
                --excess;
                return true;
            }
            return false;
        });
        m_count -= int(before - it->size());
        it = it->isEmpty() ? m_byCall.erase(it) : std::next(it);
    }
}

void TSpotStore::ClearSpots()
{
    m_byCall.clear();
    m_count = 0;
}

QList<TSpotRow> TSpotStore::Spots(const TBandFilter &filter) const
{
    QList<TSpotRow> rows;
    const bool filters = filter.Filters();
    for (const QList<TSpotRow> &ofCall : m_byCall)
        for (const TSpotRow &row : ofCall) {
            bool shown = !filters;
            // A row is shown when any checked band holds its frequency, both ends included.
            for (size_t b = 0; !shown && b < SpotBands.size(); ++b)
                shown =
                    filter.bands[b] && row.freq >= SpotBands[b].from && row.freq <= SpotBands[b].to;
            if (shown)
                rows << row;
        }
    // Hash order is arbitrary; sorting by frequency, then call, gives a fixed order.
    std::stable_sort(rows.begin(), rows.end(), [](const TSpotRow &a, const TSpotRow &b) {
        return a.freq != b.freq ? a.freq < b.freq : a.call < b.call;
    });
    return rows;
}

QString TSpotStore::SpotLine(const TSpotRow &row)
{
    QString frequency = QString::number(row.freq);
    // The dot goes before the last digit: 140250 becomes "14025.0", padded or cut to the rightmost
    // nine characters.
    frequency.insert(frequency.size() - 1, QLatin1Char('.'));
    return FormatDateTime(QStringLiteral("hh:nn"), row.dt) + QLatin1Char(' ') +
           frequency.rightJustified(9).right(9) + QStringLiteral(":  ") + row.call;
}
