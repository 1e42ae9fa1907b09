#include "QsoEntry.h"

#include "CallHistory.h"
#include "CallLookup.h"
#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "QsoClock.h"
#include "RulesHolder.h"
#include "Text.h"

#include <QCoreApplication>

namespace {

bool ValidBand(int band)
{
    return band >= 0 && band < BandCount;
}

bool ValidMode(int mode)
{
    return mode >= 0 && mode < ModeCount;
}

} // namespace

QString OutOfBandText(int khz)
{
    return QCoreApplication::translate("TQsoEntry",
                                       "  ·  %1 кГц вне диапазонов: QSO не засчитывается")
        .arg(khz);
}

TQsoEntry::TQsoEntry(TRulesHolder &rules, TLogBook &log, const TCallLookup &lookup,
                     TQsoClock &clock)
    : m_rules(rules)
    , m_log(log)
    , m_lookup(lookup)
    , m_clock(clock)
{}

void TQsoEntry::SetBand(int band)
{
    if (!ValidBand(band))
        return;
    m_band = band;
    m_rules.Rules().SetCurBand(band);
}

void TQsoEntry::SetMode(int mode)
{
    if (!ValidMode(mode))
        return;
    m_mode = mode;
    m_rules.Rules().SetCurMode(mode);
}

void TQsoEntry::BandDown()
{
    SetBand(m_band > 0 ? m_band - 1 : BandCount - 1);
}

void TQsoEntry::BandUp()
{
    SetBand(m_band < BandCount - 1 ? m_band + 1 : 0);
}

void TQsoEntry::ModeDown()
{
    SetMode(m_mode > 0 ? m_mode - 1 : ModePositions - 1);
}

void TQsoEntry::ModeUp()
{
    SetMode(m_mode < ModePositions - 1 ? m_mode + 1 : 0);
}

void TQsoEntry::HandBandModeToRules()
{
    m_rules.Rules().SetCurBand(m_band);
    m_rules.Rules().SetCurMode(m_mode);
}

TQso TQsoEntry::InitQso(const TEntryTexts &texts) const
{
    TQso q;
    q.DT = m_clock.QsoNow();
    q.CALS = QsoText(TrimControl(texts.call));
    q.FREQ = m_catOn ? m_catFrequency / 10 : BandFrequency(m_band);
    q.MODE = quint8(m_mode);
    q.RXNR = QsoText(TrimControl(texts.rxnr));
    q.TXNR = QsoText(TrimControl(texts.txnr));
    q.OPERATOR = QsoText(TrimControl(m_rules.Rules().NetworkTrx()));
    return q;
}

namespace {

QString CountryText(const CountryInfo &country)
{
    return country.Prefix + QStringLiteral(" , ") + country.Cont + QStringLiteral(" , ") +
           country.Name;
}

} // namespace

std::optional<TCallCheck> TQsoEntry::CheckCall(const TEntryTexts &texts) const
{
    TQso q = InitQso(texts);
    if (q.CALS.isEmpty())
        return std::nullopt;
    TCallCheck check;
    // Every answer below comes from the log in memory. Until the log book has read the log
    // (a damaged file, a SQL server out of reach) it holds what the operator sees, empty or the
    // log last read; no QSO is stored before the log can be read again, and then it is checked
    // once more as it is stored.
    // A short call is most likely the end of one worked before.
    if (q.CALS.size() <= 3) {
        const QString completed = m_log.CompleteCall(q.CALS);
        if (completed.size() >= q.CALS.size()) {
            q.CALS = completed;
            check.completed = true;
        }
    }
    const TRules &rules = m_rules.Rules();
    const CountryInfo country = m_lookup.LookupCountry(q.CALS);
    check.call = q.CALS;
    // The rule that scores the QSO when it is logged: an earlier QSO that the contest does not
    // count at all (another mode ...) is none. The log book finds it among the QSOs of the call.
    check.repeatGuid = m_log.FindRepeat(q);
    check.refusal = rules.Refusal(q);
    check.rxnr = PrefilledRxNr(q);
    check.countryLine = CountryText(country);
    // Told before the QSO is logged: outside every band it will count nothing.
    if (BandOfKhz(q.FREQ) == NoBand)
        check.countryLine += OutOfBandText(q.FREQ);
    return check;
}

