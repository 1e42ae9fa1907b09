#include "CallLookup.h"

#include "Database.h"
#include "Errors.h"
#include "ReferenceFiles.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// LIKE in SQLite folds the ASCII letters only; the index keys fold the same way.
QString FoldCase(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return folded;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Suffixes that leave the station in its home call's country.
bool IsPlainSuffix(const QString &part)
{
    static const QStringList suffixes{
        QStringLiteral("P"),    QStringLiteral("M"),  QStringLiteral("A"),  QStringLiteral("QRP"),
        QStringLiteral("QRPP"), QStringLiteral("LH"), QStringLiteral("LGT")};
    return suffixes.contains(part);
}

bool IsMobileAtSeaOrInAir(const QString &part)
{
    return part == QLatin1String("MM") || part == QLatin1String("AM");
}

// The prefix of a call (up to its last digit) with that digit run replaced by the area digit;
// a call without a digit keeps its whole text.
QString PrefixInArea(const QString &call, QChar area)
{
    qsizetype end = call.size();
    while (end > 0 && !IsDigit(call[end - 1]))
        --end;
    if (end == 0)
        return call;
    qsizetype start = end - 1;
    while (start > 0 && IsDigit(call[start - 1]))
        --start;
    return call.left(start) + area;
}

} // namespace

TPortableCall SplitPortableCall(const QString &call)
{
    if (!call.contains(QLatin1Char('/')))
        return {TPortableCall::Home, call, {}, {}};
    const QStringList written = call.split(QLatin1Char('/'));
    QStringList parts;
    QChar area;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QString &part = written[i];
        if (i > 0 && IsMobileAtSeaOrInAir(part))
            return {TPortableCall::NoCountry, {}, {}, {}};
        if (part.isEmpty() || (i > 0 && IsPlainSuffix(part)))
            continue;
        if (i > 0 && part.size() == 1 && IsDigit(part[0]))
            area = part[0];
        else
            parts << part;
    }
    if (parts.isEmpty())
        return {TPortableCall::NoCountry, {}, {}, {}};
    if (parts.size() == 1)
        return area.isNull() ? TPortableCall{TPortableCall::Home, parts[0], {}, {}}
                             : TPortableCall{TPortableCall::OtherArea, PrefixInArea(parts[0], area),
                                             parts[0], area};
    const auto shortest = std::min_element(parts.cbegin(), parts.cend(),
                                           [](auto &a, auto &b) { return a.size() < b.size(); });
    return {TPortableCall::Location, *shortest, {}, {}};
}

TCallLookup::TCallLookup(TDatabase &database)
    : m_database(database)
{}

void TCallLookup::Reload()
{
    m_loaded = false;
    EnsureLoaded();
}

void TCallLookup::EnsureLoaded() const
{
    if (m_loaded)
        return;
    m_entities.clear();
    m_countryEntries.clear();
    m_countryVersion.clear();
    m_oblasts.clear();
    m_oblastExact.clear();
    m_oblastPrefixes.clear();
    try {
        LoadCountries();
        LoadOblasts();
    } catch (const TStoreError &) {
        // Unreadable tables answer "not found", as a failed query would.
    }
    m_loaded = true;
}

void TCallLookup::LoadCountries() const
{
    QSqlQuery entities = m_database.Exec(
        QStringLiteral("SELECT dId, dDxcc, dCountry, dCont FROM DXCC ORDER BY dId"));
    while (entities.next())
        m_entities.insert(quint16(entities.value(0).toUInt()),
                          {entities.value(1).toString().left(30),
                           entities.value(2).toString().left(6), entities.value(3).toString()});
    // A WAE entity ("*GM/s") marks its primary prefix with "*".
    auto isWae = [this](quint16 dxcc) {
        const auto entity = m_entities.constFind(dxcc);
        return entity != m_entities.cend() && entity->prefix.startsWith(QLatin1Char('*'));
    };
    // Rows in table order: where several entries are equal, the first one answers, unless a
    // later one lies in a WAE entity and the first does not. The file lists some calls under
    // both (=GB0SI under Scotland and Shetland); the WAE entity is the more precise answer, and
    // a DXCC-only count takes its DXCC entity from it.
    QSqlQuery entries =
        m_database.Exec(QStringLiteral("SELECT pPref, pDxcc, pCQ, pITU FROM PREF ORDER BY pId"));
    while (entries.next()) {
        const QString key = FoldCase(entries.value(0).toString());
        if (const QString version = CountryVersionOf(key); version > m_countryVersion)
            m_countryVersion = version;
        const quint16 dxcc = quint16(entries.value(1).toUInt());
        const auto known = m_countryEntries.constFind(key);
        if (known == m_countryEntries.cend() || (!isWae(known->dxcc) && isWae(dxcc)))
            m_countryEntries.insert(
                key, {dxcc, entries.value(2).toString(), entries.value(3).toString()});
    }
}

