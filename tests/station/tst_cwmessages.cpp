#include "CwGenerator.h"
#include "CwMessages.h"
#include "Errors.h"
#include "KeyerFakes.h"
#include "MorseReader.h"
#include "TestStation.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <mutex>

namespace {

// The messages with a keyer on the recording port and the fake clock, 20 WPM.
struct TCwStation
{
    TCwStation()
    {
        messages.SetSpeed(20);
        messages.SetKeyer(&keyer);
    }
    TFakeKeyerClock clock;
    TRecordingPort port{clock};
    TCwGenerator keyer{port, clock, 20};
    TCwMessages messages;
};

// Holds the keyer at a moment of its clock until the test lets it go on.
class TLatch
{
public:
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void WaitUntilReached()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reached; });
    }
    void Open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
};

} // namespace

class TestCwMessages : public QObject
{
    Q_OBJECT

private slots:
    void labelsAndCaptions()
    {
        QCOMPARE(TCwMessages::Label(1), QStringLiteral("F1:"));
        QCOMPARE(TCwMessages::Label(12), QStringLiteral("F12:"));
        QCOMPARE(TCwMessages::Label(13), QStringLiteral("INS:"));
        QCOMPARE(TCwMessages::Label(14), QStringLiteral("{[:"));
        QCOMPARE(TCwMessages::Label(15), QStringLiteral("}]:"));
        QCOMPARE(TCwMessages::Label(16), QStringLiteral(">:"));
        QCOMPARE(TCwMessages::MessageOfCaption("F1:cq test: ra3dx"),
                 QStringLiteral("CQ TEST: RA3DX"));
        QCOMPARE(TCwMessages::MessageOfCaption("tu"), QStringLiteral("TU"));
    }