QString TQsoEntry::PrefilledRxNr(const TQso &qso) const
{
    const TRules &rules = m_rules.Rules();
    const QString known = m_history ? m_history->ExchangeOf(qso.CALS).trimmed() : QString();
    if (known.isEmpty())
        return rules.ExpectedRxNr(qso) + rules.CorrectRxNr(qso);
    const QString report = rules.RstText(qso.MODE);
    // What the station sent in this contest is newer than any file: its exchange without the
    // report, which follows the mode worked now.
    const QList<int> ofCall = m_log.IndexesOf(qso.CALS);
    if (!ofCall.isEmpty()) {
        const QString sent = m_log.Qsos().at(ofCall.constLast()).RXNR.trimmed();
        const qsizetype blank = sent.indexOf(QLatin1Char(' '));
        QString rest = sent;
        for (int mode = 0; mode < ModeCount && blank > 0; ++mode) {
            const QString rst = rules.RstText(mode);
            if (!rst.isEmpty() && sent.left(blank) == rst) {
                rest = sent.mid(blank + 1);
                break;
            }
        }
        if (!rest.isEmpty())
            return report + rest;
    }
    return report + known;
}

std::optional<TRules::TQsoWorth> TQsoEntry::Worth(const TEntryTexts &texts) const
{
    TQso q = InitQso(texts);
    if (q.CALS.isEmpty())
        return std::nullopt;
    const TRules &rules = m_rules.Rules();
    if (q.RXNR.isEmpty() || q.RXNR == rules.RstText(m_mode))
        q.RXNR = PrefilledRxNr(q);
    return rules.QsoWorth(q);
}

namespace {

QString PointsText(int points)
{
    // Russian has three forms of the word; each is its own entry, so that a language with other
    // plural rules gives each of them all its own forms.
    const int tens = points % 100, ones = points % 10;
    const char *text = tens >= 11 && tens <= 14 ? QT_TRANSLATE_N_NOOP("TQsoEntry", "%n очков")
                       : ones == 1              ? QT_TRANSLATE_N_NOOP("TQsoEntry", "%n очко")
                       : ones >= 2 && ones <= 4 ? QT_TRANSLATE_N_NOOP("TQsoEntry", "%n очка")
                                                : QT_TRANSLATE_N_NOOP("TQsoEntry", "%n очков");
    return QCoreApplication::translate("TQsoEntry", text, nullptr, points);
}

} // namespace

QString WorthText(const TRules::TQsoWorth &worth)
{
    switch (worth.kind) {
    case TRules::TWorth::Repeat:
        return QCoreApplication::translate("TQsoEntry", "Повтор: ничего не даст");
    case TRules::TWorth::NewMulti:
        return QCoreApplication::translate("TQsoEntry", "Новый множитель: %1 · %2")
            .arg(worth.newMultis.join(QStringLiteral(", ")), PointsText(worth.points));
    case TRules::TWorth::NewQso:
        break;
    }
    return QCoreApplication::translate("TQsoEntry", "Новая связь: %1")
        .arg(PointsText(worth.points));
}

QString TQsoEntry::ExchangeProblem(const TEntryTexts &texts) const
{
    TQso q = InitQso(texts);
    if (q.RXNR.isEmpty())
        return {};
    const TRules &rules = m_rules.Rules();
    q.RXNR = QsoText(rules.FormatRxNr(q));
    return rules.ExchangeProblem(q);
}

bool TQsoEntry::ExchangeComplete(const TEntryTexts &texts) const
{
    const QString typed = texts.rxnr.trimmed().toUpper();
    if (typed.isEmpty() || typed == RstText())
        return false;
    const QString &mask = m_rules.Rules().RxMask();
    if (!mask.isEmpty() && typed.size() < mask.size())
        return false;
    return ExchangeProblem(texts).isEmpty();
}

