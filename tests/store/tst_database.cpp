/*
 * Exercises TDatabase as the program's SQLite store. It covers first-start creation through a
 * ".new" file, the exact schema and triggers, reading the country and oblast reference files,
 * silent upgrades of older files, damaged or foreign files in the database's place, and commit
 * control with suspended commits and nested Atomic sections. Each case builds its own folder tree
 * in a QTemporaryDir through TFolders::FromProgramFolder, or uses a TTestStation. It opens
 * TDatabase with a TScriptedPrompts, whose Texts() record what the operator was told and whose
 * confirmAnswers script the replies. Helpers build file images and read one SQL column as strings.
 */
#include "Database.h"
#include "Errors.h"
#include "Schema.h"
#include "TestStation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// Compared verbatim with the prompt texts, so any change to TDatabase's wording of these messages
// must be made here too.
const QString Created = QStringLiteral("О! Ё! База данных создана! :)");
const QString CannotCreate = QStringLiteral("Неможу создать новую базу данных.");
const QString CannotCheck = QStringLiteral("Неможу проверить наличие базы данных.");

// A failing QVERIFY here returns only from this helper, so the calling test goes on and fails at
// its own checks.
void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    // An absent file yields the marker "<missing>" rather than an empty array, so it can never
    // equal the empty content of the "empty" rows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file of a database of this program with 300 QSOs, closed as at the end of a run.
QByteArray OwnDatabaseBytes()
{
    // The function-local static runs the lambda once per process, so every data row reuses the
    // same image without building a station again.
    static const QByteArray bytes = [] {
        TTestStation s;
        // The first QSO commits at once; the next 299 go in with commits suspended and land in one
        // commit on ResumeCommits. The loop starts at 1, so "DL1AA" appears twice, as 300 rows in
        // all.
        s.log->InsertQso(LastGuid, MakeQso("DL1AA"));
        s.database->SuspendCommits();
        for (int i = 1; i < 300; ++i)
            s.log->InsertQso(LastGuid, MakeQso(QStringLiteral("DL%1AA").arg(i), i));
        s.database->ResumeCommits();
        // Taken before the reset because FileName() is asked of the TDatabase that is released
        // next.
        const QString fileName = s.database->FileName();
        s.log.reset();
        s.config.reset();
        // The database is released last, so the bytes read below are the file as the closed
        // database left it.
        s.database.reset();
        return ReadFile(fileName);
    }();
    return bytes;
}

