// The cwdaemon keyer against a daemon of the test's own: a UDP socket on 127.0.0.1 that records
// the datagrams, byte for byte. And against nobody: the refused datagrams say it.

#include "CwDaemonKeyer.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

QByteArray Esc(const char *request)
{
    return QByteArray("\x1b") + request;
}

} // namespace

class TestCwDaemonKeyer : public QObject
{
    Q_OBJECT

    QUdpSocket m_daemon;
    QList<QByteArray> m_datagrams;

    QString Address() const { return "127.0.0.1:" + QString::number(m_daemon.localPort()); }

    // Waits for the count of datagrams the daemon has had.
    bool Received(int count)
    {
        for (int i = 0; i < 500 && m_datagrams.size() < count; ++i) {
            m_daemon.waitForReadyRead(10);
            while (m_daemon.hasPendingDatagrams())
                m_datagrams << m_daemon.receiveDatagram().data();
        }
        return m_datagrams.size() >= count;
    }

    // What a keyer sends when it starts: weighting (50 is 0), PTT delay, speed.
    const QList<QByteArray> Opening{Esc("710"), Esc("d20"), Esc("250")};

private slots:
    void init()
    {
        m_datagrams.clear();
        QVERIFY(m_daemon.bind(QHostAddress::LocalHost, 0));
    }
    void cleanup() { m_daemon.close(); }

    void textSpeedAndEnd()
    {
        TCwDaemonKeyer keyer(Address(), 50, 60, 20);
        QSignalSpy rest(&keyer, &TKeyer::TextChanged);
        QSignalSpy repeat(&keyer, &TKeyer::RepeatRequested);
        QSignalSpy ptt(&keyer, &TKeyer::PttChanged);
        keyer.SetRepeat(true);
        keyer.Begin();
        QVERIFY(Received(3));
        QCOMPARE(m_datagrams, Opening);
        QTRY_COMPARE(keyer.State(), TKeyerState::Ready);
        keyer.SetCurrentText("test r3ab");
        keyer.Start();
        QVERIFY(Received(4));
        QCOMPARE(m_datagrams.last(), QByteArray("TEST R3AB"));
        // The text is followed by its timing at 50 WPM (about a second) and then ends.
        QVERIFY(keyer.WaitUntilIdle(5000));
        QTRY_COMPARE(repeat.size(), 1);
        // What is left shrinks from the front as the characters go.
        QVERIFY(rest.size() >= 2);
        qsizetype left = 9;
        for (const auto &r : rest) {
            const QString shown = r.first().toString();
            QVERIFY2(QStringLiteral("TEST R3AB").endsWith(shown) && shown.size() < left,
                     qPrintable(shown));
            left = shown.size();
        }
        QCOMPARE(rest.last().first().toString(), QString());
        QCOMPARE(ptt.first().first().toBool(), true);
        QCOMPARE(ptt.last().first().toBool(), false);
        // Another speed is one request.
        keyer.SetSpeed(33);
        QVERIFY(Received(5));
        QCOMPARE(m_datagrams.last(), Esc("233"));
        QCOMPARE(m_datagrams.size(), 5);
    }

    // Text queued while one is being sent follows it; Esc aborts both at once.
    void queueAndEscape()
    {
        TCwDaemonKeyer keyer(Address(), 10, 50, 0);
        QSignalSpy repeat(&keyer, &TKeyer::RepeatRequested);
        keyer.SetRepeat(true);
        keyer.Begin();
        QVERIFY(Received(3));
        keyer.SetCurrentText("CQ CQ");
        keyer.Start();
        QVERIFY(Received(4));
        keyer.QueueText(" TEST");
        QVERIFY(Received(5));
        QCOMPARE(m_datagrams.at(4), QByteArray(" TEST"));
        QTRY_COMPARE(keyer.CurrentText(), QStringLiteral("CQ CQ TEST"));
        keyer.Stop();
        QVERIFY(Received(6));
        QCOMPARE(m_datagrams.at(5), Esc("4"));
        QVERIFY(keyer.WaitUntilIdle(1000));
        QCOMPARE(keyer.CurrentText(), QString());
        QTest::qWait(50);
        QCOMPARE(repeat.size(), 0); // a stopped text is not repeated
    }

    // Nothing listens: the refusals show as "not answering", and a text says why it was not sent.
    void nobodyListens()
    {
        const QString address = Address();
        m_daemon.close();
        TCwDaemonKeyer keyer(address, 25);
        QSignalSpy failed(&keyer, &TKeyer::PortFailed);
        keyer.Begin();
        QTRY_COMPARE_WITH_TIMEOUT(keyer.State(), TKeyerState::NotAnswering, 5000);
        keyer.SetCurrentText("TEST");
        keyer.Start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        QVERIFY(failed.first().first().toString().contains(address));
        QVERIFY(keyer.WaitUntilIdle(5000));
        QCOMPARE(keyer.CurrentText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCwDaemonKeyer)
#include "tst_cwdaemonkeyer.moc"
