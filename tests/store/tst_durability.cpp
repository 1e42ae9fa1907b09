#include "TestStation.h"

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
};

QTEST_GUILESS_MAIN(TestDurability)
#include "tst_durability.moc"
