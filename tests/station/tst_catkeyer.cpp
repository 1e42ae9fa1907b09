// The radio's own keyer over the CAT link: the Kenwood texts on a pseudo-terminal pair, byte for
// byte; Hamlib's dummy radio behind a rigctld on 127.0.0.1, whose trace shows the text arrive; and
// a radio without a keyer, which refuses.

#include "CatControl.h"
#include "CatKeyer.h"
#include "CatLink.h"
#include "RadioResponder.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

class TestCatKeyer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString End(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    static TCatRigFactory QuickLink()
    {
        return [](const QString &trx, const TCatPortSettings &) {
            auto link = std::make_unique<TCatLink>();
            link->SetSettleWaits(0, 0, 0);
            link->LoadTrx(trx);
            return std::unique_ptr<TCatRig>(std::move(link));
        };
    }

private slots:
    // A Kenwood radio: the speed, the text in pieces of 24 characters, and the stop.
    void kenwood()
    {
        TPtyPair pair;
        QVERIFY2(pair.Start(End("pc"), End("radio")), "socat did not start");
        TRadioResponder radio(';', false);
        QVERIFY(radio.Start(End("radio")));
        TCatControl cat(QuickLink());
        cat.SetPollInterval(0); // only the keyer's requests reach the radio
        QSignalSpy opened(&cat, &TCatControl::Opened);
        cat.Start("Kenwood TS-590", End("pc"));
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(opened.first().first().toBool());

        TCatKeyer keyer(cat, 50);
        QSignalSpy repeat(&keyer, &TKeyer::RepeatRequested);
        keyer.SetRepeat(true);
        keyer.Begin();
        QTRY_COMPARE(radio.Requests(), QList<QByteArray>{"KS050;"});
        // 29 characters: the first 24, then the rest once the radio is near the end of them.
        const QString text = QString("EEEEE ").repeated(5).trimmed();
        keyer.SetCurrentText(text);
        keyer.Start();
        QTRY_COMPARE(radio.Requests().size(), 2);
        QCOMPARE(radio.Requests().at(1), "KY " + text.left(24).toLatin1() + ";");
        QVERIFY(keyer.WaitUntilIdle(20000));
        QCOMPARE(radio.Requests().size(), 3);
        QCOMPARE(radio.Requests().at(2), "KY " + text.mid(24).toLatin1().leftJustified(24) + ";");
        QTRY_COMPARE(repeat.size(), 1);

        // Esc: the radio is told to stop, and what was not handed over yet stays behind.
        keyer.SetCurrentText(text);
        keyer.Start();
        QTRY_COMPARE(radio.Requests().size(), 4);
        keyer.Stop();
        QVERIFY(keyer.WaitUntilIdle(5000));
        QTRY_COMPARE(radio.Requests().size(), 5);
        QCOMPARE(radio.Requests().at(4), QByteArray("KY0;"));
        QCOMPARE(keyer.CurrentText(), QString());
        QCOMPARE(repeat.size(), 1);
    }

    // A radio of the list without a keyer here: the text is refused, and the window hears why.
    void radioWithoutAKeyer()
    {
        TPtyPair pair;
        QVERIFY2(pair.Start(End("pc"), End("radio")), "socat did not start");
        TCatControl cat(QuickLink());
        cat.SetPollInterval(0); // only the keyer's requests reach the radio
        QSignalSpy opened(&cat, &TCatControl::Opened);
        cat.Start("Icom 746", End("pc"));
        QTRY_COMPARE(opened.size(), 1);
        TCatKeyer keyer(cat, 30);
        QSignalSpy failed(&keyer, &TKeyer::PortFailed);
        keyer.Begin();
        keyer.SetCurrentText("TEST");
        keyer.Start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        QVERIFY(keyer.WaitUntilIdle(5000));
        QCOMPARE(keyer.State(), TKeyerState::NotAnswering);
        QCOMPARE(keyer.CurrentText(), QString());
    }

    // Hamlib's dummy radio behind rigctld: the text, the speed and the stop reach it.
    void hamlibDummyBehindRigctld()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess rigctld;
        rigctld.start("rigctld",
                      {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(port), "-vvvvv"});
        QVERIFY2(rigctld.waitForStarted(5000), "rigctld did not start");
        auto stop = qScopeGuard([&] {
            rigctld.terminate();
            if (!rigctld.waitForFinished(3000)) {
                rigctld.kill();
                rigctld.waitForFinished(3000);
            }
        });
        TCatControl cat;
        QSignalSpy opened(&cat, &TCatControl::Opened);
        for (int i = 0; i < 50; ++i) {
            cat.Start(QStringLiteral("Hamlib NET rigctl"), "127.0.0.1:" + QString::number(port));
            QTRY_COMPARE_WITH_TIMEOUT(opened.size(), i + 1, 10000);
            if (opened.last()[0].toBool())
                break;
            QTest::qWait(100);
        }
        QVERIFY(opened.last()[0].toBool());
        TCatKeyer keyer(cat, 40);
        QSignalSpy failed(&keyer, &TKeyer::PortFailed);
        QSignalSpy repeat(&keyer, &TKeyer::RepeatRequested);
        keyer.SetRepeat(true);
        keyer.Begin();
        keyer.SetCurrentText("CQ TEST R3AB");
        keyer.Start();
        QVERIFY(keyer.WaitUntilIdle(10000));
        QTRY_COMPARE(repeat.size(), 1);
        QCOMPARE(failed.size(), 0);
        keyer.SetCurrentText("TEST TEST TEST");
        keyer.Start();
        QTRY_COMPARE(keyer.State(), TKeyerState::Sending);
        keyer.Stop();
        QVERIFY(keyer.WaitUntilIdle(5000));
        // The daemon's trace names what the radio was asked.
        QByteArray trace;
        QTRY_VERIFY_WITH_TIMEOUT((trace += rigctld.readAllStandardError()).contains("stop_morse"),
                                 5000);
        QVERIFY2(trace.contains("CQ TEST R3AB"), trace.right(2000).constData());
        QVERIFY(trace.contains("KEYSPD"));
    }
};

QTEST_GUILESS_MAIN(TestCatKeyer)
#include "tst_catkeyer.moc"
