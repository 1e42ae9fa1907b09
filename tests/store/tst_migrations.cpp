// The schema version of the station's file: files made by earlier programs brought up to date with
// their QSOs, a copy of their log written once before, a file of a newer program refused without a
// byte changed, and a step that fails taken back whole.

#include "Adif.h"
#include "Database.h"
#include "Errors.h"
#include "LogStore.h"
#include "Migrations.h"
#include "TestStation.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The statements the programs before schema versions made a new file with. The oldest made
// neither the cluster spots (added at a later start) nor the index on positions.
const QStringList FirstSchema{
    R"(CREATE TABLE "CONFIG" ("ID" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"CONFNAME" Char(128) NOT NULL,"CONFVALUE" Char(128) NOT NULL);)",
    R"(CREATE TABLE "OPERATOR" ("ID" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"CALS" Char(16),"FAM" Char(32),"NAME" Char(32),"OTCH" Char(32),"YEAR" Integer DEFAULT 0,"SPORT" Integer DEFAULT 0,"CAT" Integer DEFAULT 0);)",
    R"(CREATE TABLE "LOG" ("ID" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"GUID" Integer NOT NULL,"DT" DATETIME NOT NULL,"FREQ" Integer NOT NULL,"MODE" Integer NOT NULL,"CALS" Char(16) NOT NULL,"TXNR" Char(16),"RXNR" Char(16),"CRC32" Int NOT NULL DEFAULT 0,"SCORE" Int NOT NULL DEFAULT 0,"MULTI" Int NOT NULL DEFAULT 0,"BONUS" Int NOT NULL DEFAULT 0,"OPERATOR" Char(16),"NOTE" VARCHAR(200));)",
    R"(CREATE INDEX "LOG_DT" ON "LOG" ("DT");)",
    R"(CREATE INDEX "CALS_IDX" ON "LOG" ("CALS");)",
    R"(CREATE TABLE "DXCC" ("dId" Integer NOT NULL PRIMARY KEY,"dDxcc" char(32),"dCountry" char(6),"dCQ" Integer,"dITU" Integer,"dCont" char(2),"dUTC" double,"dLatitude" double,"dLongitude" double);)",
    R"(CREATE INDEX "DXCCKEY" ON "DXCC" ("dDxcc");)",
    R"(CREATE TABLE "PREF" ("pId" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"pDxcc" Integer,"pPref" char(15),"pCQ" Integer,"pITU" Integer,"pLatitude" double,"pLongitude" double);)",
    R"(CREATE INDEX "PREFKEY" ON "PREF" ("pPref");)",
    R"(CREATE TABLE IF NOT EXISTS "CTY_RUS" ("rId" Integer NOT NULL PRIMARY KEY,"rObl" char(32),"rState" char(2),"rCQ" Integer,"rITU" Integer,"rCont" char(2),"rUTC" double,"rLatitude" double,"rLongitude" double);)",
    R"(CREATE TABLE IF NOT EXISTS "CTY_RUSPREF" ("rpId" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"rpObl" Integer,"rpPref" char(6));)",
    "CREATE TRIGGER T1 BEFORE INSERT ON LOG WHEN NEW.guid isnull BEGIN insert into log "
    "(guid,dt,freq,mode,cals,txnr,rxnr,crc32,score,multi,bonus,operator,note) values ( (SELECT "
    "COUNT(*)+1 FROM LOG),NEW.dt,NEW.freq,NEW.mode,NEW.cals,NEW.txnr,NEW.rxnr,NEW.crc32,"
    "NEW.score,NEW.multi,NEW.bonus,NEW.operator,NEW.note); SELECT RAISE(IGNORE); END",
    "CREATE TRIGGER T2 BEFORE INSERT ON LOG WHEN NEW.guid NOT null BEGIN UPDATE LOG SET GUID = "
    "GUID + 1 WHERE GUID>=NEW.guid; END;",
    "CREATE TRIGGER T3 AFTER DELETE ON LOG BEGIN UPDATE LOG SET GUID = GUID - 1 WHERE "
    "GUID>OLD.guid; END;",
};
const QString ClusterTable =
    R"(CREATE TABLE IF NOT EXISTS "CLUSTER" ("ID" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"DT" DATETIME NOT NULL,"FREQ" Integer,"MODE" Integer,"CALS" char(16));)";
