#include "StationLock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Folder(const QTemporaryDir &dir)
{
    return dir.path() + QLatin1Char('/');
}

} // namespace

class TestStationLock : public QObject
{
    Q_OBJECT

private slots:
    void secondLockIsRefusedWhileTheFirstIsHeld()
    {
        QTemporaryDir dir;
        TStationLock first(Folder(dir));
        TStationLock second(Folder(dir));
        QCOMPARE(first.TryLock(), TStationLock::Result::Taken);
        QVERIFY(QFile::exists(dir.filePath("kordvex.lock")));
        QCOMPARE(second.TryLock(), TStationLock::Result::HeldElsewhere);
        QVERIFY(!second.IsLocked());
        QCOMPARE(second.Problem(), "Станция уже запущена в папке " + dir.path() + ".");
        QCOMPARE(first.TryLock(), TStationLock::Result::Taken); // its own lock again
        first.Unlock();
        QVERIFY(!QFile::exists(dir.filePath("kordvex.lock")));
        QCOMPARE(second.TryLock(), TStationLock::Result::Taken);
        QCOMPARE(second.Problem(), QString());
        QCOMPARE(first.TryLock(), TStationLock::Result::HeldElsewhere);
    }

    void lockEndsWithItsObject()
    {
        QTemporaryDir dir;
        {
            TStationLock first(Folder(dir));
            QCOMPARE(first.TryLock(), TStationLock::Result::Taken);
        }
        TStationLock second(Folder(dir));
        QCOMPARE(second.TryLock(), TStationLock::Result::Taken);
    }

    void otherFoldersAreFree()
    {
        QTemporaryDir one, two;
        TStationLock first(Folder(one));
        TStationLock second(Folder(two));
        QCOMPARE(first.TryLock(), TStationLock::Result::Taken);
        QCOMPARE(second.TryLock(), TStationLock::Result::Taken);
    }

    // Another process holds the folder while it runs; once it is killed, its lock is stale.
    void lockOfAKilledProcessIsTakenOver()
    {
        QTemporaryDir dir;
        QProcess holder;
        holder.start(QStringLiteral(LOCK_HOLDER_PATH), {Folder(dir)});
        QVERIFY(holder.waitForStarted(10000));
        QByteArray output;
        while (!output.contains("locked\n") && holder.state() == QProcess::Running &&
               holder.waitForReadyRead(10000))
            output += holder.readAllStandardOutput();
        QVERIFY2(output.contains("locked\n"), output.constData());

        TStationLock lock(Folder(dir));
        QCOMPARE(lock.TryLock(), TStationLock::Result::HeldElsewhere);

        holder.kill(); // SIGKILL: the lock file stays behind
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(QFile::exists(dir.filePath("kordvex.lock")));
        QCOMPARE(lock.TryLock(), TStationLock::Result::Taken);
        QVERIFY(lock.IsLocked());
    }

    void unwritableFolderFails()
    {
        QTemporaryDir dir;
        // The program folder is a file: no lock file can be created inside it.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TStationLock lock(blocker.fileName() + "/");
        QCOMPARE(lock.TryLock(), TStationLock::Result::Failed);
        QVERIFY(!lock.IsLocked());
        QVERIFY2(lock.Problem().contains("kordvex.lock"), qPrintable(lock.Problem()));
    }
};

QTEST_GUILESS_MAIN(TestStationLock)
#include "tst_stationlock.moc"
