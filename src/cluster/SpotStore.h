#pragma once

// The spots of the last 20 minutes: one row per call and frequency neighbourhood (200 Hz), read
// back for the band map by band. Kept in memory, not in the log's database: a cluster can send
// thousands of spots a minute, and none of them is worth a disk write, a transaction beside the
// log's or a place in the log's file; twenty minutes after a restart they would be gone anyway.
// The store is bounded: the expiry, and at most MaxSpots rows (the oldest go first).

#include "Bands.h"
#include "ClusterLines.h"
#include "DateTime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>

// The band map's bands, in units of 100 Hz, both ends included.
struct TSpotBand
{
    const char *name;
    int from, to;
};
// The contest bands of the band table.
inline constexpr std::array<TSpotBand, BandCount> SpotBands{
    {{"160M", BandTable[0].lowKhz * 10, BandTable[0].highKhz * 10},
     {"80M", BandTable[1].lowKhz * 10, BandTable[1].highKhz * 10},
     {"40M", BandTable[2].lowKhz * 10, BandTable[2].highKhz * 10},
     {"20M", BandTable[3].lowKhz * 10, BandTable[3].highKhz * 10},
     {"15M", BandTable[4].lowKhz * 10, BandTable[4].highKhz * 10},
     {"10M", BandTable[5].lowKhz * 10, BandTable[5].highKhz * 10}}};

// Which bands the band map shows: every spot, or the checked bands (none checked: every spot).
struct TBandFilter
{
    bool all = true;
    std::array<bool, SpotBands.size()> bands{};

    bool Filters() const;
};

struct TSpotRow
{
    TDateTime dt = 0; // when it was last reported
    int freq = 0;     // 100 Hz
    QString call;
};

class TSpotStore
{
public:
    static constexpr int Neighbourhood = 2; // 200 Hz: a report closer than this updates the row
    static constexpr int KeepMinutes = 20;
    static constexpr int MaxSpots = 5000;

    // Stores the reports of one read: a call reported again near a stored frequency updates that
    // row's time and frequency, anything else is a new row; then the spots older than 20 minutes
    // before now go, and the oldest beyond MaxSpots.
    void StoreSpots(const QList<TSpot> &spots, TDateTime now);
    void StoreSpot(const TSpot &spot, TDateTime now) { StoreSpots({spot}, now); }
    void ClearSpots();
    // The stored spots the filter shows, by frequency.
    QList<TSpotRow> Spots(const TBandFilter &filter) const;
    int Count() const { return m_count; }

    // "hh:nn", the frequency in kHz right-aligned in nine characters, ":  ", the call.
    static QString SpotLine(const TSpotRow &row);

private:
    void Trim(TDateTime now);

    QHash<QString, QList<TSpotRow>> m_byCall;
    int m_count = 0;
};
