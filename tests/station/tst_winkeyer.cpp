// The WinKeyer keyer against a simulated chip on a pseudo-terminal pair: the bytes of host open
// and the settings, a message with its echo, Esc during a message, the speed knob, flow control,
// the paddle, host close, and a chip that does not answer.

#include "RadioResponder.h"
#include "WinKeyer.h"
#include "WinKeyerSim.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

namespace {

TWinKeyerSettings Settings(const QString &port)
{
    TWinKeyerSettings s;
    s.port = port;
    s.weight = 50;
    s.pttLeadMs = 30;
    s.pttTailMs = 50;
    s.sidetoneHz = 600;
    s.potMinWpm = 10;
    s.potRangeWpm = 40;
    return s;
}

// Host open, then the settings: echo on, side tone 4000/7 Hz, weight 50, PTT 30 and 50 ms, the
// knob from 10 WPM 40 wide, PTT + side tone + key output 1, a status request; then the speed.
const QByteArray OpenAt25 = Bytes({0x00, 0x02, 0x0E, 0x04, 0x01, 0x07, 0x03, 0x32, 0x04, 0x03,
                                   0x05, 0x05, 0x0A, 0x28, 0x00, 0x09, 0x07, 0x15, 0x02, 0x19});

} // namespace

class TestWinKeyer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TPtyPair> m_pair;

    QString End(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // A keyer at 25 WPM that has opened the chip and set it up.
    void OpenKeyer(TWinKeyerSim &sim, std::unique_ptr<TWinKeyer> &keyer)
    {
        keyer = std::make_unique<TWinKeyer>(Settings(End("pc")), 25);
        keyer->Begin();
        QTRY_VERIFY_WITH_TIMEOUT(sim.Received().startsWith(OpenAt25), 5000);
        QTRY_COMPARE(keyer->State(), TKeyerState::Ready);
    }

private slots:
    void init()
    {
        m_pair = std::make_unique<TPtyPair>();
        QVERIFY2(m_pair->Start(End("pc"), End("wk")), "socat did not start");
    }
    void cleanup() { m_pair.reset(); }

    void hostOpenAndSettings_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("name");
        QTest::newRow("version 2") << 23 << "WinKeyer v2.3 ";
        QTest::newRow("version 3") << 31 << "WinKeyer v3.1 ";
    }
    void hostOpenAndSettings()
    {
        QFETCH(int, version);
        QFETCH(QString, name);
        TWinKeyerSim sim(version, 5);
        QVERIFY(sim.Start(End("wk")));
        {
            auto keyer = std::make_unique<TWinKeyer>(Settings(End("pc")), 25);
            QSignalSpy state(keyer.get(), &TKeyer::StateChanged);
            keyer->Begin();
            QTRY_VERIFY_WITH_TIMEOUT(!state.isEmpty(), 5000);
            QCOMPARE(state.first().first().value<TKeyerState>(), TKeyerState::Ready);
            QTRY_COMPARE(sim.Received(), OpenAt25);
            QVERIFY(sim.HostOpen());
            QCOMPARE(sim.Speed(), 25);
            QCOMPARE(keyer->Version(), version);
            QCOMPARE(keyer->Name(), name + End("pc"));
        }
        // Leaving gives the chip back to its own keying.
        QTRY_COMPARE(sim.Received(), OpenAt25 + Bytes({0x00, 0x03}));
        QVERIFY(!sim.HostOpen());
    }

    // The text goes into the chip's buffer; its echo shortens what the window shows, and busy
    // ending ends the text.
    void message()
    {
        TWinKeyerSim sim(23, 5);
        QVERIFY(sim.Start(End("wk")));
        std::unique_ptr<TWinKeyer> keyer;
        OpenKeyer(sim, keyer);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy rest(keyer.get(), &TKeyer::TextChanged);
        QSignalSpy repeat(keyer.get(), &TKeyer::RepeatRequested);
        QSignalSpy state(keyer.get(), &TKeyer::StateChanged);
        keyer->SetRepeat(true);
        keyer->SetCurrentText("cq test r3ab#");
        QCOMPARE(keyer->CurrentText(), QStringLiteral("CQ TEST R3AB")); // what a keyer can send
        keyer->Start();
        QVERIFY(keyer->WaitUntilIdle(5000));
        QCOMPARE(sim.Received(), OpenAt25 + "CQ TEST R3AB");
        QCOMPARE(sim.Sent(), QByteArray("CQ TEST R3AB"));
        QTRY_COMPARE(repeat.size(), 1);
        QVERIFY(rest.size() >= 2);
        QVERIFY(rest.first().first().toString().size() < 12); // shortened as it went
        QCOMPARE(rest.last().first().toString(), QString());
        QCOMPARE(keyer->CurrentText(), QString());
        QCOMPARE(state.first().first().value<TKeyerState>(), TKeyerState::Sending);
        QCOMPARE(state.last().first().value<TKeyerState>(), TKeyerState::Ready);
    }

    // Esc during a message: the clear-buffer command, nothing more is keyed, the text empties.
    void escapeDuringAMessage()
    {
        TWinKeyerSim sim(23, 60);
        QVERIFY(sim.Start(End("wk")));
        std::unique_ptr<TWinKeyer> keyer;
        OpenKeyer(sim, keyer);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy rest(keyer.get(), &TKeyer::TextChanged);
        QSignalSpy repeat(keyer.get(), &TKeyer::RepeatRequested);
        keyer->SetRepeat(true);
        keyer->SetCurrentText("CQ CQ CQ TEST");
        keyer->Start();
        QTRY_VERIFY_WITH_TIMEOUT(!rest.isEmpty(), 5000); // the first character is out
        keyer->Stop();
        QVERIFY(keyer->WaitUntilIdle(5000));
        QTRY_COMPARE(sim.Received(), OpenAt25 + "CQ CQ CQ TEST" + Bytes({0x0A}));
        const int keyed = int(sim.Sent().size());
        QVERIFY2(keyed < 4, sim.Sent().constData());
        QTest::qWait(200); // three character times: nothing more comes
        QCOMPARE(int(sim.Sent().size()), keyed);
        QCOMPARE(keyer->CurrentText(), QString());
        QCOMPARE(rest.last().first().toString(), QString());
        QCOMPARE(repeat.size(), 0);
    }

    // The knob sets the speed for everything: the window hears of it and the chip is told.
    void speedKnob()
    {
        TWinKeyerSim sim(23, 5);
        QVERIFY(sim.Start(End("wk")));
        std::unique_ptr<TWinKeyer> keyer;
        OpenKeyer(sim, keyer);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy speed(keyer.get(), &TKeyer::SpeedReported);
        sim.TurnKnob(22);
        QTRY_COMPARE(speed.size(), 1);
        QCOMPARE(speed.first().first().toInt(), 32);
        QTRY_COMPARE(sim.Received(), OpenAt25 + Bytes({0x02, 32}));
        // A speed from the window goes as it is.
        keyer->SetSpeed(41);
        QTRY_COMPARE(sim.Received(), OpenAt25 + Bytes({0x02, 32, 0x02, 41}));
    }

    // A long text against a small buffer: nothing is written while the chip says XOFF, and all
    // of it arrives in the end.
    void flowControl()
    {
        TWinKeyerSim sim(23, 2, 10);
        QVERIFY(sim.Start(End("wk")));
        std::unique_ptr<TWinKeyer> keyer;
        OpenKeyer(sim, keyer);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy state(keyer.get(), &TKeyer::StateChanged);
        const QString text = QString("TEST ").repeated(40).left(TKeyer::MaxText);
        keyer->SetCurrentText(text);
        keyer->Start();
        QVERIFY(keyer->WaitUntilIdle(20000));
        QCOMPARE(sim.Sent(), text.toLatin1());
        QCOMPARE(sim.XoffViolations(), 0);
        bool full = false;
        for (const auto &s : state)
            full = full || s.first().value<TKeyerState>() == TKeyerState::BufferFull;
        QVERIFY(full);
    }

    // The operator takes the paddle: the chip drops its buffer, the text ends, and it is said.
    void paddleBreakIn()
    {
        TWinKeyerSim sim(23, 60);
        QVERIFY(sim.Start(End("wk")));
        std::unique_ptr<TWinKeyer> keyer;
        OpenKeyer(sim, keyer);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy paddle(keyer.get(), &TKeyer::PaddleBreak);
        keyer->SetCurrentText("CQ CQ CQ TEST");
        keyer->Start();
        QTRY_VERIFY_WITH_TIMEOUT(!sim.Sent().isEmpty(), 5000);
        sim.TouchPaddle();
        QVERIFY(keyer->WaitUntilIdle(5000));
        QTRY_VERIFY(!paddle.isEmpty());
        QCOMPARE(paddle.first().first().toBool(), true);
        QCOMPARE(keyer->CurrentText(), QString());
    }

    // Nobody answers host open, or there is no such port: the keyer says it does not answer.
    void notAnswering_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("problem");
        QTest::newRow("silent") << "pc"
                                << "не отвечает";
        QTest::newRow("no port") << "nothing"
                                 << "Не открывается порт WinKeyer";
    }
    void notAnswering()
    {
        QFETCH(QString, port);
        QFETCH(QString, problem);
        TWinKeyer keyer(Settings(m_dir.filePath(port)), 25);
        QSignalSpy state(&keyer, &TKeyer::StateChanged);
        QSignalSpy failed(&keyer, &TKeyer::PortFailed);
        keyer.Begin();
        QTRY_VERIFY_WITH_TIMEOUT(!state.isEmpty(), 5000);
        QCOMPARE(state.first().first().value<TKeyerState>(), TKeyerState::NotAnswering);
        QVERIFY2(state.first().at(1).toString().contains(problem),
                 qPrintable(state.first().at(1).toString()));
        // A message then is not lost in silence: the window hears why.
        keyer.SetCurrentText("TEST");
        keyer.Start();
        QVERIFY(keyer.WaitUntilIdle(5000));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(keyer.CurrentText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestWinKeyer)
#include "tst_winkeyer.moc"
