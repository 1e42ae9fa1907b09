// The log's storage through its one interface: the same cases on the station's database file and
// on the group's table on a MariaDB server of the test's own. After each case the log reads back
// in order with its positions 1..N, its count and its checksum.

#include "Errors.h"
#include "FileLogStorage.h"
#include "MariaDbServer.h"
#include "ServerLogStorage.h"
#include "SqlServer.h"
#include "TestStation.h"

#include <QTest>
#include <memory>

namespace {

// The QSO of a call: each call its own minute, so that its CRC is its own.
TQso QsoOf(const QString &call)
{
    int minute = 0;
    for (const QChar c : call)
        minute = (minute * 7 + c.unicode()) % 1440;
    return QsoStoredForm(MakeQso(call, minute));
}

QList<TQso> QsosOf(const QString &calls)
{
    QList<TQso> qsos;
    for (const QString &call : calls.split(QLatin1Char(','), Qt::SkipEmptyParts))
        qsos << QsoOf(call);
    return qsos;
}

int GuidOf(const QString &text)
{
    return text == QLatin1String("end") ? LastGuid : text.toInt();
}

// Runs one step: "insert G CALL" (G a position or "end"), "append N CALL" (N: where the caller's
// copy ends), "delete G", "replace G CALL", "points G SCORE", "rows G:CALL,G:CALL", "erase",
// "log CALL,CALL" (the log replaced), "together" (an append and a deletion of the first QSO in
// one Atomic) and "undone" (an append in an Atomic that then fails).
void Run(TLogStorage &storage, const QString &step)
{
    const QStringList w = step.split(QLatin1Char(' '));
    const QString &verb = w[0];
    if (verb == "insert") {
        storage.InsertQso(GuidOf(w[1]), QsoOf(w[2]), false);
    } else if (verb == "append") {
        storage.AppendQso(w[1].toInt(), QsoOf(w[2]), false);
    } else if (verb == "delete") {
        storage.DeleteQso(w[1].toInt());
    } else if (verb == "replace") {
        storage.ReplaceQso(w[1].toInt(), QsoOf(w[2]));
    } else if (verb == "points") {
        storage.SetQsoPoints(w[1].toInt(), quint16(w[2].toInt()), 1, 0);
    } else if (verb == "rows") {
        QList<TLogStorage::TRow> rows;
        for (const QString &row : w[1].split(QLatin1Char(',')))
            rows.append({row.section(':', 0, 0).toInt(), QsoOf(row.section(':', 1))});
        storage.WriteRows(rows);
    } else if (verb == "erase") {
        storage.EraseLog();
    } else if (verb == "log") {
        storage.ReplaceLog(QsosOf(w[1]));
    } else if (verb == "together") {
        storage.Atomic([&] {
            storage.InsertQso(LastGuid, QsoOf("T"), false);
            storage.DeleteQso(1);
        });
    } else if (verb == "undone") {
        storage.Atomic([&] {
            storage.InsertQso(LastGuid, QsoOf("U"), false);
            throw TStoreError(QStringLiteral("stopped half-way"));
        });
    } else {
        QFAIL(qPrintable("no such step: " + step));
    }
}

} // namespace

class TestLogStorage : public QObject
{
    Q_OBJECT

    TMariaDbServer m_server;
    int m_logs = 0;

