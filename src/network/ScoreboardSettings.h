#pragma once

#include "ScoreXml.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>

class TConfigStore;

// What the station sends to the real-time scoreboards and serves on its own score page, as kept
// in the configuration. The scoreboard password is kept there like the SQL server's.
struct TScoreboardSettings
{
    static constexpr int DefaultMinutes = 2;
    static constexpr int MinMinutes = 1; // the scoreboards ask not to be flooded
    static constexpr quint16 DefaultPagePort = 8073;

    bool postOn = false;
    QString urls; // one or more addresses, separated by blanks or new lines
    QString user;
    QString password;
    TScoreboardClass category;
    int minutes = DefaultMinutes;

    bool pageOn = false;
    quint16 pagePort = DefaultPagePort;
    bool pageOpen = false; // served to the local network, not only to this computer

    bool operator==(const TScoreboardSettings &) const = default;

    // The stored settings; a value that is absent or not one of its choices takes its default,
    // an interval below the floor the floor.
    static TScoreboardSettings Read(const TConfigStore &config);
    // Every setting as stored, key and text, in a fixed order.
    QList<std::pair<QString, QString>> Values() const;
};

// The addresses of a list, each http or https with a host and without a user or password in it
// (those go in their own fields, so that no address shown in a message gives them away). nullopt
// and the reason when one is not such an address.
std::optional<QList<QUrl>> ScoreboardUrls(const QString &text, QString *error = nullptr);
