// The schema version of the group's tables on a MariaDB server of the test's own: recorded for new
// tables, tables made before versions taken as they are with their QSOs, tables of a newer
// program refused unchanged, a failed step taken back; and a trace of the connection that never
// holds the password.

#include "DateTime.h"
#include "Errors.h"
#include "LogStore.h"
#include "MariaDbServer.h"
#include "Migrations.h"
#include "SqlServer.h"
#include "Trace.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Builds a QSO whose minute and call both follow i, so rows can be told apart by call; for i = 9
// the time is 10:09 and the call is "R9AA".
TQso Numbered(int i)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 10, i);
    q.FREQ = 14025;
    q.MODE = 1;
    q.CALS = QStringLiteral("R%1AA").arg(i);
    q.TXNR = "599 16";
    q.RXNR = "599 17";
    q.OPERATOR = "1";
    return q;
}

// Keeps the calls in the order the list gives them, so comparing two results also checks the order
// of the QSOs.
QStringList Calls(const QList<TQso> &qsos)
{
    QStringList calls;
    for (const TQso &q : qsos)
        calls << q.CALS;
    return calls;
}

} // namespace

class TestServerSchema : public QObject
{
    Q_OBJECT

    TMariaDbServer m_server;
    // Counts the stations made so far, so each TSqlServer gets its own name: "schema1", "schema2"
    // and so on.
    int m_stations = 0;

