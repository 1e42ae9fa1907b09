#include "Multipliers.h"

#include "RulesText.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace {

// The received word as a zone number. A zone that cannot be (letters, out of range) is no value:
// "599 123" is not zone 12, "599 05X" not zone 5.
std::optional<QString> Zone(const TQsoFacts &qso, bool forRemoval, int highest)
{
    const auto zone = ReceivedZone(qso.Qso().RXNR);
    if (!zone || (!forRemoval && (*zone < 1 || *zone > highest)))
        return std::nullopt;
    return QString::number(*zone);
}

constexpr int HighestCqZone = 40;
constexpr int HighestItuZone = 90;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

void TMultiItem::SetList(const QString &name, std::shared_ptr<const TKXNameItemList> list)
{
    m_listName = name;
    m_list = std::move(list);
}

void TMultiItem::LoadValues(const QString &values)
{
    for (const QString &value : values.split(QLatin1Char(',')))
        m_worked.Add(value);
}

void TMultiItem::RemoveValue(const QString &value)
{
    m_worked.Remove(value);
}

bool TMultiItem::Counts(const QString &value) const
{
    // An item bound to a list counts only the list's values; a list that was never defined is
    // empty and counts nothing.
    return m_listName.isEmpty() || (m_list && m_list->Contains(value));
}

int TMultiItem::AddValue(const QString &value)
{
    return Counts(value) && m_worked.Add(value) ? m_score : 0;
}

int TMultiItem::ValueWorth(const QString &value) const
{
    return Counts(value) && !m_worked.Contains(value) ? m_score : 0;
}

std::optional<QString> TMultiItemNewCall::ValueOf(const TQsoFacts &qso, bool) const
{
    return qso.Qso().CALS;
}

std::optional<QString> TMultiItemRxNr1::ValueOf(const TQsoFacts &qso, bool) const
{
    return ExchangePart1(qso.Qso().RXNR);
}

std::optional<QString> TMultiItemRxNr2::ValueOf(const TQsoFacts &qso, bool) const
{
    // Blanks around the part are no part of the value, and an empty part is none.
    const auto part2 = ExchangePart2(qso.Qso().RXNR);
    if (!part2 || part2->trimmed().isEmpty())
        return std::nullopt;
    return part2->trimmed();
}

QString DxccEntityPrefix(const QString &prefix)
{
    // The country file's entries of the WAE list only, each with the DXCC entity it lies in.
    static const QHash<QString, QString> parents{
        {QStringLiteral("*IT9"), QStringLiteral("I")},
        {QStringLiteral("*IG9"), QStringLiteral("I")},
        {QStringLiteral("*TA1"), QStringLiteral("TA")},
        {QStringLiteral("*GM/s"), QStringLiteral("GM")},
        {QStringLiteral("*4U1V"), QStringLiteral("OE")},
        {QStringLiteral("*JW/b"), QStringLiteral("JW")},
    };
    return parents.value(prefix, prefix);
}

std::optional<QString> TMultiItemNewDXCC::ValueOf(const TQsoFacts &qso, bool forRemoval) const
{
    const QString &prefix = qso.Country().Prefix;
    if (!m_waeAsDxcc)
        return prefix;
    // Counted by the DXCC list: a call of no known country (at sea, in the air, not in the
    // country file) is no entity of it.
    if (prefix.isEmpty() && !forRemoval)
        return std::nullopt;
    return DxccEntityPrefix(prefix);
}

std::optional<QString> TMultiItemRussian::ValueOf(const TQsoFacts &qso, bool) const
{
    return qso.Oblast().State;
}

std::optional<QString> TMultiItemWPX::ValueOf(const TQsoFacts &qso, bool) const
{
    return WpxPrefix(qso.Qso().CALS);
}

std::optional<QString> TMultiItemCQ::ValueOf(const TQsoFacts &qso, bool forRemoval) const
{
    return Zone(qso, forRemoval, HighestCqZone);
}

