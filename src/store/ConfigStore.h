#pragma once

#include <QString>
#include <optional>

class TDatabase;

// Station and contest settings: name/value rows of the CONFIG table. Names are compared without
// regard to case (stored in upper case). A failed read throws TStoreError: it never passes for a
// setting that is absent.
class TConfigStore
{
public:
    explicit TConfigStore(TDatabase &database);

    // The stored value; none when the name has no row.
    std::optional<QString> ConfigGet(const QString &name) const;
    // The stored value; empty when it is absent.
    QString ConfigText(const QString &name) const;
    int ConfigGetInt(const QString &name) const; // absent gives 0; throws TConversionError
    void ConfigSet(const QString &name, const QString &value); // throws TStoreError
    void ConfigSetInt(const QString &name, int value);
    std::optional<int> ConfigFindId(const QString &name) const; // the row's ID; none when absent

private:
    TDatabase &m_database;
};
