// The real program ended by SIGTERM or SIGHUP, as a logout or a shutdown ends it: it leaves as
// "Выход" does, with the last copy of the log, the window places and the program folder freed.

#include "Adif.h"
#include "ProgramFolder.h"
#include "TestStation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheProgramAsExitDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheProgramAsExitDoes()
    {
        QFETCH(int, signalNumber);
        TProgramFolder home;
        home.Configure({{"MyFileContest", "cq.xml"},
                        {"MyContest", "CQ-WW-CW"},
                        {"MyCall", "RA3DX"},
                        {"MyConstanta", "16"},
                        {"BackupMinutes", "0"}});
        {
            TScriptedPrompts prompts;
            TDatabase database(home.folders);
            QVERIFY(database.OpenDatabase(prompts));
            TLogStore log(database);
            for (int i = 0; i < 3; ++i)
                log.InsertQso(LastGuid, MakeQso(QStringLiteral("DL%1AA").arg(i), i));
        }
        // What the first run left: the program has to write both anew.
        const QString backups = home.folders.dataFolder + "backups";
        QDir(backups).removeRecursively();
        QFile::remove(home.folders.programFolder + "kordvex.ini");
        const QString lockFile = home.folders.programFolder + "kordvex.lock";

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("KORDVEX_UPDATE_URL");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.setReadChannel(QProcess::StandardError);
        program.start(KORDVEX_PROGRAM, {"--home", home.dir.path()});
        QVERIFY(program.waitForStarted(10000));
        // In its event loop: the line it writes from there.
        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        while (!said.contains("kordvex: running") && program.state() == QProcess::Running &&
               waited.elapsed() < 60000) {
            program.waitForReadyRead(1000);
            said += program.readAllStandardError();
        }
        QVERIFY2(said.contains("kordvex: running"), said.constData());
        QVERIFY(QFile::exists(lockFile));

        QCOMPARE(::kill(program.processId(), signalNumber), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const QStringList copies = QDir(backups).entryList({"*.adi"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(ReadAdifFile(backups + "/" + copies.first()).records.size(), 3);
        QVERIFY(!QFile::exists(lockFile));
        QSettings ini(home.folders.programFolder + "kordvex.ini", QSettings::IniFormat);
        QVERIFY(ini.contains("NEWQSO/Left"));
        QVERIFY(ini.contains("MAIN/Left"));
    }
};

QTEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
