#pragma once

#include "Conditions.h"

#include <QString>
#include <vector>

// Points computed from the exchange, added to an item's base points.
enum class TScoreFunction {
    None,
    GeoCoord,  // "geocoord": grid squares of a numbered map, |dx| + |dy|
    ChampRf,   // "champrf": zone table
    ChampVsDv, // "champvsdv": zone table
    Raem,      // "raem": latitude and longitude difference
    WwLoc,     // "wwloc": one point per 500 km between locators
    CupRf,     // "cuprf": distance bands between locators
    RxNr,      // "rxnr": the number received
};

// The function named by a keyword (any letter case); nothing for an unknown keyword, None for an
// empty one.
std::optional<TScoreFunction> ScoreFunctionOfKeyword(const QString &keyword);

// The value of a score function for a QSO. constant: the operator's own zone, locator or
// coordinates; the QSO's RXNR is taken as FormatRxNr left it.
int ScoreFunctionValue(TScoreFunction function, const TQso &qso, const QString &constant);

// Why constant cannot be the own square, zone, coordinates or locator that the function measures
// from, in words for the operator; empty when it can or when the function needs no constant.
// Stricter than the functions' own reading: a text they would read only in part is refused too.
QString ConstantProblem(TScoreFunction function, const QString &constant);

// Great-circle distance in whole kilometres between the centres of two six-character Maidenhead
// subsquares; -1 when either is not such a locator (fewer than six characters, a field letter
// outside A-R or a subsquare letter outside X). A square character that is not a digit counts
// as 0.
int LocatorDistance(const QString &a, const QString &b);

// One score section: N points when all its conditions hold, M when one fails (-1: not given),
// plus the function's value.
struct TScoreItemRules
{
    static constexpr int NotGiven = -1;

    TConditions conditions;
    int N = NotGiven;
    int M = NotGiven;
    TScoreFunction function = TScoreFunction::None;

    int ItemScore(const TQsoFacts &qso, const QString &constant) const;
};

// The score sections in file order; the first item that gives more than 0 decides.
struct TScoreList
{
    std::vector<TScoreItemRules> items;

    int ListScore(const TQsoFacts &qso, const QString &constant) const;
    // The first ConstantProblem of the items' functions; empty when there is none.
    QString ConstantProblem(const QString &constant) const;
};
