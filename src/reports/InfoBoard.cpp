/*
 * Computes the information board's figures from QSOs. One is the sums of QSOs, points, multipliers
 * and bonus per band and mode, turned into a text table with the final score. The other is a grid
 * counting each call's QSOs per sub-round. The free functions compute both from scratch.
 * TInfoBoard keeps one of each, built from its log when first asked for, then updates them in
 * LogChanged by taking out a QSO's old form with sign -1 and putting in the new one. A whole-log
 * reset drops both, and signals tell views what changed.
 */
#include "InfoBoard.h"

#include "Bands.h"
#include "Rules.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

constexpr int BoardModes = 2; // SSB and CW

// "160M" -> "160": the band rows are labelled by the band's number.
QString BoardBandLabel(int band)
{
    // E.g. a band name "160M" loses its last character and gives "160".
    QString name = BandName(band).trimmed();
    name.chop(1);
    return name;
}

bool FormulaShowsBonus(quint8 formula)
{
    return formula == FormulaPlusMultiBonus || formula == FormulaMulMultiPlusBonus;
}

// A sum as the board reads it back: a number of 32 bits, else 0.
quint32 Int32Bits(qint64 value)
{
    // A sum outside 32 bits becomes 0, e.g. 3000000000 gives 0. A negative sum in range keeps its
    // two's-complement bits, e.g. -1 becomes 0xFFFFFFFF, so FinalScore's unsigned arithmetic wraps
    // like signed 32-bit.
    return value >= INT32_MIN && value <= INT32_MAX ? quint32(qint32(value)) : 0;
}

constexpr qint64 MsPerDay = 86400000;

// The minute of the day a moment shows when written as hours and minutes.
int MinuteOfDay(TDateTime dt)
{
    // Whole days are the integer part and the time of day the fraction; floor keeps the fraction
    // in [0, 1) for negative values too. Rounding can reach a full day, e.g. a fraction of
    // 0.9999999999 rounds to 86400000 ms, which is wrapped to minute 0 rather than minute 1440.
    const double days = std::floor(dt);
    qint64 ms = std::llround((dt - days) * double(MsPerDay));
    if (ms >= MsPerDay)
        ms -= MsPerDay;
    return int(ms / 60000);
}

// The rows are in the order of the calls' character codes.
QList<TPodturRow>::iterator RowOf(QList<TPodturRow> &rows, const QString &call)
{
    // Binary search for the first row whose call is not less than call; rows must stay sorted by
    // the same case-sensitive compare that PodturGridOf sorts with.
    return std::lower_bound(rows.begin(), rows.end(), call,
                            [](const TPodturRow &row, const QString &c) {
                                return QString::compare(row.call, c, Qt::CaseSensitive) < 0;
                            });
}

} // namespace

int ScoreRowOf(int khz, int mode)
{
    // Only modes 0 (SSB) and 1 (CW) get a row; row = band * 2 + mode, e.g. band index 2 with mode
    // 1 gives row 5.
    if (mode < 0 || mode >= BoardModes)
        return -1;
    const int band = BandOfKhz(khz);
    return band == NoBand ? -1 : band * BoardModes + mode;
}

void TScoreSums::Add(const TQso &qso, int sign)
{
    // sign -1 takes a QSO out; each field is widened to 64 bits before the multiplication.
    qsos += sign;
    score += sign * qint64(qso.SCORE);
    multi += sign * qint64(qso.MULTI);
    bonus += sign * qint64(qso.BONUS);
}

void TScoreSums::Add(const TScoreSums &sums)
{
    qsos += sums.qsos;
    score += sums.score;
    multi += sums.multi;
    bonus += sums.bonus;
}

void TScoreTotals::Add(const TQso &qso, int sign)
{
    // A QSO outside every band counts nothing, not even as a QSO.
    if (BandOfKhz(qso.FREQ) == NoBand)
        return;
    // all counts any mode inside a band, while only SSB and CW reach the rows, so all can be
    // larger than the sum of the rows.
    all.Add(qso, sign);
    const int row = ScoreRowOf(qso.FREQ, qso.MODE);
    if (row >= 0)
        rows[size_t(row)].Add(qso, sign);
}

TScoreTotals SumScoreTotals(const QList<TQso> &qsos)
{
    TScoreTotals totals;
    for (const TQso &qso : qsos)
        totals.Add(qso);
    return totals;
}

TScoreTotals SumScoreTotals(const TLogSource &log)
{
    TScoreTotals totals;
    const QList<TQso> &qsos = log.Qsos();
    // IsRepeat takes a QSO number counted from 1, hence i + 1.
    for (qsizetype i = 0; i < qsos.size(); ++i)
        if (!log.IsRepeat(int(i) + 1))
            totals.Add(qsos[i]);
    return totals;
}

