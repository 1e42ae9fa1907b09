#pragma once

#include "CallLookup.h"
#include "LogBook.h"
#include "RulesHolder.h"
#include "TestStation.h"

#include <QList>
#include <QMap>
#include <QString>

// The contest, settings and QSOs (as typed) of a golden log in tests/data/golden.
struct TGoldenLog
{
    QString contestFile;
    QString contestId;
    QMap<QString, QString> config;
    QList<TQso> qsos;
};
TGoldenLog ReadGoldenLog(const QString &name);

// Where a contest station finds its contest files.
enum class TContestFiles {
    Shipped,  // the files in data/
    OwnFolder // the station's own data folder, filled with WriteContestFile
};

// A station with the real country file, the project's oblast file and contest files, for tests
// and benchmarks that work whole contests. Loading the country file takes a while: one station
// per test class is enough.
struct TContestStation
{
    explicit TContestStation(TContestFiles files = TContestFiles::Shipped);

    // A contest file of the test's own, in the station's data folder (TContestFiles::OwnFolder).
    bool WriteContestFile(const QString &name, const QByteArray &xml);

    // Stores the settings, then loads the contest; returns the holder's report.
    QString Load(const QString &file, const QString &id, const QMap<QString, QString> &config = {});
    TRules &Rules() { return holder.Rules(); }

    // Logs a QSO as the entry window does: the exchange normalised, then appended through the log
    // book, which works out points, multiplier and bonus. Returns it as it was stored.
    TQso Log(TQso qso);

    // Empties the log, loads the contest and settings of a golden log (tests/data/golden) and logs
    // its QSOs. Returns them as stored.
    QList<TQso> LogGolden(const QString &name);

    TTestStation s;
    TCallLookup lookup;
    TRulesHolder holder;
    // Every change of the log goes through it; a test that writes the store directly calls Load().
    TLogBook book;
};

// The folder of the shipped contest files, ending with a separator.
QString ContestFolder();

// What each multiplier and bonus item of the rules has worked, item by item.
QStringList WorkedValues(const TRules &rules);