    TSqlServerLogin Login() const
    {
        return {QStringLiteral("127.0.0.1"), m_server.Port(), TMariaDbServer::User,
                TMariaDbServer::Password, 3};
    }
    // Connects a new station but does not make or check the tables. On failure it only warns and
    // still returns the station, so the test's own checks report the fault.
    std::unique_ptr<TSqlServer> Connected()
    {
        auto station = std::make_unique<TSqlServer>(QStringLiteral("schema%1").arg(++m_stations));
        QString problem;
        if (!station->ConnectSqlServer(Login(), problem))
            qWarning() << problem;
        return station;
    }
    // A connected station whose tables for call exist or have just been made; a failure is only
    // warned about.
    std::unique_ptr<TSqlServer> Station(const QString &call)
    {
        auto station = Connected();
        QString problem;
        if (!station->EnsureSqlTables(call, problem))
            qWarning() << problem;
        return station;
    }

private slots:
    // Every test needs the test's own server running, so a failed start stops the whole run here.
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Problem())); }

    void newTablesAreRecordedAtTheCurrentVersion()
    {
        auto a = Station("UB1A");
        QCOMPARE(ServerVersionOf(a->Connection(), "LOG_UB1A"), ServerSchemaVersion());
        // A second station finds them so and changes nothing.
        auto b = Station("ub1a");
        QCOMPARE(ServerVersionOf(b->Connection(), "LOG_UB1A"), ServerSchemaVersion());
    }

    // The tables of stations that ran before there were versions: no version table at all.
    void tablesMadeBeforeVersionsAreTakenAsTheyAre()
    {
        auto a = Station("UB2A");
        for (int i = 0; i < 3; ++i)
            a->InsertQso(LastGuid, Numbered(i));
        const QStringList calls = Calls(a->Qsos());
        // Dropping the version table leaves the log tables and their three QSOs as a station from
        // before versions would have left them.
        QVERIFY2(m_server.Admin("DROP TABLE kordvex.KORDVEX_SCHEMA"),
                 qPrintable(m_server.Problem()));
        auto b = Station("UB2A");
        // The second station's EnsureSqlTables records the current version for the old table and
        // keeps its rows, their positions 1..3 and their order.
        QCOMPARE(ServerVersionOf(b->Connection(), "LOG_UB2A"), ServerSchemaVersion());
        QCOMPARE(b->Guids(), (QList<int>{1, 2, 3}));
        QCOMPARE(Calls(b->Qsos()), calls);
        // An insert through b counted through a shows both stations work on the same table.
        b->InsertQso(LastGuid, Numbered(9));
        QCOMPARE(a->QsoCount(), 4);
    }

    void newerTablesAreRefusedUnchanged()
    {
        auto a = Station("UB3A");
        a->InsertQso(LastGuid, Numbered(1));
        a->InsertQso(LastGuid, Numbered(2));
        // One above what this program knows, so the table counts as made by a newer program.
        const int newer = ServerSchemaVersion() + 1;
        QVERIFY2(m_server.Admin(QStringLiteral("UPDATE kordvex.KORDVEX_SCHEMA SET VERSION=%1 WHERE "
                                               "TABLENAME='LOG_UB3A'")
                                    .arg(newer)),
                 qPrintable(m_server.Problem()));
        // Kept so the check at the end can show that the refusal wrote no journal row.
        const quint32 lastEvent = a->LastEventId();
        auto b = Connected();
        QString problem;
        // Connected() is used instead of Station() because the table setup is the step expected to
        // fail here.
        QVERIFY(!b->EnsureSqlTables("UB3A", problem));
        QVERIFY2(problem.contains(NewerSchemaText("LOG_UB3A", newer, ServerSchemaVersion())),
                 qPrintable(problem));
        // The version, the rows and the journal read through a are all as they were before b
        // tried.
        QCOMPARE(ServerVersionOf(a->Connection(), "LOG_UB3A"), newer);
        QCOMPARE(a->Guids(), (QList<int>{1, 2}));
        QCOMPARE(a->LastEventId(), lastEvent);
    }

    // A step that fails takes back what it changed in the log and leaves the version as it was.
    void failedStepIsTakenBack()
    {
        auto a = Station("UB4A");
        const int current = ServerSchemaVersion();
        // QVERIFY inside this lambda only returns from the lambda, which is allowed because the
        // lambda returns void.
        auto insertOne = [](const QSqlDatabase &db, const QString &table) {
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("INSERT INTO `%1` (DT,FREQ,MODE,CALS) VALUES "
                                              "('2024-11-23 10:00:00',14025,1,'R0STEP')")
                                   .arg(table)));
        };
        QList<TServerMigration> steps = ServerMigrations();
        // An extra step at version current + 1 that writes a row and then throws, so the run fails
        // after it has already changed the log.
        steps.append({current + 1, "fails", [&](const QSqlDatabase &db, const QString &table) {
                          insertOne(db, table);
                          throw TStoreError(QStringLiteral("step refused"));
                      }});
        QVERIFY_THROWS_EXCEPTION(TStoreError,
                                 MigrateServerTables(a->Connection(), "LOG_UB4A", false, steps));
        // The row the step inserted is gone and the version has not moved, so the step's change
        // was undone along with it.
        QCOMPARE(ServerVersionOf(a->Connection(), "LOG_UB4A"), current);
        QCOMPARE(a->QsoCount(), 0);
        // The same step without the throw now succeeds. The call returns current while the stored
        // version becomes current + 1 and the row stays.
        steps.last().apply = insertOne;
        QCOMPARE(MigrateServerTables(a->Connection(), "LOG_UB4A", false, steps), current);
        QCOMPARE(ServerVersionOf(a->Connection(), "LOG_UB4A"), current + 1);
        QCOMPARE(a->QsoCount(), 1);
    }

    // The trace of connecting, at its most detailed, names the server and the user; the
    // password, right or wrong, is never in it.
    void connectTraceHoldsNoPassword()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        const QString wrong = QStringLiteral("s3cret-Pa55");
        {
            TTraceLog trace(folder);
            // The most detailed level, so that any line that could carry the password is written
            // to the file.
            trace.SetLevel(TTraceLevel::Debug);
            trace.Install();
            auto right = Station("UB5A");
            QVERIFY(right->Connected());
            TSqlServerLogin login = Login();
            login.password = wrong;
            TSqlServer refused(QStringLiteral("refused"));
            QString problem;
            // A refused login with a password that differs from the server's, so the trace of a
            // failed attempt is checked as well.
            QVERIFY(!refused.ConnectSqlServer(login, problem));
        }
        QFile file(folder + TTraceLog::FileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QString connecting = QStringLiteral("connecting to 127.0.0.1:%1 as %2")
                                       .arg(m_server.Port())
                                       .arg(TMariaDbServer::User);
        // Two lines are expected: one for the station that connects and one for the refused
        // attempt.
        QCOMPARE(text.count(connecting), 2);
        QVERIFY2(text.contains("kordvex.sql: connected to 127.0.0.1"), qPrintable(text));
        QVERIFY2(text.contains("kordvex.sql: connection failed"), qPrintable(text));
        QVERIFY2(!text.contains(TMariaDbServer::Password), qPrintable(text));
        QVERIFY2(!text.contains(wrong), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestServerSchema)
#include "tst_serverschema.moc"