qint32 FinalScore(quint8 formula, qint64 points, qint64 multi, qint64 bonus)
{
    // Each input is cut to 32 bits first, and the arithmetic is unsigned so it wraps: e.g. 70000
    // points times 70000 multipliers gives 605032704.
    const quint32 s = Int32Bits(points), m = Int32Bits(multi), b = Int32Bits(bonus);
    switch (formula) {
    case FormulaMulMulti:
        return qint32(s * m);
    case FormulaPlusMulti:
        return qint32(s + m);
    case FormulaPlusMultiBonus:
        return qint32(s + m + b);
    case FormulaMulMultiPlusBonus:
        return qint32(s * (m + b));
    default:
        return 0;
    }
}

QList<QStringList> ScoreTable(const TScoreTotals &totals, quint8 formula)
{
    // The sums of an empty log are no numbers at all, as the database gives them.
    const bool empty = totals.all.qsos == 0;
    // Every sum of an empty log shows as empty text, but the total QSO count and the final score
    // still show "0"; with a bonus formula the multiplier cell is then just "+".
    auto sum = [&](qint64 value) { return empty ? QString() : QString::number(value); };
    const bool bonus = FormulaShowsBonus(formula);
    auto row = [&](const QString &label, const QString &qsos, const TScoreSums &s) {
        QString multi = sum(s.multi);
        if (bonus)
            multi += QLatin1Char('+') + sum(s.bonus);
        return QStringList{label, qsos, sum(s.score), multi};
    };

    QList<QStringList> table;
    table << QStringList{QString(), QStringLiteral("QSO"), QStringLiteral("SCORE"),
                         QStringLiteral("MULTI")};
    // r / 2 gives the band and r % 2 the mode, matching ScoreRowOf: r = 5 is band index 2, CW.
    for (int r = 0; r < ScoreBandRows; ++r) {
        const QString label =
            BoardBandLabel(r / BoardModes) +
            (r % BoardModes == 0 ? QStringLiteral("/SSB") : QStringLiteral("/CW"));
        table << row(label, sum(totals.rows[size_t(r)].qsos), totals.rows[size_t(r)]);
    }
    table << row(QCoreApplication::translate("TInfoBoard", "Всего"),
                 QString::number(totals.all.qsos), totals.all);
    const TScoreSums &all = totals.all;
    // The final score uses the all sums, so QSOs of a mode without a band row still count in it.
    table << QStringList{QCoreApplication::translate("TInfoBoard", "Итого"), QString(),
                         QString::number(FinalScore(formula, all.score, all.multi, all.bonus)),
                         QString()};
    return table;
}

TPodturSelection TPodturSelection::Of(const TRules &rules)
{
    TPodturSelection selection;
    // Sub-rounds are numbered from 1 in the rules; index i - 1 of starts and ends holds sub-round
    // i.
    for (int i = 1; i <= rules.PodturCount(); ++i) {
        const TPodtur podtur = rules.GetPodtur(i);
        selection.starts << MinuteOfDay(podtur.start);
        selection.ends << MinuteOfDay(podtur.end);
    }
    const quint8 kind = rules.RepeatKind();
    // Only the band-wise repeat kinds narrow the grid to the current band's window; mode stays -1
    // (any mode) unless the kind also goes by mode.
    if (kind == RepeatBandPodtur || kind == RepeatBandModePodtur) {
        const TBandWindow window = RepeatBandWindow(rules.CurBand());
        selection.byBand = true;
        selection.low = window.low;
        selection.high = window.high;
        if (kind == RepeatBandModePodtur)
            selection.mode = rules.CurMode();
    }
    return selection;
}

bool TPodturSelection::Counts(const TQso &qso) const
{
    // Both window bounds are included.
    if (byBand && (qso.FREQ < low || qso.FREQ > high))
        return false;
    return mode < 0 || qso.MODE == mode;
}

TPodturGrid PodturGridOf(const QList<TQso> &qsos, const TPodturSelection &selection)
{
    TPodturGrid grid;
    grid.podturs = selection.Count();
    // No sub-rounds gives an empty grid, and AddToPodturGrid then ignores every QSO as well.
    if (grid.podturs == 0)
        return grid;
    // Counted by call first, then put in order once: no row is moved for every new call.
    QHash<QString, TPodturRow> byCall;
    for (const TQso &qso : qsos) {
        if (!selection.Counts(qso))
            continue;
        // operator[] makes an empty row for a new call; empty counts marks it as not yet set up.
        TPodturRow &row = byCall[qso.CALS];
        if (row.counts.isEmpty()) {
            row.call = qso.CALS;
            row.counts.resize(grid.podturs, 0);
        }
        const int minute = MinuteOfDay(qso.DT);
        // A QSO counts in every sub-round covering its minute, or in none. A sub-round whose end
        // minute is not after its start, e.g. 1380 to 60 across midnight, matches no minute.
        for (int i = 0; i < grid.podturs; ++i)
            if (minute >= selection.starts[i] && minute < selection.ends[i])
                ++row.counts[i];
        // total counts the QSO even when no sub-round covers it.
        ++row.total;
    }
    grid.rows.reserve(byCall.size());
    // Hash order is arbitrary; the sort afterwards gives the order RowOf relies on.
    for (TPodturRow &row : byCall)
        grid.rows << std::move(row);
    std::sort(grid.rows.begin(), grid.rows.end(), [](const TPodturRow &a, const TPodturRow &b) {
        return QString::compare(a.call, b.call, Qt::CaseSensitive) < 0;
    });
    return grid;
}

