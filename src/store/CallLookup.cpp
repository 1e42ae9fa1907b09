#include "CallLookup.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlQuery>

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

} // namespace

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
        for (qsizetype length = key.size(); length >= 1; --length) {
            found = m_countryEntries.constFind(key.left(length));
            if (found != m_countryEntries.cend())
                break;
        }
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
    for (qsizetype length = key.size(); info.Id == 0 && length > 1; --length)
        info.Id = m_oblastPrefixes.value(key.left(length), 0);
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
