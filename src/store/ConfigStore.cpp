/*
 * Reads and writes the CONFIG table's name/value rows through the database's Exec, with every name
 * upper-cased before it reaches SQL. ConfigGet is the one read of a value: ConfigText and
 * ConfigGetInt only turn its answer into text or a number. ConfigSet asks ConfigFindId whether the
 * name has a row, then updates that row or inserts one, and finally calls Commit.
 */
#include "ConfigStore.h"

#include "Database.h"
#include "Errors.h"

#include <QVariant>

TConfigStore::TConfigStore(TDatabase &database)
    : m_database(database)
{}

std::optional<QString> TConfigStore::ConfigGet(const QString &name) const
{
    std::optional<QString> result;
    QSqlQuery query =
        m_database.Exec(QStringLiteral("SELECT CONFVALUE FROM CONFIG WHERE CONFNAME=:NAME"),
                        {{QStringLiteral("NAME"), name.toUpper()}});
    while (query.next())
        result = query.value(0).toString(); // the last row wins
    // Earlier versions wrote the marker they read for an absent setting back as its value.
    if (result == QLatin1String("{}"))
        return std::nullopt;
    return result;
}

QString TConfigStore::ConfigText(const QString &name) const
{
    return ConfigGet(name).value_or(QString());
}

int TConfigStore::ConfigGetInt(const QString &name) const
{
    const std::optional<QString> text = ConfigGet(name);
    if (!text)
        return 0;
    bool ok = false;
    // Spaces around the number are allowed and only base 10 is read: " 42 " gives 42, while "4x"
    // or "" throws.
    const int value = text->trimmed().toInt(&ok, 10);
    if (!ok)
        throw TConversionError(QStringLiteral("\"%1\" is not a valid integer value").arg(*text));
    return value;
}

std::optional<int> TConfigStore::ConfigFindId(const QString &name) const
{
    std::optional<int> id;
    QSqlQuery query = m_database.Exec(QStringLiteral("SELECT ID FROM CONFIG WHERE CONFNAME=:NAME"),
                                      {{QStringLiteral("NAME"), name.toUpper()}});
    // When a name has several rows, the last one returned is the row ConfigSet will update.
    while (query.next())
        id = query.value(0).toInt();
    return id;
}

void TConfigStore::ConfigSet(const QString &name, const QString &text)
{
    // A null QString would bind as SQL NULL, so it is stored as an empty string instead.
    const QString value = text.isNull() ? QStringLiteral("") : text; // NULL is not a value here
    if (const std::optional<int> id = ConfigFindId(name)) {
        m_database.Exec(QStringLiteral("UPDATE CONFIG SET CONFVALUE=:VALUE  WHERE ID=:ID"),
                        {{QStringLiteral("VALUE"), value}, {QStringLiteral("ID"), *id}});
    } else {
        m_database.Exec(
            QStringLiteral("INSERT INTO CONFIG (CONFNAME,CONFVALUE) VALUES(:NAME,:VALUE)"),
            {{QStringLiteral("NAME"), name.toUpper()}, {QStringLiteral("VALUE"), value}});
    }
    // Commit does nothing unless commits are suspended, because outside a transaction the
    // statement above has already been committed.
    m_database.Commit();
}

void TConfigStore::ConfigSetInt(const QString &name, int value)
{
    ConfigSet(name, QString::number(value));
}
