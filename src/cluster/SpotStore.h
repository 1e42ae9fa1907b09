#pragma once

// The spots of the last 20 minutes, in the CLUSTER table of the station's database: one row per
// call and frequency neighbourhood (200 Hz), read back for the band map by band.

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
inline constexpr std::array<TSpotBand, 6> SpotBands{{{"160M", 18000, 20000},
                                                     {"80M", 35000, 39000},
                                                     {"40M", 70000, 72000},
                                                     {"20M", 140000, 143000},
                                                     {"15M", 210000, 214500},
                                                     {"10M", 280000, 299000}}};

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
