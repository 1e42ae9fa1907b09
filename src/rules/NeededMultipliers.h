#pragma once

#include "Bands.h"
#include "DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class TRules;

// One kind of multiplier of the contest (its multiplier items of one kind together): what has
// been worked on each band, and for the kinds small enough to show whole (the zones) every value
// there is.
struct TNeededKind
{
    QString title;     // "Зоны CQ", "Страны", "Области" ...
    QStringList whole; // every value, in order, for a kind shown whole; empty otherwise
    // false: the kind counts once for the whole contest, and every band shows the same values.
    bool perBand = true;
    std::array<bool, BandCount> counts{};        // an item of the kind counts on the band
    std::array<QStringList, BandCount> worked{}; // sorted; empty on a band where it counts not

    // The values of whole not worked on a band.
    QStringList Needed(int band) const;
};

// A spotted call that would bring a multiplier of a kind on its band.
struct TNeededSpot
{
    int kind = 0; // index into TNeededMultipliers::kinds
    int band = 0;
    QString value; // the multiplier it brings ("DL", "MO", "14")
    QString call;
    int freq = 0; // 100 Hz units, as the spot gave it
};

// A call the cluster spotted, on a frequency in 100 Hz units.
struct TSpottedCall
{
    QString call;
    int freq = 0;
};

struct TNeededMultipliers
{
    QList<TNeededKind> kinds;
    QList<TNeededSpot> spots; // by kind, band, value and call
};

// What the contest's multipliers have worked on each band and what they still need, with the
// spots that would bring a needed one (a spot in no band, or one that would be a repeat, brings
// none). Read from the rules' worked values: nothing is changed. The bonus items are no
// multipliers and are left out.
TNeededMultipliers NeededMultipliers(const TRules &rules, const QList<TSpottedCall> &spots,
                                     TDateTime now);