    // A storage of the kind named, on a log of its own that holds A1, A2, A3.
    struct TLog
    {
        TTestStation station;
        std::unique_ptr<TSqlServer> server;
        std::unique_ptr<TLogStorage> storage;
    };
    std::unique_ptr<TLog> Open(const QString &kind)
    {
        auto log = std::make_unique<TLog>();
        if (kind == QLatin1String("file")) {
            log->storage = std::make_unique<TFileLogStorage>(*log->station.database);
        } else {
            const int n = ++m_logs;
            log->server = std::make_unique<TSqlServer>(QStringLiteral("storage%1").arg(n));
            QString problem;
            if (!log->server->ConnectSqlServer({QStringLiteral("127.0.0.1"), m_server.Port(),
                                                TMariaDbServer::User, TMariaDbServer::Password, 3},
                                               problem) ||
                !log->server->EnsureSqlTables(QStringLiteral("UA%1S").arg(n), problem))
                qWarning() << problem;
            log->storage = std::make_unique<TServerLogStorage>(*log->server);
        }
        for (const TQso &q : QsosOf("A1,A2,A3"))
            log->storage->InsertQso(LastGuid, q, false);
        return log;
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Problem())); }

    void operations_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("steps"); // ";" between steps
        QTest::addColumn<bool>("fails");    // the last step throws TStoreError
        QTest::addColumn<QString>("calls"); // the log after them
        QTest::addColumn<int>("score2");    // SCORE of the QSO at 2
        struct TCase
        {
            const char *name, *steps;
            bool fails;
            const char *calls;
            int score2;
        };
        const TCase cases[] = {
            {"append", "insert end B", false, "A1,A2,A3,B", 0},
            {"append where the log ends", "append 4 B;append 5 C", false, "A1,A2,A3,B,C", 0},
            {"insert at a position", "insert 2 B", false, "A1,B,A2,A3", 0},
            {"insert first", "insert 1 B", false, "B,A1,A2,A3", 0},
            {"insert right after the last", "insert 4 B", false, "A1,A2,A3,B", 0},
            {"delete the first", "delete 1", false, "A2,A3", 0},
            {"delete the last", "delete 3", false, "A1,A2", 0},
            {"delete, then insert", "delete 2;insert 1 B", false, "B,A1,A3", 0},
            {"replace", "replace 2 B", false, "A1,B,A3", 0},
            {"replace past the end", "replace 4 B", true, "A1,A2,A3", 0},
            {"points", "points 2 5", false, "A1,A2,A3", 5},
            {"rows rewritten", "rows 1:X,3:Y", false, "X,A2,Y", 0},
            {"erase", "erase", false, "", 0},
            {"erase, then append", "erase;insert end B;insert end C", false, "B,C", 0},
            {"the log replaced", "log X,Y", false, "X,Y", 0},
            {"changes together", "together", false, "A2,A3,T", 0},
            {"changes all or none", "undone", true, "A1,A2,A3", 0},
        };
        for (const char *kind : {"file", "server"})
            for (const TCase &c : cases)
                QTest::addRow("%s: %s", kind, c.name)
                    << QString::fromLatin1(kind) << QString::fromLatin1(c.steps) << c.fails
                    << QString::fromLatin1(c.calls) << c.score2;
    }
    void operations()
    {
        QFETCH(QString, kind);
        QFETCH(QString, steps);
        QFETCH(bool, fails);
        QFETCH(QString, calls);
        QFETCH(int, score2);
        const std::unique_ptr<TLog> log = Open(kind);
        TLogStorage &storage = *log->storage;
        const QStringList list = steps.split(QLatin1Char(';'));
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            Run(storage, list[i]);
        if (fails)
            QVERIFY_THROWS_EXCEPTION(TStoreError, Run(storage, list.last()));
        else
            Run(storage, list.last());

        const QList<TQso> expected = QsosOf(calls);
        QList<int> guids;
        QList<TQso> read;
        storage.ForEachQsoAfter(0, [&](int guid, const TQso &q) {
            guids << guid;
            read << q;
            return true;
        });
        QList<int> oneToN;
        quint32 checksum = 0;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            oneToN << int(i + 1);
            checksum += quint32(expected[i].CRC32);
        }
        QStringList readCalls;
        for (const TQso &q : read)
            readCalls << q.CALS;
        QCOMPARE(readCalls.join(','), calls);
        QCOMPARE(guids, oneToN);
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].DT, expected[i].DT);
            QCOMPARE(read[i].CRC32, expected[i].CRC32);
        }
        QCOMPARE(storage.QsoCount(), int(expected.size()));
        QCOMPARE(storage.LogChecksum(), checksum);
        if (expected.isEmpty()) {
            QCOMPARE(storage.Qso(LastGuid), std::nullopt);
        } else {
            QCOMPARE(storage.Qso(LastGuid)->CALS, expected.last().CALS);
            QCOMPARE(storage.Qso(int(expected.size()))->CALS, expected.last().CALS);
        }
        QCOMPARE(storage.Qso(int(expected.size()) + 1), std::nullopt);
        if (expected.size() >= 2)
            QCOMPARE(int(storage.Qso(2)->SCORE), score2);
    }
};

QTEST_GUILESS_MAIN(TestLogStorage)
#include "tst_logstorage.moc"
