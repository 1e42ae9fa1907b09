// The shared log on a MariaDB server of the test's own: the tables and triggers, positions kept
// 1..N by inserts and deletes, the journal as the other stations read it, a connection that cannot
// be made, and two stations logging at the same moment.

#include "CallLookup.h"
#include "Errors.h"
#include "InfoBoard.h"
#include "LogBook.h"
#include "LogStore.h"
#include "MariaDbServer.h"
#include "RulesHolder.h"
#include "SqlServer.h"
#include "TestStation.h"

#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// Builds a QSO whose time moves on by i/86400 and whose call encodes i. For example, i = 1 gives
// "R0BA", i = 10 gives "R0KA" and i = 27 gives "R1BA". Below 26 × 10 these calls are distinct.
TQso Numbered(int i, const QString &op = QStringLiteral("1"))
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 10, 0) + i / 86400.0;
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = QStringLiteral("R%1%2A").arg(i / 26).arg(QChar('A' + i % 26));
    q.TXNR = "599 16";
    q.RXNR = "599 16";
    q.OPERATOR = op;
    return q;
}

// The positions 1..n as the tables should hold them; n = 0 gives an empty list.
QList<int> OneTo(int n)
{
    QList<int> guids;
    for (int i = 1; i <= n; ++i)
        guids << i;
    return guids;
}

} // namespace

class TestSqlServer : public QObject
{
    Q_OBJECT

    TMariaDbServer m_server;
    // Gives each TSqlServer a different name: "station1", "station2" and so on.
    int m_stations = 0;