    void macros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("station call") << "CQ {MYCALL} TEST"
                                      << "CQ RA3DX TEST";
        QTest::newRow("worked call and number") << "{CALL} 5NN {MYNR}"
                                                << "DL1ABC 5NN ATA";
        QTest::newRow("unknown name vanishes") << "TU {XYZ}QRZ"
                                               << "TU QRZ";
        QTest::newRow("names compared exactly") << "{MyCall}"
                                                << "";
        QTest::newRow("closing brace first ends") << "} {"
                                                  << " {";
        QTest::newRow("unbalanced") << "CQ {MYCALL"
                                    << "CQ {MYCALL";
        // The name runs from the first "{" to the first "}": "{MYCALL" is no name.
        QTest::newRow("many") << "{CALL}{CALL}}{{MYCALL}}"
                              << "DL1ABCDL1ABC}";
    }
    void macros()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        TCwMessages messages;
        messages.SetMyCall("RA3DX");
        messages.SetCutNumbers({true, false, true});
        TQso prepared;
        prepared.CALS = "DL1ABC";
        prepared.TXNR = "101";
        messages.Request(1, prepared, {}); // no keyer: only the QSO is taken
        QCOMPARE(messages.ExpandMacros(text), expanded);
    }

    // Values with braces start no macros of their own: the expansion ends.
    void insertedBracesDoNotExpand()
    {
        TCwMessages messages;
        messages.SetMyCall("{MYCALL}");
        QCOMPARE(messages.ExpandMacros("{MYCALL} {MYCALL}"), QStringLiteral("MYCALL MYCALL"));
    }

    void settings()
    {
        TTestStation s;
        TCwMessages messages;
        messages.LoadSettings(*s.config); // nothing stored: the defaults
        QCOMPARE(messages.Speed(), TCwMessages::DefaultSpeed);
        // A new station calls CQ, gives the exchange, thanks, gives either call and asks again
        // with its macros, on the keys Enter sends them from.
        QCOMPARE(messages.Message(1), QStringLiteral("CQ {MYCALL} TEST"));
        QCOMPARE(messages.Message(2), QStringLiteral("{CALL} {MYNR}"));
        QCOMPARE(messages.Message(3), QStringLiteral("TU {MYCALL} TEST"));
        QCOMPARE(messages.Message(4), QStringLiteral("{MYCALL}"));
        QCOMPARE(messages.Message(5), QStringLiteral("{CALL}"));
        QCOMPARE(messages.Message(6), QStringLiteral("?"));
        QCOMPARE(messages.Message(7), QStringLiteral("AGN?"));
        QCOMPARE(messages.Message(16), QString());
        messages.SetMessage(1, "cq {mycall} test");
        messages.SetMessage(16, "?");
        messages.SetSpeed(25);
        messages.SetCutNumbers({true, true, false});
        messages.SaveSettings(*s.config);
        QCOMPARE(s.config->ConfigGet("CwMSGbuttonF1"), QStringLiteral("CQ {MYCALL} TEST"));
        QCOMPARE(s.config->ConfigGet("Cw1ABox"), QStringLiteral("-1"));
        QCOMPARE(s.config->ConfigGet("Cw0TBox"), QStringLiteral("0"));
        TCwMessages again;
        again.LoadSettings(*s.config);
        QCOMPARE(again.Message(1), QStringLiteral("CQ {MYCALL} TEST"));
        QCOMPARE(again.Message(16), QStringLiteral("?"));
        QCOMPARE(again.Speed(), 25);
        QCOMPARE(again.CutNumbers(), (TCutNumbers{true, true, false}));
        s.config->ConfigSet("Cw9NBox", "yes");
        QVERIFY_THROWS_EXCEPTION(TConversionError, again.LoadSettings(*s.config));
        s.config->ConfigSet("Cw9NBox", "true");
        s.config->ConfigSet("CwSpeedWPM", "fast");
        QVERIFY_THROWS_EXCEPTION(TConversionError, again.LoadSettings(*s.config));
    }

    // F2 while F1 is sent waits behind it after a blank; F3 before the keyer took it replaces it.
    void queueRules()
    {
        TCwStation st;
        st.messages.SetMessage(1, "E");
        st.messages.SetMessage(2, "I");
        st.messages.SetMessage(3, "T");
        st.clock.At(40, [&] { st.messages.SendMessage(2); });
        st.clock.At(50, [&] { st.messages.SendMessage(3); });
        st.messages.SendMessage(1);
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        // At 20 WPM a dot is 60 ms: E, its character gap, the blank's 4 dots, then T.
        QCOMPARE(st.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "90 DTR 0", "510 DTR 1",
                                                 "690 DTR 0", "870 RTS 0"}));
    }

    // Esc during a text: keying stops, the display is emptied, the repeat loop ends.
    void escapeStopsEverything()
    {
        TCwStation st;
        QSignalSpy shown(&st.messages, &TCwMessages::TextShown);
        st.messages.SetMessage(10, "TEST");
        TLatch latch;
        st.clock.At(100, [&] { latch.Wait(); }); // in the first dash
        st.messages.SendMessage(10);
        QVERIFY(st.messages.Repeating());
        latch.WaitUntilReached();
        st.messages.Escape();
        latch.Open();
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QCoreApplication::processEvents();
        QCOMPARE(st.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "210 DTR 0", "210 RTS 0"}));
        QCOMPARE(shown.last().first().toString(), QString());
        QVERIFY(!st.messages.Repeating());
        QVERIFY(!st.messages.RepeatTimerRunning());
    }

    // F10 repeats its message every 2.5 s after it ends, until Esc.
    void repeatLoop()
    {
        TCwStation st;
        st.messages.SetMessage(10, "E");
        st.messages.SendMessage(10);
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QTRY_VERIFY(st.messages.RepeatTimerRunning());
        QCOMPARE(st.port.Changes().size(), 4);
        auto *timer = st.messages.findChild<QTimer *>("Timer");
        QCOMPARE(timer->interval(), TCwMessages::RepeatMs);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QCOMPARE(st.port.Changes().size(), 8); // sent again
        QTRY_VERIFY(st.messages.RepeatTimerRunning());
        // Request 10 while the loop runs and the keyer is idle only starts the timer again.
        st.messages.Request(10, {}, {});
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QCOMPARE(st.port.Changes().size(), 9); // an empty start: PTT stays off
        st.messages.Escape();
        QVERIFY(!st.messages.RepeatTimerRunning());
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(st.port.Changes().size(), 9); // the loop is over
    }

    void requestsOfTheEntryWindow()
    {
        TCwStation st;
        QSignalSpy shown(&st.messages, &TCwMessages::TextShown);
        st.messages.SetMessage(2, "{CALL} TU");
        TQso prepared;
        prepared.CALS = "K1ABC";
        st.messages.Request(2, prepared, {});
        QCOMPARE(shown.last().first().toString(), QStringLiteral("K1ABC TU"));
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        // 13 to 16 send the entry text, without its label.
        st.messages.Request(13, prepared, "INS:ur 5nn");
        QCOMPARE(shown.last().first().toString(), QStringLiteral("UR 5NN"));
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        // 0 stops and shows nothing.
        st.messages.Request(0, prepared, {});
        QCOMPARE(shown.last().first().toString(), QString());
    }

    // Several messages go as one text: behind a text being sent, none takes the place of another
    // waiting there. A QSO on phone is not keyed.
    void severalMessagesAsOneText()
    {
        TCwStation st;
        st.messages.SetMessage(1, "E");
        st.messages.SetMessage(5, "{CALL}");
        st.messages.SetMessage(3, "TU");
        st.messages.SetMessage(6, "");
        TQso prepared;
        prepared.CALS = "K1A";
        prepared.MODE = TCwMessages::CwMode;
        TLatch latch;
        st.clock.At(40, [&] { latch.Wait(); }); // in the E
        st.messages.SendMessage(1);
        latch.WaitUntilReached();
        st.messages.SendMessages({5, 6, 3}, prepared);
        latch.Open();
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QCOMPARE(ReadMorse(st.port.Changes()), QStringList{"E K1A TU"});
        const int changes = int(st.port.Changes().size());
        prepared.MODE = 0;
        st.messages.SendMessages({3}, prepared);
        QVERIFY(st.keyer.WaitUntilIdle(5000));
        QCOMPARE(st.port.Changes().size(), changes);
    }

    // Without a CW port nothing is sent, and nothing fails.
    void withoutAPort()
    {
        TCwMessages messages;
        QSignalSpy shown(&messages, &TCwMessages::TextShown);
        messages.SetMessage(1, "CQ");
        messages.SendMessage(1);
        messages.SendMessage(10);
        messages.SendTest();
        messages.Request(1, {}, {});
        messages.Escape();
        messages.SetSpeed(35);
        QCOMPARE(messages.Speed(), 35);
        messages.SetSpeed(60);
        QCOMPARE(messages.Speed(), 50);
        QVERIFY(!messages.Repeating());
        QCOMPARE(shown.size(), 1); // Esc empties the display
    }
};

QTEST_GUILESS_MAIN(TestCwMessages)
#include "tst_cwmessages.moc"
