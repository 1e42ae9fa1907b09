#include "Conditions.h"

#include "Bands.h"
#include "RulesText.h"
#include "Text.h"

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

TIFRules::TIFRules(const QString &value)
{
    QString text = value;
    if (text.startsWith(QLatin1Char('!'))) {
        m_negated = true;
        text.remove(0, 1);
    }
    m_value = AsciiUpper(text);
}

bool TIFRules::IsInList(const QString &text) const
{
    return !text.isEmpty() && m_value.contains(text);
}

bool TIFRules::Match(const QString &text) const
{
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
    return qso.Qso().RXNR.contains(Value()) != Negated();
}

bool AllHold(const TConditions &conditions, const TQsoFacts &qso)
{
    for (const TCondition &condition : conditions)
        if (!condition->Check(qso))
            return false;
    return true;
}
