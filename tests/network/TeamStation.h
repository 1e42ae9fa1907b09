#pragma once

// A station of a team for the tests: its own database, the CQ WW CW rules, and its network on a
// port of 127.0.0.1 that the test chose.

#include "ContestStation.h"
#include "Network.h"

#include <QDir>
#include <QTcpServer>
#include <memory>

inline quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

struct TTeamStation
{
    explicit TTeamStation(quint16 port, const QString &operatorName = QStringLiteral("1"))
        : network(station.book, *station.s.database, port)
    {
        station.Load("cq.xml", "CQ-WW-CW",
                     {{"MyCall", "RA3DX"}, {"MyConstanta", "16"}, {"NetworkTrx", operatorName}});
        network.SetListenAddress(QHostAddress::LocalHost);
        // The tests tick the network's clock themselves.
        network.SetClockInterval(0);
        network.SetStationId(operatorName);
        network.SetBackup([this] {
            const QString name = QDir(station.s.folders.programFolder)
                                     .filePath(QStringLiteral("backup%1.adi").arg(++backups));
            QFile file(name);
            if (!file.open(QIODevice::WriteOnly))
                throw TKordvexError(QStringLiteral("Cannot write ") + name);
            for (const TQso &q : station.book.Qsos())
                file.write(q.CALS.toUtf8() + '\n');
            return name;
        });
    }

    QStringList Calls() const
    {
        QStringList calls;
        for (const TQso &q : station.book.Qsos())
            calls << q.CALS;
        return calls;
    }

    TContestStation station;
    TNetwork network;
    int backups = 0;
};
