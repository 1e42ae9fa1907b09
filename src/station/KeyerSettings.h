#pragma once

#include <QString>
#include <QStringList>

class TConfigStore;

// Which keyer keys the transmitter, with what each needs. Kept in the configuration store:
// CwKeyer (the kind's number), CwPortName (the serial port of the line keyer and of the keyer
// chip), CwDaemonAddr (host:port), CwWeight, CwCharSpace, CwPttLead, CwPttTail, CwSidetone.
enum class TKeyerKind {
    SerialLines = 0, // this program switches DTR (key) and RTS (PTT) of a serial port
    WinKeyer = 1,    // a keyer chip of the WinKeyer family on a serial port
    CwDaemon = 2,    // the cwdaemon keying daemon over UDP
    RadioCat = 3     // the radio's own keyer over the CAT link
};

struct TKeyerSettings
{
    TKeyerKind kind = TKeyerKind::SerialLines;
    QString port = QStringLiteral("...");
    QString daemonAddress = QStringLiteral("127.0.0.1:6789");
    int weight = 50;        // 25 to 75, 50 even
    int extraCharSpace = 0; // dots added between characters, 0 to 6
    int pttLeadMs = 30;
    int pttTailMs = 30;
    int sidetoneHz = 600; // the keyer chip's side tone; 0 off

    bool operator==(const TKeyerSettings &) const = default;
};

// The kinds as the setup dialog lists them, in the order of their numbers.
QStringList KeyerKindNames();

// The stored settings; what is absent or unreadable keeps its default, and values are brought into
// their ranges.
TKeyerSettings KeyerSettingsOf(const TConfigStore &config);
void SaveKeyerSettings(TConfigStore &config, const TKeyerSettings &settings);
