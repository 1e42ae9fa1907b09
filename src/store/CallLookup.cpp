#include "CallLookup.h"

#include "Database.h"
#include "Errors.h"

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
        return {TPortableCall::Home, call};
    const QStringList written = call.split(QLatin1Char('/'));
    QStringList parts;
    QChar area;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QString &part = written[i];
        if (i > 0 && IsMobileAtSeaOrInAir(part))
            return {TPortableCall::NoCountry, {}};
        if (part.isEmpty() || (i > 0 && IsPlainSuffix(part)))
            continue;
        if (i > 0 && part.size() == 1 && IsDigit(part[0]))
            area = part[0];
        else
            parts << part;
    }
    if (parts.isEmpty())
        return {TPortableCall::NoCountry, {}};
    if (parts.size() == 1)
        return area.isNull()
                   ? TPortableCall{TPortableCall::Home, parts[0]}
                   : TPortableCall{TPortableCall::OtherArea, PrefixInArea(parts[0], area)};
    const auto shortest = std::min_element(parts.cbegin(), parts.cend(),
                                           [](auto &a, auto &b) { return a.size() < b.size(); });
    return {TPortableCall::Location, *shortest};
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
    // Rows in table order: where several entries are equal, the first one answers.
    QSqlQuery entries =
        m_database.Exec(QStringLiteral("SELECT pPref, pDxcc, pCQ, pITU FROM PREF ORDER BY pId"));
    while (entries.next()) {
        const QString key = FoldCase(entries.value(0).toString());
        if (!m_countryEntries.contains(key))
            m_countryEntries.insert(key,
                                    {quint16(entries.value(1).toUInt()),
                                     entries.value(2).toString(), entries.value(3).toString()});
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

CountryInfo TCallLookup::LookupCountry(const QString &call) const
{
    EnsureLoaded();
    CountryInfo info;
    const QString key = FoldCase(call);
    auto found = m_countryEntries.constFind(QLatin1Char('=') + key);
    if (found == m_countryEntries.cend()) {
        const TPortableCall portable = SplitPortableCall(key);
        if (portable.kind == TPortableCall::NoCountry)
            return info;
        const QString &text = portable.text;
        if (portable.kind == TPortableCall::Home && text != key)
            found = m_countryEntries.constFind(QLatin1Char('=') + text);
        for (qsizetype length = text.size(); found == m_countryEntries.cend() && length >= 1;
             --length)
            found = m_countryEntries.constFind(text.left(length));
    }
    if (found == m_countryEntries.cend())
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
