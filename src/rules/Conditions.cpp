/*
 * Computes and compares the parts of a QSO that the contest conditions test. TQsoFacts looks up
 * the band, country and oblast the first time each is asked for and keeps the result for later
 * calls. Each TIF class pulls one piece out of the QSO and compares it with its upper-case value:
 * the band, the mode name, the continent, the DXCC prefix, the call's suffix, or a part of the
 * received exchange. A negated condition turns the result of that comparison around. AllHold and
 * AllHoldBesideExchange test a list of conditions in order and stop at the first one that fails.
 */
#include "Conditions.h"

#include "Bands.h"
#include "NameLists.h"
#include "RulesText.h"
#include "Text.h"

#include <QCoreApplication>

// The optional keeps the value, so the reference returned stays valid as long as this object
// lives.
const QString &TQsoFacts::Band() const
{
    if (!m_band)
        m_band = TrimControl(BandName(BandOfKhz(m_qso.FREQ)));
    return *m_band;
}

const CountryInfo &TQsoFacts::Country() const
{
    if (!m_country)
        m_country = m_lookup.LookupCountry(m_qso.CALS);
    return *m_country;
}

const OblastInfo &TQsoFacts::Oblast() const
{
    if (!m_oblast)
        m_oblast = m_lookup.LookupOblast(m_qso.CALS);
    return *m_oblast;
}

// Only one leading "!" is removed: "!UA" gives a negated "UA", and "!!UA" gives a negated "!UA".
TIFRules::TIFRules(const QString &value)
{
    QString text = value;
    if (text.startsWith(QLatin1Char('!'))) {
        m_negated = true;
        text.remove(0, 1);
    }
    m_value = AsciiUpper(text);
}

// The text is compared as given, so it must already be in upper case to match. An empty text is
// rejected even when the list has an empty entry, as "UA,,UA9" does.
bool TIFRules::IsInList(const QString &text) const
{
    if (text.isEmpty())
        return false;
    for (const QStringView entry : QStringView(m_value).split(QLatin1Char(',')))
        if (entry.trimmed() == text)
            return true;
    return false;
}

bool TIFRules::Match(const QString &text) const
{
    // Comparing with != flips the result when the condition is negated. For value "!UA,UA9" and
    // text "UA9", the entry is found (true) and the condition is negated (true), so Match gives
    // false.
    const bool found = m_value.contains(QLatin1Char(',')) ? IsInList(text) : IsEqual(text);
    return found != m_negated;
}

bool TIFBand::Check(const TQsoFacts &qso) const
{
    return Match(qso.Band());
}

bool TIFMode::Check(const TQsoFacts &qso) const
{
    return Match(TrimControl(ModeName(qso.Qso().MODE)));
}

bool TIFContinent::Check(const TQsoFacts &qso) const
{
    return Match(qso.Country().Cont);
}

bool TIFDXCC::Check(const TQsoFacts &qso) const
{
    return Match(qso.Country().Prefix);
}

bool TIFWhere::Check(const TQsoFacts &qso) const
{
    // This is a case-sensitive substring search. RXNR must contain the upper-case value exactly as
    // written.
    return qso.Qso().RXNR.contains(Value()) != Negated();
}

bool TIFRxZone::Check(const TQsoFacts &qso) const
{
    const auto received = ReceivedZone(qso.Qso().RXNR);
    const auto own = WholeNumber(Value());
    // A zone that cannot be read on either side makes the comparison false before negation, so a
    // negated zone condition holds for such QSOs.
    return (received && own && *received == *own) != Negated();
}

bool TIFRxForm::Check(const TQsoFacts &qso) const
{
    const QString word = ReceivedWord(qso.Qso().RXNR);
    // For a value other than WORD or NUMBER, form is false, so a negated condition of that kind
    // holds for every QSO.
    const bool form = Value() == QLatin1String("WORD")     ? IsAbbreviation(word)
                      : Value() == QLatin1String("NUMBER") ? IsDigits(word)
                                                           : false;
    return form != Negated();
}

QString TIFRxForm::Describe() const
{
    // Whole phrases, so that a language may place its negation where it belongs.
    //: What the received exchange must be, shown after "ожидается" (expected)
    if (Value() == QLatin1String("WORD"))
        return Negated() ? QCoreApplication::translate("TConditions", "не сокращение (буквы)")
                         : QCoreApplication::translate("TConditions", "сокращение (буквы)");
    return Negated() ? QCoreApplication::translate("TConditions", "не число")
                     : QCoreApplication::translate("TConditions", "число");
}

bool TIFSuffix::Check(const TQsoFacts &qso) const
{
    const QString &call = qso.Qso().CALS;
    const qsizetype slash = call.lastIndexOf(QLatin1Char('/'));
    // "DL1ABC/MM" gives "MM". A call ending in "/" gives an empty suffix, the same as a call
    // without a slash.
    return Match(slash < 0 ? QString() : AsciiUpper(call.mid(slash + 1)));
}

TIFRxList::TIFRxList(const QString &value, std::shared_ptr<const TKXNameItemList> list)
    : TIFRules(value)
    , m_list(std::move(list))
{}

bool TIFRxList::Check(const TQsoFacts &qso) const
{
    const auto part2 = ExchangePart2(qso.Qso().RXNR);
    // A missing second part, or no list object, counts as not found; negation then applies.
    const bool found = part2 && m_list && m_list->Contains(part2->trimmed());
    return found != Negated();
}

bool AllHoldBesideExchange(const TConditions &conditions, const TQsoFacts &qso)
{
    // Conditions that read the exchange are skipped, so a QSO whose exchange is still empty or
    // wrong can pass the band, mode and call checks.
    for (const TCondition &condition : conditions)
        if (!condition->ReadsExchange() && !condition->Check(qso))
            return false;
    return true;
}

bool AllHold(const TConditions &conditions, const TQsoFacts &qso)
{
    for (const TCondition &condition : conditions)
        if (!condition->Check(qso))
            return false;
    return true;
}
