#pragma once

// The running score in the XML form the public real-time scoreboards read:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <dynamicresults>
//     <contest>CQ-WW-CW</contest>            the contest's Cabrillo name
//     <call>RA3DX</call>
//     <class ops="SINGLE-OP" mode="CW" power="HIGH" bands="ALL" transmitter="ONE"
//            assisted="NON-ASSISTED"/>     the Cabrillo categories of the entry
//     <soft>KORDVEX</soft> <version>0.1.0.1</version>
//     <optime>01:19</optime>                 hours:minutes on the air, when known
//     <breakdown>
//       <qso band="total" mode="ALL">12</qso> <point ...> <mult ...>
//       ... one qso/point/mult triple per band (total|160|80|40|20|15|10) and mode (ALL|CW|PH)
//     </breakdown>
//     <score>1234</score>
//     <timestamp>2024-11-23 12:00:00</timestamp>   UTC
//   </dynamicresults>
//
// Every figure is one of the information board's: a band's CW and PH are its board rows, a band's
// ALL their sum, the total ALL the board's "Всего" row, the score its "Итого". QSOs of modes
// without a board row count in the total only, as on the board. For contests whose formula adds a
// bonus, the bonus goes out as a second mult of type "bonus" beside the multipliers.

#include "InfoBoard.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The Cabrillo categories an entry is listed in; the choices are those of the Cabrillo report.
struct TScoreboardClass
{
    QString ops = QStringLiteral("SINGLE-OP");
    QString mode = QStringLiteral("MIXED");
    QString power = QStringLiteral("HIGH");
    QString bands = QStringLiteral("ALL");
    QString transmitter = QStringLiteral("ONE");
    QString assisted = QStringLiteral("ASSISTED");

    bool operator==(const TScoreboardClass &) const = default;

    static QStringList OpsChoices() { return {"SINGLE-OP", "MULTI-OP"}; }
    static QStringList ModeChoices() { return {"CW", "SSB", "MIXED", "DIGI"}; }
    static QStringList PowerChoices() { return {"QRP", "LOW", "HIGH"}; }
    static QStringList BandsChoices() { return {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"}; }
    static QStringList TransmitterChoices() { return {"ONE", "TWO", "MULTI"}; }
    static QStringList AssistedChoices() { return {"NON-ASSISTED", "ASSISTED"}; }
};

// Who sends the score and from what.
struct TScoreboardEntry
{
    QString contest; // the contest's Cabrillo name
    QString call;
    TScoreboardClass category;
    QString soft;                        // left out when empty
    QString version;                     // left out when empty
    std::optional<int> operatingMinutes; // no optime element without it
};

// One line of the breakdown: the board's sums for a band (0..5, -1 for the total) and mode.
struct TScoreBreakdownLine
{
    QString band; // "total", "160" ... "10"
    QString mode; // "ALL", "CW", "PH"
    TScoreSums sums;
};

// The breakdown lines taken from the board's figures: the total ALL line always, then every band
// and mode that has QSOs, the totals of CW and PH first.
QList<TScoreBreakdownLine> ScoreBreakdown(const TScoreTotals &totals);

// The score as the board shows it in "Итого".
qint64 BoardScore(const TScoreTotals &totals, quint8 formula);

// The whole document, UTF-8. utc is the time the score stands at.
QByteArray ScoreXml(const TScoreboardEntry &entry, const TScoreTotals &totals, quint8 formula,
                    const QDateTime &utc);
