#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The INI file where each window keeps its position and a few control states, one section per
// window ("MAIN", "NEWQSO", ...).
class TIniStore
{
public:
    explicit TIniStore(const QString &fileName);

    QVariant Value(const QString &section, const QString &key, const QVariant &fallback = {}) const;
    void SetValue(const QString &section, const QString &key, const QVariant &value);
    void Sync();
    QString FileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};
