#pragma once

#include "LogChange.h"
#include "Qso.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class TLogStore;
class TRules;

// The information board's figures: the score table (QSOs, points, multipliers and bonus per band
// and mode, the totals and the final score by the contest's formula) and the sub-round grid (which
// call was worked in which sub-round on the current band).

// Rows of the score table with a band and a mode: 160/SSB, 160/CW, 80/SSB ... 10/CW.
constexpr int ScoreBandRows = 12;
// The table: a header row, the band rows, "Всего" (all QSOs) and "Итого" (the final score).
constexpr int ScoreTableRows = ScoreBandRows + 3;
constexpr int ScoreTableColumns = 4;

// The band row (0..11) a QSO counts in, or -1: only SSB and CW inside a band of the band table
// (BandOfKhz) have one.
int ScoreRowOf(int khz, int mode);

struct TScoreSums
{
    qint64 qsos = 0, score = 0, multi = 0, bonus = 0;

    void Add(const TQso &qso, int sign = 1); // sign -1 takes the QSO out again
    void Add(const TScoreSums &sums);
};

struct TScoreTotals
{
    std::array<TScoreSums, ScoreBandRows> rows{};
    TScoreSums all; // every QSO inside a band, also those of a mode without a band row

    void Add(const TQso &qso, int sign = 1);
};

// Sums the whole log with one statement. Throws TStoreError when it fails.
TScoreTotals QueryScoreTotals(const TLogStore &log);

// The final score of points, multipliers and bonus by the formula code (1 points x multipliers,
// 2 points + multipliers, 3 points + multipliers + bonus, 4 points x (multipliers + bonus), else
// 0), in 32-bit arithmetic that wraps. A sum beyond 32 bits counts as 0.
qint32 FinalScore(quint8 formula, qint64 points, qint64 multi, qint64 bonus);

// The texts of the score table, ScoreTableRows rows of ScoreTableColumns texts. An empty log has
// empty sums. Formulas 3 and 4 show the multipliers as "multipliers+bonus".
QList<QStringList> ScoreTable(const TScoreTotals &totals, quint8 formula);

// One call of the sub-round grid: worked[i] tells whether it was worked in sub-round i + 1.
struct TPodturRow
{
    QString call;
    QList<bool> worked;

    bool operator==(const TPodturRow &) const = default;
};

struct TPodturGrid
{
    int podturs = 0;        // columns after the call
    QList<TPodturRow> rows; // in call order
    QString error;          // what went wrong, empty when nothing did; rows holds what was read
    // Per call: its QSOs in each sub-round, then all its QSOs the grid counts; what lets a QSO
    // be taken out again.
    QHash<QString, QList<qint64>> counts;
};

// Which QSOs the sub-round grid counts and when its sub-rounds are, by the rules: the sub-rounds'
// start and end times of day ("hh:nn"); for repeats by band (and mode) only the QSOs inside the
// current band's repeat window (and of the current mode).
struct TPodturSelection
{
    QStringList starts, ends;
    bool byBand = false;
    int low = 0, high = 0; // kHz, both included
    int mode = -1;         // -1: any mode

    static TPodturSelection Of(const TRules &rules);
    int Count() const { return int(starts.size()); }
    bool Counts(const TQso &qso) const;
    bool operator==(const TPodturSelection &) const = default;
};

// Every call the selection counts against the sub-rounds, by time of day; one statement.
// Sub-rounds that cross midnight match nothing. No sub-rounds: no query, no rows.
TPodturGrid QueryPodturGrid(const TLogStore &log, const TPodturSelection &selection);
TPodturGrid QueryPodturGrid(const TLogStore &log, const TRules &rules);

// Puts one more QSO into a grid read for the selection, as the query would have counted it;
// sign -1 takes one out again (its call's row goes with its last QSO).
void AddToPodturGrid(TPodturGrid &grid, const TPodturSelection &selection, const TQso &qso,
                     int sign = 1);

// Keeps the board's figures at hand: a change of some QSOs adds what it brings (a deleted or
// replaced QSO is taken out, the new one put in, and so are the QSOs it scored again); a change of
// the whole log has them read again when they are next asked for. Changed() tells the board that
// what it shows may be out of date. Repeats count in neither QSOs nor points: the sums of the log
// are taken without the QSOs that the log book names as repeats.
class TInfoBoard : public QObject
{
    Q_OBJECT

public:
    using TRepeats = std::function<QList<TQso>()>;
    explicit TInfoBoard(const TLogStore &log, TRepeats repeats = {}, QObject *parent = nullptr);

    // Throws TStoreError when the log cannot be summed.
    const TScoreTotals &ScoreTotals();
    // The grid of the rules' current band and mode; read again when they changed. A grid that
    // could not be read whole carries its error and is read again next time.
    const TPodturGrid &PodturGrid(const TRules &rules);

    // Follows the log: what a change of some QSOs brings is added to what has been read; a
    // change of the whole log makes the board read it again when it is next shown.
    void LogChanged(const TLogChange &change);

signals:
    void Changed();

private:
    void Forget();

    const TLogStore &m_log;
    TRepeats m_repeats;
    std::optional<TScoreTotals> m_totals;
    TPodturSelection m_selection;
    std::optional<TPodturGrid> m_grid; // read for m_selection
};
