/*
 * Builds, for each band, what each multiplier kind has worked and which cluster spots would bring
 * a value still needed. Items of the multiplier list are grouped into kinds by the title ShapeOf
 * gives them. A first pass probes each band with a made-up QSO to find where an item counts,
 * merges its worked values there, then sorts them. A second pass turns each spot into a QSO
 * through the rules and keeps those rated as new multipliers, one entry per kind, band, value and
 * call.
 */
#include "NeededMultipliers.h"

#include "Multipliers.h"
#include "Rules.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <set>

namespace {

// The title of a kind, and every value of it when it is small enough to show whole.
struct TKindShape
{
    QString title;
    QStringList whole;
};

QStringList Numbers(int from, int to)
{
    QStringList numbers;
    for (int n = from; n <= to; ++n)
        numbers << QString::number(n);
    return numbers;
}

// An OBL list item gets the same title as a RUSSIAN item, and kinds are matched by title, so both
// fall into one kind.
TKindShape ShapeOf(const TMultiItem &item)
{
    if (dynamic_cast<const TMultiItemCQ *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Зоны CQ"), Numbers(1, 40)};
    if (dynamic_cast<const TMultiItemITU *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Зоны ITU"), Numbers(1, 90)};
    if (dynamic_cast<const TMultiItemNewDXCC *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Страны"), {}};
    if (dynamic_cast<const TMultiItemRussian *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Области"), {}};
    if (dynamic_cast<const TMultiItemWPX *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Префиксы"), {}};
    if (dynamic_cast<const TMultiItemNewCall *>(&item))
        return {QCoreApplication::translate("TNeededMultipliers", "Позывные"), {}};
    if (item.ListName() == QLatin1String("OBL"))
        return {QCoreApplication::translate("TNeededMultipliers", "Области"), {}};
    return {QCoreApplication::translate("TNeededMultipliers", "Множители"), {}};
}

// Whether an item counts QSOs on a band: every band condition it has holds there.
bool CountsOnBand(const TMultiItem &item, int band, const TCallLookup &lookup, bool &hasBand)
{
    // The probe carries only a frequency, and only band conditions are tested on it, so mode and
    // call conditions never keep an item off a band.
    TQso probe;
    probe.FREQ = BandFrequency(band);
    const TQsoFacts facts(probe, lookup);
    bool holds = true;
    for (const TCondition &condition : item.Conditions()) {
        if (!dynamic_cast<const TIFBand *>(condition.get()))
            continue;
        // Never cleared here, so across the caller's band loop it ends true if the item has any
        // band condition at all.
        hasBand = true;
        holds = holds && condition->Check(facts);
    }
    return holds;
}

// Numbers in their order (zone 5 before zone 14), texts alphabetically after them.
void SortValues(QStringList &values)
{
    // Example: "14", "DL", "5", "ea" sort to "5", "14", "DL", "ea".
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
        bool aNumber = false, bNumber = false;
        const int x = a.toInt(&aNumber), y = b.toInt(&bNumber);
        if (aNumber && bNumber)
            return x < y;
        if (aNumber != bNumber)
            return aNumber;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

QStringList TNeededKind::Needed(int band) const
{
    // A band out of range, or one where no item of the kind counts, needs nothing.
    if (band < 0 || band >= BandCount || !counts[size_t(band)])
        return {};
    QStringList needed;
    const QStringList &done = worked[size_t(band)];
    // Only kinds with a whole list (the zones) can need anything; for the others whole is empty.
    for (const QString &value : whole)
        if (!done.contains(value, Qt::CaseInsensitive))
            needed << value;
    return needed;
}

TNeededMultipliers NeededMultipliers(const TRules &rules, const QList<TSpottedCall> &spots,
                                     TDateTime now)
{
    TNeededMultipliers result;
    const TKXMultiArrList &list = rules.Contest().MultiList;
    // The kind of each item; items of one kind (the per-band copies of a section, or sections
    // for different continents) share it.
    QList<int> kindOf;
    // upper case -> as first worked
    std::vector<std::array<std::map<QString, QString>, BandCount>> worked;
    for (int i = 0; i < list.Count(); ++i) {
        const TMultiItem &item = list.Item(i);
        const TKindShape shape = ShapeOf(item);
        auto found = std::find_if(result.kinds.begin(), result.kinds.end(),
                                  [&](const TNeededKind &k) { return k.title == shape.title; });
        // A new title adds both a kind and a row of worked maps, so result.kinds and worked stay
        // index-aligned.
        if (found == result.kinds.end()) {
            TNeededKind kind;
            kind.title = shape.title;
            kind.whole = shape.whole;
            kind.perBand = false;
            result.kinds << kind;
            worked.emplace_back();
            // found is taken afresh after the append, pointing at the new kind.
            found = result.kinds.end() - 1;
        }
        const int k = int(found - result.kinds.begin());
        kindOf << k;
        bool hasBand = false;
        for (int band = 0; band < BandCount; ++band) {
            if (!CountsOnBand(item, band, rules.Lookup(), hasBand))
                continue;
            found->counts[size_t(band)] = true;
            // Keyed by upper case, so "dl" from one item and "DL" from another make one entry;
            // emplace keeps the spelling inserted first.
            for (const QString &value : item.WorkedValues().Values())
                worked[size_t(k)][size_t(band)].emplace(value.toUpper(), value);
        }
        // A kind whose items have no band condition stays false, and each of its items counts on
        // every band.
        found->perBand = found->perBand || hasBand;
    }
    for (int k = 0; k < result.kinds.size(); ++k) {
        TNeededKind &kind = result.kinds[k];
        for (int band = 0; band < BandCount; ++band) {
            const auto &values = worked[size_t(k)][size_t(band)];
            for (const auto &[upper, value] : values)
                kind.worked[size_t(band)] << value;
            SortValues(kind.worked[size_t(band)]);
        }
    }

    // The spots that would bring a value still needed, each value and call once per band.
    std::set<std::tuple<int, int, QString, QString>> seen;
    for (const TSpottedCall &spot : spots) {
        const int band = BandOfCatFrequency(spot.freq);
        if (band == NoBand || spot.call.isEmpty())
            continue;
        // Spot frequencies are in 100 Hz units and SpotQso takes kHz: 140255 becomes 14025.
        const TQso q = rules.SpotQso(spot.call, spot.freq / 10, now);
        // QsoWorth also counts bonus items, so a spot that is new only for a bonus passes this
        // test and then adds no entry, because only the multiplier list is walked below.
        if (rules.QsoWorth(q).kind != TRules::TWorth::NewMulti)
            continue;
        const TQsoFacts facts(q, rules.Lookup());
        for (int i = 0; i < list.Count(); ++i) {
            const TMultiItem &item = list.Item(i);
            if (!AllHold(item.Conditions(), facts))
                continue;
            const auto value = item.ValueOf(facts, false);
            if (!value || item.ValueWorth(*value) <= 0)
                continue;
            const int k = kindOf[i];
            // Deduplicating on the upper-cased value keeps the spelling and frequency of the first
            // spot that brought it.
            if (!seen.emplace(k, band, value->toUpper(), spot.call).second)
                continue;
            result.spots << TNeededSpot{k, band, *value, spot.call, spot.freq};
        }
    }
    // Here the value comparison is case-sensitive, unlike the deduplication above.
    std::sort(result.spots.begin(), result.spots.end(),
              [](const TNeededSpot &a, const TNeededSpot &b) {
                  return std::tie(a.kind, a.band, a.value, a.call) <
                         std::tie(b.kind, b.band, b.value, b.call);
              });
    return result;
}
