#include "TestStation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

class TestDurability : public QObject
{
    Q_OBJECT

private slots:
    void everyCommittedQsoSurvivesKill()
    {
        TTestStation s;
        QVERIFY(s.opened);
        QProcess child;
        child.start(QStringLiteral(APPENDER_PATH), {s.folders.programFolder});
        QVERIFY(child.waitForStarted(10000));
        QByteArray output;
        int reported = 0;
        // Let it append a few hundred QSOs, then kill it mid-stream.
        while (reported < 300 && child.state() == QProcess::Running) {
            child.waitForReadyRead(10000);
            output += child.readAllStandardOutput();
            reported = output.count('\n');
        }
        child.kill(); // SIGKILL: no clean-up runs in the child
        QVERIFY(child.waitForFinished(10000));
        output += child.readAllStandardOutput();
        const QList<QByteArray> lines = output.split('\n');
        int lastCommitted = 0;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                lastCommitted = line.toInt();
        QVERIFY(lastCommitted >= 300);

        // Every QSO that the child saw committed is in the log, in order and whole.
        TTestStation::Reopen(s);
        const int count = s.log->QsoCount();
        QVERIFY2(count >= lastCommitted,
                 qPrintable(QString("%1 < %2").arg(count).arg(lastCommitted)));
        for (int i = 1; i <= lastCommitted; ++i) {
            const TQso q = s.log->SelectQso(i);
            QCOMPARE(q.CALS, QStringLiteral("R%1K").arg(i));
            QCOMPARE(q.CRC32, SignedCrc(QsoCrc32(MakeQso(q.CALS, i % 1000))));
        }
    }

    // The inserts handed to the writer thread, a QSO a millisecond: killed in the middle of the
    // burst, the log holds every QSO that was shown as logged more than a second before.
    void everyQsoShownASecondBeforeAKillSurvives()
    {
        TTestStation s;
        QVERIFY(s.opened);
        QProcess child;
        child.start(QStringLiteral(APPENDER_PATH), {s.folders.programFolder, "writer"});
        QVERIFY(child.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        QList<std::pair<int, qint64>> shown; // number, when read
        QByteArray pending;
        qint64 first = -1;
        while (child.state() == QProcess::Running &&
               (first < 0 || clock.elapsed() - first < 2500) && clock.elapsed() < 60000) {
            child.waitForReadyRead(1000);
            pending += child.readAllStandardOutput();
            const qint64 now = clock.elapsed();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                shown.append({pending.left(end).toInt(), now});
                pending.remove(0, end + 1);
                if (first < 0)
                    first = now;
            }
        }
        child.kill();
        const qint64 killed = clock.elapsed();
        QVERIFY(child.waitForFinished(10000));
        int due = 0; // the last QSO shown more than a second before the kill
        for (const auto &[number, when] : shown)
            if (when < killed - 1000)
                due = number;
        QVERIFY2(due >= 100, qPrintable(QString::number(due)));

        TTestStation::Reopen(s);
        const int count = s.log->QsoCount();
        QVERIFY2(count >= due, qPrintable(QString("%1 < %2").arg(count).arg(due)));
        for (int i = 1; i <= count; ++i)
            QCOMPARE(s.log->SelectQso(i).CALS, QStringLiteral("R%1K").arg(i));
    }
};

QTEST_GUILESS_MAIN(TestDurability)
#include "tst_durability.moc"