const QString GuidIndex = R"(CREATE INDEX IF NOT EXISTS "LOG_GUID" ON "LOG" ("GUID","CALS");)";

enum class OldSchema { First, WithCluster, WithGuidIndex };

const char *LogColumns = "GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,MULTI,BONUS,OPERATOR,NOTE";

QStringList Rows(const QSqlDatabase &db, const QString &sql)
{
    QStringList rows;
    QSqlQuery query(db);
    if (!query.exec(sql))
        return {QStringLiteral("<failed: ") + query.lastError().text() + QLatin1Char('>')};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Runs work on a connection of its own to the file, closed afterwards.
template <typename Work> void WithFile(const QString &fileName, Work &&work)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(fileName);
        QVERIFY(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

void Run(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
}

// A file as an earlier program left it, with its log written as that program wrote it (appends
// and one insert through the triggers).
void MakeOldFile(const QString &fileName, OldSchema schema, bool withQsos)
{
    WithFile(fileName, [&](QSqlDatabase &db) {
        for (const QString &statement : FirstSchema)
            Run(db, statement);
        if (schema != OldSchema::First)
            Run(db, ClusterTable);
        if (schema == OldSchema::WithGuidIndex)
            Run(db, GuidIndex);
        Run(db, "INSERT INTO CONFIG (CONFNAME,CONFVALUE) VALUES('MYCALL','RA3DX')");
        if (schema != OldSchema::First)
            Run(db, "INSERT INTO CLUSTER (DT,FREQ,MODE,CALS) VALUES('2016-08-20 08:00:00',140250,"
                    "1,'DL1AA')");
        if (!withQsos)
            return;
        for (const char *call : {"UA1AA", "UA2BB", "UA3CC"})
            Run(db, QStringLiteral("INSERT INTO LOG (DT,FREQ,MODE,CALS,TXNR,RXNR,CRC32,SCORE,"
                                   "OPERATOR) VALUES('2016-08-20 08:30:00',14050,1,'%1','599001',"
                                   "'599017',-12345,2,'1')")
                        .arg(call));
        Run(db, "INSERT INTO LOG (GUID,DT,FREQ,MODE,CALS,TXNR,RXNR,NOTE) VALUES(2,'2016-08-20 "
                "08:31:00',7020,1,'R9ZZ','599002','599444','late')");
    });
}

QStringList LogRows(const QString &fileName)
{
    QStringList rows;
    WithFile(fileName, [&](QSqlDatabase &db) {
        rows = Rows(db, QStringLiteral("SELECT %1 FROM LOG ORDER BY GUID").arg(LogColumns));
    });
    return rows;
}

// What the file is made of, for comparing a brought-up file with a new one.
QStringList SchemaOf(const QSqlDatabase &db)
{
    return Rows(db, "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' "
                    "ORDER BY type, name");
}

int VersionOf(const QString &fileName)
{
    int version = -1;
    WithFile(fileName,
             [&](QSqlDatabase &db) { version = Rows(db, "PRAGMA user_version")[0].toInt(); });
    return version;
}

QByteArray Bytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList CopiesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.adi"}, QDir::Files, QDir::Name);
}

// A database with the program's own copy writer, as start-up wires it.
struct TOpened
{
    explicit TOpened(const TFolders &folders)
        : database(folders)
        , log(database)
    {
        database.SetLogCopyWriter(
            [this](const QString &fileName) { ExportAdif(log, fileName, "9.9"); });
    }
    TDatabase database;
    TLogStore log;
};

} // namespace

class TestMigrations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_newDir;
    QStringList m_newSchema;