std::optional<TQso> TQsoEntry::LogQso(const TEntryTexts &texts)
{
    TQso q = InitQso(texts);
    if (q.RXNR.isEmpty() || q.CALS.isEmpty() || !TLogStore::Storable(q))
        return std::nullopt;
    // Scored as it will be stored: the blank that splits the exchange may push it past 16.
    q.RXNR = QsoText(m_rules.Rules().FormatRxNr(q));
    return m_log.Append(q);
}

QString TQsoEntry::TxText() const
{
    return m_rules.Rules().MakeTxNr(m_mode);
}

QString TQsoEntry::RstText() const
{
    return m_rules.Rules().RstText(m_mode);
}

void TQsoEntry::StartWriteLogClock(const std::optional<QString> &myWriteLogTime)
{
    if (m_rules.Rules().WriteLogMode() == 0)
        return;
    TDateTime start = m_clock.WriteLogClockValue();
    if (m_log.Count() > 0)
        start = m_log.Qso(m_log.Count()).DT;
    else if (!myWriteLogTime)
        throw TConversionError(QStringLiteral("Не задано время начала журнала."));
    else if (!myWriteLogTime->isEmpty())
        start = ParseDateTime(*myWriteLogTime, WriteLogTimeFormat);
    m_clock.SetWriteLogClock(start);
}

void TQsoEntry::StepClock(int minutes)
{
    m_clock.StepQsoClock(minutes);
}

void TQsoEntry::ResetClock()
{
    m_clock.ResetQsoClock(m_rules.Rules().WriteLogMode() != 0);
}

bool TQsoEntry::WriteLogClockOn() const
{
    return m_clock.WriteLogClockOn();
}

TDateTime TQsoEntry::QsoNow() const
{
    return m_clock.QsoNow();
}

int TQsoEntry::PodturCount() const
{
    return m_rules.Rules().PodturCount();
}

QString TQsoEntry::PodturText() const
{
    const TRules &rules = m_rules.Rules();
    const int count = rules.PodturCount();
    const int current = rules.PodturOf(m_clock.QsoNow());
    return current > 0 ? QStringLiteral("%1/%2").arg(current).arg(count) : QStringLiteral("X");
}

int TQsoEntry::RememberedFrequency(int band, int mode) const
{
    if (!ValidBand(band) || !ValidMode(mode))
        return 0;
    return m_frequencyMemory[size_t(band)][size_t(mode)];
}

TCatChange TQsoEntry::ApplyCatReading(int frequency, int mode)
{
    TCatChange change;
    if (frequency == 0 || !m_catOn)
        return change;
    // Outside every band the window keeps its band; the QSO then carries the transceiver's
    // frequency and counts nothing, which the status line tells.
    const int band = BandOfCatFrequency(frequency);
    if (band != NoBand && band != m_band) {
        SetBand(band);
        change.bandChanged = true;
    }
    if (ValidMode(mode) && mode != m_mode) {
        SetMode(mode);
        change.modeChanged = true;
    }
    m_catFrequency = frequency;
    if (band != NoBand)
        m_frequencyMemory[size_t(m_band)][size_t(m_mode)] = frequency;
    return change;
}

QString TQsoEntry::CatFrequencyText(int frequency)
{
    QString text = QString::number(frequency);
    text.insert(text.size() - 1, QLatin1Char('.'));
    return text + QLatin1Char(' ');
}

TDataMessage TQsoEntry::CwRequest(int n, const TEntryTexts &texts)
{
    TDataMessage message;
    message.Code = DataCwRequest;
    message.Param = n;
    message.Qso = InitQso(texts);
    switch (n) {
    case 13:
        m_entryText = texts.call + QLatin1Char(' ') + ConvertCwMsg(texts.txnr, m_cutNumbers);
        break;
    case 14:
        m_entryText = QStringLiteral("?");
        break;
    case 15:
        m_entryText = texts.call + QLatin1Char('?');
        break;
    default:
        break;
    }
    return message;
}

QString TQsoEntry::CountryLine(const QString &call) const
{
    if (call.isEmpty())
        return {};
    const CountryInfo country = m_lookup.LookupCountry(call);
    if (country.Prefix.isEmpty() && country.Name.isEmpty())
        return {};
    return CountryText(country);
}
