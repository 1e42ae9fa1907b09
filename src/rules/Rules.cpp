#include "Rules.h"

#include "Bands.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Points are stored in 16 bits; a sum beyond that stays at the largest value instead of
// wrapping round to a small one.
quint16 Points16(int points)
{
    return quint16(std::clamp(points, 0, 65535));
}

} // namespace

TRules::TRules(TStationSettings station, TContestDefinition contest, const TLogSource *log,
               const TCallLookup &lookup)
    : m_station(std::move(station))
    , m_contest(std::move(contest))
    , m_log(log)
    , m_lookup(lookup)
{
    // The modes of the work section that this program knows; a contest that names none allows
    // every mode.
    for (const QString &name : m_contest.WorkModes.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (const int mode = ModeOfName(name.trimmed().toUpper()); mode >= 0)
            m_allowedModes << mode;
}

void TRules::SetNetwork(int mode, const QString &ipSrv, const QString &trx)
{
    m_station.NetworkMode = mode;
    m_station.NetworkIpSrv = ipSrv;
    m_station.NetworkTrx = trx;
}

int TRules::ContestMode() const
{
    const QString modes = m_contest.WorkModes.trimmed();
    const QString mode = modes.contains(QLatin1Char('/')) ? m_station.WorkMode : modes;
    return mode.isEmpty() ? -1 : ModeOfName(mode.trimmed().toUpper());
}

QString TRules::MakeTxNr(int mode) const
{
    const bool needsLastQso =
        std::any_of(m_contest.TxCodes.begin(), m_contest.TxCodes.end(),
                    [](quint8 code) { return code == TxQsoNr || code == TxChangeR; });
    // The log in memory is the one the operator sees: while it could not be read (a damaged file,
    // a SQL server out of reach) it is empty, or the last one read, and no QSO is stored until it
    // can be read; a serial that follows what is shown is the best there is meanwhile.
    TQso previous;
    if (needsLastQso && m_log && !m_log->Qsos().isEmpty())
        previous = m_log->Qsos().constLast();
    return ::MakeTxNr(m_contest.TxCodes, m_station.Constant, previous, mode);
}

QString TRules::RstText(int mode) const
{
    return ::RstText(m_contest.TxCodes, mode);
}

QString TRules::ExpectedRxNr(const TQso &qso) const
{
    return ::ExpectedRxNr(m_contest.TxCodes, TQsoFacts(qso, m_lookup));
}

QString TRules::CorrectRxNr(const TQso &qso) const
{
    return ::CorrectRxNr(m_contest.CorrectKind, m_contest.CorrectDxcc.get(),
                         TQsoFacts(qso, m_lookup));
}

QString TRules::RussianRegion(const QString &call) const
{
    TQso qso;
    qso.CALS = call;
    const TQsoFacts facts(qso, m_lookup);
    return ::RussianRegion(facts.Country(), facts.Oblast());
}

QString TRules::FormatRxNr(const TQso &qso) const
{
    return ::FormatRxNr(qso.RXNR, qso.MODE, m_contest.RxSplitKind, m_contest.RxSplitCount);
}

std::optional<QChar> TRules::FilterRxChar(QChar typed, int caret) const
{
    return ::FilterRxChar(m_contest.RxMask, typed, caret);
}

int TRules::FindRepeat(const TQso &qso) const
{
    // The log in memory, as for MakeTxNr: a QSO checked while it could not be read is checked
    // against what the operator sees, and is checked again against the log read afresh when it
    // is stored.
    return m_log ? FindRepeatIn(*m_log, qso) : 0;
}

int TRules::FindRepeatIn(const TLogSource &log, const TQso &qso) const
{
    // Only the QSOs of the call can be repeated; the log keeps where they are.
    const QList<TQso> &qsos = log.Qsos();
    for (const int at : log.IndexesOf(qso.CALS)) {
        const TQso &earlier = qsos[at];
        if (Repeats(qso, earlier) && Refusal(earlier).isEmpty())
            return at + 1;
    }
    return 0;
}

bool TRules::Repeats(const TQso &qso, const TQso &earlier) const
{
    return RepeatsQso(m_contest.RepeatKind, m_contest.Podturs, qso, earlier);
}

int TRules::PodturOf(TDateTime dt) const
{
    return ::PodturOf(m_contest.Podturs, dt);
}

int TRules::PodturCount() const
{
    return ::PodturCount(m_contest.Podturs);
}

TPodtur TRules::GetPodtur(int i) const
{
    return i >= 1 && i <= PodturSlots ? m_contest.Podturs[size_t(i - 1)] : TPodtur{};
}

quint16 TRules::QsoScore(const TQso &qso) const
{
    if (BandOfKhz(qso.FREQ) == NoBand)
        return 0;
    return Points16(m_contest.ScoreList.ListScore(TQsoFacts(qso, m_lookup), m_station.Constant));
}

quint16 TRules::AddMulti(const TQso &qso, int list)
{
    if (BandOfKhz(qso.FREQ) == NoBand)
        return 0;
    TKXMultiArrList &items = list == 0 ? m_contest.MultiList : m_contest.BonusList;
    return Points16(items.AddMulti(TQsoFacts(qso, m_lookup)));
}

void TRules::RemoveMulti(const TQso &qso)
{
    const TQsoFacts facts(qso, m_lookup);
    m_contest.MultiList.RemoveMulti(facts);
    m_contest.BonusList.RemoveMulti(facts);
}

void TRules::ClearMulti()
{
    m_contest.MultiList.ClearMulti();
    m_contest.BonusList.ClearMulti();
}

QString TRules::Refusal(const TQso &qso) const
{
    if (!m_allowedModes.isEmpty() && !m_allowedModes.contains(qso.MODE))
        return QCoreApplication::translate(
                   "TRules", "Вид работы %1 в этом контесте не засчитывается: связь ничего не "
                             "даст.")
            .arg(ModeName(qso.MODE).trimmed());
    const TConditions &allow = m_contest.AllowConditions;
    if (allow.empty())
        return {};
    const TQsoFacts facts(qso, m_lookup);
    for (size_t i = 0; i < allow.size(); ++i) {
        if (allow[i]->Check(facts))
            continue;
        const QString text = i < m_contest.AllowTexts.size() ? m_contest.AllowTexts[i] : QString();
        return text.isEmpty()
                   ? QCoreApplication::translate(
                         "TRules", "Такая связь в этом контесте не засчитывается: она ничего не "
                                   "даст.")
                   : text;
    }
    return {};
}

QString TRules::ExchangeProblem(const TQso &qso) const
{
    return ::ExchangeProblem({&m_contest.MultiList, &m_contest.BonusList},
                             TQsoFacts(qso, m_lookup));
}

void TRules::ScoreQso(TQso &qso)
{
    // Outside every band a QSO is kept but earns nothing, and takes no multiplier.
    if (BandOfKhz(qso.FREQ) == NoBand) {
        qso.SCORE = qso.MULTI = qso.BONUS = 0;
        return;
    }
    const TQsoFacts facts(qso, m_lookup);
    qso.SCORE = Points16(m_contest.ScoreList.ListScore(facts, m_station.Constant));
    qso.MULTI = Points16(m_contest.MultiList.AddMulti(facts));
    qso.BONUS = Points16(m_contest.BonusList.AddMulti(facts));
}

void TRules::RestoreMulti(const TQso &qso)
{
    if (qso.MULTI == 0 && qso.BONUS == 0)
        return;
    const TQsoFacts facts(qso, m_lookup);
    if (qso.MULTI != 0)
        m_contest.MultiList.AddMulti(facts);
    if (qso.BONUS != 0)
        m_contest.BonusList.AddMulti(facts);
}

TQso TRules::SpotQso(const QString &call, int khz, TDateTime now) const
{
    TQso q;
    q.DT = now;
    q.CALS = call;
    q.FREQ = khz;
    q.MODE = m_curMode;
    q.RXNR = ExpectedRxNr(q) + CorrectRxNr(q);
    q.RXNR = FormatRxNr(q);
    return q;
}

TRules::TWorth TRules::SpotWorth(const QString &call, int khz, TDateTime now) const
{
    return QsoWorth(SpotQso(call, khz, now)).kind;
}

TRules::TQsoWorth TRules::QsoWorth(const TQso &qso) const
{
    TQso q = qso;
    q.RXNR = FormatRxNr(q);
    TQsoWorth worth;
    if (FindRepeat(q) != 0 || !Refusal(q).isEmpty()) {
        worth.kind = TWorth::Repeat;
        return worth;
    }
    worth.points = QsoScore(q);
    worth.kind = TWorth::NewQso;
    if (BandOfKhz(q.FREQ) == NoBand)
        return worth; // counts nothing, takes no multiplier
    const TQsoFacts facts(q, m_lookup);
    auto collect = [&](const TKXMultiArrList &list, const QString &prefix) {
        for (int i = 0; i < list.Count(); ++i) {
            const TMultiItem &item = list.Item(i);
            if (!AllHold(item.Conditions(), facts))
                continue;
            const auto value = item.ValueOf(facts, false);
            if (!value || item.ValueWorth(*value) <= 0)
                continue;
            const QString text = prefix + MultiKindName(item) + QLatin1Char(' ') + *value;
            if (!worth.newMultis.contains(text))
                worth.newMultis << text;
        }
    };
    collect(m_contest.MultiList, QString());
    //: In front of a bonus value the QSO would bring ("бонус: позывной UA3ABC")
    collect(m_contest.BonusList, QCoreApplication::translate("TRules", "бонус: "));
    if (!worth.newMultis.isEmpty())
        worth.kind = TWorth::NewMulti;
    return worth;
}

void TRules::RebuildWorkedValues()
{
    ClearMulti();
    if (!m_log)
        return;
    for (const TQso &qso : m_log->Qsos())
        RestoreMulti(qso);
}

QList<TWorkedValue> TRules::WorkedValuesOf(const TQso &qso) const
{
    QList<TWorkedValue> values;
    if (BandOfKhz(qso.FREQ) == NoBand)
        return values;
    const TQsoFacts facts(qso, m_lookup);
    const TKXMultiArrList *lists[] = {&m_contest.MultiList, &m_contest.BonusList};
    for (int list = 0; list < 2; ++list) {
        for (int i = 0; i < lists[list]->Count(); ++i) {
            const TMultiItem &item = lists[list]->Item(i);
            if (!AllHold(item.Conditions(), facts))
                continue;
            // As AddMulti counts it: a value outside the item's list is none.
            if (const auto value = item.ValueOf(facts, false); value && item.Counts(*value))
                values.append(TWorkedValue{list, i, *value, item.Score()});
        }
    }
    return values;
}

void TRules::SetWorked(const TWorkedValue &value, bool worked)
{
    TKXMultiArrList &list = value.list == 0 ? m_contest.MultiList : m_contest.BonusList;
    if (value.item < 0 || value.item >= list.Count())
        return;
    TMultiItem &item = list.MutableItem(value.item);
    if (worked)
        item.AddValue(value.value);
    else
        item.RemoveValue(value.value);
}
