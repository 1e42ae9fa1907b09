#pragma once

// The spots of the last 20 minutes, in the CLUSTER table of the station's database: one row per
// call and frequency neighbourhood (200 Hz), read back for the band map by band.

#include "Bands.h"
#include "ClusterLines.h"
#include "DateTime.h"

#include <QList>
#include <QString>
#include <array>

class TDatabase;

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

    explicit TSpotStore(TDatabase &database);

    // Stores the reports of one read in one transaction: a call reported again near a stored
    // frequency updates that row's time and frequency, anything else is a new row; then the
    // spots older than 20 minutes before now go. Throws TStoreError.
    void StoreSpots(const QList<TSpot> &spots, TDateTime now);
    void StoreSpot(const TSpot &spot, TDateTime now) { StoreSpots({spot}, now); }
    void ClearSpots();
    // The stored spots the filter shows, by frequency. Throws TStoreError.
    QList<TSpotRow> Spots(const TBandFilter &filter) const;

    // "hh:nn", the frequency in kHz right-aligned in nine characters, ":  ", the call.
    static QString SpotLine(const TSpotRow &row);

private:
    TDatabase &m_database;
};
