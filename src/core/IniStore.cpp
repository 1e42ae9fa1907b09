#include "IniStore.h"

TIniStore::TIniStore(const QString &fileName)
    : m_settings(fileName, QSettings::IniFormat)
{}

QVariant TIniStore::Value(const QString &section, const QString &key,
                          const QVariant &fallback) const
{
    return m_settings.value(section + QLatin1Char('/') + key, fallback);
}

void TIniStore::SetValue(const QString &section, const QString &key, const QVariant &value)
{
    m_settings.setValue(section + QLatin1Char('/') + key, value);
}

void TIniStore::Sync()
{
    m_settings.sync();
}
