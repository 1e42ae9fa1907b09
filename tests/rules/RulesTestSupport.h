#pragma once

#include "CallLookup.h"
#include "Conditions.h"
#include "LogSource.h"
#include "Multipliers.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QMap>
#include <QString>

// The folder of the contest fixtures, ending with a separator.
QString RulesFixtureFolder();

// A few countries and oblasts in the reference tables, enough for the rules' lookups:
//   UA3ABC  UA  EU CQ 16 ITU 29, oblast MO      UA3DX  UA  EU, oblast MD
//   RK3AA   UA  EU, no oblast
//   UA9AA   UA9 AS CQ 17 ITU 30, oblast CB      UA2FA  UA2 EU CQ 15, oblast KA
//   UA0AA   UA9 AS CQ 19 (entry override)     DL1ABC DL  EU CQ 14 ITU 28
//   K1ABC   K   NA CQ 5  ITU 8                A92AA  A9  AS CQ 21 ITU 39
//   UR5AA   UR  EU CQ 16, and oblast MO: the oblast table answers for a call outside Russia
//   anything else: unknown
void FillReferenceTables(TDatabase &database);

// A station with the reference tables above and a rules holder on the fixture folder.
struct TRulesStation
{
    TRulesStation();

    // Stores the settings, then loads the contest; returns the holder's report.
    QString Load(const QString &file, const QString &id, const QMap<QString, QString> &config = {});
    TRules &Rules() { return holder.Rules(); }

    TTestStation s;
    TCallLookup lookup;
    TRulesHolder holder;
};

// A log in memory for rules built without a log book: the QSOs in log order, those at the
// positions in repeats marked as repeats. Its repeat search is that of the rules set in rules.
struct TQsoList : public TLogSource
{
    QList<TQso> qsos;
    QList<int> repeats;
    const TRules *rules = nullptr;

    const QList<TQso> &Qsos() const override { return qsos; }
    bool IsRepeat(int guid) const override { return repeats.contains(guid); }
    int FindRepeat(const TQso &qso) const override
    {
        return rules ? rules->FindRepeatIn(*this, qso) : 0;
    }
};

// A QSO at 2016-08-20 08:30 plus minute minutes.
TQso RulesQso(const QString &call, int khz, int mode, const QString &rxnr, int minute = 0);

// "band:!160M" for a condition; "none" when there is none.
QString Describe(const TIFRules *condition);
QString Describe(const TConditions &conditions); // blank-separated
// "NEWCALL 1 band:160M list=OBL" for a multiplier item.
QString Describe(const TMultiItem &item);
