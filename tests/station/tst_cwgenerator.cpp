#include "CwGenerator.h"
#include "KeyerFakes.h"
#include "Morse.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// A keyer on the recording port and the fake clock, sending text at a speed; during it, the
// clock runs the given work at its moments.
struct TKeyerRun
{
    TFakeKeyerClock clock;
    TRecordingPort port{clock};
    TCwGenerator keyer{port, clock, 20};
};

} // namespace

class TestCwGenerator : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<QString>("pattern");
        const QString letters[] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",
                                   "....", "..",   ".---", "-.-",  ".-..", "--",   "-.",
                                   "---",  ".--.", "--.-", ".-.",  "...",  "-",    "..-",
                                   "...-", ".--",  "-..-", "-.--", "--.."};
        for (int i = 0; i < 26; ++i)
            QTest::addRow("%c", 'A' + i) << QChar('A' + i) << letters[i];
        const QString digits[] = {"-----", ".----", "..---", "...--", "....-",
                                  ".....", "-....", "--...", "---..", "----."};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("%c", '0' + i) << QChar('0' + i) << digits[i];
        QTest::newRow("?") << QChar('?') << "..--..";
        QTest::newRow("/") << QChar('/') << "-..-.";
        // Everything else keys nothing.
        for (const char c : {'#', 'a', ' ', '.', ',', '='})
            QTest::addRow("none %c", c) << QChar(c) << QString();
        QTest::newRow("none, Cyrillic") << QChar(0x0416) << QString();
    }
    void patterns()
    {
        QFETCH(QChar, c);
        QFETCH(QString, pattern);
        const char *found = MorsePattern(c);
        QCOMPARE(found ? QString::fromLatin1(found) : QString(), pattern);
    }

    void dotLengths()
    {
        const int dots[] = {60, 58, 56, 54, 52, 50, 48, 44, 40, 38, 36,
                            34, 32, 31, 30, 29, 28, 26, 24, 22, 20};
        for (int wpm = 10; wpm <= 30; ++wpm)
            QCOMPARE(DotMilliseconds(wpm), dots[wpm - 10]);
        QCOMPARE(DotMilliseconds(5), 60);
        QCOMPARE(DotMilliseconds(40), 20);
    }

    // Every line change at its moment (milliseconds after the start), 20 WPM (a dot of 36 ms).
    void keying_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("E") << "E" << QStringList{"0 RTS 1", "30 DTR 1", "66 DTR 0", "210 RTS 0"};
        // Each T keys 108 ms; between the dashes the line is off 36 + 108 ms.
        QTest::newRow("TT") << "TT" << QStringList{"0 RTS 1",   "30 DTR 1",  "138 DTR 0",
                                                   "282 DTR 1", "390 DTR 0", "534 RTS 0"};
        // Nothing to key: the PTT lead, then 3 dots for the character.
        QTest::newRow("only #") << "#" << QStringList{"0 RTS 1", "138 RTS 0"};
        // A leading blank: 4 dots and 3 dots of silence before the first character.
        QTest::newRow("leading blank")
            << " E" << QStringList{"0 RTS 1", "282 DTR 1", "318 DTR 0", "462 RTS 0"};
        QTest::newRow("word gap: 11 dots in all")
            << "E E" << QStringList{"0 RTS 1",   "30 DTR 1",  "66 DTR 0",
                                    "462 DTR 1", "498 DTR 0", "642 RTS 0"};
        QTest::newRow("empty") << "" << QStringList{"0 RTS 0"};
    }
    void keying()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, changes);
        TKeyerRun run;
        QSignalSpy rest(&run.keyer, &TCwGenerator::TextChanged);
        run.keyer.SetCurrentText(text);
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(), changes);
        // The text runs out character by character.
        QCOMPARE(rest.size(), text.size());
        if (!text.isEmpty())
            QCOMPARE(rest.last().first().toString(), QString());
        QCOMPARE(run.keyer.CurrentText(), QString());
    }

    // A faster speed counts from the next character; the gap after the current one already uses
    // it.
    void speedChangeDuringAText()
    {
        TKeyerRun run;
        run.clock.At(40, [&] { run.keyer.SetSpeed(30); }); // during the first dot
        run.keyer.SetCurrentText("EE");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "66 DTR 0", "162 DTR 1",
                                                  "182 DTR 0", "262 RTS 0"}));
    }

    // A stop during a dash: the dash is finished, nothing more is keyed, PTT drops at once and
    // the text is emptied.
    void stopDuringADash()
    {
        TKeyerRun run;
        QSignalSpy rest(&run.keyer, &TCwGenerator::TextChanged);
        QSignalSpy repeat(&run.keyer, &TCwGenerator::RepeatRequested);
        run.keyer.SetRepeat(true);
        run.clock.At(100, [&] { run.keyer.Stop(); });
        run.keyer.SetCurrentText("TEST");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(),
                 (QStringList{"0 RTS 1", "30 DTR 1", "138 DTR 0", "138 RTS 0"}));
        QCOMPARE(run.keyer.CurrentText(), QString());
        QCOMPARE(rest.last().first().toString(), QString());
        QCOMPARE(repeat.size(), 0); // a stopped text is not repeated
    }

    // Text queued while sending follows the character being sent; a second queuing replaces it.
    void queuedText()
    {
        TKeyerRun run;
        run.clock.At(40, [&] { run.keyer.QueueText("I"); });
        run.clock.At(50, [&] { run.keyer.QueueText("T"); });
        run.keyer.SetCurrentText("E");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "66 DTR 0", "210 DTR 1",
                                                  "318 DTR 0", "462 RTS 0"}));
    }

    void repeatIsAskedForAfterANormalEnd()
    {
        TKeyerRun run;
        QSignalSpy repeat(&run.keyer, &TCwGenerator::RepeatRequested);
        run.keyer.SetRepeat(true);
        run.keyer.SetCurrentText("E");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(repeat.size(), 1);
    }

    // An adapter pulled out while keying: the keyer stops and says so; nothing hangs.
    void aFailingPortStopsTheKeyer()
    {
        TKeyerRun run;
        QSignalSpy failed(&run.keyer, &TCwGenerator::PortFailed);
        QSignalSpy ptt(&run.keyer, &TCwGenerator::PttChanged);
        run.port.FailFrom(3); // the key's release fails
        run.keyer.SetCurrentText("TEST");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1"}));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains("no such device"));
        QCOMPARE(ptt.last().first().toBool(), false);
        QCOMPARE(run.keyer.CurrentText(), QString());
        // The keyer lives on: a later start tries again and fails the same way.
        run.keyer.SetCurrentText("E");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(failed.size(), 2);
    }

    void textsAreCutTo255()
    {
        TKeyerRun run;
        run.keyer.SetCurrentText(QString(300, '#'));
        QCOMPARE(run.keyer.CurrentText().size(), 255);
    }
};

QTEST_GUILESS_MAIN(TestCwGenerator)
#include "tst_cwgenerator.moc"