    TSqlServerLogin Login() const
    {
        return {QStringLiteral("127.0.0.1"), m_server.Port(), TMariaDbServer::User,
                TMariaDbServer::Password, 3};
    }
    // Connects, then makes or finds the tables for call. If either step fails, it warns and
    // returns the station anyway.
    std::unique_ptr<TSqlServer> Station(const QString &call)
    {
        auto station = std::make_unique<TSqlServer>(QStringLiteral("station%1").arg(++m_stations));
        QString problem;
        if (!station->ConnectSqlServer(Login(), problem) ||
            !station->EnsureSqlTables(call, problem))
            qWarning() << problem;
        return station;
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Problem())); }

    void tablesAndTriggers()
    {
        auto a = Station("RA3DX");
        QVERIFY(a->Connected());
        // The name comes back already quoted in backticks, ready to put into SQL.
        QCOMPARE(a->LogTable(), QStringLiteral("`LOG_RA3DX`"));
        QSqlQuery triggers(a->Connection());
        QVERIFY(triggers.exec("SHOW TRIGGERS"));
        QStringList names;
        while (triggers.next())
            names << triggers.value(0).toString();
        // Sorted because the order in which the server lists triggers is not relied on.
        names.sort();
        QCOMPARE(names, (QStringList{"T1_RA3DX", "T2_RA3DX", "T3_RA3DX"}));
        // A second station finds them and creates nothing.
        auto b = Station("ra3dx");
        QVERIFY(b->Connected());
        QCOMPARE(b->LogTable(), a->LogTable());
    }

    // An insert at 3 of 5 moves the later QSOs up; a delete at 3 moves them down; one journal row
    // each, seen by the other station.
    void positionsAndJournal()
    {
        auto a = Station("UA1A"), b = Station("UA1A");
        for (int i = 0; i < 5; ++i)
            a->InsertQso(LastGuid, Numbered(i));
        // b's position in the journal before a's insert, so the next read returns only the rows
        // that come after it.
        quint32 seen = b->LastEventId();
        // Inserting at position 3 among 5 shifts the old positions 3..5 to 4..6. The guids stay
        // 1..6 with no gap, and the new QSO sits at list index 2.
        a->InsertQso(3, Numbered(10, "7"));
        QCOMPARE(a->Guids(), OneTo(6));
        QCOMPARE(a->Qsos().at(2).CALS, Numbered(10).CALS);
        QList<TSqlEvent> events = b->ReadEvents(seen, &seen);
        QCOMPARE(events.size(), 1);
        // Kind 1 is an insert. The row carries the position and the operator of the QSO, "7" here.
        QCOMPARE(events[0].evnt, quint8(1));
        QCOMPARE(events[0].guid, 3);
        QCOMPARE(events[0].op, QStringLiteral("7"));
        // Kind 2 is a delete at position 3, and the positions close back up to 1..5.
        a->DeleteQso(3);
        QCOMPARE(a->Guids(), OneTo(5));
        events = b->ReadEvents(seen, &seen);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].evnt, quint8(2));
        QCOMPARE(events[0].guid, 3);
        QCOMPARE(b->ReadEvents(65535).size(), 1); // the newest row alone
    }

    // A station's poll skips the rows of its own changes, and only those.
    void ownChangesNotOthers()
    {
        auto a = Station("UA2A"), b = Station("UA2A");
        // Both stations start from the same place in the journal.
        quint32 seen = a->LastEventId();
        b->InsertQso(LastGuid, Numbered(1, "B"));
        a->InsertQso(LastGuid, Numbered(2, "A"));
        b->InsertQso(LastGuid, Numbered(3, "B"));
        const QList<TSqlEvent> events = a->ReadEvents(seen, &seen);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].op, QStringLiteral("B"));
        QCOMPARE(events[1].op, QStringLiteral("B"));
        // seen still moves past a's own row, so the next poll does not return to it.
        QCOMPARE(seen, a->LastEventId());
    }

    void moreThan99Events()
    {
        auto a = Station("UA3A"), b = Station("UA3A");
        quint32 seen = b->LastEventId();
        for (int i = 0; i < 150; ++i)
            a->InsertQso(LastGuid, Numbered(i));
        // A read returns at most 99 rows, so 150 inserts take reads of 99 and 51, and a third read
        // returns nothing.
        QCOMPARE(b->ReadEvents(seen, &seen).size(), 99);
        QCOMPARE(b->ReadEvents(seen, &seen).size(), 51);
        QCOMPARE(b->ReadEvents(seen, &seen).size(), 0);
    }

    void anEraseIsSeen()
    {
        auto a = Station("UA4A"), b = Station("UA4A");
        for (int i = 0; i < 3; ++i)
            a->InsertQso(LastGuid, Numbered(i));
        const quint32 seen = b->LastEventId();
        // Erasing three QSOs shows up as a single row of kind 3, not as one row per QSO.
        a->EraseLog();
        QCOMPARE(a->QsoCount(), 0);
        const QList<TSqlEvent> events = b->ReadEvents(seen);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].evnt, quint8(3));
        QVERIFY(events[0].id > seen);
    }

    // A table the server lists in another letter case is found, not created again.
    void letterCase()
    {
        // The table is made directly through the admin connection with a lower-case name and a
        // single column, as if another program had made it.
        QVERIFY2(m_server.Admin("USE kordvex; CREATE TABLE `log_ua5a` (`ID` int)"),
                 qPrintable(m_server.Problem()));
        TSqlServer station(QStringLiteral("letters"));
        QString problem;
        QVERIFY(station.ConnectSqlServer(Login(), problem));
        QVERIFY2(station.EnsureSqlTables("UA5A", problem), qPrintable(problem));
        QSqlQuery tables(station.Connection());
        // With the existing table accepted, no event table is made for it either.
        QVERIFY(tables.exec("SHOW TABLES LIKE 'LOG_UA5A_EVENT'"));
        QVERIFY(!tables.next());
    }

    // The log store's operations on the server's table: what the station reads and writes is
    // the group's log, and every change shows in the journal.
    void theLogStoreOnTheServer()
    {
        auto server = Station("UA7A"), other = Station("UA7A");
        TTestStation station;
        // A log store over the test station's local database, switched by SetSqlServer to work on
        // the group's table on the server.
        TLogStore log(*station.database);
        log.SetSqlServer(server.get());
        quint32 seen = other->LastEventId();
        for (int i = 0; i < 4; ++i)
            log.InsertQso(LastGuid, Numbered(i));
        QCOMPARE(log.QsoCount(), 4);
        QCOMPARE(log.TableName(), QStringLiteral("`LOG_UA7A`"));
        // Positions start at 1, so position 2 holds Numbered(1), whose call is "R0BA".
        QCOMPARE(log.SelectQso(2).CALS, Numbered(1).CALS);
        QCOMPARE(log.SelectQso(2).DT, Numbered(1).DT);
        // Only "R0BA" among "R0AA" to "R0DA" contains "BA", so completion finds that call.
        QCOMPARE(log.CompleteCall("BA"), Numbered(1).CALS);
        TQso changed = log.SelectQso(2);
        changed.RXNR = "599 25";
        log.ReplaceQso(2, changed);
        QCOMPARE(log.SelectQso(2).RXNR, QStringLiteral("599 25"));
        log.DeleteQso(1);
        QCOMPARE(other->Guids(), OneTo(3));
        // Summed as quint32, so it wraps the same way on both sides. The sum is taken from the
        // other station's rows, which shows the checksum is computed from the server's table.
        quint32 checksum = 0;
        for (const TQso &q : other->Qsos())
            checksum += quint32(q.CRC32);
        QCOMPARE(log.LogChecksum(), checksum);
        // Inserts 1..4, the change as a deletion and an insertion at 2, the deletion at 1.
        QList<int> kinds;
        for (const TSqlEvent &e : other->ReadEvents(seen, &seen))
            kinds << e.evnt * 10 + e.guid;
        QCOMPARE(kinds, (QList<int>{11, 12, 13, 14, 22, 12, 21}));
        log.EraseLog();
        QCOMPARE(other->QsoCount(), 0);
    }

    // The board is made from the log book, whatever keeps the log: the group's table on the
    // server shows what a database file shows.
    void theBoardOnTheServer()
    {
        auto server = Station("UA3B");
        TTestStation onServer, inFile;
        TLogStore serverLog(*onServer.database);
        serverLog.SetSqlServer(server.get());
        // The same four QSOs go into both logs, so any difference in the board comes from where
        // the log is kept.
        auto qso = [](const char *call, int hour, int minute, int khz, int mode, int score) {
            TQso q;
            q.DT = EncodeDateTime(2025, 1, 11, hour, minute);
            q.CALS = QString::fromLatin1(call);
            q.FREQ = khz;
            q.MODE = quint8(mode);
            q.SCORE = quint16(score);
            q.MULTI = 1;
            return q;
        };
        const QList<TQso> qsos = {
            qso("RA3AB", 15, 10, 3510, 1, 2), qso("RA3AB", 15, 40, 3520, 1, 2),
            qso("UA9CDC", 15, 29, 3530, 1, 3), qso("F5ABC", 15, 5, 7010, 0, 5)};
        struct TShown
        {
            TScoreTotals totals;
            TPodturGrid grid;
        };
        // Two sub-rounds of half an hour; a call once per band in each.
        auto board = [&](TTestStation &station, TLogStore &log) {
            QFile file(station.folders.dataFolder + "tours.xml");
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the contest file");
            file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<contest_rules name="Tours">
  <contest ID="TOURS" title="Tours">
    <repeat band="yes" time="yes"/>
    <time p1="15:00/15:30" p2="15:30/16:00"/>
    <score qso="1"/>
  </contest>
</contest_rules>
)");
            file.close();
            station.config->ConfigSet("MyFileContest", "tours.xml");
            station.config->ConfigSet("MyContest", "TOURS");
            TCallLookup lookup(*station.database);
            TRulesHolder rules(*station.config, lookup, station.folders.dataFolder);
            // An empty result from loading the rules means the contest file was accepted.
            if (!rules.LoadContestRules().isEmpty())
                qFatal("the contest file was refused");
            for (const TQso &q : qsos)
                log.InsertQso(LastGuid, q);
            TLogBook book(*station.database, log, rules);
            book.Load();
            // Band 1 is made current before the grid is built from the rules.
            rules.Rules().SetCurBand(1);
            TInfoBoard shown(book);
            return TShown{shown.ScoreTotals(), shown.PodturGrid(rules.Rules())};
        };
        const TShown fromServer = board(onServer, serverLog);
        QCOMPARE(server->QsoCount(), 4);
        const TScoreTotals &totals = fromServer.totals;
        QCOMPARE(totals.all.qsos, 4);
        // The scores 2 + 2 + 3 + 5 give 12.
        QCOMPARE(totals.all.score, 12);
        QCOMPARE(totals.rows[3].qsos, 3);  // 80/CW
        QCOMPARE(totals.rows[4].score, 5); // 40/SSB
        const TPodturGrid &grid = fromServer.grid;
        // RA3AB has one QSO in each half hour (15:10 and 15:40). UA9CDC has one at 15:29, in the
        // first half hour only. F5ABC, on 7010, is not among the rows.
        QCOMPARE(grid.rows.size(), 2);
        QCOMPARE(grid.rows[0].call, QStringLiteral("RA3AB"));
        QCOMPARE(grid.rows[0].counts, (QList<qint32>{1, 1}));
        QCOMPARE(grid.rows[1].call, QStringLiteral("UA9CDC"));
        QCOMPARE(grid.rows[1].counts, (QList<qint32>{1, 0}));

        // The same lambda runs over the station's own file log for comparison.
        const TShown fromFile = board(inFile, *inFile.log);
        // The totals are compared through their rendered table with the same formula.
        QCOMPARE(ScoreTable(fromServer.totals, FormulaMulMulti),
                 ScoreTable(fromFile.totals, FormulaMulMulti));
        QCOMPARE(fromServer.grid.rows, fromFile.grid.rows);
    }

    // The server drops a connection that was idle too long: the next statement opens it again;
    // a server known not to answer is not waited for.
    void aDroppedConnection()
    {
        auto server = Station("UA2B");
        TTestStation station;
        TLogStore log(*station.database);
        log.SetSqlServer(server.get());
        log.InsertQso(LastGuid, Numbered(1));
        QSqlQuery id(server->Connection());
        QVERIFY(id.exec("SELECT CONNECTION_ID()") && id.next());
        // The server closes this station's connection by its id, as it would close an idle one.
        QVERIFY2(m_server.Admin(QStringLiteral("KILL CONNECTION %1").arg(id.value(0).toInt())),
                 qPrintable(m_server.Problem()));
        // The next statement still works, so the station has opened the connection again by
        // itself.
        QCOMPARE(log.QsoCount(), 1);
        log.InsertQso(LastGuid, Numbered(2));
        QCOMPARE(log.QsoCount(), 2);

        server->SetUnreachable();
        // Once marked unreachable, reads and writes throw at once instead of waiting.
        QVERIFY_THROWS_EXCEPTION(TStoreError, log.InsertQso(LastGuid, Numbered(3)));
        QVERIFY_THROWS_EXCEPTION(TStoreError, log.QsoCount());
        QVERIFY_THROWS_EXCEPTION(TStoreError, log.SelectQso(1));
        QVERIFY(server->Reconnect());
        // After reconnecting the count is still 2, so the insert that threw added nothing.
        QCOMPARE(log.QsoCount(), 2);
    }

    void connectionsThatFail_data()
    {
        QTest::addColumn<bool>("wrongPassword");
        QTest::newRow("nobody listens") << false;
        QTest::newRow("wrong password") << true;
    }

    void connectionsThatFail()
    {
        QFETCH(bool, wrongPassword);
        TSqlServerLogin login = Login();
        if (wrongPassword) {
            login.password = QStringLiteral("s3cret-Pa55");
        } else {
            QTcpServer probe;
            // The probe accepts the TCP connection but never answers like a database server, so
            // the login has to give up when its timeout runs out.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            login.port = probe.serverPort();
        }
        // Keeps the wait in the "nobody listens" case short.
        login.timeoutSeconds = 2;
        TSqlServer station(QStringLiteral("failing"));
        QString problem;
        QVERIFY(!station.ConnectSqlServer(login, problem));
        QVERIFY2(problem.startsWith("Ошибка соединения с базой данных: "), qPrintable(problem));
        // This holds for both rows: the real password in the first case and the wrong one in the
        // second.
        QVERIFY(!problem.contains(login.password));
        QVERIFY(!station.Connected());
    }

    // Stations that start at once on a call new to the server: one makes the tables, the
    // others find them whole.
    void stationsStartOnANewCall()
    {
        std::atomic<int> failures{0};
        // Each thread makes and uses its own TSqlServer, and any failure is counted instead of
        // being checked with QVERIFY inside the thread.
        auto start = [&](int station) {
            TSqlServer store(QStringLiteral("starting%1").arg(station));
            QString problem;
            try {
                if (store.ConnectSqlServer(Login(), problem) &&
                    store.EnsureSqlTables("UA8B", problem)) {
                    store.InsertQso(LastGuid, Numbered(station));
                    return;
                }
            } catch (const TKordvexError &error) {
                problem = error.Text();
            }
            qWarning() << problem;
            ++failures;
        };
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back(QThread::create(start, i));
        for (auto &thread : threads)
            thread->start();
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(failures.load(), 0);
        // Every thread added one QSO, so the positions are 1..4 with none lost to a race over
        // making the tables.
        QCOMPARE(Station("UA8B")->Guids(), OneTo(4));
    }

    // Two stations log at the same moment, appending and inserting: positions stay 1..N with
    // nothing doubled or lost.
    void twoStationsAtOnce()
    {
        {
            // The tables are made before the threads start. The block closes this station again so
            // that only the two threads work on the log.
            auto setup = Station("UA6A");
            QVERIFY(setup->Connected());
        }
        std::atomic<int> failures{0};
        auto work = [&](int station) {
            TSqlServer store(QStringLiteral("thread%1").arg(station));
            QString problem;
            if (!store.ConnectSqlServer(Login(), problem) ||
                !store.EnsureSqlTables("UA6A", problem)) {
                ++failures;
                return;
            }
            try {
                for (int i = 0; i < 60; ++i) {
                    const TQso q = Numbered(station * 1000 + i, QString::number(station));
                    // At i = 4, 9, …, 59 the QSO goes in at position 1 + i/5, that is 1 to 12. All
                    // the other QSOs are appended.
                    if (i % 5 == 4)
                        store.InsertQso(1 + i / 5, q);
                    else
                        store.InsertQso(LastGuid, q);
                    // Position 1 is deleted at i = 19, 39 and 59, three times per thread.
                    if (i % 20 == 19)
                        store.DeleteQso(1);
                }
            } catch (const TKordvexError &) {
                ++failures;
            }
        };
        std::unique_ptr<QThread> one(QThread::create(work, 1)), two(QThread::create(work, 2));
        one->start();
        two->start();
        QVERIFY(one->wait(120000));
        QVERIFY(two->wait(120000));
        QCOMPARE(failures.load(), 0);
        auto check = Station("UA6A");
        // 2 × 60 inserts minus 2 × 3 deletes leave 114 QSOs, at positions 1..114 with no gap or
        // repeat.
        QCOMPARE(check->QsoCount(), 2 * 60 - 2 * 3);
        QCOMPARE(check->Guids(), OneTo(2 * 60 - 2 * 3));
    }
};

QTEST_GUILESS_MAIN(TestSqlServer)
#include "tst_sqlserver.moc"