// A whole SQLite file of some other program.
QByteArray ForeignDatabaseBytes()
{
    // The temporary folder is deleted on return, but ReadFile has already copied the bytes into
    // the returned array.
    QTemporaryDir dir;
    const QString fileName = dir.filePath("other.db");
    {
        // A named connection, "foreign", so it never touches the default connection or the
        // database under test.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(fileName);
        // If the open fails, no file is written and ReadFile returns "<missing>", which then
        // stands as this row's content.
        if (db.open()) {
            QSqlQuery(db).exec("CREATE TABLE NOTES (ID INTEGER PRIMARY KEY, TEXT CHAR(20))");
            QSqlQuery(db).exec("INSERT INTO NOTES (TEXT) VALUES ('keep me')");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    return ReadFile(fileName);
}

// Runs sql through db.Exec and collects the first column of every row as text, so counts compare
// as strings, e.g. COUNT(*) on an empty table gives {"0"}.
QStringList Column(TDatabase &db, const QString &sql)
{
    QStringList values;
    QSqlQuery query = db.Exec(sql);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // The data folder must not exist beforehand. The first open creates it and the file with
    // exactly one Created message and no ".new" left behind. A second open of the same folders
    // says nothing.
    void firstStartCreatesFolderAndFileOnce()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(!QDir(folders.dataFolder).exists());
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            QCOMPARE(prompts.Texts(), QStringList{Created});
            QVERIFY(QFile::exists(folders.dataFolder + "kordvexbase.db"));
            QVERIFY(!QFile::exists(folders.dataFolder + "kordvexbase.db.new"));
        }
        TScriptedPrompts again;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(again));
        QVERIFY(again.Texts().isEmpty());
    }

    void schemaIsExact()
    {
        TTestStation s;
        QVERIFY(s.opened);
        TDatabase &db = *s.database;
        QCOMPARE(Column(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                            "LIKE 'sqlite%' ORDER BY name"),
                 (QStringList{"CLUSTER", "CONFIG", "CTY_RUS", "CTY_RUSPREF", "DXCC", "LOG",
                              "OPERATOR", "PREF"}));
        QCOMPARE(Column(db, "SELECT name FROM sqlite_master WHERE type='index' AND name NOT "
                            "LIKE 'sqlite%' ORDER BY name"),
                 (QStringList{"CALS_IDX", "DXCCKEY", "LOG_DT", "LOG_GUID", "PREFKEY"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('LOG') ORDER BY cid"),
                 (QStringList{"ID", "GUID", "DT", "FREQ", "MODE", "CALS", "TXNR", "RXNR", "CRC32",
                              "SCORE", "MULTI", "BONUS", "OPERATOR", "NOTE"}));
        QCOMPARE(Column(db, "SELECT upper(type) FROM pragma_table_info('LOG') ORDER BY cid"),
                 (QStringList{"INTEGER", "INTEGER", "DATETIME", "INTEGER", "INTEGER", "CHAR(16)",
                              "CHAR(16)", "CHAR(16)", "INT", "INT", "INT", "INT", "CHAR(16)",
                              "VARCHAR(200)"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('OPERATOR') ORDER BY cid"),
                 (QStringList{"ID", "CALS", "FAM", "NAME", "OTCH", "YEAR", "SPORT", "CAT"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('DXCC') ORDER BY cid"),
                 (QStringList{"dId", "dDxcc", "dCountry", "dCQ", "dITU", "dCont", "dUTC",
                              "dLatitude", "dLongitude"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('PREF') ORDER BY cid"),
                 (QStringList{"pId", "pDxcc", "pPref", "pCQ", "pITU", "pLatitude", "pLongitude"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('CTY_RUS') ORDER BY cid"),
                 (QStringList{"rId", "rObl", "rState", "rCQ", "rITU", "rCont", "rUTC", "rLatitude",
                              "rLongitude"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('CTY_RUSPREF') ORDER BY cid"),
                 (QStringList{"rpId", "rpObl", "rpPref"}));
        QCOMPARE(Column(db, "SELECT name FROM pragma_table_info('CLUSTER') ORDER BY cid"),
                 (QStringList{"ID", "DT", "FREQ", "MODE", "CALS"}));
        // The triggers are stored exactly as written.
        // (SQLite keeps a statement without its closing semicolon.)
        const QStringList statements = SchemaStatements();
        // Takes the last three schema statements as the triggers, which requires SchemaStatements
        // to end with them. The list compared below is ordered by name, so it must also match the
        // statement order.
        QStringList triggers = statements.mid(statements.size() - 3);
        for (QString &trigger : triggers)
            if (trigger.endsWith(';'))
                trigger.chop(1);
        QCOMPARE(Column(db, "SELECT sql FROM sqlite_master WHERE type='trigger' ORDER BY name"),
                 triggers);
        // T3 lowers the GUID of every later row after a delete, which is what closes the gap in
        // triggersKeepPositionsWithoutGaps.
        QVERIFY(statements.last().startsWith("CREATE TRIGGER T3 AFTER DELETE ON LOG BEGIN UPDATE "
                                             "LOG SET GUID = GUID - 1 WHERE GUID>OLD.guid; END;"));
        // Reference tables stay empty until a country file is loaded.
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM DXCC"), QStringList{"0"});
        QCOMPARE(Column(db, "PRAGMA journal_mode"), QStringList{"wal"});
        QCOMPARE(Column(db, "PRAGMA synchronous"), QStringList{"2"}); // FULL
    }

    // Rows inserted without a GUID get positions 1, 2, 3 from the triggers. B inserted at GUID 2
    // pushes A2 and A3 to 3 and 4. Deleting GUID 1 shifts everything down, to B=1, A2=2, A3=3.
    void triggersKeepPositionsWithoutGaps()
    {
        TTestStation s;
        TDatabase &db = *s.database;
        const QString insert = "INSERT INTO LOG (DT,FREQ,MODE,CALS) VALUES('2016-08-20 "
                               "08:30:00',14050,1,:CALS)";
        for (const char *call : {"A1", "A2", "A3"})
            db.Exec(insert, {{"CALS", call}});
        const QString byGuid = "SELECT CALS FROM LOG ORDER BY GUID";
        QCOMPARE(Column(db, "SELECT GUID FROM LOG ORDER BY GUID"), (QStringList{"1", "2", "3"}));
        db.Exec("INSERT INTO LOG (GUID,DT,FREQ,MODE,CALS) VALUES(2,'2016-08-20 08:30:00',14050,"
                "1,'B')");
        QCOMPARE(Column(db, byGuid), (QStringList{"A1", "B", "A2", "A3"}));
        db.Exec("DELETE FROM LOG WHERE GUID=1");
        QCOMPARE(Column(db, "SELECT GUID FROM LOG ORDER BY GUID"), (QStringList{"1", "2", "3"}));
        QCOMPARE(Column(db, byGuid), (QStringList{"B", "A2", "A3"}));
        db.Exec("DELETE FROM LOG");
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM LOG"), QStringList{"0"});
    }

    void referenceFilesAreReadAtCreationAndStart()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(folders.dataFolder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        // The country file gives DXCC one entry whose dCountry is "AL"; the oblast file gives
        // CTY_RUS one entry whose rState is "FO".
        write("cty_wt.dat", "Alpha: 14: 27: EU: 1: 2: 0: AL:\n AL;\n");
        write("cty_rus.dat", "First: 16: 29: EU: 1: 2: 3: FO:\n UA3A;\n");
        auto open = [&](TScriptedPrompts &prompts) {
            auto db = std::make_unique<TDatabase>(folders);
            // QVERIFY returns from the function it sits in, and this lambda must return db, so the
            // check runs in an immediately called void lambda instead.
            [&] { QVERIFY(db->OpenDatabase(prompts)); }();
            return db;
        };
        {
            TScriptedPrompts prompts;
            auto db = open(prompts);
            QCOMPARE(Column(*db, "SELECT dCountry FROM DXCC"), QStringList{"AL"});
            QCOMPARE(Column(*db, "SELECT rState FROM CTY_RUS"), QStringList{"FO"});
        }
        // The oblast file is read at every start; the country file when it has changed.
        write("cty_rus.dat", "Second: 17: 30: AS: 1: 2: 5: SO:\n UA9A;\n");
        {
            TScriptedPrompts prompts;
            auto db = open(prompts);
            QCOMPARE(Column(*db, "SELECT rState FROM CTY_RUS"), QStringList{"SO"});
            QCOMPARE(Column(*db, "SELECT pPref FROM PREF"), QStringList{"AL"});
            // A log row added here lets the later open show that reloading the country tables
            // keeps the log.
            db->Exec("INSERT INTO LOG (DT,FREQ,MODE,CALS) VALUES('2016-08-20 08:30:00',1,1,'X')");
        }
        // The changed country file now gives Alpha two prefixes and adds Beta, so PREF reads AL,
        // AM, BE in pId order. No message appears.
        write("cty_wt.dat",
              "Alpha: 14: 27: EU: 1: 2: 0: AL:\n AL,AM;\nBeta: 1: 2: AF: 1: 2: 0: BE:\n BE;\n");
        {
            TScriptedPrompts prompts;
            auto db = open(prompts);
            QCOMPARE(Column(*db, "SELECT pPref FROM PREF ORDER BY pId"),
                     (QStringList{"AL", "AM", "BE"}));
            QCOMPARE(Column(*db, "SELECT COUNT(*) FROM LOG"), QStringList{"1"}); // log kept
            QVERIFY(prompts.Texts().isEmpty());
        }
        // A broken country file is reported; the tables keep what they held.
        write("cty_wt.dat", "Broken: xx: 27: EU: 1: 2: 0: BR:\n BR;\n");
        TScriptedPrompts prompts;
        auto db = open(prompts);
        QCOMPARE(Column(*db, "SELECT COUNT(*) FROM PREF"), QStringList{"3"});
        QCOMPARE(prompts.Texts().size(), 1);
        QVERIFY(prompts.Texts().first().contains("cty_wt.dat"));
    }

    // Tables filled by an older program, with exact calls cut to six characters, are filled
    // again from the same file at the next start, without a word; the log stays.
    void countryTablesOfAnOlderProgramAreFilledAgain_data()
    {
        // When not empty, a CONFIG note "size time" is written for the file, as the older program
        // kept it.
        QTest::addColumn<QString>("loaded"); // what the older program noted, empty: nothing
        QTest::newRow("size and time of the file") << "size and time";
        QTest::newRow("nothing noted") << "";
    }
    void countryTablesOfAnOlderProgramAreFilledAgain()
    {
        QFETCH(QString, loaded);
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        QFile file(folders.dataFolder + "cty_wt.dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The exact-call entries "=AL1ABC/P" and "=AL1ABC/BE" are longer than six characters, so
        // cutting them is visible.
        file.write("Alpha: 14: 27: EU: 1: 2: 0: AL:\n AL,=AL1ABC/P;\nBeta: 1: 2: AF: 1: 2: 0: "
                   "BE:\n BE,=AL1ABC/BE;\n");
        file.close();
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            // As the older program left them: entries cut, and its own note of the file.
            db.Exec("UPDATE PREF SET pPref=SUBSTR(pPref,1,6)");
            // SQLite's LIKE ignores ASCII case, so this removes the note whatever case this
            // program stored it in. The insert then writes the older upper-case name.
            db.Exec("DELETE FROM CONFIG WHERE CONFNAME LIKE 'cty_wt.dat_loaded'");
            if (!loaded.isEmpty()) {
                const QFileInfo info(file.fileName());
                // The note matches the file's current size and UTC modification time, so the next
                // open cannot tell a change by them. The refill must come from the cut entries
                // themselves.
                db.Exec("INSERT INTO CONFIG (CONFNAME,CONFVALUE) VALUES('CTY_WT.DAT_LOADED',:V)",
                        {{"V", QStringLiteral("%1 %2")
                                   .arg(info.size())
                                   .arg(info.lastModified().toUTC().toString(Qt::ISODate))}});
            }
            db.Exec("INSERT INTO LOG (DT,FREQ,MODE,CALS) VALUES('2016-08-20 08:30:00',1,1,'X')");
            QCOMPARE(Column(db, "SELECT pPref FROM PREF ORDER BY pId"),
                     (QStringList{"AL", "=AL1AB", "BE", "=AL1AB"}));
        }
        // The reopen must show no message, the full entries back and the one log row kept, in both
        // data rows.
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        QVERIFY(prompts.Texts().isEmpty());
        QCOMPARE(Column(db, "SELECT pPref FROM PREF ORDER BY pId"),
                 (QStringList{"AL", "=AL1ABC/P", "BE", "=AL1ABC/BE"}));
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM LOG"), QStringList{"1"});
    }

    // An empty or cut country file at the start is refused with a message naming it; the
    // tables keep the last good file, and a new database is made all the same.
    void refusedCountryFileAtTheStart()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        auto write = [&](const QByteArray &text) {
            QFile file(folders.dataFolder + "cty_wt.dat");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        // An empty country file on the very first start.
        write(QByteArray());
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            // Two messages: Created first, then the refusal naming the file. DXCC stays empty
            // because no good file was ever read.
            QCOMPARE(prompts.Texts().size(), 2); // created, and the file refused
            QVERIFY(prompts.Texts()[1].contains("cty_wt.dat"));
            QCOMPARE(Column(db, "SELECT COUNT(*) FROM DXCC"), QStringList{"0"});
        }
        write("Alpha: 14: 27: EU: 1: 2: 0: AL:\n AL;\nBeta: 1: 2: AF: 1: 2: 0: BE:\n BE;\n");
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            QVERIFY(prompts.Texts().isEmpty());
            QCOMPARE(Column(db, "SELECT COUNT(*) FROM DXCC"), QStringList{"2"});
        }
        // Both bad contents, an empty file and one cut after "AL,", must each give one message
        // with the file's name and the not-loaded wording. PREF keeps AL and BE from the last good
        // file.
        for (const QByteArray &bad :
             {QByteArray(), QByteArray("Alpha: 14: 27: EU: 1: 2: 0: AL:\n AL,")}) {
            write(bad);
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            QCOMPARE(prompts.Texts().size(), 1);
            QVERIFY2(prompts.Texts()[0].contains("cty_wt.dat") &&
                         prompts.Texts()[0].contains("не загружен"),
                     qPrintable(prompts.Texts()[0]));
            QCOMPARE(Column(db, "SELECT pPref FROM PREF ORDER BY pId"), (QStringList{"AL", "BE"}));
        }
    }

    void olderFileGetsClusterTableSilently()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            QVERIFY(db.OpenDatabase(prompts));
            db.Exec("DROP TABLE CLUSTER");
            // With user_version 0 and no CLUSTER table, the next open must add CLUSTER without any
            // message.
            db.Exec("PRAGMA user_version=0"); // as files of that time were
        }
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        QVERIFY(prompts.Texts().isEmpty());
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM sqlite_master WHERE name='CLUSTER'"),
                 QStringList{"1"});
    }

    void failedCreationLeavesNoFileAndIsRetried()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        // A folder in the way of the file being built makes the creation fail.
        QVERIFY(QDir().mkpath(folders.dataFolder + "kordvexbase.db.new/blocker"));
        {
            TScriptedPrompts prompts;
            TDatabase db(folders);
            // Creation fails: OpenDatabase returns false, shows only CannotCreate, and leaves no
            // kordvexbase.db behind.
            QVERIFY(!db.OpenDatabase(prompts));
            QCOMPARE(prompts.Texts(), QStringList{CannotCreate});
            QVERIFY(!QFile::exists(folders.dataFolder + "kordvexbase.db"));
        }
        // Once the obstacle is gone, the next open retries creation from scratch and reports
        // Created.
        QVERIFY(QDir(folders.dataFolder + "kordvexbase.db.new").removeRecursively());
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        QCOMPARE(prompts.Texts(), QStringList{Created});
    }

    void leftoverOfInterruptedCreationIsReplaced()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        // A ".new" file left with text in it stands for an interrupted creation. The open must
        // build a fresh database with an empty log over it.
        QFile half(folders.dataFolder + "kordvexbase.db.new");
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.write("half a database");
        half.close();
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        QCOMPARE(prompts.Texts(), QStringList{Created});
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM LOG"), QStringList{"0"});
    }

    // A file in the database's place that is not a whole database of this program: the operator
    // is told what and where it is; Cancel leaves it untouched (not written into, no files beside
    // it), OK renames it aside, bytes unchanged, and starts a new database.
    void damagedFileIsNamedAndMovedAsideOnlyWhenAgreed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("agree");
        QByteArray noise(4096, 0);
        // A fixed arithmetic byte pattern, so the "random bytes" rows are the same on every run.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        // The first half plus 100 bytes of this program's closed 300-QSO database file.
        const QByteArray truncated = OwnDatabaseBytes().left(OwnDatabaseBytes().size() / 2 + 100);
        const QByteArray foreign = ForeignDatabaseBytes();
        // Every content runs once with Cancel and once with OK, giving 8 rows.
        for (bool agree : {false, true}) {
            const char *answer = agree ? "OK" : "Cancel";
            QTest::addRow("random bytes, %s", answer) << noise << agree;
            QTest::addRow("truncated, %s", answer) << truncated << agree;
            QTest::addRow("empty, %s", answer) << QByteArray() << agree;
            QTest::addRow("another program's database, %s", answer) << foreign << agree;
        }
    }
    void damagedFileIsNamedAndMovedAsideOnlyWhenAgreed()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, agree);
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        const QString fileName = folders.dataFolder + "kordvexbase.db";
        WriteFile(fileName, content);
        TScriptedPrompts prompts;
        // The only confirmation answer. OpenDatabase must return exactly this answer.
        prompts.confirmAnswers = {agree};
        TDatabase db(folders);
        QCOMPARE(db.OpenDatabase(prompts), agree);
        QVERIFY(!prompts.Texts().isEmpty());
        const QString question = prompts.Texts().first();
        // The first message must carry the damage wording and the file's full path.
        QVERIFY2(question.contains("повреждён") && question.contains(fileName),
                 qPrintable(question));
        // Lists every file whose name begins with kordvexbase.db, sorted by name, to see what was
        // created or renamed beside it.
        const QStringList beside =
            QDir(folders.dataFolder).entryList({"kordvexbase.db*"}, QDir::Files, QDir::Name);
        // Cancel leaves only the original file with its bytes unchanged, and the database stays
        // closed.
        if (!agree) {
            QCOMPARE(beside, QStringList{"kordvexbase.db"});
            QCOMPARE(ReadFile(fileName), content);
            QVERIFY(!db.IsOpen());
            return;
        }
        QVERIFY(prompts.Texts().contains(Created));
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM LOG"), QStringList{"0"});
        const QStringList aside =
            beside.filter(QRegularExpression(R"(^kordvexbase\.db\.damaged-\d{8}-\d{6}$)"));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(ReadFile(folders.dataFolder + aside.first()), content);
    }

    // A whole database of this program is opened without a question.
    void wholeFileIsNotQuestioned()
    {
        QTemporaryDir dir;
        const TFolders folders = TFolders::FromProgramFolder(dir.path());
        QVERIFY(QDir().mkpath(folders.dataFolder));
        // The same 300-QSO image that the truncated rows cut in half; whole, it must open with no
        // messages and all 300 rows.
        WriteFile(folders.dataFolder + "kordvexbase.db", OwnDatabaseBytes());
        TScriptedPrompts prompts;
        TDatabase db(folders);
        QVERIFY(db.OpenDatabase(prompts));
        QCOMPARE(prompts.Texts(), QStringList());
        QCOMPARE(Column(db, "SELECT COUNT(*) FROM LOG"), QStringList{"300"});
    }

    void suspendedCommitsLandTogether()
    {
        TTestStation s;
        TDatabase &db = *s.database;
        db.SuspendCommits();
        // While commits are suspended, CommitAfterInsert reports false; after ResumeCommits it is
        // true again.
        QVERIFY(!db.CommitAfterInsert());
        s.log->InsertQso(LastGuid, MakeQso("R1AA"));
        s.log->InsertQso(LastGuid, MakeQso("R1AB"));
        // A second connection sees nothing until the bulk load ends.
        {
            // A separate connection on the same file sees only committed data, so its count shows
            // when the two inserts actually land.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "observer");
            other.setDatabaseName(db.FileName());
            QVERIFY(other.open());
            QSqlQuery count(other);
            QVERIFY(count.exec("SELECT COUNT(*) FROM LOG") && count.next());
            QCOMPARE(count.value(0).toInt(), 0);
            // Resuming commits makes both pending inserts visible at once: the observer's count
            // goes from 0 to 2.
            db.ResumeCommits();
            QVERIFY(count.exec("SELECT COUNT(*) FROM LOG") && count.next());
            QCOMPARE(count.value(0).toInt(), 2);
        }
        // Called after the scope has destroyed the observer's handle, for the same reason as in
        // ForeignDatabaseBytes.
        QSqlDatabase::removeDatabase("observer");
        QVERIFY(db.CommitAfterInsert());
    }

    void atomicWorkRollsBackOnError()
    {
        TTestStation s;
        s.log->InsertQso(LastGuid, MakeQso("R1AA"));
        // The bad statement makes Atomic throw TStoreError, and the QSO inserted inside it is
        // taken back, leaving the count at 1.
        QVERIFY_THROWS_EXCEPTION(TStoreError, s.database->Atomic([&] {
            s.log->InsertQso(LastGuid, MakeQso("R1AB"));
            s.database->Exec("INSERT INTO NOSUCHTABLE VALUES(1)");
        }));
        QCOMPARE(s.log->QsoCount(), 1);
    }

    // An inner section that fails takes back its own work only; the caller may go on, and its
    // own work stays when it completes.
    void nestedSectionsFailOnTheirOwn_data()
    {
        QTest::addColumn<bool>("suspended");
        QTest::newRow("commit at once") << false;
        QTest::newRow("commits suspended") << true;
    }
    void nestedSectionsFailOnTheirOwn()
    {
        QFETCH(bool, suspended);
        TTestStation s;
        if (suspended)
            s.database->SuspendCommits();
        // The outer section inserts R1AA, lets the inner section fail and take back R1AB, then
        // adds R1AC in a new inner section. It must end with two QSOs.
        s.database->Atomic([&] {
            s.log->InsertQso(LastGuid, MakeQso("R1AA"));
            try {
                s.database->Atomic([&] {
                    s.log->InsertQso(LastGuid, MakeQso("R1AB"));
                    s.database->Exec("INSERT INTO NOSUCHTABLE VALUES(1)");
                });
                // Reached only if the inner Atomic did not throw.
                QFAIL("the inner section must fail");
            } catch (const TStoreError &) {
            }
            s.database->Atomic([&] { s.log->InsertQso(LastGuid, MakeQso("R1AC")); });
        });
        if (suspended)
            s.database->ResumeCommits();
        // Reopening reads the log from the file, so the count and order shown are what was really
        // committed: R1AA at 1, R1AC at 2.
        TTestStation::Reopen(s);
        QCOMPARE(s.log->QsoCount(), 2);
        QCOMPARE(s.log->SelectQso(2).CALS, QStringLiteral("R1AC"));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