TPodturGrid PodturGridOf(const QList<TQso> &qsos, const TRules &rules)
{
    return PodturGridOf(qsos, TPodturSelection::Of(rules));
}

TPodturRowChange AddToPodturGrid(TPodturGrid &grid, const TPodturSelection &selection,
                                 const TQso &qso, int sign)
{
    using Kind = TPodturRowChange::Kind;
    // The same filter as a whole build, so a grid kept up to date this way agrees with one built
    // anew.
    if (grid.podturs == 0 || !selection.Counts(qso))
        return {};
    auto at = RowOf(grid.rows, qso.CALS);
    const bool found = at != grid.rows.end() && at->call == qso.CALS;
    // Taking out a QSO whose call has no row changes nothing.
    if (!found && sign < 0)
        return {}; // never counted
    // The index is taken before inserting; for a new call it is where the row goes.
    TPodturRowChange change{found ? Kind::Changed : Kind::Inserted, int(at - grid.rows.begin())};
    if (!found)
        at = grid.rows.insert(at, TPodturRow{qso.CALS, QList<qint32>(grid.podturs, 0), 0});
    const int minute = MinuteOfDay(qso.DT);
    for (int i = 0; i < grid.podturs; ++i)
        if (minute >= selection.starts[i] && minute < selection.ends[i])
            at->counts[i] = std::max(0, at->counts[i] + sign);
    at->total = std::max(0, at->total + sign);
    // A row goes when its total reaches 0; the returned index is where it was.
    if (at->total == 0) {
        grid.rows.erase(at);
        change.kind = Kind::Removed;
    }
    return change;
}

TInfoBoard::TInfoBoard(const TLogSource &log, QObject *parent)
    : QObject(parent)
    , m_log(log)
{}

const TScoreTotals &TInfoBoard::ScoreTotals()
{
    // Summed from the whole log on first request or after Forget; LogChanged updates it only while
    // it is kept.
    if (!m_totals)
        m_totals = SumScoreTotals(m_log);
    return *m_totals;
}

const TPodturGrid &TInfoBoard::PodturGrid(const TRules &rules)
{
    const TPodturSelection selection = TPodturSelection::Of(rules);
    // The selection is worked out from the rules on each call; the grid is rebuilt only when it
    // differs from the kept one or none is kept.
    if (!m_grid || !(selection == m_selection)) {
        m_selection = selection;
        m_grid = PodturGridOf(m_log.Qsos(), selection);
        emit PodturGridReset();
    }
    return *m_grid;
}

void TInfoBoard::LogChanged(const TLogChange &change)
{
    using Kind = TLogChange::Kind;
    // A reset drops both figures rather than updating them.
    if (change.kind == Kind::Reset)
        return Forget();
    // What left the log (or counted before) is taken out, what came in put in. A repeat counts
    // in neither QSOs nor points.
    const bool out = change.kind == Kind::Replaced || change.kind == Kind::Deleted;
    const bool in = change.kind != Kind::Deleted;
    if (m_totals) {
        // repeatBefore and repeat are the QSO's repeat state before and after, so a QSO that
        // becomes or stops being a repeat moves out of or into the totals.
        if (out && !change.repeatBefore)
            m_totals->Add(change.before, -1);
        if (in && !change.repeat)
            m_totals->Add(change.after);
        // QSOs that the change scored again are swapped, old out and new in, the same way.
        for (const TLogChange::TRescore &r : change.rescoredQsos) {
            if (!r.repeatBefore)
                m_totals->Add(r.before, -1);
            if (!r.repeat)
                m_totals->Add(r.after);
        }
    }
    // The grid counts every QSO, repeat or not, by call, time, band and mode: points are no
    // matter to it.
    if (m_grid) {
        // Out before in: a replaced QSO that was its call's only one removes the row and then
        // inserts it again, sending both signals.
        if (out)
            AddToGrid(change.before, -1);
        if (in)
            AddToGrid(change.after, 1);
    }
    // Sent for every change other than a reset, even when neither figure is kept.
    emit Changed();
}

void TInfoBoard::AddToGrid(const TQso &qso, int sign)
{
    using Kind = TPodturRowChange::Kind;
    const TPodturRowChange change = AddToPodturGrid(*m_grid, m_selection, qso, sign);
    // Each change to the grid becomes exactly one row signal, sent after the grid is already
    // updated.
    switch (change.kind) {
    case Kind::Inserted:
        emit PodturRowInserted(change.row);
        break;
    case Kind::Changed:
        emit PodturRowChanged(change.row);
        break;
    case Kind::Removed:
        emit PodturRowRemoved(change.row);
        break;
    case Kind::None:
        break;
    }
}

void TInfoBoard::Forget()
{
    m_totals.reset();
    // PodturGridReset is sent only when a grid was dropped; Changed always is.
    const bool hadGrid = m_grid.has_value();
    m_grid.reset();
    if (hadGrid)
        emit PodturGridReset();
    emit Changed();
}
