#include "InfoBoard.h"

#include "Bands.h"
#include "Errors.h"
#include "LogStore.h"
#include "Rules.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int BoardModes = 2; // SSB and CW

// "160M" -> "160": the band rows are labelled by the band's number.
QString BoardBandLabel(int band)
{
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
    return value >= INT32_MIN && value <= INT32_MAX ? quint32(qint32(value)) : 0;
}

QString PodturTime(TDateTime timeOfDay)
{
    return FormatDateTime(QStringLiteral("hh:nn"), timeOfDay);
}

} // namespace

int ScoreRowOf(int khz, int mode)
{
    if (mode < 0 || mode >= BoardModes)
        return -1;
    const int band = BandOfKhz(khz);
    return band == NoBand ? -1 : band * BoardModes + mode;
}

void TScoreSums::Add(const TQso &qso, int sign)
{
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
    all.Add(qso, sign);
    const int row = ScoreRowOf(qso.FREQ, qso.MODE);
    if (row >= 0)
        rows[size_t(row)].Add(qso, sign);
}

TScoreTotals QueryScoreTotals(const TLogStore &log)
{
    // One pass over the log, grouped by band row: far less work per QSO than a sum for every
    // band, mode and column.
    QString band = QStringLiteral("CASE");
    for (int b = 0; b < BandCount; ++b)
        band += QStringLiteral(" WHEN FREQ>=%1 AND FREQ<=%2 THEN %3")
                    .arg(BandEdges(b).lowKhz)
                    .arg(BandEdges(b).highKhz)
                    .arg(b);
    band += QStringLiteral(" ELSE -1 END");
    QSqlQuery query = log.Select(QStringLiteral("SELECT ") + band +
                                 QStringLiteral(" AS BAND,MODE,COUNT(*),SUM(SCORE),SUM(MULTI),"
                                                "SUM(BONUS) FROM $LOG GROUP BY BAND,MODE"));
    TScoreTotals totals;
    while (query.next()) {
        const TScoreSums sums{query.value(2).toLongLong(), query.value(3).toLongLong(),
                              query.value(4).toLongLong(), query.value(5).toLongLong()};
        const int b = query.value(0).toInt();
        if (b < 0)
            continue; // outside every band: no QSO of the contest
        totals.all.Add(sums);
        const int mode = query.value(1).toInt();
        if (b >= 0 && mode >= 0 && mode < BoardModes)
            totals.rows[size_t(b * BoardModes + mode)].Add(sums);
    }
    return totals;
}

qint32 FinalScore(quint8 formula, qint64 points, qint64 multi, qint64 bonus)
{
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
    for (int r = 0; r < ScoreBandRows; ++r) {
        const QString label =
            BoardBandLabel(r / BoardModes) +
            (r % BoardModes == 0 ? QStringLiteral("/SSB") : QStringLiteral("/CW"));
        table << row(label, sum(totals.rows[size_t(r)].qsos), totals.rows[size_t(r)]);
    }
    table << row(QCoreApplication::translate("TInfoBoard", "Всего"),
                 QString::number(totals.all.qsos), totals.all);
    const TScoreSums &all = totals.all;
    table << QStringList{QCoreApplication::translate("TInfoBoard", "Итого"), QString(),
                         QString::number(FinalScore(formula, all.score, all.multi, all.bonus)),
                         QString()};
    return table;
}

TPodturSelection TPodturSelection::Of(const TRules &rules)
{
    TPodturSelection selection;
    for (int i = 1; i <= rules.PodturCount(); ++i) {
        const TPodtur podtur = rules.GetPodtur(i);
        selection.starts << PodturTime(podtur.start);
        selection.ends << PodturTime(podtur.end);
    }
    const quint8 kind = rules.RepeatKind();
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
    if (byBand && (qso.FREQ < low || qso.FREQ > high))
        return false;
    return mode < 0 || qso.MODE == mode;
}

