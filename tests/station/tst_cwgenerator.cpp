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

    // PARIS words per minute: a dot of 1200 / WPM ms, speeds outside 10 to 50 taken as the
    // nearest end.
    void dotLengths_data()
    {
        QTest::addColumn<int>("wpm");
        QTest::addColumn<qint64>("dotNs");
        QTest::newRow("10") << 10 << qint64(120000000);
        QTest::newRow("13") << 13 << qint64(92307692);
        QTest::newRow("20") << 20 << qint64(60000000);
        QTest::newRow("25") << 25 << qint64(48000000);
        QTest::newRow("50") << 50 << qint64(24000000);
        QTest::newRow("5 is 10") << 5 << qint64(120000000);
        QTest::newRow("60 is 50") << 60 << qint64(24000000);
    }
    void dotLengths()
    {
        QFETCH(int, wpm);
        QFETCH(qint64, dotNs);
        QCOMPARE(DotNanoseconds(wpm), dotNs);
        QCOMPARE(DotMilliseconds(wpm), int((dotNs + 500000) / 1000000));
    }

    // The word PARIS with the gap to the next word is 50 dots, whatever the speed; so a minute
    // at n WPM holds n of them. Weighting moves time between an element and its gap only.
    void parisIsFiftyDots_data()
    {
        QTest::addColumn<int>("weight");
        QTest::newRow("even") << 50;
        QTest::newRow("heavy") << 65;
        QTest::newRow("light") << 35;
    }
    void parisIsFiftyDots()
    {
        QFETCH(int, weight);
        TMorseTiming timing;
        timing.weight = weight;
        for (const int wpm : {10, 20, 33, 50}) {
            const qint64 dot = DotNanoseconds(wpm);
            qint64 total = 0;
            for (const QChar c : QStringLiteral("PARIS "))
                total += timing.CharacterNs(c, dot);
            QCOMPARE(total, 50 * dot);
        }
        TMorseTiming wider;
        wider.extraCharSpace = 1; // the old feel: 4 dots between characters
        QCOMPARE(wider.CharacterNs(QLatin1Char('E'), 1000), qint64(5000));
    }

    // Every line change at its moment (milliseconds after the start), 20 WPM (a dot of 60 ms).
    void keying_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("extraCharSpace");
        QTest::addColumn<int>("pttLeadMs");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("E") << "E" << 50 << 0 << 30
                           << QStringList{"0 RTS 1", "30 DTR 1", "90 DTR 0", "270 RTS 0"};
        // Each T keys 180 ms; between the dashes the line is off 3 dots.
        QTest::newRow("TT") << "TT" << 50 << 0 << 30
                            << QStringList{"0 RTS 1",   "30 DTR 1",  "210 DTR 0",
                                           "390 DTR 1", "570 DTR 0", "750 RTS 0"};
        // Nothing to key: the PTT lead, then a character gap.
        QTest::newRow("only #") << "#" << 50 << 0 << 30 << QStringList{"0 RTS 1", "210 RTS 0"};
        // A leading blank: 4 dots of silence before the first character.
        QTest::newRow("leading blank")
            << " E" << 50 << 0 << 30
            << QStringList{"0 RTS 1", "270 DTR 1", "330 DTR 0", "510 RTS 0"};
        QTest::newRow("word gap: 7 dots")
            << "E E" << 50 << 0 << 30 << QStringList{"0 RTS 1",   "30 DTR 1",  "90 DTR 0",
                                                     "510 DTR 1", "570 DTR 0", "750 RTS 0"};
        QTest::newRow("empty") << "" << 50 << 0 << 30 << QStringList{"0 RTS 0"};
        // Weight 60: each element a fifth of a dot longer, its gap as much shorter.
        QTest::newRow("weight 60")
            << "EE" << 60 << 0 << 30 << QStringList{"0 RTS 1",   "30 DTR 1",  "102 DTR 0",
                                                    "270 DTR 1", "342 DTR 0", "510 RTS 0"};
        // One dot more between characters, and so between words.
        QTest::newRow("character space +1")
            << "E E" << 50 << 1 << 30 << QStringList{"0 RTS 1",   "30 DTR 1",  "90 DTR 0",
                                                     "570 DTR 1", "630 DTR 0", "870 RTS 0"};
        QTest::newRow("PTT lead 50 ms")
            << "E" << 50 << 0 << 50 << QStringList{"0 RTS 1", "50 DTR 1", "110 DTR 0", "290 RTS 0"};
    }
    void keying()
    {
        QFETCH(QString, text);
        QFETCH(int, weight);
        QFETCH(int, extraCharSpace);
        QFETCH(int, pttLeadMs);
        QFETCH(QStringList, changes);
        TKeyerRun run;
        run.keyer.SetTiming(TMorseTiming{weight, extraCharSpace}, pttLeadMs);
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
    // it (the element's own gap does not).
    void speedChangeDuringAText()
    {
        TKeyerRun run;
        run.clock.At(40, [&] { run.keyer.SetSpeed(30); }); // during the first dot
        run.keyer.SetCurrentText("EE");
        run.keyer.Start();
        QVERIFY(run.keyer.WaitUntilIdle(5000));
        QCOMPARE(run.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "90 DTR 0", "230 DTR 1",
                                                  "270 DTR 0", "390 RTS 0"}));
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
                 (QStringList{"0 RTS 1", "30 DTR 1", "210 DTR 0", "210 RTS 0"}));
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
        QCOMPARE(run.port.Changes(), (QStringList{"0 RTS 1", "30 DTR 1", "90 DTR 0", "270 DTR 1",
                                                  "450 DTR 0", "630 RTS 0"}));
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
