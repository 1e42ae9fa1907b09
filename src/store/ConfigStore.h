#pragma once

#include <QString>

class TDatabase;

// Station and contest settings: name/value rows of the CONFIG table. Names are compared without
// regard to case (stored in upper case).
class TConfigStore
{
public:
    static inline const QString Absent = QStringLiteral("{}");
    static inline const QString Failed = QStringLiteral("+++");

    explicit TConfigStore(TDatabase &database);

    QString ConfigGet(const QString &name) const; // value, Absent, or Failed
    // The stored value; empty when it is absent or cannot be read.
    QString ConfigText(const QString &name) const;
    int ConfigGetInt(const QString &name) const; // Absent gives 0; throws TConversionError
    void ConfigSet(const QString &name, const QString &value); // throws TStoreError
    void ConfigSetInt(const QString &name, int value);
    int ConfigFindId(const QString &name) const; // 0 when absent or on failure

private:
    TDatabase &m_database;
};
