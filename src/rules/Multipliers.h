#pragma once

#include "Conditions.h"
#include "NameLists.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// A multiplier or bonus item: which value of a QSO it counts, the points each new value earns,
// the conditions a QSO must meet, and the values worked so far.
class TMultiItem
{
public:
    explicit TMultiItem(int score)
        : m_score(score)
    {}
    virtual ~TMultiItem() = default;

    int Score() const { return m_score; }
    const TConditions &Conditions() const { return m_conditions; }
    void AddCondition(TCondition condition) { m_conditions.push_back(std::move(condition)); }
    const QString &ListName() const { return m_listName; }

    void SetList(const QString &name, std::shared_ptr<const TKXNameItemList> list);
    void LoadValues(const QString &values); // comma-separated
    void RemoveValue(const QString &value);
    int AddValue(const QString &value);         // the score for a new value, else 0
    int ValueWorth(const QString &value) const; // what AddValue would give, nothing added
    bool Counts(const QString &value) const;    // false for a value outside the item's list
    void ClearValues() { m_worked.Clear(); }
    const TValueSet &WorkedValues() const { return m_worked; }

    // The value this kind takes from a QSO; nothing when the QSO has none. forRemoval skips the
    // range tests of the zone kinds, so that whatever was counted can be taken back.
    virtual std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const = 0;
    // What the item needs the received exchange to hold, in words for the operator ("зона CQ
    // 1-40"); empty for an item that takes any exchange. An item with a form condition (RXFORM)
    // needs that form.
    virtual QString Expects() const;

private:
    int m_score;
    TConditions m_conditions;
    QString m_listName;
    std::shared_ptr<const TKXNameItemList> m_list;
    TValueSet m_worked;
};

class TMultiItemNewCall : public TMultiItem // NEWCALL: the call
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

class TMultiItemRxNr1 : public TMultiItem // RXNR1: the exchange before its first blank
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

class TMultiItemRxNr2 : public TMultiItem // RXNR2: the exchange after its first blank
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

class TMultiItemNewDXCC : public TMultiItem // DXCC: primary prefix of the call's country
{
public:
    // waeAsDxcc: the DXCC list: a WAE-only entry of the country file counts as its DXCC entity,
    // and a call of no known country counts nothing.
    explicit TMultiItemNewDXCC(int score, bool waeAsDxcc = false)
        : TMultiItem(score)
        , m_waeAsDxcc(waeAsDxcc)
    {}
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
    bool WaeAsDxcc() const { return m_waeAsDxcc; }

private:
    bool m_waeAsDxcc;
};

// The DXCC entity's primary prefix of a country file prefix: a WAE-only entry ("*IT9") gives its
// DXCC entity ("I"), any other prefix itself.
QString DxccEntityPrefix(const QString &prefix);

class TMultiItemRussian : public TMultiItem // RUSSIAN: oblast code of the call
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

class TMultiItemWPX : public TMultiItem // PREFIX: WpxPrefix of the call
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

class TMultiItemCQ : public TMultiItem // CQ: zone 1..40, the received word as a number
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
    QString Expects() const override;
};

class TMultiItemITU : public TMultiItem // ITU: zone 1..90, the received word as a number
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
    QString Expects() const override;
};

class TMultiItemCUPRF : public TMultiItem // CUPRF: two characters of the exchange
{
public:
    using TMultiItem::TMultiItem;
    std::optional<QString> ValueOf(const TQsoFacts &qso, bool forRemoval) const override;
};

// What an item counts, in words for the operator: "зона CQ", "страна", "область" ...
QString MultiKindName(const TMultiItem &item);

// The item of a TYPE keyword (upper case); nullptr for an unknown keyword.
std::unique_ptr<TMultiItem> MakeMultiItem(const QString &type, int score);

// The multiplier or the bonus items, in the order the sections made them.
class TKXMultiArrList
{
public:
    void Append(std::unique_ptr<TMultiItem> item) { m_items.push_back(std::move(item)); }
    int Count() const { return int(m_items.size()); }
    const TMultiItem &Item(int i) const { return *m_items[size_t(i)]; }
    TMultiItem &MutableItem(int i) { return *m_items[size_t(i)]; }

    int AddMulti(const TQsoFacts &qso);         // sum of the points of the new values
    int MultiWorth(const TQsoFacts &qso) const; // what AddMulti would give, nothing added
    void RemoveMulti(const TQsoFacts &qso);     // takes the QSO's values back
    void ClearMulti();

private:
    std::vector<std::unique_ptr<TMultiItem>> m_items;
};

// Why the received exchange of a QSO cannot be what the contest asks for, in words for the
// operator; empty when it can. Among the items whose band, mode and call conditions the QSO
// meets, those that need a form of exchange (zones, RXFORM) must have one that reads a value from
// it: a zone out of range or letters where a zone belongs have none.
QString ExchangeProblem(const std::vector<const TKXMultiArrList *> &lists, const TQsoFacts &qso);

// The WPX-style prefix of a call: "UA3ABC" and "UA3ABC/P" give UA3, "UA3ABC/9" UA9, "DL/UA3ABC"
// DL0, "RAEM" RA0, and a portable designator that is a prefix (letters and digits ending in a
// digit, at most four characters, shorter than the call) becomes the prefix: "N8BJQ/KH9" KH9,
// "KH6XXX/W8" W8. An empty call, or one that starts with "/", has no prefix: empty.
QString WpxPrefix(const QString &call);
