#pragma once

#include "LogChange.h"
#include "LogSource.h"
#include "Qso.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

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

// Sums the QSOs given, every one of them counted.
TScoreTotals SumScoreTotals(const QList<TQso> &qsos);
// Sums the log as the board shows it: the QSOs the log names as repeats count nothing.
TScoreTotals SumScoreTotals(const TLogSource &log);

// The final score of points, multipliers and bonus by the formula code (1 points x multipliers,
// 2 points + multipliers, 3 points + multipliers + bonus, 4 points x (multipliers + bonus), else
// 0), in 32-bit arithmetic that wraps. A sum beyond 32 bits counts as 0.
qint32 FinalScore(quint8 formula, qint64 points, qint64 multi, qint64 bonus);

// The texts of the score table, ScoreTableRows rows of ScoreTableColumns texts. An empty log has
// empty sums. Formulas 3 and 4 show the multipliers as "multipliers+bonus".
QList<QStringList> ScoreTable(const TScoreTotals &totals, quint8 formula);

// One call of the sub-round grid: its QSOs in each sub-round and in all.
struct TPodturRow
{
    QString call;
    QList<qint32> counts; // counts[i]: its QSOs in sub-round i + 1
    qint32 total = 0;     // its QSOs the grid counts, in a sub-round or not

    // Whether it was worked in sub-round i + 1.
    bool Worked(int i) const { return counts.value(i) > 0; }
    bool operator==(const TPodturRow &) const = default;
};

struct TPodturGrid
{
    int podturs = 0;        // columns after the call
    QList<TPodturRow> rows; // one per call the selection counts, by the calls' character codes
};

// Which QSOs the sub-round grid counts and when its sub-rounds are, by the rules: the sub-rounds'
// start and end as minutes of the day (a QSO counts in a sub-round from its start minute up to,
// not including, its end minute); for repeats by band (and mode) only the QSOs inside the current
// band's repeat window (and of the current mode).
struct TPodturSelection
{
    QList<int> starts, ends;
    bool byBand = false;
    int low = 0, high = 0; // kHz, both included
    int mode = -1;         // -1: any mode

    static TPodturSelection Of(const TRules &rules);
    int Count() const { return int(starts.size()); }
    bool Counts(const TQso &qso) const;
    bool operator==(const TPodturSelection &) const = default;
};

// Every call of the QSOs that the selection counts against the sub-rounds, by time of day.
// Sub-rounds that cross midnight match nothing. No sub-rounds: no rows.
TPodturGrid PodturGridOf(const QList<TQso> &qsos, const TPodturSelection &selection);
TPodturGrid PodturGridOf(const QList<TQso> &qsos, const TRules &rules);

// What one QSO put into a grid (sign 1) or taken out again (sign -1) did to its rows.
struct TPodturRowChange
{
    enum class Kind { None, Inserted, Changed, Removed } kind = Kind::None;
    int row = -1;
};

// Puts one more QSO into a grid made for the selection, as a whole count would have counted it;
// sign -1 takes one out again (its call's row goes with its last QSO).
TPodturRowChange AddToPodturGrid(TPodturGrid &grid, const TPodturSelection &selection,
                                 const TQso &qso, int sign = 1);

// Keeps the board's figures at hand for everyone who shows or sends the score: summed from the
// log in memory when first asked for and after the whole log changed, then following the log: a
// change of some QSOs adds what it brings (a deleted or replaced QSO is taken out, the new one put
// in, and so are the QSOs it scored again). Repeats count in neither QSOs nor points. Changed()
// tells that what is shown may be out of date; the sub-round grid also tells each row it changed,
// so that a view of it never has to read it whole for one QSO.
class TInfoBoard : public QObject
{
    Q_OBJECT

public:
    explicit TInfoBoard(const TLogSource &log, QObject *parent = nullptr);

    const TScoreTotals &ScoreTotals();
    // The grid of the rules' current band and mode; made anew when they changed.
    const TPodturGrid &PodturGrid(const TRules &rules);
    // The grid as it is followed now, without making one; null when none is kept.
    const TPodturGrid *KeptPodturGrid() const { return m_grid ? &*m_grid : nullptr; }

    // Follows the log: connect it to the log's changes.
    void LogChanged(const TLogChange &change);

signals:
    void Changed();
    // The kept grid got a row at row, lost the row at row, or the row at row changed (rows
    // counted from 0); emitted after the change.
    void PodturRowInserted(int row);
    void PodturRowRemoved(int row);
    void PodturRowChanged(int row);
    // The kept grid was made anew or dropped.
    void PodturGridReset();

private:
    void Forget();
    void AddToGrid(const TQso &qso, int sign);

    const TLogSource &m_log;
    std::optional<TScoreTotals> m_totals;
    TPodturSelection m_selection;
    std::optional<TPodturGrid> m_grid; // made for m_selection
};