void TCallLookup::LoadOblasts() const
{
    QSqlQuery oblasts = m_database.Exec(
        QStringLiteral("SELECT rId, rObl, rState, rCQ, rITU, rCont FROM CTY_RUS ORDER BY rId"));
    while (oblasts.next())
        m_oblasts.insert(quint16(oblasts.value(0).toUInt()),
                         {oblasts.value(1).toString().left(30), oblasts.value(2).toString(),
                          oblasts.value(3).toString(), oblasts.value(4).toString(),
                          oblasts.value(5).toString()});
    QSqlQuery entries =
        m_database.Exec(QStringLiteral("SELECT rpPref, rpObl FROM CTY_RUSPREF ORDER BY rpId"));
    while (entries.next()) {
        const QString key = FoldCase(entries.value(0).toString());
        const quint16 oblast = quint16(entries.value(1).toUInt());
        if (!m_oblastExact.contains(key))
            m_oblastExact.insert(key, oblast);
        // Every beginning of the entry (two characters and more) leads to its first row.
        for (qsizetype length = 2; length <= key.size(); ++length) {
            const QString prefix = key.left(length);
            if (!m_oblastPrefixes.contains(prefix))
                m_oblastPrefixes.insert(prefix, oblast);
        }
    }
}

const TCallLookup::CountryEntry *TCallLookup::FindEntry(const QString &text, bool exact) const
{
    if (exact) {
        const auto found = m_countryEntries.constFind(QLatin1Char('=') + text);
        if (found != m_countryEntries.cend())
            return &*found;
    }
    for (qsizetype length = text.size(); length >= 1; --length) {
        const auto found = m_countryEntries.constFind(text.left(length));
        if (found != m_countryEntries.cend())
            return &*found;
    }
    return nullptr;
}

const TCallLookup::CountryEntry *TCallLookup::FindInArea(const QString &home, QChar area) const
{
    // A call in another call area of its country (NP2R/4, R3AB/9, KL7SB/0 ...). The digit moves
    // the station within the country where the file places it. Where the file places the home
    // call by an exact entry (=NP2R in the USA, though NP2 is the Virgin Islands), the station
    // lives outside its prefix's country: the digit is then a call area of that country when
    // the country's own prefix with the digit (K4) is in it, and NP2R/4 stays in the USA. In
    // every other case the home call's prefix with the digit decides (R3AB/9 -> R9, Asiatic
    // Russia; W1AW/4 -> W4; KL7XX/4 -> KL4, Alaska), as the file expects: it lists the
    // stations that are elsewhere as exact entries of their own (=KL7SB/0 in the USA), and
    // those win before this is asked.
    const auto exactHome = m_countryEntries.constFind(QLatin1Char('=') + home);
    if (exactHome != m_countryEntries.cend()) {
        const auto entity = m_entities.constFind(exactHome->dxcc);
        if (entity != m_entities.cend()) {
            QString own = entity->prefix;
            if (own.startsWith(QLatin1Char('*')))
                own.remove(0, 1); // a WAE entity's mark
            own = own.section(QLatin1Char('/'), 0, 0);
            const bool hasDigit = std::any_of(own.cbegin(), own.cend(), IsDigit);
            const CountryEntry *inArea =
                FindEntry(hasDigit ? PrefixInArea(own, area) : own + area, false);
            if (inArea && inArea->dxcc == exactHome->dxcc)
                return inArea;
        }
    }
    return FindEntry(PrefixInArea(home, area), false);
}

CountryInfo TCallLookup::LookupCountry(const QString &call) const
{
    EnsureLoaded();
    CountryInfo info;
    const QString key = FoldCase(call);
    const CountryEntry *found = nullptr;
    const auto exact = m_countryEntries.constFind(QLatin1Char('=') + key);
    if (exact != m_countryEntries.cend()) {
        found = &*exact; // the file's word on this very call wins over any prefix
    } else {
        const TPortableCall portable = SplitPortableCall(key);
        switch (portable.kind) {
        case TPortableCall::NoCountry:
            return info;
        case TPortableCall::Home:
            found = FindEntry(portable.text, true);
            break;
        case TPortableCall::OtherArea:
            found = FindInArea(portable.home, portable.area);
            break;
        case TPortableCall::Location:
            found = FindEntry(portable.text, false);
            break;
        }
    }
    if (!found)
        return info;
    info.DxccId = found->dxcc;
    info.CQ = found->cq;
    info.ITU = found->itu;
    const auto entity = m_entities.constFind(info.DxccId);
    if (entity != m_entities.cend()) {
        info.Name = entity->name;
        info.Prefix = entity->prefix;
        info.Cont = entity->cont;
    }
    return info;
}

QString TCallLookup::CountryFileVersion() const
{
    EnsureLoaded();
    return m_countryVersion;
}

OblastInfo TCallLookup::LookupOblast(const QString &call) const
{
    EnsureLoaded();
    OblastInfo info;
    const QString key = FoldCase(call);
    info.Id = m_oblastExact.value(QLatin1Char('=') + key, 0);
    if (info.Id == 0) {
        const TPortableCall portable = SplitPortableCall(key);
        if (portable.kind != TPortableCall::Home)
            return info;
        const QString &text = portable.text;
        if (text != key)
            info.Id = m_oblastExact.value(QLatin1Char('=') + text, 0);
        for (qsizetype length = text.size(); info.Id == 0 && length > 1; --length)
            info.Id = m_oblastPrefixes.value(text.left(length), 0);
    }
    const auto oblast = m_oblasts.constFind(info.Id);
    if (info.Id != 0 && oblast != m_oblasts.cend()) {
        info.Name = oblast->name;
        info.State = oblast->state;
        info.CQ = oblast->cq;
        info.ITU = oblast->itu;
        info.Cont = oblast->cont;
    }
    return info;
}