QString TMultiItemCQ::Expects() const
{
    return QCoreApplication::translate("TMultipliers", "зона CQ %1-%2").arg(1).arg(HighestCqZone);
}

std::optional<QString> TMultiItemITU::ValueOf(const TQsoFacts &qso, bool forRemoval) const
{
    return Zone(qso, forRemoval, HighestItuZone);
}

QString TMultiItemITU::Expects() const
{
    return QCoreApplication::translate("TMultipliers", "зона ITU %1-%2").arg(1).arg(HighestItuZone);
}

std::optional<QString> TMultiItemCUPRF::ValueOf(const TQsoFacts &qso, bool) const
{
    return ZoneText(qso.Qso().RXNR);
}

QString MultiKindName(const TMultiItem &item)
{
    //: The kinds of multiplier, each followed by its value ("зона CQ 14", "страна DL")
    if (dynamic_cast<const TMultiItemCQ *>(&item))
        return QCoreApplication::translate("TMultipliers", "зона CQ");
    if (dynamic_cast<const TMultiItemITU *>(&item))
        return QCoreApplication::translate("TMultipliers", "зона ITU");
    if (dynamic_cast<const TMultiItemNewDXCC *>(&item))
        return QCoreApplication::translate("TMultipliers", "страна");
    if (dynamic_cast<const TMultiItemRussian *>(&item))
        return QCoreApplication::translate("TMultipliers", "область");
    if (dynamic_cast<const TMultiItemWPX *>(&item))
        return QCoreApplication::translate("TMultipliers", "префикс");
    if (dynamic_cast<const TMultiItemNewCall *>(&item))
        return QCoreApplication::translate("TMultipliers", "позывной");
    // The exchange kinds: the oblast list of the Russian contests names them best.
    if (item.ListName() == QLatin1String("OBL"))
        return QCoreApplication::translate("TMultipliers", "область");
    return QCoreApplication::translate("TMultipliers", "множитель");
}

std::unique_ptr<TMultiItem> MakeMultiItem(const QString &type, int score)
{
    if (type == QLatin1String("NEWCALL"))
        return std::make_unique<TMultiItemNewCall>(score);
    if (type == QLatin1String("RXNR1"))
        return std::make_unique<TMultiItemRxNr1>(score);
    if (type == QLatin1String("RXNR2"))
        return std::make_unique<TMultiItemRxNr2>(score);
    if (type == QLatin1String("DXCC"))
        return std::make_unique<TMultiItemNewDXCC>(score);
    if (type == QLatin1String("RUSSIAN"))
        return std::make_unique<TMultiItemRussian>(score);
    if (type == QLatin1String("PREFIX"))
        return std::make_unique<TMultiItemWPX>(score);
    if (type == QLatin1String("CQ"))
        return std::make_unique<TMultiItemCQ>(score);
    if (type == QLatin1String("ITU"))
        return std::make_unique<TMultiItemITU>(score);
    if (type == QLatin1String("CUPRF"))
        return std::make_unique<TMultiItemCUPRF>(score);
    return nullptr;
}

int TKXMultiArrList::AddMulti(const TQsoFacts &qso)
{
    int sum = 0;
    for (const auto &item : m_items) {
        if (!AllHold(item->Conditions(), qso))
            continue;
        if (const auto value = item->ValueOf(qso, false))
            sum += item->AddValue(*value);
    }
    return sum;
}

int TKXMultiArrList::MultiWorth(const TQsoFacts &qso) const
{
    int sum = 0;
    for (const auto &item : m_items)
        if (AllHold(item->Conditions(), qso))
            if (const auto value = item->ValueOf(qso, false))
                sum += item->ValueWorth(*value);
    return sum;
}

void TKXMultiArrList::RemoveMulti(const TQsoFacts &qso)
{
    for (const auto &item : m_items) {
        if (!AllHold(item->Conditions(), qso))
            continue;
        if (const auto value = item->ValueOf(qso, true))
            item->RemoveValue(*value);
    }
}

