#pragma once

#include "Exchange.h"
#include "Multipliers.h"
#include "Repeats.h"
#include "Scoring.h"

#include <QString>

// How the information board combines points, multipliers and bonus (scoreboard section).
enum TScoreFormula : quint8 {
    FormulaNone = 0,
    FormulaMulMulti = 1,          // points x multipliers
    FormulaPlusMulti = 2,         // points + multipliers
    FormulaPlusMultiBonus = 3,    // points + multipliers + bonus
    FormulaMulMultiPlusBonus = 4, // points x (multipliers + bonus)
};

// Everything a contest entry of a contest file says; the defaults are those of a contest that
// was not found: no sent elements, repeats per band and mode, no points, no multipliers.
struct TContestDefinition
{
    quint8 RepeatKind = RepeatBandMode;
    QString TxPrompt;
    TTxCodes TxCodes{};
    TPodturs Podturs{};
    QString RxMask;
    quint8 RxSplitKind = RxSplitNone;
    quint8 RxSplitCount = 0;
    quint8 CorrectKind = CorrectNone;
    TCondition CorrectDxcc;
    TScoreList ScoreList;
    TKXNameList NameList;
    TKXMultiArrList MultiList;
    TKXMultiArrList BonusList;
    bool ErmakFlag = false;
    quint8 ScoreFormula = FormulaNone;
    QString WorkModes; // the modes of the contest: "CW", "SSB", "CW/SSB"; empty when not said
    // The call history column whose field fills the exchange box (history section); empty when
    // the contest names none.
    QString HistoryColumn;
    // Who and what may be worked (allow sections): a QSO that fails one of these conditions
    // counts nothing; AllowTexts holds the text of the section of each condition.
    TConditions AllowConditions;
    std::vector<QString> AllowTexts;
};
