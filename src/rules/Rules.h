#pragma once

#include "ContestDefinition.h"
#include "LogSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TCallLookup;

// The station settings the rules carry for the other parts of the program.
struct TStationSettings
{
    QString MyCall;          // own call sign; empty when not configured
    QString ContestName;     // title of the chosen contest
    quint8 WriteLogMode = 0; // 1: a finished log is being typed in
    QString Constant;        // the operator's constant exchange part (zone, locator ...)
    int NetworkMode = 0;     // 0 none, 1 server, 2 client, 3 SQL server
    QString NetworkIpSrv;    // server address
    QString NetworkTrx;      // this station's name in the team
    QString WorkMode;        // the mode chosen for a mixed-mode contest ("CW", "SSB"), or empty
};

// A value that a QSO brings to one multiplier or bonus item, and the points it earns there when
// no QSO before it has brought it.
struct TWorkedValue
{
    int list = 0; // 0 the multipliers, 1 the bonus items
    int item = 0; // the item's place in its list
    QString value;
    int score = 0;
};

// The rules of the current contest: what to send, what to expect, what is a repeat, what a QSO
// is worth and which multipliers it brings. The multiplier and bonus items remember the values
// worked so far; everything else is fixed when the rules are built.
//
// What the rules need of the log (the last QSO, the QSOs of a call, every QSO for the worked
// values) they read from the log in memory (a TLogSource, in practice the log book), never from
// the database: a read there would wait for the disk on every QSO. Without one the log is empty.
class TRules
{
public:
    TRules(TStationSettings station, TContestDefinition contest, const TLogSource *log,
           const TCallLookup &lookup);
    TRules(const TRules &) = delete;
    TRules &operator=(const TRules &) = delete;

    const TStationSettings &Station() const { return m_station; }
    const TContestDefinition &Contest() const { return m_contest; }
    const QString &MyCall() const { return m_station.MyCall; }
    const QString &ContestName() const { return m_station.ContestName; }
    quint8 WriteLogMode() const { return m_station.WriteLogMode; }
    const QString &Constant() const { return m_station.Constant; }
    int NetworkMode() const { return m_station.NetworkMode; }
    const QString &NetworkIpSrv() const { return m_station.NetworkIpSrv; }
    const QString &NetworkTrx() const { return m_station.NetworkTrx; }
    quint8 RepeatKind() const { return m_contest.RepeatKind; }
    const QString &RxMask() const { return m_contest.RxMask; }
    bool ErmakFlag() const { return m_contest.ErmakFlag; }
    quint8 ScoreFormula() const { return m_contest.ScoreFormula; }
    // The mode the contest is worked in: its only mode, or the one chosen for a mixed-mode
    // contest; -1 when the contest does not say.
    int ContestMode() const;
    quint8 CurBand() const { return m_curBand; }
    quint8 CurMode() const { return m_curMode; }

    void SetNetwork(int mode, const QString &ipSrv, const QString &trx);
    void SetCurBand(int band) { m_curBand = quint8(band); }
    void SetCurMode(int mode) { m_curMode = quint8(mode); }
    // The log the rules read; null: an empty one.
    void SetLogSource(const TLogSource *log) { m_log = log; }
    const TLogSource *LogSource() const { return m_log; }

    // Exchange. MakeTxNr follows the last QSO of the log; it throws TConversionError when that
    // QSO's serial is no number.
    QString MakeTxNr(int mode) const;
    QString RstText(int mode) const;
    QString ExpectedRxNr(const TQso &qso) const;
    QString CorrectRxNr(const TQso &qso) const;
    QString RussianRegion(const QString &call) const;
    QString FormatRxNr(const TQso &qso) const;
    std::optional<QChar> FilterRxChar(QChar typed, int caret) const; // the entry mask

    // Repeats and sub-rounds. FindRepeat: the position of the first QSO of the log that qso, not
    // yet in it, repeats; 0 when none. Only QSOs the contest counts at all are looked at (not one
    // in another mode ...), whether or not they are repeats themselves: as scoring sees them.
    int FindRepeat(const TQso &qso) const;
    int FindRepeatIn(const TLogSource &log, const TQso &qso) const; // the same in another log
    bool Repeats(const TQso &qso, const TQso &earlier) const;       // the same rule for two QSOs
    int PodturOf(TDateTime dt) const;
    int PodturCount() const;
    TPodtur GetPodtur(int i) const; // i = 1..16; undefined outside

    // Points, multipliers and bonus. AddMulti: list 0 the multipliers, 1 the bonus items.
    quint16 QsoScore(const TQso &qso) const;
    quint16 AddMulti(const TQso &qso, int list);
    void RemoveMulti(const TQso &qso);
    void ClearMulti();

    // Why a QSO counts nothing whatever was worked before it: a mode the contest does not allow
    // (SSB in a CW contest), or a station it may not work (an allow condition fails). Such a QSO
    // stays in the log and is marked like a repeat. Empty when it may count.
    QString Refusal(const TQso &qso) const;
    // Why the received exchange (after FormatRxNr) cannot be what the contest asks for (a zone out
    // of range, letters where a zone belongs); empty when it can.
    QString ExchangeProblem(const TQso &qso) const;

    // What a confirmed QSO gets, in the order that counts: SCORE, then MULTI, then BONUS. The
    // exchange must have been through FormatRxNr. A QSO outside every band gets nothing.
    void ScoreQso(TQso &qso);
    // Restores the worked values one logged QSO earned, as the log view does after a start or
    // a reload: only the lists the QSO brought something on.
    void RestoreMulti(const TQso &qso);
    // Forgets the worked values and restores them from every QSO of the log.
    void RebuildWorkedValues();
    // Every value the QSO brings to the multiplier and bonus items whose conditions it meets,
    // worked before or not; none outside every band. A QSO's MULTI (BONUS) is the sum of the
    // scores of those of list 0 (1) that no earlier counted QSO brought.
    QList<TWorkedValue> WorkedValuesOf(const TQso &qso) const;
    // Marks a value of WorkedValuesOf worked or not worked in its item.
    void SetWorked(const TWorkedValue &value, bool worked);

    // What a QSO with a spotted call would be worth now, on that frequency (kHz) in the current
    // mode, with the exchange expected from it: the worked values are read, never changed.
    enum class TWorth { Repeat, NewQso, NewMulti };
    TWorth SpotWorth(const QString &call, int khz, TDateTime now) const;
    // The QSO the band map and the needed multipliers weigh for a spotted call: on that frequency
    // (kHz) in the current mode, with the exchange expected from the call, normalised.
    TQso SpotQso(const QString &call, int khz, TDateTime now) const;

    // What a QSO would bring if it were logged now: a repeat (or a QSO that counts nothing),
    // a new QSO with its points, or one that also brings new multiplier or bonus values (which).
    // The exchange is normalised here; the worked values are read, never changed.
    struct TQsoWorth
    {
        TWorth kind = TWorth::NewQso;
        int points = 0; // what QsoScore gives; 0 for a repeat
        QStringList newMultis; // "зона CQ 14", "страна DL", "бонус: позывной UA3ABC" ...
    };
    TQsoWorth QsoWorth(const TQso &qso) const;

    const TCallLookup &Lookup() const { return m_lookup; }

private:
    TStationSettings m_station;
    TContestDefinition m_contest;
    const TLogSource *m_log = nullptr;
    const TCallLookup &m_lookup;
    quint8 m_curBand = 0;
    quint8 m_curMode = 0;
    QList<int> m_allowedModes; // empty: any mode
};