void TKXMultiArrList::ClearMulti()
{
    for (const auto &item : m_items)
        item->ClearValues();
}

QString TMultiItem::Expects() const
{
    for (const TCondition &condition : m_conditions)
        if (const auto *form = dynamic_cast<const TIFRxForm *>(condition.get()))
            return form->Describe();
    return {};
}

QString ExchangeProblem(const std::vector<const TKXMultiArrList *> &lists, const TQsoFacts &qso)
{
    QStringList expected;
    for (const TKXMultiArrList *list : lists) {
        for (int i = 0; i < list->Count(); ++i) {
            const TMultiItem &item = list->Item(i);
            const QString expects = item.Expects();
            if (expects.isEmpty() || !AllHoldBesideExchange(item.Conditions(), qso))
                continue;
            if (AllHold(item.Conditions(), qso) && item.ValueOf(qso, false))
                return {}; // one item reads it: the exchange is possible
            if (!expected.contains(expects))
                expected << expects;
        }
    }
    if (expected.isEmpty())
        return {};
    const QString word = ReceivedWord(qso.Qso().RXNR);
    const QString wanted = expected.join(QCoreApplication::translate("TMultipliers", " или "));
    if (word.isEmpty())
        return QCoreApplication::translate("TMultipliers",
                                           "Принятый номер \"%1\" неполон: ожидается %2.")
            .arg(qso.Qso().RXNR.trimmed(), wanted);
    return QCoreApplication::translate("TMultipliers",
                                       "Принятый номер \"%1\": \"%2\" не годится, ожидается %3.")
        .arg(qso.Qso().RXNR.trimmed(), word, wanted);
}

QString WpxPrefix(const QString &call)
{
    QString c = call;
    // Portable, mobile, QRP, maritime and aeronautical mobile designators are no prefix.
    static const QRegularExpression designator(QStringLiteral("/(P|M|MM|AM|QRP|QRPP)$"));
    while (c.indexOf(QLatin1Char('/')) > 0 && designator.match(c).hasMatch())
        c.truncate(c.lastIndexOf(QLatin1Char('/')));
    QChar remembered;
    const qsizetype slash = c.indexOf(QLatin1Char('/'));
    // A designator after the call that is a prefix of its own stands for the call.
    static const QRegularExpression prefixLike(QStringLiteral("^[A-Z0-9]{0,3}[A-Z][0-9]+$"));
    if (slash > 0 && c.indexOf(QLatin1Char('/'), slash + 1) < 0) {
        const QString after = c.mid(slash + 1);
        if (after.size() >= 2 && after.size() <= 4 && after.size() < slash &&
            prefixLike.match(after).hasMatch())
            return after;
    }
    if (slash >= 0) {
        if (slash + 2 == c.size() && IsDigit(c[slash + 1]))
            remembered = c[slash + 1];
        // A location prefix in front of a longer call (F/E72T, 9A/W3WM): one that does not end
        // in a digit after its first character is the prefix with a 0 (F0, 9A0, 3DA0).
        const QString after = c.mid(slash + 1).section(QLatin1Char('/'), 0, 0);
        if (slash > 0 && slash < after.size()) {
            QString location = c.left(slash);
            qsizetype digit = location.size();
            while (digit > 0 && !IsDigit(location[digit - 1]))
                --digit;
            if (digit <= 1 && location.size() > digit) {
                location += QLatin1Char('0');
                return location;
            }
        }
        c.truncate(slash);
    }
    while (c.size() >= 3 && !IsDigit(c.back()))
        c.chop(1);
    if (!remembered.isNull() && !c.isEmpty() && IsDigit(c.back()))
        c.back() = remembered;
    if (c.size() == 2 && !IsDigit(c[0]) && !IsDigit(c[1]))
        c += QLatin1Char('0');
    return c;
}