private slots:
    void initTestCase()
    {
        // The schema of a file this program makes new, to compare the brought-up ones with.
        const TFolders folders = TFolders::FromProgramFolder(m_newDir.path());
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        m_newSchema = SchemaOf(db.Connection());
        QCOMPARE(Rows(db.Connection(), "PRAGMA user_version"),
                 QStringList{QString::number(FileSchemaVersion())});
    }

    void olderFilesAreBroughtUpToDate_data()
    {
        QTest::addColumn<OldSchema>("schema");
        QTest::addColumn<bool>("withQsos");
        QTest::newRow("first files") << OldSchema::First << true;
        QTest::newRow("with cluster spots") << OldSchema::WithCluster << true;
        QTest::newRow("with the position index") << OldSchema::WithGuidIndex << true;
        QTest::newRow("first files, empty log") << OldSchema::First << false;
    }
    void olderFilesAreBroughtUpToDate()
    {
        QFETCH(OldSchema, schema);
        QFETCH(bool, withQsos);
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        const QString fileName = TDatabase::FileNameIn(folders);
        MakeOldFile(fileName, schema, withQsos);
        const QStringList before = LogRows(fileName);
        QCOMPARE(before.size(), withQsos ? 4 : 0);
        {
            TScriptedPrompts prompts;
            TOpened opened(folders);
            QVERIFY2(opened.database.OpenDatabase(prompts), qPrintable(prompts.Texts().join('\n')));
            QCOMPARE(SchemaOf(opened.database.Connection()), m_newSchema);
            QCOMPARE(Rows(opened.database.Connection(),
                          QStringLiteral("SELECT %1 FROM LOG ORDER BY GUID").arg(LogColumns)),
                     before);
            TConfigStore config(opened.database);
            QCOMPARE(config.ConfigGet("MyCall"), QStringLiteral("RA3DX"));
            QCOMPARE(Rows(opened.database.Connection(), "SELECT CALS FROM CLUSTER"),
                     schema == OldSchema::First ? QStringList() : QStringList{"DL1AA"});
            // The copy beside the file holds the log as it was, and the operator is told where.
            const QStringList copies = CopiesIn(folders.dataFolder);
            if (!withQsos) {
                QCOMPARE(copies, QStringList());
                QCOMPARE(prompts.Texts(), QStringList());
            } else {
                QCOMPARE(copies.size(), 1);
                QVERIFY2(copies[0].startsWith("kordvexbase-v0-"), qPrintable(copies[0]));
                QStringList calls;
                for (const TQso &q : ReadAdifFile(folders.dataFolder + copies[0]).records)
                    calls << q.CALS;
                QCOMPARE(calls, (QStringList{"UA1AA", "R9ZZ", "UA2BB", "UA3CC"}));
                QCOMPARE(prompts.Texts().size(), 1);
                QVERIFY2(prompts.Texts()[0].contains(
                             QDir::toNativeSeparators(folders.dataFolder + copies[0])),
                         qPrintable(prompts.Texts()[0]));
            }
            // The log works on as before: the positions still close up after a deletion.
            opened.log.DeleteQso(1);
            QCOMPARE(opened.log.QsoCount(), withQsos ? 3 : 0);
        }
        QCOMPARE(VersionOf(fileName), FileSchemaVersion());
        // The next start finds nothing to do: no second copy, not a word.
        TScriptedPrompts prompts;
        TOpened again(folders);
        QVERIFY(again.database.OpenDatabase(prompts));
        QCOMPARE(prompts.Texts(), QStringList());
        QCOMPARE(CopiesIn(folders.dataFolder).size(), withQsos ? 1 : 0);
    }

    // A file whose step fails, or whose log cannot be copied first, stays as it was: at its
    // version, without the step's other work, its QSOs in place; the operator is told why.
    void failedStepLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("copyFails");
        QTest::newRow("a step fails") << false;
        QTest::newRow("the copy cannot be written") << true;
    }
    void failedStepLeavesTheFileAsItWas()
    {
        QFETCH(bool, copyFails);
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        const QString fileName = TDatabase::FileNameIn(folders);
        MakeOldFile(fileName, OldSchema::First, true);
        if (!copyFails)
            // An operator's own table in the name of the index the step makes, after the
            // cluster table that it makes first.
            WithFile(fileName, [](QSqlDatabase &db) { Run(db, "CREATE TABLE LOG_GUID (X)"); });
        const QStringList before = LogRows(fileName);
        TScriptedPrompts prompts;
        {
            TOpened opened(folders);
            if (copyFails)
                opened.database.SetLogCopyWriter([](const QString &) {
                    throw TKordvexError(QStringLiteral("на диске нет места"));
                });
            QVERIFY(!opened.database.OpenDatabase(prompts));
            QVERIFY(!opened.database.IsOpen());
        }
        QCOMPARE(prompts.Texts().size(), 1);
        const QString text = prompts.Texts()[0];
        QVERIFY2(text.startsWith(QStringLiteral("Не могу обновить базу данных ") +
                                 QDir::toNativeSeparators(fileName)),
                 qPrintable(text));
        QVERIFY2(text.contains(copyFails ? "на диске нет места" : "LOG_GUID"), qPrintable(text));
        QCOMPARE(VersionOf(fileName), 0);
        QCOMPARE(LogRows(fileName), before);
        WithFile(fileName, [](QSqlDatabase &db) {
            QCOMPARE(Rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name='CLUSTER'"),
                     QStringList{"0"});
        });
    }

    // A file of a newer program is not opened at all: not a byte of it changes, and nothing is
    // made beside it (no journal files, no copy, nothing renamed).
    void newerFileIsRefusedUntouched_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("rollback journal") << "DELETE";
        QTest::newRow("write-ahead log") << "WAL";
    }
    void newerFileIsRefusedUntouched()
    {
        QFETCH(QString, journal);
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        const QString fileName = TDatabase::FileNameIn(folders);
        {
            TTestStation s; // only for a file of this program with a QSO in it
            s.log->InsertQso(LastGuid, MakeQso("DL1AA"));
            s.log.reset();
            s.config.reset();
            s.database.reset();
            QVERIFY(QDir().mkpath(folders.dataFolder));
            QVERIFY(QFile::copy(TDatabase::FileNameIn(s.folders), fileName));
        }
        const int newer = FileSchemaVersion() + 1;
        WithFile(fileName, [&](QSqlDatabase &db) {
            Run(db, "PRAGMA journal_mode=" + journal);
            Run(db, QStringLiteral("PRAGMA user_version=%1").arg(newer));
        });
        const QByteArray bytes = Bytes(fileName);
        QCOMPARE(StoredFileVersion(fileName), std::optional<int>(newer));
        TScriptedPrompts prompts;
        prompts.confirmAnswers = {true, true}; // were it asked to move the file aside
        TOpened opened(folders);
        QVERIFY(!opened.database.OpenDatabase(prompts));
        QVERIFY(!opened.database.IsOpen());
        QCOMPARE(prompts.Texts(), QStringList{NewerSchemaText(QDir::toNativeSeparators(fileName),
                                                              newer, FileSchemaVersion())});
        QVERIFY(prompts.Texts()[0].contains("более новой версией программы"));
        QCOMPARE(Bytes(fileName), bytes);
        QCOMPARE(QDir(folders.dataFolder).entryList(QDir::Files), QStringList{"kordvexbase.db"});
    }

    // The steps run in order, each with its version in a transaction of its own: one that fails
    // takes back its own work only, and the file stays at the version of the step before.
    void stepsRunEachInItsOwnTransaction()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath("steps.db");
        auto table = [](const char *name) {
            return [name](const QSqlDatabase &db) {
                ExecOn(db, QStringLiteral("CREATE TABLE %1 (X)").arg(name));
            };
        };
        auto failing = [](const QSqlDatabase &db) {
            ExecOn(db, "CREATE TABLE B (X)");
            ExecOn(db, "INSERT INTO NOSUCHTABLE VALUES(1)");
        };
        QList<int> copies;
        auto beforeFirst = [&](int found) { copies << found; };
        WithFile(fileName, [&](QSqlDatabase &db) {
            const QList<TFileMigration> broken{
                {1, "a", table("A")}, {2, "b", failing}, {3, "c", table("C")}};
            QVERIFY_THROWS_EXCEPTION(TStoreError, MigrateFile(db, broken, beforeFirst));
            QCOMPARE(FileVersionOf(db), 1);
            QCOMPARE(Rows(db, "SELECT name FROM sqlite_master ORDER BY name"), QStringList{"A"});
            const QList<TFileMigration> mended{
                {1, "a", table("A")}, {2, "b", table("B")}, {3, "c", table("C")}};
            QCOMPARE(MigrateFile(db, mended, beforeFirst), 1);
            QCOMPARE(FileVersionOf(db), 3);
            QCOMPARE(Rows(db, "SELECT name FROM sqlite_master ORDER BY name"),
                     (QStringList{"A", "B", "C"}));
            QCOMPARE(copies, (QList<int>{0, 1})); // once before the first step of each run
            QCOMPARE(MigrateFile(db, mended, beforeFirst), 3);
            QCOMPARE(copies.size(), 2); // nothing to do: no copy
            // Steps this program does not know of: refused, nothing changed.
            QVERIFY_THROWS_EXCEPTION(TStoreError, MigrateFile(db, mended.mid(0, 2), beforeFirst));
            QCOMPARE(FileVersionOf(db), 3);
            QCOMPARE(copies.size(), 2);
        });
    }
};

QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"
