/*
 * Provides a fixture for contest-selection tests. Its station has a data folder with copies of
 * every shipped XML contest file, and it hands out the services the selection needs, all built
 * from the station's own objects. The clock is the member now and erasing the log goes through the
 * log book, so a test can set the time and see erasures in the book. WriteDataFile and AddQsos
 * prepare the data folder and the log, and ConfigSnapshot records the settings for
 * before-and-after comparisons.
 */
#pragma once

// A station for the contest selection tests: a database, the reference tables, a rules holder on
// the station's data folder, which holds copies of the shipped contest files (data/*.xml).

#include "ContestSelection.h"
#include "LogBook.h"
#include "RulesTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

struct TSelectionStation
{
    // Initialisers run in declaration order: the lookup on the database, the holder on the lookup
    // and the data folder, and the book on the holder.
    TSelectionStation()
        : lookup(*s.database)
        , holder(*s.config, lookup, s.folders.dataFolder)
        , book(*s.database, *s.log, holder)
    {
        FillReferenceTables(*s.database);
        // The lookup was built before the tables were filled, so it must reload.
        lookup.Reload();
        // The folder is created before copying because QFile::copy neither creates folders nor
        // overwrites an existing file.
        QDir().mkpath(s.folders.dataFolder);
        for (const QString &name : ShippedFiles())
            QFile::copy(QStringLiteral(KORDVEX_SOURCE_DATA "/") + name,
                        s.folders.dataFolder + name);
        s.prompts.shown.clear(); // the database's own first-start message
    }

    static QStringList ShippedFiles()
    {
        // Only files matching *.xml are listed, sorted by name.
        return QDir(QStringLiteral(KORDVEX_SOURCE_DATA))
            .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }

    TContestSelectionServices Services()
    {
        TContestSelectionServices services;
        services.database = s.database.get();
        services.config = s.config.get();
        services.log = s.log.get();
        services.rules = &holder;
        services.programFolder = s.folders.programFolder;
        services.dataFolder = s.folders.dataFolder;
        services.version = QStringLiteral("1.2.3.4");
        // Captures this, so the services stay valid only while the station lives; now is read at
        // call time, so later changes to it show.
        services.localNow = [this] { return now; };
        services.eraseLog = [this](const std::function<void()> &alongWith) {
            book.Erase(alongWith);
        };
        return services;
    }

    void WriteDataFile(const QString &name, const QByteArray &content)
    {
        QFile file(s.folders.dataFolder + name);
        // On failure QVERIFY records it and returns from this helper only, and the calling test
        // carries on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void AddQsos(int count)
    {
        static const char *calls[] = {"UA3ABC", "DL1ABC", "K1ABC", "UA9AA", "UR5AA"};
        // Calls cycle through the five with minute i, so 7 QSOs give UA3ABC, DL1ABC, K1ABC, UA9AA,
        // UR5AA, UA3ABC, DL1ABC. They go straight into the log, and book.Load then brings the book
        // in line.
        for (int i = 0; i < count; ++i)
            s.log->InsertQso(LastGuid, MakeQso(QLatin1String(calls[i % 5]), i));
        book.Load();
    }

    // Every configuration value the selection may touch, for "nothing changed" checks.
    QStringList ConfigSnapshot() const
    {
        QStringList values;
        for (const char *name : {"MyCall", "MyContest", "MyContestName", "MyFileContest",
                                 "MyWriteLog", "MyWriteLogTime", "MyConstanta", "MyWorkMode"})
            values << QLatin1String(name) + QLatin1Char('=') +
                          s.config->ConfigGet(QLatin1String(name)).value_or("{}");
        return values;
    }

    TTestStation s;
    TCallLookup lookup;
    TRulesHolder holder;
    TLogBook book;
    QDateTime now{QDate(2024, 5, 11), QTime(21, 5, 9)};
};

// The group names of the shipped files.
inline const QString CqGroup = QStringLiteral("Соревнования журнала CQ");
inline const QString InternationalGroup = QStringLiteral("Международные соревнования");
inline const QString RussianGroup = QStringLiteral("Российские соревнования");