TPodturGrid QueryPodturGrid(const TLogStore &log, const TPodturSelection &selection)
{
    TPodturGrid grid;
    grid.podturs = selection.Count();
    if (grid.podturs == 0)
        return grid;
    QStringList sums;
    QVariantMap values;
    // The hour and minute of a QSO as the server in use writes them.
    const QString hourMinute = log.SqlServer() ? QStringLiteral("DATE_FORMAT(DT,'%H:%i')")
                                               : QStringLiteral("STRFTIME('%H:%M',DT)");
    for (int i = 1; i <= grid.podturs; ++i) {
        sums << QStringLiteral("SUM((CASE WHEN %1>=:S%2 AND %1<:E%2 THEN 1 ELSE 0 END)) AS p%2")
                    .arg(hourMinute)
                    .arg(i);
        values.insert(QStringLiteral("S%1").arg(i), selection.starts[i - 1]);
        values.insert(QStringLiteral("E%1").arg(i), selection.ends[i - 1]);
    }
    QString filter;
    if (selection.byBand) {
        filter = QStringLiteral(" WHERE FREQ>=:LOW AND FREQ<=:HIGH");
        values.insert(QStringLiteral("LOW"), selection.low);
        values.insert(QStringLiteral("HIGH"), selection.high);
    }
    if (selection.mode >= 0) {
        filter += filter.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND");
        filter += QStringLiteral(" MODE=:MODE");
        values.insert(QStringLiteral("MODE"), selection.mode);
    }
    try {
        // The counts are kept, and each call's QSOs in all, so that a QSO can be taken out again.
        QSqlQuery query = log.Select(QStringLiteral("SELECT CALS,") + sums.join(QLatin1Char(',')) +
                                         QStringLiteral(",COUNT(*) FROM $LOG") + filter +
                                         QStringLiteral(" GROUP BY CALS ORDER BY CALS ASC"),
                                     values);
        while (query.next()) {
            TPodturRow row{query.value(0).toString(), {}};
            QList<qint64> counts;
            for (int i = 1; i <= grid.podturs; ++i) {
                counts << query.value(i).toLongLong();
                row.worked << (counts.last() > 0);
            }
            counts << query.value(grid.podturs + 1).toLongLong(); // all its QSOs
            grid.counts.insert(row.call, counts);
            grid.rows << row;
        }
        if (query.lastError().isValid())
            grid.error = query.lastError().text();
    } catch (const TKordvexError &error) {
        grid.error = error.Text();
    }
    if (!grid.error.isEmpty())
        grid.error =
            QCoreApplication::translate("TInfoBoard", "Ошибка расчетов подтуров: ") + grid.error;
    return grid;
}

TPodturGrid QueryPodturGrid(const TLogStore &log, const TRules &rules)
{
    return QueryPodturGrid(log, TPodturSelection::Of(rules));
}

void AddToPodturGrid(TPodturGrid &grid, const TPodturSelection &selection, const TQso &qso,
                     int sign)
{
    if (grid.podturs == 0 || !selection.Counts(qso))
        return;
    // The rows are in the database's order of calls: by character codes.
    auto at = std::lower_bound(grid.rows.begin(), grid.rows.end(), qso.CALS,
                               [](const TPodturRow &row, const QString &call) {
                                   return QString::compare(row.call, call, Qt::CaseSensitive) < 0;
                               });
    const bool found = at != grid.rows.end() && at->call == qso.CALS;
    if (!found && sign < 0)
        return; // never counted
    if (!found)
        at = grid.rows.insert(at, TPodturRow{qso.CALS, QList<bool>(grid.podturs, false)});
    QList<qint64> &counts = grid.counts[qso.CALS];
    counts.resize(grid.podturs + 1, 0);
    const QString time = PodturTime(qso.DT);
    for (int i = 0; i < grid.podturs; ++i)
        if (time >= selection.starts[i] && time < selection.ends[i]) {
            counts[i] = std::max<qint64>(0, counts[i] + sign);
            at->worked[i] = counts[i] > 0;
        }
    counts.last() = std::max<qint64>(0, counts.last() + sign);
    if (counts.last() == 0) {
        grid.counts.remove(qso.CALS);
        grid.rows.erase(at);
    }
}

TInfoBoard::TInfoBoard(const TLogStore &log, TRepeats repeats, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_repeats(std::move(repeats))
{}

const TScoreTotals &TInfoBoard::ScoreTotals()
{
    if (!m_totals) {
        TScoreTotals totals = QueryScoreTotals(m_log);
        // A repeat is stored with nothing, but a log from before may still hold its points.
        if (m_repeats)
            for (const TQso &qso : m_repeats())
                totals.Add(qso, -1);
        m_totals = totals;
    }
    return *m_totals;
}

const TPodturGrid &TInfoBoard::PodturGrid(const TRules &rules)
{
    const TPodturSelection selection = TPodturSelection::Of(rules);
    if (!m_grid || !m_grid->error.isEmpty() || !(selection == m_selection)) {
        m_selection = selection;
        m_grid = QueryPodturGrid(m_log, selection);
    }
    return *m_grid;
}

void TInfoBoard::LogChanged(const TLogChange &change)
{
    using Kind = TLogChange::Kind;
    if (change.kind == Kind::Reset)
        return Forget();
    // What left the log (or counted before) is taken out, what came in put in. A repeat counts
    // in neither QSOs nor points where the log book's repeats are left out of the sums.
    const bool out = change.kind == Kind::Replaced || change.kind == Kind::Deleted;
    const bool in = change.kind != Kind::Deleted;
    auto counts = [&](bool repeat) { return !(repeat && m_repeats); };
    if (m_totals) {
        if (out && counts(change.repeatBefore))
            m_totals->Add(change.before, -1);
        if (in && counts(change.repeat))
            m_totals->Add(change.after);
        for (const TLogChange::TRescore &r : change.rescoredQsos) {
            if (counts(r.repeatBefore))
                m_totals->Add(r.before, -1);
            if (counts(r.repeat))
                m_totals->Add(r.after);
        }
    }
    // The grid counts every QSO, repeat or not, by call, time, band and mode: points are no
    // matter to it.
    if (m_grid) {
        if (out)
            AddToPodturGrid(*m_grid, m_selection, change.before, -1);
        if (in)
            AddToPodturGrid(*m_grid, m_selection, change.after);
    }
    emit Changed();
}

void TInfoBoard::Forget()
{
    m_totals.reset();
    m_grid.reset();
    emit Changed();
}
