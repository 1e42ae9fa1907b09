/*
 * Reads and writes the keyer settings in the configuration store under fixed keys. Reading starts
 * from the defaults of TKeyerSettings and overwrites only what is stored and readable, clamping
 * numbers into their ranges, while saving writes every key.
 */
#include "KeyerSettings.h"

#include "ConfigStore.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Fills value with the stored text, or an empty one when the key is absent, and tells whether the
// key was there.
bool Stored(const TConfigStore &config, const char *key, QString &value)
{
    const std::optional<QString> stored = config.ConfigGet(QLatin1String(key));
    value = stored.value_or(QString());
    return stored.has_value();
}

// An absent key, or a text that is no whole number, leaves target as it was; a number out of range
// is clamped, so a stored CwWeight of 90 gives 75.
void ReadNumber(const TConfigStore &config, const char *key, int low, int high, int &target)
{
    QString value;
    bool ok = false;
    if (!Stored(config, key, value))
        return;
    const int number = value.trimmed().toInt(&ok);
    if (ok)
        target = std::clamp(number, low, high);
}

} // namespace

QStringList KeyerKindNames()
{
    return {QCoreApplication::translate("TKeyerSettings", "Порт COM (DTR - ключ, RTS - PTT)"),
            QStringLiteral("WinKeyer"), QStringLiteral("cwdaemon (UDP)"),
            QCoreApplication::translate("TKeyerSettings", "Ключ радио по CAT")};
}

TKeyerSettings KeyerSettingsOf(const TConfigStore &config)
{
    TKeyerSettings s;
    int kind = 0;
    // Clamped to 0..3, so the cast always yields one of the four kinds.
    ReadNumber(config, "CwKeyer", 0, 3, kind);
    s.kind = TKeyerKind(kind);
    QString value;
    // A stored port is taken even when it is empty.
    if (Stored(config, "CwPortName", value))
        s.port = value;
    // A blank address keeps the default; any other address is taken trimmed.
    if (Stored(config, "CwDaemonAddr", value) && !value.trimmed().isEmpty())
        s.daemonAddress = value.trimmed();
    ReadNumber(config, "CwWeight", 25, 75, s.weight);
    ReadNumber(config, "CwCharSpace", 0, 6, s.extraCharSpace);
    ReadNumber(config, "CwPttLead", 0, 250, s.pttLeadMs);
    ReadNumber(config, "CwPttTail", 0, 250, s.pttTailMs);
    ReadNumber(config, "CwSidetone", 0, 4000, s.sidetoneHz);
    return s;
}

void SaveKeyerSettings(TConfigStore &config, const TKeyerSettings &s)
{
    // Every key is written, defaults included.
    config.ConfigSet(QStringLiteral("CwKeyer"), QString::number(int(s.kind)));
    config.ConfigSet(QStringLiteral("CwPortName"), s.port);
    config.ConfigSet(QStringLiteral("CwDaemonAddr"), s.daemonAddress);
    config.ConfigSet(QStringLiteral("CwWeight"), QString::number(s.weight));
    config.ConfigSet(QStringLiteral("CwCharSpace"), QString::number(s.extraCharSpace));
    config.ConfigSet(QStringLiteral("CwPttLead"), QString::number(s.pttLeadMs));
    config.ConfigSet(QStringLiteral("CwPttTail"), QString::number(s.pttTailMs));
    config.ConfigSet(QStringLiteral("CwSidetone"), QString::number(s.sidetoneHz));
}
