#pragma once

#include "CallLookup.h"
#include "NameLists.h"
#include "Qso.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One QSO as the rules see it while they evaluate it. The country and oblast of the call are
// looked up once, when a condition or a multiplier first needs them: scoring a QSO and counting
// its multipliers and bonus would otherwise resolve the same call a dozen times.
class TQsoFacts
{
public:
    TQsoFacts(const TQso &qso, const TCallLookup &lookup)
        : m_qso(qso)
        , m_lookup(lookup)
    {}

    const TQso &Qso() const { return m_qso; }
    const QString &Band() const; // "160M" ... "10M", without blanks
    const CountryInfo &Country() const;
    const OblastInfo &Oblast() const;

private:
    const TQso &m_qso;
    const TCallLookup &m_lookup;
    mutable std::optional<QString> m_band;
    mutable std::optional<CountryInfo> m_country;
    mutable std::optional<OblastInfo> m_oblast;
};

// A condition of a score, multiplier or bonus item: a value (upper case) and a negation. A value
// with a comma is a list and accepts any of its entries; without one it must be equal.
class TIFRules
{
public:
    // A leading "!" negates; the rest is kept in upper case.
    explicit TIFRules(const QString &value);
    virtual ~TIFRules() = default;

    const QString &Value() const { return m_value; }
    bool Negated() const { return m_negated; }

    bool IsEqual(const QString &text) const { return text == m_value; }
    // Whole entries only: the list "UA,UA9" does not accept "A9"; an empty text never occurs.
    bool IsInList(const QString &text) const;
    bool Match(const QString &text) const;

    virtual bool Check(const TQsoFacts &qso) const = 0;
    // Whether the condition looks at the received exchange (rather than at the band, the mode or
    // the call): such conditions decide what an exchange may hold.
    virtual bool ReadsExchange() const { return false; }

private:
    QString m_value;
    bool m_negated = false;
};

class TIFBand : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override; // band name of FREQ
};

class TIFMode : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override; // mode name
};

class TIFContinent : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override; // continent of the call
};

class TIFDXCC : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override; // primary prefix of the call's country
};

class TIFWhere : public TIFRules
{
public:
    using TIFRules::TIFRules;
    // The whole value inside RXNR; commas mean nothing here.
    bool Check(const TQsoFacts &qso) const override;
    bool ReadsExchange() const override { return true; }
};

// The received zone (as the zone multipliers read it) equal as a number to the value, which the
// loader sets to the operator's constant for "MY"; a text that is no number equals nothing.
class TIFRxZone : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override;
    bool ReadsExchange() const override { return true; }
};

// The form of the received word (ReceivedWord): "WORD" an abbreviation (a letter first, then
// letters and digits: a society's HQ station "DARC", an official "R1"), "NUMBER" digits only.
// Any other value holds for nothing.
class TIFRxForm : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override;
    bool ReadsExchange() const override { return true; }
    // What the form asks for, in words for the operator.
    QString Describe() const;
};

// The call's suffix, the part after its last "/" ("MM" of "DL1ABC/MM"); a call without one has
// an empty suffix.
class TIFSuffix : public TIFRules
{
public:
    using TIFRules::TIFRules;
    bool Check(const TQsoFacts &qso) const override;
};

// The received exchange after its first blank is an entry of a named list of the contest (the
// value is the list's name); a list never defined holds nothing.
class TIFRxList : public TIFRules
{
public:
    TIFRxList(const QString &value, std::shared_ptr<const TKXNameItemList> list);
    bool Check(const TQsoFacts &qso) const override;
    bool ReadsExchange() const override { return true; }

private:
    std::shared_ptr<const TKXNameItemList> m_list;
};

// Items share their conditions: a multiplier section with several bands gives every per-band
// item the same continent and DXCC conditions.
using TCondition = std::shared_ptr<const TIFRules>;
using TConditions = std::vector<TCondition>;

// True when there are no conditions or all of them hold.
bool AllHold(const TConditions &conditions, const TQsoFacts &qso);
// The same for the conditions that do not read the exchange (band, mode, country, call).
bool AllHoldBesideExchange(const TConditions &conditions, const TQsoFacts &qso);
