// The system's serial port on a pair of pseudo-terminals joined by socat: bytes both ways, reading
// up to a marker or a time-out, and what a port without modem lines does to the keyer.

#include "CwGenerator.h"
#include "CwMessages.h"
#include "KeyerClock.h"
#include "QtSerialPort.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSerialPort : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_socat;

    QString End(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        m_socat.start("socat",
                      {"pty,raw,echo=0,link=" + End("a"), "pty,raw,echo=0,link=" + End("b")});
        QVERIFY2(m_socat.waitForStarted(5000), "socat did not start");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(End("a")) && QFile::exists(End("b")), 5000);
    }

    void cleanupTestCase()
    {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }

    void bytesBothWays()
    {
        TQtSerialPort a, b;
        QVERIFY2(a.Open(End("a"), 9600), qPrintable(a.ErrorText()));
        QVERIFY2(b.Open(End("b"), 9600), qPrintable(b.ErrorText()));
        QVERIFY(a.Write("FA00014025000;IF;"));
        // Up to the marker only, without it: the rest waits for the next reading.
        bool complete = false;
        QCOMPARE(b.ReceiveUntil(';', 2000, &complete), QByteArray("FA00014025000"));
        QVERIFY(complete);
        QCOMPARE(b.ReceiveUntil(';', 2000, &complete), QByteArray("IF"));
        QVERIFY(complete);
        QVERIFY(b.Write("\xFE\xFE\x94\xE0\xFD"));
        QCOMPARE(a.ReceiveUntil('\xFD', 2000, &complete), QByteArray("\xFE\xFE\x94\xE0"));
        QVERIFY(complete);
        // Nothing comes: what came before the time-out, here nothing, and not complete.
        QCOMPARE(a.ReceiveUntil(';', 100, &complete), QByteArray());
        QVERIFY(!complete);
        QVERIFY(a.Write("ABCDEF"));
        QCOMPARE(b.ReceiveUntil(';', 300, &complete, 4), QByteArray("ABCD"));
        QVERIFY(!complete);
        QVERIFY(b.Discard());
    }

    void aMissingDeviceDoesNotOpen()
    {
        TQtSerialPort port;
        QVERIFY(!port.Open(End("none"), 9600));
        QVERIFY(!port.IsOpen());
        QVERIFY(!port.ErrorText().isEmpty());
        QVERIFY(!port.SetDtr(true));
        QVERIFY(!port.Write("x"));
    }

    // The CW port is opened with its lines off; a pseudo-terminal, without lines, is refused at
    // once, and "..." is no port.
    void openingTheCwPort()
    {
        QString problem;
        QVERIFY(!OpenCwPort("...", problem));
        QCOMPARE(problem, QString());
        QVERIFY(!OpenCwPort(End("a"), problem));
        QVERIFY2(problem.startsWith("Не открывается порт CW " + End("a")), qPrintable(problem));
        QVERIFY(!OpenCwPort(End("none"), problem));
        QCOMPARE(problem, "Не открывается порт CW " + End("none"));
    }

    // A pseudo-terminal has no modem lines: switching DTR fails, and the keyer stops with a
    // message instead of keying into nothing.
    void theKeyerOnAPortWithoutLines()
    {
        TQtSerialPort a;
        QVERIFY(a.Open(End("a"), 9600));
        QVERIFY(!a.SetDtr(true));
        QVERIFY(!a.ErrorText().isEmpty());
        TMonotonicClock clock;
        TCwGenerator keyer(a, clock, 30);
        QSignalSpy failed(&keyer, &TCwGenerator::PortFailed);
        keyer.SetCurrentText("CQ");
        keyer.Start();
        QVERIFY(keyer.WaitUntilIdle(5000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(keyer.CurrentText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
